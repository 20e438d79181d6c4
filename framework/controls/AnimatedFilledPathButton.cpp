/*
 * Sets up the animated path button: the animator watches the button itself, each listed phase
 * lasts phaseDurationMs, and clicks fire on press.
 */
#include "AnimatedFilledPathButton.h"

namespace vm::pluginCore
{

AnimatedFilledPathButton::AnimatedFilledPathButton (const juce::String& name, const juce::Path& path)
    : AnimatedComponent<ComponentIgnoringRightButton<FilledPathButton>> (name, path)
{
    animator.setComponent (this);

    // The idle phase keeps its zero duration.
    for (auto phase : { ComponentMouseAnimator::enter, ComponentMouseAnimator::exit, ComponentMouseAnimator::down,
                        ComponentMouseAnimator::up, ComponentMouseAnimator::shown })
        animator.setDuration (phase, phaseDurationMs);

    setTriggeredOnMouseDown (true);
}

} // namespace vm::pluginCore
