#pragma once

// An editor of the real product processor holding one LFO panel at its canvas place, for the LFO panel,
// control-set, time-note and waveform tests.

#include "framework/compat/JuceCompat.h"
#include "product/editor/DesignCanvas.h"
#include "product/editor/LfoControlsComponent.h"
#include "product/processor/PluginAudioProcessor.h"
#include "tests/support/CanvasEditor.h"
#include "tests/support/PlatformTestSupport.h"

#include <JuceHeader.h>

#include <vector>

namespace vm::test
{

/** A bare editor with the LFO panel where the main panel puts it, kept there when the editor is resized;
    1050 x 413 (the product's default size) unless told otherwise. */
class LfoPanelHost : public brolt2::test::CanvasEditor
{
public:
    static juce::Rectangle<int> panelArea() { return { 54, 727, 786, 784 }; }

    explicit LfoPanelHost (vm::Brolt2::PluginAudioProcessor& p, int width = 1050, int height = 413)
        : CanvasEditor (p, width, height), panel (p)
    {
        place (panel, panelArea());
    }

    ~LfoPanelHost() override { processor.editorBeingDeleted (this); }

    void resized() override { vm::Brolt2::setDesignBounds (panel, panelArea()); }

    vm::Brolt2::LfoControlsComponent panel;
};

/** Records what updateHostDisplay tells the host. */
struct HostDisplayRecorder : public juce::AudioProcessorListener
{
    explicit HostDisplayRecorder (juce::AudioProcessor& p) : processor (p) { processor.addListener (this); }
    ~HostDisplayRecorder() override { processor.removeListener (this); }

    void audioProcessorParameterChanged (juce::AudioProcessor*, int, float) override {}
    void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails& details) override { changes.push_back (details); }

    juce::AudioProcessor& processor;
    std::vector<ChangeDetails> changes;
};

/** Sets a parameter by plain value as the host would (message thread unless called elsewhere). */
inline void setPlain (vm::Brolt2::PluginAudioProcessor& p, const juce::String& id, float plainValue)
{
    auto* parameter = p.parameters.getParameter (id);
    parameter->setValueNotifyingHost (parameter->convertTo0to1 (plainValue));
}

inline float getPlain (vm::Brolt2::PluginAudioProcessor& p, const juce::String& id)
{
    auto* parameter = p.parameters.getParameter (id);
    return parameter->convertFrom0to1 (parameter->getValue());
}

/** Waits until the parameter tree holds the plain value (the tree takes parameter changes on its own timer
    and records their undo step there), then closes the undo transaction. */
inline bool settleParameter (vm::Brolt2::PluginAudioProcessor& p, const juce::String& id, float plainValue)
{
    const auto tree = p.parameters.state.getChildWithProperty ("id", id);
    const auto end = juce::Time::getMillisecondCounter() + 3000;
    while (! juce::approximatelyEqual ((float) tree.getProperty ("value"), plainValue))
    {
        if (juce::Time::getMillisecondCounter() > end)
            return false;
        juce::MessageManager::getInstance()->runDispatchLoopUntil (5);
    }
    p.undoManager.beginNewTransaction();
    return true;
}

/** The position of the first ticked entry of a menu, or -1. */
inline int tickedMenuEntry (const juce::PopupMenu& menu)
{
    int position = 0;
    for (juce::PopupMenu::MenuItemIterator it (menu); it.next(); ++position)
        if (it.getItem().isTicked)
            return position;
    return -1;
}

/** Where the synced division with this choice index stands in the division menu: column index % 3
    (dotted, plain, triplet), row index / 3. */
inline int divisionMenuEntry (int index) { return (index % 3) * 11 + index / 3; }

/** Presses and releases the left button over the component's centre through its window's peer, as the
    window system hands clicks on; the shared screen's pointer is left alone. */
inline void clickThroughPeer (juce::Component& c)
{
    auto* peer = c.getPeer();
    jassert (peer != nullptr);
    const auto position = peer->globalToLocal (c.getScreenBounds().getCentre().toFloat());

    for (auto mods : { juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier), juce::ModifierKeys() })
        peer->handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse, position, mods,
                                juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation,
                                juce::Time::currentTimeMillis());
}

/** Puts the host on screen in a window of its own and waits until it shows. */
inline bool showOnDesktop (juce::Component& host)
{
    host.setTopLeftPosition (20, 20);
    host.addToDesktop (juce::ComponentPeer::windowIsTemporary);
    host.setVisible (true);
    vm::test::makeActiveWindow (host);

    const auto end = juce::Time::getMillisecondCounter() + 3000;
    while (! (host.isShowing() && host.getPeer() != nullptr && vm::compat::isPeerShowing (*host.getPeer())))
    {
        if (juce::Time::getMillisecondCounter() > end)
            return false;
        juce::MessageManager::getInstance()->runDispatchLoopUntil (5);
    }
    return true;
}

} // namespace vm::test
