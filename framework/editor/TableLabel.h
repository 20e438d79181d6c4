#pragma once

#include <JuceHeader.h>

namespace vm::pluginCore
{

/** The label of one cell of a file table. It remembers which row and column it shows, so that the table can
    tell which file a click on it was meant for. Message thread only. */
class TableLabel : public juce::Label
{
public:
    TableLabel() = default;

    void setCell (int newRow, int newColumnId) noexcept
    {
        row = newRow;
        columnId = newColumnId;
    }

    int getRow() const noexcept      { return row; }
    int getColumnId() const noexcept { return columnId; }

private:
    int row = -1;
    int columnId = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TableLabel)
};

} // namespace vm::pluginCore
