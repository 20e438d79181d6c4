#pragma once

#include <JuceHeader.h>

namespace vm::pluginCore
{

/** The parameters never randomised and the normalised sub-range allowed for the others. */
class ParameterRandomiser
{
public:
    ParameterRandomiser() = default;
};

} // namespace vm::pluginCore
