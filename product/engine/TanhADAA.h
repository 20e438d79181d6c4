#pragma once

#include "AdaaBase.h"

namespace vm::Brolt2
{

/** tanh with first-order anti-aliasing, computed exactly in double precision: f = tanh(x),
    F1 = log(cosh(x)). It is the reference the lookup-table saturator is filled from; log(cosh(x))
    overflows beyond |x| of about 710, far outside the range the tables cover. */
class TanhADAA final : public AdaaBase
{
public:
    void computeFunctionBlock (double* out, const double* in, int n) override;
    double computeFunction (double x) const override;
    void computeAntiderivativeBlock (double* out, const double* in, int n) override;
    double computeAntiderivative (double x) const override;
};

} // namespace vm::Brolt2
