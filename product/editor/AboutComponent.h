#pragma once

#include <JuceHeader.h>

#include <functional>

namespace vm::Brolt2
{

class PluginAudioProcessor;

/** The About panel over the whole editor, header and footer included: the product's name, its version
    line, the maker's notice and the maker's web address.

    The editor adds it hidden and always on top and shows it from the header's logo buttons. Any press on
    it hides it again; a press on the web address's text first opens the maker's page. The name and the
    address take the theme's main colour, the other texts a contrast to the background. Message thread. */
class AboutComponent : public juce::Component
{
public:
    explicit AboutComponent (PluginAudioProcessor& processor);
    ~AboutComponent() override;

    void mouseDown (const juce::MouseEvent&) override;
    void lookAndFeelChanged() override;
    void paint (juce::Graphics&) override;
    void resized() override;
    void colourChanged() override;

    /** Opens a web page in the default browser; tests replace it. */
    std::function<void (const juce::URL&)> openWebPage { [] (const juce::URL& url) { url.launchInDefaultBrowser(); } };

    //==============================================================================
    PluginAudioProcessor& processor;
    juce::Colour backgroundColour { 0xff171616 };
    juce::Label nameLabel;
    juce::Label aboutTextLabel;
    int currentYear = 1900;
    juce::Label noticeLabel;
    juce::Label webAddressLabel;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (AboutComponent)
};

} // namespace vm::Brolt2
