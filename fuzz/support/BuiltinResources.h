#pragma once
// The engine's built-in resource file written from the checkout's text to `path`; the
// built-in resource path points at it.
#include "runtime/assets/BuiltinResources.h"
#include "runtime/serialize/PersistentManager.h"
#include "tools/serialized/SerializedFileWriter.h"

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

namespace vanta::fuzz
{
inline void InstallBuiltinResourcesAt(const std::string& path)
{
    std::ifstream source(VANTA_CONTENT_SOURCE_DIR "/builtin/default_resources.txt");
    std::stringstream text;
    text << source.rdbuf();
    serialized::SerializedFileWriter writer;
    std::string error;
    if (!serialized::ParseContentText(text.str(), writer, error) || !writer.WriteToFile(path))
        std::abort();
    GetPersistentManager().SetPathRemap("library/vanta default resources", path);
    InitializeBuiltinResources();
}
} // namespace vanta::fuzz
