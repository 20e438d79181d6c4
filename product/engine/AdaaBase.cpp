/*
 * Both reset and resetState zero the previous input and its F1.
 */
#include "AdaaBase.h"

namespace vm::Brolt2
{

void AdaaBase::reset()
{
    resetState();
}

void AdaaBase::resetState()
{
    x1 = 0.0;
    previousF1 = 0.0;
}

} // namespace vm::Brolt2
