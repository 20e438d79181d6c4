#pragma once

#include <JuceHeader.h>

#include <array>

namespace vm::pluginCore
{

class PresetsManager;

/** A preset file named by its root ("FACTORY", "USER" or "DESIGNER") and a path relative to that root
    with '/' separators, so that a reference written on one machine finds the same preset on another.

    A reference can have no root: a file under none of the three roots, or an element whose "root" is
    missing or unknown. Such a reference is written without "root" and resolves to no file.

    References come from host projects and from the settings file, which are outside data: a path that is
    absolute, that holds a ".." segment, or that does not resolve to a file inside its root resolves to no
    file, so a reference can never name a file elsewhere on the disk. */
class PresetFileReference
{
public:
    /** The reference of a file: the first root (factory, user, designer) that holds it, else none. */
    PresetFileReference (const PresetsManager& manager, const juce::File& file);

    /** An empty reference on the manager's roots: no root, empty path; the starting point for reading. */
    explicit PresetFileReference (const PresetsManager& manager);

    /** Sets "root" (only when there is one) and "path". */
    void writeToXml (juce::XmlElement& element) const;

    /** Reads "root" (exact names, case included; any other text leaves the root as it was) and "path"
        (when present). */
    void readFromXml (const juce::XmlElement& element);

    /** The file named, or no file (an empty juce::File) when there is no root or the path is refused. */
    juce::File getFile() const;

    static constexpr int noRoot = -1;
    int getRootIndex() const noexcept { return rootIndex; }
    const juce::String& getPath() const noexcept { return path; }

    /** True when a relative path may be resolved below a root: not absolute and without ".." segments. */
    static bool isSafeRelativePath (const juce::String& relativePath);

private:
    const PresetsManager& manager;
    std::array<juce::String, 3> roots;
    int rootIndex = noRoot;
    juce::String path;
};

} // namespace vm::pluginCore
