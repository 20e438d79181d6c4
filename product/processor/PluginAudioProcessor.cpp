/*
 * Runs the product's audio chain and answers the framework's product hooks. The constructor caches
 * typed pointers to every parameter, which the audio thread later reads through ParameterReads;
 * prepareAudio sizes the work buffers, builds the LFO smoothing filters and prepares the filter
 * sections, compressor and distortion engine. processAudio then carries each block from sanitised
 * input through the LFOs, the input filter, distortion, output filter and compressor, and mixes in
 * the dry copy delayed by the latency. Host-position tracking, the latency and the locked dry/wet
 * list are state shared between these steps.
 */
#include "PluginAudioProcessor.h"

#include "ProductFolders.h"
#include "product/editor/PluginAudioProcessorEditor.h"

#include "framework/compat/JuceCompat.h"
#include "product/engine/ParameterReads.h"
#include "product/engine/SanitizeOutput.h"

#include <cmath>
#include <limits>

namespace vm::Brolt2
{

namespace
{
    const juce::String releaseNotesUrl { "https://velmor.example/releaseNotes/brolt2" };
    const juce::String productPageUrl { "https://velmor.example/product/brolt" };
    const juce::String makerPageUrl { "https://velmor.example/" };
    const juce::String makerName { JucePlugin_Manufacturer };
}

// The base receives the parameter layout, the preset locations and a callback that adds the view
// state to the settings tree; the theme store gets its folders beside the factory and user preset
// folders and three colours. uiView can use settingsTree here because the base is fully built
// before any member.
PluginAudioProcessor::PluginAudioProcessor()
    : vm::pluginCore::PluginProcessor (Brolt2Params::createParameterLayout(),
                                       makePresetLocations(),
                                       {},
                                       [this] (juce::ValueTree& settings) { data::addUiViewState (settings, &undoManager); }),
      themeStore ([this] { return getThemesFolderBeside (presetsManager.getLocations().factoryFolder); },
                  [this] { return getThemesFolderBeside (presetsManager.getLocations().userFolder); },
                  { juce::Colour (0xffb91b18), juce::Colour (0xffc69858), juce::Colour (0xff4c84d6) }),
      uiView (settingsTree.getOrCreateChildWithName (data::ids::UIVIEW, nullptr), &undoManager)
{
    // Pointers are fetched once here and every later read goes through them; an id that is
    // missing, or of another type, leaves a null pointer.
    fetchParameterPointers();
    configureParameterRandomiser();
    // The saved theme is restored only once the store exists with its folder callbacks.
    themeStore.restoreSelectedTheme();
}

PluginAudioProcessor::~PluginAudioProcessor() = default;

//==============================================================================
juce::AudioParameterFloat* PluginAudioProcessor::getFloatParameter (const juce::String& id) const
{
    // dynamic_cast yields null both for an unknown id and for a parameter of another type.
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

    // Both LFOs go through one fetch, so their six pointers come from matching ids in lfoAParams
    // and lfoBParams.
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
    namespace P = Brolt2Params;

    // A new randomiser replaces any earlier one together with its exclusions and ranges.
    randomiser = std::make_unique<vm::pluginCore::ParameterRandomiser> (*this);

    // Levels, oversampling and the on/off switches stay as the user set them.
    for (const auto* id : { &P::wet, &P::dry, &P::dryEnabled, &P::wetEnabled, &P::dryWetLink, &P::oversampling,
                            &P::filterEnabled, &P::lfoAParams.syncOrFree, &P::lfoBParams.syncOrFree, &P::compEnabled })
        randomiser->excludeParameter (id->getParamID());

    // Choices stop at their last real entry (never a reserved one); the harshest settings are left out.
    auto upToChoice = [this] (const juce::ParameterID& id, int lastChoice)
    {
        // A choice's range steps by 1 from 0, so the snapped index maps to index / (entries - 1):
        // index 3 of 6 entries becomes 0.6, and an index past the end is clamped by
        // snapToLegalValue.
        if (auto* p = parameters.getParameter (id.getParamID()))
        {
            const auto& range = p->getNormalisableRange();
            randomiser->setNormalisedRange (id.getParamID(), 0.0f,
                                            range.convertTo0to1 (range.snapToLegalValue ((float) lastChoice)));
        }
    };
    // Filter type stops at index 3, filter position at 1 and both LFO waveforms at 5.
    upToChoice (P::filterType, 3);
    upToChoice (P::filterPosition, 1);
    upToChoice (P::lfoAParams.waveform, 5);
    upToChoice (P::lfoBParams.waveform, 5);

    // These three are drawn only from the lower 90% of their normalised ranges.
    for (const auto* id : { &P::crush, &P::downsamp, &P::filterRes })
        randomiser->setNormalisedRange (id->getParamID(), 0.0f, 0.9f);
}

//==============================================================================
bool PluginAudioProcessor::isBusesLayoutSupported (const BusesLayout& layouts) const
{
    // Only a stereo output is accepted, fed by a stereo or mono input; any other layout, such as a
    // mono output, is refused.
    if (layouts.getMainOutputChannelSet() != juce::AudioChannelSet::stereo())
        return false;

    const auto input = layouts.getMainInputChannelSet();
    return input == juce::AudioChannelSet::stereo() || input == juce::AudioChannelSet::mono();
}

juce::String PluginAudioProcessor::getReleaseNotesUrl() const { return releaseNotesUrl; }
juce::String PluginAudioProcessor::getProductPageUrl() const  { return productPageUrl; }

juce::URL PluginAudioProcessor::getMakerPageUrl() const { return juce::URL (makerPageUrl); }

juce::String PluginAudioProcessor::getMakerNotice (int year) const
{
    // The fixed prefix is read as UTF-8 so its bytes form proper characters, then the year, a
    // space and the maker's name follow.
    return juce::String (juce::CharPointer_UTF8 ("\xc2\xa9 ")) + juce::String (year) + " " + makerName
         + ". All rights reserved.";
}

juce::URL PluginAudioProcessor::getManualUrl() const
{
    // The manual's address is derived from the release-notes address, with a query that carries
    // the version string.
    return juce::URL (getReleaseNotesUrl() + "/manual.html?s=brolt2&v=" + getVersionString (true));
}

juce::String PluginAudioProcessor::getAboutText() const
{
    // E.g. "v", the version, a dash and the wrapper's name such as "VST3".
    return "v" + getVersionString (false) + " - " + juce::AudioProcessor::getWrapperTypeDescription (wrapperType);
}

void PluginAudioProcessor::onSettingsTreeLoaded (juce::ValueTree settings)
{
    // A state without the view state would otherwise leave the tab unsaved from then on.
    data::ensureUiViewState (settings);
}

bool PluginAudioProcessor::getShowTooltips() const
{
    // A missing property counts as true, so tooltips show until the setting is saved as false.
    return (bool) globalSettings.getTree().getProperty ("showTooltips", true);
}

void PluginAudioProcessor::setDryWetLocked (bool locked)
{
    // addIfNotAlreadyThere keeps each id listed once however often the lock is set, and
    // removeString drops it again; listeners are notified on every call, even when nothing
    // changed.
    for (const auto* id : { "wet", "dry", "wetEnabled", "dryEnabled" })
    {
        if (locked)
            lockedParameterIds.addIfNotAlreadyThere (id);
        else
            lockedParameterIds.removeString (id);
    }

    lockedParametersBroadcaster.sendChangeMessage();
}

vm::pluginCore::PluginEditor* PluginAudioProcessor::createPluginEditor()
{
    return new PluginAudioProcessorEditor (*this);
}

//==============================================================================
bool PluginAudioProcessor::isLfoSynced (bool isLfoB) const noexcept
{
    return ParameterReads::isOn (isLfoB ? lfo1.syncOrFree : lfo0.syncOrFree);
}

void PluginAudioProcessor::ensureWorkBuffers (int numSamples)
{
    // Only a size other than 2 channels by numSamples triggers setSize; with avoidReallocating
    // true a shorter block reuses the memory, and the contents are not kept.
    for (auto* b : { &dryCopy, &lfoBufferA, &lfoBufferB })
        if (b->getNumChannels() != 2 || b->getNumSamples() != numSamples)
            b->setSize (2, numSamples, false, false, true);
}

float PluginAudioProcessor::getEngineLatency() const noexcept
{
    // The oversampler's part may be fractional, so the sum stays a float until updateLatency
    // rounds it.
    return distortionEngine.getLatencyInSamples() + (float) compressorLatency;
}

void PluginAudioProcessor::updateLatency()
{
    const auto latency = getEngineLatency();
    // The dry path is delayed by the nearest whole sample while the host is told the ceiling: 12.5
    // gives a dry delay of 12 and a reported 13, while 12.0 gives 12 for both.
    dryDelay.setDelay ((int) std::nearbyint (latency)); // ties to even
    setLatencySamples ((int) std::ceil (latency));
}

float PluginAudioProcessor::levelFromDecibels (const juce::AudioParameterFloat* level,
                                               const juce::AudioParameterBool* enabled) const noexcept
{
    // A missing level reads as the floor, so it is silent like any level at or below -48 dB; above
    // that, -6 dB becomes 10^(-6/20), about 0.501.
    const auto db = ParameterReads::readFloat (level, gainFloorDb);
    return ParameterReads::isOn (enabled) && db > gainFloorDb ? std::pow (10.0f, db / 20.0f) : 0.0f;
}

void PluginAudioProcessor::pushFilterParameters()
{
    using namespace ParameterReads;

    // Position index 0 makes only the input section active and any other index only the output
    // section, while a disabled filter leaves both off; a missing frequency reads as 1000.
    const auto enabled = isOn (filterEnabled);
    const auto atInput = readIndex (filterPosition) == 0;
    const auto cutoff = readFloat (filterFreq, 1000.0f);
    const auto resonance = readPercent (filterRes);
    const auto type = readIndex (filterType);

    inputFilterSection.active.exchange (enabled && atInput);
    outputFilterSection.active.exchange (enabled && ! atInput);

    // Both sections always get the same cutoff, resonance and type, so moving the filter keeps its
    // settings; exchange serves as an atomic store whose old value is dropped.
    for (auto* section : { &inputFilterSection, &outputFilterSection })
    {
        section->cutoff.exchange (cutoff);
        section->resonance.exchange (resonance);
        section->type.exchange (type);
    }
}

bool PluginAudioProcessor::readHostPosition (int numSamples)
{
    auto* head = getPlayHead();
    // Without a play head the previous host position is kept and false is returned.
    if (head == nullptr)
        return false;

    const auto position = head->getPosition();
    // A host that gives no position leaves a default position, which reads as not playing.
    hostPosition = position.hasValue() ? *position : juce::AudioPlayHead::PositionInfo {};

    // Jumps are only counted while at least one LFO is synced and the host plays; the return still
    // says whether the host supplied a position.
    if (! (isLfoSynced (false) || isLfoSynced (true)) || ! hostPosition.getIsPlaying())
        return position.hasValue();

    if (const auto time = hostPosition.getTimeInSamples())
    {
        // Host times are outside input: a difference too large for 64 bits is a jump too.
        constexpr auto maxTime = std::numeric_limits<juce::int64>::max();
        constexpr auto minTime = std::numeric_limits<juce::int64>::min();
        const auto previous = lastSamplePosition;
        // time - previous would overflow when the two lie far apart with opposite signs: with
        // previous = -10 any time above max - 10 cannot be subtracted, so it counts as a jump
        // directly.
        const auto overflowed = (previous < 0 && *time > maxTime + previous)
                             || (previous > 0 && *time < minTime + previous);
        const auto jump = overflowed ? 0 : *time - previous;
        lastSamplePosition = *time;

        // Consecutive blocks normally move by one block length, so with 512-sample blocks only a
        // move of more than 1024 samples either way counts; after reset lastSamplePosition is 0,
        // so a first playing block far from the start counts too.
        if (overflowed || jump > 2 * (juce::int64) numSamples || jump < -2 * (juce::int64) numSamples)
            lfoResyncCount.fetch_add (1);
    }

    return position.hasValue();
}

void PluginAudioProcessor::renderLfo (StereoComplexLFO& lfo, TempoSync& tempoSync, juce::AudioBuffer<float>& buffer,
                                      int numSamples, const LfoParameters& params, bool positionSupplied)
{
    using namespace ParameterReads;

    StereoComplexLFO::Settings settings;
    settings.synced = isOn (params.syncOrFree);
    // A missing period parameter keeps the Settings default index.
    settings.syncedPeriodIndex = readIndex (params.syncedPeriod, settings.syncedPeriodIndex);
    settings.freeRate = readFloat (params.freeRate);
    settings.waveformChoice = readIndex (params.waveform);
    settings.phaseOffset = readFloat (params.phaseDiff);

    // The host position is passed as a pointer only when the host supplied one; the stored
    // position is passed by reference in either case.
    lfo.renderValues (tempoSync, buffer, numSamples, settings, positionSupplied ? &hostPosition : nullptr, hostPosition);
}

//==============================================================================
void PluginAudioProcessor::prepareAudio (double newSampleRate, int samplesPerBlock)
{
    using namespace ParameterReads;

    // Both tempo-sync objects take the host's position at prepare time when one is available.
    if (auto* head = getPlayHead())
    {
        if (const auto position = head->getPosition())
        {
            tempoSyncA.updateFromHost (*position);
            tempoSyncB.updateFromHost (*position);
        }
    }

    // Rate and block length are raised to at least 1, so later divisions and buffer sizes stay
    // positive.
    const auto fs = juce::jmax (newSampleRate, 1.0);
    samplesPerBlock = juce::jmax (1, samplesPerBlock);
    ensureWorkBuffers (samplesPerBlock);

    // The first call always counts as a rate change because engineSampleRate starts at 0.
    const auto rateChanged = ! vm::compat::approximatelyEqual (engineSampleRate, fs);
    const auto blockChanged = samplesPerBlock != engineBlockSize;
    engineSampleRate = fs;
    engineBlockSize = samplesPerBlock;

    if (rateChanged)
    {
        // 1 kHz low-pass; below about 2 kHz sampling that corner passes Nyquist, where the bilinear form
        // turns unstable, so there it sits just below Nyquist.
        const auto angle = juce::jmin (3141.5928f / (float) fs, 0.49f * juce::MathConstants<float>::pi);
        // The angle is pi times 1000 over the rate, the prewarped corner: 48 kHz gives about
        // 0.0654; the cap at 0.49 pi takes over below about 2041 Hz.
        const auto t = std::tan (angle);
        // The first-order form b0 = b1 = t, a0 = t + 1, a1 = t - 1 has unity gain at DC; one
        // coefficient object is shared by all four smoothing filters.
        auto coefficients = new juce::dsp::IIR::Coefficients<float> (t, t, t + 1.0f, t - 1.0f);

        for (auto& lfo : lfoSmoothingFilters)
            for (auto& filter : lfo)
                filter.coefficients = coefficients;
    }

    if (rateChanged || blockChanged)
    {
        // The filter sections and compressor are re-prepared only when rate or block length
        // changes; parameters are pushed first so the sections start from the current settings.
        pushFilterParameters();
        inputFilterSection.prepare (fs, samplesPerBlock);
        outputFilterSection.prepare (fs, samplesPerBlock);

        compressor.prepare (fs, samplesPerBlock, getTotalNumOutputChannels());
        compressor.setPhat (isOn (compPhat));
        compressor.setAmount (readPercent (compAmount), true);
        compressor.setEnabled (isOn (compEnabled));
    }

    // The smoothing filters are cleared on every prepare, even when their coefficients stay.
    for (auto& lfo : lfoSmoothingFilters)
        for (auto& filter : lfo)
            filter.reset();

    // The oversampler of the current choice (a restored state may have changed it) is prepared and its
    // latency reported below, so a host that fixes its delay compensation at activation is matched from
    // the first block.
    distortionEngine.setOversamplingChoice (readIndex (oversampling));
    distortionEngine.prepare (fs, samplesPerBlock);

    lfoA.prepare ((float) fs);
    lfoB.prepare ((float) fs);

    // The ramps last 10 ms: 480 steps at 48 kHz, floored at other rates.
    const auto rampSteps = (int) std::floor (0.01 * fs);

    // reset sets the current value to the target just set, so each depth starts at its parameter
    // value without a ramp.
    lfoDepthA.setTargetValue (readPercent (lfo0.depth));
    lfoDepthA.reset (rampSteps);
    lfoDepthB.setTargetValue (readPercent (lfo1.depth));
    lfoDepthB.reset (rampSteps);

    // Clears the engine, filters, compressor, delay and host-position tracking prepared above.
    reset();

    dryGain.reset (rampSteps);
    // The gains start at their levels instead of ramping from an earlier value.
    dryGain.setCurrentAndTargetValue (levelFromDecibels (dry, dryEnabled));
    wetGain.reset (rampSteps);
    wetGain.setCurrentAndTargetValue (levelFromDecibels (wet, wetEnabled));

    // The delay's capacity of 2048 matches getMaxLatencySamples.
    dryDelay.prepare (dryDelayCapacity);
    // Latency is reported last, once the engine is prepared with the current oversampling choice.
    updateLatency();
}

void PluginAudioProcessor::reset()
{
    distortionEngine.reset();

    for (auto& lfo : lfoSmoothingFilters)
        for (auto& filter : lfo)
            filter.reset();

    inputFilterSection.reset();
    outputFilterSection.reset();
    compressor.reset();
    dryDelay.reset();
    hostPosition = {};
    // The next synced playing block is compared against sample 0.
    lastSamplePosition = 0;
}

void PluginAudioProcessor::processAudio (juce::AudioBuffer<float>& buffer, juce::MidiBuffer&)
{
    using namespace ParameterReads;

    // 1. Latency of the oversampler chosen so far; a new choice is matched from the next block.
    updateLatency();

    const auto n = buffer.getNumSamples();
    // An empty block returns after the latency update, leaving buffers and state untouched.
    if (n < 1)
        return;

    ensureWorkBuffers (n);

    // One NaN or infinite input sample would leave the filter, DC-blocker and compressor states
    // non-finite until the next reset; such samples enter as silence.
    replaceNonFiniteSamples (buffer, n);

    // A mono input is heard on both outputs.
    const auto numInputs = getTotalNumInputChannels();
    // With a mono input, channels from 1 up to the output count get a copy of channel 0; a stereo
    // input skips the loop, and zero inputs leave the channels as they are.
    if (numInputs >= 1)
        for (int ch = numInputs; ch < juce::jmin (buffer.getNumChannels(), getTotalNumOutputChannels()); ++ch)
            buffer.copyFrom (ch, 0, buffer, 0, 0, n);

    // The host position is read once per block, before the LFOs that use it.
    const auto positionSupplied = readHostPosition (n);

    // The dry copy is taken after the input is made finite and mono is spread, so the dry path
    // carries the same cleaned signal.
    dryCopy.makeCopyOf (buffer, true);

    // 2. LFOs, scaled by their depths.
    renderLfo (lfoA, tempoSyncA, lfoBufferA, n, lfo0, positionSupplied);
    renderLfo (lfoB, tempoSyncB, lfoBufferB, n, lfo1, positionSupplied);
    // Both LFOs are rendered raw first, then smoothed together, each through its own pair of
    // filters.
    StereoComplexLFO::smoothRendered (lfoA, lfoBufferA, lfoSmoothingFilters[0], lfoB, lfoBufferB, lfoSmoothingFilters[1]);

    // Each depth ramps toward its current parameter within this block; the scaled buffers then
    // serve as modulation for every later stage.
    lfoDepthA.setTargetValue (readPercent (lfo0.depth));
    lfoDepthA.applyGain (lfoBufferA, n);
    lfoDepthB.setTargetValue (readPercent (lfo1.depth));
    lfoDepthB.applyGain (lfoBufferB, n);

    // 3. Input filter section.
    pushFilterParameters();
    // A mod-source switch that is on selects LFO B; off or missing selects LFO A.
    inputFilterSection.process (buffer,
                                isOn (filterFreqModSource) ? lfoBufferB : lfoBufferA,
                                isOn (filterResModSource) ? lfoBufferB : lfoBufferA,
                                readPercent (filterFreqModDepth), readPercent (filterResModDepth));

    // 4. Distortion engine: drive (oversampled when chosen), crush, downsample.
    DistortionEngine::Settings settings;
    settings.drive = readPercent (drive);
    // Character and dither are clamped to 0..1; shared dither and shared jitter are the opposites
    // of the dual-mode switches.
    settings.character = juce::jlimit (0.0f, 1.0f, readPercent (driveCharacter));
    settings.driveModDepth = readPercent (driveModDepth);
    settings.ditherAmount = juce::jlimit (0.0f, 1.0f, readPercent (crushDitherAmount));
    settings.sharedDither = ! isOn (crushDitherDualMode);
    settings.crush = readPercent (crush);
    settings.crushModDepth = readPercent (crushModDepth);
    settings.downsample = readPercent (downsamp);
    settings.downsampleModDepth = readPercent (downsampModDepth);
    settings.jitter = readPercent (downsampJitter);
    settings.sharedJitter = ! isOn (downsampJitterDualMode);
    distortionEngine.setSettings (settings);

    distortionEngine.setOversamplingChoice (readIndex (oversampling));

    distortionEngine.process (buffer, n,
                              isOn (driveModSource) ? lfoBufferB : lfoBufferA,
                              isOn (crushModSource) ? lfoBufferB : lfoBufferA,
                              isOn (downsampModSource) ? lfoBufferB : lfoBufferA);

    // 5. Output filter section.
    outputFilterSection.process (buffer,
                                 isOn (filterFreqModSource) ? lfoBufferB : lfoBufferA,
                                 isOn (filterResModSource) ? lfoBufferB : lfoBufferA,
                                 readPercent (filterFreqModDepth), readPercent (filterResModDepth));

    // 6. Compressor (a fixed 2-sample delay whatever its state, Phat included).
    compressor.setEnabled (isOn (compEnabled));
    compressor.setPhat (isOn (compPhat));
    compressor.setAmount (readPercent (compAmount), false);
    compressor.process (buffer);

    // 7. Levels, and the dry copy delayed by the latency.
    dryGain.setTargetValue (levelFromDecibels (dry, dryEnabled));
    // Both gains ramp toward their new levels; the dry gain is applied before the delay, so a dry
    // change is heard delayed by the latency.
    wetGain.setTargetValue (levelFromDecibels (wet, wetEnabled));
    dryGain.applyGain (dryCopy, n);
    wetGain.applyGain (buffer, n);

    // The delayed dry copy is summed into the processed channels, on as many channels as both
    // buffers have.
    dryDelay.process (dryCopy);
    for (int ch = 0; ch < juce::jmin (buffer.getNumChannels(), dryCopy.getNumChannels()); ++ch)
        buffer.addFrom (ch, 0, dryCopy, ch, 0, n);

    // 8. Nothing leaves non-finite or beyond -4..4.
    sanitizeOutput (buffer, n);
}

} // namespace vm::Brolt2

//==============================================================================
juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    auto* processor = new vm::Brolt2::PluginAudioProcessor();
    // initialise runs once the object is fully constructed, before the host receives the pointer.
    processor->initialise();
    return processor;
}
