#pragma once

#include "ComponentMouseAnimator.h"

namespace vm::pluginCore
{

/** Carries one mouse animator for a component; look-and-feels find it with a dynamic cast and read the
    hover and press amounts (0..1) through the static helpers. Message thread only. */
class GenericComponentAnimator
{
public:
    GenericComponentAnimator() = default;

    /** How far the mouse has come in (0..1): `defaultAmount` for a component without an animator, 0 for a
        disabled one (itself or an ancestor). */
    static float getHoverAmount (const juce::Component& component, float defaultAmount);

    /** How far the last press has gone (0..1): `defaultAmount` without an animator, 1 when disabled or idle. */
    static float getPressAmount (const juce::Component& component, float defaultAmount);

    ComponentMouseAnimator animator;

protected:
    /** Only ever a base of a component; never deleted through this type. */
    ~GenericComponentAnimator() = default;
};

} // namespace vm::pluginCore
