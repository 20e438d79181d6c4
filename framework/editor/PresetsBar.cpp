/*
 * Builds the bar's menus from the preset folders on disk and turns menu picks, arrow clicks and
 * right-click actions into calls on the presets manager. rebuildPresetsMenu walks the user,
 * factory and designer roots recursively. Each time it adds a preset item it also appends that
 * file's path to presetFilePaths, so a menu id minus firstPresetItemId is the path's index in that
 * list. stepPreset uses the same list for the arrows. Manager notices only trigger an asynchronous
 * update, and the name is read from the manager again in handleAsyncUpdate.
 */
#include "framework/editor/PresetsBar.h"

#include "framework/lookandfeel/IconPaths.h"
#include "framework/lookandfeel/LookAndFeel.h"
#include "framework/processor/DataFolders.h"

#include <algorithm>
#include <vector>

namespace vm::pluginCore
{

namespace
{
    /** Natural order of full paths, ignoring case so that menus read the same on every platform; paths
        that differ only in case keep a fixed order. */
    bool naturalLess (const juce::File& a, const juce::File& b)
    {
        const auto& pa = a.getFullPathName();
        const auto& pb = b.getFullPathName();
        // compareNatural without case sensitivity puts "Preset 2" before "Preset 10". Only when it
        // calls two paths equal, as with "pad" and "Pad", does the case-sensitive compare decide,
        // so the order never depends on the input order.
        const auto natural = pa.compareNatural (pb, false);
        return natural != 0 ? natural < 0 : pa.compare (pb) < 0;
    }

    juce::String realPathOf (const juce::File& folder)
    {
        // A link and the folder it points to give the same path here, which lets the cycle check
        // in addFolderToMenu recognise a folder reached again through a link.
        return (folder.isSymbolicLink() ? folder.getLinkedTarget() : folder).getFullPathName();
    }
}

//==============================================================================
void PresetsBar::PresetNameButton::clicked (const juce::ModifierKeys& modifiers)
{
    // A right click falls through to onLeftClick when onRightClick is unset.
    if (modifiers.isRightButtonDown() && onRightClick != nullptr)
        onRightClick();
    else if (onLeftClick != nullptr)
        onLeftClick();
}

//==============================================================================
PresetsBar::PresetsBar (PluginProcessor& processor)
    : pluginProcessor (processor),
      presetsManager (processor.presetsManager),
      undoManager (&processor.undoManager)
{
    setOpaque (true);
    // The menu opens on mouse press, not on release.
    nameButton.setTriggeredOnMouseDown (true);
    nameButton.getProperties().set ("PresetsButton", true);

    for (auto* arrow : { &previousButton, &nextButton })
    {
        arrow->addListener (this);
        addAndMakeVisible (arrow);
    }

    nameButton.onLeftClick = [this] { showPresetsMenu(); };
    nameButton.onRightClick = [this] { showRightClickMenu(); };
    addAndMakeVisible (nameButton);

    // The listener is registered before the first update is queued, so a preset loaded in between
    // still leads to a name refresh. colourChanged builds the arrow images once here because they
    // depend on the background colour.
    presetsManager.addListener (this);
    rebuildPresetsMenu();
    addMouseListener (this, true);
    colourChanged();
    triggerAsyncUpdate();
}

PresetsBar::~PresetsBar()
{
    // Listening stops before the pending update is cancelled, so no notice can queue a new update
    // after the cancel.
    presetsManager.removeListener (this);
    cancelPendingUpdate();
}

//==============================================================================
void PresetsBar::setInsideHeader (bool isInsideHeader)
{
    insideHeader = isInsideHeader;
    // The framework items depend on insideHeader, so the menu has to be rebuilt.
    rebuildPresetsMenu();
}

juce::String PresetsBar::getPresetDisplayName (const juce::String& fullPath)
{
    // For "/x/Pads/Bass.preset" the separator is at 7 and the dot at 12, giving "Bass". For
    // "/x/a.b/Pad" the last dot comes before the separator, so the whole name "Pad" is kept. For
    // "/x/.hidden" nothing lies between separator and dot, so ".hidden" is kept.
    const auto separator = fullPath.lastIndexOfChar (juce::File::getSeparatorChar());
    const auto dot = fullPath.lastIndexOfChar ('.');

    if (separator + 1 < dot)
        return fullPath.substring (separator + 1, dot);

    return fullPath.substring (separator + 1);
}

void PresetsBar::updatePresetName()
{
    const auto path = presetsManager.getCurrentPresetFile().getFullPathName();
    // With no current preset the button keeps its earlier text, at first "Presets...".
    if (path.isEmpty())
        return;

    auto name = getPresetDisplayName (path);
    if (presetsManager.isDirty())
        name << "*";

    nameButton.setButtonText (name);
}

//==============================================================================
void PresetsBar::rebuildPresetsMenu()
{
    // Menu and path list are cleared together so their indices stay aligned.
    presetsMenu.clear();
    presetFilePaths.clear();

    if (! insideHeader)
    {
        // Save is only enabled for a writable preset inside the user folder; everything else has
        // to go through Save as.
        presetsMenu.addItem (saveItemId, TRANS ("Save"),
                             presetsManager.isCurrentPresetInUserFolder() && presetsManager.isCurrentPresetWritable());
        presetsMenu.addItem (saveAsItemId, TRANS ("Save as") + "...");
        presetsMenu.addSeparator();

        // The Init item appears only when the init preset file is valid.
        if (presetsManager.isValidPresetFile (presetsManager.getInitPresetFile()))
        {
            presetsMenu.addItem (initItemId, TRANS ("Init"));
            presetsMenu.addSeparator();
        }

        if (! pluginProcessor.getManualUrl().isEmpty())
            presetsMenu.addItem (manualItemId, TRANS ("Manual"));

        presetsMenu.addSeparator();
    }

    // Ids keep counting across all three roots. With 2 user presets and 3 factory presets, the
    // factory ones get ids 8 to 10 and indices 2 to 4.
    int nextItemId = firstPresetItemId;

    const std::pair<juce::File, const char*> roots[] = {
        { presetsManager.getUserFolder(), "User Presets" },
        { presetsManager.getFactoryFolder(), "Velmor Presets" },
        { presetsManager.getDesignerFolder(), "Designer Presets" }
    };

    for (const auto& [root, title] : roots)
    {
        // A root with no presets gets no section header at all.
        if (! presetsManager.folderContainsPresets (root))
            continue;

        presetsMenu.addSectionHeader (TRANS (title));
        addFolderToMenu (presetsMenu, root, nextItemId, presetFilePaths);
    }
}

void PresetsBar::addFolderToMenu (juce::PopupMenu& menu, const juce::File& folder, int& nextItemId,
                                  juce::StringArray& flatList)
{
    juce::StringArray foldersOnPath;
    // Each root starts with an empty chain of open folders.
    addFolderToMenu (menu, folder, nextItemId, flatList, foldersOnPath);
}

void PresetsBar::addFolderToMenu (juce::PopupMenu& menu, const juce::File& folder, int& nextItemId,
                                  juce::StringArray& flatList, juce::StringArray& foldersOnPath)
{
    const auto realPath = realPathOf (folder);
    // The real path stays on the chain while this folder's subfolders are walked, and is taken off
    // again at the end.
    foldersOnPath.add (realPath);

    // Only a "Legacy" folder directly under the factory root is treated specially; deeper calls
    // get other folders, so there this is false.
    const auto isFactoryRoot = folder == presetsManager.getFactoryFolder();
    const auto isLegacy = [isFactoryRoot] (const juce::File& f)
    {
        return isFactoryRoot && f.getFileName() == "Legacy" && f.isDirectory();
    };

    auto found = folder.findChildFiles (juce::File::findFilesAndDirectories | juce::File::ignoreHiddenFiles,
                                        false, "*");
    std::vector<juce::File> entries (found.begin(), found.end());
    // Non-legacy entries come before a Legacy folder, so it sorts last. Ties keep the natural path
    // order.
    std::stable_sort (entries.begin(), entries.end(), [&isLegacy] (const juce::File& a, const juce::File& b)
    {
        const auto legacyA = isLegacy (a), legacyB = isLegacy (b);
        if (legacyA != legacyB)
            return legacyB;

        return naturalLess (a, b);
    });

    // Read once per folder; used to tick the current preset and its enclosing submenus.
    const auto current = presetsManager.getCurrentPresetFile();
    const auto initFile = presetsManager.getInitPresetFile();

    for (const auto& listed : entries)
    {
        // JUCE follows symbolic links itself, but a Windows shell shortcut is a file to it: the menu follows
        // the shortcut as the search for presets does, and shows it under its own name without ".lnk". One
        // that leads nowhere is left out.
        const auto isShellShortcut = isShortcutFile (listed) && ! listed.isSymbolicLink();
        const auto entry = isShellShortcut ? resolveShortcut (listed) : listed;
        if (isShellShortcut && entry == listed)
            continue;

        // "Pads.lnk" is shown as "Pads", while entry is the resolved target.
        const auto shownAs = isShellShortcut ? listed.getSiblingFile (listed.getFileNameWithoutExtension()) : entry;

        if (entry.isDirectory())
        {
            // A folder link that leads back to a folder above would otherwise nest menus without end.
            if (foldersOnPath.contains (realPathOf (entry), ! juce::File::areFileNamesCaseSensitive())
                || ! presetsManager.folderContainsPresets (entry))
                continue;

            // The separator sets the Legacy submenu apart at the bottom.
            if (isLegacy (entry))
                menu.addSeparator();

            juce::PopupMenu subMenu;
            addFolderToMenu (subMenu, entry, nextItemId, flatList, foldersOnPath);
            // A submenu is ticked when the current preset lies anywhere below it.
            menu.addSubMenu (shownAs.getFileName(), subMenu, true, nullptr,
                             current != juce::File() && current.isAChildOf (entry));
        }
        else if (presetsManager.isValidPresetFile (entry) && entry != initFile)
        {
            const auto path = entry.getFullPathName();
            // The id and the path are added in the same step, which is what keeps id minus
            // firstPresetItemId equal to the path's index. The init file is left out because it
            // has its own item.
            menu.addItem (nextItemId++, getPresetDisplayName (shownAs.getFullPathName()), true,
                          path == current.getFullPathName());
            flatList.add (path);
        }
    }

    // Taking the folder off the chain lets a sibling branch list it again. Only a folder that
    // appears above itself is cut.
    foldersOnPath.removeString (realPath);
}

juce::PopupMenu::Options PresetsBar::getMenuOptions() const
{
    // The menu is at least as wide as the name button, with items 70% of its height; for a 30 px
    // button that is 21 px.
    return juce::PopupMenu::Options()
        .withTargetComponent (const_cast<PresetNameButton*> (&nameButton))
        .withParentComponent (findParentComponentOfClass<juce::AudioProcessorEditor>())
        .withStandardItemHeight (juce::roundToInt (nameButton.getHeight() * 0.7))
        .withMinimumWidth (nameButton.getWidth());
}

void PresetsBar::showPresetsMenu()
{
    // Rebuilt on each opening so that disk changes and the Save state are current.
    rebuildPresetsMenu();

    // The bar may be deleted while the asynchronous menu is open; the callback then does nothing.
    juce::Component::SafePointer<PresetsBar> safeThis (this);
    presetsMenu.showMenuAsync (getMenuOptions(), [safeThis] (int result)
    {
        if (safeThis != nullptr)
            safeThis->handlePresetsMenuResult (result);
    });
}

void PresetsBar::handlePresetsMenuResult (int result)
{
    // A result of 0 means the menu was dismissed.
    if (result <= 0)
        return;

    switch (result)
    {
        case saveItemId:   presetsManager.saveCurrentPreset(); break;
        case saveAsItemId: presetsManager.savePresetAs(); break;
        case initItemId:   presetsManager.loadPresetFile (presetsManager.getInitPresetFile(), undoManager); break;
        case manualItemId: openManual (pluginProcessor); break;
        default:
            // Ids outside the list are ignored, such as those from a menu built before a rebuild
            // emptied it.
            if (juce::isPositiveAndBelow (result - firstPresetItemId, presetFilePaths.size()))
                presetsManager.loadPresetFile (juce::File (presetFilePaths[result - firstPresetItemId]), undoManager);
            break;
    }
}

void PresetsBar::openManual (const PluginProcessor& processor)
{
    const auto url = processor.getManualUrl();
    if (! url.isEmpty())
        url.launchInDefaultBrowser();
}

//==============================================================================
juce::PopupMenu PresetsBar::createRightClickMenu() const
{
    juce::PopupMenu menu;
    menu.addItem (copyItemId, TRANS ("Copy to clipboard"));
    // Paste is enabled only while the clipboard holds text.
    menu.addItem (pasteItemId, TRANS ("Paste from clipboard"),
                  juce::SystemClipboard::getTextFromClipboard().isNotEmpty());
    menu.addSeparator();
    menu.addItem (setDefaultItemId, TRANS ("Set as Default Preset"),
                  presetsManager.isValidPresetFile (presetsManager.getCurrentPresetFile()));
    menu.addItem (revealItemId, TRANS ("Show preset in Finder"));
    return menu;
}

void PresetsBar::showRightClickMenu()
{
    // The path is captured now, so actions apply to the preset shown when the menu opened, even if
    // another preset loads before a choice is made.
    const auto presetPath = presetsManager.getCurrentPresetFile().getFullPathName();

    juce::Component::SafePointer<PresetsBar> safeThis (this);
    createRightClickMenu().showMenuAsync (getMenuOptions(), [safeThis, presetPath] (int result)
    {
        if (safeThis != nullptr)
            safeThis->handleRightClickMenuResult (result, presetPath);
    });
}

void PresetsBar::handleRightClickMenuResult (int result, const juce::String& presetPath)
{
    // An empty or relative path becomes File().
    const auto preset = juce::File::isAbsolutePath (presetPath) ? juce::File (presetPath) : juce::File();

    switch (result)
    {
        case copyItemId:
            presetsManager.copyStateToClipboard();
            break;

        case pasteItemId:
            if (const auto text = juce::SystemClipboard::getTextFromClipboard(); text.isNotEmpty())
                presetsManager.applyPastedText (text);
            break;

        case setDefaultItemId:
            presetsManager.setAsDefaultPreset (preset);
            break;

        case revealItemId:
            if (revealFile != nullptr)
                revealFile (preset != juce::File() && ! preset.isDirectory() ? preset : presetsManager.getUserFolder());
            break;

        default:
            break;
    }
}

//==============================================================================
void PresetsBar::stepPreset (bool forward)
{
    if (presetFilePaths.isEmpty())
        return;

    const auto index = presetFilePaths.indexOf (presetsManager.getCurrentPresetFile().getFullPathName());
    const auto size = presetFilePaths.size();

    int target = 0;
    // With 5 presets and the current one at 0, back gives (0+5-1)%5 = 4 and forward from 4 gives
    // 0. When the current preset is not listed (index -1), either direction loads index 0.
    if (index >= 0)
        target = forward ? (index + 1) % size : (index + size - 1) % size;

    presetsManager.loadPresetFile (juce::File (presetFilePaths[target]), undoManager);
}

void PresetsBar::buttonClicked (juce::Button* button)
{
    if (button == &nextButton || button == &previousButton)
        stepPreset (button == &nextButton);
}

//==============================================================================
void PresetsBar::paint (juce::Graphics& g)
{
    g.fillAll (findColour (LookAndFeel::presetsBarBackgroundColourId));
}

void PresetsBar::resized()
{
    // A look-and-feel that implements LookAndFeelMethods takes over the whole layout.
    if (auto* methods = dynamic_cast<LookAndFeelMethods*> (&getLookAndFeel()))
    {
        methods->layoutPresetsBar (*this, nameButton, previousButton, nextButton);
        return;
    }

    // With w=200, h=24: inset 4, both arrows 24 wide and 16 high, and the name gets x 24 to 176.
    // When the bar is narrower than two squares, the next arrow gets only what is left after the
    // first.
    const auto w = getWidth(), h = getHeight();
    const auto inset = h / 6;
    const auto m = juce::jmin (w, h);
    const auto m2 = juce::jmax (0, juce::jmin (w - m, h));
    const auto arrowHeight = juce::jmax (0, h - 2 * inset);

    previousButton.setBounds (0, inset, juce::jmax (0, m), arrowHeight);
    nextButton.setBounds (w - m2, inset, m2, arrowHeight);
    nameButton.setBounds (m, 0, juce::jmax (0, w - m - m2), h);
}

void PresetsBar::colourChanged()
{
    const auto c = findColour (LookAndFeel::presetsBarBackgroundColourId);
    const auto c30 = c.contrasting (0.3f), c50 = c.contrasting (0.5f), c70 = c.contrasting (0.7f);

    auto arrow = createArrowIconPath();
    setPathButtonImages (nextButton, arrow, c30, arrow, c70, c50, c50);

    // The same arrow turned by half a turn points the other way for "previous".
    arrow.applyTransform (juce::AffineTransform::rotation (3.1415927f));
    setPathButtonImages (previousButton, arrow, c30, arrow, c70, c50, c50);
}

} // namespace vm::pluginCore
