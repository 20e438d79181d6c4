#pragma once

namespace vm::Brolt2
{

/** A memoryless nonlinearity f run with first-order antiderivative anti-aliasing.

    Each output is the mean of f over the straight segment between the previous input and the current
    one, (F1(x) - F1(x1)) / (x - x1); inputs closer than 1e-7 fall back to f at their midpoint. This
    removes much of the aliasing that f alone would create, at the cost of half a sample of delay.

    Subclasses supply f and its first antiderivative F1. Processing is in double precision; the state is
    the previous input and F1 there. Audio thread only; no allocation.
*/
class AdaaBase
{
public:
    AdaaBase() = default;

    //==============================================================================
    virtual void computeFunctionBlock (double* out, const double* in, int n) = 0;
    /** The nonlinearity f. */
    virtual double computeFunction (double x) const = 0;
    virtual void computeAntiderivativeBlock (double* out, const double* in, int n) = 0;
    /** The first antiderivative F1 of f. */
    virtual double computeAntiderivative (double x) const = 0;

    /** Clears the state, as at construction. */
    virtual void reset();
    /** Sets the previous input and its antiderivative to 0. */
    virtual void resetState();

    virtual ~AdaaBase() = default;

    //==============================================================================
    /** One anti-aliased step. NaN counts as 0 and inputs are limited to +-1e9 (where f is flat anyway),
        so that a single bad sample cannot leave a non-finite state behind. */
    double processSample (double x)
    {
        x = limitInput (x);
        const auto d = x - x1;
        double y, newF1;

        if (d < nearEqualThreshold && d > -nearEqualThreshold)
        {
            y = computeFunction (0.5 * (x + x1));
            newF1 = previousF1 + y * d;
        }
        else
        {
            newF1 = computeAntiderivative (x);
            y = (newF1 - previousF1) / d;
        }

        x1 = x;
        previousF1 = newF1;
        return y;
    }

    /** Runs a channel of single-precision samples in place. */
    void process (float* samples, int n)
    {
        for (int i = 0; i < n; ++i)
            samples[i] = (float) processSample ((double) samples[i]);
    }

    static constexpr double nearEqualThreshold = 1.0e-7;
    static constexpr double inputLimit = 1.0e9;

    /** NaN as 0, and the input within +-inputLimit. */
    static double limitInput (double x) noexcept
    {
        if (! (x == x))
            return 0.0;
        return x > inputLimit ? inputLimit : (x < -inputLimit ? -inputLimit : x);
    }

protected:
    double x1 = 0.0;          // previous input
    double previousF1 = 0.0;  // F1 at the previous input

private:
    AdaaBase (const AdaaBase&) = delete;
    AdaaBase& operator= (const AdaaBase&) = delete;
};

} // namespace vm::Brolt2
