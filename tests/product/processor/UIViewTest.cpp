/*
 * Checks that the processor's settings tree holds exactly one UIVIEW child, and that
 * uiView.selectedLfoTab is bound to that child's SELECTED_LFO_TAB property. It also checks that
 * changing the tab never adds an undo step. The view travels through host state
 * (getStateInformation and setStateInformation) but not through the plain XML from createStateXml
 * (false). A restored state that lacks the view gets a default one back, still bound and saved.
 * addUiViewState appends one default view, and ensureUiViewState does not add a second.
 */
#include "product/processor/PluginAudioProcessor.h"
#include "product/processor/UIView.h"

#include <gtest/gtest.h>

namespace
{
using vm::Brolt2::PluginAudioProcessor;
namespace ids = vm::Brolt2::data::ids;

// Host state is the binary form a DAW stores, which includes the "Settings" element.
juce::MemoryBlock hostState (PluginAudioProcessor& p)
{
    juce::MemoryBlock block;
    p.getStateInformation (block);
    return block;
}

void restore (PluginAudioProcessor& p, const juce::MemoryBlock& block)
{
    // The size is cast to int because setStateInformation takes an int length.
    p.setStateInformation (block.getData(), (int) block.getSize());
}

TEST (ViewState, ANewInstanceShowsLfoAFromItsOneViewChild)
{
    PluginAudioProcessor processor;

    // A fresh instance must have the view as its only settings child; the later count checks rely
    // on this baseline.
    ASSERT_EQ (processor.settingsTree.getNumChildren(), 1);
    const auto child = processor.settingsTree.getChild (0);
    EXPECT_TRUE (child.hasType (ids::UIVIEW));
    EXPECT_EQ (child.getProperty (ids::SELECTED_LFO_TAB), juce::var (0));
    EXPECT_EQ (processor.uiView.selectedLfoTab.get(), 0);
    // Equality shows uiView wraps the same tree node as the child, so writes through uiView reach
    // the saved tree.
    EXPECT_EQ (processor.uiView.getTree(), child);
}

TEST (ViewState, SwitchingTheTabIsNoUndoStep)
{
    PluginAudioProcessor processor;
    // The history is cleared so that any undoable action found afterwards can only come from the
    // two tab writes below.
    processor.undoManager.clearUndoHistory();

    processor.uiView.selectedLfoTab = 1;
    processor.undoManager.beginNewTransaction();
    // This write goes through the property's Value, a second route that must also bypass the undo
    // manager.
    processor.uiView.selectedLfoTab.getPropertyAsValue() = 0;
    processor.undoManager.beginNewTransaction();

    EXPECT_FALSE (processor.undoManager.canUndo());
    EXPECT_EQ (processor.settingsTree.getChildWithName (ids::UIVIEW).getProperty (ids::SELECTED_LFO_TAB), juce::var (0));
}

TEST (ViewState, TheTabTravelsWithTheHostStateOnly)
{
    PluginAudioProcessor first;
    first.uiView.selectedLfoTab = 1;

    const auto state = hostState (first);
    // The binary state is decoded back to XML so the test can inspect the stored attribute
    // directly, which should read "1".
    const auto xml = PluginAudioProcessor::getXmlFromBinary (state.getData(), (int) state.getSize());
    ASSERT_NE (xml, nullptr);
    const auto* settings = xml->getChildByName ("Settings");
    ASSERT_NE (settings, nullptr);
    ASSERT_NE (settings->getChildByName ("UIVIEW"), nullptr);
    EXPECT_EQ (settings->getChildByName ("UIVIEW")->getStringAttribute ("SELECTED_LFO_TAB"), "1");

    PluginAudioProcessor second;
    restore (second, state);
    EXPECT_EQ (second.uiView.selectedLfoTab.get(), 1);
    // Restoring must replace the view, not append a second UIVIEW child.
    EXPECT_EQ (second.settingsTree.getNumChildren(), 1);

    // The plain state (presets, clipboard, A/B) carries no view state and leaves it alone.
    PluginAudioProcessor third;
    // Passing false gives the plain form used for presets, clipboard and A/B, which has no
    // "Settings" element at all.
    const auto plain = first.createStateXml (false);
    ASSERT_NE (plain, nullptr);
    EXPECT_EQ (plain->getChildByName ("Settings"), nullptr);
    third.uiView.selectedLfoTab = 1;
    third.loadStateFromXml (*plain, false);
    EXPECT_EQ (third.uiView.selectedLfoTab.get(), 1);
}

TEST (ViewState, AStateWithoutTheViewKeepsTheTabBoundAndSaved)
{
    PluginAudioProcessor processor;
    processor.uiView.selectedLfoTab = 1;

    // A state from elsewhere whose "Settings" holds no view.
    auto xml = processor.createStateXml (true);
    ASSERT_NE (xml, nullptr);
    auto* settings = xml->getChildByName ("Settings");
    ASSERT_NE (settings, nullptr);
    // Stripping the children of "Settings" imitates a state saved without any view.
    settings->deleteAllChildElements();
    juce::MemoryBlock foreign;
    juce::AudioProcessor::copyXmlToBinary (*xml, foreign);

    restore (processor, foreign);

    const auto child = processor.settingsTree.getChildWithName (ids::UIVIEW);
    ASSERT_TRUE (child.isValid());
    EXPECT_EQ (processor.settingsTree.getNumChildren(), 1);
    EXPECT_EQ (processor.uiView.getTree(), child);
    // The re-created view starts at the default tab 0, not the value of 1 set before the restore.
    EXPECT_EQ (processor.uiView.selectedLfoTab.get(), 0);

    // The tab chosen afterwards still reaches the next saved state.
    processor.uiView.selectedLfoTab = 1;
    // A fresh instance restored from the new host state proves the re-created child is still the
    // node that gets saved.
    PluginAudioProcessor reopened;
    restore (reopened, hostState (processor));
    EXPECT_EQ (reopened.uiView.selectedLfoTab.get(), 1);
}

TEST (ViewState, TheSettingsInitialiserAppendsOneDefaultView)
{
    juce::ValueTree settings ("Settings");
    settings.appendChild (juce::ValueTree ("Other"), nullptr);

    // The view is appended after the existing children, so it lands at index 1 with tab 0.
    vm::Brolt2::data::addUiViewState (settings, nullptr);
    ASSERT_EQ (settings.getNumChildren(), 2);
    EXPECT_TRUE (settings.getChild (1).hasType (ids::UIVIEW));
    EXPECT_EQ (settings.getChild (1).getProperty (ids::SELECTED_LFO_TAB), juce::var (0));

    // A view already exists here, so the count stays at 2.
    vm::Brolt2::data::ensureUiViewState (settings);
    EXPECT_EQ (settings.getNumChildren(), 2);
}

} // namespace
