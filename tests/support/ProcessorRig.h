#pragma once

// Drives the real product processor as a host would: parameters by plain value, audio in blocks.

#include "product/processor/PluginAudioProcessor.h"

#include <JuceHeader.h>

#include <array>
#include <vector>

namespace brolt2::test
{

struct ProcessorRig
{
    vm::Brolt2::PluginAudioProcessor processor;
    double sampleRate = 48000.0;
    int blockSize = 512;

    /** Sets a parameter by id to a plain value (dB, %, index, 0/1). */
    void set (const juce::String& id, float plainValue)
    {
        auto* p = processor.parameters.getParameter (id);
        jassert (p != nullptr);
        p->setValueNotifyingHost (p->convertTo0to1 (plainValue));
    }

    /** Only the wet path, at unity, with the resonant filter (on by default) switched off. */
    void wetOnly() { set ("dryEnabled", 0.0f); set ("wet", 0.0f); set ("wetEnabled", 1.0f); set ("filterEnabled", 0.0f); }

    /** Only the dry path, at unity. */
    void dryOnly() { set ("wetEnabled", 0.0f); set ("dry", 0.0f); set ("dryEnabled", 1.0f); }

    void prepare (double rate, int block)
    {
        sampleRate = rate;
        blockSize = block;
        processor.prepareToPlay (rate, block);
    }

    /** Processes left and right (same length) in blocks of blockSize; returns both outputs. */
    std::array<std::vector<float>, 2> run (const std::vector<float>& left, const std::vector<float>& right)
    {
        const auto total = (int) left.size();
        std::array<std::vector<float>, 2> out { std::vector<float> ((size_t) total), std::vector<float> ((size_t) total) };
        juce::AudioBuffer<float> buffer (2, blockSize);
        juce::MidiBuffer midi;

        for (int start = 0; start < total; start += blockSize)
        {
            const auto n = juce::jmin (blockSize, total - start);
            juce::AudioBuffer<float> view (buffer.getArrayOfWritePointers(), 2, n);
            for (int i = 0; i < n; ++i)
            {
                view.setSample (0, i, left[(size_t) (start + i)]);
                view.setSample (1, i, right[(size_t) (start + i)]);
            }

            processor.processBlock (view, midi);

            for (int i = 0; i < n; ++i)
            {
                out[0][(size_t) (start + i)] = view.getSample (0, i);
                out[1][(size_t) (start + i)] = view.getSample (1, i);
            }
        }

        return out;
    }

    std::array<std::vector<float>, 2> run (const std::vector<float>& both) { return run (both, both); }
};

} // namespace brolt2::test
