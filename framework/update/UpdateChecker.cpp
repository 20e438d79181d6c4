/*
 * Performs one web request per thread start, below baseUrl: the version record, or the change log
 * when changeLogMode is set. The result goes to the listeners on the message thread through the
 * async updater. fetchDocument publishes the stream in flight under streamLock so the destructor
 * can cancel it. The version record is a list of "key:value" pairs separated by ";". It is parsed
 * into the latest version numbers and compared, as a tuple, with the running version parsed at
 * construction.
 */
#include "UpdateChecker.h"

#include <limits>
#include <tuple>
#include <utility>

namespace vm::pluginCore
{

namespace
{
/** The leading decimal integer of a text (leading whitespace and one sign allowed), 0 when there is none.
    Saturates instead of overflowing, so a hostile reply cannot produce undefined behaviour. */
template <typename IntType>
IntType leadingInteger (const juce::String& text)
{
    auto p = text.getCharPointer();

    while (p.isWhitespace())
        ++p;

    bool negative = false;
    if (*p == '-' || *p == '+')
    {
        negative = (*p == '-');
        ++p;
    }

    constexpr auto limit = std::numeric_limits<IntType>::max();
    IntType value = 0;

    for (; p.isDigit(); ++p)
    {
        const auto digit = static_cast<IntType> (*p - '0');
        // The test keeps value·10 + digit at or below the maximum; once it would pass, value
        // sticks there. For int, "99999999999" reads 2147483647 and "-99999999999" reads
        // -2147483647.
        value = (value > (limit - digit) / 10) ? limit : static_cast<IntType> (value * 10 + digit);
    }

    return negative ? static_cast<IntType> (-value) : value;
}

struct VersionNumbers
{
    // The defaults describe release 0.0.0. parseVersion overwrites every field through
    // parseVersionText.
    int major = 0, minor = 0, patch = 0, betaNumber = 99;
    bool isBeta = false;

    /** Releases rank above every beta of the same major, minor and patch. */
    auto rank() const { return std::make_tuple (major, minor, patch, isBeta ? 0 : 1, betaNumber); }
};

VersionNumbers parseVersion (const juce::String& text)
{
    VersionNumbers v;
    UpdateChecker::parseVersionText (text, v.major, v.minor, v.patch, v.isBeta, v.betaNumber);
    return v;
}
} // namespace

//==============================================================================
/** Lets a request go on only while its checker exists and its thread has not been asked to exit. */
class UpdateChecker::ProgressListener final : public juce::WebInputStream::Listener
{
public:
    explicit ProgressListener (UpdateChecker& c) : checker (&c) {}

    bool postDataSendProgress (juce::WebInputStream&, int, int) override
    {
        // Returning false asks the stream to stop sending. The weak reference reads null once the
        // destructor has cleared the master reference.
        return checker != nullptr && ! checker->threadShouldExit();
    }

private:
    juce::WeakReference<UpdateChecker> checker;
};

//==============================================================================
UpdateChecker::UpdateChecker (PluginProcessor& processor)
    : juce::Thread ("Web Updater"),
      pluginProcessor (processor)
{
    // The running version is parsed once, here; isNewerVersionAvailable compares the latest
    // numbers against these fields.
    parseVersionText (pluginProcessor.getVersionString (false),
                      currentMajor, currentMinor, currentPatch, currentIsBeta, currentBeta);
}

UpdateChecker::~UpdateChecker()
{
    // The order matters. The exit flag goes up first and notify wakes the pause in run; then any
    // stream in flight is cancelled under the lock. fetchDocument has therefore either published
    // its stream already, and sees it cancelled, or takes the lock later and finds the exit flag.
    // Only after that does stopThread wait, for up to 15 s.
    signalThreadShouldExit();
    notify();

    {
        const juce::ScopedLock sl (streamLock);
        if (activeStream != nullptr)
            activeStream->cancel();
    }

    stopThread (15000);
    masterReference.clear();
    // Dropping a posted update means handleAsyncUpdate does not run for a checker that is gone.
    cancelPendingUpdate();
}

//==============================================================================
void UpdateChecker::run()
{
    // The mode is read at the start of each run. It is set on the message thread before
    // startThread and cleared in handleAsyncUpdate.
    if (changeLogMode.load())
    {
        getChangeLog();
    }
    else
    {
        // A short pause first, so opening and closing an editor quickly sends no request at all.
        for (int i = 0; i < 49; ++i)
        {
            if (threadShouldExit())
                break;
            // 49 waits of 5 ms come to about a quarter of a second; notify from the destructor
            // ends a wait early.
            wait (5);
        }

        downloadVersionInfos();
        // After a failed fetch the latest numbers keep their previous values, or the defaults
        // before any success, and the comparison runs on those.
        newVersionAvailable = isNewerVersionAvailable();
    }

    // Nothing is posted once exit was asked.
    if (! threadShouldExit())
        triggerAsyncUpdate();
}

void UpdateChecker::handleAsyncUpdate()
{
    if (changeLogMode.load())
    {
        // Clearing the mode before the listeners run means the next run fetches the version record
        // unless the mode is set again.
        changeLogMode = false;
        // The listeners get copies, so the values they see stay fixed even if another run writes
        // the members meanwhile.
        const auto text = changeLog;
        // GCC 12 mistakes the list's iterator bookkeeping for a dangling pointer; it is removed on return.
        JUCE_BEGIN_IGNORE_WARNINGS_GCC_LIKE ("-Wdangling-pointer")
        listeners.call ([&text] (Listener& l) { l.changeLogReceived (text); });
        JUCE_END_IGNORE_WARNINGS_GCC_LIKE
    }
    else
    {
        const auto isNewer = newVersionAvailable;
        const auto date = releaseDate;
        JUCE_BEGIN_IGNORE_WARNINGS_GCC_LIKE ("-Wdangling-pointer")
        listeners.call ([isNewer, date] (Listener& l) { l.versionInfoReceived (isNewer, date); });
        JUCE_END_IGNORE_WARNINGS_GCC_LIKE
    }
}

//==============================================================================
void UpdateChecker::parseVersionText (juce::String text, int& major, int& minor, int& patch,
                                      bool& isBeta, int& betaNumber)
{
    // Example: for "1.2.3 beta 4", the part after "beta" gives 4 and "1.2.3" remains. Text without
    // "beta" is the whole version with beta number 99. "1.2.3beta" gives beta number 0.
    if (! text.contains ("beta"))
    {
        isBeta = false;
        betaNumber = 99;
        text = text.trim();
    }
    else
    {
        isBeta = true;
        const auto trimmed = text.trim();
        betaNumber = leadingInteger<int> (trimmed.fromFirstOccurrenceOf ("beta", false, false).trim());
        text = trimmed.upToFirstOccurrenceOf ("beta", false, false).trim();
    }

    juce::StringArray parts;
    // The text is split at ".", with double quotes as quote characters. An index past the end of a
    // StringArray yields an empty string, so "2.1" leaves patch at 0.
    parts.addTokens (text, ".", "\"");

    major = leadingInteger<int> (parts[0]);
    minor = leadingInteger<int> (parts[1]);
    patch = leadingInteger<int> (parts[2]);
}

bool UpdateChecker::isNewerVersion (const juce::String& current, const juce::String& latest)
{
    // Example ranks: "1.2.0 beta 3" is (1,2,0,0,3) and "1.2.0" is (1,2,0,1,99), so the release is
    // newer. "1.2.1 beta 1", at (1,2,1,0,1), is newer than both.
    return parseVersion (current).rank() < parseVersion (latest).rank();
}

bool UpdateChecker::isNewerVersionAvailable() const
{
    // The braces follow the struct's field order: major, minor, patch, betaNumber, then isBeta.
    const VersionNumbers current { currentMajor, currentMinor, currentPatch, currentBeta, currentIsBeta };
    const VersionNumbers latest { latestMajor, latestMinor, latestPatch, latestBeta, latestIsBeta };
    return current.rank() < latest.rank();
}

//==============================================================================
juce::String UpdateChecker::getWindowsVersionName (juce::SystemStats::OperatingSystemType type)
{
    using S = juce::SystemStats;
    static const std::pair<S::OperatingSystemType, const char*> names[] = {
        { S::Win2000, "Windows 2000" },   { S::WinXP, "Windows XP" },       { S::WinVista, "Windows Vista" },
        { S::Windows7, "Windows 7" },     { S::Windows8_0, "Windows 8.0" }, { S::Windows8_1, "Windows 8.1" },
        { S::Windows10, "Windows 10" },   { S::Windows11, "Windows 11" }
    };

    // A linear search of eight entries; any other type, including every non-Windows type, gives
    // "Unknown OS".
    for (const auto& [t, name] : names)
        if (t == type)
            return name;

    return "Unknown OS";
}

juce::String UpdateChecker::getIdentificationText() const
{
   #if JUCE_WINDOWS
    // On Windows the name comes from the table above; elsewhere it is JUCE's own operating-system
    // name.
    const auto systemName = getWindowsVersionName (juce::SystemStats::getOperatingSystemType());
   #else
    const auto systemName = juce::SystemStats::getOperatingSystemName();
   #endif

    return pluginProcessor.getName() + "/" + pluginProcessor.getVersionString (true) + "-"
         + hostType.getHostDescription() + " (" + systemName + ")";
}

//==============================================================================
bool UpdateChecker::fetchDocument (const juce::String& documentName, juce::String& replyText)
{
    if (threadShouldExit())
        return false;

    juce::WebInputStream stream (baseUrl.getChildURL (documentName), false);
    // The User-Agent carries the identification text. Connecting may take at most 4 s and follow
    // at most 5 redirects.
    stream.withExtraHeaders ("User-Agent: " + getIdentificationText() + "\r\n")
          .withConnectionTimeout (connectionTimeoutMs)
          .withNumRedirectsToFollow (maxRedirects);

    {
        const juce::ScopedLock sl (streamLock);
        // Checking again under the lock closes the gap with the destructor. If it raised the flag
        // before this point, the stream is never published or connected. If it raises the flag
        // after, it finds the stream here and cancels it.
        if (threadShouldExit())
            return false;
        activeStream = &stream;
    }

    const auto result = [&]
    {
        ProgressListener progress (*this);

        // Every failure leaves replyText untouched and returns false; the callers then keep their
        // previous values.
        if (! stream.connect (&progress) || threadShouldExit() || stream.isError())
            return false;

        // An unannounced length (-1) passes this test; the read loop enforces the limit instead.
        if (stream.getStatusCode() != 200 || stream.getTotalLength() > maxReplyBytes)
            return false;

        juce::MemoryBlock reply;
        char buffer[8192];

        // The body is read in 8 KiB chunks. A reply that would grow past 1,048,576 bytes is
        // dropped whole rather than cut.
        while (! stream.isExhausted())
        {
            if (threadShouldExit())
                return false;

            const auto numRead = stream.read (buffer, (int) sizeof (buffer));
            if (numRead <= 0)
                break;

            if ((juce::int64) reply.getSize() + numRead > maxReplyBytes)
                return false;

            reply.append (buffer, (size_t) numRead);
        }

        if (stream.isError() || threadShouldExit())
            return false;

        // A connection dropped or stalled in the middle of the body ends some streams quietly (WinINet's
        // reports no error): a body shorter than its headers announced is no reply.
        if (const auto announced = stream.getTotalLength(); announced >= 0 && (juce::int64) reply.getSize() < announced)
            return false;

        // JUCE reads the bytes as text: UTF-8, unless a UTF-16 byte-order mark says otherwise.
        replyText = juce::String::createStringFromData (reply.getData(), (int) reply.getSize());
        return true;
    }();

    // The pointer is cleared under the lock before the stream goes out of scope, so the destructor
    // cannot cancel a destroyed stream.
    const juce::ScopedLock sl (streamLock);
    activeStream = nullptr;
    return result;
}

void UpdateChecker::downloadVersionInfos()
{
    juce::String reply;
    if (! fetchDocument ("lastVersion.php", reply))
        return;

    juce::StringPairArray values (true); // keys ignore case; a later pair replaces an earlier one
    juce::StringArray pairs;
    // Example: "winVersion:1.3.0;winReleaseDate:12345" gives two pairs, each split at its first
    // colon. A pair without a colon is stored with an empty value.
    pairs.addTokens (reply, ";", "\"");

    for (const auto& pair : pairs)
    {
        if (pair.containsChar (':'))
            values.set (pair.upToFirstOccurrenceOf (":", false, false), pair.fromFirstOccurrenceOf (":", false, false));
        else
            values.set (pair, {});
    }

    // Missing keys fall back to "0" and "0.0.0". The saturating parser turns a non-numeric date
    // into 0.
    releaseDate = leadingInteger<juce::int64> (values.getValue ("winReleaseDate", "0"));
    parseVersionText (values.getValue ("winVersion", "0.0.0"),
                      latestMajor, latestMinor, latestPatch, latestIsBeta, latestBeta);
}

void UpdateChecker::getChangeLog()
{
    juce::String reply;
    if (! fetchDocument ("changeLogWin.php", reply))
        return;

    // A reply containing that phrase becomes an empty change log instead of being shown as one.
    changeLog = reply.contains ("the page you're looking for is not available") ? juce::String() : reply;
}

} // namespace vm::pluginCore
