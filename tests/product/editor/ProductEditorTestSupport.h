#pragma once

// The product processor with its editor opened as a host opens it, for tests in real windows.

#include "product/editor/PluginAudioProcessorEditor.h"
#include "product/processor/PluginAudioProcessor.h"
#include "support/HostEventRecorder.h"
#include "tests/framework/editor/EditorTestSupport.h"

#include <memory>
#include <optional>

namespace vm::test
{

/** Skips the test unless the primary display's work area holds a window of w x h (the editor shrinks
    itself to fit its display). */
#define SKIP_UNLESS_DISPLAY_HOLDS(w, h)                                                                   \
    SKIP_WITHOUT_DISPLAY();                                                                               \
    if (const auto area = juce::Desktop::getInstance().getDisplays().getPrimaryDisplay()->userArea;       \
        area.getWidth() < (w) || area.getHeight() < (h))                                                  \
        GTEST_SKIP() << "The display is too small for a " << (w) << " x " << (h) << " editor (run under "  \
                        "xvfb-run with a screen of 3840x2160)."

/** Shared settings cleared for the editor (sizes, update check, tooltips on), a product processor and its
    editor, created and initialised as the host's wrapper does and told before deletion as it is told. */
struct ProductEditorRig
{
    ProductEditorRig()
    {
        settings.tree().removeProperty ("showTooltips", nullptr);
        open();
    }

    ~ProductEditorRig() { close(); }

    void open()
    {
        editor.reset (static_cast<vm::Brolt2::PluginAudioProcessorEditor*> (processor.createEditorIfNeeded()));
    }

    void close()
    {
        if (editor == nullptr)
            return;

        processor.editorBeingDeleted (editor.get());
        editor.reset();
    }

    /** Puts the editor on the screen at the given size and waits until the host-window watch has seen the
        window settle (it dismisses menus when the window moves). The window does not take the keyboard
        focus from other test processes on the same display, and is the active window where that takes
        nothing from them (makeActiveWindow). */
    void showInWindow (int width, int height)
    {
        editor->setTopLeftPosition (0, 0);
        editor->setSize (width, height);
        editor->addToDesktop (juce::ComponentPeer::windowIsTemporary);
        editor->setVisible (true);
        makeActiveWindow (*editor);
        pumpMessages (300);
    }

    EditorSettings settings;
    vm::Brolt2::PluginAudioProcessor processor;
    std::unique_ptr<vm::Brolt2::PluginAudioProcessorEditor> editor;
};

/** Presses and releases a mouse button at a point of the component (its centre by default), handed to its
    window as the window system hands it on, so that every listener on the way hears it. A menu that the
    click opens is there at once; a test looks before letting messages run, since a menu closes itself soon
    after while another test process has the keyboard focus. */
inline void clickThroughWindow (juce::Component& c, juce::ModifierKeys::Flags button = juce::ModifierKeys::leftButtonModifier,
                                std::optional<juce::Point<int>> at = {})
{
    auto* peer = c.getPeer();
    ASSERT_NE (peer, nullptr);
    const auto local = at.value_or (c.getLocalBounds().getCentre());
    const auto position = peer->globalToLocal (c.localPointToGlobal (local).toFloat());
    const auto now = juce::Time::currentTimeMillis();

    for (const auto mods : { juce::ModifierKeys (button), juce::ModifierKeys() })
        peer->handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse, position, mods,
                                juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation, now);
}

/** Moves the mouse, no button held, to a point of the component (its centre by default) through its window. */
inline void hoverThroughWindow (juce::Component& c, std::optional<juce::Point<int>> at = {})
{
    auto* peer = c.getPeer();
    ASSERT_NE (peer, nullptr);
    const auto local = at.value_or (c.getLocalBounds().getCentre());
    peer->handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse,
                            peer->globalToLocal (c.localPointToGlobal (local).toFloat()), juce::ModifierKeys(),
                            juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation,
                            juce::Time::currentTimeMillis());
}

/** A product editor in a window of the default size for each test; menus left open are closed after it. */
class ProductEditorInWindow : public ::testing::Test
{
protected:
    void SetUp() override
    {
        SKIP_WITHOUT_DISPLAY();
        rig = std::make_unique<ProductEditorRig>();
        rig->showInWindow (1050, 413);
    }

    void TearDown() override
    {
        juce::PopupMenu::dismissAllActiveMenus();
        pumpMessages (20);
        rig.reset();
    }

    std::unique_ptr<ProductEditorRig> rig;
};

} // namespace vm::test
