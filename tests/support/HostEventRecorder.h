#pragma once

// Records what a host would see of a processor's parameters: value changes and change gestures.

#include <JuceHeader.h>

#include <mutex>
#include <vector>

namespace vm::test
{

class HostEventRecorder : public juce::AudioProcessorListener
{
public:
    struct Event
    {
        enum Kind { begin, set, end } kind;
        int index;
        float value;
    };

    explicit HostEventRecorder (juce::AudioProcessor& p) : processor (p) { processor.addListener (this); }
    ~HostEventRecorder() override { processor.removeListener (this); }

    void audioProcessorParameterChanged (juce::AudioProcessor*, int index, float value) override
    {
        add ({ Event::set, index, value });
    }

    void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override {}

    void audioProcessorParameterChangeGestureBegin (juce::AudioProcessor*, int index) override
    {
        add ({ Event::begin, index, 0.0f });
    }

    void audioProcessorParameterChangeGestureEnd (juce::AudioProcessor*, int index) override
    {
        add ({ Event::end, index, 0.0f });
    }

    std::vector<Event> take()
    {
        std::lock_guard<std::mutex> lock (mutex);
        auto result = std::move (events);
        events.clear();
        return result;
    }

    /** "b", "s" and "e" for each begin, set and end of the parameter with that index, in order. */
    juce::String sequenceFor (int index)
    {
        juce::String s;
        for (const auto& e : take())
            if (e.index == index)
                s << (e.kind == Event::begin ? "b" : e.kind == Event::set ? "s" : "e");
        return s;
    }

private:
    void add (Event e)
    {
        std::lock_guard<std::mutex> lock (mutex);
        events.push_back (e);
    }

    juce::AudioProcessor& processor;
    std::mutex mutex;
    std::vector<Event> events;
};

/** Runs the message loop until the condition holds or the time limit passes; returns the condition. */
template <typename Condition>
bool pumpMessagesUntil (Condition&& condition, int limitMs = 2000)
{
    const auto end = juce::Time::getMillisecondCounter() + (juce::uint32) limitMs;
    while (! condition())
    {
        if (juce::Time::getMillisecondCounter() > end)
            return false;
        juce::MessageManager::getInstance()->runDispatchLoopUntil (5);
    }
    return true;
}

/** Lets pending asynchronous messages run. */
inline void pumpMessages (int ms = 20)
{
    juce::MessageManager::getInstance()->runDispatchLoopUntil (ms);
}

/** A mouse event on a component, for driving handlers directly without a window. */
inline juce::MouseEvent makeMouseEvent (juce::Component& c, juce::Point<float> pos, juce::ModifierKeys mods = juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier), int clicks = 1)
{
    const auto now = juce::Time::getCurrentTime();
    return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), pos, mods,
                             juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation,
                             juce::MouseInputSource::defaultRotation, juce::MouseInputSource::defaultTiltX,
                             juce::MouseInputSource::defaultTiltY, &c, &c, now, pos, now, clicks, false);
}

/** Mouse handlers are public on juce::Component; calls through it reach the overrides. */
inline juce::Component& asComponent (juce::Component& c) { return c; }

} // namespace vm::test
