#pragma once

#include <JuceHeader.h>

#include <array>

namespace vm::Brolt2
{

/** A table-lookup oscillator with five waveforms (sine, square, triangle, rising and falling ramp) of
    4096 points each, read with linear interpolation.

    The phase is counted in table points (0..4096) and always wrapped with a true modulo, so no read
    leaves the table whatever the increment, the phase set from outside or the offset. Gives 0 until a
    positive sample rate is set. Audio thread only; tables are built once, at construction. */
class WavetableLFO
{
public:
    static constexpr int tableSize = 4096;
    static constexpr int numTables = 5;

    enum Waveform
    {
        sine = 0,
        square,
        triangle,
        risingRamp,
        fallingRamp
    };

    WavetableLFO();

    /** Fills the tables and their slopes for the current low..high range. */
    void buildTables();

    /** Selects table 0..4; any other index is ignored. */
    void setWaveform (int newWaveform);
    void setFrequency (float hz);
    void setSampleRate (float newSampleRate);
    /** Phase in cycles; any finite value is folded into one cycle, anything else gives phase 0. */
    void setPhase (double cycles);
    void setPhaseOffset (double cycles);
    void setRange (float newLow, float newHigh);

    /** The value at the current phase (plus the offset), then the phase advances. */
    float getNextValue() noexcept;

    /** numSamples successive values, exactly as numSamples calls of getNextValue() give them. */
    void render (float* out, int numSamples) noexcept;

    float getFrequency() const noexcept { return frequency; }
    float getSampleRate() const noexcept { return sampleRate; }
    double getPhase() const noexcept { return phase; }
    double getIncrement() const noexcept { return increment; }
    int getWaveform() const noexcept { return waveform; }
    double getStartPhase() const noexcept { return startPhase; }

    /** Folds any position into 0..tableSize (exclusive); non-finite positions give 0. */
    static double wrapPosition (double position) noexcept;

private:
    float sampleRate = 0.0f;
    float frequency = 0.0f;
    float low = 0.0f, high = 1.0f;
    double startPhase = 0.0;
    double phase = 0.0;
    double phaseOffset = 0.0;
    double increment = 0.0;
    const float* currentTable = nullptr;
    const float* currentSlope = nullptr;
    std::array<std::array<float, tableSize + 1>, numTables> tables {};
    std::array<std::array<float, tableSize + 1>, numTables> slopes {};
    int waveform = sine;
    float pointsPerHz = 0.0f;
};

} // namespace vm::Brolt2
