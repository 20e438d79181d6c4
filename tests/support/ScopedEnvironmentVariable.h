#pragma once

#include <JuceHeader.h>

#include <cstdlib>
#include <optional>
#include <string>

namespace vm::test
{

/** Sets (or, with no value, unsets) an environment variable for the lifetime of the object, then
    restores what was there. */
class ScopedEnvironmentVariable
{
public:
    ScopedEnvironmentVariable (const char* variableName, std::optional<juce::String> value)
        : name (variableName)
    {
        if (const auto* old = std::getenv (variableName))
            previous = std::string (old);

        if (value.has_value())
            ::setenv (variableName, value->toRawUTF8(), 1);
        else
            ::unsetenv (variableName);
    }

    ~ScopedEnvironmentVariable()
    {
        if (previous.has_value())
            ::setenv (name.c_str(), previous->c_str(), 1);
        else
            ::unsetenv (name.c_str());
    }

private:
    std::string name;
    std::optional<std::string> previous;

    JUCE_DECLARE_NON_COPYABLE (ScopedEnvironmentVariable)
};

} // namespace vm::test
