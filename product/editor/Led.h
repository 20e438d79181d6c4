#pragma once

#include <JuceHeader.h>

namespace vm::Brolt2
{

/** A round LED split into pie segments, one per audio channel (two here, room for eight): segment 0, the
    left channel, is the left half and segment 1 the right half. The owner sets the colours; a disabled LED
    shows its segments at half alpha. Opaque; message thread only. */
class Led : public juce::Component,
            public juce::SettableTooltipClient
{
public:
    static constexpr int maxSegments = 8;

    Led();

    void paint (juce::Graphics&) override;
    void resized() override;

    /** Sets one segment's colour and repaints when it changed. */
    void setSegmentColour (int segment, juce::Colour colour);

    int numSegments = 2;
    juce::Path outline;
    juce::Path segmentPaths[maxSegments];
    juce::Colour backgroundColour { 0xff1e1e1e };
    juce::Colour outlineColour { 0xff1a1a1a };
    juce::Colour segmentColours[maxSegments];

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Led)
};

} // namespace vm::Brolt2
