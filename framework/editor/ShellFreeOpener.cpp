/*
 * Shows a path in the platform's file browser; on Linux it starts a child process from a program
 * and argument list. Every started ChildProcess is kept in one process-wide list guarded by a
 * mutex. Each later start first drops the entries that no longer run, so finished children get
 * reaped.
 */
#include "ShellFreeOpener.h"

#include <memory>
#include <mutex>
#include <vector>

namespace vm::pluginCore
{

namespace
{
/** Processes started here that may still be running. ChildProcess::isRunning reaps a finished one. */
struct LaunchedProcesses
{
    std::mutex mutex;
    std::vector<std::unique_ptr<juce::ChildProcess>> processes;

    void collectFinished()
    {
        // Erasing an entry destroys its ChildProcess; only those that report not running are
        // erased.
        processes.erase (std::remove_if (processes.begin(), processes.end(),
                                         [] (const auto& p) { return ! p->isRunning(); }),
                         processes.end());
    }
};

LaunchedProcesses& getLaunchedProcesses()
{
    static LaunchedProcesses launched;
    return launched;
}
} // namespace

juce::StringArray ShellFreeOpener::getRevealCommand (const juce::File& target)
{
    // For "/x/Pads/Bass.preset" the folder "/x/Pads" is opened; a folder is opened as it is.
    const auto folder = target.isDirectory() ? target : target.getParentDirectory();
    return { "xdg-open", folder.getFullPathName() };
}

bool ShellFreeOpener::startProcess (const juce::StringArray& command)
{
    if (command.isEmpty())
        return false;

    auto& launched = getLaunchedProcesses();
    // The lock covers both the sweep and the push, so concurrent starts never edit the list at the
    // same time.
    const std::lock_guard<std::mutex> lock (launched.mutex);
    launched.collectFinished();

    auto process = std::make_unique<juce::ChildProcess>();
    if (! process->start (command, 0)) // no pipes: the opener's output is of no interest
        return false;

    launched.processes.push_back (std::move (process));
    return true;
}

bool ShellFreeOpener::reveal (const juce::File& target)
{
    // A missing path returns false before any process is started.
    if (! target.exists())
        return false;

   #if JUCE_LINUX || JUCE_BSD
    return startProcess (getRevealCommand (target));
   #else
    target.revealToUser();
    return true;
   #endif
}

} // namespace vm::pluginCore
