#pragma once

#include <JuceHeader.h>

namespace vm::pluginCore
{

/** Base for a control bound to several parameters of one parameter tree.

    Parameter notifications may come from any thread: they record the latest plain value per id and hand
    the work to the message thread, where `setValue` moves the control. On the message thread the value is
    applied at once.

    This keeps the original design of the two-value slider binding, which no control of this product uses:
    an off-thread notification takes `lock` (held by the message thread while it applies values), so it is
    not suitable for parameters that the audio thread changes while a control using it is open. A subclass
    that reports every id once at construction, on the message thread, keeps later notifications free of
    allocation. */
class AttachedParamsControlBase : public juce::AudioProcessorValueTreeState::Listener,
                                  public juce::AsyncUpdater
{
public:
    AttachedParamsControlBase (juce::AudioProcessorValueTreeState& state, const juce::StringArray& paramIds);
    ~AttachedParamsControlBase() override;

    /** Any thread. */
    void parameterChanged (const juce::String& paramId, float newValue) override;

    /** Message thread: moves the control to a parameter's plain value. */
    virtual void setValue (const juce::String& paramId, float newValue) = 0;

    void handleAsyncUpdate() override;

    /** Message thread: sets a parameter from a plain value, notifying the host, unless it already has
        (approximately) that value. Ids that name no parameter are ignored. */
    void setNewUnnormalisedValue (const juce::String& paramId, float plainValue);

protected:
    juce::AudioProcessorValueTreeState& state;
    juce::StringArray paramIds;
    juce::CriticalSection lock;
    juce::HashMap<juce::String, float> lastValues;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (AttachedParamsControlBase)
};

} // namespace vm::pluginCore
