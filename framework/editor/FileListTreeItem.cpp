/*
 * Implements one row of a file tree. Each item holds its file with size and date text, and an open
 * folder's sub-items are rebuilt from its listing by rebuildSubItems, reusing the items of entries
 * still listed. Openness changes are reported to the owner's controller, and destruction reports
 * folderClosed as well. Icons are taken from the image cache while painting, or created on the
 * listing's time-slice thread, stored under iconLock and followed by an asynchronous repaint of
 * the tree.
 */
#include "FileListTreeItem.h"

#include "FileTreeComponent.h"

#include <map>
#include <memory>

namespace juce
{
// JUCE's per-platform file icon (empty where the platform has none), defined in juce_gui_basics.
Image juce_createIconForFile (const File& file);
} // namespace juce

namespace vm::pluginCore
{

FileListTreeItem::FileListTreeItem (FileTreeComponent& treeOwner, const juce::File& f,
                                    const juce::DirectoryContentsList::FileInfo* info, int index)
    : file (f), owner (treeOwner), indexInListing (index)
{
    if (info != nullptr)
    {
        setDetails (*info, index);
    }
    else
    {
        // A null info marks the root, which counts as an expandable folder without asking the file
        // system.
        isDirectory = true; // the root folder
        expandable = true;
    }
}

void FileListTreeItem::setDetails (const juce::DirectoryContentsList::FileInfo& info, int index)
{
    indexInListing = index;
    fileSize = juce::File::descriptionOfSizeInBytes (info.fileSize);
    // Formats day, short month, two-digit year and 24-hour time.
    modTime = info.modificationTime.formatted ("%d %b '%y %H:%M");
    isDirectory = info.isDirectory;
}

FileListTreeItem::~FileListTreeItem()
{
    // Leaves the time-slice thread and the async queue first, so neither calls into the item once
    // it is gone.
    owner.directoryContentsList.getTimeSliceThread().removeTimeSliceClient (this);
    cancelPendingUpdate();
    // Reported for every destroyed item, whether or not it was ever opened.
    owner.getController().folderClosed (*this);
}

juce::String FileListTreeItem::getDisplayName (const juce::File& f)
{
    // The last path part is the name; for a path ending in a separator that part is empty, so the
    // full path is shown instead.
    const auto path = f.getFullPathName();
    const auto name = path.fromLastOccurrenceOf (juce::File::getSeparatorString(), false, false);
    return name.isNotEmpty() ? name : path;
}

void FileListTreeItem::rebuildSubItems (const juce::DirectoryContentsList& contents)
{
    // A listing reports its entries in batches while it scans: entries that are still listed keep their
    // items, so what the user opened or selected meanwhile stays open and selected.
    std::map<juce::File, std::unique_ptr<FileListTreeItem>> previous;

    // Walks backwards so removing item i keeps the lower indices valid. removeSubItem with false
    // detaches without deleting, and the map takes ownership.
    for (int i = getNumSubItems(); --i >= 0;)
    {
        if (auto* sub = dynamic_cast<FileListTreeItem*> (getSubItem (i)))
        {
            removeSubItem (i, false);
            previous[sub->file].reset (sub);
        }
    }

    for (int i = 0; i < contents.getNumFiles(); ++i)
    {
        juce::DirectoryContentsList::FileInfo info;
        if (! contents.getFileInfo (i, info))
            continue;

        const auto entry = contents.getFile (i);
        const auto found = previous.find (entry);

        // A reused item must be of the same kind, so a file replaced by a folder of the same name
        // gets a new item.
        if (found != previous.end() && found->second->isDirectory == info.isDirectory)
        {
            auto* kept = found->second.release();
            previous.erase (found);
            // Updates size, date and position only; the cached icon and expandability stay as they
            // were.
            kept->setDetails (info, i);
            addSubItem (kept);
        }
        else
        {
            addSubItem (new FileListTreeItem (owner, entry, &info, i));
        }
    }

    // Items of entries that have gone are deleted here, closing their folders.
}

//==============================================================================
bool FileListTreeItem::mightContainSubItems()
{
    if (! isDirectory)
        return false;

    if (! expandable.has_value())
    {
        // Worked out once: it lists the folder, and the tree asks on every paint.
        const auto& listing = owner.directoryContentsList;
        const auto* filter = listing.getFilter();
        const bool suitable = filter == nullptr || filter->isDirectorySuitable (file);
        // A filter rejecting the folder makes it a leaf. A tree that lists files lets any suitable
        // folder expand; a folders-only tree lets one expand only when it has a sub-folder.
        expandable = suitable && (listing.isFindingFiles() || FileTreeComponent::folderHasSubFolder (file));
    }

    return *expandable;
}

juce::String FileListTreeItem::getUniqueName() const { return file.getFullPathName(); }
int FileListTreeItem::getItemHeight() const          { return owner.getItemHeight(); }
juce::var FileListTreeItem::getDragSourceDescription() { return owner.getDragAndDropDescription(); }
juce::String FileListTreeItem::getAccessibilityName()  { return getDisplayName (file); }

void FileListTreeItem::itemOpennessChanged (bool isNowOpen)
{
    if (isNowOpen)
        owner.getController().folderOpened (*this);
    else
        owner.getController().folderClosed (*this);
}

void FileListTreeItem::paintItem (juce::Graphics& g, int width, int height)
{
    juce::Image iconToDraw;

    // A default File has no path and is drawn without an icon.
    if (file != juce::File())
    {
        // Cache lookup only, so painting never creates an icon. When none is cached, the item
        // joins the listing's thread, which creates one in useTimeSlice.
        updateIcon (true);

        const juce::ScopedLock sl (iconLock);
        if (icon.isNull())
            owner.directoryContentsList.getTimeSliceThread().addTimeSliceClient (this);
        iconToDraw = icon;
    }

    owner.getLookAndFeel().drawFileBrowserRow (g, width, height, file, getDisplayName (file), &iconToDraw,
                                               fileSize, modTime, isDirectory, isSelected(), indexInListing, owner);
}

void FileListTreeItem::itemClicked (const juce::MouseEvent& e)
{
    owner.sendMouseClickMessage (file, e);
}

void FileListTreeItem::itemDoubleClicked (const juce::MouseEvent& e)
{
    juce::TreeViewItem::itemDoubleClicked (e);
    owner.sendDoubleClickMessage (file);
}

void FileListTreeItem::itemSelectionChanged (bool)
{
    owner.sendSelectionChangeMessage();
}

//==============================================================================
int FileListTreeItem::useTimeSlice()
{
    updateIcon (false);
    // Returning -1 takes the client off the thread after one try. A file without an icon is
    // retried only when it is painted again.
    return -1;
}

void FileListTreeItem::handleAsyncUpdate()
{
    owner.repaint();
}

void FileListTreeItem::updateIcon (bool onlyUpdateIfCached)
{
    {
        const juce::ScopedLock sl (iconLock);
        if (! icon.isNull())
            return;
    }

    // The cache key is a hash of the path plus a fixed suffix, so every item for the same path
    // shares one cached icon.
    const auto hashCode = (file.getFullPathName() + "_iconCacheSalt").hashCode64();
    auto image = juce::ImageCache::getFromHashCode (hashCode);

    if (image.isNull() && ! onlyUpdateIfCached)
    {
        // The result is empty on platforms without file icons; then nothing is cached or
        // repainted.
        image = juce::juce_createIconForFile (file);

        if (image.isValid())
            juce::ImageCache::addImageToCache (image, hashCode);
    }

    if (image.isValid())
    {
        {
            const juce::ScopedLock sl (iconLock);
            icon = image;
        }

        // Posted rather than repainted here, since this may run on the time-slice thread. It fires
        // once per item, because afterwards the icon is set and updateIcon returns early.
        triggerAsyncUpdate();
    }
}

} // namespace vm::pluginCore
