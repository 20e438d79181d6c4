#include "FolderTreeComponent.h"

namespace vm::pluginCore
{

namespace
{
juce::TimeSliceThread& started (juce::TimeSliceThread& thread)
{
    thread.startThread (juce::Thread::Priority::low);
    return thread;
}

/** The tree builds its root from the listing's folder, so the folder is set before the tree is made. */
juce::DirectoryContentsList& showingFoldersOf (juce::DirectoryContentsList& list, const juce::File& rootFolder)
{
    list.setDirectory (rootFolder, true, false);
    return list;
}
} // namespace

FolderTreeComponent::FolderTreeComponent (const juce::File& rootFolder, std::unique_ptr<juce::FileFilter> filter)
    : fileFilter (std::move (filter)),
      folderList (fileFilter.get(), started (scanThread)),
      tree (showingFoldersOf (folderList, rootFolder))
{
    tree.addListener (this);
    addAndMakeVisible (tree);
}

FolderTreeComponent::~FolderTreeComponent()
{
    tree.removeListener (this);
}

void FolderTreeComponent::resized()
{
    tree.setBounds (getLocalBounds().reduced (1));
}

void FolderTreeComponent::selectionChanged()
{
    const auto folder = tree.getSelectedFile (0);
    if (! folder.exists())
        return;

    currentFolder = folder;
    JUCE_BEGIN_IGNORE_WARNINGS_GCC_LIKE ("-Wdangling-pointer") // GCC 12 misreads the list's iterator bookkeeping
    listeners.call ([&folder] (Listener& l) { l.currentFolderChanged (folder); });
    JUCE_END_IGNORE_WARNINGS_GCC_LIKE
}

} // namespace vm::pluginCore
