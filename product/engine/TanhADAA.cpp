/*
 * Exact double-precision tanh and its antiderivative log(cosh x); each block form loops over the
 * scalar call.
 */
#include "TanhADAA.h"

#include <cmath>

namespace vm::Brolt2
{

void TanhADAA::computeFunctionBlock (double* out, const double* in, int n)
{
    for (int i = 0; i < n; ++i)
        out[i] = computeFunction (in[i]);
}

double TanhADAA::computeFunction (double x) const
{
    return std::tanh (x);
}

void TanhADAA::computeAntiderivativeBlock (double* out, const double* in, int n)
{
    for (int i = 0; i < n; ++i)
        out[i] = computeAntiderivative (in[i]);
}

double TanhADAA::computeAntiderivative (double x) const
{
    // Its derivative is tanh, so differences of it give the mean of tanh between two inputs.
    return std::log (std::cosh (x));
}

} // namespace vm::Brolt2
