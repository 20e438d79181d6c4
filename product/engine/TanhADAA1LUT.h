#pragma once

#include "TanhADAA.h"

#include <JuceHeader.h>

#include <cmath>

namespace vm::Brolt2
{

/** tanh with first-order anti-aliasing, read from lookup tables instead of computed: two table reads
    and one division per sample, never a transcendental function.

    The f table holds tanh at NumPoints points over -16..16; the F1 table holds log(cosh) at
    2 x NumPoints points over -32..32, so both share the spacing 32 / (NumPoints - 1); both interpolate
    linearly. f is read with its input limited to -16..16. F1 is read over its whole range and follows
    its asymptote |x| - ln 2 beyond it, so that successive inputs beyond the tables still give the
    mean of tanh between them (about +-1) rather than a quotient of two equal clamped values.

    The tables are built once per process, from the exact TanhADAA, by the first instance; every later
    instance shares them (about 6 MB for 262144 points). Construct on the message thread: the first
    construction takes a few milliseconds. Processing is audio-thread only and allocation-free.
*/
template <int NumPoints>
class TanhADAA1LUT final : public AdaaBase
{
public:
    static_assert (NumPoints > 1, "The tables need at least two points");

    static constexpr double functionRange = 16.0;
    static constexpr double antiderivativeRange = 32.0;
    static constexpr double ln2 = 0.69314718055994530942;

    TanhADAA1LUT() = default;

    //==============================================================================
    void computeFunctionBlock (double* out, const double* in, int n) override
    {
        for (int i = 0; i < n; ++i)
            out[i] = computeFunction (in[i]);
    }

    double computeFunction (double x) const override
    {
        return tables->function.processSampleUnchecked (juce::jlimit (-functionRange, functionRange, x));
    }

    void computeAntiderivativeBlock (double* out, const double* in, int n) override
    {
        for (int i = 0; i < n; ++i)
            out[i] = computeAntiderivative (in[i]);
    }

    double computeAntiderivative (double x) const override
    {
        if (x > antiderivativeRange || x < -antiderivativeRange)
            return std::abs (x) - ln2;

        return tables->antiderivative.processSampleUnchecked (x);
    }

    /** Runs a channel of single-precision samples in place, exactly as AdaaBase::process, with the table
        reads of this (final) class called directly rather than through the virtual slots. */
    void process (float* samples, int n) noexcept
    {
        for (int i = 0; i < n; ++i)
            samples[i] = (float) processSample ((double) samples[i]);
    }

private:
    //==============================================================================
    struct Tables
    {
        Tables()
        {
            TanhADAA exact;
            function.initialise ([&exact] (double x) { return exact.computeFunction (x); },
                                 -functionRange, functionRange, (size_t) NumPoints);
            antiderivative.initialise ([&exact] (double x) { return exact.computeAntiderivative (x); },
                                       -antiderivativeRange, antiderivativeRange, (size_t) NumPoints * 2);
        }

        juce::dsp::LookupTableTransform<double> function, antiderivative;
    };

    juce::SharedResourcePointer<Tables> tables;

    JUCE_LEAK_DETECTOR (TanhADAA1LUT)
};

} // namespace vm::Brolt2
