#pragma once
// Bundles for the tests and the fuzz target, written as content text (tools/serialized)
// and packed into web streams (tools/webstream): a prefab game object with a
// component that refers to a material, which refers to a texture, and the bundle
// object with its container and preload table.
#include "tools/serialized/SerializedFileWriter.h"
#include "tools/webstream/WebStreamWriter.h"

#include <string>
#include <utility>
#include <vector>

namespace bundle_test
{
// A script the bundle was built against: its names and its field-layout hash.
struct BundleScript
{
    std::string className;
    std::string nameSpace;
    std::string assemblyName;
    uint32_t hash = 0;
};

struct BundleSpec
{
    std::string fileName = "CAB-0123";
    bool withBundleObject = true;
    std::vector<BundleScript> scripts;
    std::vector<std::pair<int32_t, uint32_t>> classHashes;
    uint32_t runtimeCompatibility = 1;
};

// Path ids: 1 the bundle, 2 the game object, 3 its transform, 4 its component, 5 the
// material, 6 the texture.
inline std::string BundleText(const BundleSpec& spec)
{
    std::string text = "version 9\nengine \"4.6.4p4\"\n";
    if (spec.withBundleObject)
    {
        text += "object 1 AssetBundle\n"
                "  string m_Name \"hero\"\n"
                "  int32 m_PreloadTable 3\n"
                "  pptr data 0 5\n"
                "  pptr data 0 6\n"
                "  pptr data 0 6\n"
                "  int32 m_Container 4\n"
                "  string first \"assets/hero.prefab\"\n"
                "  int32 preloadIndex 0\n"
                "  int32 preloadSize 2\n"
                "  pptr asset 0 2\n"
                "  string first \"assets/hero.tga\"\n"
                "  int32 preloadIndex 2\n"
                "  int32 preloadSize 1\n"
                "  pptr asset 0 6\n"
                "  string first \"assets/mat.mat\"\n"
                "  int32 preloadIndex 1\n"
                "  int32 preloadSize 99\n" // runs past the table: clamped
                "  pptr asset 0 5\n"
                "  string first \"Assets/Upper.tga\"\n"
                "  int32 preloadIndex 0\n"
                "  int32 preloadSize 0\n"
                "  pptr asset 0 6\n"
                "  int32 preloadIndex 0\n" // m_MainAsset
                "  int32 preloadSize 2\n"
                "  pptr asset 0 2\n";
        text += "  int32 m_ScriptCompatibility " + std::to_string(spec.scripts.size()) + "\n";
        for (const BundleScript& script : spec.scripts)
            text += "  string className \"" + script.className + "\"\n  string nameSpace \"" + script.nameSpace +
                    "\"\n  string assemblyName \"" + script.assemblyName + "\"\n  uint32 hash " +
                    std::to_string(script.hash) + "\n";
        text += "  int32 m_ClassCompatibility " + std::to_string(spec.classHashes.size()) + "\n";
        for (auto [classID, hash] : spec.classHashes)
            text += "  int32 first " + std::to_string(classID) + "\n  uint32 second " + std::to_string(hash) + "\n";
        text += "  uint32 m_RuntimeCompatibility " + std::to_string(spec.runtimeCompatibility) + "\n";
    }
    text += "object 2 GameObject\n"
            "  int32 m_Component 2\n"
            "  int32 first 4\n"
            "  pptr second 0 3\n"
            "  int32 first 54\n"
            "  pptr second 0 4\n"
            "  uint32 m_Layer 0\n"
            "  string m_Name \"Hero\"\n"
            "  uint16 m_Tag 0\n"
            "  bool m_IsActive 1\n"
            "object 3 Transform\n"
            "  pptr m_GameObject 0 2\n"
            "  quaternion m_LocalRotation 0 0 0 1\n"
            "  vector3 m_LocalPosition 0 0 0\n"
            "  vector3 m_LocalScale 1 1 1\n"
            "  int32 m_Children 0\n"
            "  pptr m_Father 0 0\n"
            "object 4 Rigidbody\n"
            "  pptr m_GameObject 0 2\n"
            "  int32 references 1\n"
            "  pptr data 0 5\n"
            "object 5 Material\n"
            "  string m_Name \"HeroMaterial\"\n"
            "  int32 references 1\n"
            "  pptr data 0 6\n"
            "object 6 Texture2D\n"
            "  string m_Name \"HeroTexture\"\n";
    return text;
}

// The serialized file's bytes; empty (with a test failure by the caller) on a text error.
inline std::string BundleFileBytes(const BundleSpec& spec, std::string* error)
{
    serialized::SerializedFileWriter writer;
    if (!serialized::ParseContentText(BundleText(spec), writer, *error))
        return std::string();
    std::vector<uint8_t> bytes = writer.Write();
    return std::string(bytes.begin(), bytes.end());
}

inline std::string BundleStream(const std::vector<vanta::tools::WebStreamFile>& files, bool compressed = true)
{
    vanta::tools::WebStreamOptions options;
    options.compressed = compressed;
    return vanta::tools::WriteWebStream(files, options);
}
} // namespace bundle_test
