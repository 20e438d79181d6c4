#pragma once

#include "AnimatedComponent.h"
#include "ComponentIgnoringRightButton.h"
#include "FilledPathButton.h"

namespace vm::pluginCore
{

/** The animated path button: ignores right-button and Ctrl+Alt clicks, animates every mouse phase over
    120 ms and triggers on mouse-down (owners may switch that back). Owners set the properties "rotate"
    (turns) and "animateOnMouseDown" (bool) to have the look-and-feel rotate the path. */
class AnimatedFilledPathButton : public AnimatedComponent<ComponentIgnoringRightButton<FilledPathButton>>
{
public:
    AnimatedFilledPathButton (const juce::String& name, const juce::Path& path);

    static constexpr int phaseDurationMs = 120;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (AnimatedFilledPathButton)
};

} // namespace vm::pluginCore
