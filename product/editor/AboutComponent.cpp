/*
 * Builds the About panel from the processor's name, about text, notice for the current year and
 * the maker page's domain, and lays the texts out in fractions of its height. Any press closes it.
 * colourChanged takes the colours from the product look-and-feel and the processor's current
 * theme. Font sizes reach the look-and-feel through the "fontScale" properties.
 */
#include "product/editor/AboutComponent.h"

#include "product/editor/Brolt2LookAndFeel.h"
#include "product/processor/PluginAudioProcessor.h"

#include <cmath>
#include <ctime>

namespace vm::Brolt2
{

namespace
{
    /** The year in local time; 1900 when the clock cannot be converted. */
    int currentLocalYear()
    {
        // localtime_s returns 0 on success and localtime_r returns null on failure. Both fill the
        // local copy, so no shared static result is used; tm_year counts from 1900.
        const auto now = std::time (nullptr);
        std::tm local {};
       #if JUCE_WINDOWS
        if (localtime_s (&local, &now) != 0)
            return 1900;
       #else
        if (localtime_r (&now, &local) == nullptr)
            return 1900;
       #endif
        return local.tm_year + 1900;
    }
}

AboutComponent::AboutComponent (PluginAudioProcessor& p)
    : processor (p)
{
    nameLabel.setText (processor.getName().toUpperCase(), juce::dontSendNotification);
    aboutTextLabel.setText (processor.getAboutText(), juce::dontSendNotification);
    // The year is read once, at construction, and passed to the notice.
    currentYear = currentLocalYear();
    noticeLabel.setText (processor.getMakerNotice (currentYear), juce::dontSendNotification);
    webAddressLabel.setText (processor.getMakerPageUrl().getDomain(), juce::dontSendNotification);

    setOpaque (true);

    // Each label is centred and lets clicks through to this component, so a press anywhere reaches
    // mouseDown.
    for (auto* label : { &nameLabel, &aboutTextLabel, &noticeLabel, &webAddressLabel })
    {
        label->setJustificationType (juce::Justification::centred);
        label->setInterceptsMouseClicks (false, false);
        addAndMakeVisible (label);
    }

    noticeLabel.setJustificationType (juce::Justification::bottomLeft);

    // Only the address itself reacts to the mouse (it is narrowed to its text in resized).
    webAddressLabel.setInterceptsMouseClicks (true, false);
    webAddressLabel.setMouseCursor (juce::MouseCursor::PointingHandCursor);

    // Called by hand so the labels have their colours before the first paint. It does nothing
    // unless the product look-and-feel is in use.
    colourChanged();
    // The address label now takes clicks itself, so this component hears them as a listener, and
    // mouseDown tells them apart by eventComponent. The destructor removes the listener again.
    webAddressLabel.addMouseListener (this, false);

    // The look-and-feel multiplies the category height by these: six times for the name, twice for
    // the address.
    nameLabel.getProperties().set ("fontScale", 6.0);
    webAddressLabel.getProperties().set ("fontScale", 2.0);
}

AboutComponent::~AboutComponent()
{
    webAddressLabel.removeMouseListener (this);
}

//==============================================================================
void AboutComponent::mouseDown (const juce::MouseEvent& e)
{
    if (e.eventComponent == &webAddressLabel && openWebPage != nullptr)
        openWebPage (processor.getMakerPageUrl());

    // Any press hides the panel, after the address press has opened the page.
    setVisible (false);
}

void AboutComponent::lookAndFeelChanged()
{
    // The address is narrowed to its text as measured with the look-and-feel's font, so a new
    // look-and-feel needs a new layout.
    resized();
}

void AboutComponent::paint (juce::Graphics& g)
{
    g.fillAll (backgroundColour);
}

void AboutComponent::resized()
{
    const auto h = getHeight();
    // Example with height 400: margin 12, inner height 376, notice row 18 (18.8 truncated), row
    // unit 37, line height 30. The name is 111 high, starting 37 below the top and moved down 18
    // to end at 178. The version line starts at 166, and the address row follows at 202.
    const auto margin = -(int) ((float) h * -0.03f);
    const auto innerHeight = juce::jmax (0, h - 2 * margin);
    auto area = juce::Rectangle<int> (margin, margin, juce::jmax (0, getWidth() - 2 * margin), innerHeight);

    noticeLabel.setBounds (area.removeFromBottom (juce::jmin (innerHeight, (int) ((float) innerHeight * 0.05f))));

    const auto rowUnit = (int) ((float) innerHeight * 0.1f);
    const auto lineHeight = (int) ((float) innerHeight * 0.08f);

    // The name takes three row units after a gap of one, lowered by half a unit; the version line overlaps
    // the name's lowest third of a unit.
    area.removeFromTop (juce::jmin (area.getHeight(), rowUnit));
    nameLabel.setBounds (area.removeFromTop (juce::jmin (area.getHeight(), 3 * rowUnit)).translated (0, rowUnit / 2));
    aboutTextLabel.setBounds (area.removeFromTop (juce::jmin (area.getHeight(), lineHeight))
                                  .withY (nameLabel.getBottom() - rowUnit / 3));

    area.removeFromTop (juce::jmin (area.getHeight(), rowUnit / 3));
    const auto addressRow = area.removeFromTop (juce::jmin (area.getHeight(), lineHeight));
    webAddressLabel.setBounds (addressRow);

    const auto font = getLookAndFeel().getLabelFont (webAddressLabel);
    // The text width is rounded up and capped at the row's width. The label keeps the row's height
    // and centre, so presses beside the text fall through to the panel.
    const auto textWidth = (int) std::ceil (font.getStringWidthFloat (webAddressLabel.getText()));
    webAddressLabel.setBounds (addressRow.withSizeKeepingCentre (juce::jmin (textWidth, addressRow.getWidth()),
                                                                 addressRow.getHeight()));
}

void AboutComponent::colourChanged()
{
    // With any other look-and-feel the previous colours stay.
    auto* productLook = dynamic_cast<Brolt2LookAndFeel*> (&getLookAndFeel());
    if (productLook == nullptr)
        return;

    backgroundColour = productLook->backgroundColour;

    const auto mainColour = processor.themeStore.getCurrentTheme().colours.main.withMultipliedSaturation (1.0f);
    nameLabel.setColour (juce::Label::textColourId, mainColour);
    webAddressLabel.setColour (juce::Label::textColourId, mainColour);

    const auto textColour = backgroundColour.contrasting (0.75f);
    aboutTextLabel.setColour (juce::Label::textColourId, textColour);
    noticeLabel.setColour (juce::Label::textColourId, textColour);

    // paint fills with backgroundColour, which may just have changed.
    repaint();
}

} // namespace vm::Brolt2
