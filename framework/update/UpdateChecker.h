#pragma once

#include "framework/processor/PluginProcessor.h"

#include <atomic>

namespace vm::pluginCore
{

/** Asks the maker's update service for the latest released version and, when asked, for the change log.

    Each start of the thread ("Web Updater") performs one request: the version record ("lastVersion.php")
    or, in change-log mode, the change log ("changeLogWin.php"), both below `baseUrl`. The result goes to
    the listeners on the message thread through the asynchronous updater; a failed request is reported
    as "nothing new" and never shown to the user.

    Only a complete HTTP 200 reply of at most `maxReplyBytes` counts: a body shorter than the length its
    headers announced is refused as well. The request in flight is cancelled when the checker is destroyed,
    so destruction never waits for a network timeout and the thread ends cleanly.

    `baseUrl` and `changeLogMode` are set on the message thread before `startThread`; listeners are added,
    removed and called on the message thread. */
class UpdateChecker : public juce::Thread,
                      public juce::AsyncUpdater
{
public:
    //==============================================================================
    /** Receives the results on the message thread. */
    class Listener
    {
    public:
        virtual ~Listener() = default;
        virtual void versionInfoReceived (bool newVersionAvailable, juce::int64 releaseDateMs) = 0;
        virtual void changeLogReceived (const juce::String& changeLog) = 0;
    };

    //==============================================================================
    explicit UpdateChecker (PluginProcessor& processor);
    ~UpdateChecker() override;

    void addListener (Listener* listener)      { listeners.add (listener); }
    void removeListener (Listener* listener)   { listeners.remove (listener); }

    //==============================================================================
    void run() override;
    void handleAsyncUpdate() override;

    /** Splits a version text such as "1.0.0" or "1.0.0 beta 2" into its numbers. A release gets beta
        number 99 and is beta false; missing or non-numeric parts read as 0. */
    static void parseVersionText (juce::String text, int& major, int& minor, int& patch,
                                  bool& isBeta, int& betaNumber);

    /** True when `latest` names a later version than `current`: major, minor, patch compared in turn,
        then a release ranks above every beta of the same number, and betas by their beta number. */
    static bool isNewerVersion (const juce::String& current, const juce::String& latest);

    bool isNewerVersionAvailable() const;

    /** The User-Agent text: "<name>/<version without whitespace>-<host> (<operating system>)". */
    juce::String getIdentificationText() const;

    /** The name of a Windows version as the update service expects it; "Unknown OS" for any other. */
    static juce::String getWindowsVersionName (juce::SystemStats::OperatingSystemType type);

    /** Fetches and parses the version record; leaves the latest version unchanged when the request fails. */
    void downloadVersionInfos();

    /** Fetches the change log; leaves the previous one unchanged when the request fails. */
    void getChangeLog();

    //==============================================================================
    static constexpr int connectionTimeoutMs = 4000;
    static constexpr int maxRedirects = 5;
    static constexpr juce::int64 maxReplyBytes = 1 << 20;

    //==============================================================================
    juce::PluginHostType hostType;
    PluginProcessor& pluginProcessor;
    juce::ListenerList<Listener> listeners;
    juce::URL baseUrl;

    int currentMajor = 0, currentMinor = 0, currentPatch = 0, currentBeta = 99;
    bool currentIsBeta = false;
    int latestMajor = 0, latestMinor = 0, latestPatch = 0, latestBeta = 0;
    bool latestIsBeta = false;
    bool newVersionAvailable = false;
    juce::int64 releaseDate = 0;
    juce::String changeLog;
    std::atomic<bool> changeLogMode { false };

private:
    /** GETs one document below `baseUrl`. True only for a complete HTTP 200 reply within the size limit. */
    bool fetchDocument (const juce::String& documentName, juce::String& replyText);

    class ProgressListener;

    juce::CriticalSection streamLock;
    juce::WebInputStream* activeStream = nullptr; // guarded by streamLock, so the destructor can cancel it

    JUCE_DECLARE_WEAK_REFERENCEABLE (UpdateChecker)
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (UpdateChecker)
};

} // namespace vm::pluginCore
