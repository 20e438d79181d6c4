#pragma once

#include "framework/editor/ShellFreeOpener.h"
#include "framework/processor/PluginProcessor.h"

namespace vm::pluginCore
{

/** The current preset's name on a wide button between a "previous" and a "next" arrow.

    A left click on the name opens the presets menu (the preset folders as submenus), a right click the
    right-click menu (clipboard, default preset, reveal); the arrows step through every preset file in menu
    order, each step one undoable load. The name shows "*" while the preset is modified.

    The presets manager may report changes on any thread; the bar only triggers its asynchronous update
    there and reads the manager on the message thread. Everything else runs on the message thread. */
class PresetsBar : public juce::Component,
                   public juce::Button::Listener,
                   public PresetsManager::Listener,
                   public juce::AsyncUpdater
{
public:
    /** A text button that tells left and right clicks apart; a right click without a right-click callback
        acts as a left click. */
    class PresetNameButton : public juce::TextButton
    {
    public:
        using juce::TextButton::TextButton;

        std::function<void()> onLeftClick, onRightClick;

    protected:
        using juce::TextButton::clicked;
        void clicked (const juce::ModifierKeys& modifiers) override;
    };

    /** Implemented by look-and-feels that place the bar's parts themselves. */
    struct LookAndFeelMethods
    {
        virtual ~LookAndFeelMethods() = default;
        virtual void layoutPresetsBar (PresetsBar& bar, juce::Button& nameButton,
                                       juce::Button& previousButton, juce::Button& nextButton) = 0;
    };

    /** Ids of the framework items of the presets menu; preset files start at firstPresetItemId. */
    enum PresetsMenuIds { saveItemId = 1, saveAsItemId, initItemId, manualItemId, firstPresetItemId = 6 };

    /** Ids of the right-click menu. */
    enum RightClickMenuIds { copyItemId = 1, pasteItemId, setDefaultItemId, revealItemId };

    explicit PresetsBar (PluginProcessor& processor);
    ~PresetsBar() override;

    //==============================================================================
    /** Inside the header the presets menu leaves out its framework items (the header's burger menu has
        them); changing it rebuilds the menu. */
    void setInsideHeader (bool isInsideHeader);
    bool isInsideHeader() const noexcept { return insideHeader; }

    /** Shows the current preset's name, with "*" when modified; with no current preset the text stays. */
    void updatePresetName();

    /** The text shown for a preset path: the part between the last separator and the last dot, or
        everything after the last separator when no dot follows it. */
    static juce::String getPresetDisplayName (const juce::String& fullPath);

    //==============================================================================
    /** Clears and rebuilds the presets menu and the flat list of preset paths in menu order. */
    void rebuildPresetsMenu();
    void showPresetsMenu();
    void handlePresetsMenuResult (int result);

    /** The right-click menu as it would open now. */
    juce::PopupMenu createRightClickMenu() const;
    void showRightClickMenu();
    /** `presetPath` is the current preset's path when the menu opened. */
    void handleRightClickMenuResult (int result, const juce::String& presetPath);

    /** Loads the next (or previous) preset file in menu order, wrapping at both ends; the first one when
        the current preset is not in the list. Does nothing when there is no preset file. */
    void stepPreset (bool forward);

    /** Shows a file or folder in the system's file browser; by default without any shell. */
    std::function<void (const juce::File&)> revealFile { [] (const juce::File& f) { ShellFreeOpener::reveal (f); } };

    /** Opens the processor's manual address in the default browser when it has one. */
    static void openManual (const PluginProcessor& processor);

    const juce::PopupMenu& getPresetsMenu() const noexcept     { return presetsMenu; }
    const juce::StringArray& getPresetFilePaths() const noexcept { return presetFilePaths; }

    PresetNameButton& getNameButton() noexcept      { return nameButton; }
    juce::DrawableButton& getPreviousButton() noexcept { return previousButton; }
    juce::DrawableButton& getNextButton() noexcept     { return nextButton; }

    //==============================================================================
    void paint (juce::Graphics&) override;
    void resized() override;
    void colourChanged() override;
    void buttonClicked (juce::Button*) override;
    void presetLoaded (const juce::File&) override   { triggerAsyncUpdate(); }
    void presetDirtyChanged (bool) override          { triggerAsyncUpdate(); }
    void handleAsyncUpdate() override                { updatePresetName(); }

private:
    void addFolderToMenu (juce::PopupMenu& menu, const juce::File& folder, int& nextItemId,
                          juce::StringArray& flatList);
    void addFolderToMenu (juce::PopupMenu& menu, const juce::File& folder, int& nextItemId,
                          juce::StringArray& flatList, juce::StringArray& foldersOnPath);
    juce::PopupMenu::Options getMenuOptions() const;

    PluginProcessor& pluginProcessor;
    PresetsManager& presetsManager;
    juce::UndoManager* undoManager;
    PresetNameButton nameButton { "Presets..." };
    juce::PopupMenu presetsMenu;
    juce::StringArray presetFilePaths;
    juce::DrawableButton previousButton { {}, juce::DrawableButton::ImageFitted };
    juce::DrawableButton nextButton { {}, juce::DrawableButton::ImageFitted };
    bool insideHeader = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PresetsBar)
};

} // namespace vm::pluginCore
