#include "product/import/BroltPresetConverter.h"

#include "framework/processor/DataFolders.h"
#include "framework/processor/DecimalText.h"
#include "framework/processor/PresetsManager.h"
#include "framework/processor/SafeXml.h"
#include "product/processor/PluginAudioProcessor.h"

#include <cmath>

namespace vm::Brolt2
{

namespace
{
    /** Parameters the first edition did not have, with the values that keep its sound. */
    const std::pair<const char*, double> addedParameters[] = {
        { "driveCharacter", 0 },     { "oversampling", 0 },        { "filterPosition", 1 },
        { "lfo0Depth", 100 },        { "lfo1Depth", 100 },         { "lfo0PhaseDiff", 0 },
        { "lfo1PhaseDiff", 0 },      { "lfo1SyncOrFree", 0 },      { "lfo1SyncedPeriod", 0 },
        { "lfo1Waveform", 0 },       { "lfo1FreeRate", 0 },        { "driveModSource", 0 },
        { "crushModSource", 0 },     { "downsampModSource", 0 },   { "filterFreqModSource", 0 },
        { "filterResModSource", 0 }, { "compEnabled", 0 },         { "compAmount", 0 },
        { "compPhat", 0 },           { "crushDitherAmount", 0 },   { "crushDitherDualMode", 1 },
        { "downsampJitter", 0 },     { "downsampJitterDualMode", 1 },
    };

    /** The first child with exactly this tag (the toolkit's own look-up ignores case). */
    juce::XmlElement* findChildNamed (juce::XmlElement& parent, const juce::String& tag)
    {
        for (auto* child : parent.getChildIterator())
            if (child->getTagName() == tag)
                return child;

        return nullptr;
    }

    /** An attribute as a number, 0 where it is missing or holds no number. */
    double numberAttribute (const juce::XmlElement& element, const juce::String& name)
    {
        return vm::pluginCore::readDecimal (element.getStringAttribute (name));
    }

    /** The first edition's filters lost level with resonance; its wet level is lowered by that much, in dB. */
    double correctedWetLevel (double wetDb, double resonance)
    {
        const auto resonanceGain = 1.0 / (resonance * 3.9999899864196777 + 1.0);
        const auto gain = wetDb > -100.0 ? std::pow (10.0, wetDb * 0.05) : 0.0;
        const auto corrected = gain * resonanceGain;

        return corrected > 0.0 ? juce::jmax (20.0 * std::log10 (corrected), -100.0) : -100.0;
    }
} // namespace

BroltPresetConverter::BroltPresetConverter (PluginAudioProcessor& p, const juce::File& oldPresetsFolder,
                                            const juce::File& newPresetsFolder, const juce::String& extension)
    : juce::ThreadWithProgressWindow (TRANS ("Importing your %plugin% Presets...").replace ("%plugin%", firstEditionName),
                                      true, false, 10000, {}, nullptr),
      processor (p),
      oldFolder (oldPresetsFolder),
      newFolder (newPresetsFolder),
      presetExtension (extension)
{
    setProgressBarVisible (false);
}

void BroltPresetConverter::launch()
{
    setProgressBarVisible (true);
    launchThread();
}

void BroltPresetConverter::setProgressBarVisible (bool shouldBeVisible)
{
    if (auto* window = getAlertWindow())
        for (auto* child : window->getChildren())
            if (auto* bar = dynamic_cast<juce::ProgressBar*> (child))
                bar->setVisible (shouldBeVisible);
}

BroltPresetConverter::~BroltPresetConverter()
{
    stopThread (1000);
}

//==============================================================================
void BroltPresetConverter::run()
{
    const auto files = vm::pluginCore::findMatchingFilesRecursively (oldFolder, "*" + presetExtension);

    for (int i = 0; i < files.size() && ! threadShouldExit(); ++i)
    {
        const auto& file = files.getReference (i);
        const auto target = newFolder.getChildFile (file.getRelativePathFrom (oldFolder)).withFileExtension (presetExtension);

        // An existing counterpart (converted before, or the user's own preset) is never touched.
        if (target.exists())
            continue;

        convertFile (file, target);
        setProgress ((double) ((float) i / (float) files.size()));
    }
}

void BroltPresetConverter::convertFile (const juce::File& source, const juce::File& target) const
{
    // Nothing is created at the file-system root, nor outside the new folder.
    if (newFolder == juce::File() || ! target.isAChildOf (newFolder))
        return;

    juce::String text;
    auto xml = vm::pluginCore::SafeXml::loadTextFile (source, text) ? vm::pluginCore::SafeXml::parse (text) : nullptr;

    if (xml == nullptr || xml->getTagName() != firstEditionName)
    {
        // An empty file marks the source as dealt with, so it is not offered again.
        (void) target.create();
        return;
    }

    convertPresetXml (*xml);

    // A failed write leaves no file, so the next import tries again.
    juce::String error;
    (void) target.getParentDirectory().createDirectory();
    (void) vm::pluginCore::PresetsManager::writeXmlFile (*xml, target, false, error);
}

void BroltPresetConverter::threadComplete (bool)
{
    setProgressBarVisible (false);
    sendChangeMessage();
}

//==============================================================================
void BroltPresetConverter::convertPresetXml (juce::XmlElement& root) const
{
    root.setTagName (processor.getNameWithoutSeparators());

    const auto oldVersion = root.getStringAttribute ("version");
    root.setAttribute ("version", processor.getVersionString (true));
    root.setAttribute ("fromPlugin", firstEditionName);
    root.setAttribute ("fromVersion", oldVersion);

    auto* params = findChildNamed (root, "PARAMS");
    if (params == nullptr)
        return;

    for (const auto& [id, value] : addedParameters)
        params->setAttribute (id, value);

    // The first edition stored bypass switches; this one stores on/off switches.
    const auto filterBypassed = params->getIntAttribute ("bypassFilter");
    const auto dryBypassed = params->getIntAttribute ("bypassDrySignal");
    params->setAttribute ("dryEnabled", 1 - dryBypassed);
    const auto wetBypassed = params->getIntAttribute ("bypassWetSignal");
    params->setAttribute ("wetEnabled", 1 - wetBypassed);
    params->setAttribute ("filterEnabled", filterBypassed != 0 ? 0.0 : 1.0);

    for (auto* id : { "bypassFilter", "bypassDrySignal", "bypassWetSignal" })
        params->removeAttribute (id);

    // The first edition had a low-pass (0) and a high-pass (1); this one counts low, band, high, comb.
    auto type = 0;
    auto highPass = false;

    if (params->hasAttribute ("filterType"))
    {
        type = params->getIntAttribute ("filterType");
        highPass = type == 1;

        if (type == 1)
            type = 2;
    }

    params->setAttribute ("filterType", type);

    // The first edition's single LFO is this edition's LFO A.
    for (auto* suffix : { "SyncOrFree", "SyncedPeriod", "Waveform", "FreeRate" })
    {
        const auto oldId = juce::String ("lfo") + suffix;
        params->setAttribute (juce::String ("lfo0") + suffix, numberAttribute (*params, oldId));
        params->removeAttribute (oldId);
    }

    const auto freqId = highPass ? "hipassFreq" : "lowpassFreq";
    const auto resId = highPass ? "hipassRes" : "lowpassRes";

    if (filterBypassed == 0)
        params->setAttribute ("wet", correctedWetLevel (numberAttribute (*params, "wet"), numberAttribute (*params, resId)));

    params->setAttribute ("filterFreq", numberAttribute (*params, freqId));
    params->setAttribute ("filterRes", 100.0 * numberAttribute (*params, resId));

    for (auto* id : { "hipassFreq", "hipassRes", "lowpassFreq", "lowpassRes" })
        params->removeAttribute (id);

    // Attributes become "PARAM" children in their order: kept ones in place, added ones at the end.
    auto converted = std::make_unique<juce::XmlElement> ("PARAMS");

    for (int i = 0; i < params->getNumAttributes(); ++i)
    {
        auto* param = converted->createNewChildElement ("PARAM");
        param->setAttribute ("id", params->getAttributeName (i));
        param->setAttribute ("value", params->getAttributeValue (i));
    }

    root.replaceChildElement (params, converted.release());
}

} // namespace vm::Brolt2
