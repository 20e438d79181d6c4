#include "product/editor/PluginAudioProcessorEditor.h"

#include "product/processor/PluginAudioProcessor.h"

namespace vm::Brolt2
{

PluginAudioProcessorEditor::PluginAudioProcessorEditor (PluginAudioProcessor& processorToEdit)
    : PluginEditor (processorToEdit),
      header (processorToEdit),
      parameterList (processorToEdit)
{
    addAndMakeVisible (parameterList);
    addAndMakeVisible (header);
    changeLogComponent.toFront (false);
}

PluginAudioProcessorEditor::~PluginAudioProcessorEditor() = default;

void PluginAudioProcessorEditor::paint (juce::Graphics& g)
{
    g.fillAll (getLookAndFeel().findColour (juce::ResizableWindow::backgroundColourId));
}

void PluginAudioProcessorEditor::resized()
{
    auto bounds = getLocalBounds();
    header.setBounds (bounds.removeFromTop (juce::jmin (bounds.getHeight(), static_cast<int> (bounds.getHeight() * 0.15))));
    parameterList.setBounds (bounds);
}

} // namespace vm::Brolt2
