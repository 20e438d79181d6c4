#pragma once

#include <JuceHeader.h>

namespace vm::Brolt2
{

/** The three colours of a theme: main, LFO A, LFO B (ARGB). */
struct ThemeColours
{
    juce::Colour main, lfoA, lfoB;

    bool operator== (const ThemeColours& other) const noexcept
    {
        return main == other.main && lfoA == other.lfoA && lfoB == other.lfoB;
    }
    bool operator!= (const ThemeColours& other) const noexcept { return ! operator== (other); }
};

/** One theme as the theme store hands it out. The default theme has an empty name and file. */
struct Theme
{
    ThemeColours colours;
    juce::String name;
    juce::String file;
};

} // namespace vm::Brolt2
