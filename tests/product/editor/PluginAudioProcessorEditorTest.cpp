// The product editor carries the framework header over the top of its window; one real window with the
// burger menu open is saved as a screenshot.

#include "product/editor/PluginAudioProcessorEditor.h"
#include "product/processor/PluginAudioProcessor.h"

#include <gtest/gtest.h>

namespace
{
void pumpUntil (const std::function<bool()>& condition, int maxMs = 2000)
{
    for (int waited = 0; ! condition() && waited < maxMs; waited += 10)
        juce::MessageManager::getInstance()->runDispatchLoopUntil (10);
}

TEST (ProductEditorTest, HeaderTakesTheTopOfTheWindowAndItsBurgerMenuOpens)
{
    if (juce::Desktop::getInstance().getDisplays().getPrimaryDisplay() == nullptr)
        GTEST_SKIP() << "no display";

    vm::Brolt2::PluginAudioProcessor processor;
    auto& settings = processor.globalSettings.getTree();
    settings.setProperty ("checkForUpdates", "0", nullptr);

    std::unique_ptr<juce::AudioProcessorEditor> created (processor.createEditorIfNeeded());
    auto* editor = dynamic_cast<vm::Brolt2::PluginAudioProcessorEditor*> (created.get());
    ASSERT_NE (editor, nullptr);

    editor->setSize (1270, 500);
    auto& header = editor->getHeader();
    EXPECT_EQ (header.getBounds(), juce::Rectangle<int> (0, 0, editor->getWidth(), static_cast<int> (editor->getHeight() * 0.15)));
    EXPECT_TRUE (header.isVisible());

    editor->addToDesktop (juce::ComponentPeer::windowHasTitleBar);
    editor->setVisible (true);
    pumpUntil ([&] { return editor->isShowing(); });

    // A menu closes itself when no window of the process has the focus; without a window manager nobody
    // hands it out, so the editor takes it.
    editor->setWantsKeyboardFocus (true);
    pumpUntil ([&] { editor->grabKeyboardFocus(); return editor->hasKeyboardFocus (true); });

    const auto childrenBefore = editor->getNumChildComponents();
    header.showBurgerMenu();
    pumpUntil ([&] { return editor->getNumChildComponents() > childrenBefore; });
    juce::MessageManager::getInstance()->runDispatchLoopUntil (200);
    EXPECT_GT (editor->getNumChildComponents(), childrenBefore) << "the menu opens inside the editor";

    const juce::File folder (BROLT2_TEST_ARTEFACTS_DIR);
    folder.createDirectory();
    const auto file = folder.getChildFile ("product-editor-burger-menu.png");
    file.deleteFile();
    {
        juce::FileOutputStream stream (file);
        ASSERT_TRUE (stream.openedOk());
        EXPECT_TRUE (juce::PNGImageFormat().writeImageToStream (editor->createComponentSnapshot (editor->getLocalBounds()), stream));
    }

    juce::PopupMenu::dismissAllActiveMenus();
    juce::MessageManager::getInstance()->runDispatchLoopUntil (50);
    editor->removeFromDesktop();
    created.reset();
    settings.removeProperty ("checkForUpdates", nullptr);
}

} // namespace
