#include "product/editor/PluginAudioProcessorEditor.h"

#include "product/processor/PluginAudioProcessor.h"

namespace vm::Brolt2
{

PluginAudioProcessorEditor::PluginAudioProcessorEditor (PluginAudioProcessor& processorToEdit)
    : PluginEditor (processorToEdit),
      parameterList (processorToEdit)
{
    addAndMakeVisible (parameterList);
    changeLogComponent.toFront (false);
}

PluginAudioProcessorEditor::~PluginAudioProcessorEditor() = default;

void PluginAudioProcessorEditor::paint (juce::Graphics& g)
{
    g.fillAll (getLookAndFeel().findColour (juce::ResizableWindow::backgroundColourId));
}

void PluginAudioProcessorEditor::resized()
{
    parameterList.setBounds (getLocalBounds());
}

} // namespace vm::Brolt2
