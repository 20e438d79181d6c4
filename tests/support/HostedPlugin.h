#pragma once

// Loads the built VST3 bundle through JUCE's VST3 hosting, as a DAW would.

#include <JuceHeader.h>

#include <memory>

namespace brolt2::test
{

inline juce::String bundlePath()
{
   #ifdef BROLT2_VST3_BUNDLE
    return BROLT2_VST3_BUNDLE;
   #else
    return {};
   #endif
}

/** Lets queued asynchronous messages (latency changes, parameter notifications) reach the host. */
inline void pumpMessages (int milliseconds = 50)
{
    juce::MessageManager::getInstance()->runDispatchLoopUntil (milliseconds);
}

/** Pumps the message loop until the condition holds or the time runs out (a loaded machine may take a
    while to deliver the plug-in's asynchronous notifications). */
template <typename Condition>
bool pumpUntil (Condition&& condition, int timeoutMilliseconds = 5000)
{
    const auto end = juce::Time::getMillisecondCounter() + (juce::uint32) timeoutMilliseconds;
    while (! condition())
    {
        if (juce::Time::getMillisecondCounter() > end)
            return false;
        pumpMessages (10);
    }
    return true;
}

inline std::unique_ptr<juce::AudioPluginInstance> loadPlugin (double sampleRate = 48000.0, int blockSize = 512,
                                                              juce::PluginDescription* descriptionOut = nullptr)
{
    juce::VST3PluginFormat format;
    juce::OwnedArray<juce::PluginDescription> descriptions;
    format.findAllTypesForFile (descriptions, bundlePath());

    if (descriptions.isEmpty())
        return nullptr;

    if (descriptionOut != nullptr)
        *descriptionOut = *descriptions[0];

    juce::String error;
    return format.createInstanceFromDescription (*descriptions[0], sampleRate, blockSize, error);
}

/** The plug-in's own parameters, without the wrapper's bypass. */
inline juce::Array<juce::AudioProcessorParameter*> ownParameters (juce::AudioPluginInstance& instance)
{
    juce::Array<juce::AudioProcessorParameter*> result;
    for (auto* p : instance.getParameters())
        if (p != instance.getBypassParameter())
            result.add (p);
    return result;
}

/** The plug-in's own state XML inside the state block that JUCE's VST3 host returns (the host wraps the
    component's stream, base64-encoded, in an element "IComponent"). */
inline std::unique_ptr<juce::XmlElement> pluginStateXml (const juce::MemoryBlock& hostState)
{
    auto hostXml = juce::AudioProcessor::getXmlFromBinary (hostState.getData(), (int) hostState.getSize());
    if (hostXml == nullptr)
        return nullptr;

    auto* component = hostXml->getChildByName ("IComponent");
    if (component == nullptr)
        return nullptr;

    juce::MemoryBlock raw;
    if (! raw.fromBase64Encoding (component->getAllSubText()))
        return nullptr;

    return juce::AudioProcessor::getXmlFromBinary (raw.getData(), (int) raw.getSize());
}

} // namespace brolt2::test
