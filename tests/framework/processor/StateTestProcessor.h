/*
 * Gives state tests the framework processor with real parameters and no audio work, so preset, A/B
 * and settings code can run on its own. TemporaryPresetFolders makes a throwaway root folder and
 * derives the factory, user and designer folders and the init preset path from it.
 * StateTestProcessor takes those locations along with the product's parameter layout and a
 * settings initialiser. Tests then set and read parameters in their own units and inspect the A/B
 * slots and the loaded flag.
 */
#pragma once

#include "framework/processor/PluginProcessor.h"
#include "product/processor/Brolt2Params.h"

namespace vm::testing
{

/** Preset roots and the init preset in a fresh temporary folder, removed with the object. */
struct TemporaryPresetFolders
{
    TemporaryPresetFolders()
        : root (juce::File::createTempFile ("brolt2-presets"))
    {
        // createTempFile only picks an unused name in the temp folder, so the root folder itself
        // is made here; the factory, user and designer subfolders are not created.
        root.createDirectory();
    }

    ~TemporaryPresetFolders() { root.deleteRecursively(); }

    vm::pluginCore::PresetLocations locations() const
    {
        vm::pluginCore::PresetLocations l;
        l.factoryFolder = root.getChildFile ("factory").getFullPathName();
        l.userFolder = root.getChildFile ("user").getFullPathName();
        l.designerFolder = root.getChildFile ("designer").getFullPathName();
        // The init preset path lies inside the factory folder, so a test that writes the factory
        // folder also controls the init preset.
        l.initPresetFile = root.getChildFile ("factory").getChildFile ("Init.vmpreset").getFullPathName();
        return l;
    }

    juce::File factory() const  { return root.getChildFile ("factory"); }
    juce::File user() const     { return root.getChildFile ("user"); }
    juce::File designer() const { return root.getChildFile ("designer"); }

    juce::File root;
};

/** The framework processor with the product's 44 parameters, a "Settings" tree holding the "UIVIEW" child
    as the product builds it, and preset roots of the test's choosing. No audio work. */
class StateTestProcessor : public vm::pluginCore::PluginProcessor
{
public:
    explicit StateTestProcessor (vm::pluginCore::PresetLocations locations)
        : PluginProcessor (vm::Brolt2::Brolt2Params::createParameterLayout(), std::move (locations), {},
                           [] (juce::ValueTree& settings)
                           {
                               juce::ValueTree uiView ("UIVIEW");
                               uiView.setProperty ("SELECTED_LFO_TAB", 0, nullptr);
                               settings.appendChild (uiView, nullptr);
                           })
    {
    }

    void releaseResources() override {}
    double getTailLengthSeconds() const override { return 0.0; }
    void reset() override {}
    juce::String getReleaseNotesUrl() const override { return {}; }
    juce::String getProductPageUrl() const override { return {}; }
    void prepareAudio (double, int) override {}
    int getMaxLatencySamples (const juce::dsp::ProcessSpec&) const override { return 2048; }
    void processAudio (juce::AudioBuffer<float>&, juce::MidiBuffer&) override {}
    int getProductYear() const override { return 2026; }
    vm::pluginCore::PluginEditor* createPluginEditor() override { return nullptr; }

    // The id must name a parameter of the layout, because the pointer from getParameter is
    // dereferenced as is.
    juce::RangedAudioParameter& param (const juce::String& id) { return *parameters.getParameter (id); }
    // Maps the normalised value back to the parameter's range, so a 0 to 100 parameter at 0.25
    // reads 25.
    float valueOf (const juce::String& id) { auto& p = param (id); return p.convertFrom0to1 (p.getValue()); }
    void set (const juce::String& id, float value) { auto& p = param (id); p.setValueNotifyingHost (p.convertTo0to1 (value)); }

    const juce::MemoryBlock& slotA() const { return abStateA; }
    const juce::MemoryBlock& slotB() const { return abStateB; }
    // exchange reads and clears the flag in one step, so a second call with no new load in between
    // returns false.
    bool consumeStateLoaded() { return stateLoaded.exchange (false); }
};

} // namespace vm::testing
