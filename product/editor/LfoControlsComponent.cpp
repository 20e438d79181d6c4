/*
 * Builds the LFO panel, keeps the shown LFO in step with the view state's selected-tab value, and
 * drives the two LEDs. A press goes through showLfo, which only writes the value. Only the value's
 * listener, valueChanged, lights the letter buttons and swaps the two control sets, so a click and
 * a restored host state take the same path. The visibility observer runs the LED poll only while
 * the panel is showing.
 */
#include "product/editor/LfoControlsComponent.h"

#include "product/editor/DesignCanvas.h"
#include "product/editor/PanelColours.h"
#include "product/processor/PluginAudioProcessor.h"

namespace vm::Brolt2
{

LfoControlsComponent::LfoControlsComponent (PluginAudioProcessor& p)
    : processor (p),
      lfoA (p.lfoA),
      lfoB (p.lfoB),
      shownLfoValue (p.uiView.selectedLfoTab.getPropertyAsValue()),
      lfoALabelLed (p, "A", Brolt2Params::lfoAParams, themed (p.themeStore.getCurrentTheme().colours.lfoA)),
      lfoBLabelLed (p, "B", Brolt2Params::lfoBParams, themed (p.themeStore.getCurrentTheme().colours.lfoB)),
      lfoAControls (p, Brolt2Params::lfoAParams, themed (p.themeStore.getCurrentTheme().colours.lfoA)),
      lfoBControls (p, Brolt2Params::lfoBParams, themed (p.themeStore.getCurrentTheme().colours.lfoB))
{
    addAndMakeVisible (lfoAControls);
    addAndMakeVisible (lfoBControls);

    titleLabel.setJustificationType (juce::Justification::centredLeft);
    titleLabel.getProperties().set ("cat", 2);
    addAndMakeVisible (titleLabel);

    addAndMakeVisible (lfoALabelLed);
    addAndMakeVisible (lfoBLabelLed);
    lfoALabelLed.letterButton.getProperties().set ("cat", 2);
    lfoBLabelLed.letterButton.getProperties().set ("cat", 2);
    lfoALabelLed.letterButton.setTooltip (juce::translate ("Show LFO A controls"));
    lfoBLabelLed.letterButton.setTooltip (juce::translate ("Show LFO B controls"));

    lfoALabelLed.onClick = [this] { showLfo (0); };
    lfoBLabelLed.onClick = [this] { showLfo (1); };

    shownLfoValue.addListener (this);
    // Applied once by hand so the buttons and controls match the stored value from the start.
    valueChanged (shownLfoValue);

    visibilityObserver.onVisibilityChanged = [this] (bool showing)
    {
        if (showing)
        {
            // Refreshed at once so the LEDs do not show old levels until the first tick 33 ms
            // later.
            timerCallback();
            ledTimer.startTimer (33);
        }
        else
        {
            ledTimer.stopTimer();
        }
    };
}

LfoControlsComponent::~LfoControlsComponent()
{
    // Stopped and detached here, before the members are destroyed, so neither callback can reach a
    // half-destroyed panel.
    ledTimer.stopTimer();
    shownLfoValue.removeListener (this);
}

//==============================================================================
void LfoControlsComponent::showLfo (int lfo)
{
    // Any nonzero value counts as B. A press on the LFO already shown returns here, so the host is
    // not told of a change. For example, with the value at 1, showLfo (1) compares true with true
    // and returns.
    const auto showingB = (int) shownLfoValue.getValue() != 0;

    if (showingB == (lfo != 0))
        return;

    shownLfoValue = lfo;
    // Reported as a non-parameter state change only; no parameter value is touched.
    processor.updateHostDisplay (juce::AudioProcessorListener::ChangeDetails().withNonParameterStateChanged (true));
}

void LfoControlsComponent::valueChanged (juce::Value& value)
{
    if (! value.refersToSameSourceAs (shownLfoValue))
        return;

    shownLfo = (int) value.getValue();
    const auto showA = shownLfo == 0;

    // The toggle states are set without notification, so changing them does not trigger the
    // buttons' own callbacks.
    lfoALabelLed.letterButton.setToggleState (showA, juce::dontSendNotification);
    lfoBLabelLed.letterButton.setToggleState (! showA, juce::dontSendNotification);
    lfoAControls.setVisible (showA);
    lfoBControls.setVisible (! showA);
    repaint();
}

//==============================================================================
void LfoControlsComponent::paint (juce::Graphics&)
{
}

void LfoControlsComponent::resized()
{
    setDesignBounds (titleLabel, { 130, 740, 200, 60 });

    const auto title = titleLabel.getBounds();
    // For example, a 100 px title gives a 180 px strip with a 9 px gap share. Then half is 85, A
    // sits at 0..85 past the title, and B is right-aligned at 95..180, leaving 10 px between them.
    const auto stripWidth = juce::jmax (0, (int) ((float) title.getWidth() * 1.8f));
    const auto half = (stripWidth - (int) ((float) stripWidth * 0.05f)) / 2;
    const auto widthA = juce::jmin (stripWidth, half);
    const auto widthB = juce::jmin (stripWidth - widthA, half);

    lfoALabelLed.setBounds (title.getRight(), title.getY(), widthA, title.getHeight());
    lfoBLabelLed.setBounds (title.getRight() + stripWidth - widthB, title.getY(), widthB, title.getHeight());

    // Both control sets fill the whole panel; valueChanged keeps only one of them visible.
    lfoAControls.setBounds (getLocalBounds());
    lfoBControls.setBounds (getLocalBounds());
}

void LfoControlsComponent::colourChanged()
{
    // The theme is read again here. The new colours go to both LEDs and both control sets, and
    // then each control set's colourChanged is called explicitly.
    const auto colours = processor.themeStore.getCurrentTheme().colours;
    const auto colourA = themed (colours.lfoA);
    const auto colourB = themed (colours.lfoB);

    lfoALabelLed.setLfoColour (colourA);
    lfoBLabelLed.setLfoColour (colourB);
    lfoAControls.lfoColour = colourA;
    lfoBControls.lfoColour = colourB;
    lfoAControls.colourChanged();
    lfoBControls.colourChanged();
}

void LfoControlsComponent::timerCallback()
{
    lfoALabelLed.updateLeds (lfoA);
    lfoBLabelLed.updateLeds (lfoB);
}

} // namespace vm::Brolt2
