#pragma once

#include "framework/editor/PluginMoveDetector.h"
#include "framework/lookandfeel/LookAndFeel.h"
#include "framework/processor/PluginGlobalSettings.h"
#include "framework/update/UpdateChangeLogComponent.h"
#include "framework/update/UpdateCheckSchedule.h"
#include "framework/update/UpdateChecker.h"

#include <memory>
#include <optional>

namespace vm::pluginCore
{

class PluginProcessor;

/** The framework's base of every product editor.

    It holds the process-wide framework look-and-feel, a resize corner and a size constrainer, and applies
    the window-size rules: the first size comes from the processor, else from the shared settings
    "defaultWidth" / "defaultHeight", else 1050 x 900, within the product's limits and aspect ratio; after
    every resize the editor keeps itself inside the work area of the display under its centre and stores its
    size in the processor and, once initialised, in the shared settings. It also runs the daily update check
    and shows the change log of a newer version, dismisses popup menus when the host goes to the background
    or its window moves, and tells the host which parameter lies under the mouse.

    The product derives from it and fills `getSizeLimits` and `getFixedAspectRatio`; the processor's
    `createEditor` calls `initialise` once the product's constructor has finished. Message thread only. */
class PluginEditor : public juce::AudioProcessorEditor,
                     public UpdateChecker::Listener,
                     public PluginMoveDetector::Listener
{
public:
    //==============================================================================
    struct SizeLimits
    {
        int minWidth = 0, minHeight = 0, maxWidth = 0, maxHeight = 0;
    };

    /** The framework look-and-feel shared by all open editors of the process and installed as JUCE's default
        while it exists: the first editor creates it, the last one destroys it (held through
        juce::SharedResourcePointer), which first resets the default look-and-feel. */
    struct DefaultPluginLookAndFeel
    {
        DefaultPluginLookAndFeel();
        ~DefaultPluginLookAndFeel();

        LookAndFeel lookAndFeel;

        JUCE_DECLARE_NON_COPYABLE (DefaultPluginLookAndFeel)
    };

    /** Refits the editor to its display after each resize. */
    class PluginEditorListener : public juce::ComponentListener
    {
    public:
        explicit PluginEditorListener (PluginEditor& e) : editor (e) {}

        void componentMovedOrResized (juce::Component&, bool wasMoved, bool wasResized) override;

    private:
        PluginEditor& editor;
    };

    //==============================================================================
    explicit PluginEditor (PluginProcessor& processorToEdit);
    ~PluginEditor() override;

    //==============================================================================
    void mouseDown (const juce::MouseEvent&) override {}
    void focusLost (FocusChangeType) override;

    /** The index of the parameter that the component stands for: that of the nearest enclosing slider
        control, else of the nearest enclosing toggle control, else the parameter named by the component's
        own id; -1 when none names a parameter of the processor. */
    int getControlParameterIndex (juce::Component&) override;

    //==============================================================================
    /** The product's size limits (minimum width and height, maximum width and height). */
    virtual SizeLimits getSizeLimits() = 0;

    /** Width divided by height, kept while resizing; 0 leaves the shape free. */
    virtual double getFixedAspectRatio() = 0;

    /** The side of the resize corner: 5 % of the editor's height. */
    virtual int getResizerSize();

    //==============================================================================
    void versionInfoReceived (bool newVersionAvailable, juce::int64 releaseDateMs) override;
    void changeLogReceived (const juce::String& changeLog) override;

    void hostWindowMoved() override;
    void hostActivationChanged (bool inBackground) override;

    //==============================================================================
    /** Starts the daily update check when due and gives the editor its first size and its limits. Called
        once, after the product editor's constructor. */
    void initialise();

    /** Keeps the editor inside the work area of the display under its centre and, when it fits, stores the
        size. Runs after every resize and when the host window moved onto another display. */
    void fitToCurrentDisplay();

    /** Shows the change-log overlay over the whole editor (every other child disabled) or hides it. */
    void showChangeLog (bool show);

    bool isChangeLogShown() const noexcept { return changeLogShown; }
    bool isInitialised() const noexcept   { return initialised; }

    /** The display that holds the editor's centre on screen, else the nearest; null when there is none. */
    const juce::Displays::Display* findDisplayUnderCentre() const;

    //==============================================================================
    static constexpr int defaultWidth = 1050;
    static constexpr int defaultHeight = 900;

protected:
    juce::SharedResourcePointer<DefaultPluginLookAndFeel> sharedLookAndFeel;
    std::unique_ptr<juce::ResizableCornerComponent> cornerResizer;
    std::unique_ptr<PluginEditorListener> editorListener;
    PluginGlobalSettings globalSettings;
    PluginProcessor& pluginProcessor;
    UpdateChangeLogComponent changeLogComponent;
    std::unique_ptr<PluginMoveDetector> moveDetector;
    juce::ComponentBoundsConstrainer constrainer;
    bool changeLogShown = false;
    std::unique_ptr<UpdateChecker> updateChecker;

    /** "checkForUpdates", "lastVersionCheck" and "lastChangeLogTime", read once at construction. */
    UpdateCheckSchedule updateSchedule;
    bool initialised = false;

    /** The total area of the display found by the last fit; empty when no display was found. A display is
        known by its area, since the toolkit's display objects do not outlive a change of the display list. */
    std::optional<juce::Rectangle<int>> lastDisplayArea;

private:
    void storeAcceptedSize();

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PluginEditor)
};

} // namespace vm::pluginCore
