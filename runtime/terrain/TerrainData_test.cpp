/*
 * Tests terrain data through its notifications, its stored bytes and its repair of bad content. A
 * handler registered for transforms logs the notifications into function-local statics, which
 * outlive a single test: the fixture empties the log before each one, and the post-load test
 * resets the other two itself. The stream tests write a terrain to bytes, read them into a second
 * object, whole or damaged on purpose, and compare the results. The last test reads bytes written
 * by the content tool and expects the engine to write the same ones.
 */
#include "runtime/terrain/TerrainTestSupport.h"

#include "runtime/objects/MessageRegistry.h"
#include "runtime/player/ObjectDestruction.h"

#include <limits>

namespace terrain_test
{
namespace
{
std::vector<std::pair<InstanceID, int>>& Heard()
{
    static std::vector<std::pair<InstanceID, int>> s_Heard;
    return s_Heard;
}

// The terrain whose detail prototypes a notification looks at (null: none).
TerrainData*& Watched()
{
    static TerrainData* s_Watched = nullptr;
    return s_Watched;
}

// Whether the watched terrain's detail prototypes were still dirty at each notification.
std::vector<bool>& DirtyWhenHeard()
{
    static std::vector<bool> s_Dirty;
    return s_Dirty;
}

// Runs once for each transform that gets the message and logs its game object's id with the flags,
// or id 0 without a game object. The dirty state has to be sampled here, during the call, because
// after PostLoad returns the order of refresh and notification can no longer be seen.
void RecordTerrainChanged(Object* receiver, int, MessageData& data)
{
    const Component* transform = static_cast<Component*>(receiver);
    GameObject* gameObject = transform->GetGameObjectPtr();
    Heard().emplace_back(gameObject ? gameObject->GetInstanceID() : 0, data.GetInt());
    if (Watched())
        DirtyWhenHeard().push_back(Watched()->GetDetailDatabase().ArePrototypesDirty());
}

class TerrainDataTest : public TerrainFixture
{
protected:
    void SetUp() override
    {
        TerrainFixture::SetUp();
        objects_test::RebuildMessageRegistry(
            [] { RegisterMessageHandler(kClassTransform, kOnTerrainChanged, &RecordTerrainChanged, 0); });
        // Cleared last, so that nothing heard during the set-up counts in a test.
        Heard().clear();
    }
};

using TerrainDataDefaultsTest = TerrainDataTest;

// Terrain data made in code has a base map of 512 x 512.
TEST_F(TerrainDataDefaultsTest, TheBaseMapResolutionDefaultsTo512)
{
    TerrainData* data = NewTerrainData();
    EXPECT_EQ(data->GetSplatDatabase().GetBaseMapResolution(), 512);
}

// With bit 2 the post-load refreshes the detail prototypes before the trees' refresh
// tells the users, so no user hears of the terrain while its details are stale; without
// it the details stay marked for a later refresh.
using TerrainDataPostLoadTest = TerrainDataTest;

TEST_F(TerrainDataPostLoadTest, PostLoadRefreshesTheDetailPrototypesBeforeTheUsersHear)
{
    for (const int mode : {2, 0})
    {
        SCOPED_TRACE(mode);
        TerrainData* data = NewTerrainData();
        data->AddUser(NewObject("user", Vector3f(0, 0, 0)));
        // Without this the mode 2 expectations would prove nothing, as the flag could have been
        // clear from the start.
        ASSERT_TRUE(data->GetDetailDatabase().ArePrototypesDirty()) << "made in code: not refreshed yet";
        Heard().clear();
        DirtyWhenHeard().clear();
        Watched() = data;
        data->PostLoad(mode);
        // Reset before the first assertion: a failing ASSERT leaves the test at once, and the
        // static would go on pointing at this terrain in later tests.
        Watched() = nullptr;
        // The trees' refresh and the post-load itself each tell the user.
        ASSERT_EQ(DirtyWhenHeard().size(), 2u);
        // Mode 2 expects false, as the refresh ran before either message; mode 0 expects true, as
        // PostLoad marks the prototypes dirty and leaves them so.
        EXPECT_EQ(DirtyWhenHeard()[0], mode != 2);
        EXPECT_EQ(DirtyWhenHeard()[1], mode != 2);
        EXPECT_EQ(data->GetDetailDatabase().ArePrototypesDirty(), mode != 2);
    }
}

TEST_F(TerrainDataTest, UsersAreASetNotifiedInIdOrderSkippingDestroyedOnes)
{
    TerrainData* data = NewTerrainData();
    GameObject* a = NewObject("a", Vector3f(0, 0, 0));
    GameObject* b = NewObject("b", Vector3f(0, 0, 0));
    GameObject* gone = NewObject("gone", Vector3f(0, 0, 0));
    // Added as b, then a, then a again, to show that neither insertion order nor repetition
    // matters.
    data->AddUser(b);
    data->AddUser(a);
    data->AddUser(a);
    data->AddUser(gone);
    EXPECT_EQ(data->GetUsers().size(), 3u);
    data->RemoveUser(NewObject("never", Vector3f(0, 0, 0)));
    EXPECT_EQ(data->GetUsers().size(), 3u);
    EXPECT_TRUE(data->HasUser(a));

    // Read now, because the pointer must not be followed once the object is destroyed.
    const InstanceID goneID = gone->GetInstanceID();
    DestroyObjectImmediate(gone);
    data->NotifyUsers(kTerrainTreeInstancesChanged);
    std::vector<InstanceID> expected = {a->GetInstanceID(), b->GetInstanceID()};
    std::sort(expected.begin(), expected.end());
    ASSERT_EQ(Heard().size(), 2u);
    EXPECT_EQ(Heard()[0], std::make_pair(expected[0], 2));
    EXPECT_EQ(Heard()[1], std::make_pair(expected[1], 2));
    // The destroyed user stays in the set; notifying changes nothing.
    EXPECT_EQ(data->GetUsers().count(goneID), 1u);

    // Destruction tells the users first.
    Heard().clear();
    // Emptied before the terrain is destroyed, so the fixture's list keeps no entry for it.
    m_Assets.clear();
    DestroyObjectImmediate(data);
    ASSERT_EQ(Heard().size(), 2u);
    EXPECT_EQ(Heard()[0].second, kTerrainWillBeDestroyed);
}

// The source gets values that differ from the defaults, such as an alphamap side of 256 instead of
// 512, so a field that was not stored or not read shows up as its default in the copy.
TEST_F(TerrainDataTest, WrittenBytesReadBackToTheSameValues)
{
    TerrainData* source = NewTerrainData();
    source->GetSplatDatabase().GetSplatPrototypes().resize(2);
    source->GetSplatDatabase().GetSplatPrototypes()[1].tileOffset = Vector2f(3, 4);
    source->GetSplatDatabase().SetAlphamapResolution(256);
    DetailDatabase& details = source->GetDetailDatabase();
    // A grid of 2 x 2 patches, hence the four patches below, with 8 x 8 cells each. The read
    // checks that the patches fit this layout.
    details.SetPatchLayout(2, 8);
    details.GetPatches().resize(4);
    // Three layers of 8 x 8 counts each, naming prototypes that exist.
    details.GetPatches()[3].layerIndices = {1, 2, 3};
    details.GetPatches()[3].numberOfObjects.assign(3 * 8 * 8, 0);
    details.GetPatches()[3].numberOfObjects[0] = 9;
    // Four prototypes, so that 3, the highest layer index used above, names an existing one.
    details.GetDetailPrototypes().resize(4);
    details.GetDetailPrototypes()[0].renderMode = kDetailVertexLit;
    details.GetRandomRotations() = {Vector3f(1, 2, 3)};
    TreeDatabase& trees = source->GetTreeDatabase();
    trees.GetTreePrototypes().resize(2);
    trees.GetTreePrototypes()[1].bendFactor = 0.5f;
    for (int i = 0; i < 3; ++i)
    {
        TreeInstance tree;
        tree.position = Vector3f(0.1f * static_cast<float>(i), 0.2f, 0.3f);
        tree.widthScale = 1.5f;
        tree.color = ColorRGBA32(10, 20, 30, 40);
        tree.index = i % 2;
        // Not part of the transfer, so the copy must show the default 0 and not 99.
        tree.temporaryDistance = 99.0f;
        trees.GetInstances().push_back(tree);
    }
    const std::vector<uint8_t> bytes = WriteTerrainData(*source);

    TerrainData* copy = NewTerrainData(0);
    // Whatever it held before, the copy holds exactly the stream's three trees.
    copy->GetTreeDatabase().GetInstances().resize(7);
    ReadTerrainData(*copy, bytes);
    const std::vector<TreeInstance>& read = copy->GetTreeDatabase().GetInstances();
    ASSERT_EQ(read.size(), 3u);
    // The third tree has i = 2, and 0.1f doubled is exactly 0.2f, so no tolerance is needed.
    EXPECT_EQ(read[2].position, Vector3f(0.2f, 0.2f, 0.3f));
    EXPECT_EQ(read[1].color, ColorRGBA32(10, 20, 30, 40));
    EXPECT_EQ(read[1].index, 1);
    // Run-time members are not stored.
    EXPECT_EQ(read[0].temporaryDistance, 0.0f);
    EXPECT_EQ(copy->GetTreeDatabase().GetTreePrototypes()[1].bendFactor, 0.5f);
    EXPECT_EQ(copy->GetSplatDatabase().GetSplatPrototypes()[1].tileOffset, Vector2f(3, 4));
    EXPECT_EQ(copy->GetSplatDatabase().GetAlphamapResolution(), 256);
    EXPECT_EQ(copy->GetDetailDatabase().GetPatches()[3].layerIndices, (std::vector<uint8_t>{1, 2, 3}));
    EXPECT_EQ(copy->GetDetailDatabase().GetPatches()[3].numberOfObjects, details.GetPatches()[3].numberOfObjects);
    EXPECT_EQ(copy->GetDetailDatabase().GetDetailPrototypes()[0].renderMode, kDetailVertexLit);
    EXPECT_EQ(copy->GetHeightmap().GetHeights(), source->GetHeightmap().GetHeights());
    EXPECT_EQ(copy->GetHeightmap().GetPrecomputedErrors(), source->GetHeightmap().GetPrecomputedErrors());
    EXPECT_EQ(copy->GetHeightmap().GetSize(), Vector3f(64, 20, 64));
    // And writing the copy gives the same bytes.
    EXPECT_EQ(WriteTerrainData(*copy), bytes);
}

TEST_F(TerrainDataTest, BadStreamsLoadAsAnEmptyTerrainWithOneError)
{
    TerrainData* source = NewTerrainData();
    // The trees' default index 0 names this one prototype, so the instances are valid and their
    // absence later comes from the damaged stream.
    source->GetTreeDatabase().GetTreePrototypes().resize(1);
    source->GetTreeDatabase().GetInstances().resize(2);
    const std::vector<uint8_t> good = WriteTerrainData(*source);

    struct Case
    {
        const char* what;
        std::vector<uint8_t> bytes;
    };
    std::vector<Case> cases;
    cases.push_back({"truncated", std::vector<uint8_t>(good.begin(), good.begin() + static_cast<long>(good.size() / 2))});
    // Cut before the heightmap: what is missing would read as an empty grid.
    cases.push_back({"cut", std::vector<uint8_t>(good.begin(), good.begin() + 40)});
    // The heightmap's width: the last 5 words are width, height, levels and the scale.
    std::vector<uint8_t> wrongWidth = good;
    // Width, height, levels and the three scale components make six words of four bytes, so the
    // width starts 24 bytes before the end.
    const size_t widthAt = good.size() - 6 * 4;
    // Changes the low byte from 65 to 66, while the stream still carries 65 * 65 heights.
    wrongWidth[widthAt] = 66;
    cases.push_back({"width", wrongWidth});
    std::vector<uint8_t> hugeLevels = good;
    // The levels are the fourth word from the end and offset 3 is their high byte, which adds
    // 0x40000000 to the count.
    hugeLevels[good.size() - 4 * 4 + 3] = 0x40;
    cases.push_back({"levels", hugeLevels});
    // The heights' count (right after the name and the two databases) made huge.
    std::vector<uint8_t> hugeCount = good;
    const uint32_t samples = 65 * 65;
    // Searches at every byte offset for the value 4225 and alters only the first match. Setting
    // its high byte to 0x7f gives 0x7f001081, far more heights than the stream holds. The memcmp
    // avoids reading an unaligned integer.
    for (size_t i = 0; i + 4 <= hugeCount.size(); ++i)
        if (std::memcmp(&hugeCount[i], &samples, 4) == 0)
        {
            hugeCount[i + 3] = 0x7f;
            break;
        }
    cases.push_back({"count", hugeCount});

    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // Starts with a filled heightmap, so the empty one expected below shows that the old
        // content was cleared too.
        TerrainData* data = NewTerrainData();
        LogCapture log;
        ReadTerrainData(*data, c.bytes);
        EXPECT_TRUE(data->GetHeightmap().GetHeights().empty());
        EXPECT_EQ(data->GetHeightmap().GetWidth(), 0);
        EXPECT_TRUE(data->GetTreeDatabase().GetInstances().empty());
        int damaged = 0;
        for (const auto& message : log.Messages())
            damaged += message.text.find("is damaged") != std::string::npos;
        EXPECT_EQ(damaged, 1);
        // An empty terrain answers its queries.
        EXPECT_EQ(data->GetHeightmap().GetInterpolatedHeight(0.5f, 0.5f), 0.0f);
        std::vector<int> patches;
        data->GetHeightmap().RecomputeInvalidPatches(patches);
        EXPECT_TRUE(patches.empty());
    }
}

TEST_F(TerrainDataTest, ConsistencyDropsTreesOfMissingPrototypesOnceEachAndClampsPositions)
{
    TerrainData* data = NewTerrainData();
    TreeDatabase& trees = data->GetTreeDatabase();
    trees.GetTreePrototypes().resize(2);
    // With two prototypes only 0 and 1 are valid. Index 5 appears twice to show that it is
    // reported once, and -1 covers the lower bound.
    for (int index : {5, 0, 5, -1, 1})
    {
        TreeInstance tree;
        tree.index = index;
        tree.position = Vector3f(1.5f, -0.2f, 0.3f);
        trees.GetInstances().push_back(tree);
    }
    LogCapture log;
    data->CheckConsistency();
    ASSERT_EQ(trees.GetInstances().size(), 2u);
    EXPECT_EQ(trees.GetInstances()[0].index, 0);
    EXPECT_EQ(trees.GetInstances()[1].index, 1);
    // x is clamped from 1.5 to 1 and y from -0.2 to 0, while z is inside the range and stays 0.3.
    EXPECT_EQ(trees.GetInstances()[0].position, Vector3f(1, 0, 0.3f));
    std::vector<std::string> errors;
    for (const auto& message : log.Messages())
        errors.push_back(message.text);
    // The messages come in ascending index order, not in the order of the trees, because the bad
    // indices are gathered in a set.
    EXPECT_EQ(errors, (std::vector<std::string>{"Tree removed: invalid prototype index -1",
                                                "Tree removed: invalid prototype index 5"}));
}
} // namespace
} // namespace terrain_test

#include "tools/serialized/SerializedFileWriter.h"
#include "tools/serialized/TerrainDescription.h"

namespace terrain_test
{
namespace
{
// The content tool writes terrain data on its own; the engine reads it and writes the
// same bytes back.
TEST_F(TerrainDataTest, TheContentToolsTerrainFormReadsAsTheHill)
{
    serialized::TerrainDescription description;
    std::string why;
    ASSERT_TRUE(serialized::ParseTerrainDescription("name Hill; samples 65; size 64 20 64; height 2 + 16 * max(0, 1 - r*r)",
                                        description, why))
        << why;
    serialized::FieldWriter fields;
    ASSERT_TRUE(serialized::WriteTerrainData(description, fields, why)) << why;
    TerrainData* data = NewTerrainData(0);
    LogCapture log;
    ReadTerrainData(*data, fields.Bytes());
    EXPECT_TRUE(log.Messages().empty());
    EXPECT_STREQ(data->GetName(), "Hill");
    const Heightmap& heightmap = data->GetHeightmap();
    EXPECT_EQ(heightmap.GetSize(), Vector3f(64, 20, 64));
    // The expected heights take r as 0 at the centre, giving 2 + 16 = 18, and as at least 1 on the
    // border, where max holds the second term at 0 and leaves 2. The corner lies farther out and
    // would fall below 2 without the max.
    EXPECT_NEAR(heightmap.GetInterpolatedHeight(0.5f, 0.5f), 18.0f, 1e-3f);
    EXPECT_NEAR(heightmap.GetInterpolatedHeight(0.0f, 0.5f), 2.0f, 1e-3f);
    EXPECT_NEAR(heightmap.GetInterpolatedHeight(0.0f, 0.0f), 2.0f, 1e-3f);
    // The tool's patch errors are the engine's.
    TerrainData* hill = NewTerrainData(2);
    hill->SetName("Hill");
    EXPECT_EQ(hill->GetHeightmap().GetHeights(), heightmap.GetHeights());
    EXPECT_EQ(hill->GetHeightmap().GetPrecomputedErrors(), heightmap.GetPrecomputedErrors());
    EXPECT_EQ(hill->GetHeightmap().GetMinMaxPatchHeights(), heightmap.GetMinMaxPatchHeights());
    // Compares the whole stream, so fields not looked at one by one above are covered as well.
    EXPECT_EQ(WriteTerrainData(*data), fields.Bytes());

    // Each text has one mistake: a sample count of 64 where 65 passes, a zero in the size, an
    // unclosed bracket, an unknown name in the formula, min with a single argument, and an unknown
    // key.
    for (const char* bad : {"samples 64", "size 1 0 1", "height 1 + (2", "height q", "height min(1)", "colour 3"})
    {
        serialized::TerrainDescription refused;
        EXPECT_FALSE(serialized::ParseTerrainDescription(bad, refused, why)) << bad;
        EXPECT_FALSE(why.empty());
    }
}
} // namespace
} // namespace terrain_test
