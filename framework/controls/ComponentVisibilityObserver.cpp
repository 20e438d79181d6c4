/*
 * Combines two signals into one report. The movement watcher's visibility callback tracks whether
 * the component itself is showing, and a 40 ms poll tracks whether its window is showing. A change
 * in either calls the owner's callback with both ANDed.
 */
#include "ComponentVisibilityObserver.h"

#include "framework/compat/JuceCompat.h"

namespace vm::pluginCore::GuiUtils
{

ComponentVisibilityObserver::ComponentVisibilityObserver (juce::Component& componentToWatch)
    : pimpl (componentToWatch, *this)
{
}

//==============================================================================
ComponentVisibilityObserver::Pimpl::Pimpl (juce::Component& componentToWatch, ComponentVisibilityObserver& owner)
    : juce::ComponentMovementWatcher (&componentToWatch),
      component (&componentToWatch),
      observer (owner),
      componentShowing (componentToWatch.isShowing()),
      pollTimer ([this] { timerCallback(); })
{
    // peerShowing starts false, so the first poll that finds the window showing reports.
    pollTimer.startTimer (40);
}

ComponentVisibilityObserver::Pimpl::~Pimpl()
{
    pollTimer.stopTimer();
}

void ComponentVisibilityObserver::Pimpl::componentVisibilityChanged()
{
    const auto showing = component != nullptr && component->isShowing();

    if (showing != componentShowing)
    {
        componentShowing = showing;
        report();
    }
}

void ComponentVisibilityObserver::Pimpl::timerCallback()
{
    auto* peer = component != nullptr ? component->getPeer() : nullptr;
    const auto showing = peer != nullptr && vm::compat::isPeerShowing (*peer);

    if (showing != peerShowing)
    {
        peerShowing = showing;
        report();
    }
}

void ComponentVisibilityObserver::Pimpl::report()
{
    // Without an assigned callback, changes are still tracked but nobody hears of them.
    if (observer.onVisibilityChanged)
        observer.onVisibilityChanged (peerShowing && componentShowing);
}

} // namespace vm::pluginCore::GuiUtils
