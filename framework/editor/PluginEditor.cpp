/*
 * Implements the plug-in editor. The starting size comes from the processor, then the stored
 * global setting, then a built-in default. After that the size is fitted to the display under the
 * editor's centre, and each accepted size is saved to the processor and, once initialise has run,
 * to the settings. The editor runs the update check when the schedule says it is due, and may show
 * a change log overlay that disables the other children. Open popup menus are dismissed on focus
 * loss, when the host goes to the background and when the host window moves.
 */
#include "framework/editor/PluginEditor.h"

#include "framework/compat/JuceCompat.h"
#include "framework/controls/PluginSliderControl.h"
#include "framework/controls/PluginToggleControl.h"
#include "framework/processor/PluginProcessor.h"

namespace vm::pluginCore
{

namespace
{
const juce::Identifier defaultWidthId { "defaultWidth" };
const juce::Identifier defaultHeightId { "defaultHeight" };

/** A size setting read back as text: its leading decimal number, 0 for a text that is no number. */
int readSizeSetting (const juce::ValueTree& settings, const juce::Identifier& id)
{
    // A missing property reads as "-1", which is not positive, so the caller moves on to the next
    // source. For example, "800x" reads as 800 and "abc" reads as 0.
    return settings.getProperty (id, "-1").toString().trim().getIntValue();
}
} // namespace

//==============================================================================
PluginEditor::DefaultPluginLookAndFeel::DefaultPluginLookAndFeel()
{
    // Installs the member as the default while this object lives; the destructor clears it so
    // nothing keeps pointing at the destroyed look-and-feel.
    juce::LookAndFeel::setDefaultLookAndFeel (&lookAndFeel);
}

PluginEditor::DefaultPluginLookAndFeel::~DefaultPluginLookAndFeel()
{
    juce::LookAndFeel::setDefaultLookAndFeel (nullptr);
}

void PluginEditor::PluginEditorListener::componentMovedOrResized (juce::Component&, bool, bool wasResized)
{
    // Only size changes refit here; moves arrive through hostWindowMoved.
    if (wasResized)
        editor.fitToCurrentDisplay();
}

//==============================================================================
PluginEditor::PluginEditor (PluginProcessor& processorToEdit)
    : juce::AudioProcessorEditor (processorToEdit),
      pluginProcessor (processorToEdit),
      updateSchedule (globalSettings.getTree())
{
    moveDetector = std::make_unique<PluginMoveDetector> (*this);
    moveDetector->addListener (this);

    // The editor and the corner resizer share this constrainer, so host resizes and corner drags
    // obey the same limits, which are set in initialise.
    setConstrainer (&constrainer);
    // The host may resize, but JUCE's own corner resizer is off; the editor's own is added below
    // and placed in storeAcceptedSize.
    setResizable (true, false);

    cornerResizer = std::make_unique<juce::ResizableCornerComponent> (this, &constrainer);
    addAndMakeVisible (*cornerResizer);
    // Kept above children added later, so the corner stays draggable.
    cornerResizer->setAlwaysOnTop (true);

    editorListener = std::make_unique<PluginEditorListener> (*this);
    addComponentListener (editorListener.get());

    updateChecker = std::make_unique<UpdateChecker> (processorToEdit);
    updateChecker->addListener (this);

    changeLogComponent.onCloseClicked = [this] { showChangeLog (false); };
    changeLogComponent.onDownloadClicked = [this] { showChangeLog (false); };
    addChildComponent (changeLogComponent);

    addMouseListener (this, true);
}

PluginEditor::~PluginEditor()
{
    removeComponentListener (editorListener.get());
    updateChecker->removeListener (this);
    juce::PopupMenu::dismissAllActiveMenus();

    updateChecker.reset();
    moveDetector.reset();
}

//==============================================================================
void PluginEditor::focusLost (FocusChangeType)
{
    juce::PopupMenu::dismissAllActiveMenus();
}

int PluginEditor::getControlParameterIndex (juce::Component& component)
{
    juce::String id;

    // A child of a slider control maps to that control's first parameter and a child of a toggle
    // control to its parameter. Anything else maps to its component ID. The result is -1 when the
    // ID is empty or no parameter has it.
    if (auto* slider = component.findParentComponentOfClass<PluginSliderControl>())
        id = slider->parameterIds[0];
    else if (auto* toggle = component.findParentComponentOfClass<PluginToggleControl>())
        id = toggle->parameterId;
    else
        id = component.getComponentID();

    if (id.isEmpty())
        return -1;

    if (auto* parameter = pluginProcessor.parameters.getParameter (id))
        return parameter->getParameterIndex();

    return -1;
}

int PluginEditor::getResizerSize()
{
    // Five percent of the height: an editor 400 px high gets a 20 px corner.
    return juce::roundToInt ((float) getHeight() * 0.05f);
}

//==============================================================================
void PluginEditor::initialise()
{
    updateChecker->baseUrl = juce::URL (pluginProcessor.getReleaseNotesUrl());

    // The version check runs on the checker's thread only when the schedule says one is due; its
    // answer comes back through versionInfoReceived.
    if (updateSchedule.isCheckDue (juce::Time::currentTimeMillis()))
    {
        updateChecker->changeLogMode = false;
        updateChecker->startThread();
    }

    changeLogComponent.setDownloadUrl (pluginProcessor.getProductPageUrl());

    auto& settings = globalSettings.getTree();
    auto width = pluginProcessor.editorWidth;
    auto height = pluginProcessor.editorHeight;

    // Each source is tried only while the width is not positive. With editorWidth 0 and a stored
    // "640", the width is 640.
    if (width <= 0)
        width = readSizeSetting (settings, defaultWidthId);
    if (width <= 0)
        width = defaultWidth;

    if (height <= 0)
        height = readSizeSetting (settings, defaultHeightId);
    if (height <= 0)
        height = defaultHeight;

    setSize (width, height);

    const auto limits = getSizeLimits();
    // Negative limits clamp to 0, and each maximum is raised to at least its minimum. A negative
    // aspect ratio becomes 0, which leaves the shape free.
    const auto minWidth = juce::jmax (0, limits.minWidth);
    const auto minHeight = juce::jmax (0, limits.minHeight);
    constrainer.setSizeLimits (minWidth, minHeight, juce::jmax (minWidth, limits.maxWidth),
                               juce::jmax (minHeight, limits.maxHeight));
    constrainer.setFixedAspectRatio (juce::jmax (0.0, getFixedAspectRatio()));
    constrainer.checkComponentBounds (this);

    sendLookAndFeelChange();
    // From here on, sizes accepted in storeAcceptedSize also go to the global settings.
    initialised = true;
}

const juce::Displays::Display* PluginEditor::findDisplayUnderCentre() const
{
    const auto centre = localPointToGlobal (juce::Point<int> (getWidth() / 2, getHeight() / 2));
    return juce::Desktop::getInstance().getDisplays().getDisplayForPoint (centre, false);
}

void PluginEditor::fitToCurrentDisplay()
{
    const auto w = getWidth();
    const auto h = getHeight();

    // A framework look-and-feel keeps a copy of the editor's current size.
    if (auto* frameworkLookAndFeel = dynamic_cast<LookAndFeel*> (&getLookAndFeel()))
    {
        frameworkLookAndFeel->editorWidth = w;
        frameworkLookAndFeel->editorHeight = h;
    }

    // The change log overlay always covers the whole editor.
    changeLogComponent.setBounds (0, 0, w, h);

    const auto* display = findDisplayUnderCentre();

    if (display == nullptr)
    {
        // No display to fit into (none known to the toolkit): keep the size the editor has.
        lastDisplayArea.reset();
        storeAcceptedSize();
        return;
    }

    // Remembered so that hostWindowMoved refits only when the editor reaches a different display.
    lastDisplayArea = display->totalArea;
    const auto displayWidth = display->userArea.getWidth();
    const auto displayHeight = display->userArea.getHeight();

    const auto ratio = getFixedAspectRatio();
    // The maxima follow the display's usable area, with 90 px of height to spare, and never drop
    // below the minima.
    constrainer.setMaximumWidth (juce::jmax (constrainer.getMinimumWidth(), displayWidth));
    constrainer.setMaximumHeight (juce::jmax (constrainer.getMinimumHeight(), displayHeight - 90));
    constrainer.setFixedAspectRatio (juce::jmax (0.0, ratio));

    const auto r = (float) ratio;
    // A ratio at or below zero means no fixed shape, so each side can shrink on its own.
    const bool freeShape = r <= 0.0f || vm::compat::approximatelyEqual (r, 0.0f);

    // Shrinking triggers the resize listener, which runs this method again and stores the size
    // once it fits. Example: on a display 1280 wide with ratio 1.6, an editor of 1400×875 becomes
    // 1270×794 (1270 / 1.6 = 793.75).
    if (w > displayWidth)
    {
        const auto newWidth = juce::jmax (1, displayWidth - 10);
        const auto newHeight = freeShape ? (h > displayHeight ? displayHeight - 100 : h)
                                         : juce::roundToInt ((float) (displayWidth - 10) / r);
        setBounds (getX(), getY(), newWidth, juce::jmax (1, newHeight));
        return;
    }

    // The editor is too tall: it shrinks to 100 px under the display's usable height, and the
    // width follows the ratio if there is one.
    if (h > displayHeight)
    {
        const auto newHeight = juce::jmax (1, displayHeight - 100);
        const auto newWidth = freeShape ? w : juce::roundToInt ((float) (displayHeight - 100) * r);
        setBounds (getX(), getY(), juce::jmax (1, newWidth), newHeight);
        return;
    }

    storeAcceptedSize();
}

void PluginEditor::storeAcceptedSize()
{
    juce::PopupMenu::dismissAllActiveMenus();

    const auto w = getWidth();
    const auto h = getHeight();
    const auto s = getResizerSize();
    // The corner resizer is a square in the bottom-right corner that scales with the height.
    cornerResizer->setBounds (w - s, h - s, s, s);

    // A size of nothing is never a size to reopen with.
    if (w <= 0 || h <= 0)
        return;

    auto& settings = globalSettings.getTree();

    pluginProcessor.editorWidth = w;
    // Before initialise finishes, sizes reach only the processor, so the sizing done during
    // construction and initialise does not overwrite the stored default.
    if (initialised)
        settings.setProperty (defaultWidthId, juce::String (w), nullptr);

    pluginProcessor.editorHeight = h;
    if (initialised)
        settings.setProperty (defaultHeightId, juce::String (h), nullptr);
}

//==============================================================================
void PluginEditor::versionInfoReceived (bool newVersionAvailable, juce::int64 releaseDateMs)
{
    const auto now = juce::Time::currentTimeMillis();

    // When the schedule asks for the change log, the checker's thread is waited on for up to 50 ms
    // and restarted in change-log mode; the text arrives through changeLogReceived.
    if (updateSchedule.shouldFetchChangeLog (newVersionAvailable, releaseDateMs, now))
    {
        updateChecker->waitForThreadToExit (50);
        updateChecker->changeLogMode = true;
        updateChecker->startThread();
    }

    // Recorded whether or not a change log is fetched.
    updateSchedule.recordVersionCheck (now);
}

void PluginEditor::changeLogReceived (const juce::String& changeLog)
{
    // An empty text shows nothing and is not recorded as shown.
    if (changeLog.isEmpty())
        return;

    changeLogComponent.setChangeLogText (changeLog);
    showChangeLog (true);
    updateSchedule.recordChangeLogShown (juce::Time::currentTimeMillis());
}

void PluginEditor::showChangeLog (bool show)
{
    changeLogShown = show;

    if (show)
    {
        changeLogComponent.toFront (true);
        changeLogComponent.setVisible (true);

        // Every child is disabled and then the overlay is enabled again, so only the overlay takes
        // input while it shows.
        for (auto* child : getChildren())
            child->setEnabled (false);

        changeLogComponent.setEnabled (true);
    }
    else
    {
        changeLogComponent.setVisible (false);

        for (auto* child : getChildren())
            child->setEnabled (true);
    }
}

//==============================================================================
void PluginEditor::hostActivationChanged (bool inBackground)
{
    // Only a move to the background closes menus; coming back to the foreground changes nothing.
    if (inBackground)
        juce::PopupMenu::dismissAllActiveMenus();
}

void PluginEditor::hostWindowMoved()
{
    juce::PopupMenu::dismissAllActiveMenus();

    // Refits only when the display under the centre differs from the one last fitted to, or when
    // none was recorded; a centre off every known display changes nothing.
    if (const auto* display = findDisplayUnderCentre())
        if (! lastDisplayArea.has_value() || *lastDisplayArea != display->totalArea)
            fitToCurrentDisplay();
}

} // namespace vm::pluginCore
