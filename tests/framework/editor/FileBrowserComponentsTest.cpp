/*
 * Tests the file table, the file tree and the folder tree against a real temporary directory.
 * BrowserFixture writes a small tree of files and folders in SetUp and starts the background
 * thread that the DirectoryContentsList scans on. It removes the whole tree again in TearDown.
 * Scanning and the components' updates both arrive through the message loop, so tests pump it with
 * pumpUntil until counts or selections settle. The table fixture builds its component before
 * scanning and the tree fixture builds its component after scanning. Both release their component
 * before the base TearDown stops the thread and deletes the folder.
 */
#include "framework/editor/FileListTreeItem.h"
#include "framework/editor/FileTableComponent.h"
#include "framework/editor/FileTreeComponent.h"
#include "framework/editor/FolderTreeComponent.h"
#include "framework/lookandfeel/LookAndFeel.h"

#include <gtest/gtest.h>

#include <memory>

namespace
{
using vm::pluginCore::FileListTreeItem;
using vm::pluginCore::FileTableComponent;
using vm::pluginCore::FileTreeComponent;
using vm::pluginCore::FolderTreeComponent;
using vm::pluginCore::TableLabel;

// Runs the message loop in 5 ms slices until the predicate holds or the timeout ends. It returns
// the predicate's final value, so a condition met during the last slice still counts as success.
template <typename Predicate>
bool pumpUntil (Predicate done, int timeoutMs = 10000)
{
    const auto end = juce::Time::getMillisecondCounter() + (juce::uint32) timeoutMs;
    while (! done() && juce::Time::getMillisecondCounter() < end)
        juce::MessageManager::getInstance()->runDispatchLoopUntil (5);
    return done();
}

// Builds a mouse event at (2, 2) on the target, with the target as both the event component and
// the originator. The down position and time equal the current ones, and the click count is set so
// the same helper can describe a double click.
juce::MouseEvent makeClick (juce::Component& target, juce::ModifierKeys mods, int clicks = 1)
{
    const juce::Point<float> pos (2.0f, 2.0f);
    const auto now = juce::Time::getCurrentTime();
    return { juce::Desktop::getInstance().getMainMouseSource(), pos, mods,
             juce::MouseInputSource::defaultPressure, 0.0f, 0.0f, 0.0f, 0.0f,
             &target, &target, now, pos, now, clicks, false };
}

// Compares only the red, green and blue channels, each within the tolerance, and ignores alpha.
bool sameColour (juce::Colour a, juce::Colour b, int tolerance = 2)
{
    return std::abs (a.getRed() - b.getRed()) <= tolerance && std::abs (a.getGreen() - b.getGreen()) <= tolerance
        && std::abs (a.getBlue() - b.getBlue()) <= tolerance;
}

/** root/ a.vmpreset, b.txt, Deep/Inner/x.vmpreset, Empty/, Sub/c.vmpreset */
struct BrowserFixture : public ::testing::Test
{
    // A fresh UUID in the folder name keeps concurrent or leftover runs from sharing a directory.
    juce::File root = juce::File::getSpecialLocation (juce::File::tempDirectory).getChildFile ("browser-" + juce::Uuid().toString());
    juce::TimeSliceThread thread { "test scanner" };
    // A null filter lets the list show every entry, and the scan runs on the thread above, which
    // SetUp has to start.
    juce::DirectoryContentsList list { nullptr, thread };

    void SetUp() override
    {
        ASSERT_TRUE (root.createDirectory());
        ASSERT_TRUE (root.getChildFile ("a.vmpreset").replaceWithText ("0123456789"));
        ASSERT_TRUE (root.getChildFile ("b.txt").replaceWithText ("x"));
        // JUCE's File::create also makes the missing Deep and Inner parent folders.
        ASSERT_TRUE (root.getChildFile ("Deep/Inner/x.vmpreset").create());
        ASSERT_TRUE (root.getChildFile ("Empty").createDirectory());
        ASSERT_TRUE (root.getChildFile ("Sub/c.vmpreset").create());
        thread.startThread();
    }

    void TearDown() override
    {
        // The scanning thread is stopped before the folder is deleted, so no scan runs over files
        // that are disappearing.
        thread.stopThread (2000);
        root.deleteRecursively();
    }

    // expectedEntries counts only the root's own children. With both folders and files that is 5
    // (a.vmpreset, b.txt, Deep, Empty, Sub), and with folders alone it is 3.
    void scan (bool folders, bool files, int expectedEntries)
    {
        list.setDirectory (root, folders, files);
        ASSERT_TRUE (pumpUntil ([&] { return ! list.isStillLoading() && list.getNumFiles() == expectedEntries; }));
        // The list may finish loading before its final change message is delivered, so one more
        // short run of the loop lets listeners see it.
        juce::MessageManager::getInstance()->runDispatchLoopUntil (20); // deliver the last change message
    }

    juce::File file (const char* relativePath) const { return root.getChildFile (relativePath); }
};

//==============================================================================
struct FileTableTest : public BrowserFixture
{
    std::unique_ptr<FileTableComponent> table;

    void SetUp() override
    {
        BrowserFixture::SetUp();
        // The table is made before the scan so that it receives the list's change messages as
        // entries arrive.
        table = std::make_unique<FileTableComponent> (list);
        table->setBounds (0, 0, 600, 300);
        scan (true, true, 5);
        ASSERT_TRUE (pumpUntil ([&] { return table->getTable().getNumRows() == 5; }));
    }

    void TearDown() override
    {
        // The table refers to the fixture's list, so it is destroyed before the base teardown
        // runs.
        table.reset();
        BrowserFixture::TearDown();
    }

    // JUCE's getCellComponent takes the column id first, then the row. The result is null when the
    // cell does not exist or is not a TableLabel.
    TableLabel* cell (int row, int column)
    {
        return dynamic_cast<TableLabel*> (table->getTable().getCellComponent (column, row));
    }

    // Returns the file's index in the list, which these tests treat as its table row, or -1 when
    // the file is not listed.
    int rowOf (const juce::File& f)
    {
        for (int i = 0; i < list.getNumFiles(); ++i)
            if (list.getFile (i) == f)
                return i;
        return -1;
    }
};

TEST_F (FileTableTest, ListsEveryEntryWithNameSizeAndDate)
{
    for (int row = 0; row < list.getNumFiles(); ++row)
    {
        const auto f = list.getFile (row);
        auto* name = cell (row, FileTableComponent::nameColumn);
        auto* size = cell (row, FileTableComponent::sizeColumn);
        auto* date = cell (row, FileTableComponent::dateColumn);
        ASSERT_NE (name, nullptr);
        ASSERT_NE (size, nullptr);
        ASSERT_NE (date, nullptr);

        EXPECT_EQ (name->getText(), f.getFileName());
        EXPECT_EQ (name->getRow(), row);
        EXPECT_EQ (size->getColumnId(), FileTableComponent::sizeColumn);
        // Folders show an empty size cell, and only files show a formatted size.
        EXPECT_EQ (size->getText(), f.isDirectory() ? juce::String() : juce::File::descriptionOfSizeInBytes (f.getSize()));
        EXPECT_EQ (date->getText(), f.getLastModificationTime().formatted ("%d %b '%y %H:%M"));
    }

    // a.vmpreset holds the ten characters "0123456789", so its size reads "10 bytes".
    EXPECT_EQ (cell (rowOf (file ("a.vmpreset")), FileTableComponent::sizeColumn)->getText(), "10 bytes");
}

TEST_F (FileTableTest, LeftClickSelectsTheRowAndReportsItsFile)
{
    juce::Array<juce::File> clicked;
    table->onFileClicked = [&] (const juce::File& f) { clicked.add (f); };

    const auto row = rowOf (file ("b.txt"));
    auto* label = cell (row, FileTableComponent::dateColumn);
    ASSERT_NE (label, nullptr);

    // The event comes from a cell label but is given to the table, which must resolve it to the
    // label's row.
    table->mouseDown (makeClick (*label, juce::ModifierKeys::leftButtonModifier));
    EXPECT_EQ (table->getTable().getSelectedRow(), row);
    EXPECT_EQ (table->getSelectedFile (0), file ("b.txt"));
    EXPECT_EQ (clicked, juce::Array<juce::File> { file ("b.txt") });

    // A double click reports once more and keeps the selection.
    table->mouseDown (makeClick (*label, juce::ModifierKeys::leftButtonModifier, 2));
    table->mouseDoubleClick (makeClick (*label, juce::ModifierKeys::leftButtonModifier, 2));
    EXPECT_EQ (clicked.size(), 2);
    EXPECT_EQ (table->getNumSelectedFiles(), 1);

    // Selecting a folder works the same as selecting a file, and selecting a file that is not
    // listed clears the selection instead of keeping the old one.
    table->setSelectedFile (file ("Sub"));
    EXPECT_EQ (table->getSelectedFile (0), file ("Sub"));
    table->setSelectedFile (root.getChildFile ("missing"));
    EXPECT_EQ (table->getNumSelectedFiles(), 0);
}

// The menu must hold one enabled item with an action and nothing else.
TEST_F (FileTableTest, RightClickMenuOffersOnlyToRevealTheFile)
{
    auto menu = table->createRevealMenu (file ("a.vmpreset"));

    juce::StringArray items;
    for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
    {
        items.add (it.getItem().text);
        EXPECT_TRUE (it.getItem().isEnabled);
        EXPECT_TRUE (it.getItem().action != nullptr);
    }

    EXPECT_EQ (items, juce::StringArray ("Reveal in the explorer"));
}

// The selected row's fill is the list background brightened by 0.1, and unselected rows show the
// plain background.
TEST_F (FileTableTest, SelectedRowIsDrawnBrighterThanTheBackground)
{
    const juce::Colour background (0xff203040);
    table->setColour (juce::ListBox::backgroundColourId, background);
    table->getTable().selectRow (1);

    const auto image = table->createComponentSnapshot (table->getLocalBounds());
    const auto pixelInRow = [&] (int row)
    {
        const auto area = table->getTable().getRowPosition (row, true);
        // x 580 samples near the right edge of the 600 px table.
        return image.getPixelAt (580, area.getCentreY());
    };

    EXPECT_TRUE (sameColour (pixelInRow (0), background)) << pixelInRow (0).toString();
    EXPECT_TRUE (sameColour (pixelInRow (1), background.brighter (0.1f))) << pixelInRow (1).toString();
    // Worked per channel, red 0x20 = 32 gives 255 - 223 / 1.1 = 52.3, so 0x34. Green 48 gives
    // 66.8, so 0x42, and blue 64 gives 81.4, so 0x51.
    EXPECT_TRUE (sameColour (background.brighter (0.1f), juce::Colour (0xff344251), 0)); // 255 - (255 - c) / 1.1, truncated
}

// A look-and-feel that implements the table's row method, used to show that the table draws row
// backgrounds through it.
struct RowPainter : public juce::LookAndFeel_V4, public FileTableComponent::LookAndFeelMethods
{
    void drawFileTableRowBackground (juce::Graphics& g, int, int, bool selected, FileTableComponent&) override
    {
        g.fillAll (selected ? juce::Colours::red : juce::Colours::green);
    }
};

TEST_F (FileTableTest, LookAndFeelCanDrawTheRows)
{
    RowPainter painter;
    table->setLookAndFeel (&painter);
    table->getTable().selectRow (2);

    const auto image = table->createComponentSnapshot (table->getLocalBounds());
    const auto y = [&] (int row) { return table->getTable().getRowPosition (row, true).getCentreY(); };
    // Exact colours are expected, because the painter fills whole rows with opaque solid colours.
    EXPECT_EQ (image.getPixelAt (580, y (2)), juce::Colours::red);
    EXPECT_EQ (image.getPixelAt (580, y (3)), juce::Colours::green);

    // Detaches the painter before it goes out of scope at the end of the test.
    table->setLookAndFeel (nullptr);
}

//==============================================================================
struct FileTreeTest : public BrowserFixture
{
    std::unique_ptr<FileTreeComponent> tree;

    // The scan finishes before the tree is built, so the tree starts from a loaded list and only
    // needs to create its root items.
    void makeTree (bool files, int expectedEntries)
    {
        scan (true, files, expectedEntries);
        tree = std::make_unique<FileTreeComponent> (list);
        tree->setBounds (0, 0, 300, 400);
        ASSERT_TRUE (pumpUntil ([&] { return tree->getRootItem()->getNumSubItems() == expectedEntries; }));
    }

    void TearDown() override
    {
        tree.reset();
        BrowserFixture::TearDown();
    }

    // Looks only among the direct children of parent, or of the root when none is given, and
    // returns null when no child shows that file.
    FileListTreeItem* item (const juce::File& f, juce::TreeViewItem* parent = nullptr)
    {
        if (parent == nullptr)
            parent = tree->getRootItem();

        for (int i = 0; i < parent->getNumSubItems(); ++i)
            if (auto* it = dynamic_cast<FileListTreeItem*> (parent->getSubItem (i)); it != nullptr && it->file == f)
                return it;
        return nullptr;
    }
};

// The scan lists folders only (Deep, Empty, Sub). Only Deep holds a subfolder, so it alone may
// show an open control.
TEST_F (FileTreeTest, FolderTreeOffersToOpenOnlyFoldersWithSubFolders)
{
    makeTree (false, 3);

    ASSERT_NE (item (file ("Deep")), nullptr);
    EXPECT_TRUE (item (file ("Deep"))->mightContainSubItems());
    EXPECT_FALSE (item (file ("Empty"))->mightContainSubItems());
    EXPECT_FALSE (item (file ("Sub"))->mightContainSubItems()); // holds only a file

    item (file ("Deep"))->setOpen (true);
    // Opening Deep loads its children asynchronously, so the test pumps until Inner appears under
    // it.
    ASSERT_TRUE (pumpUntil ([&] { return item (file ("Deep/Inner"), item (file ("Deep"))) != nullptr; }));
    EXPECT_FALSE (item (file ("Deep/Inner"), item (file ("Deep")))->mightContainSubItems());

    // Closing drops the child items at once, and the scanner stops treating the folder as open.
    item (file ("Deep"))->setOpen (false);
    EXPECT_EQ (item (file ("Deep"))->getNumSubItems(), 0);
    EXPECT_FALSE (tree->getController().getScanner().isOpen (file ("Deep")));
}

TEST_F (FileTreeTest, FileTreeListsFilesWithNamesSizesAndDates)
{
    makeTree (true, 5);

    auto* preset = item (file ("a.vmpreset"));
    ASSERT_NE (preset, nullptr);
    EXPECT_FALSE (preset->mightContainSubItems());
    EXPECT_EQ (FileListTreeItem::getDisplayName (preset->file), "a.vmpreset");
    EXPECT_EQ (preset->getSizeText(), "10 bytes");
    EXPECT_EQ (preset->getDateText(), preset->file.getLastModificationTime().formatted ("%d %b '%y %H:%M"));

    // In a tree that lists files, a folder holding only files can still be opened to show them.
    auto* sub = item (file ("Sub"));
    ASSERT_NE (sub, nullptr);
    EXPECT_TRUE (sub->mightContainSubItems());
    sub->setOpen (true);
    EXPECT_TRUE (pumpUntil ([&] { return item (file ("Sub/c.vmpreset"), item (file ("Sub"))) != nullptr; }));
}

TEST_F (FileTreeTest, SelectingANestedFileOpensTheWayToIt)
{
    makeTree (true, 5);

    // Selecting x.vmpreset needs Deep and then Inner to load first, so the selection only appears
    // after several rounds of messages.
    tree->setSelectedFile (file ("Deep/Inner/x.vmpreset"));
    ASSERT_TRUE (pumpUntil ([&] { return tree->getSelectedFile (0) == file ("Deep/Inner/x.vmpreset"); }));
    EXPECT_EQ (tree->getNumSelectedFiles(), 1);

    // A file outside the scanned root cannot be found, so the selection ends up empty.
    tree->setSelectedFile (juce::File::getSpecialLocation (juce::File::tempDirectory).getChildFile ("elsewhere"));
    EXPECT_EQ (tree->getNumSelectedFiles(), 0);
}

TEST_F (FileTreeTest, SelectedRowIsDrawnInTheHighlightColour)
{
    vm::pluginCore::LookAndFeel lookAndFeel;
    makeTree (true, 5);
    tree->setLookAndFeel (&lookAndFeel);
    tree->setColour (juce::TreeView::backgroundColourId, juce::Colours::black);
    tree->setColour (juce::DirectoryContentsDisplayComponent::highlightColourId, juce::Colours::red);

    auto* selected = item (file ("b.txt"));
    auto* other = item (file ("a.vmpreset"));
    ASSERT_NE (selected, nullptr);
    selected->setSelected (true, true);
    // The tree lays its rows out across its width on a later message (sooner on Linux than under Wine).
    ASSERT_TRUE (pumpUntil ([&] { return selected->getItemPosition (true).getRight() > tree->getWidth() / 2; }));

    const auto image = tree->createComponentSnapshot (tree->getLocalBounds());
    const auto pixelIn = [&] (juce::TreeViewItem* it)
    {
        const auto area = it->getItemPosition (true);
        // Samples 20 px inside each row's right end, clear of the text drawn at the left.
        return image.getPixelAt (area.getRight() - 20, area.getCentreY());
    };

    EXPECT_EQ (pixelIn (selected), juce::Colours::red);
    EXPECT_EQ (pixelIn (other), juce::Colours::black);

    // Detaches the local look-and-feel before it is destroyed at the end of the scope.
    tree->setLookAndFeel (nullptr);
}

//==============================================================================
struct ChosenFolders : public FolderTreeComponent::Listener
{
    void currentFolderChanged (const juce::File& folder) override { folders.add (folder); }
    juce::Array<juce::File> folders;
};

// The folder tree scans the root by itself, keeps a current folder and tells its listeners when
// that folder changes.
TEST_F (BrowserFixture, FolderTreeReportsTheChosenFolder)
{
    FolderTreeComponent folders (root);
    ChosenFolders chosen;
    folders.addListener (&chosen);
    folders.setBounds (0, 0, 200, 100);
    // The inner tree sits inside a 1 px border, so 200 x 100 leaves 198 x 98 at (1, 1).
    EXPECT_EQ (folders.getTree().getBounds(), juce::Rectangle<int> (1, 1, 198, 98));

    auto& tree = folders.getTree();
    // Only the three folders Deep, Empty and Sub appear at the top level.
    ASSERT_TRUE (pumpUntil ([&] { return tree.getRootItem()->getNumSubItems() == 3; }));

    tree.setSelectedFile (file ("Sub"));
    ASSERT_TRUE (pumpUntil ([&] { return folders.getCurrentFolder() == file ("Sub"); }));
    EXPECT_EQ (chosen.folders.getLast(), file ("Sub"));

    // A folder that has gone since the scan does not become the current one.
    ASSERT_TRUE (file ("Empty").deleteRecursively());
    const auto reports = chosen.folders.size();
    tree.setSelectedFile (file ("Empty"));
    EXPECT_EQ (folders.getCurrentFolder(), file ("Sub"));
    EXPECT_EQ (chosen.folders.size(), reports);

    // Removes the listener before chosen is destroyed at the end of the test.
    folders.removeListener (&chosen);
}

} // namespace
