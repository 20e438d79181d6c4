#pragma once

namespace vm::Brolt2
{

/** A filter controlled by a cutoff in Hz and a resonance 0..1. The setters return at once when the
    value is approximately unchanged, so they may be called every sample. */
class FreqResControlledFilter
{
public:
    virtual ~FreqResControlledFilter() = default;

    virtual void setCutoff (float hz, bool force) = 0;
    virtual void setResonance (float amount) = 0;
};

} // namespace vm::Brolt2
