/*
 * Builds and runs the header strip of the editor. The constructor wires the presets bar, the A/B
 * radio pair, "Copy AB", undo/redo, both logos and the burger menu, then subscribes to the undo
 * manager and the presets manager; the destructor unsubscribes from both. Button images are made
 * from the header background colour, once at construction and again on every colour change. The
 * burger menu is filled by BurgerMenuCallbacks and opened asynchronously, and its result comes
 * back through a SafePointer to handleResult. Layout goes to the look-and-feel's
 * LookAndFeelMethods when it has them, otherwise to a proportional built-in layout.
 */
#include "framework/editor/PluginHeaderComponent.h"

#include "framework/lookandfeel/IconPaths.h"
#include "framework/lookandfeel/LookAndFeel.h"

namespace vm::pluginCore
{

namespace
{
    /** Three rounded bars in a unit square. */
    juce::Path createMenuIconPath()
    {
        // Each bar spans x from 0.15 to 0.85 and is 0.1 tall with 0.05 corner radius; bars at y
        // 0.2, 0.44 and 0.68 leave 0.14 gaps, and the last ends at 0.78.
        constexpr float margin = 0.15f;
        juce::Path path;
        for (const auto y : { 0.2f, 0.44f, 0.68f })
            path.addRoundedRectangle (margin, y, 1.0f - 2.0f * margin, 0.1f, 0.05f, 0.05f, true, true, true, true);
        return path;
    }

    // Truncates toward zero instead of rounding, e.g. 0.03 * 1050 = 31.5 gives 31.
    int truncated (double value) { return static_cast<int> (value); }
}

//==============================================================================
void PluginHeaderComponent::BurgerMenuCallbacks::fillMenu (juce::PopupMenu& menu, int& nextItemId) const
{
    // Save stays listed but is disabled unless the current preset is a non-empty, non-directory
    // path in the user folder and is writable.
    const auto current = presetsManager.getCurrentPresetFile();
    menu.addItem (saveItemId, TRANS ("Save"),
                  presetsManager.isCurrentPresetInUserFolder() && current.getFullPathName().isNotEmpty()
                      && ! current.isDirectory() && presetsManager.isCurrentPresetWritable());
    menu.addItem (saveAsItemId, TRANS ("Save as") + "...");

    // Init is offered only when the init preset file is a valid preset.
    if (presetsManager.isValidPresetFile (presetsManager.getInitPresetFile()))
    {
        menu.addSeparator();
        menu.addItem (initItemId, TRANS ("Init"));
    }

    // Manual appears only when the processor has a manual URL.
    if (! processor.getManualUrl().isEmpty())
    {
        menu.addSeparator();
        menu.addItem (manualItemId, TRANS ("Manual"));
    }

    // Product items come after a separator with ids from nextItemId, which starts at
    // firstProductItemId (1000); the hook may advance it.
    if (addExtraItems != nullptr)
    {
        menu.addSeparator();
        addExtraItems (menu, nextItemId, processor);
    }
}

void PluginHeaderComponent::BurgerMenuCallbacks::handleResult (int result)
{
    // A result of 0 (menu dismissed) or below skips item handling, but afterResult below still
    // runs.
    if (result > 0)
    {
        switch (result)
        {
            case saveItemId:
            {
                const auto current = presetsManager.getCurrentPresetFile();
                // The menu is asynchronous, so the current file is checked again at choice time;
                // folder and writability are not rechecked here.
                if (current.getFullPathName().isNotEmpty() && ! current.isDirectory())
                    presetsManager.savePreset (current, false);
                break;
            }

            case saveAsItemId:
                presetsManager.savePresetAs();
                break;

            case initItemId:
                // The processor's undo manager is handed to the load of the init preset.
                presetsManager.loadPresetFile (presetsManager.getInitPresetFile(), &processor.undoManager);
                break;

            case manualItemId:
                PresetsBar::openManual (processor);
                break;

            // Every other positive id, including product ids from 1000 on, goes to
            // handleExtraItem; its bool result is ignored.
            default:
                if (handleExtraItem != nullptr)
                    handleExtraItem (result, processor);
                break;
        }
    }

    // Runs for every result, including a dismissed menu.
    if (afterResult != nullptr)
        afterResult (result, processor);
}

//==============================================================================
PluginHeaderComponent::PluginHeaderComponent (PluginProcessor& processor, bool)
    : presetsManager (processor.presetsManager),
      undoManager (&processor.undoManager),
      presetsBar (processor),
      randomiser (processor.randomiser.get()),
      randomiseButton ({}, createRandomiseIconPath())
{
    // Opaque is correct because paint fills the whole bounds.
    setOpaque (true);
    addAndMakeVisible (presetsBar);
    presetsBar.setInsideHeader (true);

    // A and B share radio group 2, toggle on click and fire on mouse down; only these two report
    // to buttonClicked.
    for (auto* button : { &aButton, &bButton })
    {
        button->setClickingTogglesState (true);
        button->setRadioGroupId (2);
        button->setTriggeredOnMouseDown (true);
        button->addListener (this);
        addAndMakeVisible (button);
    }

    copyABButton.setTriggeredOnMouseDown (true);
    copyABButton.setTooltip (TRANS ("Copy the active state to the inactive one"));
    addAndMakeVisible (copyABButton);

    aButton.setToggleState (true, juce::dontSendNotification);
    bButton.setToggleState (false, juce::dontSendNotification);

    // Both default callbacks capture the processor by reference, so the header must not outlive
    // it.
    abSwitchCallback = [&processor] (bool isA) { processor.switchABState (isA); };
    setABCopyCallback ([&processor] { processor.copyABState(); });

    // The processor's A/B flag overrides the A selection set just above.
    aButton.setToggleState (processor.isABStateA, juce::dontSendNotification);
    bButton.setToggleState (! processor.isABStateA, juce::dontSendNotification);

    undoButton.onClick = [this] { if (undoManager != nullptr) undoManager->undo(); };
    redoButton.onClick = [this] { if (undoManager != nullptr) undoManager->redo(); };
    makerLogoButton.onClick = [this] { if (onAboutClicked != nullptr) onAboutClicked(); };
    productLogoButton.onClick = [this] { if (onAboutClicked != nullptr) onAboutClicked(); };

    for (auto* button : { &undoButton, &redoButton, &makerLogoButton, &productLogoButton })
    {
        button->setTriggeredOnMouseDown (true);
        addAndMakeVisible (button);
    }

    // Must exist before setBurgerMenuCallbacks, which dereferences it without a check.
    burgerMenuCallbacks = std::make_unique<BurgerMenuCallbacks> (processor, presetsManager);
    menuButton.setTriggeredOnMouseDown (true);
    menuButton.onClick = [this] { showBurgerMenu(); };
    addAndMakeVisible (menuButton);

    // Builds the first images from the header colour before the undo state is read.
    rebuildButtons();

    // Registers for undo changes and syncs the initial enabled state of undo and redo.
    if (undoManager != nullptr)
    {
        undoManager->addChangeListener (this);
        updateUndoButtons();
    }

    // Lets presetLoaded reset the A/B buttons to A.
    presetsManager.addListener (this);
}

PluginHeaderComponent::~PluginHeaderComponent()
{
    // Unsubscribes from both broadcasters registered in the constructor.
    if (undoManager != nullptr)
        undoManager->removeChangeListener (this);

    presetsManager.removeListener (this);
}

//==============================================================================
void PluginHeaderComponent::setBurgerMenuCallbacks (BurgerMenuCallbacks::AddExtraItems addExtraItems,
                                                    BurgerMenuCallbacks::HandleExtraItem handleExtraItem,
                                                    BurgerMenuCallbacks::AfterResult afterResult)
{
    burgerMenuCallbacks->addExtraItems = std::move (addExtraItems);
    burgerMenuCallbacks->handleExtraItem = std::move (handleExtraItem);
    burgerMenuCallbacks->afterResult = std::move (afterResult);
}

void PluginHeaderComponent::setABCopyCallback (std::function<void()> callback)
{
    abCopyCallback = std::move (callback);
    // The click reads abCopyCallback at click time, so a later replacement takes effect; a null
    // callback makes the click do nothing.
    copyABButton.onClick = [this] { if (abCopyCallback != nullptr) abCopyCallback(); };
}

void PluginHeaderComponent::rebuildButtons()
{
    // Normal images use c80 and "on" images c75, except A, B and "Copy AB", which use grey when
    // off; the last two image colours are always c65.
    const auto c = findColour (LookAndFeel::headerBackgroundColourId);
    const auto c80 = c.contrasting (0.8f), c65 = c.contrasting (0.65f), c75 = c.contrasting (0.75f);
    const auto grey = juce::Colour (0xff555555);

    const auto setImages = [&] (juce::DrawableButton& button, const juce::Path& path, juce::Colour normal,
                                juce::Colour on)
    {
        setPathButtonImages (button, path, normal, path, on, c65, c65);
    };

    setImages (makerLogoButton, createMakerLogoPath(), c80, c75);
    setImages (undoButton, createUndoIconPath(), c80, c75);
    setImages (redoButton, createRedoIconPath(), c80, c75);

    // The menu icon is built only while showMenuButton is set; changing the flag later takes
    // effect on the next colour change.
    if (showMenuButton)
        setImages (menuButton, createMenuIconPath(), c80, c75);

    setImages (aButton, createLetterAIconPath(), grey, c80);
    setImages (bButton, createLetterBIconPath(), grey, c80);
    setImages (copyABButton, createCopyIconPath(), grey, juce::Colours::lightgrey);

    aButton.setButtonStyle (juce::DrawableButton::ImageFitted);
    bButton.setButtonStyle (juce::DrawableButton::ImageFitted);

    // The randomise button is shown and wired only when the processor has a randomiser; each
    // rebuild resets the same properties and onClick.
    if (randomiser != nullptr)
    {
        randomiseButton.getProperties().set ("rotate", 0.25);
        randomiseButton.getProperties().set ("animateOnMouseDown", true);
        randomiseButton.setTooltip (TRANS ("Randomize parameters"));
        addAndMakeVisible (randomiseButton);
        randomiseButton.onClick = [this]
        {
            // A fresh transaction keeps whatever the randomisation records from merging into the
            // previous undo step.
            if (undoManager != nullptr)
                undoManager->beginNewTransaction();

            randomiser->randomiseParameters();
        };
    }
}

//==============================================================================
juce::PopupMenu PluginHeaderComponent::createBurgerMenu() const
{
    juce::PopupMenu menu;
    // Numbering for product items starts at 1000, past the framework's ids.
    int nextItemId = BurgerMenuCallbacks::firstProductItemId;
    burgerMenuCallbacks->fillMenu (menu, nextItemId);
    return menu;
}

void PluginHeaderComponent::showBurgerMenu()
{
    // Items are 70 % of the presets bar's height (40 px gives 28), and the menu is at least eight
    // menu-button heights wide; the enclosing editor, if any, becomes the menu's parent.
    const auto options = juce::PopupMenu::Options()
                             .withTargetComponent (&menuButton)
                             .withParentComponent (findParentComponentOfClass<juce::AudioProcessorEditor>())
                             .withStandardItemHeight (juce::roundToInt (presetsBar.getHeight() * 0.7))
                             .withMinimumWidth (juce::roundToInt (menuButton.getHeight() * 8));

    // The header may be deleted before the asynchronous menu returns; the SafePointer then drops
    // the result.
    juce::Component::SafePointer<PluginHeaderComponent> safeThis (this);
    createBurgerMenu().showMenuAsync (options, [safeThis] (int result)
    {
        if (safeThis != nullptr)
            safeThis->handleBurgerMenuResult (result);
    });
}

void PluginHeaderComponent::handleBurgerMenuResult (int result)
{
    burgerMenuCallbacks->handleResult (result);
}

//==============================================================================
void PluginHeaderComponent::paint (juce::Graphics& g)
{
    g.fillAll (findColour (LookAndFeel::headerBackgroundColourId));
}

void PluginHeaderComponent::resized()
{
    // A look-and-feel layout takes precedence, and the return skips the built-in one.
    if (auto* methods = dynamic_cast<LookAndFeelMethods*> (&getLookAndFeel()))
    {
        if (showMenuButton)
            methods->layoutHeaderWithMenuButton (*this, menuButton, presetsBar, undoButton, redoButton,
                                                 makerLogoButton, productLogoButton, randomiseButton,
                                                 aButton, copyABButton, bButton);
        else
            methods->layoutHeader (*this, presetsBar, undoButton, redoButton, makerLogoButton,
                                   productLogoButton, randomiseButton, aButton, copyABButton, bButton);
        return;
    }

    const auto w = getWidth(), h = getHeight();

    // At 1050 x 60: reduced by 31 and 6 to a width of 988, q = 197, product logo 98 px on the
    // left, maker logo 197 px on the right.
    auto area1 = getLocalBounds().reduced (truncated (0.03 * w), truncated (0.1 * h));
    const auto q = truncated (0.2 * area1.getWidth());
    productLogoButton.setBounds (area1.removeFromLeft (juce::jmin (area1.getWidth(), q / 2)));
    makerLogoButton.setBounds (area1.removeFromRight (juce::jmin (area1.getWidth(), q)));

    // At 1050 x 60: 630 x 42 after the first reduction, then minus 144 and 4 on each side gives
    // 342 x 34, so bigH = 34.
    auto area2 = getLocalBounds().reduced (truncated (0.2 * w), truncated (0.15 * h));
    area2 = area2.reduced (truncated (0.23 * area2.getWidth()), truncated (0.1 * area2.getHeight()));
    const auto bigH = area2.getHeight();

    if (showMenuButton)
    {
        // A 34 px square grows by 11 on every side to 56 x 56, then a gap of round(6.8) = 7
        // follows it.
        const auto s = juce::jmin (area2.getWidth(), bigH);
        menuButton.setBounds (juce::Rectangle<int> (area2.getX(), area2.getY(), s, bigH).expanded (bigH / 3));
        area2.removeFromLeft (s);
        area2.removeFromLeft (juce::jmin (area2.getWidth(), juce::roundToInt (bigH * 0.2)));
    }

    // With bigH = 34, b = 20: three 20 px squares fill a 60 px block at the top of the area.
    const auto b = juce::roundToInt (bigH * 0.6);
    const auto block = area2.removeFromLeft (juce::jmin (area2.getWidth(), 3 * b));
    aButton.setBounds (block.getX(), block.getY(), b, b);
    copyABButton.setBounds (block.getX() + b, block.getY(), b, b);
    bButton.setBounds (block.getX() + 2 * b, block.getY(), b, b);

    // The presets bar takes what remains of the area at full bigH height.
    presetsBar.setBounds (area2.withHeight (bigH));

    if (randomiser != nullptr)
        randomiseButton.setBounds (presetsBar.getRight() + bigH, area2.getY(),
                                   juce::jmax (0, truncated (0.8 * bigH)), bigH);
}

void PluginHeaderComponent::colourChanged()
{
    // Images depend on the header colour, so they are rebuilt when it changes.
    rebuildButtons();
}

//==============================================================================
void PluginHeaderComponent::changeListenerCallback (juce::ChangeBroadcaster* source)
{
    // Ignores broadcasters other than this header's undo manager.
    if (undoManager != nullptr && source == undoManager)
        updateUndoButtons();
}

void PluginHeaderComponent::updateUndoButtons()
{
    // Assumes undoManager is non-null; both callers check before calling.
    undoButton.setEnabled (undoManager->canUndo());
    redoButton.setEnabled (undoManager->canRedo());
}

void PluginHeaderComponent::buttonClicked (juce::Button* button)
{
    if (button != &aButton && button != &bButton)
        return;

    const auto isA = button == &aButton;
    // Sets both states without notifications so the pair stays consistent and no further callbacks
    // are triggered.
    aButton.setToggleState (isA, juce::dontSendNotification);
    bButton.setToggleState (! isA, juce::dontSendNotification);

    if (abSwitchCallback != nullptr)
        abSwitchCallback (isA);
}

void PluginHeaderComponent::presetLoaded (const juce::File&)
{
    // Only the display returns to A; abSwitchCallback is not called, so the processor's A/B state
    // is left alone.
    aButton.setToggleState (true, juce::dontSendNotification);
    bButton.setToggleState (false, juce::dontSendNotification);
}

} // namespace vm::pluginCore
