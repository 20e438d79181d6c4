// The editor of the built bundle, opened through JUCE's VST3 hosting in real windows while audio runs.

#include "HostWindowCapture.h"
#include "support/HostedPlugin.h"

#include "framework/processor/PluginGlobalSettings.h"
#include "product/editor/PluginAudioProcessorEditor.h"
#include "product/processor/PluginAudioProcessor.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

namespace
{
using namespace brolt2::test;

#define SKIP_UNLESS_SCREEN_HOLDS(w, h)                                                                    \
    if (const auto* display = juce::Desktop::getInstance().getDisplays().getPrimaryDisplay();             \
        display == nullptr || display->userArea.getWidth() < (w) || display->userArea.getHeight() < (h))  \
        GTEST_SKIP() << "Needs a display of at least " << (w) << " x " << (h) << " (run under xvfb-run with a " \
                        "screen of 3840x2160)."

/** Blocks of a quiet sine through the plug-in on a thread of their own, as a host's audio thread runs
    while its editor is opened, resized and closed. */
class AudioThread
{
public:
    explicit AudioThread (juce::AudioPluginInstance& p)
        : plugin (p),
          thread ([this] { run(); })
    {
    }

    ~AudioThread()
    {
        stop = true;
        thread.join();
    }

    int getBlocks() const noexcept { return blocks.load(); }
    bool outputStayedFinite() const noexcept { return finite.load(); }

private:
    void run()
    {
        juce::AudioBuffer<float> buffer (2, 256);
        juce::MidiBuffer midi;
        double phase = 0.0;

        while (! stop)
        {
            for (int i = 0; i < buffer.getNumSamples(); ++i, phase += 0.0575)
                for (int ch = 0; ch < 2; ++ch)
                    buffer.setSample (ch, i, 0.25f * (float) std::sin (phase));

            plugin.processBlock (buffer, midi);

            for (int ch = 0; ch < 2; ++ch)
                for (int i = 0; i < buffer.getNumSamples(); ++i)
                    if (! std::isfinite (buffer.getSample (ch, i)))
                        finite = false;

            ++blocks;
            std::this_thread::sleep_for (std::chrono::milliseconds (2));
        }
    }

    juce::AudioPluginInstance& plugin;
    std::atomic<bool> stop { false };
    std::atomic<int> blocks { 0 };
    std::atomic<bool> finite { true };
    std::thread thread;
};

/** A loaded, prepared instance with audio running. */
struct RunningPlugin
{
    RunningPlugin()
    {
        instance = loadPlugin (48000.0, 256);
        if (instance == nullptr)
            return;

        instance->prepareToPlay (48000.0, 256);
        audio = std::make_unique<AudioThread> (*instance);
    }

    ~RunningPlugin()
    {
        audio.reset();
        if (instance != nullptr)
            instance->releaseResources();
    }

    std::unique_ptr<juce::AudioPluginInstance> instance;
    std::unique_ptr<AudioThread> audio;
};

/** The host's editor window of an instance: the plug-in's editor embedded in a window of the host's. */
struct HostedEditor
{
    HostedEditor (juce::AudioPluginInstance& instance, juce::Point<int> position)
        : editor (instance.createEditorIfNeeded())
    {
        if (editor == nullptr)
            return;

        editor->setTopLeftPosition (position);
        editor->addToDesktop (juce::ComponentPeer::windowIsTemporary);
        editor->setVisible (true);
        pumpMessages (300);
    }

    ~HostedEditor()
    {
        // JUCE's host-side embedding posts calls that hold the embedding component by a raw pointer when the
        // plug-in's window is reconfigured; they must run before that component goes.
        settle();
        editor.reset();
        pumpMessages (50);
    }

    /** Lets the window system's events and the calls they post run until the window is quiet. */
    static void settle()
    {
        pumpMessages (200);
        std::atomic<bool> reached { false };
        juce::MessageManager::callAsync ([&reached] { reached = true; });
        pumpUntil ([&reached] { return reached.load(); }, 2000);
    }

    /** Asks for a size as a host's window frame does; the plug-in may adjust it. */
    void resize (int width, int height)
    {
        editor->setSize (width, height);
        pumpMessages (300);
    }

    juce::Rectangle<int> size() const { return editor->getLocalBounds(); }

    std::uintptr_t windowId() const
    {
        auto* peer = editor->getPeer();
        return peer != nullptr ? (std::uintptr_t) peer->getNativeHandle() : 0u;
    }

    /** What the window shows now. */
    juce::Image capture() const
    {
        const auto w = editor->getWidth(), h = editor->getHeight();
        std::vector<std::uint32_t> pixels;
        if (! captureWindow (windowId(), w, h, pixels))
            return {};

        juce::Image image (juce::Image::ARGB, w, h, false);
        const juce::Image::BitmapData data (image, juce::Image::BitmapData::writeOnly);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                data.setPixelColour (x, y, juce::Colour (pixels[(size_t) y * (size_t) w + (size_t) x]));
        return image;
    }

    std::unique_ptr<juce::AudioProcessorEditor> editor;
};

/** The share of the image's pixels in a colour. */
float shareOf (const juce::Image& image, juce::Colour colour)
{
    int count = 0;
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            if (image.getPixelAt (x, y) == colour)
                ++count;
    return (float) count / (float) juce::jmax (1, image.getWidth() * image.getHeight());
}

/** The number of pixels that differ between two images of one size inside an area. */
int differingPixels (const juce::Image& a, const juce::Image& b, juce::Rectangle<int> area)
{
    int count = 0;
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
            if (a.getPixelAt (x, y) != b.getPixelAt (x, y))
                ++count;
    return count;
}

void saveArtefact (const juce::Image& image, const juce::String& name)
{
    const juce::File folder (BROLT2_TEST_ARTEFACTS_DIR);
    folder.createDirectory();
    const auto file = folder.getChildFile (name + ".png");
    file.deleteFile();
    juce::FileOutputStream out (file);
    ASSERT_TRUE (out.openedOk());
    EXPECT_TRUE (juce::PNGImageFormat().writeImageToStream (image, out));
}

/** Where the product editor puts a component at a size: the same code, built in this process. */
struct ReferenceLayout
{
    ReferenceLayout (int width, int height)
    {
        editor = std::make_unique<vm::Brolt2::PluginAudioProcessorEditor> (processor);
        editor->setSize (width, height);
    }

    juce::Rectangle<int> boundsOf (juce::Component& c) const { return editor->getLocalArea (&c, c.getLocalBounds()); }

    vm::Brolt2::PluginAudioProcessor processor;
    std::unique_ptr<vm::Brolt2::PluginAudioProcessorEditor> editor;
};

const juce::Colour panelBackground { 0xff171616 };
const juce::Colour footerBackground { 0xff141313 };

/** The share of a pixel row in a colour. */
float rowShareOf (const juce::Image& image, int y, juce::Colour colour)
{
    return image.isValid() ? shareOf (image.getClippedImage ({ 0, y, image.getWidth(), 1 }), colour) : 0.0f;
}

/** Whether the whole window shows the editor: its panels, and its footer along the bottom edge (a window
    just resized may still show the editor drawn at its former size, the rest blank). */
bool showsTheWholeEditor (const juce::Image& shot)
{
    return shareOf (shot, panelBackground) > 0.3f && rowShareOf (shot, shot.getHeight() - 2, footerBackground) > 0.5f;
}

/** What the window shows once the editor has drawn itself at the window's size: a window just shown or
    resized on a busy machine may still be blank or stale for a while. Gives up after a few seconds and
    returns the last capture. */
juce::Image captureOnceDrawn (const HostedEditor& window)
{
    juce::Image shot;
    pumpUntil ([&] { shot = window.capture(); return showsTheWholeEditor (shot); }, 4000);
    return shot;
}

/** Checks that an editor open in the host still handles window events: once covered and uncovered it draws
    itself again, and a press on the product's logo shows the About panel over the header. */
void expectHandlesWindowEvents (const HostedEditor& window, const juce::String& artefactName)
{
    const auto size = window.size();
    juce::Rectangle<int> logo, header;
    {
        ReferenceLayout reference (size.getWidth(), size.getHeight());
        logo = reference.boundsOf (reference.editor->getHeader().getProductLogoButton());
        header = reference.editor->getHeader().getBounds();
    }

    const juce::Colour cover { 0xffff00ff };
    ASSERT_TRUE (coverAndUncover (window.windowId(), size.getWidth(), size.getHeight(), cover.getARGB() & 0xffffffu));
    const auto redrawn = captureOnceDrawn (window);
    EXPECT_LT (shareOf (redrawn, cover), 0.01f) << "nothing of the cover is left";
    EXPECT_TRUE (showsTheWholeEditor (redrawn)) << "drew itself again once uncovered";
    saveArtefact (redrawn, artefactName + "-uncovered");

    ASSERT_TRUE (clickInWindow (window.windowId(), logo.getCentreX(), logo.getCentreY(), 1, [] { pumpMessages (300); }));
    const auto quarterOfHeader = header.getWidth() * header.getHeight() / 4;
    juce::Image about;
    pumpUntil ([&] { about = window.capture(); return differingPixels (redrawn, about, header) > quarterOfHeader; }, 4000);
    EXPECT_GT (differingPixels (redrawn, about, header), quarterOfHeader) << "took the click: the About panel shows over the header";
    saveArtefact (about, artefactName + "-clicked");
}

//==============================================================================
TEST (HostEditor, OpensAtTheDefaultSizeResizesToTheCanvasSizeAndReopensThereWhileAudioRuns)
{
    SKIP_UNLESS_SCREEN_HOLDS (3114 + 400, 1226 + 700);

    // No size remembered from an earlier editor of this process.
    vm::pluginCore::PluginGlobalSettings::getSettingsFileOptions().getDefaultFile().deleteFile();

    RunningPlugin plugin;
    ASSERT_NE (plugin.instance, nullptr) << "bundle: " << bundlePath();
    ASSERT_TRUE (plugin.instance->hasEditor());

    {
        HostedEditor window (*plugin.instance, { 400, 700 });
        ASSERT_NE (window.editor, nullptr);
        EXPECT_EQ (window.size(), juce::Rectangle<int> (1050, 413));

        const auto shot = captureOnceDrawn (window);
        ASSERT_TRUE (shot.isValid());
        EXPECT_TRUE (showsTheWholeEditor (shot)) << "the plug-in drew its panels into the host's window";
        saveArtefact (shot, "host-editor-1050x413");

        window.resize (3114, 1226);
        EXPECT_EQ (window.size(), juce::Rectangle<int> (3114, 1226));
        const auto large = captureOnceDrawn (window);
        EXPECT_TRUE (showsTheWholeEditor (large));
        saveArtefact (large, "host-editor-3114x1226");
    }

    // Closed and opened again: at the size it had.
    {
        HostedEditor window (*plugin.instance, { 400, 700 });
        ASSERT_NE (window.editor, nullptr);
        EXPECT_EQ (window.size(), juce::Rectangle<int> (3114, 1226));
    }

    EXPECT_GT (plugin.audio->getBlocks(), 10);
    EXPECT_TRUE (plugin.audio->outputStayedFinite());
}

TEST (HostEditor, EditorsOfTwoInstancesOpenTogetherAndCloseInEitherOrder)
{
    SKIP_UNLESS_SCREEN_HOLDS (2 * 1050 + 400, 413 + 700);
    RunningPlugin first, second;
    ASSERT_NE (first.instance, nullptr);
    ASSERT_NE (second.instance, nullptr);

    auto a = std::make_unique<HostedEditor> (*first.instance, juce::Point<int> (400, 700));
    auto b = std::make_unique<HostedEditor> (*second.instance, juce::Point<int> (400 + 1060, 700));
    ASSERT_NE (a->editor, nullptr);
    ASSERT_NE (b->editor, nullptr);
    a->resize (1050, 413);   // whatever size an earlier editor of this process left in the settings
    b->resize (1050, 413);
    EXPECT_TRUE (showsTheWholeEditor (captureOnceDrawn (*a)));
    EXPECT_TRUE (showsTheWholeEditor (captureOnceDrawn (*b)));

    // Resized while both are open, each draws at its own size with the shared look-and-feel.
    b->resize (1300, 512);
    EXPECT_EQ (b->size(), juce::Rectangle<int> (1300, 512));
    const auto resized = captureOnceDrawn (*b);
    saveArtefact (resized, "host-editor-second-instance-1300x512");
    EXPECT_TRUE (showsTheWholeEditor (resized)) << "drawn at its new size";
    EXPECT_TRUE (showsTheWholeEditor (captureOnceDrawn (*a)));

    // The first closes: the second, left open alone, still draws and takes clicks, then closes last.
    a.reset();
    {
        SCOPED_TRACE ("the second instance's editor, after the first closed");
        expectHandlesWindowEvents (*b, "host-editor-second-left-open");
    }
    b.reset();

    // And the other way round, with the first instance's editor opened again.
    a = std::make_unique<HostedEditor> (*first.instance, juce::Point<int> (400, 700));
    b = std::make_unique<HostedEditor> (*second.instance, juce::Point<int> (400 + 1310, 700));
    EXPECT_EQ (a->size(), juce::Rectangle<int> (1050, 413)) << "the size the first instance's editor had";
    EXPECT_EQ (b->size(), juce::Rectangle<int> (1300, 512));
    b.reset();
    {
        SCOPED_TRACE ("the first instance's editor, after the second closed");
        expectHandlesWindowEvents (*a, "host-editor-first-left-open");
    }
    a.reset();

    EXPECT_TRUE (first.audio->outputStayedFinite());
    EXPECT_TRUE (second.audio->outputStayedFinite());
}

TEST (HostEditor, ShowsTheAboutPanelAndTheFooterMenuAtBothSizes)
{
    SKIP_UNLESS_SCREEN_HOLDS (3114 + 400, 1226 + 700);

    for (const auto& [width, height] : { std::pair { 1050, 413 }, std::pair { 3114, 1226 } })
    {
        SCOPED_TRACE (juce::String (width) + " x " + juce::String (height));
        const auto suffix = juce::String (width) + "x" + juce::String (height);

        juce::Rectangle<int> logo, oversamplingBox, header;
        {
            ReferenceLayout reference (width, height);
            logo = reference.boundsOf (reference.editor->getHeader().getProductLogoButton());
            oversamplingBox = reference.boundsOf (reference.editor->getFooter().oversamplingControl.comboControl);
            header = reference.editor->getHeader().getBounds();
        }

        RunningPlugin plugin;
        ASSERT_NE (plugin.instance, nullptr);
        HostedEditor window (*plugin.instance, { 400, 700 });
        window.resize (width, height);
        ASSERT_EQ (window.size(), juce::Rectangle<int> (width, height));

        // A press on the product's logo shows the About panel over everything, header included.
        const auto before = window.capture();
        ASSERT_TRUE (clickInWindow (window.windowId(), logo.getCentreX(), logo.getCentreY(), 1, [] { pumpMessages (300); }));
        const auto about = window.capture();
        EXPECT_GT (differingPixels (before, about, header), header.getWidth() * header.getHeight() / 4);
        EXPECT_GT (shareOf (about, panelBackground), 0.8f);
        saveArtefact (about, "host-editor-about-" + suffix);

        // Any press hides it again: the header shows once more.
        ASSERT_TRUE (clickInWindow (window.windowId(), width / 2, height / 2, 1, [] { pumpMessages (300); }));
        EXPECT_GT (differingPixels (about, window.capture(), header), header.getWidth() * header.getHeight() / 4);

        // A right click on the oversampling box opens the footer menu at the pointer.
        juce::Image menu;
        ASSERT_TRUE (clickInWindow (window.windowId(), oversamplingBox.getCentreX(), oversamplingBox.getCentreY(), 3,
                                    [&] { pumpMessages (300); menu = window.capture(); }));
        const auto menuArea = juce::Rectangle<int> (oversamplingBox.getCentreX() - height / 2, height / 2, height, height / 2)
                                  .getIntersection (window.size());
        EXPECT_GT (differingPixels (before, menu, menuArea), 100);
        saveArtefact (menu, "host-editor-footer-menu-" + suffix);
    }
}

} // namespace

