#pragma once

#include "Brolt2Params.h"
#include "framework/processor/PluginProcessor.h"

#include <array>

namespace vm::Brolt2
{

/** The product's audio processor: the 44 parameters, the view state, the theme store and the audio
    engine's objects, plus the product's answers to the framework hooks. */
class PluginAudioProcessor : public vm::pluginCore::PluginProcessor
{
public:
    PluginAudioProcessor();
    ~PluginAudioProcessor() override;

    //==============================================================================
    void releaseResources() override {}
    double getTailLengthSeconds() const override { return 0.0; }
    void reset() override;
    bool hasEditor() const override { return true; }
    bool isBusesLayoutSupported (const BusesLayout& layouts) const override;

    //==============================================================================
    juce::String getReleaseNotesUrl() const override;
    juce::String getProductPageUrl() const override;
    juce::URL getManualUrl() const override;
    void prepareAudio (double sampleRate, int samplesPerBlock) override;
    int getMaxLatencySamples (const juce::dsp::ProcessSpec&) const override { return 2048; }
    void processAudio (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi) override;
    int getProductYear() const override { return 2026; }
    juce::String getAboutText() const override;
    juce::AudioProcessorEditor* createPluginEditor() override;

    //==============================================================================
    juce::AudioParameterFloat* getFloatParameter (const juce::String& id) const;
    juce::AudioParameterChoice* getChoiceParameter (const juce::String& id) const;
    juce::AudioParameterBool* getBoolParameter (const juce::String& id) const;

    void configureParameterRandomiser();

    //==============================================================================
    // Typed parameter pointers, fetched once by id; the audio thread reads them.
    juce::AudioParameterFloat* dry = nullptr;
    juce::AudioParameterFloat* wet = nullptr;
    juce::AudioParameterBool* dryEnabled = nullptr;
    juce::AudioParameterBool* wetEnabled = nullptr;
    juce::AudioParameterFloat* drive = nullptr;
    juce::AudioParameterFloat* driveCharacter = nullptr;
    juce::AudioParameterFloat* driveModDepth = nullptr;
    juce::AudioParameterFloat* crushDitherAmount = nullptr;
    juce::AudioParameterBool* crushDitherDualMode = nullptr;
    juce::AudioParameterFloat* crush = nullptr;
    juce::AudioParameterFloat* crushModDepth = nullptr;
    juce::AudioParameterFloat* downsamp = nullptr;
    juce::AudioParameterFloat* downsampModDepth = nullptr;
    juce::AudioParameterFloat* downsampJitter = nullptr;
    juce::AudioParameterBool* downsampJitterDualMode = nullptr;
    juce::AudioParameterChoice* filterType = nullptr;
    juce::AudioParameterFloat* filterFreq = nullptr;
    juce::AudioParameterFloat* filterRes = nullptr;
    juce::AudioParameterFloat* filterFreqModDepth = nullptr;
    juce::AudioParameterFloat* filterResModDepth = nullptr;
    juce::AudioParameterBool* filterEnabled = nullptr;
    juce::AudioParameterChoice* filterPosition = nullptr;

    struct LfoParameters
    {
        juce::AudioParameterFloat* depth = nullptr;
        juce::AudioParameterBool* syncOrFree = nullptr;
        juce::AudioParameterFloat* freeRate = nullptr;
        juce::AudioParameterChoice* syncedPeriod = nullptr;
        juce::AudioParameterChoice* waveform = nullptr;
        juce::AudioParameterFloat* phaseDiff = nullptr;
    };
    LfoParameters lfo0, lfo1;

    juce::AudioParameterBool* driveModSource = nullptr;
    juce::AudioParameterBool* crushModSource = nullptr;
    juce::AudioParameterBool* downsampModSource = nullptr;
    juce::AudioParameterBool* filterFreqModSource = nullptr;
    juce::AudioParameterBool* filterResModSource = nullptr;
    juce::AudioParameterBool* compEnabled = nullptr;
    juce::AudioParameterFloat* compAmount = nullptr;
    juce::AudioParameterBool* compPhat = nullptr;
    juce::AudioParameterChoice* oversampling = nullptr;

private:
    void fetchParameterPointers();

    // Stand-in engine: a pure delay of the engine's base latency.
    static constexpr int baseLatency = 2;
    std::array<std::array<float, baseLatency>, 2> passThroughDelay {};

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PluginAudioProcessor)
};

} // namespace vm::Brolt2
