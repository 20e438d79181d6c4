#include "PluginAudioProcessor.h"

namespace vm::Brolt2
{

namespace
{
    const juce::String releaseNotesUrl { "https://velmor.example/releaseNotes/brolt2" };
    const juce::String productPageUrl { "https://velmor.example/product/brolt" };
}

PluginAudioProcessor::PluginAudioProcessor()
    : vm::pluginCore::PluginProcessor (Brolt2Params::createParameterLayout(),
                                       vm::pluginCore::PresetLocations {},
                                       {},
                                       {})
{
    fetchParameterPointers();
    configureParameterRandomiser();
}

PluginAudioProcessor::~PluginAudioProcessor() = default;

//==============================================================================
juce::AudioParameterFloat* PluginAudioProcessor::getFloatParameter (const juce::String& id) const
{
    return dynamic_cast<juce::AudioParameterFloat*> (parameters.getParameter (id));
}

juce::AudioParameterChoice* PluginAudioProcessor::getChoiceParameter (const juce::String& id) const
{
    return dynamic_cast<juce::AudioParameterChoice*> (parameters.getParameter (id));
}

juce::AudioParameterBool* PluginAudioProcessor::getBoolParameter (const juce::String& id) const
{
    return dynamic_cast<juce::AudioParameterBool*> (parameters.getParameter (id));
}

void PluginAudioProcessor::fetchParameterPointers()
{
    namespace P = Brolt2Params;

    dry = getFloatParameter (P::dry.getParamID());
    wet = getFloatParameter (P::wet.getParamID());
    dryEnabled = getBoolParameter (P::dryEnabled.getParamID());
    wetEnabled = getBoolParameter (P::wetEnabled.getParamID());
    drive = getFloatParameter (P::drive.getParamID());
    driveCharacter = getFloatParameter (P::driveCharacter.getParamID());
    driveModDepth = getFloatParameter (P::driveModDepth.getParamID());
    crushDitherAmount = getFloatParameter (P::crushDitherAmount.getParamID());
    crushDitherDualMode = getBoolParameter (P::crushDitherDualMode.getParamID());
    crush = getFloatParameter (P::crush.getParamID());
    crushModDepth = getFloatParameter (P::crushModDepth.getParamID());
    downsamp = getFloatParameter (P::downsamp.getParamID());
    downsampModDepth = getFloatParameter (P::downsampModDepth.getParamID());
    downsampJitter = getFloatParameter (P::downsampJitter.getParamID());
    downsampJitterDualMode = getBoolParameter (P::downsampJitterDualMode.getParamID());
    filterType = getChoiceParameter (P::filterType.getParamID());
    filterFreq = getFloatParameter (P::filterFreq.getParamID());
    filterRes = getFloatParameter (P::filterRes.getParamID());
    filterFreqModDepth = getFloatParameter (P::filterFreqModDepth.getParamID());
    filterResModDepth = getFloatParameter (P::filterResModDepth.getParamID());
    filterEnabled = getBoolParameter (P::filterEnabled.getParamID());
    filterPosition = getChoiceParameter (P::filterPosition.getParamID());

    auto fetchLfo = [this] (LfoParameters& lfo, const P::LfoParams& ids)
    {
        lfo.depth = getFloatParameter (ids.depth.getParamID());
        lfo.syncOrFree = getBoolParameter (ids.syncOrFree.getParamID());
        lfo.freeRate = getFloatParameter (ids.freeRate.getParamID());
        lfo.syncedPeriod = getChoiceParameter (ids.syncedPeriod.getParamID());
        lfo.waveform = getChoiceParameter (ids.waveform.getParamID());
        lfo.phaseDiff = getFloatParameter (ids.phaseDiff.getParamID());
    };
    fetchLfo (lfo0, P::lfoAParams);
    fetchLfo (lfo1, P::lfoBParams);

    driveModSource = getBoolParameter (P::driveModSource.getParamID());
    crushModSource = getBoolParameter (P::crushModSource.getParamID());
    downsampModSource = getBoolParameter (P::downsampModSource.getParamID());
    filterFreqModSource = getBoolParameter (P::filterFreqModSource.getParamID());
    filterResModSource = getBoolParameter (P::filterResModSource.getParamID());
    compEnabled = getBoolParameter (P::compEnabled.getParamID());
    compAmount = getFloatParameter (P::compAmount.getParamID());
    compPhat = getBoolParameter (P::compPhat.getParamID());
    oversampling = getChoiceParameter (P::oversampling.getParamID());
}

void PluginAudioProcessor::configureParameterRandomiser()
{
    randomiser = std::make_unique<vm::pluginCore::ParameterRandomiser>();
}

//==============================================================================
bool PluginAudioProcessor::isBusesLayoutSupported (const BusesLayout& layouts) const
{
    if (layouts.getMainOutputChannelSet() != juce::AudioChannelSet::stereo())
        return false;

    const auto input = layouts.getMainInputChannelSet();
    return input == juce::AudioChannelSet::stereo() || input == juce::AudioChannelSet::mono();
}

juce::String PluginAudioProcessor::getReleaseNotesUrl() const { return releaseNotesUrl; }
juce::String PluginAudioProcessor::getProductPageUrl() const  { return productPageUrl; }

juce::URL PluginAudioProcessor::getManualUrl() const
{
    return juce::URL (getReleaseNotesUrl() + "/manual.html?s=brolt2&v=" + getVersionString (true));
}

juce::String PluginAudioProcessor::getAboutText() const
{
    return "v" + getVersionString (false) + " - " + juce::AudioProcessor::getWrapperTypeDescription (wrapperType);
}

juce::AudioProcessorEditor* PluginAudioProcessor::createPluginEditor()
{
    return new juce::GenericAudioProcessorEditor (*this);
}

//==============================================================================
void PluginAudioProcessor::prepareAudio (double, int)
{
    setLatencySamples (baseLatency);
    reset();
}

void PluginAudioProcessor::reset()
{
    for (auto& channel : passThroughDelay)
        channel.fill (0.0f);
}

void PluginAudioProcessor::processAudio (juce::AudioBuffer<float>& buffer, juce::MidiBuffer&)
{
    const auto numInputs = getTotalNumInputChannels();
    const auto numSamples = buffer.getNumSamples();

    // A mono input feeds both outputs.
    if (numInputs == 1 && buffer.getNumChannels() > 1)
        buffer.copyFrom (1, 0, buffer, 0, 0, numSamples);

    for (int ch = 0; ch < juce::jmin (2, buffer.getNumChannels()); ++ch)
    {
        auto* data = buffer.getWritePointer (ch);
        auto& delay = passThroughDelay[(size_t) ch];

        for (int i = 0; i < numSamples; ++i)
        {
            const auto in = data[i];
            data[i] = delay[0];
            delay[0] = delay[1];
            delay[1] = in;
        }
    }
}

} // namespace vm::Brolt2

//==============================================================================
juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    auto* processor = new vm::Brolt2::PluginAudioProcessor();
    processor->initialise();
    return processor;
}
