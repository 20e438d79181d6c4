#pragma once

#include "GenericComponentAnimator.h"

#include <utility>

namespace vm::pluginCore
{

/** Any JUCE component with a mouse animator. The animator starts unattached with all durations 0: the owner
    attaches it (`animator.setComponent (this)`) and sets durations when the component should animate. */
template <typename ComponentType>
class AnimatedComponent : public ComponentType,
                          public GenericComponentAnimator
{
public:
    template <typename... Args>
    explicit AnimatedComponent (Args&&... args) : ComponentType (std::forward<Args> (args)...)
    {
    }
};

} // namespace vm::pluginCore
