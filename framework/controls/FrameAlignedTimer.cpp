#include "FrameAlignedTimer.h"

namespace vm::pluginCore
{

FrameAlignedTimer::FrameAlignedTimer (juce::Component& component, std::function<void()> fn)
    : owner (&component), callback (std::move (fn))
{
    owner->addComponentListener (this);
}

FrameAlignedTimer::~FrameAlignedTimer()
{
    frames.reset();

    if (owner != nullptr)
        owner->removeComponentListener (this);

    juce::Timer::stopTimer();
}

void FrameAlignedTimer::startTimer (int intervalMs)
{
    interval = juce::jmax (1, intervalMs);
    lastCallMs = juce::Time::getMillisecondCounterHiRes();

    if (frames == nullptr && owner != nullptr)
        frames = std::make_unique<juce::VBlankAttachment> (owner, [this] { onFrame(); });

    // Until the first frame comes, the timer calls.
    onFrames = false;
    juce::Timer::startTimer (interval);
}

void FrameAlignedTimer::stopTimer()
{
    interval = 0;
    onFrames = false;
    frames.reset();
    juce::Timer::stopTimer();
}

void FrameAlignedTimer::callOnFrames (bool shouldCallOnFrames)
{
    if (onFrames == shouldCallOnFrames)
        return;

    onFrames = shouldCallOnFrames;
    juce::Timer::startTimer (onFrames ? watchdogMs : interval);
}

void FrameAlignedTimer::componentParentHierarchyChanged (juce::Component&)
{
    // Out of its window, the component gets no frames: the timer takes over at once.
    if (interval > 0 && owner->getPeer() == nullptr)
        callOnFrames (false);
}

void FrameAlignedTimer::componentBeingDeleted (juce::Component&)
{
    // The frame callbacks let go of the component while it still stands; the timer calls from now on.
    frames.reset();
    owner->removeComponentListener (this);
    owner = nullptr;

    if (interval > 0)
        callOnFrames (false);
}

void FrameAlignedTimer::timerCallback()
{
    const auto now = juce::Time::getMillisecondCounterHiRes();

    // A window can lose its frames without the component hearing of it (taken off the desktop): whatever
    // the timer's period, it calls whenever the frames have stopped.
    if (frames != nullptr && lastFrameMs > 0.0 && now - lastFrameMs < juce::jmax (100.0, 2.0 * interval))
    {
        callOnFrames (true);
        return;
    }

    callOnFrames (false);

    lastCallMs = now;
    callback();
}

void FrameAlignedTimer::onFrame()
{
    if (interval <= 0)
        return;

    const auto now = juce::Time::getMillisecondCounterHiRes();

    if (lastFrameMs > 0.0)
        framePeriodMs = juce::jlimit (1.0, 100.0, now - lastFrameMs);

    lastFrameMs = now;
    callOnFrames (true);

    // The frame nearest to the interval's end: this one, unless the next one would be nearer.
    if (now - lastCallMs < (double) interval - framePeriodMs * 0.5)
        return;

    lastCallMs = now;
    callback();
}

} // namespace vm::pluginCore
