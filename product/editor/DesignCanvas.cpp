#include "product/editor/DesignCanvas.h"

namespace vm::Brolt2
{

juce::AudioProcessorEditor* findEnclosingEditor (const juce::Component& component) noexcept
{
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

    // Multiplied before dividing, in double precision: a canvas coordinate that maps onto a whole pixel stays
    // whole (dividing first turns e.g. 250 / 1226 x 1226 into 249.99998, which the floor below makes 249).
    const auto scale = [] (int value, int editorSize, float canvasSize)
    {
        return (float) ((double) value * (double) editorSize / (double) canvasSize);
    };

    const auto w = editor->getWidth();
    const auto h = editor->getHeight();

    juce::Rectangle<float> area (scale (designArea.getX(), w, DesignCanvas::width),
                                 scale (designArea.getY(), h, DesignCanvas::height),
                                 scale (designArea.getWidth(), w, DesignCanvas::width),
                                 scale (designArea.getHeight(), h, DesignCanvas::height));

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
