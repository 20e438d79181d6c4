/*
 * Runs the shared plug-in processor. It owns the parameter state, a free-form data tree and a
 * settings tree, and turns them into one XML state for the host, for presets and for the A/B
 * slots; loadStateFromXml reads such a state back. The full form also carries the editor size, the
 * settings, the locked parameters and the last preset, while the short form holds only parameters
 * and data. A state load raises a flag that the next audio block consumes. Parameter changes made
 * outside a load mark the preset dirty.
 */
#include "PluginProcessor.h"

#include "framework/editor/PluginEditor.h"

#include "DecimalText.h"
#include "PresetFileReference.h"
#include "SafeXml.h"
#include "framework/compat/JuceCompat.h"

#include <cmath>
#include <limits>
#include <map>
#include <vector>

namespace vm::pluginCore
{

namespace
{
    /** The first child with exactly this tag. JUCE's own look-ups ignore case (and assert on a match in
        another case), which would take another product's or a hand-made "params" for ours. */
    const juce::XmlElement* findChild (const juce::XmlElement& parent, const juce::String& tag)
    {
        // Only the first match is returned; later children with the same tag are ignored.
        for (auto* child : parent.getChildIterator())
            if (child->getTagName() == tag)
                return child;

        return nullptr;
    }
} // namespace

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
    // The initialisers fill the trees before resetABStates runs, so both A/B slots start out with
    // that data.
    if (initData)
        initData (dataTree);

    if (initSettings)
        initSettings (settingsTree);

    resetABStates();
}

PluginProcessor::~PluginProcessor()
{
    // Undoes the listener registration made in initialise.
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
    // The default preset loads before the listeners are attached, so its parameter changes cannot
    // mark the preset dirty through parameterChanged.
    loadDefaultPreset();

    for (auto* p : getParameters())
        if (auto* withId = dynamic_cast<juce::AudioProcessorParameterWithID*> (p))
            parameters.addParameterListener (withId->getParameterID(), this);
}

//==============================================================================
void PluginProcessor::prepareToPlay (double newSampleRate, int samplesPerBlock)
{
    sampleRate.store (newSampleRate);
    prepareAudio (newSampleRate, samplesPerBlock);

    // The block size and the channel count are raised to at least 1, so the spec is never empty.
    const juce::dsp::ProcessSpec spec { newSampleRate, (juce::uint32) juce::jmax (1, samplesPerBlock),
                                        (juce::uint32) juce::jmax (1, getTotalNumOutputChannels()) };
    const auto capacity = getMaxLatencySamples (spec);

    // The line is only reallocated when it must grow. Example: a capacity of 512 followed by one
    // of 256 keeps the 512-sample line.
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
    // The exchange clears the flag and reports whether it was set in one step, so each load is
    // handled once, even if another load sets the flag again in the meantime.
    if (stateLoaded.compare_exchange_strong (expected, false))
        handleStateLoadedOnAudioThread();

    processAudio (buffer, midi);
}

void PluginProcessor::processBlockBypassed (juce::AudioBuffer<float>& buffer, juce::MidiBuffer&)
{
    if (bypassDelayLine == nullptr)
        return;

    // The bypassed audio is delayed by the reported latency, so switching bypass does not shift it
    // in time. setDelay is only called when the latency has changed.
    const auto latency = (float) getLatencySamples();
    if (! vm::compat::approximatelyEqual (bypassDelayLine->getDelay(), latency))
        bypassDelayLine->setDelay (latency);

    const auto channels = juce::jmin (buffer.getNumChannels(), bypassDelayCapacity > 0 ? buffer.getNumChannels() : 0);
    for (int ch = 0; ch < channels; ++ch)
    {
        auto* data = buffer.getWritePointer (ch);
        for (int i = 0; i < buffer.getNumSamples(); ++i)
        {
            // One sample goes in and one comes out, in place, per channel.
            bypassDelayLine->pushSample (ch, data[i]);
            data[i] = bypassDelayLine->popSample (ch);
        }
    }
}

//==============================================================================
void PluginProcessor::parameterChanged (const juce::String&, float)
{
    // Changes caused by a host state load or a preset load leave the dirty flag alone. The isDirty
    // check avoids setting the flag again on every change.
    if (loadingState.load() || presetsManager.isLoading())
        return;

    if (! presetsManager.isDirty())
        presetsManager.setDirty (true);
}

juce::AudioProcessorEditor* PluginProcessor::createEditor()
{
    auto* editor = createPluginEditor();

    if (editor != nullptr)
        editor->initialise();

    return editor;
}

//==============================================================================
juce::String PluginProcessor::getVersionString (bool removeWhitespace) const
{
    juce::String version = JucePlugin_VersionString;

    if (isBetaVersion())
    {
        version << " beta";
        // Example: version 1.2.0 with beta number 3 gives "1.2.0 beta 3", or "1.2.0beta3" with
        // removeWhitespace.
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

    // __DATE__ pads a one-digit day with a second space, and the replace removes it.
    return getName() + " - " + format + " \n\n" + TRANS ("version") + " " + getVersionString (false)
         + "  (" + juce::String (__DATE__).replace ("  ", " ") + ")";
}

//==============================================================================
std::unique_ptr<juce::XmlElement> PluginProcessor::createStateXml (bool full)
{
    // The root tag is the product name without separators, which loadStateFromXml checks before
    // reading anything.
    auto xml = std::make_unique<juce::XmlElement> (getNameWithoutSeparators());
    xml->setAttribute ("version", getVersionString (false));

    // copyState flushes the parameters into the tree and copies it under the parameter state's own lock.
    // The flush goes through the undo manager, which refuses it while an undo or redo runs; the values
    // are therefore taken from the parameters themselves, so the copy is never stale.
    auto paramsTree = parameters.copyState();
    for (auto child : paramsTree)
        if (auto* p = parameters.getParameter (child.getProperty ("id").toString()))
            child.setProperty ("value", p->convertFrom0to1 (p->getValue()), nullptr);

    if (auto params = paramsTree.createXml())
        xml->addChildElement (params.release());

    if (full)
    {
        // Sizes of 0 or less, such as the -1 read for a missing attribute, are not written, so a
        // later load reads -1 again.
        if (editorWidth > 0)
            xml->setAttribute ("pluginEditorWidth", editorWidth);

        if (editorHeight > 0)
            xml->setAttribute ("pluginEditorHeight", editorHeight);

        if (auto settings = settingsTree.createXml())
            xml->addChildElement (settings.release());

        // The ids are joined with ';' and split again on ';' by setStateInformation.
        xml->setAttribute ("lockedParams", lockedParameterIds.joinIntoString (";"));

        const auto presetFile = presetsManager.getCurrentPresetFile();
        // An empty path means there is no current preset file, so no lastPreset element is
        // written.
        if (presetFile.getFullPathName().isNotEmpty())
        {
            auto* lastPreset = xml->createNewChildElement ("lastPreset");
            PresetFileReference (presetsManager, presetFile).writeToXml (*lastPreset);
            // Stored as 1 or 0 and read back with getBoolAttribute.
            lastPreset->setAttribute ("dirty", presetsManager.isDirty() ? 1 : 0);
        }
    }

    // An empty data tree is left out of the state.
    if (dataTree.getNumProperties() > 0 || dataTree.getNumChildren() > 0)
        if (auto data = dataTree.createXml())
            xml->addChildElement (data.release());

    return xml;
}

void PluginProcessor::loadStateFromXml (const juce::XmlElement& xml, bool full)
{
    // State for another product is ignored entirely, so it also leaves stateLoaded unset.
    if (xml.getTagName() != getNameWithoutSeparators())
        return;

    if (full)
    {
        // A missing attribute gives -1, which createStateXml then leaves out.
        editorWidth = xml.getIntAttribute ("pluginEditorWidth", -1);
        editorHeight = xml.getIntAttribute ("pluginEditorHeight", -1);
    }

    if (auto* paramsXml = findChild (xml, parameters.state.getType().toString()))
    {
        // Locked parameters keep their current plain values. Each one is read before the load and
        // written back after it, snapped to its range, as a single change gesture.
        std::vector<std::pair<juce::RangedAudioParameter*, float>> lockedValues;

        for (const auto& id : lockedParameterIds)
            if (auto* p = parameters.getParameter (id))
                lockedValues.emplace_back (p, p->convertFrom0to1 (p->getValue()));

        applyParameterState (juce::ValueTree::fromXml (*paramsXml));

        for (auto& [p, value] : lockedValues)
        {
            p->beginChangeGesture();
            p->setValueNotifyingHost (p->convertTo0to1 (p->getNormalisableRange().snapToLegalValue (value)));
            p->endChangeGesture();
        }
    }

    if (auto* dataXml = findChild (xml, "Data"))
    {
        auto loaded = juce::ValueTree::fromXml (*dataXml);
        // The hook sees the loaded tree before the merge and may change it.
        onDataTreeLoaded (loaded);
        // Merging in place changes the shared data, which every other handle on dataTree also
        // sees.
        mergeValueTree (dataTree, loaded, nullptr);
    }

    if (full)
    {
        if (auto* settingsXml = findChild (xml, "Settings"))
        {
            auto loaded = juce::ValueTree::fromXml (*settingsXml);
            onSettingsTreeLoaded (loaded);
            mergeValueTree (settingsTree, loaded, nullptr);
        }
    }

    // Set last, after every value is in, so the audio thread's handler sees the complete state.
    stateLoaded.exchange (true);
}

void PluginProcessor::applyParameterState (const juce::ValueTree& paramsTree)
{
    for (const auto metaPass : { true, false })
        for (auto* p : getParameters())
            if (p->isMetaParameter() == metaPass)
                if (auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (p))
                    applyParameterValue (*ranged, paramsTree);
}

void PluginProcessor::applyParameterValue (juce::RangedAudioParameter& parameter, const juce::ValueTree& paramsTree)
{
    // A parameter with no child in the tree, or whose child has no value, keeps its value.
    const auto child = paramsTree.getChildWithProperty ("id", parameter.getParameterID());
    if (! child.isValid() || ! child.hasProperty ("value"))
        return;

    // A value that is not a finite number sets nothing.
    const auto value = readDecimal (child.getProperty ("value"));
    if (! std::isfinite (value))
        return;

    const auto& range = parameter.getNormalisableRange();
    // Clamping to the float range keeps the cast to float finite. Example: 1e300 becomes the float
    // maximum, which snapToLegalValue then clamps into the parameter's range.
    const auto snapped = range.snapToLegalValue ((float) juce::jlimit ((double) std::numeric_limits<float>::lowest(),
                                                                       (double) std::numeric_limits<float>::max(), value));
    const auto normalised = parameter.convertTo0to1 (snapped);

    // An unchanged value sends nothing to the host.
    if (! vm::compat::approximatelyEqual (normalised, parameter.getValue()))
        parameter.setValueNotifyingHost (normalised);
}

void PluginProcessor::mergeValueTree (juce::ValueTree& destination, const juce::ValueTree& loaded,
                                      juce::UndoManager* undoManager)
{
    // The loop runs backwards because removing a property shifts the indices of the ones after it.
    for (int i = destination.getNumProperties(); --i >= 0;)
    {
        const auto name = destination.getPropertyName (i);
        if (! loaded.isValid() || ! loaded.hasProperty (name))
            destination.removeProperty (name, undoManager);
    }

    if (loaded.isValid())
        for (int i = 0; i < loaded.getNumProperties(); ++i)
        {
            const auto name = loaded.getPropertyName (i);
            destination.setProperty (name, loaded.getProperty (name), undoManager);
        }

    using Groups = std::map<juce::String, std::vector<juce::ValueTree>>;
    // Children are matched by type and by position within that type. The first destination child
    // of a type merges with the first loaded child of the same type, and so on.
    auto groupChildren = [] (const juce::ValueTree& tree)
    {
        Groups groups;
        if (tree.isValid())
            for (const auto& child : tree)
                groups[child.getType().toString()].push_back (child);
        return groups;
    };

    const auto destinationGroups = groupChildren (destination);
    const auto loadedGroups = groupChildren (loaded);

    for (const auto& [type, children] : destinationGroups)
    {
        const auto it = loadedGroups.find (type);
        const auto keep = it == loadedGroups.end() ? size_t { 0 } : it->second.size();

        // Surplus children of a type are removed from the end. Example: three destination children
        // of a type against one loaded child removes the third, then the second.
        for (auto i = children.size(); i > keep; --i)
            destination.removeChild (children[i - 1], undoManager);
    }

    for (const auto& [type, loadedChildren] : loadedGroups)
    {
        const auto it = destinationGroups.find (type);
        const auto existing = it == destinationGroups.end() ? size_t { 0 } : it->second.size();
        const auto paired = juce::jmin (existing, loadedChildren.size());

        for (size_t i = 0; i < paired; ++i)
        {
            auto child = it->second[i];
            // Paired children are merged recursively rather than replaced, so handles on them stay
            // attached to the same data.
            mergeValueTree (child, loadedChildren[i], undoManager);
        }

        for (auto i = paired; i < loadedChildren.size(); ++i)
            destination.appendChild (loadedChildren[i].createCopy(), undoManager);
    }
}

void PluginProcessor::getStateInformation (juce::MemoryBlock& destData)
{
    // Cleared first, so the host receives an empty block when no state can be built.
    destData.reset();

    if (auto xml = createStateXml (true))
        copyXmlToBinary (*xml, destData);
}

void PluginProcessor::setStateInformation (const void* data, int sizeInBytes)
{
    // loadingState stays set through the whole load, so parameterChanged leaves the dirty flag
    // alone. It is only cleared after the A/B reset.
    loadingState.exchange (true);

    std::unique_ptr<juce::XmlElement> xml;
    // Null or empty data leaves xml null: nothing is loaded, but the A/B slots are still reset.
    if (data != nullptr && sizeInBytes > 0)
        xml = SafeXml::fromBinary (data, sizeInBytes);

    if (xml != nullptr)
    {
        // The preset file is made current before loadStateFromXml runs, and the dirty flag is
        // restored after it, so the load's own parameter changes cannot alter the restored flag.
        auto* lastPreset = findChild (*xml, "lastPreset");

        if (lastPreset != nullptr)
        {
            PresetFileReference reference (presetsManager);
            reference.readFromXml (*lastPreset);
            presetsManager.setCurrentPresetFile (reference.getFile());
        }

        loadStateFromXml (*xml, true);

        if (lastPreset != nullptr && lastPreset->hasAttribute ("dirty"))
            presetsManager.setDirty (lastPreset->getBoolAttribute ("dirty"));

        lockedParameterIds.clear();
        // The lock list is replaced only after the values are loaded, and listeners learn of the
        // new list through the broadcaster.
        lockedParameterIds.addTokens (xml->getStringAttribute ("lockedParams"), ";", {});
        lockedParametersBroadcaster.sendChangeMessage();
    }

    resetABStates();
    loadingState.exchange (false);
}

//==============================================================================
void PluginProcessor::resetABStates()
{
    // Both slots receive the current short state, and A becomes the active slot.
    isABStateA = true;

    if (auto xml = createStateXml (false))
    {
        copyXmlToBinary (*xml, abStateA);
        abStateB = abStateA;
    }
}

void PluginProcessor::switchABState (bool toA)
{
    if (toA == isABStateA)
        return;

    // The current state is saved into the active slot before the target slot is loaded. Example:
    // switching from A to B saves into abStateA and loads abStateB.
    auto& current = isABStateA ? abStateA : abStateB;
    auto& target = toA ? abStateA : abStateB;

    if (auto xml = createStateXml (false))
        copyXmlToBinary (*xml, current);

    // An empty or unreadable target leaves the current values in place, but the switch still
    // happens.
    if (target.getSize() > 0)
        if (auto xml = getXmlFromBinary (target.getData(), (int) target.getSize()))
            loadStateFromXml (*xml, false);

    isABStateA = toA;
}

void PluginProcessor::copyABState()
{
    // Overwrites the inactive slot with the current state, so both slots then hold the same
    // values.
    auto& other = isABStateA ? abStateB : abStateA;

    if (auto xml = createStateXml (false))
        copyXmlToBinary (*xml, other);
}

//==============================================================================
void PluginProcessor::loadDefaultPreset()
{
    // The text is a preset reference written by storeDefaultPreset. Empty text, text that does not
    // parse, or a file that is no longer a valid preset loads nothing.
    const auto text = globalSettings.getTree().getProperty ("defaultPreset").toString();
    if (text.isEmpty())
        return;

    auto xml = PresetsManager::parsePresetText (text);
    if (xml == nullptr)
        return;

    PresetFileReference reference (presetsManager);
    reference.readFromXml (*xml);
    const auto file = reference.getFile();

    if (presetsManager.isValidPresetFile (file))
        presetsManager.loadPresetFile (file, nullptr);
}

void PluginProcessor::storeDefaultPreset (const juce::File& file)
{
    juce::XmlElement element ("defaultPreset");
    PresetFileReference (presetsManager, file).writeToXml (element);
    // The default is written to the process-wide tree, so every instance sees the new default.
    globalSettings.getTree().setProperty ("defaultPreset", element.toString(), nullptr);
}

std::unique_ptr<juce::XmlElement> PluginProcessor::createPresetHeaderXml() const
{
    // Uses the same root tag as createStateXml.
    auto xml = std::make_unique<juce::XmlElement> (getNameWithoutSeparators());
    xml->setAttribute ("company", getMakerName());
    xml->setAttribute ("version", getVersionString (false));
    return xml;
}

//==============================================================================
std::unique_ptr<juce::ParameterAttachment> PluginProcessor::makeParameterAttachment (const juce::String& parameterId,
                                                                                     std::function<void (float)> callback)
{
    auto* parameter = parameters.getParameter (parameterId);
    // An unknown id gives null instead of an attachment.
    if (parameter == nullptr)
        return nullptr;

    // Changes made through the attachment go through the parameter state's undo manager.
    // sendInitialUpdate passes the current value to the callback once.
    auto attachment = std::make_unique<juce::ParameterAttachment> (*parameter, std::move (callback), parameters.undoManager);
    attachment->sendInitialUpdate();
    return attachment;
}

} // namespace vm::pluginCore
