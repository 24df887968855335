// Loading the global managers from a main data file, and the level managers.
#include "runtime/objects/GlobalManagers.h"

#include "runtime/objects/GameManager.h"
#include "runtime/objects/ManagerSlots.h"
#include "runtime/objects/ObjectModelTestSupport.h"
#include "runtime/serialize/PersistentManager.h"
#include "runtime/serialize/PostLoadQueue.h"
#include "tests/support/TempDir.h"
#include "tools/serialized/SerializedFileWriter.h"

#include <gtest/gtest.h>

#include <cstdarg>
#include <cstdio>
#include <string>
#include <vector>

using namespace objects_test;

namespace
{
// The classes of slots 0-16 in slot order.
const std::vector<int> kGlobalClasses = {129, 13, 78, 11, 94, 116, 30, 5, 98, 55, 141, 47, 147, 149, 155, 126, 19};
constexpr int kRenderSettings = 104;
constexpr int kLightmapSettings = 157;

std::vector<int> Without(std::vector<int> classes, int classID)
{
    std::erase(classes, classID);
    return classes;
}

int CountLines(const LogCapture& console, const std::string& line)
{
    int n = 0;
    for (const std::string& l : console.ConsoleLines())
        n += l == line;
    return n;
}

class GlobalManagersTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { StartObjectModel(); }
    void SetUp() override
    {
        DestroyAllManagers();
    }
    void TearDown() override { DestroyAllManagers(); }

    // A main data file holding one manager of each class, made from code and written
    // with its own transfer; the objects made for writing are gone afterwards.
    std::string WriteMainData(const std::vector<int>& classes)
    {
        serialized::SerializedFileWriter writer;
        std::vector<Object*> made;
        int64_t pathID = 1;
        for (int classID : classes)
        {
            Object* manager = CreateManagerFromCode(classID);
            EXPECT_NE(manager, nullptr) << classID;
            made.push_back(manager);
            writer.AddObject(pathID++, *manager);
        }
        std::string path = m_Dir / kMainDataFileName;
        EXPECT_TRUE(writer.WriteToFile(path));
        for (Object* manager : made)
            DestroyObjectNow(manager);
        return path;
    }

    vanta::test::TempDir m_Dir;
};
}

TEST_F(GlobalManagersTest, PreloadThenLoadFillTheSlotsFromTheFileAndReserveTheLowIDs)
{
    std::string path = WriteMainData(kGlobalClasses);
    LogCapture console;

    GlobalManagerList list = CollectGlobalManagersInFile(path);
    ASSERT_EQ(list.size(), kGlobalClasses.size());
    EXPECT_TRUE(std::is_sorted(list.begin(), list.end()));
    EXPECT_EQ(Object::FindByInstanceID(list[0].second), nullptr); // nothing loaded yet

    EXPECT_EQ(PreloadGlobalManagers(path), "");
    for (int slot = 0; slot < kManagerSlotCount; ++slot)
    {
        SCOPED_TRACE(slot);
        bool preloaded = slot == 0 || slot == 1 || slot == 10 || slot == 6 || slot == 11;
        Object* manager = GetManagerInSlot(slot);
        EXPECT_EQ(manager != nullptr, preloaded);
        if (manager)
        {
            EXPECT_EQ(manager->GetClassID(), kGlobalClasses[static_cast<size_t>(slot)]);
            EXPECT_GT(manager->GetInstanceID(), 0); // read from the file
        }
    }
    Object* input = GetManagerInSlot(kInputManagerSlot);

    EXPECT_EQ(PlayerLoadGlobalManagers(path), "");
    for (int slot = 0; slot < kGlobalManagerSlotCount; ++slot)
    {
        SCOPED_TRACE(slot);
        ASSERT_NE(GetManagerInSlot(slot), nullptr);
        EXPECT_EQ(GetManagerInSlot(slot)->GetClassID(), kGlobalClasses[static_cast<size_t>(slot)]);
        EXPECT_GT(GetManagerInSlot(slot)->GetInstanceID(), 0);
    }
    for (int slot = kGlobalManagerSlotCount; slot < kManagerSlotCount; ++slot)
        EXPECT_EQ(GetManagerInSlot(slot), nullptr);
    EXPECT_EQ(GetManagerInSlot(kInputManagerSlot), input); // found again
    for (const std::string& line : console.ConsoleLines())
        EXPECT_EQ(line.find("creating from code"), std::string::npos) << line;

    // Ids given out from now on lie beyond the reserved ranges.
    EXPECT_LE(GetPersistentManager().GetHighestInstanceID(), 10000);
    EXPECT_GT(GetPersistentManager().InstanceIDForPathAndLocalID(m_Dir / "other", 1), 10000);
    Object* runtime = Object::Produce(kClassEditorExtension, 0, kMemBaseObject, kCreateObjectDefault);
    EXPECT_LT(runtime->GetInstanceID(), -10000);
    DestroyObjectNow(runtime);
}

TEST_F(GlobalManagersTest, PreloadStopsAtTheFirstMissingManager)
{
    std::string path = WriteMainData(Without(kGlobalClasses, 30)); // no graphics settings
    Object* earlier = CreateManagerFromCode(47);
    SetManagerInSlot(kQualitySettingsSlot, earlier);

    EXPECT_EQ(PreloadGlobalManagers(path), "Could..... not preload global game manager #6   i=3");
    EXPECT_NE(GetManagerInSlot(kPlayerSettingsSlot), nullptr);
    EXPECT_NE(GetManagerInSlot(kInputManagerSlot), nullptr);
    EXPECT_NE(GetManagerInSlot(kBuildSettingsSlot), nullptr);
    EXPECT_EQ(GetManagerInSlot(kGraphicsSettingsSlot), nullptr);
    EXPECT_EQ(GetManagerInSlot(kQualitySettingsSlot), earlier); // not tried

    // A file that cannot be opened fails at the first position.
    EXPECT_EQ(PreloadGlobalManagers(m_Dir / "absent"), "Could..... not preload global game manager #0   i=0");
    EXPECT_TRUE(CollectGlobalManagersInFile(m_Dir / "absent").empty());
}

TEST_F(GlobalManagersTest, AManagerTheFileLacksIsCreatedFromCode)
{
    std::string path = WriteMainData(Without(kGlobalClasses, 78)); // no tag manager
    LogCapture console;
    ASSERT_EQ(PreloadGlobalManagers(path), "");
    EXPECT_EQ(PlayerLoadGlobalManagers(path), "");
    EXPECT_EQ(CountLines(console, "Loading manager failed, creating from code 78\n"), 1);
    EXPECT_EQ(console.ConsoleLines().size(), 1u);
    Object* tags = GetManagerInSlot(kTagManagerSlot);
    ASSERT_NE(tags, nullptr);
    EXPECT_EQ(tags->GetClassID(), 78);
    EXPECT_LT(tags->GetInstanceID(), 0); // made at run time
    EXPECT_STREQ(tags->GetName(), "TagManager");
}

TEST_F(GlobalManagersTest, SlotsWithoutExactlyOneManagerAreReported)
{
    std::string path = WriteMainData(kGlobalClasses);
    LogCapture console;
    ASSERT_EQ(PreloadGlobalManagers(path), "");
    Object* extraInput = CreateManagerFromCode(13);
    EXPECT_EQ(PlayerLoadGlobalManagers(path), "PlayerLoadGlobalManagers:  Too many instances of InputManager\n");
    EXPECT_EQ(GetManagerInSlot(kInputManagerSlot), nullptr);
    EXPECT_NE(GetManagerInSlot(kTagManagerSlot), nullptr);

    // Several problems in one text, in slot order; level slots are never reported.
    Object* time = GetManagerInSlot(kTimeManagerSlot);
    DestroyObjectNow(time);
    Object* extraTags = CreateManagerFromCode(78);
    Object* renderA = CreateManagerFromCode(kRenderSettings);
    Object* renderB = CreateManagerFromCode(kRenderSettings);
    EXPECT_EQ(VerifyGlobalManagerSlots(),
              " Too many instances of InputManager Too many instances of TagManager Missing TimeManager");
    EXPECT_EQ(GetManagerInSlot(kRenderSettingsSlot), nullptr);
    for (Object* object : {extraInput, extraTags, renderA, renderB})
        DestroyObjectNow(object);
    DestroyObjectNow(GetManagerInSlot(kDelayedCallManagerSlot));
    EXPECT_EQ(VerifyGlobalManagerSlots(), " Missing TimeManager Missing DelayedCallManager");
}

TEST_F(GlobalManagersTest, LevelManagersComeWithScenesAndGo)
{
    std::string path = WriteMainData(kGlobalClasses);
    LogCapture console;
    ASSERT_EQ(PreloadGlobalManagers(path), "");
    ASSERT_EQ(PlayerLoadGlobalManagers(path), "");
    std::vector<Object*> globals;
    for (int slot = 0; slot < kGlobalManagerSlotCount; ++slot)
        globals.push_back(GetManagerInSlot(slot));

    // Before the first scene: the global managers again, the level managers from code.
    LogCapture& log = console;
    log.Clear();
    PostLoadQueue empty(kMemTempAlloc);
    InstallLoadedManagers(empty);
    for (int slot = 0; slot < kGlobalManagerSlotCount; ++slot)
        EXPECT_EQ(GetManagerInSlot(slot), globals[static_cast<size_t>(slot)]) << slot;
    for (int slot = kGlobalManagerSlotCount; slot < kManagerSlotCount; ++slot)
    {
        ASSERT_NE(GetManagerInSlot(slot), nullptr) << slot;
        EXPECT_TRUE(Object::IsDerivedFrom(GetManagerInSlot(slot)->GetClassID(), kClassLevelGameManager));
    }
    EXPECT_TRUE(log.All().empty());

    DynamicArray<int> ids;
    CollectLevelManagerIDs(ids);
    ASSERT_EQ(ids.Size(), 5u);
    EXPECT_EQ(ids[0], GetManagerInSlot(kSceneSettingsSlot)->GetInstanceID());
    EXPECT_EQ(ids[4], GetManagerInSlot(kNavMeshSettingsSlot)->GetInstanceID());

    // The next scene: the old level managers go, the scene brings render settings
    // twice (reported, the lower address wins) and no lightmap settings.
    DestroyLevelManagers();
    for (int id : ids)
        EXPECT_EQ(Object::FindByInstanceID(id), nullptr);
    for (int slot = kGlobalManagerSlotCount; slot < kManagerSlotCount; ++slot)
        EXPECT_EQ(GetManagerInSlot(slot), nullptr);
    EXPECT_EQ(GetManagerInSlot(kTimeManagerSlot), globals[kTimeManagerSlot]);

    Object* renderA = Object::Produce(kRenderSettings, 0, kMemBaseObject, kCreateObjectDefault);
    Object* renderB = Object::Produce(kRenderSettings, 0, kMemBaseObject, kCreateObjectDefault);
    PostLoadQueue queue(kMemTempAlloc);
    queue.Add(renderA);
    queue.Add(renderB);
    InstallLoadedManagers(queue);
    EXPECT_EQ(queue.GetBucket(0).Size(), 0u);
    EXPECT_EQ(GetManagerInSlot(kRenderSettingsSlot), std::min(renderA, renderB));
    ASSERT_NE(GetManagerInSlot(kLightmapSettingsSlot), nullptr);
    EXPECT_EQ(GetManagerInSlot(kLightmapSettingsSlot)->GetClassID(), kLightmapSettings);
    ASSERT_EQ(log.All().size(), 1u);
    EXPECT_EQ(log.All()[0].text, "Multiple managers are loaded of type: RenderSettings");
    EXPECT_EQ(log.All()[0].context, nullptr);

    // With every level slot empty there is nothing to collect or destroy.
    DestroyLevelManagers();
    DestroyObjectNow(std::max(renderA, renderB));
    DynamicArray<int> none;
    CollectLevelManagerIDs(none);
    EXPECT_EQ(none.Size(), 0u);
    DestroyLevelManagers();
    EXPECT_EQ(GetManagerInSlot(kTagManagerSlot), globals[kTagManagerSlot]);
}
