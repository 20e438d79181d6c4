#pragma once

// A small editor on the framework base, its processor, and helpers for tests that open real windows.

#include "framework/controls/PluginSliderControl.h"
#include "framework/controls/PluginToggleControl.h"
#include "framework/editor/PluginEditor.h"
#include "framework/editor/TooltipDisplayComponent.h"
#include "framework/lookandfeel/LookAndFeel.h"
#include "tests/framework/processor/StateTestProcessor.h"
#include "tests/support/PlatformTestSupport.h"

#include <JuceHeader.h>
#include <gtest/gtest.h>

/** Window tests need a display (the test script runs them under xvfb-run); without one they skip. */
#define SKIP_WITHOUT_DISPLAY()                                                                        \
    if (juce::Desktop::getInstance().getDisplays().getPrimaryDisplay() == nullptr)                   \
        GTEST_SKIP() << "No display: editor window tests need one (run them under xvfb-run)."

namespace vm::test
{

/** The framework's look-and-feel as the default one while it lives. */
struct FrameworkLook
{
    FrameworkLook()  { juce::LookAndFeel::setDefaultLookAndFeel (&lookAndFeel); }
    ~FrameworkLook() { juce::LookAndFeel::setDefaultLookAndFeel (nullptr); }
    vm::pluginCore::LookAndFeel lookAndFeel;
};

/** The framework editor with the product's limits and, unless a test changes it, its aspect ratio; a slider
    control, a toggle control, a plain component named after a parameter and a tooltip strip at the bottom. */
class TestEditor : public vm::pluginCore::PluginEditor
{
public:
    explicit TestEditor (vm::pluginCore::PluginProcessor& p)
        : PluginEditor (p),
          slider (p, "drive", juce::Slider::RotaryHorizontalVerticalDrag, "drive"),
          toggle (p, "filterEnabled", "filter", "Filter is off", "Filter is **on**")
    {
        slider.slider->setTooltip ("Drive: the **amount** of saturation");
        plain.setComponentID ("wet");
        addAndMakeVisible (slider);
        addAndMakeVisible (toggle);
        addAndMakeVisible (plain);
        addAndMakeVisible (tooltips);
        changeLogComponent.toFront (false);
    }

    /** The host's wrapper tells the processor before it deletes the editor; the tests own it, so they do. */
    ~TestEditor() override { processor.editorBeingDeleted (this); }

    SizeLimits getSizeLimits() override { return limits; }
    double getFixedAspectRatio() override { return ratio; }

    void paint (juce::Graphics& g) override { g.fillAll (juce::Colour (0xff202428)); }

    void resized() override
    {
        auto area = getLocalBounds();
        tooltips.setBounds (area.removeFromBottom (40));
        area.reduce (20, 20);
        slider.setBounds (area.removeFromLeft (juce::jmin (area.getHeight(), 200)));
        toggle.setBounds (area.removeFromLeft (160).withSizeKeepingCentre (160, 40));
        plain.setBounds (area.removeFromLeft (100).withSizeKeepingCentre (100, 40));
        if (onResized)
            onResized();
    }

    // Open to the tests.
    using PluginEditor::changeLogComponent;
    using PluginEditor::constrainer;
    using PluginEditor::cornerResizer;
    using PluginEditor::lastDisplayArea;
    using PluginEditor::moveDetector;
    using PluginEditor::sharedLookAndFeel;
    using PluginEditor::updateChecker;

    SizeLimits limits { 200, 200, 10000, 10000 };
    double ratio = 2.54;
    std::function<void()> onResized;

    vm::pluginCore::PluginSliderControl slider;
    vm::pluginCore::PluginToggleControl toggle;
    juce::Component plain;
    vm::pluginCore::TooltipDisplayComponent tooltips;
};

/** The framework processor with the product's parameters; it builds a TestEditor and serves the update
    addresses the test gives it. */
struct EditorTestFolders
{
    vm::testing::TemporaryPresetFolders folders; // built before the processor that uses them
};

class EditorTestProcessor : private EditorTestFolders,
                            public vm::testing::StateTestProcessor
{
public:
    EditorTestProcessor() : StateTestProcessor (folders.locations()) {}

    juce::String getReleaseNotesUrl() const override { return releaseNotesUrl; }
    juce::String getProductPageUrl() const override { return {}; }
    vm::pluginCore::PluginEditor* createPluginEditor() override { return new TestEditor (*this); }

    /** What the host does: create, initialise, own. */
    std::unique_ptr<TestEditor> openEditor()
    {
        return std::unique_ptr<TestEditor> (static_cast<TestEditor*> (createEditorIfNeeded()));
    }

    juce::String releaseNotesUrl { "http://127.0.0.1:1" };
};

/** Holds the shared settings for a test and clears what the editor reads, with the update check off. */
struct EditorSettings
{
    EditorSettings()
    {
        for (auto* id : { "defaultWidth", "defaultHeight", "lastVersionCheck", "lastChangeLogTime" })
            tree().removeProperty (id, nullptr);
        tree().setProperty ("checkForUpdates", "0", nullptr);
    }

    juce::ValueTree& tree() { return settings.getTree(); }
    juce::String get (const char* id) { return tree().getProperty (id).toString(); }

    vm::pluginCore::PluginGlobalSettings settings;
};

/** Saves a snapshot of the component as a PNG in the test artefacts folder; returns the file. */
inline juce::File saveSnapshot (juce::Component& component, const juce::String& name)
{
    const juce::File folder (BROLT2_TEST_ARTEFACTS_DIR);
    folder.createDirectory();
    const auto file = folder.getChildFile (name + ".png");
    file.deleteFile();
    const auto image = component.createComponentSnapshot (component.getLocalBounds(), true, 1.0f);
    juce::FileOutputStream out (file);
    if (out.openedOk())
        juce::PNGImageFormat().writeImageToStream (image, out);
    return file;
}

} // namespace vm::test
