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

    /** The previous input and F1 there, for loops that keep them in registers over a run. */
    struct State
    {
        double x1 = 0.0, previousF1 = 0.0;
    };

    State getState() const noexcept      { return { x1, previousF1 }; }
    void setState (State s) noexcept     { x1 = s.x1; previousF1 = s.previousF1; }

    /** One step exactly as AdaaBase::processSample, on a state the caller holds, with the table reads of
        this (final) class in line rather than through the virtual slots. */
    double processSample (double x, State& s) const noexcept
    {
        x = limitInput (x);
        const auto d = x - s.x1;
        double y, newF1;

        if (d < nearEqualThreshold && d > -nearEqualThreshold)
        {
            y = TanhADAA1LUT::computeFunction (0.5 * (x + s.x1));
            newF1 = s.previousF1 + y * d;
        }
        else
        {
            newF1 = TanhADAA1LUT::computeAntiderivative (x);
            y = (newF1 - s.previousF1) / d;
        }

        s.x1 = x;
        s.previousF1 = newF1;
        return y;
    }

    using AdaaBase::processSample;

    /** Runs a channel of single-precision samples in place, exactly as AdaaBase::process. */
    void process (float* samples, int n) noexcept
    {
        auto s = getState();
        for (int i = 0; i < n; ++i)
            samples[i] = (float) processSample ((double) samples[i], s);
        setState (s);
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
