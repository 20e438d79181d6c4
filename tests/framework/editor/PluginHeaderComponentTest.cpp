// The header over the real product processor: undo and redo following the undo manager, A/B compare and a
// preset load lighting A only, randomise as one undo step, the built-in layout; and one real window under
// the virtual display with the presets menu open, saved as a screenshot.

#include "framework/editor/PluginHeaderComponent.h"
#include "framework/lookandfeel/LookAndFeel.h"
#include "framework/processor/StateTestProcessor.h"
#include "product/processor/PluginAudioProcessor.h"
#include "support/HostEventRecorder.h"
#include "support/PlatformTestSupport.h"

#include <gtest/gtest.h>

namespace
{
using vm::pluginCore::PluginHeaderComponent;

// Pumps the message loop in 10 ms slices until the condition holds or maxMs passes; on timeout it
// returns silently, so callers assert afterwards.
void pumpUntil (const std::function<bool()>& condition, int maxMs = 3000)
{
    for (int waited = 0; ! condition() && waited < maxMs; waited += 10)
        juce::MessageManager::getInstance()->runDispatchLoopUntil (10);
}

// Presses and releases at (2, 2) by calling the handlers directly, so no window or mouse source is
// needed.
void click (juce::Button& button)
{
    using vm::test::makeMouseEvent;
    vm::test::asComponent (button).mouseDown (makeMouseEvent (button, { 2.0f, 2.0f }));
    vm::test::asComponent (button).mouseUp (makeMouseEvent (button, { 2.0f, 2.0f }));
}

// The member order matters: the look-and-feel is constructed before the processor and destroyed
// after it.
struct HeaderTest : public ::testing::Test
{
    vm::pluginCore::LookAndFeel lookAndFeel;
    vm::Brolt2::PluginAudioProcessor processor;

    HeaderTest()
    {
        // Installed as the global default for the whole test, and cleared in the destructor before
        // the member it points to is destroyed.
        juce::LookAndFeel::setDefaultLookAndFeel (&lookAndFeel);
        // Clears anything the processor's construction put into the history, so that undo and redo
        // start disabled.
        processor.undoManager.clearUndoHistory();
    }

    ~HeaderTest() override { juce::LookAndFeel::setDefaultLookAndFeel (nullptr); }

    juce::RangedAudioParameter& param (const juce::String& id) { return *processor.parameters.getParameter (id); }

    /** Parameter edits reach the undo history when the parameter state flushes them, on its timer. */
    void changeAsOneStep (const juce::String& id, float normalised)
    {
        // Starts a fresh transaction so that the edit becomes its own undo step.
        processor.undoManager.beginNewTransaction();
        param (id).setValueNotifyingHost (normalised);
        // Waits for up to the default 3 seconds for the parameter state's timer to flush the edit
        // into the history.
        pumpUntil ([this] { return processor.undoManager.canUndo(); });
        // Delivers the undo manager's pending change messages, so listeners such as the header's
        // buttons update now.
        processor.undoManager.dispatchPendingMessages();
    }
};

//==============================================================================
TEST_F (HeaderTest, UndoAndRedoButtonsFollowTheUndoManager)
{
    PluginHeaderComponent header (processor);
    header.setBounds (0, 0, 1050, 60);
    auto& undo = header.getUndoButton();
    auto& redo = header.getRedoButton();
    EXPECT_FALSE (undo.isEnabled());
    EXPECT_FALSE (redo.isEnabled());

    const auto before = param ("drive").getValue();
    changeAsOneStep ("drive", 0.8f);
    EXPECT_TRUE (undo.isEnabled());
    EXPECT_FALSE (redo.isEnabled());

    click (undo);
    // The button states are read only after the undo manager's change messages are delivered.
    processor.undoManager.dispatchPendingMessages();
    EXPECT_FLOAT_EQ (param ("drive").getValue(), before);
    EXPECT_FALSE (undo.isEnabled());
    EXPECT_TRUE (redo.isEnabled());

    click (redo);
    processor.undoManager.dispatchPendingMessages();
    EXPECT_NEAR (param ("drive").getValue(), 0.8f, 1.0e-4f);
    EXPECT_TRUE (undo.isEnabled());
    EXPECT_FALSE (redo.isEnabled());
}

TEST_F (HeaderTest, RandomiseIsOneUndoStep)
{
    PluginHeaderComponent header (processor);
    header.setBounds (0, 0, 1050, 60);
    auto& button = header.getRandomiseButton();
    ASSERT_TRUE (button.isVisible());
    EXPECT_EQ (static_cast<double> (button.getProperties()["rotate"]), 0.25);

    // A fixed seed makes the number of changed parameters reproducible, and the seed is named in
    // the failure messages.
    processor.randomiser->setSeed (1234);
    juce::Array<float> before;
    for (auto* p : processor.getParameters())
        before.add (p->getValue());

    click (button);
    pumpUntil ([this] { return processor.undoManager.canUndo(); });

    int changed = 0;
    for (auto* p : processor.getParameters())
        changed += p->getValue() != before[p->getParameterIndex()] ? 1 : 0;
    EXPECT_GT (changed, 10) << "seed 1234";

    // A single undo restores every parameter and leaves nothing more to undo, which shows
    // randomising was one transaction.
    ASSERT_TRUE (processor.undoManager.undo());
    for (auto* p : processor.getParameters())
        EXPECT_NEAR (p->getValue(), before[p->getParameterIndex()], 1.0e-5f) << p->getName (64) << ", seed 1234";
    EXPECT_FALSE (processor.undoManager.canUndo());
}

TEST_F (HeaderTest, ABButtonsFollowTheProcessorAndAPresetLoadLightsAOnly)
{
    // false selects B.
    processor.switchABState (false);
    PluginHeaderComponent header (processor);
    auto& a = header.getAButton();
    auto& b = header.getBButton();
    EXPECT_FALSE (a.getToggleState());
    EXPECT_TRUE (b.getToggleState());

    // B while B is selected: the switch finds nothing to do.
    click (b);
    EXPECT_FALSE (processor.isABStateA);
    EXPECT_TRUE (b.getToggleState());

    // A preset load lights A but leaves the processor on B.
    const auto file = juce::File::createTempFile (".vmpreset");
    param ("drive").setValueNotifyingHost (0.7f);
    // The state with drive at 0.7 is written to a temporary preset file and loaded back through
    // the presets manager with the undo manager.
    processor.createStateXml (false)->writeTo (file);
    processor.presetsManager.loadPresetFile (file, &processor.undoManager);
    EXPECT_TRUE (a.getToggleState());
    EXPECT_FALSE (b.getToggleState());
    EXPECT_FALSE (processor.isABStateA);

    // A click on A then stores the current state in B and applies A.
    param ("drive").setValueNotifyingHost (0.3f);
    click (a);
    EXPECT_TRUE (processor.isABStateA);
    // Clicking A stored the state with drive at 0.3 in B, so switching back to B restores it.
    click (b);
    EXPECT_NEAR (param ("drive").getValue(), 0.3f, 1.0e-4f);
    file.deleteFile();
}

TEST_F (HeaderTest, WithoutARandomiserTheButtonIsHiddenAndGetsNoPlace)
{
    vm::testing::TemporaryPresetFolders folders;
    // Built on temporary preset folders, this processor has no randomiser.
    vm::testing::StateTestProcessor plain (folders.locations());
    ASSERT_EQ (plain.randomiser, nullptr);

    PluginHeaderComponent header (plain);
    header.setBounds (0, 0, 1050, 60);
    EXPECT_FALSE (header.getRandomiseButton().isVisible());
    // The hidden button is given empty bounds, so it takes no room in the layout.
    EXPECT_TRUE (header.getRandomiseButton().getBounds().isEmpty());

    // The built-in layout: logos at both ends, then menu, A / Copy AB / B and the bar side by side.
    EXPECT_EQ (header.getProductLogoButton().getBounds(), juce::Rectangle<int> (31, 6, 98, 48));
    EXPECT_EQ (header.getMakerLogoButton().getBounds().getRight(), 1050 - 31);
    const auto a = header.getAButton().getBounds();
    // A, Copy AB and B have equal widths and sit edge to edge.
    EXPECT_EQ (header.getCopyABButton().getBounds(), a.translated (a.getWidth(), 0));
    EXPECT_EQ (header.getBButton().getBounds(), a.translated (2 * a.getWidth(), 0));
    EXPECT_LT (header.getMenuButton().getBounds().getCentreX(), a.getX());
    EXPECT_GE (header.getPresetsBar().getX(), header.getBButton().getRight());
}

/** A look-and-feel that places the header and the bar itself and records which layout ran. */
struct LayoutLookAndFeel : public vm::pluginCore::LookAndFeel,
                           public PluginHeaderComponent::LookAndFeelMethods,
                           public vm::pluginCore::PresetsBar::LookAndFeelMethods
{
    void layoutHeaderWithMenuButton (PluginHeaderComponent&, juce::Button& menu, vm::pluginCore::PresetsBar& bar,
                                     juce::Button&, juce::Button&, juce::Button&, juce::Button&, juce::Button&,
                                     juce::Button&, juce::Button&, juce::Button&) override
    {
        // Each layout records its name and sets distinctive bounds, so the test can tell which
        // layout ran.
        calls.add ("header with menu");
        menu.setBounds (1, 2, 3, 4);
        bar.setBounds (10, 0, 200, 20);
    }

    void layoutHeader (PluginHeaderComponent&, vm::pluginCore::PresetsBar& bar, juce::Button&, juce::Button&,
                       juce::Button&, juce::Button&, juce::Button&, juce::Button&, juce::Button&, juce::Button&) override
    {
        calls.add ("header");
        bar.setBounds (20, 0, 100, 20);
    }

    void layoutPresetsBar (vm::pluginCore::PresetsBar&, juce::Button& name, juce::Button&, juce::Button&) override
    {
        calls.add ("bar");
        name.setBounds (0, 0, 5, 5);
    }

    // The names of the layouts called, in call order.
    juce::StringArray calls;
};

TEST_F (HeaderTest, LayoutsComeFromTheLookAndFeelWhenItHasThem)
{
    {
        // Built-in layout of the bar: square arrows inset by a sixth of the height, the name between them.
        vm::pluginCore::PresetsBar bar (processor);
        bar.setBounds (0, 0, 300, 30);
        // The height of 30 gives square arrows 30 wide, inset by 30 / 6 = 5 at the top and bottom
        // (height 20), with the name taking the 240 pixels between them.
        EXPECT_EQ (bar.getPreviousButton().getBounds(), juce::Rectangle<int> (0, 5, 30, 20));
        EXPECT_EQ (bar.getNextButton().getBounds(), juce::Rectangle<int> (270, 5, 30, 20));
        EXPECT_EQ (bar.getNameButton().getBounds(), juce::Rectangle<int> (30, 0, 240, 30));
        bar.setBounds (0, 0, 20, 30);
        // At a width of 20 there is no room beyond the previous arrow, so the next arrow and the
        // name get a width of 0.
        EXPECT_EQ (bar.getNextButton().getWidth(), 0);
        EXPECT_EQ (bar.getNameButton().getWidth(), 0);
    }

    LayoutLookAndFeel layout;
    PluginHeaderComponent header (processor);
    header.setLookAndFeel (&layout);
    header.setBounds (0, 0, 1000, 60);
    // With the menu button shown, the look-and-feel's menu-button layout places the menu at its
    // marker bounds.
    EXPECT_EQ (header.getMenuButton().getBounds(), juce::Rectangle<int> (1, 2, 3, 4));

    header.showMenuButton = false;
    // The height changes from 60 to 61 so that the layout runs again after the flag is switched
    // off.
    header.setBounds (0, 0, 1000, 61);
    EXPECT_EQ (header.getPresetsBar().getBounds(), juce::Rectangle<int> (20, 0, 100, 20));
    // The bar's own layout also came from the look-and-feel.
    EXPECT_EQ (header.getPresetsBar().getNameButton().getBounds(), juce::Rectangle<int> (0, 0, 5, 5));
    EXPECT_TRUE (layout.calls.contains ("header with menu"));
    EXPECT_TRUE (layout.calls.contains ("header"));
    EXPECT_TRUE (layout.calls.contains ("bar"));
    // Detached before layout goes out of scope.
    header.setLookAndFeel (nullptr);
}

//==============================================================================
/** The smallest editor that can hold the header, so that menus find an editor to open in. */
class HeaderWindow : public juce::AudioProcessorEditor
{
public:
    explicit HeaderWindow (vm::pluginCore::PluginProcessor& p) : AudioProcessorEditor (p), header (p)
    {
        addAndMakeVisible (header);
        setSize (1050, 600);
    }

    void paint (juce::Graphics& g) override { g.fillAll (juce::Colour (0xff171616)); }
    // The header takes the top 70 pixels across the full width.
    void resized() override { header.setBounds (0, 0, getWidth(), 70); }

    PluginHeaderComponent header;
};

TEST (HeaderWindowTest, PresetsMenuOpensInARealWindow)
{
    // No primary display means no window can be shown.
    if (juce::Desktop::getInstance().getDisplays().getPrimaryDisplay() == nullptr)
        GTEST_SKIP() << "no display";

    vm::pluginCore::LookAndFeel lookAndFeel;
    juce::LookAndFeel::setDefaultLookAndFeel (&lookAndFeel);
    {
        vm::testing::TemporaryPresetFolders folders;
        vm::testing::StateTestProcessor processor (folders.locations());
        // User presets, two of them in a Bass subfolder, with one factory preset added next.
        for (auto name : { "Bright", "Crunchy", "Warm", "Bass/Deep", "Bass/Sub" })
        {
            const auto file = folders.user().getChildFile (juce::String (name) + ".vmpreset");
            file.getParentDirectory().createDirectory();
            processor.createStateXml (false)->writeTo (file);
        }
        const auto lead = folders.factory().getChildFile ("Leads/Scream.vmpreset");
        lead.getParentDirectory().createDirectory();
        processor.createStateXml (false)->writeTo (lead);
        // Loading Crunchy gives the bar a current preset name to show.
        processor.presetsManager.loadPresetFile (folders.user().getChildFile ("Crunchy.vmpreset"), nullptr);

        HeaderWindow window (processor);
        window.addToDesktop (juce::ComponentPeer::windowHasTitleBar);
        window.setVisible (true);
        pumpUntil ([&] { return window.isShowing(); }, 1000);

        // A menu closes itself when no window of the process has the focus; without a window manager
        // nobody hands it out, so the editor takes it (and on Windows is the foreground window).
        vm::test::makeActiveWindow (window);
        window.setWantsKeyboardFocus (true);
        // Grabs again on each slice until the focus takes, for up to a second.
        pumpUntil ([&] { window.grabKeyboardFocus(); return window.hasKeyboardFocus (true); }, 1000);
        // Flushes the bar's pending update so that the name button's text is current before it is
        // checked.
        window.header.getPresetsBar().handleUpdateNowIfNeeded();
        EXPECT_EQ (window.header.getPresetsBar().getNameButton().getButtonText(), "Crunchy");

        window.header.getPresetsBar().showPresetsMenu();
        // The menu opens as an extra child of the editor, so a second child shows that it is open.
        pumpUntil ([&] { return window.getNumChildComponents() > 1; }, 1000);
        // Runs the loop a further 200 ms so the open menu is in place before the snapshot.
        juce::MessageManager::getInstance()->runDispatchLoopUntil (200);
        ASSERT_GT (window.getNumChildComponents(), 1) << "the menu opens inside the editor";

        const auto image = window.createComponentSnapshot (window.getLocalBounds());
        // The output folder comes from the BROLT2_TEST_ARTEFACTS_DIR macro and is created if
        // missing.
        const juce::File folder (BROLT2_TEST_ARTEFACTS_DIR);
        folder.createDirectory();
        const auto file = folder.getChildFile ("header-presets-menu.png");
        // The old file is removed first so the stream writes a fresh file.
        file.deleteFile();
        juce::FileOutputStream stream (file);
        ASSERT_TRUE (stream.openedOk());
        EXPECT_TRUE (juce::PNGImageFormat().writeImageToStream (image, stream));

        // Closes the menu and removes the window from the desktop before the components in this
        // block are destroyed.
        EXPECT_TRUE (juce::PopupMenu::dismissAllActiveMenus());
        juce::MessageManager::getInstance()->runDispatchLoopUntil (50);
        window.removeFromDesktop();
    }
    // Reset only after the block has destroyed every component that used the look-and-feel.
    juce::LookAndFeel::setDefaultLookAndFeel (nullptr);
}

} // namespace
