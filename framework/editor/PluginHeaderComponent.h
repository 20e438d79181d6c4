#pragma once

#include "framework/controls/AnimatedFilledPathButton.h"
#include "framework/editor/PresetsBar.h"

namespace vm::pluginCore
{

/** The strip at the top of every product editor: the burger menu, undo and redo, the maker's and the
    product's logos, the presets bar, A / "Copy AB" / B and the randomise button.

    Undo and redo are enabled exactly when the processor's undo manager can undo or redo; a loaded preset
    shows A selected without touching the processor's A/B flag or slots. The product adds items to the
    burger menu through setBurgerMenuCallbacks and opens its About panel through onAboutClicked. The layout
    comes from the look-and-feel's LookAndFeelMethods, with a built-in layout otherwise. Message thread. */
class PluginHeaderComponent : public juce::Component,
                              public juce::ChangeListener,
                              public juce::Button::Listener,
                              public PresetsManager::Listener
{
public:
    /** The burger menu's data and the product's three hooks into it. */
    struct BurgerMenuCallbacks
    {
        using AddExtraItems = std::function<void (juce::PopupMenu&, int& nextItemId, PluginProcessor&)>;
        using HandleExtraItem = std::function<bool (int itemId, PluginProcessor&)>;
        using AfterResult = std::function<void (int result, PluginProcessor&)>;

        /** Ids of the framework's items; the product's items start at firstProductItemId. */
        enum ItemIds { saveItemId = 1, saveAsItemId, initItemId, manualItemId, firstProductItemId = 1000 };

        BurgerMenuCallbacks (PluginProcessor& p, PresetsManager& m) : processor (p), presetsManager (m) {}

        /** Save, Save as, then Init and Manual when available, then the product's items. */
        void fillMenu (juce::PopupMenu& menu, int& nextItemId) const;

        /** Runs the chosen item (0 when dismissed), then afterResult. */
        void handleResult (int result);

        PluginProcessor& processor;
        PresetsManager& presetsManager;
        AddExtraItems addExtraItems;
        HandleExtraItem handleExtraItem;
        AfterResult afterResult;
    };

    /** Implemented by look-and-feels that place the header's parts themselves. */
    struct LookAndFeelMethods
    {
        virtual ~LookAndFeelMethods() = default;

        virtual void layoutHeaderWithMenuButton (PluginHeaderComponent& header, juce::Button& menuButton,
                                                 PresetsBar& presetsBar, juce::Button& undoButton,
                                                 juce::Button& redoButton, juce::Button& makerLogoButton,
                                                 juce::Button& productLogoButton, juce::Button& randomiseButton,
                                                 juce::Button& aButton, juce::Button& copyABButton,
                                                 juce::Button& bButton) = 0;

        virtual void layoutHeader (PluginHeaderComponent& header, PresetsBar& presetsBar,
                                   juce::Button& undoButton, juce::Button& redoButton,
                                   juce::Button& makerLogoButton, juce::Button& productLogoButton,
                                   juce::Button& randomiseButton, juce::Button& aButton,
                                   juce::Button& copyABButton, juce::Button& bButton) = 0;
    };

    /** The flag has no effect. */
    explicit PluginHeaderComponent (PluginProcessor& processor, bool unused = false);
    ~PluginHeaderComponent() override;

    //==============================================================================
    void setBurgerMenuCallbacks (BurgerMenuCallbacks::AddExtraItems addExtraItems,
                                 BurgerMenuCallbacks::HandleExtraItem handleExtraItem,
                                 BurgerMenuCallbacks::AfterResult afterResult);

    /** Called by both logo buttons. */
    std::function<void()> onAboutClicked;

    /** Called after A or B was clicked, with whether A is now selected. Defaults to the processor's switch. */
    std::function<void (bool isA)> abSwitchCallback;

    /** Makes "Copy AB" call the callback. The default copies the active state into the inactive slot. */
    void setABCopyCallback (std::function<void()> callback);

    /** Recreates the button images from the current header colour. */
    void rebuildButtons();

    /** The burger menu as it would open now. */
    juce::PopupMenu createBurgerMenu() const;
    void showBurgerMenu();
    void handleBurgerMenuResult (int result);

    //==============================================================================
    PresetsBar& getPresetsBar() noexcept                    { return presetsBar; }
    juce::DrawableButton& getMenuButton() noexcept          { return menuButton; }
    juce::DrawableButton& getUndoButton() noexcept          { return undoButton; }
    juce::DrawableButton& getRedoButton() noexcept          { return redoButton; }
    juce::DrawableButton& getMakerLogoButton() noexcept     { return makerLogoButton; }
    juce::DrawableButton& getProductLogoButton() noexcept   { return productLogoButton; }
    juce::DrawableButton& getAButton() noexcept             { return aButton; }
    juce::DrawableButton& getCopyABButton() noexcept        { return copyABButton; }
    juce::DrawableButton& getBButton() noexcept             { return bButton; }
    AnimatedFilledPathButton& getRandomiseButton() noexcept { return randomiseButton; }

    /** Whether the menu button is shown and laid out (true by default). */
    bool showMenuButton = true;

    //==============================================================================
    void paint (juce::Graphics&) override;
    void resized() override;
    void colourChanged() override;
    void changeListenerCallback (juce::ChangeBroadcaster* source) override;
    void buttonClicked (juce::Button*) override;
    void presetLoaded (const juce::File&) override;

private:
    void updateUndoButtons();

    PresetsManager& presetsManager;
    juce::UndoManager* undoManager;
    PresetsBar presetsBar;
    std::unique_ptr<BurgerMenuCallbacks> burgerMenuCallbacks;
    juce::DrawableButton menuButton { {}, juce::DrawableButton::ImageOnButtonBackground };
    juce::DrawableButton undoButton { {}, juce::DrawableButton::ImageOnButtonBackground };
    juce::DrawableButton redoButton { {}, juce::DrawableButton::ImageOnButtonBackground };
    juce::DrawableButton makerLogoButton { {}, juce::DrawableButton::ImageOnButtonBackground };
    juce::DrawableButton productLogoButton { {}, juce::DrawableButton::ImageOnButtonBackground };
    juce::DrawableButton aButton { "A", juce::DrawableButton::ImageOnButtonBackground };
    juce::DrawableButton copyABButton { "Copy AB", juce::DrawableButton::ImageOnButtonBackground };
    juce::DrawableButton bButton { "B", juce::DrawableButton::ImageOnButtonBackground };
    ParameterRandomiser* randomiser;
    AnimatedFilledPathButton randomiseButton;
    std::function<void()> abCopyCallback;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PluginHeaderComponent)
};

} // namespace vm::pluginCore
