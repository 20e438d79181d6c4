#include "product/editor/PluginAudioProcessorEditor.h"
#include "product/processor/PluginAudioProcessor.h"

#include <gtest/gtest.h>

namespace
{
TEST (ProductEditor, OpensOnTheFrameworkBaseWithTheProductsLimitsAndRatio)
{
    if (juce::Desktop::getInstance().getDisplays().getPrimaryDisplay() == nullptr)
        GTEST_SKIP() << "No display: editor window tests need one (run them under xvfb-run).";

    vm::pluginCore::PluginGlobalSettings settings;
    for (auto* id : { "defaultWidth", "defaultHeight" })
        settings.getTree().removeProperty (id, nullptr);
    settings.getTree().setProperty ("checkForUpdates", "0", nullptr);

    vm::Brolt2::PluginAudioProcessor processor;
    std::unique_ptr<juce::AudioProcessorEditor> editor (processor.createEditorIfNeeded());
    auto* productEditor = dynamic_cast<vm::Brolt2::PluginAudioProcessorEditor*> (editor.get());
    ASSERT_NE (productEditor, nullptr);

    EXPECT_EQ (editor->getWidth(), 1050);
    EXPECT_EQ (editor->getHeight(), 413);
    EXPECT_EQ (processor.editorWidth, 1050);
    EXPECT_EQ (processor.editorHeight, 413);
    EXPECT_DOUBLE_EQ (productEditor->getFixedAspectRatio(), 2.54);

    const auto limits = productEditor->getSizeLimits();
    EXPECT_EQ (limits.minWidth, 200);
    EXPECT_EQ (limits.minHeight, 200);
    EXPECT_EQ (limits.maxWidth, 10000);
    EXPECT_EQ (limits.maxHeight, 10000);

    // The host finds the parameter behind a control of the generic list by its component id.
    juce::Component named;
    named.setComponentID ("drive");
    EXPECT_EQ (editor->getControlParameterIndex (named), processor.parameters.getParameter ("drive")->getParameterIndex());

    // As the host's wrapper does before deleting the editor.
    processor.editorBeingDeleted (editor.get());
}
} // namespace
