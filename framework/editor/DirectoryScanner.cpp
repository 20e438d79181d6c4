/*
 * Keeps a map from open folders to their own DirectoryContentsList, each built with the root
 * listing's filter, thread and entry kinds. Change messages from the root or any map entry are
 * forwarded to the listener along with the folder they belong to. The root is never stored in the
 * map: open, close and isOpen check it first, so closing the root does nothing.
 */
#include "DirectoryScanner.h"

namespace vm::pluginCore
{

DirectoryScanner::DirectoryScanner (juce::DirectoryContentsList& rootListing, Listener& l)
    : root (rootListing), listener (l)
{
    root.addChangeListener (this);
}

DirectoryScanner::~DirectoryScanner()
{
    root.removeChangeListener (this);

    for (auto& entry : subFolders)
        entry.second->removeChangeListener (this);
}

const juce::DirectoryContentsList& DirectoryScanner::open (const juce::File& folder)
{
    if (folder == root.getDirectory())
        return root;

    // operator[] inserts an empty slot on first use, which is filled below. A second open of the
    // same folder returns the listing already there.
    auto& listing = subFolders[folder];

    if (listing == nullptr)
    {
        // Shares the root's time-slice thread, so every listing scans on that one thread.
        listing = std::make_unique<juce::DirectoryContentsList> (root.getFilter(), root.getTimeSliceThread());
        listing->addChangeListener (this);
        listing->setDirectory (folder, root.isFindingDirectories(), root.isFindingFiles());
    }

    return *listing;
}

void DirectoryScanner::close (const juce::File& folder)
{
    const auto found = subFolders.find (folder);
    if (found == subFolders.end())
        return;

    // Detached before erase, because erasing destroys the unique_ptr and with it the listing.
    found->second->removeChangeListener (this);
    subFolders.erase (found);
}

bool DirectoryScanner::isOpen (const juce::File& folder) const
{
    return folder == root.getDirectory() || subFolders.count (folder) > 0;
}

void DirectoryScanner::changeListenerCallback (juce::ChangeBroadcaster* source)
{
    if (source == &root)
    {
        listener.folderContentsChanged (root.getDirectory(), root);
        return;
    }

    // Linear search by listing pointer, since the map is keyed by folder rather than by listing.
    for (auto& entry : subFolders)
    {
        if (entry.second.get() == source)
        {
            // Copy the key: the listener may close folders, which erases map entries.
            const auto folder = entry.first;
            listener.folderContentsChanged (folder, *entry.second);
            return;
        }
    }
}

} // namespace vm::pluginCore
