// Measures what an open editor costs the process: the plug-in runs real-time audio on a thread of its own
// (48 kHz, 512-sample blocks) while the message loop runs; the process's CPU time (getrusage) over a few
// seconds is compared with the editor closed, open with the modulation standing still, and open with both
// LFOs moving the drive, crush and downsample knobs.
// Usage (needs a display, e.g. under xvfb-run): brolt2-editor-cpu [seconds per phase, default 5]

#include "product/processor/PluginAudioProcessor.h"
#include "tests/support/VirtualDisplay.h"

#include <JuceHeader.h>

#include <sys/resource.h>

#include <chrono>
#include <cstdlib>
#include <iostream>
#include <thread>

namespace
{
/** Calls processBlock every 512 samples' worth of wall-clock time, as a host's audio callback would. */
class RealTimeAudio : public juce::Thread
{
public:
    explicit RealTimeAudio (juce::AudioProcessor& p) : Thread ("Audio"), processor (p) {}
    ~RealTimeAudio() override { stopThread (2000); }

    void run() override
    {
        juce::AudioBuffer<float> buffer (2, blockSize);
        juce::MidiBuffer midi;
        juce::Random random (1);
        const auto period = std::chrono::duration<double> (blockSize / sampleRate);
        auto next = std::chrono::steady_clock::now();

        while (! threadShouldExit())
        {
            for (int ch = 0; ch < 2; ++ch)
                for (int i = 0; i < blockSize; ++i)
                    buffer.setSample (ch, i, (random.nextFloat() * 2.0f - 1.0f) * 0.25f);

            processor.processBlock (buffer, midi);
            next += std::chrono::duration_cast<std::chrono::steady_clock::duration> (period);
            std::this_thread::sleep_until (next);
        }
    }

    static constexpr double sampleRate = 48000.0;
    static constexpr int blockSize = 512;

private:
    juce::AudioProcessor& processor;
};

double processCpuSeconds()
{
    rusage usage {};
    getrusage (RUSAGE_SELF, &usage);
    const auto seconds = [] (const timeval& t) { return (double) t.tv_sec + (double) t.tv_usec * 1.0e-6; };
    return seconds (usage.ru_utime) + seconds (usage.ru_stime);
}

/** Runs the message loop for a while; returns the process's CPU time over it as a share of one core. */
double measure (double seconds)
{
    const auto cpuStart = processCpuSeconds();
    const auto wallStart = juce::Time::getMillisecondCounterHiRes();
    juce::MessageManager::getInstance()->runDispatchLoopUntil ((int) (seconds * 1000.0));
    const auto wall = (juce::Time::getMillisecondCounterHiRes() - wallStart) * 0.001;
    return (processCpuSeconds() - cpuStart) / wall;
}

void set (vm::Brolt2::PluginAudioProcessor& p, const juce::String& id, float plainValue)
{
    auto* parameter = p.parameters.getParameter (id);
    parameter->setValueNotifyingHost (parameter->convertTo0to1 (plainValue));
}

void setLfoRates (vm::Brolt2::PluginAudioProcessor& p, float rateA, float rateB)
{
    set (p, "lfo0FreeRate", rateA);
    set (p, "lfo1FreeRate", rateB);
}

/** Points the process's home and data folders at a new scratch folder, so the plug-in's settings and
    presets stay out of the user's own; returns the folder. */
juce::File useScratchHome()
{
    const auto home = juce::File::getSpecialLocation (juce::File::tempDirectory)
                          .getNonexistentChildFile ("brolt2-editor-cpu", {});
    home.createDirectory();
    ::setenv ("HOME", home.getFullPathName().toRawUTF8(), 1);
    ::setenv ("XDG_CONFIG_HOME", home.getChildFile (".config").getFullPathName().toRawUTF8(), 1);
    ::setenv ("XDG_DATA_HOME", home.getChildFile (".local/share").getFullPathName().toRawUTF8(), 1);
    return home;
}

void printShare (const char* what, double share)
{
    std::cout << what << ": " << juce::String (share * 100.0, 2) << " % of one core\n";
}
} // namespace

int main (int argc, char* argv[])
{
    const auto seconds = argc > 1 ? juce::jmax (1.0, juce::String (argv[1]).getDoubleValue()) : 5.0;
    const auto home = useScratchHome();
    brolt2::test::VirtualDisplay virtualDisplay;
    juce::ScopedJuceInitialiser_GUI gui;

    if (juce::Desktop::getInstance().getDisplays().getPrimaryDisplay() == nullptr)
    {
        std::cerr << "No display: run under xvfb-run.\n";
        return 1;
    }

    vm::Brolt2::PluginAudioProcessor processor;

    // Both LFOs run (sine), LFO A on drive and crush, LFO B on downsample, every depth at 100 %.
    for (const auto* id : { "lfo0Depth", "lfo1Depth", "driveModDepth", "crushModDepth", "downsampModDepth" })
        set (processor, id, 100.0f);
    set (processor, "downsampModSource", 1.0f);
    set (processor, "drive", 60.0f);
    set (processor, "crush", 50.0f);
    set (processor, "downsamp", 40.0f);
    setLfoRates (processor, 1.0f, 0.7f);

    processor.setRateAndBufferSizeDetails (RealTimeAudio::sampleRate, RealTimeAudio::blockSize);
    processor.prepareToPlay (RealTimeAudio::sampleRate, RealTimeAudio::blockSize);
    RealTimeAudio audio (processor);
    audio.startThread (juce::Thread::Priority::highest);

    measure (1.0); // settle
    const auto closed = measure (seconds);

    std::unique_ptr<juce::AudioProcessorEditor> editor (processor.createEditorIfNeeded());
    editor->setSize (1050, 413); // the default size
    editor->addToDesktop (0);
    editor->setVisible (true);
    const auto refresh = juce::Desktop::getInstance().getDisplays().getPrimaryDisplay()->verticalFrequencyHz;
    std::cout << "Editor " << editor->getWidth() << " x " << editor->getHeight() << ", display refresh "
              << (refresh.has_value() ? juce::String (*refresh) + " Hz" : juce::String ("unknown (JUCE then uses 100 Hz)")) << "\n";

    measure (1.0);
    const auto inPhase = measure (seconds);

    // Left and right a quarter period apart: each knob shows its two marks at different places.
    set (processor, "lfo0PhaseDiff", 25.0f);
    set (processor, "lfo1PhaseDiff", 25.0f);
    measure (1.0);
    const auto apart = measure (seconds);

    setLfoRates (processor, 0.0f, 0.0f);
    measure (1.0);
    const auto still = measure (seconds);

    processor.editorBeingDeleted (editor.get());
    editor.reset();
    audio.stopThread (2000);
    processor.releaseResources();

    printShare ("Editor closed (audio and LFOs running)", closed);
    printShare ("Cost of the open editor, LFOs moving the three knobs, left and right in phase", inPhase - closed);
    printShare ("Cost of the open editor, LFOs moving the three knobs, left and right 25 % apart", apart - closed);
    printShare ("Cost of the open editor, LFOs standing still", still - closed);
    home.deleteRecursively();
    return 0;
}
