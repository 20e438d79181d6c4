#pragma once

#include "framework/controls/PluginSliderControl.h"

#include <memory>

namespace vm::Brolt2
{

class PluginAudioProcessor;

/** The rate knob of a tempo-synced LFO, bound to the LFO's 33-division "SyncedPeriod" choice. Besides
    dragging, a click on its value box opens `menu` (the product look-and-feel shows it): every division in
    three columns, dotted, plain and triplet, each from 16/1 down to 1/64, with the current one ticked.

    The menu is rebuilt whenever the parameter changes, whatever changed it, so the tick always follows.
    The rebuild runs on the message thread: a change made on another thread (host automation) posts it
    through an asynchronous update that is cancelled with the control. The control listens to its
    parameter only from the end of its constructor to the start of its destructor. */
class TimeNoteSlider : public vm::pluginCore::PluginSliderControl
{
public:
    TimeNoteSlider (PluginAudioProcessor& processor, const juce::String& parameterId, const juce::String& caption);
    ~TimeNoteSlider() override;

    /** Refills `menu` from the division names and the parameter's current choice. Message thread. */
    void rebuildMenu();

    /** Any thread: the base's handling, then the menu rebuild on the message thread. */
    void parameterChanged (const juce::String& parameterID, float newValue) override;

    /** Takes the knob's thumb colour as the menu's highlighted-text colour (the LFO's colour). */
    void colourChanged() override;

    /** The 33 division names in the parameter's choice order: for each of 16/1, 8/1, 4/1, 2/1, 1/1, 1/2,
        1/4, 1/8, 1/16, 1/32, 1/64 the dotted ("d"), plain and triplet ("t") division. */
    static juce::StringArray createDivisionNames();

    //==============================================================================
    PluginAudioProcessor& productProcessor;

    /** Read by the product look-and-feel's value box, which shows it; each item carries its own action. */
    juce::PopupMenu menu;

    const juce::StringArray divisionNames;

private:
    /** Carries a rebuild from another thread to the message thread; does nothing once destroyed. */
    struct RebuildUpdater : public juce::AsyncUpdater
    {
        explicit RebuildUpdater (TimeNoteSlider& o) : owner (o) {}
        ~RebuildUpdater() override { cancelPendingUpdate(); }
        void handleAsyncUpdate() override { owner.rebuildMenu(); }
        TimeNoteSlider& owner;
    };

    RebuildUpdater rebuildUpdater { *this };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TimeNoteSlider)
};

} // namespace vm::Brolt2
