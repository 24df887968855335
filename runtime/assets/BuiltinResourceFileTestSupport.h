#pragma once
// Test support: the built-in resource file written by the content tool from the
// checkout's text, the engine's built-in resource path pointed at it, and its
// objects unloaded again. For test targets that define VANTA_CONTENT_SOURCE_DIR.
#include "runtime/assets/BuiltinResources.h"
#include "runtime/serialize/PersistentManager.h"
#include "tools/serialized/SerializedFileWriter.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

namespace assets_test
{
// Every later load of the built-in resource path reads `path`.
inline void PointBuiltinResourcesAt(const std::string& path)
{
    PersistentManager& manager = GetPersistentManager();
    manager.SetPathRemap("library/vanta default resources", ""); // a mapping is never replaced
    manager.SetPathRemap("library/vanta default resources", path);
}

// Writes content/builtin/default_resources.txt as a serialized file at `path`, points
// the built-in resource path at it and empties the resource store.
inline ::testing::AssertionResult InstallBuiltinResourceFile(const std::string& path)
{
    std::ifstream source(VANTA_CONTENT_SOURCE_DIR "/builtin/default_resources.txt");
    if (!source.good())
        return ::testing::AssertionFailure() << "no built-in resource text in " VANTA_CONTENT_SOURCE_DIR;
    std::stringstream text;
    text << source.rdbuf();
    serialized::SerializedFileWriter writer;
    std::string error;
    if (!serialized::ParseContentText(text.str(), writer, error))
        return ::testing::AssertionFailure() << error;
    if (!writer.WriteToFile(path))
        return ::testing::AssertionFailure() << "cannot write " << path;
    PointBuiltinResourcesAt(path);
    GetBuiltinResourceStore().Clear();
    return ::testing::AssertionSuccess();
}

// Destroys the built-in objects that are loaded, unloads the file and empties the store.
inline void UnloadBuiltinResources()
{
    for (const BuiltinResourceEntry& entry : GetBuiltinResourceStore().GetEntries())
        if (Object* object = Object::FindByInstanceID(entry.instanceID))
            DestroyObjectNow(object);
    GetPersistentManager().UnloadStream(BuiltinResourceStore::kResourceFilePath);
    GetBuiltinResourceStore().Clear();
}
} // namespace assets_test
