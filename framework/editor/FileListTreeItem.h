#pragma once

#include <JuceHeader.h>

#include <optional>

namespace vm::pluginCore
{

class FileTreeComponent;

/** One file or folder of a `FileTreeComponent`.

    Its sub-items come from the tree's scanner while it is open. Its icon is loaded on the listing's
    background thread (a time slice) and cached; the tree repaints through an asynchronous update once the
    icon is there. Everything else runs on the message thread. */
class FileListTreeItem : public juce::TreeViewItem,
                         private juce::TimeSliceClient,
                         private juce::AsyncUpdater
{
public:
    /** `info` describes the entry as its listing found it; null for the tree's root folder. */
    FileListTreeItem (FileTreeComponent& owner, const juce::File& file,
                      const juce::DirectoryContentsList::FileInfo* info, int indexInListing);
    ~FileListTreeItem() override;

    /** The text shown for the item: its path after the last separator, so a shortcut keeps its own name. */
    static juce::String getDisplayName (const juce::File& file);

    /** Makes the sub-items match the entries of `contents`, keeping the items of entries still listed. */
    void rebuildSubItems (const juce::DirectoryContentsList& contents);

    bool isFolder() const noexcept { return isDirectory; }
    const juce::String& getSizeText() const noexcept { return fileSize; }
    const juce::String& getDateText() const noexcept { return modTime; }

    //==============================================================================
    bool mightContainSubItems() override;
    juce::String getUniqueName() const override;
    int getItemHeight() const override;
    juce::var getDragSourceDescription() override;
    void itemOpennessChanged (bool isNowOpen) override;
    void paintItem (juce::Graphics&, int width, int height) override;
    juce::String getAccessibilityName() override;
    void itemClicked (const juce::MouseEvent&) override;
    void itemDoubleClicked (const juce::MouseEvent&) override;
    void itemSelectionChanged (bool isNowSelected) override;

    const juce::File file;

private:
    int useTimeSlice() override;
    void handleAsyncUpdate() override;
    void updateIcon (bool onlyUpdateIfCached);
    void setDetails (const juce::DirectoryContentsList::FileInfo& info, int index);

    FileTreeComponent& owner;
    int indexInListing;
    bool isDirectory = true;
    std::optional<bool> expandable;
    juce::String fileSize, modTime;

    juce::CriticalSection iconLock;
    juce::Image icon; // guarded by iconLock: the time-slice thread fills it

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (FileListTreeItem)
};

} // namespace vm::pluginCore
