#pragma once

#include <JuceHeader.h>

namespace vm::Brolt2::data
{

namespace ids
{
    static const juce::Identifier UIVIEW { "UIVIEW" };
    static const juce::Identifier SELECTED_LFO_TAB { "SELECTED_LFO_TAB" };
}

/** The editor's view state of one instance, kept in the "UIVIEW" child of the processor's "Settings"
    tree, so that it travels with the host project but not with presets, the clipboard or A/B slots.

    "SELECTED_LFO_TAB": 0 shows LFO A, 1 shows LFO B. Writes never enter the undo history. The cached
    value follows the tree, so a restored host state is seen at once. Message thread only. */
class UIView : public juce::ValueTree::Listener
{
public:
    /** Binds to the tree and makes sure it holds a tab (0 when it had none). */
    UIView (juce::ValueTree tree, juce::UndoManager* undoManager);
    ~UIView() override;

    void valueTreePropertyChanged (juce::ValueTree&, const juce::Identifier&) override {}
    void valueTreeChildAdded (juce::ValueTree&, juce::ValueTree&) override {}
    void valueTreeChildRemoved (juce::ValueTree&, juce::ValueTree&, int) override {}
    void valueTreeChildOrderChanged (juce::ValueTree&, int, int) override {}
    void valueTreeParentChanged (juce::ValueTree&) override {}
    void valueTreeRedirected (juce::ValueTree&) override {}

    juce::CachedValue<int> selectedLfoTab;

    const juce::ValueTree& getTree() const noexcept { return tree; }

private:
    juce::ValueTree tree;
    [[maybe_unused]] juce::UndoManager* undoManager = nullptr;   // kept as given; no write of the view uses it

    JUCE_DECLARE_NON_COPYABLE (UIView)
};

/** The "Settings" tree initialiser of the product: appends a "UIVIEW" child with its defaults. */
void addUiViewState (juce::ValueTree& settingsTree, juce::UndoManager* undoManager);

/** Before a loaded "Settings" tree is merged into the processor's: gives one without "UIVIEW" a default
    "UIVIEW" child, so the merge keeps the view state's child (and its binding) instead of removing it. */
void ensureUiViewState (juce::ValueTree& loadedSettingsTree);

} // namespace vm::Brolt2::data
