#pragma once

// A product panel inside a bare editor, and a mouse driven through a real window's peer.

#include "product/processor/PluginAudioProcessor.h"
#include "tests/framework/editor/EditorTestSupport.h"
#include "tests/support/HostEventRecorder.h"

#include <JuceHeader.h>
#include <gtest/gtest.h>

namespace vm::test
{

/** An editor that holds one panel over its whole area, so the panel's children land at their canvas
    rectangles scaled by the editor's size (at 3114 x 1226 a canvas unit is one pixel). */
class PanelHost : public juce::AudioProcessorEditor
{
public:
    PanelHost (vm::Brolt2::PluginAudioProcessor& p, juce::Component& panelToHost, int width = 3114, int height = 1226)
        : juce::AudioProcessorEditor (p), panel (panelToHost)
    {
        addAndMakeVisible (panel);
        setSize (width, height);
    }

    ~PanelHost() override
    {
        if (isOnDesktop())
            removeFromDesktop();
    }

    void resized() override { panel.setBounds (getLocalBounds()); }

    /** Opens the host in a real window, so that mouse events reach the panel through the window's peer. */
    void showInWindow()
    {
        setTopLeftPosition (20, 20);
        addToDesktop (juce::ComponentPeer::windowIsTemporary);
        setVisible (true);
        makeActiveWindow (*this);
        pumpMessages (30);
    }

    juce::Component& panel;
};

/** A mouse driven through the window's peer, as the window system hands on its events: the toolkit then
    calls a component's own handlers first and its mouse listeners after them, as it does for a user.
    The shared screen's pointer is left alone (test processes share one virtual screen). */
class PeerMouse
{
public:
    /** Presses the left button at a point of the component (its centre by default). */
    void press (juce::Component& c, juce::Point<int> local = { -1, -1 })
    {
        target = &c;
        position = toPeer (c, local.x < 0 ? c.getLocalBounds().getCentre() : local);
        send (juce::ModifierKeys::leftButtonModifier);
    }

    /** Moves the held mouse by a number of pixels. */
    void dragBy (int dx, int dy)
    {
        position += juce::Point<float> ((float) dx, (float) dy);
        send (juce::ModifierKeys::leftButtonModifier);
    }

    void release() { send (0); }

    /** A click at a point of the component (its centre by default). */
    void click (juce::Component& c, juce::Point<int> local = { -1, -1 })
    {
        press (c, local);
        release();
    }

    /** One wheel notch over the component's centre; positive deltaY turns the value up. */
    void wheel (juce::Component& c, float deltaY)
    {
        target = &c;
        position = toPeer (c, c.getLocalBounds().getCentre());
        send (0);

        juce::MouseWheelDetails details;
        details.deltaX = 0.0f;
        details.deltaY = deltaY;
        details.isReversed = false;
        details.isSmooth = false;
        details.isInertial = false;
        c.getPeer()->handleMouseWheel (juce::MouseInputSource::InputSourceType::mouse, position, nextTime(), details);
    }

private:
    static juce::Point<float> toPeer (juce::Component& c, juce::Point<int> local)
    {
        auto* peer = c.getPeer();
        jassert (peer != nullptr);
        return peer->getComponent().getLocalPoint (&c, local).toFloat();
    }

    void send (int mods)
    {
        target->getPeer()->handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse, position,
                                             juce::ModifierKeys (mods), juce::MouseInputSource::defaultPressure,
                                             juce::MouseInputSource::defaultOrientation, nextTime());
    }

    /** Every event half a second after the one before: the toolkit drops a wheel event with the time of the one
        before, and two presses closer than its double-click time would make a double click. */
    juce::int64 nextTime() { return time = juce::jmax (time + 500, juce::Time::currentTimeMillis()); }

    juce::Component* target = nullptr;
    juce::Point<float> position;
    juce::int64 time = 0;
};

/** A fixture with a panel of type Panel in a real window at half the canvas size; skips without a display. */
template <typename Panel>
class PanelInWindowTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        SKIP_WITHOUT_DISPLAY();
        panel = std::make_unique<Panel> (processor);
        host = std::make_unique<PanelHost> (processor, *panel, 1557, 613);
        host->showInWindow();
    }

    void TearDown() override
    {
        host.reset();
        panel.reset();
    }

    EditorSettings settings;
    vm::Brolt2::PluginAudioProcessor processor;
    std::unique_ptr<Panel> panel;
    std::unique_ptr<PanelHost> host;
    PeerMouse mouse;
};

/** A plain value of a parameter of the processor. */
inline float valueOf (vm::Brolt2::PluginAudioProcessor& p, const juce::String& id)
{
    auto* parameter = p.parameters.getParameter (id);
    return parameter->convertFrom0to1 (parameter->getValue());
}

/** Sets a parameter to a plain value from the message thread, as a host's automation does. */
inline void setValue (vm::Brolt2::PluginAudioProcessor& p, const juce::String& id, float plainValue)
{
    auto* parameter = p.parameters.getParameter (id);
    parameter->setValueNotifyingHost (parameter->convertTo0to1 (plainValue));
}

} // namespace vm::test
