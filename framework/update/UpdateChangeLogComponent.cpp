/*
 * Shows an update notice as an overlay: a dimmed backdrop with a rounded panel whose position and
 * size are fractions of the component's own size, holding a title, the change-log text and close
 * and download buttons. The download button opens the stored URL and then calls onDownloadClicked;
 * the close button only calls onCloseClicked. The panel's background colour also sets the text
 * display's colours, recomputed whenever the component's colours or look-and-feel change.
 */
#include "framework/update/UpdateChangeLogComponent.h"

namespace vm::pluginCore
{

UpdateChangeLogComponent::UpdateChangeLogComponent()
    : titleLabel (juce::String(), juce::translate ("An update is available") + ":"),
      downloadButton (juce::translate ("proceed to download page")),
      closeButton (juce::translate ("close"))
{
    closeButton.onClick = [this]
    {
        if (onCloseClicked)
            onCloseClicked();
    };

    // The browser opens only for a non-empty URL, but onDownloadClicked is called either way.
    downloadButton.onClick = [this]
    {
        if (! downloadUrl.isEmpty())
            downloadUrl.launchInDefaultBrowser();

        if (onDownloadClicked)
            onDownloadClicked();
    };

    addAndMakeVisible (closeButton);
    addAndMakeVisible (downloadButton);
    addAndMakeVisible (titleLabel);
    addAndMakeVisible (textDisplay);
    // Called once here so a background colour already set on the look-and-feel reaches the text
    // display.
    colourChanged();
}

void UpdateChangeLogComponent::setDownloadUrl (const juce::String& url)
{
    downloadUrl = juce::URL (url);
}

void UpdateChangeLogComponent::setChangeLogText (const juce::String& text)
{
    textDisplay.setText (text);
}

// panelBounds holds x, y, width and height as fractions of this component's size; with 0.1, 0.1,
// 0.8, 0.8 on a 500 by 400 component the panel is (50, 40, 400, 320).
juce::Rectangle<int> UpdateChangeLogComponent::getPanelBounds() const
{
    const auto w = (float) getWidth();
    const auto h = (float) getHeight();
    return { (int) (panelBounds[0] * w), (int) (panelBounds[1] * h),
             (int) (panelBounds[2] * w), (int) (panelBounds[3] * h) };
}

void UpdateChangeLogComponent::paint (juce::Graphics& g)
{
    // Dims everything outside the panel with translucent black before the panel is drawn over it.
    g.fillAll (juce::Colour (0x66000000));

    const auto panel = getPanelBounds().toFloat();
    const auto cornerSize = panel.getHeight() * 0.02f;
    const auto colour = findColour (backgroundColourId);

    g.setColour (colour);
    g.fillRoundedRectangle (panel, cornerSize);

    g.setColour (colour.contrasting (0.5f));
    // The half-pixel inset keeps the 1-pixel outline inside the filled panel, and jmax keeps the
    // size from going negative on a panel narrower than a pixel.
    g.drawRoundedRectangle (panel.getX() + 0.5f, panel.getY() + 0.5f,
                            juce::jmax (0.0f, panel.getWidth() - 1.0f), juce::jmax (0.0f, panel.getHeight() - 1.0f),
                            cornerSize, 1.0f);
}

void UpdateChangeLogComponent::resized()
{
    const auto panel = getPanelBounds();
    const auto pw = panel.getWidth();
    const auto ph = panel.getHeight();

    // The margin is 5% of the panel's shorter side: a 400 by 320 panel gives min(16, 20) = 16.
    const auto margin = juce::jmin ((int) (0.05f * (float) ph), (int) (0.05f * (float) pw));
    const juce::Rectangle<int> inner (panel.getX() + margin, panel.getY() + margin,
                                      juce::jmax (0, pw - 2 * margin), juce::jmax (0, ph - 2 * margin));
    auto area = inner;

    // One row is 12% of the inner height; each jmin keeps a removal within what is left, so a very
    // small panel never gets negative heights.
    const auto row = (int) (0.12f * (float) inner.getHeight());
    titleLabel.setBounds (area.removeFromTop (juce::jmin (area.getHeight(), row)));
    area.removeFromTop (juce::jmin (area.getHeight(), row / 3));

    auto buttonRow = area.removeFromBottom (juce::jmin (area.getHeight(), row));

    // A text button's font follows its current width: measure each button at the widest it
    // may be, or one laid out from width 0 would keep a tiny font and stay narrow.
    closeButton.setSize (buttonRow.getWidth(), row);
    closeButton.changeWidthToFitText (row);
    const auto closeWidth = juce::jmin (closeButton.getWidth(), buttonRow.getWidth());
    closeButton.setBounds (buttonRow.removeFromRight (closeWidth));

    // Leaves one row's width of space between the close and download buttons.
    buttonRow.removeFromRight (juce::jmin (buttonRow.getWidth(), row));
    downloadButton.setSize (buttonRow.getWidth(), row);
    downloadButton.changeWidthToFitText (row);
    const auto downloadWidth = juce::jmin (downloadButton.getWidth(), buttonRow.getWidth());
    downloadButton.setBounds (buttonRow.removeFromRight (downloadWidth));

    // The change-log font is half a row high and is applied to text already shown as well.
    textDisplay.editor.applyFontToAllText (textDisplay.editor.getFont().withHeight ((float) row * 0.5f), true);
    textDisplay.setBounds (area);
}

void UpdateChangeLogComponent::colourChanged()
{
    // With no background colour on the component or its look-and-feel, the text display keeps its
    // own colours.
    if (! isColourSpecified (backgroundColourId) && ! getLookAndFeel().isColourSpecified (backgroundColourId))
        return;

    const auto colour = findColour (backgroundColourId);
    constexpr auto factor = 0.9090909f; // 1 / 1.1
    // Each channel is scaled by 1/1.1 and alpha kept: a red of 220 becomes 200.
    const auto darker = juce::Colour ((juce::uint8) (colour.getRed() * factor),
                                      (juce::uint8) (colour.getGreen() * factor),
                                      (juce::uint8) (colour.getBlue() * factor),
                                      colour.getAlpha());

    textDisplay.setColour (DisplayTextComponent::backgroundColourId, darker);
    textDisplay.setColour (DisplayTextComponent::textColourId, darker.contrasting (0.8f));
    repaint();
}

void UpdateChangeLogComponent::lookAndFeelChanged()
{
    colourChanged();
}

} // namespace vm::pluginCore
