#pragma once

#include <JuceHeader.h>

#include "framework/controls/FilledPathButton.h"
#include "framework/editor/ConfirmDialogComponent.h"

namespace vm::pluginCore
{

/** The height at which `text` in `font` fits into `maxWidth` pixels: `height` when it already fits, else `height`
    scaled down by maxWidth / (text width rounded up), truncated. The font is measured at `height` with no
    horizontal squeeze. */
int getFontHeightToFitWidth (const juce::Font& font, int maxWidth, int height, const juce::String& text);

/** True for a component inside the plug-in header, whose fonts the look-and-feels change. */
bool isInsideHeader (const juce::Component& c);

/** True for the vertical linear, bar and two- or three-value slider styles. */
bool isVerticalSliderStyle (juce::Slider::SliderStyle style);

//==============================================================================
/** The framework's look-and-feel: JUCE's V4 look with the embedded Barlow typefaces, the default colours of every
    colour id the framework's components read, and the framework's own label, button, popup, scrollbar, caret,
    file-row, path-button and confirm-dialog drawing.

    Products derive from it and replace its fonts and colours. One instance is shared by all open editors of a
    process; everything here runs on the message thread.
*/
class LookAndFeel : public juce::LookAndFeel_V4,
                    public FilledPathButton::LookAndFeelMethods,
                    public ConfirmDialogComponent::LookAndFeelMethods
{
public:
    //==============================================================================
    /** The four embedded typefaces, created once per process by the first look-and-feel that is built and
        released with the last one (held through juce::SharedResourcePointer). Read-only after construction. */
    class VmFonts
    {
    public:
        VmFonts();

        juce::Font barlowRegular;
        juce::Font barlowSemiBold;
        juce::Font barlowBold;
        juce::Font barlowMonoMedium;

    private:
        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (VmFonts)
    };

    //==============================================================================
    /** A text caret of a fixed width (1 pixel by default) in place of JUCE's 2-pixel caret. */
    class MyCaretComponent : public juce::CaretComponent
    {
    public:
        explicit MyCaretComponent (juce::Component* keyFocusOwner);

        void setCaretPosition (const juce::Rectangle<int>& characterArea) override;

        int caretWidth = 1;
    };

    //==============================================================================
    /** Colour ids that the framework's own components read (on themselves first, then here). */
    enum ColourIds
    {
        changeLogBackgroundColourId      = 0xC89320,
        changeLogTextColourId            = 0xC89321,
        confirmDialogBackgroundColourId  = 0xCEF0210,
        confirmDialogTextColourId        = 0xCEF14A0,
        textDisplayBackgroundColourId    = 0xCBDEF31,
        textDisplayTextColourId          = 0xCBDEF32,
        tooltipBackgroundColourId        = 0xC32AADA,
        tooltipTextColourId              = 0xC32AADB,
        tooltipBoldTextColourId          = 0xC32AADC,
        tooltipDefaultTextColourId       = 0xC32AADD,
        headerBackgroundColourId         = 0xC324433,
        footerBackgroundColourId         = 0xC321192,
        presetsBarBackgroundColourId     = 0xC19910,
        pathButtonBackgroundDownColourId = 0x1320100,
        pathButtonBackgroundColourId     = 0x1320101,
        pathButtonBackgroundOverColourId = 0x1320102,
        pathButtonPathOnColourId         = 0x1320103,
        pathButtonPathColourId           = 0x1320104,
        pathButtonPathOverColourId       = 0x1320105
    };

    //==============================================================================
    LookAndFeel();
    ~LookAndFeel() override;

    //==============================================================================
    void drawScrollbar (juce::Graphics&, juce::ScrollBar&, int x, int y, int width, int height,
                        bool isScrollbarVertical, int thumbStartPosition, int thumbSize,
                        bool isMouseOver, bool isMouseDown) override;

    juce::Font getTextButtonFont (juce::TextButton&, int buttonHeight) override;

    juce::CaretComponent* createCaretComponent (juce::Component* keyFocusOwner) override;

    void drawFileBrowserRow (juce::Graphics&, int width, int height, const juce::File& file,
                             const juce::String& filename, juce::Image* icon,
                             const juce::String& fileSizeDescription, const juce::String& fileTimeDescription,
                             bool isDirectory, bool isItemSelected, int itemIndex,
                             juce::DirectoryContentsDisplayComponent&) override;

    void drawTreeviewPlusMinusBox (juce::Graphics&, const juce::Rectangle<float>& area,
                                   juce::Colour backgroundColour, bool isOpen, bool isMouseOver) override;

    juce::Font getPopupMenuFont() override;

    void drawLabel (juce::Graphics&, juce::Label&) override;
    juce::Font getLabelFont (juce::Label&) override;
    juce::BorderSize<int> getLabelBorderSize (juce::Label&) override;

    /** Fills the button's path inside its area less a 10 % margin (at most 3 pixels) and `inset`; the area
        shrinks to 90 % as the hover amount falls to 0, and the property "rotate" turns the path by that many
        turns times the hover (or, with "animateOnMouseDown", the press) amount. */
    void drawFilledPathButton (juce::Graphics&, juce::Button&, bool shouldDrawButtonAsHighlighted,
                               bool shouldDrawButtonAsDown, juce::BorderSize<int> inset) override;

    void layoutConfirmDialog (juce::Component& dialog, juce::Label& messageLabel,
                              juce::TextButton& cancelButton, juce::TextButton& confirmButton) override;

    //==============================================================================
    /** The editor's current size, written by the editor base after every fit to its display. */
    int editorHeight = 100;
    int editorWidth = 100;

    juce::SharedResourcePointer<VmFonts> fonts;

    juce::Font barlowRegular;
    juce::Font barlowSemiBold;
    juce::Font barlowBold;
    juce::Font barlowMonoMedium;

    /** The font of value texts; products put their monospaced font here. */
    juce::Font valueFont;
    /** The font of text buttons, labels, popup menus and the confirm dialog's message. */
    juce::Font regularFont;
    /** The font of labels whose property "bold" is true. */
    juce::Font boldFont;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (LookAndFeel)
};

} // namespace vm::pluginCore
