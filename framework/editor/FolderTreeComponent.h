#pragma once

#include "FileTreeComponent.h"

#include <memory>

namespace vm::pluginCore
{

/** A tree of the folders below a root folder, for choosing one of them.

    It owns its folder listing (folders only, scanned on its own background thread) and an optional filter;
    when the selection moves to a folder that exists, that folder becomes the current one and the listeners
    hear it. Message thread only. */
class FolderTreeComponent : public juce::Component,
                            public juce::FileBrowserListener
{
public:
    class Listener
    {
    public:
        virtual ~Listener() = default;
        virtual void currentFolderChanged (const juce::File& folder) = 0;
    };

    explicit FolderTreeComponent (const juce::File& rootFolder, std::unique_ptr<juce::FileFilter> filter = {});
    ~FolderTreeComponent() override;

    void addListener (Listener* l)    { listeners.add (l); }
    void removeListener (Listener* l) { listeners.remove (l); }

    juce::File getCurrentFolder() const { return currentFolder; }
    FileTreeComponent& getTree() noexcept { return tree; }
    juce::DirectoryContentsList& getFolderList() noexcept { return folderList; }

    void resized() override;

    //==============================================================================
    void selectionChanged() override;
    void fileClicked (const juce::File&, const juce::MouseEvent&) override {}
    void fileDoubleClicked (const juce::File&) override {}
    void browserRootChanged (const juce::File&) override {}

private:
    juce::TimeSliceThread scanThread { "Folder tree scanner" };
    std::unique_ptr<juce::FileFilter> fileFilter;
    juce::DirectoryContentsList folderList;
    FileTreeComponent tree;
    juce::File currentFolder;
    juce::ListenerList<Listener> listeners;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (FolderTreeComponent)
};

} // namespace vm::pluginCore
