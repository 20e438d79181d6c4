// The offer to import the first edition's presets: when it shows, what each answer stores, which files
// count as still to import, the layout, and "yes" running the import behind its progress window.

#include "framework/processor/PluginGlobalSettings.h"
#include "product/import/BroltPresetConverterComponent.h"
#include "product/processor/PluginAudioProcessor.h"
#include "support/HostEventRecorder.h"
#include "tests/framework/editor/EditorTestSupport.h"
#include "tests/product/import/PresetImportTestSupport.h"
#include "tests/support/PlatformTestSupport.h"

#include <gtest/gtest.h>

namespace
{
using vm::Brolt2::BroltPresetConverterComponent;
using vm::test::writeFirstEditionPreset;

struct PresetImportOfferTest : public ::testing::Test
{
    // The "dontImportBroltPreset" property is cleared both on construction and on destruction.
    // That way no stored answer leaks into or out of another test.
    vm::pluginCore::PluginGlobalSettings settings;
    vm::Brolt2::PluginAudioProcessor processor;
    vm::test::PresetImportFolders folders;

    PresetImportOfferTest() { settings.getTree().removeProperty ("dontImportBroltPreset", nullptr); }
    ~PresetImportOfferTest() override { settings.getTree().removeProperty ("dontImportBroltPreset", nullptr); }

    // The stored answer is read as text, and it is empty while unset.
    juce::String setting() const { return settings.getTree().getProperty ("dontImportBroltPreset").toString(); }

    // Returns the paths relative to the old folder with '/' as the separator, sorted
    // case-sensitively, so expectations read the same on every platform.
    juce::StringArray toImport (BroltPresetConverterComponent& offer) const
    {
        juce::StringArray names;
        for (const auto& f : offer.getPresetFilesToImport())
            names.add (f.getRelativePathFrom (folders.oldFolder).replaceCharacter ('\\', '/'));
        names.sort (false);
        return names;
    }
};

TEST_F (PresetImportOfferTest, TheSwitchTurnsTheOfferOffForGoodAndNoAloneOffersItAgain)
{
    writeFirstEditionPreset (folders.oldFolder, "A.vmpreset", { { "drive", "1" } });

    {
        BroltPresetConverterComponent offer (processor);
        EXPECT_EQ (offer.getOldPresetsFolder(), folders.oldFolder);
        EXPECT_EQ (offer.getNewPresetsFolder(), folders.newFolder);
        EXPECT_EQ (offer.getDontAskToggle().getButtonText(), "Don't ask me again.");
        EXPECT_EQ (offer.getDialog().messageLabel.getText(), "Do you want to import your Brolt 1 presets ?");
        EXPECT_EQ (offer.getDialog().cancelButton.getButtonText(), "no");
        EXPECT_EQ (offer.getDialog().confirmButton.getButtonText(), "yes");

        ASSERT_TRUE (offer.shouldOfferPresetImport());
        offer.setVisible (true);
        // "no" without the switch hides the offer and stores "0". It imports nothing and leaves
        // the offer on for later editors.
        offer.getDialog().cancelButton.onClick();
        EXPECT_FALSE (offer.isVisible());
        EXPECT_EQ (setting(), "0");
        EXPECT_FALSE (folders.newFolder.getChildFile ("A.vmpreset").exists()) << "no imports nothing";
    }

    {
        BroltPresetConverterComponent offer (processor);
        ASSERT_TRUE (offer.shouldOfferPresetImport()) << "the next editor asks again";
        // The toggle is set silently, and its state only matters once an answer is given.
        offer.getDontAskToggle().setToggleState (true, juce::dontSendNotification);
        offer.getDialog().cancelButton.onClick();
        EXPECT_EQ (setting(), "1");
    }

    BroltPresetConverterComponent offer (processor);
    EXPECT_FALSE (offer.shouldOfferPresetImport());

    // The setting is read back as text after the settings file was read again.
    settings.getTree().setProperty ("dontImportBroltPreset", "0", nullptr);
    // The result follows the property as it changes after construction, so it is read on each
    // call.
    EXPECT_TRUE (offer.shouldOfferPresetImport());
    settings.getTree().setProperty ("dontImportBroltPreset", "1", nullptr);
    EXPECT_FALSE (offer.shouldOfferPresetImport());
}

TEST_F (PresetImportOfferTest, PresetsWithoutACounterpartAreStillToImport)
{
    BroltPresetConverterComponent offer (processor);
    EXPECT_FALSE (offer.shouldOfferPresetImport()) << "no first-edition presets: no offer";

    for (auto name : { "A.vmpreset", "Bass/B.vmpreset", "Bass/Sub/C.vmpreset", "Leads/D.vmpreset" })
        writeFirstEditionPreset (folders.oldFolder, name, {});
    // Files without the preset extension never count.
    folders.oldFolder.getChildFile ("readme.txt").replaceWithText ("x");

    EXPECT_EQ (toImport (offer).joinIntoString (" "), "A.vmpreset Bass/B.vmpreset Bass/Sub/C.vmpreset Leads/D.vmpreset")
        << "an empty new folder: every first-edition preset";

    // Once the new folder holds files, presets whose counterpart exists as a file are done.
    folders.newFolder.getChildFile ("Bass/Sub").createDirectory();
    folders.newFolder.getChildFile ("Bass/Sub/C.vmpreset").replaceWithText ("");
    folders.newFolder.getChildFile ("A.vmpreset").replaceWithText ("<Brolt2/>");
    // An empty file already counts as C's counterpart, but a directory named Leads/D.vmpreset does
    // not. So only B and D remain.
    folders.newFolder.getChildFile ("Leads/D.vmpreset").createDirectory();
    EXPECT_EQ (toImport (offer).joinIntoString (" "), "Bass/B.vmpreset Leads/D.vmpreset");
    EXPECT_TRUE (offer.shouldOfferPresetImport());
}

TEST_F (PresetImportOfferTest, ALinkLoopBelowTheOldFolderEndsTheCheck)
{
    writeFirstEditionPreset (folders.oldFolder, "Pads/Wide.vmpreset", {});
    // Pads/Back points at the old folder and PadsAgain at Pads, which forms a loop through links.
    ASSERT_NE (vm::test::makeShortcut (folders.oldFolder.getChildFile ("Pads/Back"), folders.oldFolder), juce::File());
    ASSERT_NE (vm::test::makeShortcut (folders.oldFolder.getChildFile ("PadsAgain"), folders.oldFolder.getChildFile ("Pads")),
               juce::File());

    BroltPresetConverterComponent offer (processor);
    EXPECT_TRUE (offer.shouldOfferPresetImport());
    // The search ends, and Wide.vmpreset is counted once even though links reach it by several
    // paths.
    EXPECT_EQ (toImport (offer).size(), 1) << toImport (offer).joinIntoString (" ");
}

TEST_F (PresetImportOfferTest, TheSwitchRunsAlongTheBottomLeftUnderTheQuestion)
{
    BroltPresetConverterComponent offer (processor);
    offer.setBounds (0, 0, 500, 200);

    // 195 pixels above the 5-pixel margin; 16 % of them (31) for the switch at the bottom and the top gap.
    EXPECT_EQ (offer.getDontAskToggle().getBounds(), juce::Rectangle<int> (5, 164, 245, 31));
    // The dialog spans the full width between the top gap and the switch. 195 - 31 - 31 = 133
    // gives its height, so it ends at 31 + 133 = 164, where the switch begins.
    EXPECT_EQ (offer.getDialog().getBounds(), juce::Rectangle<int> (0, 31, 500, 133));

    offer.setBounds (0, 0, 3, 4);
    // With bounds too small for the margins, the sizes come out as zero, not negative.
    EXPECT_EQ (offer.getDontAskToggle().getBounds(), juce::Rectangle<int> (2, 0, 0, 0));
    EXPECT_EQ (offer.getDialog().getBounds(), juce::Rectangle<int> (0, 0, 3, 0));
}

TEST_F (PresetImportOfferTest, YesImportsBehindTheProgressWindowAndRemembersTheSwitch)
{
    // The progress window needs a display.
    SKIP_WITHOUT_DISPLAY();

    writeFirstEditionPreset (folders.oldFolder, "Keys/Soft.vmpreset", { { "drive", "12" } });
    writeFirstEditionPreset (folders.oldFolder, "Hard.vmpreset", { { "drive", "80" } });

    // Records the converter's change broadcast, which this test takes as the end of the import.
    struct Ended : juce::ChangeListener
    {
        void changeListenerCallback (juce::ChangeBroadcaster*) override { ended = true; }
        bool ended = false;
    } listener;

    BroltPresetConverterComponent offer (processor);
    offer.getConverter().addChangeListener (&listener);
    ASSERT_TRUE (offer.shouldOfferPresetImport());
    offer.setVisible (true);
    // "yes" hides the offer and stores "0" since the switch is off, and the import then runs on
    // the converter's thread.
    offer.getDialog().confirmButton.onClick();

    EXPECT_FALSE (offer.isVisible());
    EXPECT_EQ (setting(), "0");
    // Pumps the message loop until the import ends or 10000 ms pass.
    EXPECT_TRUE (vm::test::pumpMessagesUntil ([&] { return listener.ended; }, 10000));
    // Removed before the local listener goes out of scope.
    offer.getConverter().removeChangeListener (&listener);

    EXPECT_TRUE (folders.newFolder.getChildFile ("Keys/Soft.vmpreset").existsAsFile());
    EXPECT_TRUE (folders.newFolder.getChildFile ("Hard.vmpreset").existsAsFile());
    EXPECT_FALSE (offer.shouldOfferPresetImport()) << "nothing is left to import";
}
} // namespace
