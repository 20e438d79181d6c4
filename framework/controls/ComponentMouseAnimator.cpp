/*
 * Mouse and visibility events start a phase by zeroing its elapsed time and starting the 40 ms
 * timer. Each tick advances every phase and repaints the watched component. The timer stops once
 * all phases reach their durations. The hover marker's lifetime stands for the mouse being inside,
 * so dropping it, on exit or in the destructor, starts the exit phase.
 */
#include "ComponentMouseAnimator.h"

#include <algorithm>
#include <limits>

namespace vm::pluginCore
{

ComponentMouseAnimator::ComponentMouseAnimator() = default;

ComponentMouseAnimator::~ComponentMouseAnimator()
{
    // Dropping the marker starts the exit phase, which restarts the timer; that is why stopTimer
    // comes last.
    hoverMarker.reset();
    stopWatching();
    component = nullptr;
    stopTimer();
}

//==============================================================================
void ComponentMouseAnimator::timerCallback()
{
    // Elapsed times only matter up to their durations; saturating keeps a long-running animator from
    // overflowing without changing any amount.
    constexpr int ceiling = std::numeric_limits<int>::max() / 2;

    // Every phase advances, finished or not, so progress readers see each one clamp at 1.
    for (auto& elapsed : elapsedMs)
        elapsed = std::min (ceiling, elapsed + tickMs);

    bool allFinished = true;
    // Example: a 120 ms phase is finished after three ticks (40, 80, 120); zero-duration phases
    // count as finished from the start.
    for (int i = 0; i < numPhases; ++i)
        allFinished = allFinished && elapsedMs[(size_t) i] >= durationMs[(size_t) i];

    if (allFinished && phase != idle)
    {
        phase = idle;
        stopTimer();
    }

    // Runs on the final tick too, so the finished state gets painted.
    animationTick();
}

void ComponentMouseAnimator::animationTick()
{
    if (auto* c = component.get())
        c->repaint();
}

void ComponentMouseAnimator::mouseEnter (const juce::MouseEvent&)
{
    // Entering a child while already inside reaches here too, and does not restart the enter
    // phase.
    if (hoverMarker == nullptr)
    {
        hoverMarker = std::make_unique<HoverMarker> (*this);
        startPhase (enter);
    }
}

void ComponentMouseAnimator::mouseExit (const juce::MouseEvent&)
{
    if (auto* c = component.get())
    {
        // Moving onto a child is not leaving; a lifted finger is.
        for (auto& source : juce::Desktop::getInstance().getMouseSources())
        {
            auto* under = source.getComponentUnderMouse();
            // A mouse source still over the component or one of its children keeps the hover,
            // unless it is a touch that is no longer dragging.
            if (under != nullptr && (under == c || c->isParentOf (under)) && (source.isDragging() || ! source.isTouch()))
                return;
        }
    }

    hoverMarker.reset();
}

void ComponentMouseAnimator::mouseDown (const juce::MouseEvent&)
{
    startPhase (down);
}

void ComponentMouseAnimator::mouseUp (const juce::MouseEvent&)
{
    startPhase (up);
}

void ComponentMouseAnimator::componentVisibilityChanged (juce::Component& c)
{
    if (c.isVisible())
        startPhase (shown);
}

//==============================================================================
void ComponentMouseAnimator::setComponent (juce::Component* componentToWatch)
{
    stopTimer();
    stopWatching();
    component = componentToWatch;

    if (componentToWatch != nullptr)
    {
        componentToWatch->addMouseListener (this, true);
        componentToWatch->addComponentListener (this);
    }
}

void ComponentMouseAnimator::setDuration (int phaseIndex, int milliseconds)
{
    // Out-of-range indices are ignored; setting elapsed equal to duration makes the phase read as
    // finished at once.
    if (juce::isPositiveAndBelow (phaseIndex, (int) numPhases))
    {
        durationMs[(size_t) phaseIndex] = milliseconds;
        elapsedMs[(size_t) phaseIndex] = milliseconds;
    }
}

int ComponentMouseAnimator::getElapsedMs (int phaseIndex) const noexcept
{
    return juce::isPositiveAndBelow (phaseIndex, (int) numPhases) ? elapsedMs[(size_t) phaseIndex] : 0;
}

int ComponentMouseAnimator::getDurationMs (int phaseIndex) const noexcept
{
    return juce::isPositiveAndBelow (phaseIndex, (int) numPhases) ? durationMs[(size_t) phaseIndex] : 0;
}

float ComponentMouseAnimator::getPhaseProgress (int phaseIndex) const noexcept
{
    const auto duration = getDurationMs (phaseIndex);
    if (duration == 0)
        return 1.0f;

    // Example: 80 ms into a 120 ms phase gives 0.67; elapsed time past the duration clamps to 1.
    return std::min (1.0f, (float) getElapsedMs (phaseIndex) / (float) duration);
}

//==============================================================================
void ComponentMouseAnimator::startPhase (int phaseToStart)
{
    // Repeating the current phase restarts neither its clock nor the timer.
    if (phase == phaseToStart)
        return;

    elapsedMs[(size_t) phaseToStart] = 0;
    phase = phaseToStart;
    startTimer (tickMs);
}

void ComponentMouseAnimator::stopWatching()
{
    // The component may outlive us (we are often one of its own bases): it must not keep calling us.
    if (auto* c = component.get())
    {
        c->removeMouseListener (this);
        c->removeComponentListener (this);
    }
}

} // namespace vm::pluginCore
