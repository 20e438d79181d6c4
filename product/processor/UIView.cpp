/*
 * Binds a CachedValue to a "UIVIEW" tree and offers helpers that create or ensure that child in a
 * settings tree.
 */
#include "UIView.h"

namespace vm::Brolt2::data
{

UIView::UIView (juce::ValueTree t, juce::UndoManager* um)
    : tree (std::move (t)), undoManager (um)
{
    tree.addListener (this);
    selectedLfoTab.referTo (tree, ids::SELECTED_LFO_TAB, nullptr, 0);
    selectedLfoTab = 0;
}

UIView::~UIView()
{
    tree.removeListener (this);
}

void addUiViewState (juce::ValueTree& settingsTree, juce::UndoManager* undoManager)
{
    juce::ValueTree uiViewTree (ids::UIVIEW);
    {
        // The view exists only to write its defaults into the new tree; it and its listener are
        // gone before the append.
        UIView view (uiViewTree, undoManager);
    }
    settingsTree.appendChild (uiViewTree, nullptr);
}

void ensureUiViewState (juce::ValueTree& loadedSettingsTree)
{
    if (! loadedSettingsTree.getChildWithName (ids::UIVIEW).isValid())
        addUiViewState (loadedSettingsTree, nullptr);
}

} // namespace vm::Brolt2::data
