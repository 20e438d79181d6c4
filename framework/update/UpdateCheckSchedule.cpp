/*
 * Decides whether a version check is due and whether a newer version's change log should be
 * fetched, using three values from the shared global settings tree. The constructor reads those
 * values once. The two record methods write only to the tree, so this instance keeps its
 * constructed times and a later instance built on the same tree sees the new ones.
 */
#include "UpdateCheckSchedule.h"

#include "framework/processor/PluginGlobalSettings.h"

#include <limits>

namespace vm::pluginCore
{

namespace
{
/** Settings come back from the file as text: read decimal digits, 0 when there are none. */
juce::int64 readTime (const juce::ValueTree& tree, const juce::Identifier& id)
{
    // Leading whitespace is trimmed and only the digits at the start are kept: "123abc" reads 123,
    // while "-5" and a missing property read 0.
    const auto digits = tree.getProperty (id, juce::String()).toString().trim()
                            .initialSectionContainingOnly ("0123456789");
    // Eighteen digits stay below 10^18, well under the int64 maximum of about 9.2·10^18, so adding
    // the intervals later cannot overflow.
    return digits.length() <= 18 ? digits.getLargeIntValue() : 0; // more digits would not fit
}
} // namespace

UpdateCheckSchedule::UpdateCheckSchedule (juce::ValueTree globalSettingsTree)
    : settings (std::move (globalSettingsTree)),
      checkForUpdates (settings.getProperty (GlobalSettingsIds::checkForUpdates, "1").toString() == "1"),
      lastVersionCheck (readTime (settings, GlobalSettingsIds::lastVersionCheck)),
      lastChangeLogTime (readTime (settings, GlobalSettingsIds::lastChangeLogTime))
{
}

bool UpdateCheckSchedule::isCheckDue (juce::int64 nowMs) const
{
    return checkForUpdates && nowMs - lastVersionCheck >= checkIntervalMs;
}

bool UpdateCheckSchedule::shouldFetchChangeLog (bool newVersionAvailable, juce::int64 releaseDateMs,
                                                juce::int64 nowMs) const
{
    if (! newVersionAvailable)
        return false;

    // The bound keeps releaseDateMs + checkIntervalMs from overflowing. Example: a release 3 hours
    // before nowMs is within the day, so its log is offered at once.
    const bool releasedWithinADay = releaseDateMs < std::numeric_limits<juce::int64>::max() - checkIntervalMs
                                 && nowMs < releaseDateMs + checkIntervalMs;
    // Otherwise more than a week (604,800,000 ms) must have passed since lastChangeLogTime.
    return releasedWithinADay || lastChangeLogTime + changeLogIntervalMs < nowMs;
}

void UpdateCheckSchedule::recordVersionCheck (juce::int64 nowMs)
{
    settings.setProperty (GlobalSettingsIds::lastVersionCheck, juce::String (nowMs), nullptr);
}

void UpdateCheckSchedule::recordChangeLogShown (juce::int64 nowMs)
{
    settings.setProperty (GlobalSettingsIds::lastChangeLogTime, juce::String (nowMs), nullptr);
}

} // namespace vm::pluginCore
