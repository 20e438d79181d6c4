#include "product/editor/Brolt2LookAndFeel.h"

namespace vm::Brolt2
{

Brolt2LookAndFeel::Brolt2LookAndFeel()
{
    applyColourScheme();
}

Brolt2LookAndFeel::~Brolt2LookAndFeel() = default;

void Brolt2LookAndFeel::applyColourScheme()
{
}

} // namespace vm::Brolt2
