#pragma once

#include "framework/editor/PluginHeaderComponent.h"
#include "framework/editor/PresetsBar.h"
#include "framework/lookandfeel/LookAndFeel.h"

namespace vm::Brolt2
{

/** The product's look-and-feel over the framework's: the theme colours and the colour scheme derived from
    them, the embedded Montserrat and Azeret Mono fonts with font sizes that follow the editor's height, the
    product's knobs, sliders, buttons, labels, menus and boxes, and the layout of the framework's header and
    presets bar.

    Sizes are given on the editor's design canvas (3114 x 1226 units) and scaled to the enclosing editor;
    a control outside any editor gets the unscaled design sizes. Component properties read: "cat" and
    "fontScale" (font size), "filled" and "mod" (rotary knobs), "JustificationLeft" (text buttons),
    "knobShadow" (toggle buttons), "rotate" and "animateOnMouseDown" (path buttons).

    One instance is shared by all open product editors; message thread only. */
class Brolt2LookAndFeel : public vm::pluginCore::LookAndFeel,
                          public vm::pluginCore::PluginHeaderComponent::LookAndFeelMethods,
                          public vm::pluginCore::PresetsBar::LookAndFeelMethods
{
public:
    //==============================================================================
    /** The two embedded product typefaces, created once per process by the first holder and released with
        the last (held through juce::SharedResourcePointer). Read-only after construction. */
    struct Fonts
    {
        Fonts();

        /** Montserrat Regular. */
        juce::Font mainFont;
        /** Azeret Mono Light. */
        juce::Font monoFont;

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Fonts)
    };

    //==============================================================================
    /** A slider's value box. On a rotary knob it hands mouse presses, drags, releases and wheel moves on to
        the knob beneath it, so the knob turns wherever it is grabbed; a click without a drag still opens
        the text editor when the box is editable, or the note menu of a time-note slider. */
    class SliderLabelComp : public juce::Label
    {
    public:
        SliderLabelComp();

        void mouseEnter (const juce::MouseEvent&) override;
        void mouseExit (const juce::MouseEvent&) override;
        void mouseDown (const juce::MouseEvent&) override;
        void mouseDrag (const juce::MouseEvent&) override;
        void mouseUp (const juce::MouseEvent&) override;
        void mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails&) override;

    protected:
        juce::TextEditor* createEditorComponent() override;

    private:
        juce::Slider* getSlider() const;
        juce::Slider* getRotarySlider() const;

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SliderLabelComp)
    };

    //==============================================================================
    Brolt2LookAndFeel();
    ~Brolt2LookAndFeel() override;

    /** Recomputes every colour id of the scheme from backgroundColour and mainColour. The editor calls it
        after writing new theme colours, then sends its components a look-and-feel change. */
    void applyColourScheme();

    /** The font height of a control: the design height of its category (property "cat", 3 when absent:
        0 -> 90, 1 -> 50, 2 -> 60, 3 and 4 -> 45, 5 -> 60, 6 -> 70, any other -> 36) scaled by the enclosing
        editor's height / 1226, times the property "fontScale" (1 when absent). */
    float getFontHeightFor (const juce::Component& component) const;

    /** The corner radius of drawn buttons: 10 design units scaled by the enclosing editor's width / 3114
        (10 outside any editor). */
    float getScaledCornerSize (const juce::Component& component) const;

    /** The offset of the drop shadow under a control: (0, 0) when disabled or pressed (on it or a child),
        (1, 2) while the mouse is over it or a child, (1, 1) otherwise, so that the control seems to sink when
        pressed and to rise under the mouse. */
    static juce::Point<int> getShadowOffset (const juce::Component& component);

    //==============================================================================
    juce::Path getTickShape (float height) override;

    void drawButtonBackground (juce::Graphics&, juce::Button&, const juce::Colour& buttonColour,
                               bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;
    juce::Font getTextButtonFont (juce::TextButton&, int buttonHeight) override;
    void drawButtonText (juce::Graphics&, juce::TextButton&, bool shouldDrawButtonAsHighlighted,
                         bool shouldDrawButtonAsDown) override;
    void drawToggleButton (juce::Graphics&, juce::ToggleButton&, bool shouldDrawButtonAsHighlighted,
                           bool shouldDrawButtonAsDown) override;
    void drawTickBox (juce::Graphics&, juce::Component&, float x, float y, float w, float h, bool ticked,
                      bool isEnabled, bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;
    void drawDrawableButton (juce::Graphics&, juce::DrawableButton&, bool shouldDrawButtonAsHighlighted,
                             bool shouldDrawButtonAsDown) override;

    juce::CaretComponent* createCaretComponent (juce::Component* keyFocusOwner) override;

    void drawBubble (juce::Graphics&, juce::BubbleComponent&, const juce::Point<float>& tip,
                     const juce::Rectangle<float>& body) override;

    juce::Font getAlertWindowTitleFont() override;
    juce::Font getAlertWindowMessageFont() override;
    juce::Font getAlertWindowFont() override;

    void drawPopupMenuBackground (juce::Graphics&, int width, int height) override;
    void drawPopupMenuItemWithOptions (juce::Graphics&, const juce::Rectangle<int>& area, bool isHighlighted,
                                       const juce::PopupMenu::Item&, const juce::PopupMenu::Options&) override;
    void drawPopupMenuSectionHeader (juce::Graphics&, const juce::Rectangle<int>& area,
                                     const juce::String& sectionName) override;
    juce::Font getPopupMenuFont() override;
    void getIdealPopupMenuItemSize (const juce::String& text, bool isSeparator, int standardMenuItemHeight,
                                    int& idealWidth, int& idealHeight) override;
    int getPopupMenuBorderSize() override;

    void drawComboBox (juce::Graphics&, int width, int height, bool isButtonDown, int buttonX, int buttonY,
                       int buttonW, int buttonH, juce::ComboBox&) override;
    void positionComboBoxText (juce::ComboBox&, juce::Label&) override;
    juce::PopupMenu::Options getOptionsForComboBoxPopupMenu (juce::ComboBox&, juce::Label&) override;

    void drawLabel (juce::Graphics&, juce::Label&) override;
    juce::Font getLabelFont (juce::Label&) override;

    void drawLinearSlider (juce::Graphics&, int x, int y, int width, int height, float sliderPos,
                           float minSliderPos, float maxSliderPos, juce::Slider::SliderStyle,
                           juce::Slider&) override;
    int getSliderThumbRadius (juce::Slider&) override;
    void drawRotarySlider (juce::Graphics&, int x, int y, int width, int height, float sliderPosProportional,
                           float rotaryStartAngle, float rotaryEndAngle, juce::Slider&) override;
    juce::Label* createSliderTextBox (juce::Slider&) override;
    juce::Font getSliderPopupFont (juce::Slider&) override;
    int getSliderPopupPlacement (juce::Slider&) override;
    juce::Slider::SliderLayout getSliderLayout (juce::Slider&) override;

    void drawCornerResizer (juce::Graphics&, int w, int h, bool isMouseOver, bool isMouseDragging) override;
    void drawResizableFrame (juce::Graphics&, int w, int h, const juce::BorderSize<int>&) override;

    void drawFilledPathButton (juce::Graphics&, juce::Button&, bool shouldDrawButtonAsHighlighted,
                               bool shouldDrawButtonAsDown, juce::BorderSize<int> inset) override;

    void layoutHeaderWithMenuButton (vm::pluginCore::PluginHeaderComponent& header, juce::Button& menuButton,
                                     vm::pluginCore::PresetsBar& presetsBar, juce::Button& undoButton,
                                     juce::Button& redoButton, juce::Button& makerLogoButton,
                                     juce::Button& productLogoButton, juce::Button& randomiseButton,
                                     juce::Button& aButton, juce::Button& copyABButton,
                                     juce::Button& bButton) override;
    void layoutHeader (vm::pluginCore::PluginHeaderComponent& header, vm::pluginCore::PresetsBar& presetsBar,
                       juce::Button& undoButton, juce::Button& redoButton, juce::Button& makerLogoButton,
                       juce::Button& productLogoButton, juce::Button& randomiseButton, juce::Button& aButton,
                       juce::Button& copyABButton, juce::Button& bButton) override;

    void layoutPresetsBar (vm::pluginCore::PresetsBar& bar, juce::Button& nameButton,
                           juce::Button& previousButton, juce::Button& nextButton) override;

    //==============================================================================
    /** The panels' background; never changes. */
    const juce::Colour backgroundColour { 0xff171616 };
    /** The theme's colours, written by the editor before it calls applyColourScheme. */
    juce::Colour mainColour { 0xffb91b18 };
    juce::Colour lfoAColour { 0xffc69858 };
    juce::Colour lfoBColour { 0xff4c84d6 };

    /** The shared pair (named apart from the framework's `fonts`, which it would otherwise hide). */
    juce::SharedResourcePointer<Fonts> productFonts;
    juce::Font monoFont;
    juce::Font mainFont;

private:
    void layoutHeaderRow (vm::pluginCore::PluginHeaderComponent& header, juce::Button* menuButton,
                          vm::pluginCore::PresetsBar& presetsBar, juce::Button& undoButton,
                          juce::Button& redoButton, juce::Button& makerLogoButton,
                          juce::Button& productLogoButton, juce::Button& randomiseButton, juce::Button& aButton,
                          juce::Button& copyABButton, juce::Button& bButton);

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Brolt2LookAndFeel)
};

} // namespace vm::Brolt2
