/*
 * Gives the preset import tests two preset folders and a writer for first-edition preset files.
 * PresetImportFolders empties both folders when it is built and again when it is destroyed, so
 * each test starts and ends with no leftover files. writeFirstEditionPreset then places an XML
 * preset under either folder, creating any missing subfolders on the way.
 */
#pragma once

// First-edition preset folders and files for the import tests.

#include "framework/processor/DataFolders.h"

#include <JuceHeader.h>
#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace vm::test
{

/** The first edition's folder and this edition's user folder, emptied before and after each test. */
struct PresetImportFolders
{
    PresetImportFolders() { clear(); }
    ~PresetImportFolders() { clear(); }

    void clear() const
    {
        for (auto f : { oldFolder, newFolder })
        {
            // Deleting and then recreating leaves each folder existing but empty, so tests can
            // write straight into it.
            f.deleteRecursively (false);
            f.createDirectory();
        }
    }

    const juce::File oldFolder = vm::pluginCore::getPresetsFolder ("Velmor", "Brolt");
    const juce::File newFolder = vm::pluginCore::getPresetsFolder ("Velmor", "Brolt2");
};

using Attributes = std::vector<std::pair<juce::String, juce::String>>;

inline juce::File writeFirstEditionPreset (const juce::File& folder, const juce::String& relativePath, const Attributes& params,
                                           const juce::String& rootAttributes = "version=\"1.4.2\"")
{
    // For params {{"gain", "0.5"}} the text holds <PARAMS gain="0.5"/> inside a Brolt root that
    // carries rootAttributes.
    juce::String text ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Brolt " + rootAttributes + ">\n  <PARAMS");
    for (const auto& [id, value] : params)
        text << " " << id << "=\"" << value << "\"";
    text << "/>\n</Brolt>\n";

    auto file = folder.getChildFile (relativePath);
    file.getParentDirectory().createDirectory();
    EXPECT_TRUE (file.replaceWithText (text));
    return file;
}

} // namespace vm::test
