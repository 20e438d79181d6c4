/*
 * Shows a DirectoryContentsList as a three-column table of name, size and date, acting as its own
 * TableListBoxModel. Each cell is a TableLabel that knows its row and column and passes its mouse
 * events to this component. From those events the component selects rows, calls onFileClicked, or
 * shows a reveal menu for a popup click. Change messages from the listing refresh the table; row
 * selection changes go out as the display component's selection message.
 */
#include "FileTableComponent.h"

#include "ShellFreeOpener.h"

namespace vm::pluginCore
{

FileTableComponent::FileTableComponent (juce::DirectoryContentsList& listToShow)
    : juce::DirectoryContentsDisplayComponent (listToShow)
{
    auto& header = table.getHeader();
    // Each column starts at the given width, with a minimum width of 40.
    header.addColumn ("Name", nameColumn, 200, 40);
    header.addColumn ("Size", sizeColumn, 80, 40);
    header.addColumn ("Date", dateColumn, 120, 40);

    table.setModel (this);
    addAndMakeVisible (table);

    directoryContentsList.addChangeListener (this);
}

FileTableComponent::~FileTableComponent()
{
    directoryContentsList.removeChangeListener (this);
    // The model is cleared so the table does not call back into this object while it is being
    // destroyed.
    table.setModel (nullptr);
}

juce::String FileTableComponent::getCellText (const juce::DirectoryContentsList::FileInfo& info, int columnId)
{
    switch (columnId)
    {
        case nameColumn: return info.filename;
        // Folders show no size.
        case sizeColumn: return info.isDirectory ? juce::String() : juce::File::descriptionOfSizeInBytes (info.fileSize);
        case dateColumn: return info.modificationTime.formatted ("%d %b '%y %H:%M");
        default:         return {};
    }
}

//==============================================================================
int FileTableComponent::getNumSelectedFiles() const
{
    return table.getNumSelectedRows();
}

juce::File FileTableComponent::getSelectedFile (int index) const
{
    // The index-th selected row picks the file; an invalid row yields the listing's empty File.
    return directoryContentsList.getFile (table.getSelectedRow (index));
}

void FileTableComponent::deselectAllFiles()
{
    table.deselectAllRows();
}

void FileTableComponent::scrollToTop()
{
    table.getVerticalScrollBar().setCurrentRangeStart (0);
}

void FileTableComponent::setSelectedFile (const juce::File& f)
{
    // Searches from the end; a file that is not listed clears the selection instead.
    for (int i = directoryContentsList.getNumFiles(); --i >= 0;)
    {
        if (directoryContentsList.getFile (i) == f)
        {
            table.selectRow (i);
            return;
        }
    }

    table.deselectAllRows();
}

//==============================================================================
int FileTableComponent::getNumRows()
{
    return directoryContentsList.getNumFiles();
}

void FileTableComponent::paintRowBackground (juce::Graphics& g, int, int width, int height, bool rowIsSelected)
{
    if (auto* methods = dynamic_cast<LookAndFeelMethods*> (&getLookAndFeel()))
    {
        methods->drawFileTableRowBackground (g, width, height, rowIsSelected, *this);
        return;
    }

    const auto background = findColour (juce::ListBox::backgroundColourId);
    g.fillAll (background);

    if (rowIsSelected)
    {
        g.setColour (background.brighter (0.1f));
        // Selected rows get a lighter rounded bar whose corner radius is a quarter of the row
        // height, so 8 for a 32-pixel row.
        g.fillRoundedRectangle (juce::Rectangle<int> (width, height).toFloat(), (float) height * 0.25f);
    }
}

juce::Component* FileTableComponent::refreshComponentForCell (int rowNumber, int columnId, bool,
                                                              juce::Component* existing)
{
    juce::DirectoryContentsList::FileInfo info;

    if (! directoryContentsList.getFileInfo (rowNumber, info))
    {
        // A row the listing no longer has gets no component. The old one is deleted, since the
        // model owns any component it does not return.
        delete existing;
        return nullptr;
    }

    auto* label = dynamic_cast<TableLabel*> (existing);

    if (label == nullptr)
    {
        delete existing;
        label = new TableLabel();
        // This component listens to the label's mouse events, so clicks reach mouseDown and
        // mouseDoubleClick. The listener is added only once, when the label is created.
        label->addMouseListener (this, false);
    }

    label->setCell (rowNumber, columnId);
    label->setText (getCellText (info, columnId), juce::dontSendNotification);
    return label;
}

void FileTableComponent::selectedRowsChanged (int)
{
    sendSelectionChangeMessage();
}

void FileTableComponent::resized()
{
    table.setBounds (getLocalBounds());
}

//==============================================================================
void FileTableComponent::mouseDown (const juce::MouseEvent& e)
{
    // Acts on a first click or any popup click. The second click of a double click is left to
    // mouseDoubleClick.
    if (auto* label = dynamic_cast<TableLabel*> (e.eventComponent))
        if (e.getNumberOfClicks() == 1 || e.mods.isPopupMenu())
            cellLabelClicked (*label, e);
}

void FileTableComponent::mouseDoubleClick (const juce::MouseEvent& e)
{
    // Popup double clicks are skipped, because mouseDown has already handled them.
    if (auto* label = dynamic_cast<TableLabel*> (e.eventComponent))
        if (! e.mods.isPopupMenu())
            cellLabelClicked (*label, e);
}

void FileTableComponent::cellLabelClicked (const TableLabel& label, const juce::MouseEvent& e)
{
    const auto row = label.getRow();
    const auto file = directoryContentsList.getFile (row);

    // A row that has left the listing yields an empty File and is ignored.
    if (file == juce::File())
        return;

    if (e.mods.isPopupMenu())
    {
        showRevealMenu (file);
        return;
    }

    // A click on the first selected row keeps the selection as it is, and onFileClicked still
    // fires for it.
    if (table.getSelectedRow() != row)
        table.selectRowsBasedOnModifierKeys (row, e.mods, false);

    if (onFileClicked)
        onFileClicked (file);
}

juce::PopupMenu FileTableComponent::createRevealMenu (const juce::File& file)
{
    juce::PopupMenu::Item reveal (TRANS ("Reveal in the explorer"));
    reveal.itemID = 1;
    // The action holds a safe pointer, so choosing the item after the table is deleted does
    // nothing.
    reveal.action = [safeThis = juce::Component::SafePointer<FileTableComponent> (this), file]
    {
        if (safeThis != nullptr)
            ShellFreeOpener::reveal (file);
    };

    juce::PopupMenu menu;
    menu.addItem (std::move (reveal));
    return menu;
}

void FileTableComponent::showRevealMenu (const juce::File& file)
{
    // Shown asynchronously against this component; the reveal runs later, from the item's action.
    createRevealMenu (file).showMenuAsync (juce::PopupMenu::Options().withTargetComponent (this));
}

//==============================================================================
void FileTableComponent::changeListenerCallback (juce::ChangeBroadcaster*)
{
    // Makes the table re-read getNumRows and refresh its cells for the changed listing.
    table.updateContent();
    repaint();
}

} // namespace vm::pluginCore
