#pragma once

#include "DirectoryScanner.h"

#include <map>
#include <memory>

namespace vm::pluginCore
{

class FileListTreeItem;

/** A tree of the files and folders of a `juce::DirectoryContentsList`, in the manner of
    `juce::FileTreeComponent`: each opened folder is scanned in the background and its entries appear as
    they are found. A folder offers to open only when it can show something: the list's filter accepts it
    as a folder and, in a tree of folders alone, it holds at least one sub-folder.

    The listing must outlive the tree and be scanned by a running `juce::TimeSliceThread`. Message thread. */
class FileTreeComponent : public juce::TreeView,
                          public juce::DirectoryContentsDisplayComponent
{
public:
    /** Keeps the tree's items in step with the scanned folders. */
    class Controller : public DirectoryScanner::Listener
    {
    public:
        explicit Controller (FileTreeComponent& owner);

        void folderOpened (FileListTreeItem& item);
        void folderClosed (FileListTreeItem& item);

        void folderContentsChanged (const juce::File& folder, const juce::DirectoryContentsList& contents) override;

        DirectoryScanner& getScanner() noexcept { return scanner; }

    private:
        FileTreeComponent& owner;
        DirectoryScanner scanner;
        std::map<juce::File, FileListTreeItem*> openItems;
    };

    explicit FileTreeComponent (juce::DirectoryContentsList& listToShow);
    ~FileTreeComponent() override;

    /** Rebuilds the whole tree from the listing's current folder. */
    void refresh();

    //==============================================================================
    int getNumSelectedFiles() const override { return getNumSelectedItems(); }
    juce::File getSelectedFile (int index = 0) const override;
    void deselectAllFiles() override;
    void scrollToTop() override;

    /** Selects `target`, opening the folders on its way; when they are still being scanned the selection
        is made as soon as the target appears. */
    void setSelectedFile (const juce::File& target) override;

    void setDragAndDropDescription (const juce::String& description) { dragAndDropDescription = description; }
    const juce::String& getDragAndDropDescription() const noexcept   { return dragAndDropDescription; }

    void setItemHeight (int newHeight);
    int getItemHeight() const noexcept { return itemHeight; }

    Controller& getController() noexcept { return *controller; }

    /** True when `folder` holds at least one sub-folder (a shortcut to a folder counts). */
    static bool folderHasSubFolder (const juce::File& folder);

private:
    friend class Controller;
    void selectPendingFile();

    std::unique_ptr<Controller> controller;
    juce::String dragAndDropDescription;
    juce::File pendingSelection;
    int itemHeight = 22;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (FileTreeComponent)
};

} // namespace vm::pluginCore
