/*
 * Turns a preset file into a portable pair, a root index into the manager's factory, user and
 * designer folders plus a '/'-separated path below it, and back again. The file constructor picks
 * the first root that holds the file, readFromXml and writeToXml carry the pair through "root" and
 * "path" attributes, and getFile resolves it only when the path passes isSafeRelativePath and the
 * result lies inside that root.
 */
#include "PresetFileReference.h"

#include "PresetsManager.h"

namespace vm::pluginCore
{

namespace
{
    // Same order as roots in the constructor, so one index names the same root in both.
    const char* const rootNames[] = { "FACTORY", "USER", "DESIGNER" };

    juce::File rootFolder (const juce::String& rootPath)
    {
        // An empty or relative root gives no folder, so that root never matches or resolves.
        if (rootPath.isEmpty() || ! juce::File::isAbsolutePath (rootPath))
            return {};

        return juce::File (rootPath);
    }
}

PresetFileReference::PresetFileReference (const PresetsManager& m)
    : manager (m)
{
    const auto& locations = manager.getLocations();
    roots = { locations.factoryFolder, locations.userFolder, locations.designerFolder };
}

PresetFileReference::PresetFileReference (const PresetsManager& m, const juce::File& file)
    : PresetFileReference (m)
{
    for (int i = 0; i < (int) roots.size(); ++i)
    {
        const auto root = rootFolder (roots[(size_t) i]);

        if (root != juce::File() && file.isAChildOf (root))
        {
            rootIndex = i;
            // On Windows "Bass\Sub.vmpreset" is stored as "Bass/Sub.vmpreset".
            path = file.getRelativePathFrom (root).replaceCharacter ('\\', '/');
            return;
        }
    }
}

void PresetFileReference::writeToXml (juce::XmlElement& element) const
{
    if (rootIndex != noRoot)
        element.setAttribute ("root", rootNames[rootIndex]);

    element.setAttribute ("path", path);
}

void PresetFileReference::readFromXml (const juce::XmlElement& element)
{
    const auto root = element.getStringAttribute ("root");

    for (int i = 0; i < (int) roots.size(); ++i)
        if (root == rootNames[i])
            rootIndex = i;

    if (element.hasAttribute ("path"))
        path = element.getStringAttribute ("path");
}

bool PresetFileReference::isSafeRelativePath (const juce::String& relativePath)
{
    if (relativePath.isEmpty())
        return false;

    const auto first = relativePath[0];
    if (first == '/' || first == '\\' || first == '~')
        return false;

    // Refuses forms such as "C:presets", which name another drive.
    if (relativePath.length() > 1 && relativePath[1] == ':')  // a drive letter
        return false;

    juce::StringArray segments;
    segments.addTokens (relativePath, "/\\", {});

    // Some file systems ignore trailing dots and spaces, so "..." or ".. " may climb like "..".
    for (const auto& segment : segments)
    {
        const auto trimmed = segment.trim();
        // "..." and ".. " are refused, while "." or a name like "a..b" passes.
        if (trimmed.length() >= 2 && trimmed.containsOnly ("."))
            return false;
    }

    return true;
}

juce::File PresetFileReference::getFile() const
{
    if (rootIndex == noRoot || ! isSafeRelativePath (path))
        return {};

    const auto root = rootFolder (roots[(size_t) rootIndex]);
    if (root == juce::File())
        return {};

    const auto file = root.getChildFile (path);
    // Checked after resolving too, so a path the segment test let through still cannot leave the
    // root.
    if (! file.isAChildOf (root))
        return {};

    return file;
}

} // namespace vm::pluginCore
