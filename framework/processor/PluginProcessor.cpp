#include "PluginProcessor.h"

#include "framework/compat/JuceCompat.h"

namespace vm::pluginCore
{

PluginProcessor::PluginProcessor (juce::AudioProcessorValueTreeState::ParameterLayout layout,
                                  PresetLocations locations,
                                  TreeInitialiser initData,
                                  TreeInitialiser initSettings)
    : juce::AudioProcessor (BusesProperties()
                                .withInput ("Input", juce::AudioChannelSet::stereo(), true)
                                .withOutput ("Output", juce::AudioChannelSet::stereo(), true)),
      parameters (*this, &undoManager, "PARAMS", std::move (layout)),
      presetsManager (*this, std::move (locations))
{
    if (initData)
        initData (dataTree);

    if (initSettings)
        initSettings (settingsTree);

    resetABStates();
}

PluginProcessor::~PluginProcessor()
{
    for (auto* p : getParameters())
        if (auto* withId = dynamic_cast<juce::AudioProcessorParameterWithID*> (p))
            parameters.removeParameterListener (withId->getParameterID(), this);
}

const juce::String PluginProcessor::getName() const
{
    return JucePlugin_Name;
}

juce::String PluginProcessor::getNameWithoutSeparators() const
{
    return getName().removeCharacters (" _-:");
}

void PluginProcessor::initialise()
{
    presetsManager.loadDefaultPreset();

    for (auto* p : getParameters())
        if (auto* withId = dynamic_cast<juce::AudioProcessorParameterWithID*> (p))
            parameters.addParameterListener (withId->getParameterID(), this);
}

//==============================================================================
void PluginProcessor::prepareToPlay (double newSampleRate, int samplesPerBlock)
{
    sampleRate.store (newSampleRate);
    prepareAudio (newSampleRate, samplesPerBlock);

    const juce::dsp::ProcessSpec spec { newSampleRate, (juce::uint32) juce::jmax (1, samplesPerBlock),
                                        (juce::uint32) juce::jmax (1, getTotalNumOutputChannels()) };
    const auto capacity = getMaxLatencySamples (spec);

    if (bypassDelayLine == nullptr || bypassDelayCapacity < capacity)
    {
        bypassDelayCapacity = capacity;
        auto newLine = std::make_unique<juce::dsp::DelayLine<float, juce::dsp::DelayLineInterpolationTypes::None>> (capacity);
        std::swap (bypassDelayLine, newLine);
    }

    bypassDelayLine->prepare (spec);
}

void PluginProcessor::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi)
{
    juce::ScopedNoDenormals noDenormals;

    auto expected = true;
    if (stateLoaded.compare_exchange_strong (expected, false))
        handleStateLoadedOnAudioThread();

    processAudio (buffer, midi);
}

void PluginProcessor::processBlockBypassed (juce::AudioBuffer<float>& buffer, juce::MidiBuffer&)
{
    if (bypassDelayLine == nullptr)
        return;

    const auto latency = (float) getLatencySamples();
    if (! vm::compat::approximatelyEqual (bypassDelayLine->getDelay(), latency))
        bypassDelayLine->setDelay (latency);

    const auto channels = juce::jmin (buffer.getNumChannels(), bypassDelayCapacity > 0 ? buffer.getNumChannels() : 0);
    for (int ch = 0; ch < channels; ++ch)
    {
        auto* data = buffer.getWritePointer (ch);
        for (int i = 0; i < buffer.getNumSamples(); ++i)
        {
            bypassDelayLine->pushSample (ch, data[i]);
            data[i] = bypassDelayLine->popSample (ch);
        }
    }
}

//==============================================================================
void PluginProcessor::parameterChanged (const juce::String&, float)
{
    if (loadingState.load() || presetsManager.isLoading())
        return;

    if (! presetsManager.isDirty())
        presetsManager.setDirty (true);
}

juce::AudioProcessorEditor* PluginProcessor::createEditor()
{
    return createPluginEditor();
}

//==============================================================================
juce::String PluginProcessor::getVersionString (bool removeWhitespace) const
{
    juce::String version = JucePlugin_VersionString;

    if (isBetaVersion())
    {
        version << " beta";
        if (getBetaNumber() > 0)
            version << " " << getBetaNumber();
    }

    if (removeWhitespace)
        version = version.removeCharacters (" \n\r\t");

    return version;
}

juce::String PluginProcessor::getAboutText() const
{
    juce::String format = juce::AudioProcessor::getWrapperTypeDescription (wrapperType);
    if (isBetaVersion())
        format << " Beta";

    return getName() + " - " + format + " \n\n" + TRANS ("version") + " " + getVersionString (false)
         + "  (" + juce::String (__DATE__).replace ("  ", " ") + ")";
}

//==============================================================================
std::unique_ptr<juce::XmlElement> PluginProcessor::createStateXml (bool full)
{
    auto xml = std::make_unique<juce::XmlElement> (getNameWithoutSeparators());
    xml->setAttribute ("version", getVersionString (true));

    auto* params = xml->createNewChildElement ("PARAMS");
    for (auto* p : getParameters())
        if (auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (p))
        {
            auto* e = params->createNewChildElement ("PARAM");
            e->setAttribute ("id", ranged->getParameterID());
            e->setAttribute ("value", ranged->convertFrom0to1 (ranged->getValue()));
        }

    if (full)
        xml->addChildElement (settingsTree.createXml().release());

    return xml;
}

void PluginProcessor::loadStateFromXml (const juce::XmlElement& xml, bool)
{
    if (! xml.hasTagName (getNameWithoutSeparators()))
        return;

    if (auto* params = xml.getChildByName ("PARAMS"))
        for (auto* e : params->getChildWithTagNameIterator ("PARAM"))
            if (auto* p = parameters.getParameter (e->getStringAttribute ("id")))
            {
                const auto value = (float) e->getDoubleAttribute ("value", (double) p->convertFrom0to1 (p->getValue()));
                if (std::isfinite (value))
                    p->setValueNotifyingHost (p->convertTo0to1 (value));
            }

    stateLoaded.store (true);
}

void PluginProcessor::getStateInformation (juce::MemoryBlock& destData)
{
    if (auto xml = createStateXml (true))
        copyXmlToBinary (*xml, destData);
}

void PluginProcessor::setStateInformation (const void* data, int sizeInBytes)
{
    loadingState.store (true);

    if (auto xml = getXmlFromBinary (data, sizeInBytes))
        loadStateFromXml (*xml, true);

    loadingState.store (false);
    resetABStates();
}

void PluginProcessor::resetABStates()
{
    abStateA.reset();
    abStateB.reset();

    if (auto xml = createStateXml (false))
    {
        copyXmlToBinary (*xml, abStateA);
        abStateB = abStateA;
    }

    isABStateA = true;
}

} // namespace vm::pluginCore
