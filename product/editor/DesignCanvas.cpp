/*
 * Maps lengths and rectangles given on the fixed design canvas to pixels of the editor that holds
 * a component. Each function first finds that editor by walking up the parents. It then scales
 * canvas units by the editor's width over 3114 and its height over 1226. designToLocalBounds also
 * moves the scaled rectangle from editor space into the parent's coordinates before rounding it to
 * whole pixels.
 */
#include "product/editor/DesignCanvas.h"

namespace vm::Brolt2
{

juce::AudioProcessorEditor* findEnclosingEditor (const juce::Component& component) noexcept
{
    // The search starts at the parent and returns the nearest editor above it. An editor passed in
    // as the component itself is therefore not found.
    for (auto* c = component.getParentComponent(); c != nullptr; c = c->getParentComponent())
        if (auto* editor = dynamic_cast<juce::AudioProcessorEditor*> (c))
            return editor;

    return nullptr;
}

float scaleDesignLength (const juce::Component& component, float length, bool horizontal)
{
    const auto* editor = findEnclosingEditor (component);

    if (editor == nullptr)
        return length;

    // Example: in an editor 1557 pixels wide, a horizontal length of 300 becomes 300 / 3114 * 1557
    // = 150 pixels.
    return horizontal ? length / DesignCanvas::width * (float) editor->getWidth()
                      : length / DesignCanvas::height * (float) editor->getHeight();
}

float scaleDesignWidth (const juce::Component& component, float length)
{
    return scaleDesignLength (component, length, true);
}

juce::Rectangle<int> designToLocalBounds (const juce::Component& component, juce::Rectangle<int> designArea)
{
    auto* editor = findEnclosingEditor (component);
    auto* parent = component.getParentComponent();

    if (editor == nullptr || parent == nullptr)
        return {};

    const auto w = (float) editor->getWidth();
    const auto h = (float) editor->getHeight();

    // Multiplied before dividing: at the canvas's own size every rectangle then comes out exact, where
    // x / 3114 * 3114 in single precision can fall just below x and be rounded down a whole pixel.
    juce::Rectangle<float> area ((float) designArea.getX() * w / DesignCanvas::width,
                                 (float) designArea.getY() * h / DesignCanvas::height,
                                 (float) designArea.getWidth() * w / DesignCanvas::width,
                                 (float) designArea.getHeight() * h / DesignCanvas::height);

    // A child of a nested panel needs the editor-space rectangle shifted by that panel's position.
    // A direct child of the editor already has the right coordinates.
    if (parent != editor)
        area = parent->getLocalArea (editor, area);

    return { (int) std::floor (area.getX()), (int) std::floor (area.getY()),
             juce::roundToInt (area.getWidth()), juce::roundToInt (area.getHeight()) };
}

void setDesignBounds (juce::Component& component, juce::Rectangle<int> designArea)
{
    component.setBounds (designToLocalBounds (component, designArea));
}

} // namespace vm::Brolt2
