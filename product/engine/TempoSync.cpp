/*
 * Maps a synced-period choice index to a whole-note fraction and turns the host's tempo and time
 * signature into an LFO period in seconds. update() passes host timing through takeHostTiming(),
 * which keeps only usable values and reports a change, and recomputes period only when forced or
 * changed; updateFromHost() takes the timing without recomputing.
 */
#include "TempoSync.h"

#include "framework/compat/JuceCompat.h"

#include <array>

namespace vm::Brolt2
{

namespace
{
    // Whole-note fractions of the 33 synced-period choices, longest first.
    constexpr std::array<TempoSync::Division, 33> divisions { {
        { 24, 1 }, { 16, 1 }, { 32, 3 }, { 12, 1 }, { 8, 1 }, { 16, 3 }, { 6, 1 }, { 4, 1 }, { 8, 3 },
        { 3, 1 }, { 2, 1 }, { 4, 3 }, { 3, 2 }, { 1, 1 }, { 2, 3 }, { 3, 4 }, { 1, 2 }, { 1, 3 },
        { 3, 8 }, { 1, 4 }, { 2, 12 }, { 3, 16 }, { 1, 8 }, { 2, 24 }, { 3, 32 }, { 1, 16 }, { 2, 48 },
        { 3, 64 }, { 1, 32 }, { 1, 48 }, { 3, 128 }, { 1, 64 }, { 1, 96 } } };
}

TempoSync::Division TempoSync::getDivision (int index) noexcept
{
    // Index 13 gives 1/1; index -1 or 33 gives 1/4.
    if (index < 0 || index >= (int) divisions.size())
        return { 1, 4 };

    return divisions[(size_t) index];
}

bool TempoSync::isUsableTempo (double bpm) noexcept
{
    // NaN and infinite tempos fail here; negative ones pass and are raised to minTempo in
    // takeHostTiming.
    return std::isfinite (bpm) && bpm <= maxTempo;
}

bool TempoSync::isUsableTimeSignature (const juce::AudioPlayHead::TimeSignature& sig) noexcept
{
    return sig.numerator <= maxTimeSignatureValue && sig.denominator <= maxTimeSignatureValue;
}

bool TempoSync::takeHostTiming (const juce::AudioPlayHead::PositionInfo& position) noexcept
{
    bool changed = false;

    if (const auto sig = position.getTimeSignature(); sig.hasValue() && isUsableTimeSignature (*sig))
    {
        // Zero or negative parts become 1 before the comparison, so a repeated 0/0 reports no
        // change.
        const auto numerator = juce::jmax (sig->numerator, 1);
        const auto denominator = juce::jmax (sig->denominator, 1);
        changed = numerator != timeSigNumerator || denominator != timeSigDenominator;
        timeSigNumerator = numerator;
        timeSigDenominator = denominator;
    }

    if (const auto bpm = position.getBpm(); bpm.hasValue() && isUsableTempo (*bpm))
    {
        const auto newTempo = juce::jmax (*bpm, minTempo);
        changed = changed || ! vm::compat::approximatelyEqual (newTempo, tempo);
        tempo = newTempo;
    }

    return changed;
}

void TempoSync::updateFromHost (const juce::AudioPlayHead::PositionInfo& position) noexcept
{
    takeHostTiming (position);
}

void TempoSync::update (bool force, const juce::AudioPlayHead::PositionInfo& position) noexcept
{
    if (! synced)
        return;

    const auto changed = takeHostTiming (position);

    if (force || changed)
    {
        // In 4/4 at 120 bpm with division 1/4, this is 4 x 1 / 4 = 1, and the period is 1 x 60 /
        // 120 = 0.5 s.
        const auto wholeNotes = (float) (timeSigDenominator * divisionNumerator)
                              / (float) juce::jmax (divisionDenominator, 1);
        period = wholeNotes * 60.0f / (float) juce::jmax (tempo, 1.0);
    }
}

} // namespace vm::Brolt2
