#pragma once

#include <JuceHeader.h>

namespace vm::pluginCore
{

/** When the editor checks for updates and offers a change log, kept in the shared global settings.

    A check is due when "checkForUpdates" is "1" and a day has passed since "lastVersionCheck". The change
    log of a newer version is offered when that version came out within the last day, or when it was last
    shown more than a week ago. "lastChangeLogTime" is written only once the change log has actually been
    shown, so a failed or empty fetch does not hide it for a week.

    The three settings are read once, at construction; writes go straight to the shared tree as text
    (every instance in the process sees them). Message thread only. */
class UpdateCheckSchedule
{
public:
    explicit UpdateCheckSchedule (juce::ValueTree globalSettingsTree);

    bool isCheckDue (juce::int64 nowMs) const;
    bool shouldFetchChangeLog (bool newVersionAvailable, juce::int64 releaseDateMs, juce::int64 nowMs) const;

    /** Stores `nowMs` as "lastVersionCheck": called each time the checker reports a version check. */
    void recordVersionCheck (juce::int64 nowMs);

    /** Stores `nowMs` as "lastChangeLogTime": called when a change log is put on screen. */
    void recordChangeLogShown (juce::int64 nowMs);

    static constexpr juce::int64 checkIntervalMs = 86'400'000;
    static constexpr juce::int64 changeLogIntervalMs = 604'800'000;

private:
    juce::ValueTree settings;
    bool checkForUpdates = true;
    juce::int64 lastVersionCheck = 0;
    juce::int64 lastChangeLogTime = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (UpdateCheckSchedule)
};

} // namespace vm::pluginCore
