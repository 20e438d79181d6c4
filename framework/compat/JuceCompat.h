#pragma once

#include <JuceHeader.h>

#include "framework/compat/PortableTypeface.h"

#include <cmath>
#include <functional>
#include <limits>

/** The few JUCE 8 facilities this code relies on, rebuilt for JUCE 7. Everything else uses JUCE directly. */
namespace vm::compat
{

/** A pair of tolerances as in JUCE 8: two values are close when their difference is within the absolute
    tolerance, or within the relative tolerance times the larger magnitude. */
template <typename T>
struct Tolerance
{
    T absolute = std::numeric_limits<T>::min();
    T relative = std::numeric_limits<T>::epsilon();

    Tolerance withAbsolute (T a) const noexcept { auto t = *this; t.absolute = a; return t; }
    Tolerance withRelative (T r) const noexcept { auto t = *this; t.relative = r; return t; }
};

/** JUCE 8's approximatelyEqual: non-finite values compare exactly, finite ones with the tolerances. */
template <typename T>
bool approximatelyEqual (T a, T b, Tolerance<T> tolerance = {}) noexcept
{
    if (! (std::isfinite (a) && std::isfinite (b)))
        return a == b;

    const auto diff = std::abs (a - b);
    return diff <= tolerance.absolute
        || diff <= tolerance.relative * std::max (std::abs (a), std::abs (b));
}

/** JUCE 8's TimedCallback: a timer that calls a function. */
class TimedCallback final : private juce::Timer
{
public:
    TimedCallback() = default;
    explicit TimedCallback (std::function<void()> fn) : callback (std::move (fn)) {}
    ~TimedCallback() override { stopTimer(); }

    std::function<void()> callback;

    using juce::Timer::startTimer;
    using juce::Timer::startTimerHz;
    using juce::Timer::stopTimer;
    using juce::Timer::isTimerRunning;
    using juce::Timer::getTimerInterval;

private:
    void timerCallback() override
    {
        if (callback)
            callback();
    }
};

/** JUCE 8 builds fonts from FontOptions; JUCE 7 has none. A font made from a typeface keeps that typeface
    through every height change, so handing out copies with their own heights never touches the original. */
inline juce::Font fontFromTypeface (juce::Typeface::Ptr typeface, float height = 14.0f)
{
    if (typeface == nullptr)
        return juce::Font (height, juce::Font::plain);

    return juce::Font (typeface).withHeight (height);
}

/** A font read from embedded font data (TrueType or OpenType), measured the same on every platform (see
    PortableTypeface); the default typeface when the data does not load. */
inline juce::Font fontFromData (const void* data, size_t numBytes, float height = 14.0f)
{
    return fontFromTypeface (PortableTypeface::createFromData (data, numBytes), height);
}

/** A plain font of the default typeface: JUCE 8's FontOptions with an empty name, the given height, plain style. */
inline juce::Font defaultFont (float height = 14.0f)
{
    return juce::Font (height, juce::Font::plain);
}

/** JUCE 8's GlyphArrangement::getStringWidth: the width of a one-line text laid out in the font. */
inline float getStringWidth (const juce::Font& font, const juce::String& text)
{
    return font.getStringWidthFloat (text);
}

/** JUCE 8's ComponentPeer::isShowing: the peer's window is visible and not minimised. */
inline bool isPeerShowing (juce::ComponentPeer& peer)
{
    return peer.getComponent().isVisible() && ! peer.isMinimised();
}

/** A plain font of an installed typeface named like `name` (case ignored). Typefaces that Windows always has,
    such as "arial", are often missing on Linux: the fallback is DejaVu Sans when installed, else the default
    sans-serif typeface. */
inline juce::Font fontNamed (const juce::String& name, float height)
{
    const auto installed = juce::Font::findAllTypefaceNames();

    for (const auto& candidate : { name, juce::String ("DejaVu Sans") })
        for (const auto& typeface : installed)
            if (typeface.equalsIgnoreCase (candidate))
                return juce::Font (typeface, height, juce::Font::plain);

    return juce::Font (juce::Font::getDefaultSansSerifFontName(), height, juce::Font::plain);
}

} // namespace vm::compat
