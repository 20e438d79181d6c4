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

        set (variableName, value.has_value() ? std::optional<std::string> (value->toStdString()) : std::nullopt);
    }

    ~ScopedEnvironmentVariable() { set (name.c_str(), previous); }

    /** Sets a variable, or removes it when there is no value. */
    static void set (const char* variableName, const std::optional<std::string>& value)
    {
       #if JUCE_WINDOWS
        // The C runtime passes the change on to the process environment that Windows' own calls read; an
        // empty value removes the variable.
        ::_putenv_s (variableName, value.has_value() ? value->c_str() : "");
       #else
        if (value.has_value())
            ::setenv (variableName, value->c_str(), 1);
        else
            ::unsetenv (variableName);
       #endif
    }

private:
    std::string name;
    std::optional<std::string> previous;

    JUCE_DECLARE_NON_COPYABLE (ScopedEnvironmentVariable)
};

} // namespace vm::test
