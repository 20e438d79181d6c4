#pragma once

#include <juce_core/juce_core.h>

namespace vm::test
{

/** Two windows made by another process, as a host that runs its plug-ins in a process of their own has:
    it puts the editor's window into one of its own windows and makes that the foreground window.

    The process is this test executable started again with `processOption` (the test main then makes the
    windows instead of running tests). It runs on this process's desktop (Windows, see the test main) and
    is ended when the object is destroyed. */
class ForeignWindows
{
public:
    ForeignWindows();
    ~ForeignWindows();

    /** True once the process runs and has named both windows. */
    bool isRunning() const noexcept { return holder != nullptr && other != nullptr; }

    /** The native handles of the two windows: one to hold a window of this process, and another. */
    void* holder = nullptr;
    void* other = nullptr;

    static constexpr const char* processOption = "--foreign-windows";

    /** The name of the desktop that the test main makes for the test process of this id (Windows). */
    static juce::String desktopNameFor (juce::uint32 processId) { return "brolt2-test-" + juce::String (processId); }

private:
    juce::ChildProcess process;

    JUCE_DECLARE_NON_COPYABLE (ForeignWindows)
};

} // namespace vm::test
