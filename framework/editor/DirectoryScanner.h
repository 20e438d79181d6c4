#pragma once

#include <JuceHeader.h>

#include <map>
#include <memory>

namespace vm::pluginCore
{

/** Keeps one folder listing per open folder of a file tree, all scanned like the tree's root listing (same
    filter, same kinds of entry, same background thread), and reports every change of any of them.

    The root listing belongs to the caller and must outlive the scanner; the sub-folder listings belong to
    the scanner. Change reports arrive on the message thread, where every call here is made. */
class DirectoryScanner : private juce::ChangeListener
{
public:
    class Listener
    {
    public:
        virtual ~Listener() = default;

        /** The listing of `folder` changed (entries found, scan finished, or the root folder replaced). */
        virtual void folderContentsChanged (const juce::File& folder, const juce::DirectoryContentsList& contents) = 0;
    };

    DirectoryScanner (juce::DirectoryContentsList& rootListing, Listener& listener);
    ~DirectoryScanner() override;

    juce::DirectoryContentsList& getRootListing() noexcept { return root; }

    /** Starts scanning `folder` (the root folder uses the root listing) and returns its listing. */
    const juce::DirectoryContentsList& open (const juce::File& folder);

    /** Stops scanning `folder` and drops its listing. */
    void close (const juce::File& folder);

    bool isOpen (const juce::File& folder) const;

private:
    void changeListenerCallback (juce::ChangeBroadcaster*) override;

    juce::DirectoryContentsList& root;
    Listener& listener;
    std::map<juce::File, std::unique_ptr<juce::DirectoryContentsList>> subFolders;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (DirectoryScanner)
};

} // namespace vm::pluginCore
