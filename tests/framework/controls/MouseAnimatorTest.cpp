/*
 * Tests the mouse animator behind the hover and press amounts of animated components, and the
 * filled-path button that paints through a look-and-feel interface. Most tests call the animator's
 * mouse handlers and timerCallback directly instead of pumping messages, so each tick() is one
 * exact step. With the fixture button's timing, three ticks finish a phase, in steps of one third.
 * Other tests cover the amounts reported for components without an attached animator, the
 * lifetimes of animator and component, and the colours and inset handed to the look-and-feel.
 */
#include "framework/controls/AnimatedComponent.h"
#include "framework/controls/AnimatedFilledPathButton.h"
#include "framework/lookandfeel/LookAndFeel.h"
#include "support/HostEventRecorder.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
using vm::pluginCore::AnimatedFilledPathButton;
using vm::pluginCore::ComponentMouseAnimator;
using vm::pluginCore::GenericComponentAnimator;
using vm::test::asComponent;
using vm::test::makeMouseEvent;

// A 10 by 10 square serves as every button's path. The painting test expects its fill at the
// button's centre and none at a corner.
juce::Path square()
{
    juce::Path p;
    p.addRectangle (0.0f, 0.0f, 10.0f, 10.0f);
    return p;
}

struct AnimatedButtonFixture : public ::testing::Test
{
    AnimatedFilledPathButton button { "b", square() };

    AnimatedButtonFixture() { button.setBounds (0, 0, 30, 30); }

    // The fallback of -1 is what a component without an animator would report, so any other value
    // shows the button's own animator answered.
    float hover() { return GenericComponentAnimator::getHoverAmount (button, -1.0f); }
    float press() { return GenericComponentAnimator::getPressAmount (button, -1.0f); }
    // Calling timerCallback directly advances exactly one step with no real timer involved, which
    // keeps the expected thirds exact.
    void tick() { button.animator.timerCallback(); }

    // All four events use the same point inside the button's 30 by 30 bounds.
    void enter() { button.animator.mouseEnter (makeMouseEvent (button, { 1.0f, 1.0f })); }
    void leave() { button.animator.mouseExit (makeMouseEvent (button, { 1.0f, 1.0f })); }
    void down() { button.animator.mouseDown (makeMouseEvent (button, { 1.0f, 1.0f })); }
    void up() { button.animator.mouseUp (makeMouseEvent (button, { 1.0f, 1.0f })); }
};

constexpr float third = 1.0f / 3.0f;

TEST_F (AnimatedButtonFixture, StartsIdleWithNoHoverAndFullPress)
{
    EXPECT_FLOAT_EQ (hover(), 0.0f);
    // The resting press amount is 1, the value a press rise ends on.
    EXPECT_FLOAT_EQ (press(), 1.0f);
    EXPECT_FALSE (button.animator.isTimerRunning());
    EXPECT_TRUE (button.getTriggeredOnMouseDown());
}

TEST_F (AnimatedButtonFixture, HoverRisesOverThreeTicksThenTheTimerStops)
{
    enter();
    EXPECT_TRUE (button.animator.isTimerRunning());
    // The first sample is taken before any tick. Entering starts the timer but leaves hover at 0,
    // so four samples run 0, 1/3, 2/3, 1.
    std::vector<float> seen { hover() };
    for (int i = 0; i < 3; ++i)
    {
        tick();
        seen.push_back (hover());
    }

    const std::vector<float> expected { 0.0f, third, 2 * third, 1.0f };
    for (size_t i = 0; i < expected.size(); ++i)
        EXPECT_NEAR (seen[i], expected[i], 1e-6f) << "tick " << i;

    // After the third tick the phase returns to idle and the timer stops, so an idle button gets
    // no more callbacks.
    EXPECT_FALSE (button.animator.isTimerRunning());
    EXPECT_EQ (button.animator.getPhase(), ComponentMouseAnimator::idle);
    EXPECT_FLOAT_EQ (hover(), 1.0f);

    leave();
    std::vector<float> falling { hover() };
    for (int i = 0; i < 3; ++i)
    {
        tick();
        falling.push_back (hover());
    }
    // The fall mirrors the rise, one third per tick from 1 down to 0.
    const std::vector<float> expectedFalling { 1.0f, 2 * third, third, 0.0f };
    for (size_t i = 0; i < expectedFalling.size(); ++i)
        EXPECT_NEAR (falling[i], expectedFalling[i], 1e-6f) << "tick " << i;
}

TEST_F (AnimatedButtonFixture, LeavingWhileEnteringFinishesTheRiseBeforeFalling)
{
    enter();
    tick();
    EXPECT_NEAR (hover(), third, 1e-6f);
    leave();
    // The leave itself changes nothing. Hover goes 1/3, then 2/3 on the next tick, then comes down
    // through 1/3 to 0.
    EXPECT_NEAR (hover(), third, 1e-6f);
    tick();
    EXPECT_NEAR (hover(), 2 * third, 1e-6f);
    tick();
    EXPECT_NEAR (hover(), third, 1e-6f);
    tick();
    EXPECT_NEAR (hover(), 0.0f, 1e-6f);
}

TEST_F (AnimatedButtonFixture, PressRisesOverThreeTicksAndASecondPressRestartsNothing)
{
    down();
    EXPECT_FLOAT_EQ (press(), 0.0f);
    tick();
    EXPECT_NEAR (press(), third, 1e-6f);
    // A second down while a press is running keeps the running press at one third instead of
    // restarting it at 0.
    down();
    EXPECT_NEAR (press(), third, 1e-6f);
    tick();
    EXPECT_NEAR (press(), 2 * third, 1e-6f);
    tick();
    EXPECT_NEAR (press(), 1.0f, 1e-6f);

    // Release leaves press at 1; the three ticks after it end with the timer stopped and press
    // still at 1.
    up();
    EXPECT_NEAR (press(), 1.0f, 1e-6f);
    for (int i = 0; i < 3; ++i)
        tick();
    EXPECT_FALSE (button.animator.isTimerRunning());
    EXPECT_FLOAT_EQ (press(), 1.0f);

    // A new press after the release starts again from 0.
    down();
    EXPECT_FLOAT_EQ (press(), 0.0f);
}

TEST_F (AnimatedButtonFixture, DisabledButtonReportsNoHoverAndFullPress)
{
    juce::Component parent;
    parent.addAndMakeVisible (button);
    enter();
    down();
    tick();
    tick();

    // Disabling the parent makes the button report the resting values without clearing the
    // animation. Once re-enabled, the press shows 2/3 again after its two earlier ticks.
    parent.setEnabled (false);
    EXPECT_FLOAT_EQ (hover(), 0.0f);
    EXPECT_FLOAT_EQ (press(), 1.0f);
    parent.setEnabled (true);
    EXPECT_NEAR (press(), 2 * third, 1e-6f);
}

TEST_F (AnimatedButtonFixture, BecomingVisibleRunsTheShownPhase)
{
    // Hiding and then showing the button starts the shown phase at zero elapsed time; three ticks
    // return it to idle.
    button.setVisible (false);
    button.setVisible (true);
    EXPECT_EQ (button.animator.getPhase(), ComponentMouseAnimator::shown);
    EXPECT_EQ (button.animator.getElapsedMs (ComponentMouseAnimator::shown), 0);
    for (int i = 0; i < 3; ++i)
        tick();
    EXPECT_EQ (button.animator.getPhase(), ComponentMouseAnimator::idle);
}

TEST (MouseAnimator, ComponentWithoutAttachedAnimatorNeverAnimates)
{
    vm::pluginCore::AnimatedComponent<juce::Slider> slider;
    juce::Slider plain;

    // An AnimatedComponent without an attached animator reports the resting values 0 and 1
    // whatever fallback is given. A plain slider gets the fallback back unchanged.
    EXPECT_FLOAT_EQ (GenericComponentAnimator::getHoverAmount (slider, 0.5f), 0.0f);
    EXPECT_FLOAT_EQ (GenericComponentAnimator::getPressAmount (slider, 0.5f), 1.0f);
    EXPECT_FLOAT_EQ (GenericComponentAnimator::getHoverAmount (plain, 0.5f), 0.5f);
    EXPECT_FLOAT_EQ (GenericComponentAnimator::getPressAmount (plain, 0.25f), 0.25f);

    // Attached with zero durations, events finish at once.
    slider.animator.setComponent (&slider);
    slider.animator.mouseEnter (makeMouseEvent (slider, {}));
    EXPECT_FLOAT_EQ (GenericComponentAnimator::getHoverAmount (slider, 0.5f), 1.0f);
    // One timerCallback after the instant enter is enough to stop the timer.
    slider.animator.timerCallback();
    EXPECT_FALSE (slider.animator.isTimerRunning());
}

TEST (MouseAnimator, ComponentsOutliveOrPrecedeTheirAnimatorSafely)
{
    auto watched = std::make_unique<juce::Component>();
    {
        ComponentMouseAnimator animator;
        animator.setComponent (watched.get());
        animator.setDuration (ComponentMouseAnimator::enter, 80);
        // An 80 ms enter keeps the animation running when this animator goes out of scope.
        animator.mouseEnter (makeMouseEvent (*watched, {}));
    }
    // The component no longer calls the destroyed animator.
    watched->setVisible (true);
    watched->setVisible (false);

    ComponentMouseAnimator animator;
    animator.setComponent (watched.get());
    animator.setDuration (ComponentMouseAnimator::enter, 80);
    animator.mouseEnter (makeMouseEvent (*watched, {}));
    // The component is deleted mid-animation. The next tick has to notice it is gone, and the
    // animator then reports a null component.
    watched.reset();
    animator.timerCallback();
    EXPECT_EQ (animator.getComponent(), nullptr);
}

//==============================================================================
struct RecordingLookAndFeel : public juce::LookAndFeel_V4,
                              public vm::pluginCore::FilledPathButton::LookAndFeelMethods
{
    // Records each call and its inset instead of drawing, so the test can count paints and compare
    // the inset.
    void drawFilledPathButton (juce::Graphics&, juce::Button&, bool, bool, juce::BorderSize<int> inset) override
    {
        ++calls;
        lastInset = inset;
    }

    // Records the background colour picked for each paint, in call order.
    void drawButtonBackground (juce::Graphics&, juce::Button& b, const juce::Colour& colour, bool, bool) override
    {
        backgrounds.push_back (colour);
        juce::ignoreUnused (b);
    }

    int calls = 0;
    juce::BorderSize<int> lastInset;
    std::vector<juce::Colour> backgrounds;
};

TEST (FilledPathButton, PaintsThroughTheLookAndFeelInterfaceOnly)
{
    vm::pluginCore::FilledPathButton button ("p", square());
    button.setBounds (0, 0, 20, 20);
    button.inset = juce::BorderSize<int> (1, 2, 3, 4);
    button.setColour (vm::pluginCore::FilledPathButton::backgroundColourId, juce::Colours::red);
    button.setColour (vm::pluginCore::FilledPathButton::backgroundOverColourId, juce::Colours::green);
    button.setColour (vm::pluginCore::FilledPathButton::backgroundDownColourId, juce::Colours::blue);

    juce::Image image (juce::Image::ARGB, 20, 20, true);
    juce::Graphics g (image);

    // A look-and-feel without the path-button interface paints nothing.
    juce::LookAndFeel_V4 plain;
    button.setLookAndFeel (&plain);
    button.paintButton (g, true, true);
    // The image was created cleared, so an alpha of 0 at the centre means nothing was drawn.
    EXPECT_EQ (image.getPixelAt (10, 10).getAlpha(), 0);

    RecordingLookAndFeel lf;
    button.setLookAndFeel (&lf);
    // The three calls pass (over, down) as false/false, true/false and true/true, so the
    // backgrounds should come out red, green, blue.
    button.paintButton (g, false, false);
    button.paintButton (g, true, false);
    button.paintButton (g, true, true);
    EXPECT_EQ (lf.calls, 3);
    EXPECT_EQ (lf.lastInset, juce::BorderSize<int> (1, 2, 3, 4));
    ASSERT_EQ (lf.backgrounds.size(), 3u);
    EXPECT_EQ (lf.backgrounds[0], juce::Colours::red);
    EXPECT_EQ (lf.backgrounds[1], juce::Colours::green);
    EXPECT_EQ (lf.backgrounds[2], juce::Colours::blue);

    // Both look-and-feels are locals destroyed before the button, so the button is detached from
    // them first.
    button.setLookAndFeel (nullptr);
}

TEST (FilledPathButton, FrameworkLookAndFeelDrawsThePathInItsColour)
{
    vm::pluginCore::LookAndFeel lf;
    AnimatedFilledPathButton button ("p", square());
    button.setLookAndFeel (&lf);
    button.setBounds (0, 0, 40, 40);
    // The background is transparent so the pixel checks see the path alone.
    button.setColour (vm::pluginCore::FilledPathButton::backgroundColourId, juce::Colours::transparentBlack);
    button.setColour (vm::pluginCore::FilledPathButton::pathColourId, juce::Colours::red);
    button.setColour (vm::pluginCore::FilledPathButton::pathOverColourId, juce::Colours::red);

    juce::Image image (juce::Image::ARGB, 40, 40, true);
    {
        juce::Graphics g (image);
        button.paintButton (g, false, false);
    }
    EXPECT_EQ (image.getPixelAt (20, 20), juce::Colours::red);
    EXPECT_EQ (image.getPixelAt (0, 0).getAlpha(), 0);

    button.setLookAndFeel (nullptr);
}

TEST (FilledPathButton, AnimatedButtonIgnoresRightButtonPresses)
{
    AnimatedFilledPathButton button ("p", square());
    button.setBounds (0, 0, 20, 20);
    button.setClickingTogglesState (true);
    button.setVisible (true);

    // asComponent reaches the Component-level mouseDown. The right-button press leaves the toggle
    // off, and the plain press right after turns it on, because the button triggers on mouse down.
    asComponent (button).mouseDown (makeMouseEvent (button, { 5.0f, 5.0f }, juce::ModifierKeys (juce::ModifierKeys::rightButtonModifier)));
    EXPECT_FALSE (button.getToggleState());
    asComponent (button).mouseDown (makeMouseEvent (button, { 5.0f, 5.0f }));
    EXPECT_TRUE (button.getToggleState());
}

} // namespace
