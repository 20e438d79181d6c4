#pragma once

#include "Brolt2Params.h"
#include "LocalisedStringsManager.h"
#include "ThemeStore.h"
#include "UIView.h"
#include "framework/processor/PluginProcessor.h"
#include "product/engine/Compressor.h"
#include "product/engine/DistortionEngine.h"
#include "product/engine/FilterSection.h"
#include "product/engine/SimpleDelayLine.h"
#include "product/engine/StereoComplexLFO.h"
#include "product/engine/TempoSync.h"

#include <array>
#include <atomic>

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
    /** The maker's home page, opened from the About panel. */
    juce::URL getMakerPageUrl() const;
    /** The maker's notice on the About panel: the year given and the maker's name. */
    juce::String getMakerNotice (int year) const;
    void prepareAudio (double sampleRate, int samplesPerBlock) override;
    int getMaxLatencySamples (const juce::dsp::ProcessSpec&) const override { return 2048; }
    void processAudio (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi) override;
    int getProductYear() const override { return 2026; }
    juce::String getAboutText() const override;
    vm::pluginCore::PluginEditor* createPluginEditor() override;
    void onSettingsTreeLoaded (juce::ValueTree settings) override;

    /** Whether tooltips show: the global setting "showTooltips", true when absent. */
    bool getShowTooltips() const;

    /** Adds "wet", "dry", "wetEnabled" and "dryEnabled" to the locked list (each once) or removes them, so
        that preset and state loads keep or change the dry/wet settings. Message thread. */
    void setDryWetLocked (bool locked);

    //==============================================================================
    juce::AudioParameterFloat* getFloatParameter (const juce::String& id) const;
    juce::AudioParameterChoice* getChoiceParameter (const juce::String& id) const;
    juce::AudioParameterBool* getBoolParameter (const juce::String& id) const;

    void configureParameterRandomiser();

    //==============================================================================
    /** How many times the host position jumped while an LFO was synced (editor, message thread). */
    int getLfoResyncCount() const noexcept { return lfoResyncCount.load(); }

    /** True when LFO B's (isLfoB) or LFO A's sync switch is on; false when that parameter is missing. */
    bool isLfoSynced (bool isLfoB) const noexcept;

    /** Gives the dry copy and both LFO buffers 2 channels of numSamples, keeping their allocation. */
    void ensureWorkBuffers (int numSamples);

    /** The engine's latency in samples: the oversampler's plus the compressor stage's 2. */
    float getEngineLatency() const noexcept;

private:
    //==============================================================================
    juce::AudioPlayHead::PositionInfo hostPosition;
    juce::int64 lastSamplePosition = 0;
    std::atomic<juce::int32> lfoResyncCount { 0 };

public:
    /** The product's own handle on the shared settings, and the keeper of the colour theme. The handle
        has the name of the base's, beside which it lives. */
    JUCE_BEGIN_IGNORE_WARNINGS_GCC_LIKE ("-Wshadow-field")
    vm::pluginCore::PluginGlobalSettings globalSettings;
    JUCE_END_IGNORE_WARNINGS_GCC_LIKE
    ThemeStore themeStore;

private:

    double engineSampleRate = 0.0;   // the rate of the last prepareAudio (0 before the first)
    int engineBlockSize = 0;         // the maximum block length of the last prepareAudio
    juce::AudioBuffer<float> dryCopy, lfoBufferA, lfoBufferB;
    static constexpr float gainFloorDb = -48.0f;
    static constexpr int compressorLatency = Compressor::latencySamples;
    static constexpr int dryDelayCapacity = 2048;
    juce::SmoothedValue<float, juce::ValueSmoothingTypes::Linear> dryGain { 0.0f }, wetGain { 0.0f };

public:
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

    //==============================================================================
    // The audio engine's objects, in signal order of construction.
    juce::SmoothedValue<float, juce::ValueSmoothingTypes::Linear> lfoDepthA { 1.0f }, lfoDepthB { 1.0f };
    FilterSection inputFilterSection, outputFilterSection;
    DistortionEngine distortionEngine;
    StereoComplexLFO lfoA, lfoB;
    std::array<std::array<juce::dsp::IIR::Filter<float>, 2>, 2> lfoSmoothingFilters; // [LFO A, LFO B][channel]
    data::UIView uiView;  // the "UIVIEW" child of settingsTree
    TempoSync tempoSyncA, tempoSyncB;
    Compressor compressor;
    SimpleDelayLine::Pair dryDelay;

private:
    void fetchParameterPointers();
    void pushFilterParameters();
    void updateLatency();
    bool readHostPosition (int numSamples);
    /** The LFO's raw values for the block; both LFOs are then smoothed together. */
    void renderLfo (StereoComplexLFO& lfo, TempoSync& tempoSync, juce::AudioBuffer<float>& buffer, int numSamples,
                    const LfoParameters& params, bool positionSupplied);
    float levelFromDecibels (const juce::AudioParameterFloat* level, const juce::AudioParameterBool* enabled) const noexcept;

    LocalisedStringsManager productLanguage;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PluginAudioProcessor)
};

} // namespace vm::Brolt2
