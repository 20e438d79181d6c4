#pragma once

#include "RandomLFO.h"
#include "WavetableLFO.h"

#include <atomic>

namespace vm::Brolt2
{

/** One channel of a modulation LFO: a wavetable oscillator with a stepped random part, which can
    stand still and restart without a jump.

    A rate of 0 freezes the output on the last wavetable value; when a rate returns, that value is given
    once more and the table continues from the phase where it stopped. The published frequency is
    written on the audio thread and read by the editor. */
class ComplexLFO : public WavetableLFO
{
public:
    /** The internal index of the random waveform (after the five tables). */
    static constexpr int randomWaveform = 5;

    ComplexLFO();

    /** Sets the rate in Hz; see the class comment for what 0 does. */
    void setRate (float hz);
    /** Selects a waveform by internal index: 0..4 the tables, randomWaveform the random part. */
    void selectWaveform (int internalIndex);

    /** The next wavetable value, honouring standstill and restart. */
    float getNextSample() noexcept;

    /** The next value of the selected waveform in low..high. */
    float getNextOutput() noexcept;

    /** numSamples successive values of the selected waveform, exactly as getNextOutput() gives them;
        returns true when they are all the same (the LFO stands still or does not advance). */
    bool render (float* out, int numSamples) noexcept;

    RandomLFO& getRandomPart() noexcept { return random; }
    int getSelectedWaveform() const noexcept { return selectedWaveform; }
    float getRate() const noexcept { return rate; }
    bool isStopped() const noexcept { return stopped; }

    std::atomic<float> publishedFrequency { 0.0f };

private:
    float heldValue = 0.0f;
    float lastValue = 0.0f;
    float rate = -1.0f;
    bool restarting = false;
    bool stopped = false;
    RandomLFO random;
    float low = 0.0f, high = 1.0f;
    int selectedWaveform = 0;
};

} // namespace vm::Brolt2
