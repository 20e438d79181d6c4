/*
 * Supplies the product's look: a colour scheme derived from backgroundColour and mainColour, fonts
 * scaled to the enclosing editor's height, and its own drawing for buttons, tick boxes, labels,
 * bubbles, popup menus, combo boxes, linear sliders and ring knobs with modulation marks. It also
 * lays out the plugin header row and the presets bar. Component properties such as "cat",
 * "fontScale", "filled", "rotate" and "knobShadow" select the variants. The nested value-box label
 * forwards the mouse to its rotary slider. Members such as editorWidth and panelBackground are
 * read here and set elsewhere.
 */
#include "product/editor/Brolt2LookAndFeel.h"

#include "framework/compat/JuceCompat.h"
#include "framework/controls/FilledPathButton.h"
#include "framework/controls/GenericComponentAnimator.h"
#include "product/editor/DesignCanvas.h"
#include "product/editor/FontFallback.h"
#include "product/editor/KnobRingCache.h"
#include "product/editor/ModulatedKnobControl.h"
#include "product/editor/PanelColours.h"
#include "product/editor/TimeNoteSlider.h"
#include "product/import/BroltPresetConverterComponent.h"

#include <BinaryData.h>

#include <cmath>

namespace vm::Brolt2
{

namespace
{
    // A full turn in radians; the "rotate" property of a path button counts in turns.
    constexpr float twoPi = 6.2831855f;

    // Tick boxes inside the preset-import panel have a look of their own.
    bool isInsidePresetConverter (const juce::Component& c)
    {
        return c.findParentComponentOfClass<BroltPresetConverterComponent>() != nullptr;
    }

    using vm::pluginCore::isInsideHeader;

    bool isRotaryStyle (juce::Slider::SliderStyle style)
    {
        // The four rotary styles; only for these does the value box pass the mouse on to its
        // slider.
        return style == juce::Slider::Rotary || style == juce::Slider::RotaryHorizontalDrag
            || style == juce::Slider::RotaryVerticalDrag || style == juce::Slider::RotaryHorizontalVerticalDrag;
    }

    /** The strength of a control's drop shadow: strongest when on, stronger under the mouse, halved when
        disabled. */
    float shadowStrength (const juce::Button& button)
    {
        // Example: an enabled button under the mouse gives 0.6, and the same button disabled gives
        // 0.3.
        const auto a = button.getToggleState() ? 0.8f : (button.isMouseOver() ? 0.6f : 0.4f);
        return button.isEnabled() ? a : a * 0.5f;
    }

    void drawShadow (juce::Graphics& g, const juce::Path& path, float alpha, int radius, juce::Point<int> offset)
    {
        juce::DropShadow (juce::Colours::black.withAlpha (alpha), radius, offset).drawForPath (g, path);
    }

    /** The point at `angle` (0 up, clockwise) on a circle about the centre. */
    juce::Point<float> pointOnCircle (juce::Point<float> centre, float radius, float angle)
    {
        // Angle 0 gives the top of the circle (y minus radius) and π/2 the right, matching the
        // angles of JUCE's centred arcs.
        return { centre.x + radius * std::sin (angle), centre.y - radius * std::cos (angle) };
    }

    /** The ring's measures for a knob area and scale s: outer radius 0.45 s, width 0.038 s. */
    struct RingGeometry
    {
        // Example with size 100: outer radius 45, width 3.8, middle 43.1, inner ratio 41.2/45 ≈
        // 0.916. With start -2.4, value 1.6 and mod 0.25, split is -2.4 + 4.0·0.75 = 0.6, so the
        // last quarter of the value arc is modulated.
        explicit RingGeometry (const KnobRingCache::Look& look)
            : centre ((float) look.area.getX() + (float) look.area.getWidth() * 0.5f,
                      (float) look.area.getY() + (float) look.area.getHeight() * 0.5f),
              outerRadius (0.45f * look.size),
              ringWidth (0.038f * look.size),
              midRadius (outerRadius - ringWidth * 0.5f),
              innerRatio ((outerRadius - ringWidth) / outerRadius),
              split (look.mod > 0.0f ? look.startAngle + (look.valueAngle - look.startAngle) * (1.0f - look.mod)
                                     : look.valueAngle)
        {
        }

        juce::Point<float> centre;
        float outerRadius, ringWidth, midRadius, innerRatio;
        /** Where the modulated share of the value arc begins (the value angle without modulation). */
        float split;
    };

    /** What of a ring knob stands still between display frames: the track with its shadow, the value
        segment and, with modulation, the modulated segment. */
    void drawStillRing (juce::Graphics& g, const KnobRingCache::Look& look)
    {
        const RingGeometry ring (look);
        const auto centre = ring.centre;
        const auto outerRadius = ring.outerRadius;
        const auto ringWidth = ring.ringWidth;

        juce::Path arc, track;
        arc.addCentredArc (centre.x, centre.y, ring.midRadius, ring.midRadius, 0.0f, look.startAngle, look.endAngle, true);
        // The track is the whole arc from start to end, stroked along the ring's middle with
        // rounded ends, so its ends are caps too.
        juce::PathStrokeType (ringWidth, juce::PathStrokeType::curved, juce::PathStrokeType::rounded)
            .createStrokedPath (track, arc);

        drawShadow (g, track, look.shadowAlpha, 1, look.shadowOffset);
        g.setColour (look.track);
        g.fillPath (track);

        // A cap is a half disc on the ring's middle: the start cap bulges back from a segment's start, the
        // end cap forward from its end.
        const auto addCap = [&] (juce::Path& path, float capAngle, bool atStart)
        {
            juce::Path cap;
            // The half disc is built at the origin from angle π to 2π. Rotating it by the cap's
            // angle turns it to match the ring's direction at that point, and translating moves it
            // onto the ring's middle.
            const auto from = atStart ? juce::MathConstants<float>::pi : 0.0f;
            cap.addCentredArc (0.0f, 0.0f, ringWidth * 0.5f, ringWidth * 0.5f, 0.0f, from,
                               from + juce::MathConstants<float>::pi, true);
            cap.closeSubPath();
            const auto at = pointOnCircle (centre, ring.midRadius, capAngle);
            path.addPath (cap, juce::AffineTransform::rotation (capAngle).translated (at));
        };

        const auto segment = [&] (float from, float to)
        {
            juce::Path path;
            // With innerRatio the pie segment becomes a band between the inner and outer radius,
            // so a segment covers exactly the ring's width.
            path.addPieSegment (centre.x - outerRadius, centre.y - outerRadius, 2.0f * outerRadius,
                                2.0f * outerRadius, from, to, ring.innerRatio);
            path.closeSubPath();
            return path;
        };

        // Without modulation a single value segment with a cap at each end is drawn.
        if (look.mod <= 0.0f)
        {
            auto value = segment (look.startAngle, look.valueAngle);
            addCap (value, look.startAngle, true);
            addCap (value, look.valueAngle, false);
            g.setColour (look.value);
            g.fillPath (value);
            return;
        }

        auto unmodulated = segment (look.startAngle, ring.split);
        auto modulated = segment (ring.split, look.valueAngle);
        // When mod reaches 1, split equals the start and the unmodulated segment is empty, so the
        // start cap goes on the modulated one.
        addCap (ring.split > look.startAngle ? unmodulated : modulated, look.startAngle, true);
        addCap (modulated, look.valueAngle, false);

        // The value colour is painted last, so it wins wherever the two segments touch at the
        // split.
        g.setColour (look.modulation);
        g.fillPath (modulated);
        g.setColour (look.value);
        g.fillPath (unmodulated);
    }

    /** Where the modulation is now: the left channel's mark outside the ring, the right channel's inside,
        each with a fading trail back to where it was on the previous frame.

        With `clipEachDot` (only where the context maps the slider's coordinates onto whole pixels), each dot
        is filled under a clip cut down to the pixels it can touch: the renderer builds a dot's coverage over
        the whole height of the clip, which in a display frame spans every repainted stretch of the knob, and
        that costs far more than the dot. The pixels are the same. */
    void drawModulationMarks (juce::Graphics& g, const KnobRingCache::Look& look, const ModulatedKnobControl& knob,
                              float alphaFactor, bool clipEachDot)
    {
        const RingGeometry ring (look);
        const auto dotRadius = juce::jmax (1.5f, ring.ringWidth * 0.5f);
        // The modulated share of the arc. A mod value of 0 puts a mark on the value angle, 1 puts
        // it on split, and values are clamped to that range.
        const auto span = look.valueAngle - ring.split;
        // A trail needs a previous frame's values, smoothing switched on and no frames left to
        // snap.
        const bool drawTrail = knob.hasPreviousModValues && knob.smoothModTrail.load() && knob.snapFrames.load() == 0;
        // Waveforms 3 and 4 count as stepped: for them a jump of more than 0.55 rad draws no
        // trail.
        const bool steppedWave = knob.modWaveform == 3 || knob.modWaveform == 4;

        const auto drawDot = [&] (float radius, float dotAngle, juce::Colour colour)
        {
            const auto at = pointOnCircle (ring.centre, radius, dotAngle);
            const juce::Rectangle<float> dot (at.x - dotRadius, at.y - dotRadius, 2.0f * dotRadius, 2.0f * dotRadius);

            // The saved state limits the reduced clip to this one dot.
            const juce::Graphics::ScopedSaveState saved (g);

            // An empty clip means no pixel of the dot can show, so it is skipped. The container
            // grows by one pixel for the dot's anti-aliased edge.
            if (clipEachDot && ! g.reduceClipRegion (dot.getSmallestIntegerContainer().expanded (1)))
                return;

            g.setColour (colour);
            g.fillEllipse (dot);
        };

        for (int channel = 0; channel < 2; ++channel)
        {
            // Each mark sits 1.5 dot radii clear of the ring, on its own side.
            const auto orbit = channel == 0 ? ring.outerRadius + 1.5f * dotRadius
                                            : (ring.outerRadius - ring.ringWidth) - 1.5f * dotRadius;
            const auto dotAngle = look.valueAngle - span * juce::jlimit (0.0f, 1.0f, knob.currentModValues[channel]);

            if (drawTrail)
            {
                const auto previousAngle = look.valueAngle - span * juce::jlimit (0.0f, 1.0f, knob.previousModValues[channel]);
                const auto jump = dotAngle - previousAngle;
                // One trail dot per 0.05 rad of jump, rounded up and clamped to 1 to 20. Example:
                // a jump of 0.23 gives 5 dots at 0, 0.2, 0.4, 0.6 and 0.8 of the way, with alphas
                // 0.99, 0.99², and so on, times alphaFactor. A single step draws no trail.
                const auto steps = juce::jlimit (1, 20, (int) std::ceil (std::abs (jump) / 0.05f));

                if (steps > 1 && (! steppedWave || std::abs (jump) <= 0.55f))
                    for (int i = 0; i < steps; ++i)
                        drawDot (orbit, previousAngle + jump * (float) i / (float) steps,
                                 look.modulation.withAlpha (std::pow (0.99f, (float) (i + 1)) * alphaFactor));
            }

            // The current position is drawn last, at full colour, over its trail.
            drawDot (orbit, dotAngle, look.modulation);
        }
    }

    juce::Font limitedHeight (const juce::Font& font, float height)
    {
        // Clamps the height to 0.1–10000 so a zero or huge computed height still yields a usable
        // font.
        return font.withHeight (juce::jlimit (0.1f, 10000.0f, height));
    }
} // namespace

//==============================================================================
Brolt2LookAndFeel::Fonts::Fonts()
    : mainFont (vm::compat::fontFromData (BinaryData::MontserratRegular_ttf,
                                          (size_t) BinaryData::MontserratRegular_ttfSize)),
      monoFont (vm::compat::fontFromData (BinaryData::AzeretMonoLight_ttf,
                                          (size_t) BinaryData::AzeretMonoLight_ttfSize))
{
}

//==============================================================================
Brolt2LookAndFeel::Brolt2LookAndFeel()
    : monoFont (productFonts->monoFont),
      mainFont (productFonts->mainFont)
{
    // Plain text uses the main font; values in sliders and combo boxes use the mono font.
    regularFont = mainFont;
    valueFont = monoFont;
    // The colour ids below are derived from backgroundColour and mainColour, so a change to those
    // needs this to run again.
    applyColourScheme();
}

Brolt2LookAndFeel::~Brolt2LookAndFeel() = default;

//==============================================================================
void Brolt2LookAndFeel::applyColourScheme()
{
    const auto background = backgroundColour;
    const auto main = mainColour;
    const auto lightText = juce::Colours::lightgrey.darker (0.05f);
    const auto valueText = juce::Colours::lightgrey.darker (0.3f);
    const auto menuBackground = juce::Colour (0xff161515);
    const auto track = juce::Colour (0xff444444);
    // One darker strip colour is shared by the header, the presets bar and the footer.
    const auto strip = background.darker (0.12f);

    setColour (juce::PopupMenu::backgroundColourId, menuBackground.withAlpha ((juce::uint8) 252));
    setColour (juce::PopupMenu::textColourId, background.contrasting (0.8f));
    setColour (juce::PopupMenu::headerTextColourId, juce::Colour (0xff171616));
    setColour (juce::PopupMenu::highlightedBackgroundColourId, menuBackground);
    setColour (juce::PopupMenu::highlightedTextColourId, main);

    setColour (juce::AlertWindow::backgroundColourId, menuBackground);
    setColour (juce::AlertWindow::textColourId, background.contrasting (0.8f));
    setColour (juce::AlertWindow::outlineColourId, background.contrasting (0.8f));

    setColour (juce::Label::backgroundColourId, juce::Colours::transparentBlack);
    setColour (juce::Label::textColourId, lightText);
    setColour (juce::Label::backgroundWhenEditingColourId, juce::Colours::transparentBlack);

    setColour (juce::Slider::backgroundColourId, background);
    setColour (juce::Slider::thumbColourId, main);
    setColour (juce::Slider::trackColourId, track);
    setColour (juce::Slider::textBoxTextColourId, valueText);
    setColour (juce::Slider::textBoxHighlightColourId, valueText.brighter (0.4f));
    setColour (juce::Slider::textBoxOutlineColourId, juce::Colours::transparentBlack);

    setColour (juce::TextButton::buttonColourId, juce::Colour (0xff222121));
    setColour (juce::TextButton::buttonOnColourId, juce::Colours::transparentBlack);
    setColour (juce::TextButton::textColourOffId, lightText.brighter (0.4f));
    setColour (juce::TextButton::textColourOnId, main);
    setColour (juce::ToggleButton::textColourId, lightText);

    setColour (juce::ScrollBar::thumbColourId, background.contrasting (0.4f));
    setColour (juce::TooltipWindow::textColourId, lightText);
    setColour (juce::BubbleComponent::backgroundColourId, background.darker (0.05f));
    setColour (juce::BubbleComponent::outlineColourId, track);

    // These colours are for the change-log overlay, the text display, tooltips and the three bars,
    // and are read back through findColour.
    setColour (changeLogBackgroundColourId, background.darker (0.1f));
    setColour (changeLogTextColourId, background.contrasting (1.0f));
    setColour (textDisplayBackgroundColourId, background.darker (0.4f));
    setColour (textDisplayTextColourId, background.contrasting (1.0f));
    setColour (tooltipBackgroundColourId, background);
    setColour (tooltipTextColourId, background.contrasting (1.0f).darker (0.4f));
    setColour (tooltipBoldTextColourId, background.contrasting (1.0f).brighter (0.4f));
    setColour (tooltipDefaultTextColourId, juce::Colour (0xfff08080));
    setColour (headerBackgroundColourId, strip);
    setColour (presetsBarBackgroundColourId, strip);
    setColour (footerBackgroundColourId, strip);

    // Path buttons are drawn in the track colour when off, a grey under the mouse and the main
    // colour when on.
    setColour (pathButtonPathOnColourId, main);
    setColour (pathButtonPathColourId, track);
    setColour (pathButtonPathOverColourId, juce::Colour (0xff808080));
}

//==============================================================================
float Brolt2LookAndFeel::getFontHeightFor (const juce::Component& component) const
{
    const auto& properties = component.getProperties();
    // A missing "cat" means category 3. Categories without a case, such as 7, keep 36 design
    // pixels.
    const auto category = (int) properties.getWithDefault ("cat", 3);
    const auto fontScale = (float) (double) properties.getWithDefault ("fontScale", 1.0);

    float designHeight = 36.0f;
    switch (category)
    {
        case 0: designHeight = 90.0f; break;
        case 1: designHeight = 50.0f; break;
        case 2: designHeight = 60.0f; break;
        case 3:
        case 4: designHeight = 45.0f; break;
        case 5: designHeight = 60.0f; break;
        case 6: designHeight = 70.0f; break;
        default: break;
    }

    // Inside an editor the design height is scaled by the editor's height over
    // DesignCanvas::height; without one, design pixels are used as pixels. Example: category 3
    // with "fontScale" 2 and no editor gives 90.
    if (const auto* editor = findEnclosingEditor (component))
        designHeight = designHeight / DesignCanvas::height * (float) editor->getHeight();

    return designHeight * fontScale;
}

float Brolt2LookAndFeel::getScaledCornerSize (const juce::Component& component) const
{
    // Example: an editor 1000 wide gives corners of about 3.2 pixels. Outside an editor the
    // corners are 10.
    if (const auto* editor = findEnclosingEditor (component))
        return (float) editor->getWidth() * 0.0032113038f;

    return 10.0f;
}

juce::Point<int> Brolt2LookAndFeel::getShadowOffset (const juce::Component& component)
{
    if (! component.isEnabled())
        return {};

    // A hovered control's shadow drops further, to (1, 2); pressed, it has none, so the control
    // looks pushed in.
    if (component.isMouseOverOrDragging (true))
        return component.isMouseButtonDown (true) ? juce::Point<int>() : juce::Point<int> (1, 2);

    return { 1, 1 };
}

//==============================================================================
juce::Path Brolt2LookAndFeel::getTickShape (float height)
{
    juce::Path tick;
    tick.startNewSubPath (6.33815f, 4.64740f);
    tick.lineTo (7.74855f, 3.94220f);
    tick.lineTo (9.71965f, 7.88439f);
    tick.lineTo (8.30925f, 7.88439f);
    tick.lineTo (12.25145f, 0.0f);
    tick.lineTo (13.66185f, 0.70520f);
    tick.lineTo (9.01445f, 10.0f);
    tick.closeSubPath();
    tick.setUsingNonZeroWinding (true);
    // The path is stretched to fill the box (0.1h, 0.15h, 0.8h, 0.7h) without keeping its
    // proportions. Example: height 20 gives the box (2, 3, 16, 14).
    tick.scaleToFit (0.1f * height, 0.15f * height, 0.8f * height, 0.7f * height, false);
    return tick;
}

//==============================================================================
void Brolt2LookAndFeel::drawButtonBackground (juce::Graphics& g, juce::Button& button,
                                              const juce::Colour& buttonColour,
                                              bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown)
{
    // Path buttons draw themselves in drawFilledPathButton and get no background.
    if (dynamic_cast<vm::pluginCore::FilledPathButton*> (&button) != nullptr)
        return;

    const auto corner = getScaledCornerSize (button);
    const auto w = (float) button.getWidth();
    const auto h = (float) button.getHeight();
    const bool inHeader = isInsideHeader (button);

    // Keyboard focus raises saturation to 1.3 times, otherwise 0.9; a disabled button is drawn at
    // half alpha.
    auto colour = buttonColour.withMultipliedSaturation (button.hasKeyboardFocus (true) ? 1.3f : 0.9f)
                                  .withMultipliedAlpha (button.isEnabled() ? 1.0f : 0.5f);

    // Pressed outranks hover. Inside the header the hover change is smaller, and a resting button
    // is darkened slightly.
    if (shouldDrawButtonAsDown)
        colour = colour.contrasting (0.2f);
    else if (shouldDrawButtonAsHighlighted)
        colour = colour.contrasting (inHeader ? 0.02f : 0.05f);
    else if (inHeader)
        colour = colour.darker (0.02f);

    g.setColour (colour);

    const auto flatOnLeft = button.isConnectedOnLeft();
    const auto flatOnRight = button.isConnectedOnRight();
    const auto flatOnTop = button.isConnectedOnTop();
    const auto flatOnBottom = button.isConnectedOnBottom();

    // A free-standing button is inset by 1.5 pixels on every side. Header buttons also get a
    // slightly brighter one-pixel rim.
    if (! (flatOnLeft || flatOnRight || flatOnTop || flatOnBottom))
    {
        const juce::Rectangle<float> area (1.5f, 1.5f, juce::jmax (0.0f, w - 3.0f), juce::jmax (0.0f, h - 3.0f));
        g.fillRoundedRectangle (area, corner);

        if (inHeader)
        {
            g.setColour (colour.brighter (0.02f));
            g.drawRoundedRectangle (area, corner, 1.0f);
        }
        return;
    }

    juce::Path path;
    // A connected button fills its whole bounds, and a corner is rounded only when neither of its
    // sides is connected. Example: connected on the left, both left corners are square.
    path.addRoundedRectangle (0.0f, 0.0f, w, h, corner, corner,
                              ! (flatOnLeft || flatOnTop), ! (flatOnRight || flatOnTop),
                              ! (flatOnLeft || flatOnBottom), ! (flatOnRight || flatOnBottom));
    g.fillPath (path);

    // Pressed or toggled connected buttons get a one-pixel outline in the combo box's
    // focused-outline colour.
    if (shouldDrawButtonAsDown || button.getToggleState())
    {
        g.setColour (button.findColour (juce::ComboBox::focusedOutlineColourId));
        g.strokePath (path, juce::PathStrokeType (1.0f));
    }
}

juce::Font Brolt2LookAndFeel::getTextButtonFont (juce::TextButton& button, int)
{
    return regularFont.withHeight (getFontHeightFor (button));
}

void Brolt2LookAndFeel::drawButtonText (juce::Graphics& g, juce::TextButton& button,
                                        bool shouldDrawButtonAsHighlighted, bool)
{
    const auto font = getTextButtonFont (button, button.getHeight());
    const bool enabled = button.isEnabled();

    // The on-colour is used as it is. The off-colour is darkened by 0.4 when disabled, 0.1 at rest
    // and not at all under the mouse.
    auto colour = button.getToggleState()
                      ? button.findColour (juce::TextButton::textColourOnId)
                      : button.findColour (juce::TextButton::textColourOffId)
                              .darker (! enabled ? 0.4f : (shouldDrawButtonAsHighlighted ? 0.0f : 0.1f));
    g.setColour (colour.withMultipliedAlpha (enabled ? 1.0f : 0.5f));

    auto text = button.getButtonText();
    // Only the first character is upper-cased: "download" is drawn as "Download".
    if (text.isNotEmpty())
        text = text.substring (0, 1).toUpperCase() + text.substring (1);

    const auto w = button.getWidth(), h = button.getHeight();
    // Example: height 10 gives a vertical inset of 3, and any height of 14 or more gives 4. The
    // horizontal inset is the corner size plus 2.
    const auto yIndent = juce::jmin (4, juce::roundToInt ((float) h * 0.3f));
    const auto xIndent = (int) getScaledCornerSize (button) + 2;
    // A "JustificationLeft" property set on the button aligns the text left instead of centring
    // it; up to two lines are used.
    const bool left = (bool) button.getProperties().getWithDefault ("JustificationLeft", false);

    FontFallback::drawFittedText (g, text, font, { xIndent, yIndent, w - 2 * xIndent, h - 2 * yIndent },
                                  left ? juce::Justification::left : juce::Justification::centred, 2);
}

void Brolt2LookAndFeel::drawToggleButton (juce::Graphics& g, juce::ToggleButton& button,
                                          bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown)
{
    const auto h = (float) button.getHeight();
    const auto w = button.getWidth();
    const bool enabled = button.isEnabled();

    // The shadow is a disc 0.75h across, centred in the left h×h square. The preset-import panel's
    // tick boxes have none.
    if (! isInsidePresetConverter (button))
    {
        juce::Path disc;
        disc.addEllipse (0.125f * h, 0.125f * h, 0.75f * h, 0.75f * h);
        drawShadow (g, disc, 0.6f * shadowStrength (button), 2, getShadowOffset (button));
    }

    // The tick box takes the left square of side h.
    drawTickBox (g, button, 0.0f, 0.0f, h, h, button.getToggleState(), enabled, shouldDrawButtonAsHighlighted,
                 shouldDrawButtonAsDown);

    const auto text = button.getButtonText();
    if (text.isEmpty())
        return;

    auto colour = button.findColour (juce::ToggleButton::textColourId);
    if (! enabled)
        colour = colour.darker (0.4f);

    // With "knobShadow" the text darkens slightly between 45 % and 55 % of the height.
    if ((bool) button.getProperties().getWithDefault ("knobShadow", false))
        g.setGradientFill (juce::ColourGradient (colour.darker (0.07f), 0.0f, 0.45f * h, colour, 0.0f, 0.55f * h, false));
    else
        g.setColour (colour);

    // The text starts at 1.2h and may wrap onto up to ten lines.
    const auto textX = juce::roundToInt (1.2f * h);
    FontFallback::drawFittedText (g, text, limitedHeight (regularFont, getFontHeightFor (button)),
                                  { textX, 0, w - textX - 2, button.getHeight() },
                                  juce::Justification::centredLeft, 10);
}

void Brolt2LookAndFeel::drawTickBox (juce::Graphics& g, juce::Component& component, float x, float y, float w,
                                     float h, bool ticked, bool, bool shouldDrawButtonAsHighlighted, bool)
{
    // Enabled is read from the component; the passed flag and the pressed flag are not used.
    const bool enabled = component.isEnabled();
    const auto e = enabled ? 1.0f : 0.4f;
    const auto hover = component.findColour (pathButtonPathOverColourId).withAlpha (e);
    const auto track = component.findColour (juce::Slider::trackColourId, true).withAlpha (e);
    auto thumb = component.findColour (juce::Slider::thumbColourId, true).withAlpha (e);
    // One eighth of the width. Example w = 16, t = 2: in the preset-import panel a ring 8 across
    // at (4, 4) and a dot 4 across at (6, 6); elsewhere one disc 12 across at (2, 2).
    const auto t = w * 0.125f;

    if (shouldDrawButtonAsHighlighted && enabled)
        thumb = thumb.brighter (0.4f);

    if (isInsidePresetConverter (component))
    {
        g.setColour (shouldDrawButtonAsHighlighted ? track.darker (0.1f) : track);
        g.fillEllipse (x + 2.0f * t, y + 2.0f * t, juce::jmax (0.0f, w - 4.0f * t), juce::jmax (0.0f, h - 4.0f * t));

        if (ticked)
        {
            g.setColour (thumb);
            g.fillEllipse (x + 3.0f * t, y + 3.0f * t, juce::jmax (0.0f, w - 6.0f * t), juce::jmax (0.0f, h - 6.0f * t));
        }
        return;
    }

    // Elsewhere the disc shows the state by colour alone: thumb colour when ticked, otherwise
    // hover grey or track.
    g.setColour (ticked ? thumb : (shouldDrawButtonAsHighlighted ? hover.darker (0.4f) : track));
    g.fillEllipse (x + t, y + t, juce::jmax (0.0f, w - 2.0f * t), juce::jmax (0.0f, h - 2.0f * t));
}

void Brolt2LookAndFeel::drawDrawableButton (juce::Graphics& g, juce::DrawableButton& button, bool, bool)
{
    // Only the shadow of the current image's outline is painted here.
    if (auto* image = button.getCurrentImage())
        drawShadow (g, image->getOutlineAsPath(), shadowStrength (button), 2, getShadowOffset (button));
}

//==============================================================================
juce::CaretComponent* Brolt2LookAndFeel::createCaretComponent (juce::Component* keyFocusOwner)
{
    auto* caret = new MyCaretComponent (keyFocusOwner);
    // The caret is two pixels wide. Its colour contrasts with both the text editor's highlight and
    // highlighted-text colours.
    caret->caretWidth = 2;

    if (keyFocusOwner != nullptr)
        caret->setColour (juce::CaretComponent::caretColourId,
                          juce::Colour::contrasting (keyFocusOwner->findColour (juce::TextEditor::highlightColourId),
                                                     keyFocusOwner->findColour (juce::TextEditor::highlightedTextColourId)));

    return caret;
}

//==============================================================================
void Brolt2LookAndFeel::drawBubble (juce::Graphics& g, juce::BubbleComponent& bubble, const juce::Point<float>& tip,
                                    const juce::Rectangle<float>& body)
{
    // The allowed area spans the body and the tip, at least one pixel past the tip. An empty body
    // shrinks it to a single pixel at the tip.
    const auto maximumArea = (body.getWidth() <= 0.0f || body.getHeight() <= 0.0f)
        ? juce::Rectangle<float> (tip.x, tip.y, 1.0f, 1.0f)
        : juce::Rectangle<float>::leftTopRightBottom (juce::jmin (tip.x, body.getX()), juce::jmin (tip.y, body.getY()),
                                                      juce::jmax (tip.x + 1.0f, body.getRight()),
                                                      juce::jmax (tip.y + 1.0f, body.getBottom()));

    // The arrow's tip is the bubble's own corner, which lies outside the body's sides: no arrow is drawn.
    juce::Path path;
    // The body is inset by half a pixel so the one-pixel outline falls inside it. Example body
    // 100×30: corners of 6, arrow base 3.
    path.addBubble ({ body.getX() + 0.5f, body.getY() + 0.5f, juce::jmax (0.0f, body.getWidth() - 1.0f),
                      juce::jmax (0.0f, body.getHeight() - 1.0f) },
                    maximumArea, {}, body.getHeight() * 0.2f,
                    juce::jmin (15.0f, body.getWidth() * 0.1f, body.getHeight() * 0.1f));

    g.setColour (bubble.findColour (juce::BubbleComponent::backgroundColourId));
    g.fillPath (path);
    g.setColour (bubble.findColour (juce::BubbleComponent::outlineColourId));
    g.strokePath (path, juce::PathStrokeType (1.0f));
}

//==============================================================================
juce::Font Brolt2LookAndFeel::getAlertWindowTitleFont()   { return mainFont.withHeight (18.0f); }
// The alert-window fonts have fixed heights and do not follow the editor's size.
juce::Font Brolt2LookAndFeel::getAlertWindowMessageFont() { return mainFont.withHeight (16.0f); }
juce::Font Brolt2LookAndFeel::getAlertWindowFont()        { return mainFont.withHeight (14.0f); }

//==============================================================================
void Brolt2LookAndFeel::drawPopupMenuBackground (juce::Graphics& g, int width, int height)
{
    const auto colour = findColour (juce::PopupMenu::backgroundColourId);

    // Where windows cannot be see-through, JUCE makes the menu opaque and fills it white first: the corners
    // outside the rounding then take the menu's colour instead of showing white.
    if (! juce::Desktop::canUseSemiTransparentWindows())
        g.fillAll (colour.withAlpha (1.0f));

    // The menu's corners are rounded with a radius of 4.
    g.setColour (colour);
    g.fillRoundedRectangle (0.0f, 0.0f, (float) width, (float) height, 4.0f);
}

void Brolt2LookAndFeel::drawPopupMenuItemWithOptions (juce::Graphics& g, const juce::Rectangle<int>& area,
                                                      bool isHighlighted, const juce::PopupMenu::Item& item,
                                                      const juce::PopupMenu::Options& options)
{
    if (item.isSeparator)
    {
        const auto h = area.getHeight();
        g.setColour (juce::Colour (0x66444444));
        // The separator is a one-pixel line near the middle, 2 pixels in from each side. Items
        // narrower than 5 pixels get no line.
        g.fillRect (area.getX() + 2, area.getY() + juce::jmin (h, h / 2 - 1),
                    area.getWidth() < 5 ? 0 : area.getWidth() - 4, 1);
        return;
    }

    auto* target = options.getTargetComponent();
    const auto textColour = findColour (juce::PopupMenu::textColourId);
    // With a target, the highlight text colour is looked up through the target's parents, so a
    // combo box can give its menu its own colour.
    const auto highlightedTextColour = target != nullptr
                                           ? target->findColour (juce::PopupMenu::highlightedTextColourId, true)
                                           : findColour (juce::PopupMenu::highlightedTextColourId);
    const auto r = area.reduced (1);

    if (isHighlighted || item.isTicked)
    {
        // A ticked item's background is fully opaque, while a merely highlighted one is at 20 %.
        g.setColour (findColour (juce::PopupMenu::highlightedBackgroundColourId).withAlpha (item.isTicked ? 1.0f : 0.2f));
        g.fillRect (r);
    }

    // Menus from the header, or without a target, use the popup font. Menus from controls such as
    // combo boxes use the value font.
    const auto baseFont = (target == nullptr || isInsideHeader (*target)) ? getPopupMenuFont() : valueFont;
    const auto fitted = (float) vm::pluginCore::getFontHeightToFitWidth (baseFont, area.getWidth(), area.getHeight(),
                                                                         item.text);
    // The fitted height is capped at 65 % of the item's height.
    const auto font = limitedHeight (baseFont, juce::jmin (fitted, (float) area.getHeight() * 0.65f));

    // Example: an item of 200×24 gives r 198×22, an indent of 11, text from x + 12 and 187 pixels
    // of room, of which 3 are later kept free on the right.
    const auto indent = juce::jmin (r.getWidth(), r.getHeight() / 2);
    const auto textX = area.getX() + indent + 1;
    auto available = r.getWidth() - indent;

    // An item counts as having a sub-menu when it has no ID or the sub-menu has items.
    const auto hasSubMenu = item.subMenu != nullptr && (item.itemID == 0 || item.subMenu->getNumItems() > 0);
    if (hasSubMenu)
    {
        auto arrowColour = item.isTicked ? highlightedTextColour : textColour;
        if (! item.isEnabled)
            arrowColour = arrowColour.withMultipliedAlpha (0.4f);

        const auto arrowHeight = 0.6f * font.getHeight();
        // A right-pointing arrow 0.6 font heights tall takes that much room from the right end of
        // the text.
        available -= juce::jmin (available, (int) arrowHeight);

        const auto arrowX = (float) (textX + available);
        const auto arrowY = (float) (area.getY() + r.getHeight() / 2 + 1);
        juce::Path arrow;
        arrow.addTriangle (arrowX, arrowY - arrowHeight * 0.5f, arrowX, arrowY + arrowHeight * 0.5f,
                           arrowX + 0.6f * arrowHeight, arrowY);
        g.setColour (arrowColour);
        g.fillPath (arrow);
    }

    auto colour = (isHighlighted || item.isTicked) ? highlightedTextColour : textColour;
    if (! item.isEnabled)
        colour = colour.withMultipliedAlpha (0.4f);

    available -= juce::jmin (available, 3);
    const juce::Rectangle<int> textArea (textX, area.getY() + 1, available, r.getHeight());

    g.setColour (colour);
    FontFallback::drawFittedText (g, item.text, font, textArea, juce::Justification::centredLeft, 1);

    if (item.shortcutKeyDescription.isNotEmpty())
    {
        // The shortcut shares the text's area, right-aligned and at three quarters of its height.
        g.setFont (font.withHeight (font.getHeight() * 0.75f).withHorizontalScale (0.95f));
        g.drawText (item.shortcutKeyDescription, textArea, juce::Justification::centredRight, true);
    }
}

void Brolt2LookAndFeel::drawPopupMenuSectionHeader (juce::Graphics& g, const juce::Rectangle<int>& area,
                                                    const juce::String& sectionName)
{
    const auto headerColour = findColour (juce::PopupMenu::headerTextColourId);
    g.setColour (headerColour.contrasting (0.65f));
    g.fillRect (area);

    // The header text is inset by a fifth of the height. Example: height 20 gives the text area (x
    // + 4, y + 2, w - 4, 16).
    const auto e = (int) ((float) area.getHeight() * 0.2f);
    g.setColour (headerColour);
    FontFallback::drawFittedText (g, sectionName, getPopupMenuFont(),
                                  { area.getX() + e, area.getY() + e / 2, area.getWidth() - e, area.getHeight() - e },
                                  juce::Justification::bottomLeft, 1);
}

juce::Font Brolt2LookAndFeel::getPopupMenuFont()
{
    // Follows the editor's width: 900 pixels give 15, and anything below 660 gives the minimum of
    // 11.
    return regularFont.withHeight (juce::jmax (11.0f, (float) editorWidth / 60.0f));
}

void Brolt2LookAndFeel::getIdealPopupMenuItemSize (const juce::String& text, bool isSeparator,
                                                   int standardMenuItemHeight, int& idealWidth, int& idealHeight)
{
    if (isSeparator)
    {
        idealWidth = 50;
        // A separator is 50 wide and a tenth of the standard item height tall, or 10 when there is
        // no standard height.
        idealHeight = standardMenuItemHeight > 0 ? standardMenuItemHeight / 10 : 10;
        return;
    }

    const auto font = getPopupMenuFont();
    idealHeight = standardMenuItemHeight > 0 ? standardMenuItemHeight : juce::roundToInt (0.8f * font.getHeight());

    const auto textWidth = vm::compat::getStringWidth (font.withHeight (0.75f * (float) idealHeight), text);
    // The width is the item height plus the text width at 75 % of that height, and at least twice
    // the height. Example: height 20 and text 60 wide give 80.
    idealWidth = juce::jmax (2 * idealHeight, idealHeight + (int) std::ceil (textWidth));
}

int Brolt2LookAndFeel::getPopupMenuBorderSize()
{
    return 3;
}

//==============================================================================
void Brolt2LookAndFeel::drawComboBox (juce::Graphics& g, int width, int height, bool, int, int, int, int,
                                      juce::ComboBox& box)
{
    g.setColour (box.findColour (juce::ComboBox::backgroundColourId));
    // A rounded box with corners of a third of its height. No arrow is drawn.
    g.fillRoundedRectangle (0.0f, 0.0f, (float) width, (float) height, (float) height / 3.0f);
}

void Brolt2LookAndFeel::positionComboBoxText (juce::ComboBox& box, juce::Label& label)
{
    const auto w = box.getWidth(), h = box.getHeight();
    // The text is inset by a quarter of the height at each side. Example: a box of 120×24 gives
    // the label (6, 0, 108, 24).
    label.setBounds (h / 4, 0, w - h / 2, h);
    label.setFont (getComboBoxFont (box));
}

juce::PopupMenu::Options Brolt2LookAndFeel::getOptionsForComboBoxPopupMenu (juce::ComboBox& box, juce::Label& label)
{
    // The base options are kept, with the item to keep visible set to 0 and the box as target, so
    // the menu colour lookup starts there. The menu's parent becomes the enclosing editor.
    return juce::LookAndFeel_V2::getOptionsForComboBoxPopupMenu (box, label)
        .withItemThatMustBeVisible (0)
        .withTargetComponent (&box)
        .withParentComponent (findEnclosingEditor (box));
}

//==============================================================================
void Brolt2LookAndFeel::drawLabel (juce::Graphics& g, juce::Label& label)
{
    g.fillAll (label.findColour (juce::Label::backgroundColourId));

    const bool enabled = label.isEnabled();

    // While editing, only the outline is drawn, and only if enabled; the text editor shows the
    // text.
    if (label.isBeingEdited())
    {
        if (enabled)
        {
            g.setColour (label.findColour (juce::Label::outlineColourId));
            g.drawRect (label.getLocalBounds());
        }
        return;
    }

    const auto alpha = enabled ? 1.0f : 0.4f;
    const auto font = getLabelFont (label);
    const auto colour = label.findColour (juce::Label::textColourId).withMultipliedAlpha (alpha);
    const auto textArea = getLabelBorderSize (label).subtractedFrom (label.getLocalBounds());
    const auto text = label.getText();

    if (label.findParentComponentOfClass<juce::Slider>() != nullptr)
    {
        // A value: the number as it is, its unit after a narrow space and dimmed.
        juce::AttributedString value;
        value.setJustification (label.getJustificationType());

        if (text.startsWith ("-inf"))
        {
            FontFallback::append (value, "-inf", font, colour);
        }
        else
        {
            // The number runs up to and including the last digit, minus sign or point, and the
            // rest is the unit. Example: "12.5 dB" splits into "12.5" and " dB". Text without any
            // of these has an empty number and is drawn wholly as a dimmed unit.
            const auto split = text.lastIndexOfAnyOf ("-0123456789.") + 1;
            const auto number = text.substring (0, split);
            const auto unit = text.substring (split);

            FontFallback::append (value, number, font, colour);

            if (unit.isNotEmpty())
            {
                // A space at a quarter of the font height sets the unit close to the number. The
                // unit is drawn at 45 % of the alpha.
                value.append (" ", font.withHeight (font.getHeight() * 0.25f), colour);
                FontFallback::append (value, unit, font, colour.withMultipliedAlpha (0.45f));
            }
        }

        value.draw (g, textArea.toFloat());
    }
    else
    {
        g.setColour (colour);
        // Other labels may wrap onto as many lines as fit in their height, but at least two.
        const auto maxLines = juce::jmax (2, (int) ((float) textArea.getHeight() / font.getHeight()));
        FontFallback::drawFittedText (g, text, font, textArea, label.getJustificationType(), maxLines, 1.0f);
    }

    // The outline is drawn over the text, dimmed like it when disabled.
    g.setColour (label.findColour (juce::Label::outlineColourId).withMultipliedAlpha (alpha));
    g.drawRect (label.getLocalBounds());
}

juce::Font Brolt2LookAndFeel::getLabelFont (juce::Label& label)
{
    // Text inside sliders and combo boxes counts as a value and gets the mono font.
    const bool showsValue = label.findParentComponentOfClass<juce::Slider>() != nullptr
                         || label.findParentComponentOfClass<juce::ComboBox>() != nullptr;

    return (showsValue ? valueFont : regularFont).withHeight (getFontHeightFor (label));
}

//==============================================================================
void Brolt2LookAndFeel::drawLinearSlider (juce::Graphics& g, int x, int y, int width, int height, float sliderPos,
                                          float minSliderPos, float maxSliderPos,
                                          juce::Slider::SliderStyle style, juce::Slider& slider)
{
    const bool enabled = slider.isEnabled();
    const bool over = enabled && slider.isMouseOverOrDragging (true);
    // A hover amount that moves toward 1 while the mouse is over the slider and toward 0
    // otherwise; it brightens the track.
    const auto hover = vm::pluginCore::GenericComponentAnimator::getHoverAmount (slider, over ? 1.0f : 0.0f);
    const auto k = enabled ? 1.0f : 0.5f;

    const auto trackColour = slider.findColour (juce::Slider::trackColourId, true).brighter (hover * 0.15f)
                                   .withMultipliedAlpha (k);
    const auto valueColour = slider.findColour (juce::Slider::thumbColourId, true).withMultipliedAlpha (k);
    const auto shadowOffset = getShadowOffset (slider);

    const auto drawTrack = [&] (juce::Rectangle<int> track, float corner)
    {
        juce::Path path;
        path.addRoundedRectangle (track.toFloat(), corner);
        drawShadow (g, path, 51.0f / 255.0f, 1, shadowOffset);
        g.setColour (trackColour);
        g.fillPath (path);
        // Clipping to the track keeps the value bar and the marks drawn later inside its rounded
        // shape. The saved state undoes the clip on return.
        g.reduceClipRegion (path);
    };

    juce::Graphics::ScopedSaveState saved (g);

    if (vm::pluginCore::isVerticalSliderStyle (style))
    {
        // The track is a thirtieth of the width when there is a text box, a tenth otherwise, and
        // at least one pixel. On even widths the centre moves half a pixel left.
        const auto thickness = juce::jmax (1.0f, (float) width / (slider.getTextBoxWidth() != 0 ? 30.0f : 10.0f));
        const auto centre = (float) width * 0.5f - (width % 2 == 0 ? 0.5f : 0.0f);
        const auto track = juce::Rectangle<float> ((float) x + centre - thickness * 0.5f, (float) y, thickness,
                                                   (float) height).getSmallestIntegerContainer();
        drawTrack (track, thickness * 0.5f);

        const auto p = juce::roundToInt (sliderPos);
        g.setColour (valueColour);
        // The value fills from the slider position down to the track's bottom.
        g.fillRoundedRectangle ((float) track.getX(), (float) p, (float) track.getWidth(),
                                (float) juce::jmax (0, track.getBottom() - p), thickness * 0.5f);
        return;
    }

    // Example: height 20 gives a thickness of 9.5, placed 4.75 down and widened to whole pixels.
    const auto thickness = (float) height * 0.5f - (height % 2 == 0 ? 0.5f : 0.0f);
    const auto track = juce::Rectangle<float> ((float) x, (float) y + thickness * 0.5f, (float) width, thickness)
                           .getSmallestIntegerContainer();
    drawTrack (track, thickness * 0.5f);

    const auto tx = (float) track.getX(), ty = (float) track.getY(), th = (float) track.getHeight();
    const auto markSize = 0.8f * th;
    const auto markY = ty + (th - markSize) * 0.5f;
    g.setColour (valueColour);

    if (style == juce::Slider::TwoValueHorizontal)
    {
        const auto lo = (float) juce::roundToInt (minSliderPos);
        const auto hi = (float) juce::roundToInt (maxSliderPos);
        auto barX = lo;
        auto barWidth = juce::jmax (0.0f, juce::jmax (hi, tx) - lo);

        // A range narrower than half the track height is widened to that, centred on where it was.
        if (barWidth < th * 0.5f)
        {
            barX = lo + (barWidth - th * 0.5f) * 0.5f;
            barWidth = th * 0.5f;
        }

        g.fillRoundedRectangle (barX, ty, barWidth, th, thickness * 0.5f);

        // The end marks appear only under the mouse and when the bar is at least 1.8 track heights
        // long. The end nearer the mouse is the lighter one.
        if (over && barWidth >= 1.8f * th)
        {
            const auto u = juce::jmin (barWidth - th, th);
            const juce::Rectangle<float> lower (barX + (th - markSize) * 0.5f, markY, markSize, markSize);
            const juce::Rectangle<float> upper (barX + barWidth - u + (u - markSize) * 0.5f, markY, markSize, markSize);
            const auto mouse = slider.getMouseXYRelative().toFloat();
            const bool upperIsNearer = mouse.getDistanceFrom (upper.getCentre()) <= mouse.getDistanceFrom (lower.getCentre());

            g.setColour (valueColour.darker (upperIsNearer ? 0.3f : 0.6f));
            g.fillEllipse (lower);
            g.setColour (valueColour.darker (upperIsNearer ? 0.6f : 0.3f));
            g.fillEllipse (upper);
        }
        return;
    }

    const auto p = (float) juce::roundToInt (sliderPos);
    // The bar runs from the track's left edge to the rounded slider position, and is empty left of
    // the track.
    const auto barX = juce::jmin (p, tx);
    const auto barWidth = juce::jmax (0.0f, p - tx);
    g.fillRoundedRectangle (barX, ty, barWidth, th, thickness * 0.5f);

    if (over && barWidth >= 1.8f * th)
    {
        g.setColour (valueColour.darker (0.6f));
        // The mark sits at the bar's right end, inside the last track-height of it.
        g.fillEllipse (barX + barWidth - th + (th - markSize) * 0.5f, markY, markSize, markSize);
    }
}

int Brolt2LookAndFeel::getSliderThumbRadius (juce::Slider&)
{
    // This one-pixel radius is also the inset that getSliderLayout applies to vertical sliders.
    return 1;
}

void Brolt2LookAndFeel::drawRotarySlider (juce::Graphics& g, int x, int y, int width, int height,
                                          float sliderPosProportional, float rotaryStartAngle,
                                          float rotaryEndAngle, juce::Slider& slider)
{
    // Read every display frame while the marks move: the name is made once, not looked up in the string pool
    // each time (as the knob's "mod").
    static const juce::Identifier filledProperty { "filled" };
    const bool filled = (bool) slider.getProperties().getWithDefault (filledProperty, false);

    const bool enabled = slider.isEnabled();
    const bool over = enabled && slider.isMouseOverOrDragging (true);
    const auto hover = vm::pluginCore::GenericComponentAnimator::getHoverAmount (slider, over ? 1.0f : 0.0f);
    const auto k = enabled ? 1.0f : 0.5f;

    const auto trackColour = slider.findColour (juce::Slider::trackColourId, true).brighter (hover * 0.05f)
                                   .withMultipliedAlpha (k);
    auto valueColour = slider.findColour (juce::Slider::thumbColourId, true).withMultipliedAlpha (k);
    if (! enabled)
        valueColour = valueColour.darker (0.4f);
    if (over)
        valueColour = valueColour.brighter (0.06f);

    // The knob grows by up to one pixel as the hover amount rises.
    const auto s = (float) juce::jmin (width, height) - 1.0f + hover;
    const juce::Point<float> centre ((float) x + (float) width * 0.5f, (float) y + (float) height * 0.5f);
    // Example: start -2.4, end 2.4 and position 0.5 give angle 0, straight up.
    const auto angle = rotaryStartAngle + sliderPosProportional * (rotaryEndAngle - rotaryStartAngle);

    if (filled)
    {
        g.setColour (trackColour);
        // A "filled" knob is a solid disc in the track colour with a value pointer, and has no
        // ring or marks.
        g.fillEllipse (centre.x - s * 0.5f, centre.y - s * 0.5f, s, s);

        // The pointer is drawn in a frame turned to the value, with its origin on the knob's centre.
        const auto pointerWidth = juce::jmax (1.0f, 0.1f * s);
        juce::Graphics::ScopedSaveState saved (g);
        g.addTransform (juce::AffineTransform::rotation (angle).translated (centre));
        g.setColour (valueColour);
        g.fillRoundedRectangle (-pointerWidth * 0.5f, centre.y - s, pointerWidth, 0.35f * s, 1.0f);
        return;
    }

    KnobRingCache::Look look;
    look.area = { x, y, width, height };
    look.startAngle = rotaryStartAngle;
    look.endAngle = rotaryEndAngle;
    look.valueAngle = angle;
    look.size = s;
    // The modulation amount comes from the slider's property; 0 or less draws the ring without
    // modulation.
    look.mod = (float) (double) slider.getProperties().getWithDefault (ModulatedKnobControl::modProperty(), 0.0);
    look.track = trackColour;
    look.value = valueColour;
    look.modulation = slider.findColour (juce::Slider::rotarySliderFillColourId, true).withMultipliedAlpha (k);
    // The shadow is 0.4 alpha, halved when disabled.
    look.shadowAlpha = 0.4f * k;
    look.shadowOffset = getShadowOffset (slider);

    auto* knob = slider.findParentComponentOfClass<ModulatedKnobControl>();

    // A modulated knob repaints every display frame while its marks move; the still ring under them is
    // copied from a picture kept by the knob, painted over the colour the knob fills itself with.
    const bool wholePixels = knob != nullptr && knob->ringCache.canDrawInto (g, slider);

    // Only when the cache can draw into this context are the still ring and the dots' clipping
    // used. In all other cases the ring is drawn directly each time.
    if (wholePixels)
        knob->ringCache.draw (g, look, panelBackground,
                              [&look] (juce::Graphics& pictureGraphics) { drawStillRing (pictureGraphics, look); });
    else
        drawStillRing (g, look);

    // Marks are drawn only on a knob inside a ModulatedKnobControl that has modulation.
    if (knob != nullptr && look.mod > 0.0f)
        drawModulationMarks (g, look, *knob, k, wholePixels);
}

juce::Label* Brolt2LookAndFeel::createSliderTextBox (juce::Slider& slider)
{
    auto* box = new SliderLabelComp();
    box->setTooltip (slider.getTooltip());

    // Category 5 passes from the slider to its value box so the box gets that category's font
    // height.
    if ((int) slider.getProperties().getWithDefault ("cat", 3) == 5)
        box->getProperties().set ("cat", 5);

    const auto style = slider.getSliderStyle();
    const bool rightAligned = style == juce::Slider::LinearHorizontal || style == juce::Slider::LinearBar
                           || style == juce::Slider::TwoValueHorizontal || style == juce::Slider::ThreeValueHorizontal;
    // Horizontal linear styles have their value right-aligned; all others are centred.
    box->setJustificationType (rightAligned ? juce::Justification::centredRight : juce::Justification::centred);
    box->setKeyboardType (juce::TextInputTarget::decimalKeyboard);

    const auto text = slider.findColour (juce::Slider::textBoxTextColourId, true);
    const auto background = slider.findColour (juce::Slider::textBoxBackgroundColourId, true);
    const auto highlight = slider.findColour (juce::Slider::textBoxHighlightColourId, true);
    const auto outline = slider.findColour (juce::Slider::textBoxOutlineColourId, true);
    const bool isBar = style == juce::Slider::LinearBar || style == juce::Slider::LinearBarVertical;

    box->setColour (juce::Label::textColourId, text);
    box->setColour (juce::Label::textWhenEditingColourId, text);
    // Bar styles show their value over the bar itself, so the box stays transparent there.
    box->setColour (juce::Label::backgroundColourId, isBar ? juce::Colours::transparentBlack : background);
    box->setColour (juce::Label::outlineColourId, outline);
    box->setColour (juce::Label::backgroundWhenEditingColourId, background);
    box->setColour (juce::TextEditor::textColourId, text);
    box->setColour (juce::TextEditor::outlineColourId, outline);
    box->setColour (juce::TextEditor::focusedOutlineColourId, outline);
    box->setColour (juce::TextEditor::highlightColourId, highlight);
    box->setColour (juce::TextEditor::highlightedTextColourId, highlight.contrasting (0.8f));
    // An empty border leaves the whole box to the text.
    box->setBorderSize ({});

    return box;
}

juce::Font Brolt2LookAndFeel::getSliderPopupFont (juce::Slider& slider)
{
    return valueFont.withHeight (getFontHeightFor (slider));
}

int Brolt2LookAndFeel::getSliderPopupPlacement (juce::Slider&)
{
    // The value popup always appears above the slider.
    return juce::BubbleComponent::above;
}

juce::Slider::SliderLayout Brolt2LookAndFeel::getSliderLayout (juce::Slider& slider)
{
    const auto w = slider.getWidth(), h = slider.getHeight();
    const auto style = slider.getSliderStyle();
    juce::Slider::SliderLayout layout;

    if (! vm::pluginCore::isVerticalSliderStyle (style))
    {
        // The value box sits on the middle of the knob or bar.
        const auto boxWidth = juce::roundToInt ((float) w * 0.8f);
        const auto boxHeight = juce::roundToInt ((float) h * 0.25f);
        layout.sliderBounds = { 0, 0, w, h };
        layout.textBoxBounds = { (w - boxWidth) / 2, (h - boxHeight) / 2, boxWidth, boxHeight };
        return layout;
    }

    const auto boxHeight = juce::roundToInt ((float) h * 0.12f);
    const auto position = slider.getTextBoxPosition();

    if (position != juce::Slider::NoTextBox)
    {
        // A vertical bar shows its value over the whole bar. Other vertical sliders put the box,
        // 12 % of the height, below or above.
        if (style == juce::Slider::LinearBarVertical)
            layout.textBoxBounds = { 0, 0, w, h };
        else if (position == juce::Slider::TextBoxBelow)
            layout.textBoxBounds = { 0, h - boxHeight, w, boxHeight };
        else
            layout.textBoxBounds = { 0, 0, w, boxHeight };
    }

    if (style == juce::Slider::LinearBarVertical)
    {
        // A vertical bar is inset by one pixel and ignores the text box.
        layout.sliderBounds = { 1, 1, juce::jmax (0, w - 2), juce::jmax (0, h - 2) };
        return layout;
    }

    juce::Rectangle<int> bounds (0, 0, w, h);
    if (position == juce::Slider::TextBoxBelow)
        bounds.removeFromBottom (juce::jmin (h, boxHeight));
    else if (position != juce::Slider::NoTextBox)
        bounds.removeFromTop (juce::jmin (h, boxHeight));

    // Other vertical sliders lose the box's rows and then the one-pixel thumb radius on each side.
    layout.sliderBounds = bounds.reduced (getSliderThumbRadius (slider));
    return layout;
}

//==============================================================================
void Brolt2LookAndFeel::drawCornerResizer (juce::Graphics& g, int w, int h, bool isMouseOver, bool isMouseDragging)
{
    const auto track = findColour (juce::Slider::trackColourId);
    g.setColour (isMouseOver || isMouseDragging ? track.brighter (0.2f) : track.darker (0.2f));

    // Three dots, each 22 % of the shorter side across, form an L in the lower-right quarter.
    // Example: 20×20 gives dots 4 across at (10, 10), (10, 0) and (0, 10).
    const auto d = (float) juce::roundToInt ((float) juce::jmin (w, h) * 0.22f);
    g.fillEllipse ((float) (w / 2), (float) (h / 2), d, d);
    g.fillEllipse ((float) (w / 2), 0.0f, d, d);
    g.fillEllipse (0.0f, (float) (h / 2), d, d);
}

void Brolt2LookAndFeel::drawResizableFrame (juce::Graphics& g, int w, int h, const juce::BorderSize<int>& border)
{
    if (border.isEmpty())
        return;

    juce::Graphics::ScopedSaveState saved (g);
    // The inner area is excluded from the clip, so the rounded outline shows only within the
    // border band.
    g.excludeClipRegion ({ border.getLeft(), border.getTop(), w - border.getLeftAndRight(), h - border.getTopAndBottom() });
    g.setColour (backgroundColour.contrasting (0.05f));
    g.drawRoundedRectangle (0.5f, 0.5f, (float) juce::jmax (0, w - 1), (float) juce::jmax (0, h - 1), 3.0f, 1.0f);
}

//==============================================================================
void Brolt2LookAndFeel::drawFilledPathButton (juce::Graphics& g, juce::Button& button,
                                              bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown,
                                              juce::BorderSize<int> inset)
{
    auto* pathButton = dynamic_cast<vm::pluginCore::FilledPathButton*> (&button);
    if (pathButton == nullptr)
        return;

    const bool enabled = button.isEnabled();
    const bool highlighted = enabled && shouldDrawButtonAsHighlighted;

    const auto w = button.getWidth(), h = button.getHeight();
    // The inset is a tenth of each side, at most 3 pixels, and then the button's own inset is
    // taken off.
    const auto ix = juce::jmin (3, juce::roundToInt ((float) w * 0.1f));
    const auto iy = juce::jmin (3, juce::roundToInt ((float) h * 0.1f));
    const auto areaWidth = (float) juce::jmax (0, juce::jmax (0, w - 2 * ix) - inset.getRight() - inset.getLeft());
    const auto areaHeight = (float) juce::jmax (0, juce::jmax (0, h - 2 * iy) - inset.getBottom() - inset.getTop());

    // The path grows by 1 % as the mouse comes in.
    const auto hover = vm::pluginCore::GenericComponentAnimator::getHoverAmount (button, highlighted ? 1.0f : 0.0f);
    // The path fills 90 % of the area at rest and 91 % at full hover, staying centred.
    const auto scale = 0.9f + 0.01f * hover;
    const juce::Rectangle<float> area ((float) (ix + inset.getLeft()) + (areaWidth - areaWidth * scale) * 0.5f,
                                       (float) (iy + inset.getTop()) + (areaHeight - areaHeight * scale) * 0.5f,
                                       areaWidth * scale, areaHeight * scale);

    // Buttons triggered on mouse-down show only their toggle state. Others also look on while
    // pressed.
    const bool on = button.getTriggeredOnMouseDown() ? button.getToggleState()
                                                     : (button.getToggleState() || shouldDrawButtonAsDown);

    juce::Colour colour;
    if (on)
        colour = button.findColour (pathButtonPathOnColourId);
    else if (hover >= 0.0f && hover <= 1.0f)
        colour = button.findColour (pathButtonPathColourId).interpolatedWith (button.findColour (pathButtonPathOverColourId), hover);
    else
        colour = button.findColour (highlighted ? pathButtonPathOverColourId : pathButtonPathColourId);

    colour = colour.withMultipliedAlpha (enabled ? 1.0f : 0.5f);

    // The on path outranks the hover path, and that outranks the normal path.
    const auto& source = on ? pathButton->toggledOnPath : (highlighted ? pathButton->overPath : pathButton->normalPath);
    // Nothing is drawn for an empty clip, path or area.
    if (g.isClipEmpty() || source.isEmpty() || area.isEmpty())
        return;

    auto transform = source.getTransformToScaleToFit (area, true, juce::Justification::centred);

    const auto& properties = button.getProperties();
    const auto rotate = (float) (double) properties.getWithDefault ("rotate", 0.0);
    if (rotate != 0.0f)
    {
        const auto amount = (bool) properties.getWithDefault ("animateOnMouseDown", false)
                                ? vm::pluginCore::GenericComponentAnimator::getPressAmount (button, 1.0f)
                                : vm::pluginCore::GenericComponentAnimator::getHoverAmount (button, 1.0f);
        // The rotation turns about the area's centre by "rotate" full turns times the press or
        // hover amount. Example: 0.25 at full hover is a quarter turn.
        transform = transform.followedBy (juce::AffineTransform::rotation (amount * rotate * twoPi,
                                                                           area.getCentreX(), area.getCentreY()));
    }

    auto path = source;
    path.applyTransform (transform);

    // The same strengths as shadowStrength.
    const auto shadow = on ? 0.8f : (button.isMouseOver() ? 0.6f : 0.4f);
    drawShadow (g, path, enabled ? shadow : shadow * 0.5f, 2, getShadowOffset (button));

    g.setColour (colour);
    g.fillPath (path);

    if (on)
        g.strokePath (path, juce::PathStrokeType (0.5f));
}

//==============================================================================
void Brolt2LookAndFeel::layoutHeaderWithMenuButton (vm::pluginCore::PluginHeaderComponent& header,
                                                    juce::Button& menuButton, vm::pluginCore::PresetsBar& presetsBar,
                                                    juce::Button& undoButton, juce::Button& redoButton,
                                                    juce::Button& makerLogoButton, juce::Button& productLogoButton,
                                                    juce::Button& randomiseButton, juce::Button& aButton,
                                                    juce::Button& copyABButton, juce::Button& bButton)
{
    layoutHeaderRow (header, &menuButton, presetsBar, undoButton, redoButton, makerLogoButton, productLogoButton,
                     randomiseButton, aButton, copyABButton, bButton);
}

void Brolt2LookAndFeel::layoutHeader (vm::pluginCore::PluginHeaderComponent& header,
                                      vm::pluginCore::PresetsBar& presetsBar, juce::Button& undoButton,
                                      juce::Button& redoButton, juce::Button& makerLogoButton,
                                      juce::Button& productLogoButton, juce::Button& randomiseButton,
                                      juce::Button& aButton, juce::Button& copyABButton, juce::Button& bButton)
{
    layoutHeaderRow (header, nullptr, presetsBar, undoButton, redoButton, makerLogoButton, productLogoButton,
                     randomiseButton, aButton, copyABButton, bButton);
}

void Brolt2LookAndFeel::layoutHeaderRow (vm::pluginCore::PluginHeaderComponent& header, juce::Button* menuButton,
                                         vm::pluginCore::PresetsBar& presetsBar, juce::Button& undoButton,
                                         juce::Button& redoButton, juce::Button& makerLogoButton,
                                         juce::Button& productLogoButton, juce::Button& randomiseButton,
                                         juce::Button& aButton, juce::Button& copyABButton, juce::Button& bButton)
{
    using juce::jmax;
    using juce::jmin;
    // Truncation rather than rounding is used for the header's fractions.
    const auto trunc = [] (float v) { return (int) v; };

    const auto W = header.getWidth(), H = header.getHeight();

    // The logos: the product's on the left, the maker's on the right, both reaching a fifth of the height
    // beyond their edge of the row.
    const auto m = trunc ((float) W * 0.2f);
    // Example: width 1000 and height 60 give m = 200, k = 33, r = 125 and s = 200. The product
    // logo goes to (21, 0, 125, 60) and the maker's to (812, 12, 200, 36).
    const auto k = jmin (W, m / 6);
    const auto r = jmin (trunc ((float) m / 1.6f), W - k);
    const auto s = jmin (W - k - r, m);
    const auto logoInset = trunc (0.2f * (float) H);
    productLogoButton.setBounds (k - H / 5, 0, r, H);
    makerLogoButton.setBounds (W + H / 5 - s, logoInset, jmax (0, s), jmax (0, H - 2 * logoInset));

    // The centre row.
    const auto sideMargin = trunc ((float) W * 0.2f);
    const auto cw = jmax (0, W - 2 * sideMargin);
    // With a menu button the side insets shrink from 23 % to 18 % of the centre width. Example,
    // same sizes: F 308, D 384, K 13 and R 34.
    const auto ce = trunc ((float) cw * (menuButton != nullptr ? 0.18f : 0.23f));
    const auto F = sideMargin + ce;
    const auto D = jmax (0, cw - 2 * ce);
    const auto topMargin = trunc ((float) H * 0.15f);
    const auto ch = jmax (0, H - 2 * topMargin);
    const auto he = trunc ((float) ch * 0.1f);
    const auto K = topMargin + he;
    const auto R = jmax (0, ch - 2 * he);

    int barX = F, barRight = F + D;

    if (menuButton != nullptr)
    {
        const auto I = jmin (D, R);
        // The menu button sits in the first R-wide cell, inset by a sixth. One more cell is kept
        // free at the row's right end, and a gap of a fifth of the cell follows the button.
        // Example: the menu at (313, 18, 24, 24), and the bar from 349 to 658.
        menuButton->setBounds (F + I / 6, K + R / 6, jmax (0, I - 2 * (I / 6)), jmax (0, R - 2 * (R / 6)));

        const auto rest = D - I - jmin (D - I, R);
        const auto gap = jmin (rest, juce::roundToInt (0.2f * (float) I));
        barX = F + I + gap;
        barRight = barX + rest - gap;
    }

    presetsBar.setBounds (barX, K, barRight - barX, R);

    // Cells of 0.65 R, 22 in the example, place the side buttons. Undo and redo sit 5 and 4 cells
    // left of the bar with a menu, 4 and 3 without.
    const auto U = juce::roundToInt (0.65f * (float) R);
    const auto undoCells = menuButton != nullptr ? 5 : 4;
    undoButton.setBounds (barX - undoCells * U, K, U, R);
    redoButton.setBounds (barX - (undoCells - 1) * U, K, U, R);

    const auto a = juce::roundToInt (0.7f * (float) U);
    const auto c = juce::roundToInt (0.85f * (float) U);
    // A, copy and B are centred in the first three cells after the bar. A and B are 0.7 of a cell
    // and copy 0.85 of one.
    aButton.setBounds (barRight + U + (U - a) / 2, K + (R - a) / 2, a, a);
    copyABButton.setBounds (barRight + 2 * U + (U - c) / 2, K + (R - c) / 2, c, c);
    bButton.setBounds (barRight + 3 * U + (U - a) / 2, K + (R - a) / 2, a, a);

    // The randomise button starts five cells after the bar and is 0.8 R wide.
    randomiseButton.setBounds (barRight + 5 * U, K, jmax (0, trunc (0.8f * (float) R)), R);
}

void Brolt2LookAndFeel::layoutPresetsBar (vm::pluginCore::PresetsBar& bar, juce::Button& nameButton,
                                          juce::Button& previousButton, juce::Button& nextButton)
{
    // The name button always takes category 6 and a near-black fill, whichever bar it is in.
    nameButton.getProperties().set ("cat", 6);
    nameButton.setColour (juce::TextButton::buttonColourId, juce::Colour (0xff121314));

    const auto W = bar.getWidth(), H = bar.getHeight();
    const auto v = H / 6;
    // Arrows are inset by a sixth of the height top and bottom.
    const auto arrowHeight = juce::jmax (0, H - 2 * v);

    if (bar.isInsideHeader())
    {
        // Both arrows at the right end, the name filling the rest.
        const auto q = juce::roundToInt (0.7f * (float) H);
        // Example: a header bar of 318×34 gives arrows 24×24 at x 294 and 270, a gap of 3, and the
        // name 267 wide. The arrows give up width first when the bar is narrow.
        const auto n = juce::jmax (0, juce::jmin (W, q));
        nextButton.setBounds (W - n, v, n, arrowHeight);
        const auto o = juce::jmax (0, juce::jmin (W - n, q));
        previousButton.setBounds (W - n - o, v, o, arrowHeight);
        const auto gap = juce::jmin (W - n - o, juce::roundToInt (0.1f * (float) H));
        nameButton.setBounds (0, 0, W - n - o - gap, H);
        return;
    }

    // Outside the header the arrows are squares of side H at each end, and the name fills the
    // middle.
    const auto f = juce::jmin (W, H);
    previousButton.setBounds (0, v, juce::jmax (0, f), arrowHeight);
    const auto e = juce::jmin (W - f, H);
    nextButton.setBounds (W - e, v, juce::jmax (0, e), arrowHeight);
    nameButton.setBounds (f, 0, W - f - e, H);
}

//==============================================================================
Brolt2LookAndFeel::SliderLabelComp::SliderLabelComp()
    : juce::Label ({}, {})
{
    // A modulated knob repaints the stretches of its ring that its marks cover once per display frame, and
    // those stretches pass under the value: kept as a picture, the value is only laid out and drawn again
    // when it changes.
    setBufferedToImage (true);
}

juce::Slider* Brolt2LookAndFeel::SliderLabelComp::getSlider() const
{
    // The nearest Slider among the parents, if any.
    return findParentComponentOfClass<juce::Slider>();
}

juce::Slider* Brolt2LookAndFeel::SliderLabelComp::getRotarySlider() const
{
    auto* slider = getSlider();
    return slider != nullptr && isRotaryStyle (slider->getSliderStyle()) ? slider : nullptr;
}

void Brolt2LookAndFeel::SliderLabelComp::mouseEnter (const juce::MouseEvent&)
{
    // The slider's hover look is drawn by the slider itself, so it is asked to repaint as the
    // mouse crosses the box.
    if (auto* slider = getSlider())
        slider->repaint();
}

void Brolt2LookAndFeel::SliderLabelComp::mouseExit (const juce::MouseEvent&)
{
    if (auto* slider = getSlider())
        slider->repaint();
}

void Brolt2LookAndFeel::SliderLabelComp::mouseDown (const juce::MouseEvent& e)
{
    // On rotary knobs, presses and drags on the value box turn the knob. On other sliders the box
    // keeps the Label's own handling.
    if (auto* slider = getRotarySlider())
        slider->mouseDown (e.getEventRelativeTo (slider));
}

void Brolt2LookAndFeel::SliderLabelComp::mouseDrag (const juce::MouseEvent& e)
{
    if (auto* slider = getRotarySlider())
        slider->mouseDrag (e.getEventRelativeTo (slider));
}

void Brolt2LookAndFeel::SliderLabelComp::mouseUp (const juce::MouseEvent& e)
{
    // The value box of a time-note slider opens that slider's note menu.
    if (auto* timeNote = findParentComponentOfClass<TimeNoteSlider>())
    {
        // A click without a drag opens the note menu under the box, three columns wide and three
        // boxes wide, inside the editor.
        if (! e.mouseWasDraggedSinceMouseDown())
            timeNote->menu.showMenuAsync (juce::PopupMenu::Options()
                                              .withTargetComponent (this)
                                              .withParentComponent (findEnclosingEditor (*this))
                                              .withStandardItemHeight (getHeight())
                                              .withMinimumNumColumns (3)
                                              .withMinimumWidth (3 * getWidth()));

        // The rotary slider still gets the release, so a drag begun through the box ends there
        // too.
        if (auto* slider = getRotarySlider())
            slider->mouseUp (e.getEventRelativeTo (slider));

        timeNote->repaint();
        return;
    }

    // The Label's own release handling runs first; a rotary slider then gets the release and a
    // repaint.
    juce::Label::mouseUp (e);

    if (auto* slider = getRotarySlider())
    {
        slider->mouseUp (e.getEventRelativeTo (slider));
        slider->repaint();
    }
}

void Brolt2LookAndFeel::SliderLabelComp::mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel)
{
    // The wheel turns only rotary knobs through their value box.
    if (auto* slider = getRotarySlider())
        slider->mouseWheelMove (e.getEventRelativeTo (slider), wheel);
}

juce::TextEditor* Brolt2LookAndFeel::SliderLabelComp::createEditorComponent()
{
    auto* textEditor = juce::Label::createEditorComponent();
    textEditor->setBorder ({});
    textEditor->setJustification (getJustificationType());
    textEditor->setTooltip (getTooltip());

    const auto fontHeight = getLookAndFeel().getLabelFont (*this).getHeight();
    // The top indent centres the font in the box. Example: height 24 with a 14-pixel font gives 5.
    textEditor->setIndents (4, juce::roundToInt (((float) getHeight() - fontHeight) / 2.0f));
    return textEditor;
}

} // namespace vm::Brolt2
