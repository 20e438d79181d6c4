#pragma once

#include <JuceHeader.h>

namespace vm::pluginCore
{

/** Reads a number from text that may come from anywhere (a preset, the host's state, a typed value), as
    juce::String::getDoubleValue does: leading spaces skipped, optional sign, "inf" and "nan" understood, 0 for
    a text without a number. JUCE keeps the exponent in an int and overflows on an exponent of ten digits or
    more; such an exponent puts any number past a double's range anyway, so it is read as nine nines, which
    gives the same infinity or zero without the overflow. */
double readDecimal (const juce::String& text);

/** A stored value as a number: a text through readDecimal, anything else as juce::var converts it. */
double readDecimal (const juce::var& value);

} // namespace vm::pluginCore
