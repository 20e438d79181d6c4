#pragma once

#include <JuceHeader.h>

#include <functional>

namespace vm::Brolt2
{

/** A picture of the still part of a ring knob (its background, the track with its shadow and the value and
    modulation segments), kept between display frames so that a frame that only moves the modulation marks
    copies the picture instead of stroking, blurring and filling the ring again.

    The picture is keyed on everything the still part depends on (the Look): a resize, a theme, value, depth,
    hover, press or enabled change draws it afresh. It is used only where the graphics context maps the
    slider's coordinates one to one onto whole pixels, so that a copied pixel is exactly the pixel the
    drawing would have made; under any other transform (a display scale other than 100 %) the ring is drawn
    directly, as before. Message thread only. */
class KnobRingCache
{
public:
    /** What the still part of a ring shows; two equal looks draw the same pixels. */
    struct Look
    {
        /** The slider's knob area, in the slider's coordinates. */
        juce::Rectangle<int> area;
        float startAngle = 0.0f, endAngle = 0.0f, valueAngle = 0.0f;
        /** The ring's scale: the smaller side of the area less one pixel, plus the hover growth. */
        float size = 0.0f;
        /** The modulation share of the value arc (the slider's property "mod"). */
        float mod = 0.0f;
        juce::Colour track, value, modulation;
        float shadowAlpha = 0.0f;
        juce::Point<int> shadowOffset;

        bool operator== (const Look& other) const noexcept;
        bool operator!= (const Look& other) const noexcept { return ! operator== (other); }
    };

    /** True when a picture can stand in for drawing on `slider` into `g`: the context maps the slider's
        coordinates to pixels by a whole-pixel translation (no scale, no component transform), and the
        cache is enabled. */
    bool canDrawInto (juce::Graphics& g, const juce::Component& slider) const;

    /** Copies the picture of `look` into `g` at its area, first painting it with `drawStill` over a fill of
        `background` (the colour the knob shows under its slider) when the kept picture shows another look. */
    void draw (juce::Graphics& g, const Look& look, juce::Colour background,
               const std::function<void (juce::Graphics&)>& drawStill);

    /** Off, every frame draws the ring afresh (and the look-and-feel fills the marks under the frame's whole
        clip, see canDrawInto); tests compare the two. */
    bool enabled = true;

    /** How many times the picture has been painted; lets tests see that it is kept and renewed. */
    int getNumRedraws() const noexcept { return numRedraws; }

private:
    juce::Image picture;
    Look pictureLook;
    int numRedraws = 0;
};

} // namespace vm::Brolt2
