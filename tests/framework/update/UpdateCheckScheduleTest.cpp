/*
 * Checks UpdateCheckSchedule's timing rules on a settings tree built for each test: when a version
 * check is due, when the change log should be fetched, and which time each record call writes
 * back. Times are milliseconds around a fixed now, so every boundary falls on an exact value.
 */
#include "framework/update/UpdateCheckSchedule.h"

#include <gtest/gtest.h>

namespace
{
using vm::pluginCore::UpdateCheckSchedule;

// One day in milliseconds, the unit of every time given to the schedule.
constexpr juce::int64 day = 86'400'000;
constexpr juce::int64 now = 1'765'000'000'000;

juce::ValueTree settingsWith (std::initializer_list<std::pair<const char*, juce::var>> properties)
{
    juce::ValueTree tree ("settings");
    for (const auto& [key, value] : properties)
        tree.setProperty (key, value, nullptr);
    return tree;
}

TEST (UpdateCheckSchedule, CheckRunsOnlyWhenSwitchedOnAndADayHasPassed)
{
    EXPECT_TRUE (UpdateCheckSchedule (settingsWith ({})).isCheckDue (now));
    EXPECT_TRUE (UpdateCheckSchedule (settingsWith ({ { "checkForUpdates", "1" } })).isCheckDue (now));

    // Only a missing key or the text "1" leaves checking on; every other value tried here, even
    // "true", turns it off.
    for (const char* off : { "0", "true", "", "yes" })
        EXPECT_FALSE (UpdateCheckSchedule (settingsWith ({ { "checkForUpdates", off } })).isCheckDue (now)) << off;

    const auto lastCheck = [] (juce::int64 t) { return settingsWith ({ { "lastVersionCheck", juce::String (t) } }); };
    // Exactly one day after the last check is due; one millisecond less is not.
    EXPECT_FALSE (UpdateCheckSchedule (lastCheck (now - day + 1)).isCheckDue (now));
    EXPECT_TRUE (UpdateCheckSchedule (lastCheck (now - day)).isCheckDue (now));

    // A number written before the file was saved and read back counts the same as its text.
    EXPECT_FALSE (UpdateCheckSchedule (settingsWith ({ { "lastVersionCheck", now } })).isCheckDue (now));
    // Garbage reads as "never checked".
    EXPECT_TRUE (UpdateCheckSchedule (settingsWith ({ { "lastVersionCheck", "soon" } })).isCheckDue (now));
}

TEST (UpdateCheckSchedule, ChangeLogOfferedForAFreshReleaseOrAfterAWeek)
{
    const auto shownDaysAgo = [] (juce::int64 days)
    {
        return settingsWith ({ { "lastChangeLogTime", juce::String (now - days * day) } });
    };

    // With the first argument false nothing is fetched, even a month after the last showing.
    EXPECT_FALSE (UpdateCheckSchedule (shownDaysAgo (30)).shouldFetchChangeLog (false, now, now));
    // A release an hour old is fetched even though the log was just shown. At two days old, a
    // release needs the last showing to be more than a week back. A release time at the int64
    // maximum is not taken as fresh.
    EXPECT_TRUE (UpdateCheckSchedule (shownDaysAgo (0)).shouldFetchChangeLog (true, now - day / 24, now));
    EXPECT_FALSE (UpdateCheckSchedule (shownDaysAgo (3)).shouldFetchChangeLog (true, now - 2 * day, now));
    EXPECT_TRUE (UpdateCheckSchedule (shownDaysAgo (8)).shouldFetchChangeLog (true, now - 2 * day, now));
    EXPECT_TRUE (UpdateCheckSchedule (settingsWith ({})).shouldFetchChangeLog (true, 0, now));
    EXPECT_FALSE (UpdateCheckSchedule (shownDaysAgo (3))
                      .shouldFetchChangeLog (true, std::numeric_limits<juce::int64>::max(), now));
}

TEST (UpdateCheckSchedule, ChangeLogTimeIsWrittenOnlyWhenShown)
{
    auto tree = settingsWith ({});
    UpdateCheckSchedule schedule (tree);

    ASSERT_TRUE (schedule.shouldFetchChangeLog (true, now, now));
    // Recording a version check writes only lastVersionCheck, as text of the millisecond time.
    schedule.recordVersionCheck (now);
    EXPECT_EQ (tree.getProperty ("lastVersionCheck").toString(), juce::String (now));
    EXPECT_FALSE (tree.hasProperty ("lastChangeLogTime")); // a fetch that fails must not hide it for a week

    // Only this call writes lastChangeLogTime. A day later, a two-day-old release is therefore
    // refused until the week runs out.
    schedule.recordChangeLogShown (now + 5);
    EXPECT_EQ (tree.getProperty ("lastChangeLogTime").toString(), juce::String (now + 5));
    EXPECT_FALSE (UpdateCheckSchedule (tree).shouldFetchChangeLog (true, now - 2 * day, now + day));
}

} // namespace
