#pragma once

#include <JuceHeader.h>

namespace vm::Brolt2
{

/** One LFO's synced-period state: the chosen note division and the host's tempo and time signature,
    turned into a period in seconds.

    The period is time-signature denominator x n / d whole notes at the tempo (so a 1/4 lasts one beat in
    4/4 and two beats in 6/8). Host timing is outside input: a tempo that is not finite or beyond
    maxTempo, and a time signature beyond maxTimeSignatureValue, are ignored and the previous values kept;
    tempos below 10 bpm count as 10 and time-signature numbers below 1 as 1.

    Audio thread only (and the preparation thread while no block runs). */
class TempoSync
{
public:
    /** A note length as a fraction n / d of a whole note. */
    struct Division
    {
        int numerator = 1;
        int denominator = 4;

        bool operator== (const Division& other) const noexcept
        {
            return numerator == other.numerator && denominator == other.denominator;
        }
        bool operator!= (const Division& other) const noexcept { return ! operator== (other); }
    };

    static constexpr double minTempo = 10.0;
    static constexpr double maxTempo = 10000.0;
    static constexpr int maxTimeSignatureValue = 1024;

    /** The division of a synced-period choice index; any index outside the 33 choices gives 1/4. */
    static Division getDivision (int index) noexcept;

    /** Takes the host's tempo and time signature when it supplies usable ones. */
    void updateFromHost (const juce::AudioPlayHead::PositionInfo& position) noexcept;

    /** While synced: takes the host's tempo and time signature and recomputes the period when forced or
        when either changed. Does nothing while not synced. */
    void update (bool force, const juce::AudioPlayHead::PositionInfo& position) noexcept;

    /** True when the position carries a tempo this record accepts. */
    static bool isUsableTempo (double bpm) noexcept;
    /** True when the position carries a time signature this record accepts. */
    static bool isUsableTimeSignature (const juce::AudioPlayHead::TimeSignature& sig) noexcept;

    //==============================================================================
    bool synced = false;
    int divisionNumerator = 1;
    int divisionDenominator = 1;
    double tempo = minTempo;
    int timeSigNumerator = 1;
    int timeSigDenominator = 1;
    float period = 0.0f;

private:
    /** Applies the position's usable fields; returns true when the tempo or time signature changed. */
    bool takeHostTiming (const juce::AudioPlayHead::PositionInfo& position) noexcept;
};

} // namespace vm::Brolt2
