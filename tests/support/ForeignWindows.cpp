#include "support/ForeignWindows.h"

#include "support/PlatformTestSupport.h"

namespace vm::test
{

ForeignWindows::ForeignWindows()
{
    const auto executable = juce::File::getSpecialLocation (juce::File::currentExecutableFile);
    const auto thisProcess = thisProcessId();

    if (! process.start (juce::StringArray { executable.getFullPathName(), processOption, desktopNameFor (thisProcess) },
                         juce::ChildProcess::wantStdOut))
        return;

    // One line of two numbers, read a character at a time: a read waits until it has all it asked for
    // (on Linux), and the process writes nothing more. It ends early only when the process ends first.
    std::string line;

    for (char c = 0; c != '\n' && line.size() < 256;)
    {
        if (process.readProcessOutput (&c, 1) != 1)
            return;

        line += c;
    }

    const auto handles = juce::StringArray::fromTokens (juce::String (line).trim(), " ", {});

    if (handles.size() == 2)
    {
        holder = reinterpret_cast<void*> ((juce::pointer_sized_uint) handles[0].getLargeIntValue());
        other = reinterpret_cast<void*> ((juce::pointer_sized_uint) handles[1].getLargeIntValue());
    }
}

ForeignWindows::~ForeignWindows()
{
    if (process.isRunning())
        process.kill();

    process.waitForProcessToFinish (10000);
}

} // namespace vm::test
