#pragma once

#include "TableLabel.h"

#include <functional>

namespace vm::pluginCore
{

/** The entries of a folder listing shown as a table: name, size and modification date, one label per cell.

    A left click or double click on a cell selects its row and reports the row's file through `onFileClicked`;
    a right click offers to show the file in the system's file browser. The listing is scanned by the
    `juce::DirectoryContentsList`'s own thread; the table follows it through change messages on the message
    thread, where everything here runs. */
class FileTableComponent : public juce::Component,
                           public juce::TableListBoxModel,
                           public juce::DirectoryContentsDisplayComponent,
                           private juce::ChangeListener
{
public:
    /** Optional: a look-and-feel that implements this draws the table's row backgrounds itself. */
    class LookAndFeelMethods
    {
    public:
        virtual ~LookAndFeelMethods() = default;
        virtual void drawFileTableRowBackground (juce::Graphics&, int width, int height, bool rowIsSelected,
                                                 FileTableComponent&) = 0;
    };

    enum ColumnIds
    {
        nameColumn = 1,
        sizeColumn,
        dateColumn
    };

    explicit FileTableComponent (juce::DirectoryContentsList& listToShow);
    ~FileTableComponent() override;

    /** Called with the row's file after a left click or double click on a cell. */
    std::function<void (const juce::File&)> onFileClicked;

    juce::TableListBox& getTable() noexcept { return table; }

    /** The right-click menu of a cell: one item that shows `file` in the system's file browser. */
    juce::PopupMenu createRevealMenu (const juce::File& file);

    /** The text shown in a cell: the file name, its size (empty for a folder) or its date. */
    static juce::String getCellText (const juce::DirectoryContentsList::FileInfo& info, int columnId);

    //==============================================================================
    int getNumSelectedFiles() const override;
    juce::File getSelectedFile (int index) const override;
    void deselectAllFiles() override;
    void scrollToTop() override;
    void setSelectedFile (const juce::File&) override;

    //==============================================================================
    int getNumRows() override;
    void paintRowBackground (juce::Graphics&, int rowNumber, int width, int height, bool rowIsSelected) override;
    void paintCell (juce::Graphics&, int, int, int, int, bool) override {}
    juce::Component* refreshComponentForCell (int rowNumber, int columnId, bool isRowSelected,
                                              juce::Component* existingComponentToUpdate) override;
    void selectedRowsChanged (int lastRowSelected) override;

    void resized() override;
    void mouseDown (const juce::MouseEvent&) override;
    void mouseDoubleClick (const juce::MouseEvent&) override;

private:
    void changeListenerCallback (juce::ChangeBroadcaster*) override;
    void cellLabelClicked (const TableLabel&, const juce::MouseEvent&);
    void showRevealMenu (const juce::File&);

    juce::TableListBox table;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (FileTableComponent)
};

} // namespace vm::pluginCore
