#pragma once

#include "framework/editor/DisplayTextComponent.h"

#include <functional>

namespace vm::pluginCore
{

/** The overlay that offers a newer version: it dims the whole area it covers (the editor gives it its full
    size) and shows, in a centred panel, a title, the change-log text and two buttons, one that opens the
    product page and one that closes.

    The panel is filled with colour id 0xC89320; its text display takes a darker shade of it with a
    contrasting text colour. Message thread only. */
class UpdateChangeLogComponent : public juce::Component
{
public:
    enum ColourIds
    {
        backgroundColourId = 0xC89320
    };

    UpdateChangeLogComponent();

    /** The product page that the download button opens; an empty text leaves the button only closing. */
    void setDownloadUrl (const juce::String& url);

    /** Replaces the change-log text without sending a change message. */
    void setChangeLogText (const juce::String& text);

    /** The panel in this overlay's coordinates: the middle 70 % of each side, truncated to whole pixels. */
    juce::Rectangle<int> getPanelBounds() const;

    void paint (juce::Graphics&) override;
    void resized() override;
    void colourChanged() override;
    void lookAndFeelChanged() override;

    //==============================================================================
    /** Called after the download button has opened the product page. */
    std::function<void()> onDownloadClicked;
    /** Called by the close button. */
    std::function<void()> onCloseClicked;

    /** x, y, width and height of the panel as fractions of the overlay's size. */
    const float panelBounds[4] { 0.15f, 0.15f, 0.7f, 0.7f };

    juce::Label titleLabel;
    juce::TextButton downloadButton;
    juce::TextButton closeButton;
    DisplayTextComponent textDisplay;
    juce::URL downloadUrl;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (UpdateChangeLogComponent)
};

} // namespace vm::pluginCore
