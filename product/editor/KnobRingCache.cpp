#include "product/editor/KnobRingCache.h"

namespace vm::Brolt2
{

bool KnobRingCache::Look::operator== (const Look& other) const noexcept
{
    // Exact comparisons: a look that differs in the last bit may draw other pixels.
    return area == other.area && startAngle == other.startAngle && endAngle == other.endAngle
        && valueAngle == other.valueAngle && size == other.size && mod == other.mod
        && track == other.track && value == other.value && modulation == other.modulation
        && shadowAlpha == other.shadowAlpha && shadowOffset == other.shadowOffset;
}

bool KnobRingCache::canDrawInto (juce::Graphics& g, const juce::Component& slider) const
{
    if (! enabled || g.getInternalContext().getPhysicalPixelScaleFactor() != 1.0f)
        return false;

    // A transformed component (a host scaling the editor, say) may land between pixels at any scale.
    for (auto* c = &slider; c != nullptr; c = c->getParentComponent())
        if (c->isTransformed())
            return false;

    return true;
}

void KnobRingCache::draw (juce::Graphics& g, const Look& look, juce::Colour background,
                          const std::function<void (juce::Graphics&)>& drawStill)
{
    if (look.area.isEmpty())
        return;

    if (picture.isNull() || pictureLook != look)
    {
        if (picture.getWidth() != look.area.getWidth() || picture.getHeight() != look.area.getHeight())
            picture = juce::Image (juce::Image::ARGB, look.area.getWidth(), look.area.getHeight(), false);

        juce::Graphics pictureGraphics (picture);
        pictureGraphics.setOrigin (-look.area.getPosition());
        pictureGraphics.setColour (background);
        pictureGraphics.fillRect (look.area);
        drawStill (pictureGraphics);

        pictureLook = look;
        ++numRedraws;
    }

    // Only the part inside the clip: the renderer clips an image by its whole area, row by row.
    const auto shown = g.getClipBounds().getIntersection (look.area);

    if (! shown.isEmpty())
        g.drawImageAt (picture.getClippedImage (shown - look.area.getPosition()), shown.getX(), shown.getY());
}

} // namespace vm::Brolt2
