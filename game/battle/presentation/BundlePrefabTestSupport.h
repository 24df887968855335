#pragma once
// The sprite kit's running player over the game bundle's resource file: the
// prefab roots listed in the bundle's resource table, a prefab's stored root by
// its resource path, and every object read from the file destroyed after the test.
#include "game/sprites/SpriteTestSupport.h"
#include "runtime/serialize/PersistentManager.h"

#include <fstream>
#include <map>
#include "tests/support/Regex.h"
#include <sstream>
#include <string>
#include <vector>

namespace bundle_test
{
using objrt::Ref;
namespace VE = VantaEngine;

// The whole text of the file at `path` (empty when it does not open).
inline std::string FileText(const char* path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

class BundlePrefabFixture : public sprites_test::SpriteFixture
{
protected:
    // Reads the resource table's paths that match `path` (a regular expression),
    // each with the root its next line names.
    void ReadRoots(const std::string& path = ".+")
    {
        std::ifstream table(std::string(VANTA_GAME_BUNDLE_BUILD) + "/resource-manager.txt");
        const vanta::test::Regex key("^  string first \"(" + path + ")\"$"), root("^  pptr second 2 ([0-9]+)$");
        std::string line, name;
        std::vector<std::string> match;
        while (std::getline(table, line))
        {
            if (key.Match(line, &match))
                name = match[1];
            else if (!name.empty() && root.Match(line, &match))
            {
                m_Roots[name] = std::stoi(match[1]);
                name.clear();
            }
            else
                name.clear();
        }
    }
    void TearDown() override
    {
        // What was read from the bundle goes with it, so that no later test meets it.
        std::vector<Object*> all;
        Object::FindObjectsOfClass(Object::kClassID, &all, 0);
        std::vector<InstanceID> loaded;
        for (Object* object : all)
        {
            std::string path;
            if (GetPersistentManager().InstanceIDToPathAndLocalID(object->GetInstanceID(), &path, nullptr) &&
                path == m_File)
                loaded.push_back(object->GetInstanceID());
        }
        SpriteFixture::TearDown();
        for (InstanceID id : loaded)
            if (Object* object = Object::FindByInstanceID(id))
                DestroyObjectNow(object);
        GetPersistentManager().UnloadStream(m_File);
    }
    // The root of the prefab stored under that resource path, as stored in the bundle.
    Ref<VE::GameObject> Prefab(const std::string& name)
    {
        auto found = m_Roots.find(name);
        if (found == m_Roots.end())
            return nullptr;
        PPtr<Object> prefab;
        prefab.SetInstanceID(GetPersistentManager().InstanceIDForPathAndLocalID(m_File, found->second));
        Object* object = prefab;
        return object ? Ref<VE::GameObject>(static_cast<VE::GameObject*>(GetScriptingWrapper(object))) : nullptr;
    }

    std::map<std::string, int> m_Roots;
    const std::string m_File = VANTA_GAME_BUNDLE_BUILD "/Data/resources.assets";
};
} // namespace bundle_test
