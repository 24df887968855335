// The resource manager read from a file: lookups by lowered path, the folder rule of
// LoadAll, dependency records sorted after reading and walked once per asset.
#include "runtime/assets/ResourceManager.h"
#include "runtime/assets/AssetsTestSupport.h"

#include "runtime/serialize/PersistentManager.h"
#include "tests/support/TempDir.h"
#include "tools/serialized/SerializedFileWriter.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
// Keys as a build writes them (lower case); two entries share "dup". The dependency
// records are stored out of order: material 5 lists texture 3, texture 3 lists
// material 5 (a cycle), texture 2 lists texture 3.
constexpr const char* kResourcesText = R"(version 9
engine "4.6.4p4"
object 1 ResourceManager
  int32 m_Container 6
  string first "dup"
  pptr second 0 2
  string first "dup"
  pptr second 0 5
  string first "textures/logo"
  pptr second 0 2
  string first "textures/logo.png"
  pptr second 0 3
  string first "ui"
  pptr second 0 3
  string first "ui/icon"
  pptr second 0 5
  int32 m_DependentAssets 3
  pptr m_Object 0 5
  int32 m_Dependencies 1
  pptr data 0 3
  pptr m_Object 0 3
  int32 m_Dependencies 1
  pptr data 0 5
  pptr m_Object 0 2
  int32 m_Dependencies 1
  pptr data 0 3
object 2 Texture2D
  string m_Name "logo"
object 3 Texture2D
  string m_Name "logo.png"
object 5 Material
  string m_Name "icon"
  int32 references 0
)";

class ResourceManagerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        assets_test::StartAssetsEngine();
        serialized::SerializedFileWriter writer;
        std::string error;
        ASSERT_TRUE(serialized::ParseContentText(kResourcesText, writer, error)) << error;
        m_Path = m_Dir / "resources";
        ASSERT_TRUE(writer.WriteToFile(m_Path));
        PersistentManager& manager = GetPersistentManager();
        m_Manager = dynamic_cast<ResourceManager*>(manager.LoadObject(ID(1)));
        ASSERT_NE(m_Manager, nullptr);
    }
    void TearDown() override
    {
        for (int pathID : {1, 2, 3, 5})
            if (Object* object = Object::FindByInstanceID(ID(pathID)))
                DestroyObjectNow(object);
    }
    InstanceID ID(int pathID) { return GetPersistentManager().InstanceIDForPathAndLocalID(m_Path, pathID); }
    std::vector<InstanceID> Range(const std::string& path)
    {
        std::vector<InstanceID> ids;
        auto [first, last] = m_Manager->GetPathRange(path);
        for (auto it = first; it != last; ++it)
            ids.push_back(it->second.GetInstanceID());
        return ids;
    }

    vanta::test::TempDir m_Dir;
    std::string m_Path;
    ResourceManager* m_Manager = nullptr;
};
} // namespace

TEST_F(ResourceManagerTest, PathsAreLoweredAndMatchedWhole)
{
    EXPECT_EQ(Range("Textures/Logo"), std::vector<InstanceID>{ID(2)});
    EXPECT_EQ(Range("textures/logo.png"), std::vector<InstanceID>{ID(3)});
    EXPECT_TRUE(Range("Textures/Log").empty());
    // Equal keys keep their stored order.
    EXPECT_EQ(Range("DUP"), (std::vector<InstanceID>{ID(2), ID(5)}));
    // Only ASCII capitals are lowered.
    EXPECT_TRUE(Range("UI/\xC3\x8C" "con").empty()); // a capital I with grave accent
}

TEST(ResourceFolders, LoadAllTakesKeysWithinThePathAsAFolder)
{
    struct Case
    {
        const char* key;
        const char* folder;
        bool inside;
    } cases[] = {
        {"ui", "ui", true},          {"ui/icon", "ui", true},      {"uix/icon", "ui", false},
        {"ui", "ui/", false},        {"ui/icon", "ui/", true},     {"ui/icon", "", true},
        {"ui/icon", "UI", true},     {"u", "ui", false},           {"ui/icon/big", "ui/icon", true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ResourceKeyIsInFolder(c.key, c.folder), c.inside) << c.key << " in " << c.folder;
}

TEST_F(ResourceManagerTest, DependencyRecordsAreSortedAndACycleLoadsEachOnce)
{
    ASSERT_EQ(m_Manager->m_DependentAssets.size(), 3u);
    for (size_t i = 1; i < m_Manager->m_DependentAssets.size(); ++i)
        EXPECT_LT(m_Manager->m_DependentAssets[i - 1].m_Object.GetInstanceID(),
                  m_Manager->m_DependentAssets[i].m_Object.GetInstanceID());
    EXPECT_EQ(Object::FindByInstanceID(ID(3)), nullptr);
    EXPECT_EQ(Object::FindByInstanceID(ID(5)), nullptr);
    m_Manager->PreloadDependencies(ID(2)); // 2 -> 3 -> 5 -> 3 (visited)
    EXPECT_NE(Object::FindByInstanceID(ID(3)), nullptr);
    EXPECT_NE(Object::FindByInstanceID(ID(5)), nullptr);
    // An asset without a record loads nothing.
    m_Manager->PreloadDependencies(ID(1));
}

// A dependency chain read from data is as deep as it is long: the walk takes it whole,
// each record once, without running out of stack.
TEST(ResourceDependencyChainTest, ALongChainIsWalkedToItsEnd)
{
    assets_test::StartAssetsEngine();
    auto* manager =
        static_cast<ResourceManager*>(Object::Produce(ResourceManager::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    ASSERT_NE(manager, nullptr);
    // Ids far from any live object: 2'000'000 + 2 i depends on the next one.
    constexpr int kLength = 400000;
    constexpr InstanceID kBase = 2000000;
    manager->m_DependentAssets.resize(kLength);
    for (int i = 0; i < kLength; ++i)
    {
        ResourceManagerDependency& record = manager->m_DependentAssets[static_cast<size_t>(i)];
        record.m_Object = PPtr<Object>::FromInstanceID(kBase + 2 * i);
        // The last one closes a cycle back to the first.
        record.m_Dependencies.push_back(PPtr<Object>::FromInstanceID(i + 1 < kLength ? kBase + 2 * (i + 1) : kBase));
    }
    manager->PreloadDependencies(kBase);
    // Nothing resolves, nothing is left over: the walk ended.
    EXPECT_EQ(Object::FindByInstanceID(kBase), nullptr);
    DestroyObjectNow(manager);
}
