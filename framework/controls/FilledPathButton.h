#pragma once

#include <JuceHeader.h>

namespace vm::pluginCore
{

/** A button drawn as a filled vector path by the framework look-and-feel, with separate paths for the
    normal, toggled-on and mouse-over states and an inset around the path area.

    Under a look-and-feel that does not implement `LookAndFeelMethods` it paints nothing. */
class FilledPathButton : public juce::Button
{
public:
    /** Colour ids; each is read on the button first, then on its look-and-feel. */
    enum ColourIds
    {
        backgroundDownColourId = 0x1320100,
        backgroundColourId = 0x1320101,
        backgroundOverColourId = 0x1320102,
        pathOnColourId = 0x1320103,
        pathColourId = 0x1320104,
        pathOverColourId = 0x1320105
    };

    /** Implemented by the framework look-and-feel and overridden by product look-and-feels. */
    struct LookAndFeelMethods
    {
        virtual ~LookAndFeelMethods() = default;

        virtual void drawFilledPathButton (juce::Graphics& g, juce::Button& button, bool shouldDrawButtonAsHighlighted,
                                           bool shouldDrawButtonAsDown, juce::BorderSize<int> inset) = 0;
    };

    /** All three paths start as copies of `path`. */
    FilledPathButton (const juce::String& name, const juce::Path& path);

    /** Replaces the normal, toggled-on and mouse-over paths, then repaints. */
    void setPaths (const juce::Path& normal, const juce::Path& toggledOn, const juce::Path& over);

    void paintButton (juce::Graphics& g, bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;

    juce::Path normalPath, toggledOnPath, overPath;

    /** Space kept free around the path area; zero on every side at construction. */
    juce::BorderSize<int> inset;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (FilledPathButton)
};

} // namespace vm::pluginCore
