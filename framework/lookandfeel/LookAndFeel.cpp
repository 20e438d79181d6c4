/*
 * Defines the plug-in's look: embedded fonts, a colour scheme, and drawing and font rules for
 * scrollbars, text buttons, labels, file-browser rows, tree-view toggles, filled path buttons and
 * the confirm dialog. The font for a component often depends on where it sits (inside the header,
 * the tooltip display or a slider) or on properties set on it, such as "bold", "fontScale",
 * "vertical", "noFolderIcon", "rotate" and "animateOnMouseDown". Font heights come from component
 * sizes at draw or layout time, so a resize changes them without any further call.
 */
#include "framework/lookandfeel/LookAndFeel.h"

#include "framework/compat/JuceCompat.h"
#include "framework/controls/GenericComponentAnimator.h"
#include "framework/editor/PluginHeaderComponent.h"
#include "framework/editor/TooltipDisplayComponent.h"

#include <BinaryData.h>

namespace vm::pluginCore
{

namespace
{
// The header and the tooltip display change the fonts of what they contain.
bool isInsideTooltipDisplay (const juce::Component& c)
{
    // Searches every ancestor, not only the direct parent, so a label nested at any depth under
    // the display counts.
    return c.findParentComponentOfClass<TooltipDisplayComponent>() != nullptr;
}
} // namespace

//==============================================================================
bool isInsideHeader (const juce::Component& c)
{
    return c.findParentComponentOfClass<PluginHeaderComponent>() != nullptr;
}

// Only the four vertical linear styles count; rotary and horizontal styles give false, and
// getLabelFont uses the result to choose between its 0.6 and 0.9 factors.
bool isVerticalSliderStyle (juce::Slider::SliderStyle style)
{
    return style == juce::Slider::LinearVertical
        || style == juce::Slider::LinearBarVertical
        || style == juce::Slider::TwoValueVertical
        || style == juce::Slider::ThreeValueVertical;
}

//==============================================================================
int getFontHeightToFitWidth (const juce::Font& font, int maxWidth, int height, const juce::String& text)
{
    // Measures the text at the full height with no horizontal squeeze, rounding the width up.
    const auto sized = font.withHeight ((float) height).withHorizontalScale (1.0f);
    const auto width = (int) std::ceil (vm::compat::getStringWidth (sized, text));

    // Too wide: the height shrinks in proportion and is truncated. Text 200 px wide at height 20
    // in a 150 px space gives 150 / 200 x 20 = 15. Text that fits, including empty text with width
    // 0, returns the height unchanged.
    if (maxWidth < width)
        return (int) ((float) maxWidth / (float) width * (float) height);

    return height;
}

//==============================================================================
LookAndFeel::VmFonts::VmFonts()
    : barlowRegular (vm::compat::fontFromData (BinaryData::BarlowRegular_ttf,
                                               (size_t) BinaryData::BarlowRegular_ttfSize)),
      barlowSemiBold (vm::compat::fontFromData (BinaryData::BarlowSemiBold_ttf,
                                                (size_t) BinaryData::BarlowSemiBold_ttfSize)),
      barlowBold (vm::compat::fontFromData (BinaryData::BarlowBold_ttf,
                                            (size_t) BinaryData::BarlowBold_ttfSize)),
      barlowMonoMedium (vm::compat::fontFromData (BinaryData::AzeretMonoMedium_ttf,
                                                  (size_t) BinaryData::AzeretMonoMedium_ttfSize))
{
}

//==============================================================================
LookAndFeel::MyCaretComponent::MyCaretComponent (juce::Component* keyFocusOwner)
    : juce::CaretComponent (keyFocusOwner)
{
}

// The base class positions the caret first. Its bounds are then replaced so the caret is
// caretWidth pixels wide at the character's left edge and as tall as the character. A negative
// width is clamped to 0.
void LookAndFeel::MyCaretComponent::setCaretPosition (const juce::Rectangle<int>& characterArea)
{
    juce::CaretComponent::setCaretPosition (characterArea);
    setBounds (characterArea.getX(), characterArea.getY(), juce::jmax (0, caretWidth), characterArea.getHeight());
}

//==============================================================================
LookAndFeel::LookAndFeel()
    : barlowRegular (fonts->barlowRegular),
      barlowSemiBold (fonts->barlowSemiBold),
      barlowBold (fonts->barlowBold),
      barlowMonoMedium (fonts->barlowMonoMedium),
      valueFont (vm::compat::defaultFont (14.0f)),
      regularFont (vm::compat::defaultFont (14.0f)),
      boldFont (vm::compat::defaultFont (14.0f))
{
    // Default colours for this plug-in's own colour ids; components can override any of them with
    // their own setColour.
    setColour (changeLogBackgroundColourId, juce::Colour (0xff111111));
    setColour (changeLogTextColourId, juce::Colour (0xffeeeeee));
    setColour (confirmDialogBackgroundColourId, juce::Colours::lightgrey);
    setColour (confirmDialogTextColourId, juce::Colours::black);
    setColour (textDisplayBackgroundColourId, juce::Colour (0xff0c0c0c));
    setColour (textDisplayTextColourId, juce::Colour (0xffeeeeee));
    setColour (tooltipBackgroundColourId, juce::Colour (0xff111111));
    setColour (tooltipTextColourId, juce::Colour (0xffaaaaaa));
    setColour (tooltipBoldTextColourId, juce::Colour (0xfff2f2f2));
    setColour (tooltipDefaultTextColourId, juce::Colour (0xfff08080));
    // DrawableButton backgrounds are transparent in both toggle states, so only the icon drawables
    // show.
    setColour (juce::DrawableButton::backgroundColourId, juce::Colours::transparentBlack);
    setColour (juce::DrawableButton::backgroundOnColourId, juce::Colours::transparentBlack);
    setColour (headerBackgroundColourId, juce::Colour (0xff111111));
    setColour (footerBackgroundColourId, juce::Colour (0xff111111));
    setColour (presetsBarBackgroundColourId, juce::Colour (0xff111111));
    // All three background ids share one grey, so hovering or pressing changes the path's colour
    // but not the background.
    setColour (pathButtonBackgroundDownColourId, juce::Colour (0xff555555));
    setColour (pathButtonBackgroundColourId, juce::Colour (0xff555555));
    setColour (pathButtonBackgroundOverColourId, juce::Colour (0xff555555));
    setColour (pathButtonPathOnColourId, juce::Colour (0xffffffff));
    setColour (pathButtonPathColourId, juce::Colours::lightgrey);
    setColour (pathButtonPathOverColourId, juce::Colours::lightgrey.brighter (0.4f));

    // Replaces the default fonts set above: all text uses the embedded regular face, and the
    // semi-bold face is used wherever bold is asked for.
    regularFont = barlowRegular;
    boldFont = barlowSemiBold;
}

LookAndFeel::~LookAndFeel() = default;

//==============================================================================
void LookAndFeel::drawScrollbar (juce::Graphics& g, juce::ScrollBar& scrollbar, int x, int y, int width, int height,
                                 bool isScrollbarVertical, int thumbStartPosition, int thumbSize,
                                 bool isMouseOver, [[maybe_unused]] bool isMouseDown)
{
    // A scrollbar whose visible range covers its whole limit has nothing to scroll, so nothing is
    // drawn, not even a track.
    if (scrollbar.getCurrentRange() == scrollbar.getRangeLimit())
        return;

    auto colour = scrollbar.findColour (juce::ScrollBar::thumbColourId);
    if (isMouseOver)
        colour = colour.brighter (0.25f);

    // The thumb is inset by 1 px on every side, and sizes under 2 are clamped to 0 instead of
    // going negative. A vertical bar 10 px wide with a 40 px thumb starting at 100 is filled at (x
    // + 1, 101, 8, 38).
    const auto thumb = isScrollbarVertical
        ? juce::Rectangle<int> (x + 1, thumbStartPosition + 1, juce::jmax (0, width - 2), juce::jmax (0, thumbSize - 2))
        : juce::Rectangle<int> (thumbStartPosition + 1, y + 1, juce::jmax (0, thumbSize - 2), juce::jmax (0, height - 2));

    g.setColour (colour);
    g.fillRoundedRectangle (thumb.toFloat(), 4.0f);
}

juce::Font LookAndFeel::getTextButtonFont (juce::TextButton& button, int buttonHeight)
{
    const auto h = (float) buttonHeight;

    // Header buttons use 80% of the button height, at least 8 px: a 30 px button gets 24.
    if (isInsideHeader (button))
        return regularFont.withHeight (juce::jmax (8.0f, h * 0.8f));

    // Elsewhere the font is the smaller of 90% of the height that fits the text into the button's
    // full width and 70% of the button height. For a 100 x 20 button whose text would be 125 px
    // wide at height 20, the fit is 16, giving min (14.4, 14) = 14.
    const auto fit = getFontHeightToFitWidth (regularFont, button.getWidth(), buttonHeight, button.getButtonText());
    return regularFont.withHeight (juce::jmin ((float) fit * 0.9f, h * 0.7f));
}

juce::CaretComponent* LookAndFeel::createCaretComponent (juce::Component* keyFocusOwner)
{
    auto* caret = new MyCaretComponent (keyFocusOwner);
    // With width 1, MyCaretComponent::setCaretPosition makes the caret a one-pixel line.
    caret->caretWidth = 1;
    return caret;
}

void LookAndFeel::drawFileBrowserRow (juce::Graphics& g, int width, int height, [[maybe_unused]] const juce::File& file,
                                      const juce::String& filename, juce::Image* icon,
                                      const juce::String& fileSizeDescription,
                                      const juce::String& fileTimeDescription,
                                      bool isDirectory, bool isItemSelected, [[maybe_unused]] int itemIndex,
                                      juce::DirectoryContentsDisplayComponent& dcc)
{
    // When the display is also a Component, colours are looked up on it, so colours set on a
    // particular list apply; otherwise they come from this look-and-feel.
    auto* list = dynamic_cast<juce::Component*> (&dcc);
    const auto colourOf = [this, list] (int id) { return list != nullptr ? list->findColour (id) : findColour (id); };

    g.fillAll (colourOf (juce::TreeView::backgroundColourId));

    if (isItemSelected)
    {
        const auto clip = g.getClipBounds().toFloat();
        g.setColour (colourOf (juce::DirectoryContentsDisplayComponent::highlightColourId));
        // The selection fills the whole clip area, with corners rounded to a quarter of its
        // height.
        g.fillRoundedRectangle (clip, clip.getHeight() * 0.25f);
    }

    const auto h = (float) height;
    const auto w = (float) width;
    // A list hides its icons through its "noFolderIcon" property. Text starts half a row height in
    // without an icon and one and a half row heights in with one, so a 20 px row puts the text at
    // 10 or at 30.
    const bool noIcon = list != nullptr && (bool) list->getProperties().getWithDefault ("noFolderIcon", false);
    const bool withIcon = ! noIcon && icon != nullptr;

    int textX = juce::roundToInt (h * 0.5f);

    if (withIcon)
    {
        textX = juce::roundToInt (h * 1.5f);

        // An invalid image still keeps the icon column, so its text lines up with rows that do
        // have icons. A valid one is centred in the column, inset 2 px, and only ever shrunk.
        if (icon->isValid())
            g.drawImageWithin (*icon, 2, 2, textX - 4, height - 4,
                               juce::RectanglePlacement::centred | juce::RectanglePlacement::onlyReduceInSize);
    }

    g.setColour (colourOf (isItemSelected ? juce::DirectoryContentsDisplayComponent::highlightedTextColourId
                                          : juce::DirectoryContentsDisplayComponent::textColourId));
    g.setFont (regularFont.withHeight (h * 0.7f));

    // Size and date columns appear only for files, and only in rows at least 451 px wide. In a 500
    // px row the name runs from textX to 350, the size from 350 to 392 and the date from 400 to
    // 492; each number column leaves 8 px free on its right.
    if (width >= 451 && ! isDirectory)
    {
        const auto sizeX = juce::roundToInt (w * 0.7f);
        const auto dateX = juce::roundToInt (w * 0.8f);

        g.drawFittedText (filename, textX, 0, sizeX - textX, height, juce::Justification::centredLeft, 1);

        // Size and date use a smaller font and a fixed grey that ignores the selection colours.
        g.setFont (regularFont.withHeight (h * 0.5f));
        g.setColour (juce::Colour (0xff555555));
        g.drawFittedText (fileSizeDescription, sizeX, 0, dateX - sizeX - 8, height, juce::Justification::centredRight, 1);
        g.drawFittedText (fileTimeDescription, dateX, 0, width - dateX - 8, height, juce::Justification::centredRight, 1);
    }
    else
    {
        g.drawFittedText (filename, textX, 0, width - textX, height, juce::Justification::centredLeft, 1);
    }
}

void LookAndFeel::drawTreeviewPlusMinusBox (juce::Graphics& g, const juce::Rectangle<float>& area,
                                            juce::Colour backgroundColour, bool isOpen, bool isMouseOver)
{
    // A unit triangle pointing down when open and right when closed. It is scaled, keeping its
    // proportions, into the middle third of the area's height, shifted 2 px right, and drawn in
    // the colour contrasting with the background, more opaque under the mouse.
    juce::Path triangle;
    if (isOpen)
        triangle.addTriangle (0.0f, 0.0f, 1.0f, 0.0f, 0.5f, 0.5f);
    else
        triangle.addTriangle (0.0f, 0.0f, 0.5f, 0.5f, 0.0f, 1.0f);

    const juce::Rectangle<float> target (area.getX() + 2.0f, area.getY() + area.getHeight() / 3.0f,
                                         area.getWidth(), area.getHeight() / 3.0f);

    g.setColour (backgroundColour.contrasting (1.0f).withAlpha (isMouseOver ? 0.5f : 0.3f));
    g.fillPath (triangle, triangle.getTransformToScaleToFit (target, true, juce::Justification::centred));
}

juce::Font LookAndFeel::getPopupMenuFont()
{
    // Returned at its current height, without scaling it to the menu.
    return regularFont;
}

//==============================================================================
void LookAndFeel::drawLabel (juce::Graphics& g, juce::Label& label)
{
    g.fillAll (label.findColour (juce::Label::backgroundColourId));

    // While the label is being edited, its editor draws the text, so only the outline is drawn
    // here, and only when the label is enabled.
    if (! label.isBeingEdited())
    {
        const auto alpha = label.isEnabled() ? 1.0f : 0.4f;
        const auto font = getLabelFont (label);

        g.setColour (label.findColour (juce::Label::textColourId).withMultipliedAlpha (alpha));
        g.setFont (font);

        const auto textArea = getLabelBorderSize (label).subtractedFrom (label.getLocalBounds());
        // At least two lines, more if the height holds more of the font: a 50 px area with a 14 px
        // font allows 3. A horizontal scale of 1.0 means the text is never squeezed sideways to
        // fit.
        const auto maxLines = juce::jmax (2, (int) ((float) textArea.getHeight() / font.getHeight()));

        g.drawFittedText (label.getText(), textArea, label.getJustificationType(), maxLines, 1.0f);

        g.setColour (label.findColour (juce::Label::outlineColourId).withMultipliedAlpha (alpha));
        g.drawRect (label.getLocalBounds());
    }
    else if (label.isEnabled())
    {
        g.setColour (label.findColour (juce::Label::outlineColourId));
        g.drawRect (label.getLocalBounds());
    }
}

juce::Font LookAndFeel::getLabelFont (juce::Label& label)
{
    const auto& props = label.getProperties();
    // Checked in order: a positive "fontScale" wins, then a slider ancestor, then the tooltip
    // display, and 0.8 of the label height otherwise.
    const auto base = (bool) props.getWithDefault ("bold", false) ? boldFont : regularFont;
    const auto fontScale = (float) (double) props.getWithDefault ("fontScale", 0.0);
    const auto labelHeight = (float) label.getHeight();

    if (fontScale > 0.0f)
        return base.withHeight (labelHeight * fontScale);

    if (auto* slider = label.findParentComponentOfClass<juce::Slider>())
    {
        // With "vertical" set, the font is sized from the label's width. A 20 px tall label gets
        // 18 in a horizontal slider and 12 in a vertical one.
        const auto length = (bool) props.getWithDefault ("vertical", false) ? (float) label.getWidth() : labelHeight;
        return base.withHeight (length * (isVerticalSliderStyle (slider->getSliderStyle()) ? 0.6f : 0.9f));
    }

    if (isInsideTooltipDisplay (label))
        return base.withHeight (labelHeight * 0.6f);

    return base.withHeight (labelHeight * 0.8f);
}

juce::BorderSize<int> LookAndFeel::getLabelBorderSize (juce::Label&)
{
    // No border: label text fills the label's whole bounds, which the height factors in
    // getLabelFont depend on.
    return {};
}

//==============================================================================
void LookAndFeel::drawFilledPathButton (juce::Graphics& g, juce::Button& button, bool shouldDrawButtonAsHighlighted,
                                        bool shouldDrawButtonAsDown, juce::BorderSize<int> inset)
{
    // Only a FilledPathButton is drawn, since the paths come from it; any other button draws
    // nothing here.
    auto* pathButton = dynamic_cast<FilledPathButton*> (&button);
    if (pathButton == nullptr)
        return;

    const bool enabled = button.isEnabled();
    const bool highlighted = enabled && shouldDrawButtonAsHighlighted;

    const auto width = button.getWidth();
    const auto height = button.getHeight();
    // The margin is 10% of each side, at most 3 px: a 20 px wide button gets 2 and a 50 px one
    // gets 3. The insets then shrink the area further.
    const auto mx = juce::jmin (3, juce::roundToInt ((float) width * 0.1f));
    const auto my = juce::jmin (3, juce::roundToInt ((float) height * 0.1f));

    // Insets larger than the button leave no area rather than a negative one.
    auto area = juce::Rectangle<int> (mx + inset.getLeft(), my + inset.getTop(),
                                      juce::jmax (0, juce::jmax (0, width - 2 * mx) - inset.getRight() - inset.getLeft()),
                                      juce::jmax (0, juce::jmax (0, height - 2 * my) - inset.getBottom() - inset.getTop()))
                    .toFloat();

    // No hover shrinks the area to 90%, full hover gives full size, and a hover of 0.5 gives 95%.
    const auto hover = GenericComponentAnimator::getHoverAmount (button, highlighted ? 1.0f : 0.0f);
    if (hover != 1.0f)
    {
        const auto scale = 0.9f + 0.1f * hover;
        area = area.withSizeKeepingCentre (area.getWidth() * scale, area.getHeight() * scale);
    }

    // A button triggered on mouse-down already has its new toggle state while it is held, so only
    // that state counts. Other buttons also look "on" while held down.
    const bool on = button.getTriggeredOnMouseDown() ? button.getToggleState()
                                                     : (button.getToggleState() || shouldDrawButtonAsDown);

    juce::Colour colour;
    if (on)
        colour = button.findColour (FilledPathButton::pathOnColourId);
    else if (hover >= 0.0f && hover <= 1.0f)
        colour = button.findColour (FilledPathButton::pathColourId)
                     .interpolatedWith (button.findColour (FilledPathButton::pathOverColourId), hover);
    else
        colour = button.findColour (highlighted ? FilledPathButton::pathOverColourId : FilledPathButton::pathColourId);

    if (! enabled)
        colour = colour.withMultipliedAlpha (0.5f);

    // The path follows the same order: on, then over, then normal. Hover animation changes only
    // the colour and size, never which path is used.
    const auto& path = on ? pathButton->toggledOnPath : (highlighted ? pathButton->overPath : pathButton->normalPath);

    if (g.isClipEmpty() || path.isEmpty() || area.isEmpty())
        return;

    auto transform = path.getTransformToScaleToFit (area, true, juce::Justification::centred);

    // "rotate" is given in turns: 0.25 with an animation amount of 1 turns the icon a quarter turn
    // about the area's centre. The amount comes from the press animation when "animateOnMouseDown"
    // is set and from hover otherwise.
    const auto rotate = (float) (double) button.getProperties().getWithDefault ("rotate", 0.0);
    if (rotate != 0.0f)
    {
        const auto amount = (bool) button.getProperties().getWithDefault ("animateOnMouseDown", false)
                                ? GenericComponentAnimator::getPressAmount (button, 1.0f)
                                : GenericComponentAnimator::getHoverAmount (button, 1.0f);
        transform = transform.followedBy (juce::AffineTransform::rotation (amount * rotate * 6.2831855f,
                                                                           area.getCentreX(), area.getCentreY()));
    }

    g.setColour (colour);
    g.fillPath (path, transform);

    // On-state paths also get a 0.5 px outline in the same colour, which makes them look slightly
    // heavier.
    if (on)
        g.strokePath (path, juce::PathStrokeType (0.5f), transform);
}

//==============================================================================
void LookAndFeel::layoutConfirmDialog (juce::Component& dialog, juce::Label& messageLabel,
                                       juce::TextButton& cancelButton, juce::TextButton& confirmButton)
{
    const auto dialogWidth = dialog.getWidth();
    const auto dialogHeight = dialog.getHeight();

    // For a 400 x 200 dialog: margin 8, inner width 384, button height 50, label height (200 - 8)
    // / 3 = 64, and a message font height of 37.5.
    const auto margin = juce::roundToInt ((float) dialogWidth * 0.02f);
    const auto innerWidth = juce::jmax (0, dialogWidth - 2 * margin);
    const auto buttonHeight = juce::roundToInt ((float) dialogHeight * 0.25f);

    const auto labelHeight = (int) ((float) juce::jmax (0, dialogHeight - margin) * 0.33333334f);
    messageLabel.setBounds (margin, margin, innerWidth, labelHeight);
    messageLabel.setFont (regularFont.withHeight ((float) buttonHeight * 0.75f));

    // A text button's font follows its current width: measure both buttons at the widest they
    // may be, or a dialog laid out from width 0 would keep tiny fonts and narrow buttons.
    cancelButton.setSize (innerWidth, buttonHeight);
    confirmButton.setSize (innerWidth, buttonHeight);
    // Each button asks its own look-and-feel, which may not be this one. getTextButtonFont here
    // reads the button's current width, which is why the buttons are set to full width first.
    const auto cancelWidth = cancelButton.getLookAndFeel().getTextButtonWidthToFitText (cancelButton, buttonHeight);
    const auto confirmWidth = confirmButton.getLookAndFeel().getTextButtonWidthToFitText (confirmButton, buttonHeight);
    cancelButton.setSize (cancelWidth, buttonHeight);
    confirmButton.setSize (confirmWidth, buttonHeight);

    const auto gap = (int) ((float) innerWidth * 0.067f);
    // The button tops sit half a button height above twice the label height: 2 x 64 - 25 = 103 in
    // the example above.
    const auto top = 2 * labelHeight - buttonHeight / 2;
    // The pair is centred on half the inner width. With widths 80 and 95 and a gap of 25 (6.7% of
    // 384, truncated), cancel goes at 192 - 100 = 92 and confirm at 197.
    const auto cancelX = (int) ((float) innerWidth * 0.5f)
                       - juce::roundToInt ((float) (cancelWidth + confirmWidth + gap) * 0.5f);

    cancelButton.setTopLeftPosition (cancelX, top);
    confirmButton.setTopLeftPosition (cancelX + cancelWidth + gap, top);
}

} // namespace vm::pluginCore
