/*
 * Builds and maintains the tree. The component makes a root item from the listing's folder and
 * opens it. Its Controller ties each open item to a background scan through DirectoryScanner, and
 * rebuilds that item's children whenever the folder's listing reports a change. A requested
 * selection is kept in pendingSelection and retried after each open and each rebuild, walking down
 * from the root through the folders that contain the target. Selecting a file deep in an unscanned
 * tree therefore completes over several scan callbacks.
 */
#include "FileTreeComponent.h"

#include "FileListTreeItem.h"
#include "framework/processor/DataFolders.h"

namespace vm::pluginCore
{

//==============================================================================
FileTreeComponent::Controller::Controller (FileTreeComponent& treeOwner)
    : owner (treeOwner), scanner (treeOwner.directoryContentsList, *this)
{
}

void FileTreeComponent::Controller::folderOpened (FileListTreeItem& item)
{
    // Registered before scanning so folderContentsChanged can find the item; the children are
    // rebuilt from the listing as it stands now, then any pending selection is retried against
    // them.
    openItems[item.file] = &item;
    item.rebuildSubItems (scanner.open (item.file));
    owner.selectPendingFile();
}

void FileTreeComponent::Controller::folderClosed (FileListTreeItem& item)
{
    const auto found = openItems.find (item.file);
    // Only the item registered for this file is closed: an item that is not the one in the map
    // leaves the entry and its scan alone.
    if (found == openItems.end() || found->second != &item)
        return;

    openItems.erase (found);
    scanner.close (item.file);
    item.clearSubItems();
}

void FileTreeComponent::Controller::folderContentsChanged (const juce::File& folder,
                                                           const juce::DirectoryContentsList& contents)
{
    // The root listing is the component's own; if it reports a folder other than the root item's,
    // the listing was redirected, so the whole tree is rebuilt instead of one item.
    if (&contents == &scanner.getRootListing())
    {
        const auto* root = dynamic_cast<FileListTreeItem*> (owner.getRootItem());
        if (root == nullptr || root->file != folder)
        {
            owner.refresh(); // the listing was pointed at another folder
            return;
        }
    }

    const auto found = openItems.find (folder);
    // Reports for folders that are no longer open, or were never opened, are ignored.
    if (found == openItems.end() || ! found->second->isOpen())
        return;

    found->second->rebuildSubItems (contents);
    owner.selectPendingFile();
}

//==============================================================================
FileTreeComponent::FileTreeComponent (juce::DirectoryContentsList& listToShow)
    : juce::DirectoryContentsDisplayComponent (listToShow),
      controller (std::make_unique<Controller> (*this))
{
    // The root stands for the listing's folder itself, so only its entries show; refresh builds
    // the root and opens it.
    setRootItemVisible (false);
    refresh();
}

FileTreeComponent::~FileTreeComponent()
{
    deleteRootItem(); // the items tell the controller they are gone, so it must still exist
}

void FileTreeComponent::refresh()
{
    // The old items go first, so they close through the controller before the new root registers
    // under the same folder.
    deleteRootItem();

    auto* root = new FileListTreeItem (*this, directoryContentsList.getDirectory(), nullptr, -1);
    setRootItem (root);
    root->setOpen (true);
}

juce::File FileTreeComponent::getSelectedFile (int index) const
{
    if (auto* item = dynamic_cast<const FileListTreeItem*> (getSelectedItem (index)))
        return item->file;

    return {};
}

void FileTreeComponent::deselectAllFiles()
{
    clearSelectedItems();
}

void FileTreeComponent::scrollToTop()
{
    getViewport()->getVerticalScrollBar().setCurrentRangeStart (0);
}

void FileTreeComponent::setSelectedFile (const juce::File& target)
{
    clearSelectedItems();

    const auto rootFolder = directoryContentsList.getDirectory();
    // Only files below the listing's folder can be reached from the root. With root /a, the target
    // /a/b/c.wav is kept, while /x.wav becomes an empty File and leaves nothing selected.
    pendingSelection = target.isAChildOf (rootFolder) ? target : juce::File();
    selectPendingFile();
}

void FileTreeComponent::selectPendingFile()
{
    auto* item = dynamic_cast<FileListTreeItem*> (getRootItem());

    // Each pass looks at one level for the target itself or for the folder holding it. With root
    // /a and target /a/b/c, the first pass finds /a/b. If /a/b is closed, it is opened and the
    // call returns; the listing then calls back, and the next pass descends into /a/b and selects
    // c.
    while (item != nullptr && pendingSelection != juce::File())
    {
        FileListTreeItem* next = nullptr;

        for (int i = 0; i < item->getNumSubItems() && next == nullptr; ++i)
        {
            if (auto* sub = dynamic_cast<FileListTreeItem*> (item->getSubItem (i)))
            {
                if (sub->file == pendingSelection)
                {
                    // Cleared before selecting, so later scan reports do not select the file
                    // again.
                    pendingSelection = juce::File();
                    sub->setSelected (true, true);
                    scrollToKeepItemVisible (sub);
                    return;
                }

                if (sub->isFolder() && pendingSelection.isAChildOf (sub->file))
                    next = sub;
            }
        }

        if (next == nullptr)
            return; // not listed yet: tried again when the scan reports more entries

        if (! next->isOpen())
        {
            next->setOpen (true); // opening lists the folder, which calls back here
            return;
        }

        item = next;
    }
}

void FileTreeComponent::setItemHeight (int newHeight)
{
    // Only a real change tells the root item that the tree has changed, so the items are laid out
    // again at the new height.
    if (itemHeight == newHeight)
        return;

    itemHeight = newHeight;

    if (auto* root = getRootItem())
        root->treeHasChanged();
}

bool FileTreeComponent::folderHasSubFolder (const juce::File& folder)
{
    return folderContainsMatchingFile (folder, juce::File::findDirectories, true, "*");
}

} // namespace vm::pluginCore
