#pragma once

#include "framework/compat/JuceCompat.h"

#include <JuceHeader.h>

/** How the audio engine reads its parameters once per block, through the typed pointers.

    Floats are read as their plain value, percentages (0..100) scaled by 0.01, choices as the stored value
    rounded to the nearest index, switches as on at 0.5 or above. A missing parameter reads as the given
    fallback (0 / off unless stated), so a stage never dereferences null. Lock-free: each read is one
    atomic load inside the parameter. */
namespace vm::Brolt2::ParameterReads
{

inline float readFloat (const juce::AudioParameterFloat* p, float fallback = 0.0f) noexcept
{
    return p != nullptr ? p->get() : fallback;
}

inline float readPercent (const juce::AudioParameterFloat* p, float fallback = 0.0f) noexcept
{
    return p != nullptr ? p->get() * 0.01f : fallback;
}

inline int readIndex (const juce::AudioParameterChoice* p, int fallback = 0) noexcept
{
    return p != nullptr ? p->getIndex() : fallback;
}

inline bool isOn (const juce::AudioParameterBool* p, bool fallback = false) noexcept
{
    return p != nullptr ? p->get() : fallback;
}

/** An amount read as zero: within the smallest normal float of it (NaN is not zero). */
inline bool isZero (float x) noexcept
{
    return vm::compat::approximatelyEqual (x, 0.0f);
}

} // namespace vm::Brolt2::ParameterReads
