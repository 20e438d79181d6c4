#pragma once

#include <JuceHeader.h>

#include <array>
#include <memory>

namespace vm::pluginCore
{

/** Watches one component's mouse and visibility events and keeps, per phase, the time elapsed since that
    phase began, so look-and-feels can draw hover and press reactions without timing code of their own.

    The timer (40 ms) runs only from an event until every phase has reached its duration; an idle animator
    costs nothing. Durations start at 0, so an animator nobody configures never animates.
    Message thread only. */
class ComponentMouseAnimator : public juce::Timer,
                               public juce::MouseListener,
                               public juce::ComponentListener
{
public:
    enum Phase
    {
        idle = 0,
        enter,
        exit,
        down,
        up,
        shown,
        numPhases
    };

    ComponentMouseAnimator();
    ~ComponentMouseAnimator() override;

    //==============================================================================
    void timerCallback() override;

    /** Called after every tick; repaints the watched component while it exists. */
    virtual void animationTick();

    void mouseEnter (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    void mouseDown (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void componentVisibilityChanged (juce::Component&) override;

    //==============================================================================
    /** Starts watching a component (and the mouse events of all its children); null stops watching. */
    void setComponent (juce::Component* componentToWatch);

    /** Sets a phase's duration; the phase starts out finished. */
    void setDuration (int phaseIndex, int milliseconds);

    juce::Component* getComponent() const noexcept { return component.get(); }
    int getPhase() const noexcept { return phase; }
    int getElapsedMs (int phaseIndex) const noexcept;
    int getDurationMs (int phaseIndex) const noexcept;
    bool isMouseInside() const noexcept { return hoverMarker != nullptr; }

    /** The fraction (0..1) of a phase that has elapsed; a zero duration counts as finished. */
    float getPhaseProgress (int phaseIndex) const noexcept;

private:
    /** Present while the mouse is inside; its destruction starts the exit phase wherever it happens. */
    struct HoverMarker
    {
        explicit HoverMarker (ComponentMouseAnimator& o) : owner (o) {}
        ~HoverMarker() { owner.startPhase (exit); }
        ComponentMouseAnimator& owner;
    };

    void startPhase (int phaseToStart);
    void stopWatching();

    juce::WeakReference<juce::Component> component;
    int tickMs = 40;
    std::array<int, numPhases> elapsedMs {};
    std::array<int, numPhases> durationMs {};
    int phase = idle;
    std::unique_ptr<HoverMarker> hoverMarker;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ComponentMouseAnimator)
};

} // namespace vm::pluginCore
