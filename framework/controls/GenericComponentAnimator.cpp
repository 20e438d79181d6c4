/*
 * Turns a component's mouse animator into hover and press amounts between 0 and 1 for
 * look-and-feels to read. Both helpers return the caller's default when the component does not
 * derive from GenericComponentAnimator. They return a fixed resting value when the component is
 * disabled.
 */
#include "GenericComponentAnimator.h"

namespace vm::pluginCore
{

float GenericComponentAnimator::getHoverAmount (const juce::Component& component, float defaultAmount)
{
    const auto* carrier = dynamic_cast<const GenericComponentAnimator*> (&component);
    if (carrier == nullptr)
        return defaultAmount;

    if (! component.isEnabled())
        return 0.0f;

    const auto& a = carrier->animator;
    if (a.getPhase() != ComponentMouseAnimator::idle)
    {
        // While a phase runs, an unfinished enter ramps hover up: enter progress 0.4 gives 0.4.
        const auto entered = a.getPhaseProgress (ComponentMouseAnimator::enter);
        if (entered < 1.0f)
            return entered;

        // An unfinished exit ramps hover down: exit progress 0.25 gives 0.75.
        const auto exited = a.getPhaseProgress (ComponentMouseAnimator::exit);
        if (exited < 1.0f)
            return 1.0f - exited;
    }

    // Once both ramps are complete, or the animator is idle, hover snaps to whether the mouse is
    // inside.
    return a.isMouseInside() ? 1.0f : 0.0f;
}

float GenericComponentAnimator::getPressAmount (const juce::Component& component, float defaultAmount)
{
    const auto* carrier = dynamic_cast<const GenericComponentAnimator*> (&component);
    if (carrier == nullptr)
        return defaultAmount;

    if (! component.isEnabled())
        return 1.0f;

    const auto& a = carrier->animator;
    if (a.getPhase() == ComponentMouseAnimator::idle)
        return 1.0f;

    // The down phase's progress, floored at 0 so the result never drops below 0.
    return juce::jmax (0.0f, a.getPhaseProgress (ComponentMouseAnimator::down));
}

} // namespace vm::pluginCore
