#pragma once

#include "LocalisedStringsManager.h"
#include "ParameterRandomiser.h"
#include "PluginGlobalSettings.h"
#include "PresetLocations.h"
#include "PresetsManager.h"

#include <atomic>
#include <functional>
#include <memory>

namespace vm::pluginCore
{

class PluginEditor;

/** The framework's audio processor base, shared by every product.

    Owns the parameter state and its undo manager, the "Data" and "Settings" trees, the presets manager, a
    handle on the global settings, the locked parameter list, the editor size, the A/B slots, the
    latency-matched bypass delay and the randomiser. Product work goes through the virtual hooks below.
    The audio entry points run on the host's audio thread and take no lock. */
class PluginProcessor : public juce::AudioProcessor,
                        public juce::AudioProcessorValueTreeState::Listener
{
public:
    using TreeInitialiser = std::function<void (juce::ValueTree&)>;

    PluginProcessor (juce::AudioProcessorValueTreeState::ParameterLayout layout,
                     PresetLocations locations,
                     TreeInitialiser initData,
                     TreeInitialiser initSettings);
    ~PluginProcessor() override;

    //==============================================================================
    const juce::String getName() const override;
    void prepareToPlay (double sampleRate, int samplesPerBlock) override;
    void processBlock (juce::AudioBuffer<float>&, juce::MidiBuffer&) override;
    using juce::AudioProcessor::processBlock;
    void processBlockBypassed (juce::AudioBuffer<float>&, juce::MidiBuffer&) override;
    using juce::AudioProcessor::processBlockBypassed;
    bool acceptsMidi() const override { return true; }
    bool producesMidi() const override { return false; }
    void reset() override = 0;
    juce::AudioProcessorEditor* createEditor() override;
    bool hasEditor() const override { return true; }
    int getNumPrograms() override { return 1; }
    int getCurrentProgram() override { return 0; }
    void setCurrentProgram (int) override {}
    /** VST3 hosts list the one program by its name, so it has one. */
    const juce::String getProgramName (int) override { return "Default"; }
    void changeProgramName (int, const juce::String&) override {}
    void getStateInformation (juce::MemoryBlock& destData) override;
    void setStateInformation (const void* data, int sizeInBytes) override;

    void parameterChanged (const juce::String& parameterID, float newValue) override;

    //==============================================================================
    virtual void initialise();
    virtual juce::String getReleaseNotesUrl() const = 0;
    virtual juce::String getProductPageUrl() const = 0;
    virtual juce::URL getManualUrl() const { return {}; }
    virtual void prepareAudio (double sampleRate, int samplesPerBlock) = 0;
    virtual void handleStateLoadedOnAudioThread() {}
    virtual int getMaxLatencySamples (const juce::dsp::ProcessSpec& spec) const = 0;
    virtual void processAudio (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi) = 0;
    virtual int getProductYear() const = 0;
    virtual juce::String getAboutText() const;
    virtual juce::String getExtraInfoText() const { return {}; }
    virtual juce::String getVersionString (bool removeWhitespace) const;
    virtual bool isBetaVersion() const { return false; }
    virtual int getBetaNumber() const { return 0; }
    /** A new editor of the product, handed to the caller; `createEditor` then initialises it. */
    virtual PluginEditor* createPluginEditor() = 0;
    virtual std::unique_ptr<juce::XmlElement> createStateXml (bool full);
    virtual void loadStateFromXml (const juce::XmlElement& xml, bool full);
    virtual void onDataTreeLoaded (juce::ValueTree) {}
    virtual void onSettingsTreeLoaded (juce::ValueTree) {}
    /** An element named after the product with "company" and "version". */
    virtual std::unique_ptr<juce::XmlElement> createPresetHeaderXml() const;

    //==============================================================================
    /** The plug-in name without spaces, underscores, dashes and colons: the root tag of every state XML. */
    juce::String getNameWithoutSeparators() const;

    static juce::String getMakerName() { return "Velmor"; }

    //==============================================================================
    /** The parameter part of the state reader: every ranged parameter takes its value from its "PARAM"
        child of a "PARAMS" tree (meta parameters first). */
    void applyParameterState (const juce::ValueTree& paramsTree);

    /** Sets one parameter from its "PARAM" child when there is one with a finite "value" that differs
        from the current value (snapped to the range). Equal values are not set, so the host hears nothing. */
    void applyParameterValue (juce::RangedAudioParameter& parameter, const juce::ValueTree& paramsTree);

    /** Makes the destination's content that of the loaded tree while keeping the destination objects (and
        so their listeners) wherever a child of the same type exists at the same place. */
    static void mergeValueTree (juce::ValueTree& destination, const juce::ValueTree& loaded,
                                juce::UndoManager* undoManager);

    //==============================================================================
    /** A/B compare, message thread only. The slots hold the plain state in the toolkit's binary form. */
    void switchABState (bool toA);
    void copyABState();
    void resetABStates();

    //==============================================================================
    /** Loads the default preset named in the global settings, without an undo step, when it resolves to a
        valid preset file inside its root. */
    void loadDefaultPreset();

    /** Writes the global setting "defaultPreset" as the reference of the file. */
    void storeDefaultPreset (const juce::File& file);

    //==============================================================================
    /** Binds a callback to one parameter: null when the tree has no such parameter; otherwise an attachment
        using the tree's undo manager that has already sent the current plain value (at once when called on
        the message thread). The owner changes the parameter through the attachment's gesture calls. */
    std::unique_ptr<juce::ParameterAttachment> makeParameterAttachment (const juce::String& parameterId,
                                                                        std::function<void (float)> callback);

    double getSampleRateAtomic() const noexcept { return sampleRate.load(); }

    //==============================================================================
    juce::AudioProcessorValueTreeState parameters;
    juce::ValueTree dataTree { "Data" };
    juce::ValueTree settingsTree { "Settings" };
    std::unique_ptr<ParameterRandomiser> randomiser;
    LocalisedStringsManager localisedStringsManager;

protected:
    std::atomic<double> sampleRate { 0.0 };

public:
    PluginGlobalSettings globalSettings;
    juce::UndoManager undoManager;
    PresetsManager presetsManager;
    int editorWidth = -1, editorHeight = -1;
    juce::StringArray lockedParameterIds;

    /** Sends a change message whenever lockedParameterIds may have changed (a host-state restore, a lock
        control), so that every control showing the list can follow it. */
    juce::ChangeBroadcaster lockedParametersBroadcaster;

protected:
    std::atomic<bool> stateLoaded { false };
    int bypassDelayCapacity = 0;
    std::unique_ptr<juce::dsp::DelayLine<float, juce::dsp::DelayLineInterpolationTypes::None>> bypassDelayLine;
    std::atomic<bool> loadingState { false };
    juce::MemoryBlock abStateA, abStateB;

public:
    bool isABStateA = true;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PluginProcessor)
};

} // namespace vm::pluginCore
