/*
 * Notifications store the newest plain value per id under the lock. On the message thread they
 * apply it at once. Elsewhere they wake the async updater, whose callback replays the stored
 * values through setValue.
 */
#include "AttachedParamsControlBase.h"

#include "framework/compat/JuceCompat.h"

namespace vm::pluginCore
{

AttachedParamsControlBase::AttachedParamsControlBase (juce::AudioProcessorValueTreeState& s, const juce::StringArray& ids)
    : state (s), paramIds (ids)
{
    // Ids with no parameter in the tree are skipped, so no listener is added for them.
    for (const auto& id : paramIds)
        if (state.getParameter (id) != nullptr)
            state.addParameterListener (id, this);
}

AttachedParamsControlBase::~AttachedParamsControlBase()
{
    for (const auto& id : paramIds)
        state.removeParameterListener (id, this);

    cancelPendingUpdate();
}

void AttachedParamsControlBase::parameterChanged (const juce::String& paramId, float newValue)
{
    {
        const juce::ScopedLock sl (lock);
        lastValues.set (paramId, newValue);
    }

    if (juce::MessageManager::getInstance()->isThisTheMessageThread())
    {
        // A value applied here makes a pending replay redundant; the map still keeps it for later
        // replays.
        cancelPendingUpdate();
        setValue (paramId, newValue);
    }
    else
    {
        triggerAsyncUpdate();
    }
}

void AttachedParamsControlBase::handleAsyncUpdate()
{
    // Held while the control's synchronous callbacks run; they re-enter parameterChanged on this thread.
    const juce::ScopedLock sl (lock);

    // Replays every id reported so far, not only those changed since the last update, since values
    // are never removed.
    for (juce::HashMap<juce::String, float>::Iterator it (lastValues); it.next();)
        setValue (it.getKey(), it.getValue());
}

void AttachedParamsControlBase::setNewUnnormalisedValue (const juce::String& paramId, float plainValue)
{
    if (auto* parameter = state.getParameter (paramId))
    {
        // Compares in the parameter's 0..1 range, so an unchanged value sends nothing to the host.
        const auto normalised = parameter->getNormalisableRange().convertTo0to1 (plainValue);

        if (! vm::compat::approximatelyEqual (parameter->getValue(), normalised))
            parameter->setValueNotifyingHost (normalised);
    }
}

} // namespace vm::pluginCore
