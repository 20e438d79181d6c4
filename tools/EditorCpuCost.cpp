// Measures what an open editor costs the process: the plug-in runs real-time audio on a thread of its own
// (48 kHz, 512-sample blocks) while the message loop runs as a host runs it; the process's CPU time (getrusage) over a few
// seconds is compared with the editor closed, with an empty window of the editor's size open (what JUCE's
// window costs by itself), with the editor open and both LFOs moving the drive, crush and downsample knobs,
// open with the LFOs moving but no knob modulated, and open with the LFOs standing still. Each figure is the
// share over the whole phase and in its quietest second (the machine may be shared), and both again less the
// audio thread's own CPU time, which varies with the machine's load.
// Usage (needs a display, e.g. under xvfb-run): brolt2-editor-cpu [seconds per phase, default 5]

#include "product/processor/PluginAudioProcessor.h"
#include "tests/support/VirtualDisplay.h"

#include <JuceHeader.h>

#include <sys/resource.h>
#include <time.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <functional>
#include <iostream>
#include <thread>
#include <vector>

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
            cpuSeconds.store (threadCpuSeconds());
            next += std::chrono::duration_cast<std::chrono::steady_clock::duration> (period);
            std::this_thread::sleep_until (next);
        }
    }

    static constexpr double sampleRate = 48000.0;
    static constexpr int blockSize = 512;

    /** The audio thread's own CPU time as of its last block, so that the editor's share can be told apart
        from the audio's, which varies with the machine's load. */
    std::atomic<double> cpuSeconds { 0.0 };

private:
    static double threadCpuSeconds()
    {
        timespec t {};
        clock_gettime (CLOCK_THREAD_CPUTIME_ID, &t);
        return (double) t.tv_sec + (double) t.tv_nsec * 1.0e-9;
    }

    juce::AudioProcessor& processor;
};

double processCpuSeconds()
{
    rusage usage {};
    getrusage (RUSAGE_SELF, &usage);
    const auto seconds = [] (const timeval& t) { return (double) t.tv_sec + (double) t.tv_usec * 1.0e-6; };
    return seconds (usage.ru_utime) + seconds (usage.ru_stime);
}

/** Runs phases one after another in the message loop, run as a host runs it: blocking until the next
    event or timer is due. (runDispatchLoopUntil polls every millisecond instead, which wakes the process a
    thousand times a second and would bury what the editor costs.) Each phase starts with its action, then
    settles for a second before its CPU time is measured, one second at a time. */
class PhaseRunner : private juce::Timer
{
public:
    /** CPU time over wall-clock time, as a share of one core: over the whole phase and in its quietest
        second (the machine is shared, and other work only ever adds). */
    struct Share
    {
        double mean = 0.0, best = 0.0;
    };

    struct Phase
    {
        const char* name;
        std::function<void()> begin;
        Share share = {};            // the process's CPU time
        Share shareBesideAudio = {}; // the same less the audio thread's own CPU time
    };

    PhaseRunner (std::vector<Phase>& phasesToRun, double secondsPerPhase, std::function<double()> audioCpu)
        : phases (phasesToRun), secondsToMeasure (juce::jmax (1, juce::roundToInt (secondsPerPhase))),
          audioCpuSeconds (std::move (audioCpu)) {}

    /** Returns when every phase has been measured. */
    void run()
    {
        startPhase();
        juce::MessageManager::getInstance()->runDispatchLoop();
    }

private:
    struct Reading
    {
        double wall, cpu, audioCpu;
    };

    static Reading read (const std::function<double()>& audioCpu)
    {
        return { juce::Time::getMillisecondCounterHiRes() * 0.001, processCpuSeconds(), audioCpu() };
    }

    void startPhase()
    {
        phases[current].begin();
        readings.clear();
        startTimer (1000);
    }

    void timerCallback() override
    {
        // The first reading ends the second of settling; each further one ends a measured second.
        readings.push_back (read (audioCpuSeconds));

        if ((int) readings.size() <= secondsToMeasure)
            return;

        const auto shareBetween = [] (const Reading& from, const Reading& to, bool besideAudio)
        {
            const auto cpu = (to.cpu - from.cpu) - (besideAudio ? to.audioCpu - from.audioCpu : 0.0);
            return cpu / (to.wall - from.wall);
        };

        for (const auto besideAudio : { false, true })
        {
            auto& share = besideAudio ? phases[current].shareBesideAudio : phases[current].share;
            share.mean = shareBetween (readings.front(), readings.back(), besideAudio);
            share.best = shareBetween (readings[0], readings[1], besideAudio);

            for (size_t i = 2; i < readings.size(); ++i)
                share.best = juce::jmin (share.best, shareBetween (readings[i - 1], readings[i], besideAudio));
        }

        if (++current < phases.size())
        {
            startPhase();
            return;
        }

        stopTimer();
        juce::MessageManager::getInstance()->stopDispatchLoop();
    }

    std::vector<Phase>& phases;
    const int secondsToMeasure;
    std::function<double()> audioCpuSeconds;
    size_t current = 0;
    std::vector<Reading> readings;
};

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

void printShare (const char* what, PhaseRunner::Share share, PhaseRunner::Share besideAudio)
{
    const auto percent = [] (double x) { return juce::String (x * 100.0, 2) + " %"; };
    std::cout << what << ": " << percent (share.mean) << " of one core (quietest second " << percent (share.best)
              << "); outside the audio thread " << percent (besideAudio.mean) << " (quietest second "
              << percent (besideAudio.best) << ")\n";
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

    std::unique_ptr<juce::AudioProcessorEditor> editor;
    std::unique_ptr<juce::Component> bareWindow;
    std::vector<PhaseRunner::Phase> phases {
        { "Editor closed (audio and LFOs running)", [] {} },
        // JUCE's own share: an empty window of the editor's size, which on Linux runs the window's
        // display-frame timer and nothing else.
        { "Cost of an empty window of the same size", [&]
          {
              bareWindow = std::make_unique<juce::Component>();
              bareWindow->setSize (1050, 413);
              bareWindow->addToDesktop (0);
              bareWindow->setVisible (true);
          } },
        { "Cost of the open editor, LFOs moving the three knobs, left and right in phase", [&]
          {
              bareWindow.reset();
              editor.reset (processor.createEditorIfNeeded());
              editor->setSize (1050, 413); // the default size
              editor->addToDesktop (0);
              editor->setVisible (true);
          } },
        // Left and right a quarter period apart: each knob shows its two marks at different places.
        { "Cost of the open editor, LFOs moving the three knobs, left and right 25 % apart", [&]
          {
              set (processor, "lfo0PhaseDiff", 25.0f);
              set (processor, "lfo1PhaseDiff", 25.0f);
          } },
        // The LFOs still move (the LFO panel follows them) but no knob shows a modulation.
        { "Cost of the open editor, LFOs moving, no knob modulated", [&]
          {
              for (const auto* id : { "driveModDepth", "crushModDepth", "downsampModDepth" })
                  set (processor, id, 0.0f);
          } },
        { "Cost of the open editor, LFOs standing still", [&] { setLfoRates (processor, 0.0f, 0.0f); } },
    };

    PhaseRunner (phases, seconds, [&audio] { return audio.cpuSeconds.load(); }).run();

    const auto refresh = juce::Desktop::getInstance().getDisplays().getPrimaryDisplay()->verticalFrequencyHz;
    std::cout << "Editor " << editor->getWidth() << " x " << editor->getHeight() << ", display refresh "
              << (refresh.has_value() ? juce::String (*refresh) + " Hz" : juce::String ("unknown (JUCE then uses 100 Hz)")) << "\n";

    processor.editorBeingDeleted (editor.get());
    editor.reset();
    audio.stopThread (2000);
    processor.releaseResources();

    for (size_t i = 0; i < phases.size(); ++i)
    {
        // Each open phase less the closed one: what the window or the editor adds.
        const auto less = [i] (PhaseRunner::Share a, PhaseRunner::Share closed)
        {
            return i == 0 ? a : PhaseRunner::Share { a.mean - closed.mean, a.best - closed.best };
        };
        printShare (phases[i].name, less (phases[i].share, phases[0].share),
                    less (phases[i].shareBesideAudio, phases[0].shareBesideAudio));
    }

    home.deleteRecursively();
    return 0;
}
