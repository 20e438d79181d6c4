#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace vm::pluginCore
{

/** A timer for the polls of a component that wakes the process no more often than the display does.

    JUCE already wakes the message thread once per display frame for every window (to hand out its frame
    callbacks and deferred repaints). While the component is in a window, this timer's callback rides on
    those frames: it runs on the frame nearest to each interval's end, so on average once per interval
    (within half a frame) and without a wake-up of its own; a juce::Timer then only checks once a second
    that the frames still come. While the component is in no window (or its window gets no frames), that
    timer calls it every interval, as it does once the component has been deleted. Message thread only. */
class FrameAlignedTimer : private juce::ComponentListener,
                          private juce::Timer
{
public:
    FrameAlignedTimer (juce::Component& component, std::function<void()> callback);
    ~FrameAlignedTimer() override;

    /** Starts (or restarts) calls about every intervalMs milliseconds; the first comes after one interval. */
    void startTimer (int intervalMs);
    void stopTimer();

    bool isTimerRunning() const noexcept { return interval > 0; }
    int getTimerInterval() const noexcept { return interval; }

    /** True while running on the window's frames, false while running on its own timer or stopped. */
    bool ridesOnDisplayFrames() const noexcept { return interval > 0 && onFrames; }

    /** While the frames call, the timer only checks once in this many milliseconds that they still come. */
    static constexpr int watchdogMs = 1000;

private:
    void componentParentHierarchyChanged (juce::Component&) override;
    void componentBeingDeleted (juce::Component&) override;
    void timerCallback() override;
    void onFrame();

    /** Switches between calling on frames (the timer only watching that they come) and calling on the timer. */
    void callOnFrames (bool shouldCallOnFrames);

    juce::Component* owner;
    std::function<void()> callback;
    int interval = 0;
    bool onFrames = false;
    double lastCallMs = 0.0, lastFrameMs = 0.0, framePeriodMs = 0.0;
    std::unique_ptr<juce::VBlankAttachment> frames;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (FrameAlignedTimer)
};

} // namespace vm::pluginCore
