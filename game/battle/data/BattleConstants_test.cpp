// The game's constants, the battle's text, number, time and task helpers,
// running a program, and value ranges.
#include "api/Transform.h"
#include "game/base/CompositeTasks.h"
#include "game/battle/data/BattleUnitsTestSupport.h"
#include "game/battle/data/MorvaUtility.h"
#include "game/data/player/GamePlayer.h"

#include <limits>
#include <set>

namespace
{
using namespace game;
using objrt::Ref;
using System::String;

// Adds nothing to the shared battle fixture; it gives these tests a group name of their own, by
// which they can be picked out and run.
class BattleConstantsTest : public battle_units_test::BattleUnitsFixture
{
};

TEST_F(BattleConstantsTest, ConstantsHoldTheirValuesOnce)
{
    MorvaConstant::Statics& s = MorvaConstant::S();
    EXPECT_EQ(objrt::ToUtf8(s.UNIT_PREFAB_DIRECTORY), "MorvaCharacters/");
    EXPECT_EQ(objrt::ToUtf8(s.MORVA_DEFAULT_DUNGEON_RESOURCE_DIRECTORY), "DungeonSelect/TavimorLevel_1");
    EXPECT_EQ(objrt::ToUtf8(s.MORVA_DEFAULT_TERRAIN_RESOURCE_DIRECTORY), "Terrains/OldharthTerrain0001");
    EXPECT_EQ(objrt::ToUtf8(s.DAMAGE_NUM_PREFAB), "UIElement/DamageNum");
    // The streaming path depends on where the tests run, so it is asked for and only the part
    // after it is fixed.
    const std::string streaming = objrt::ToUtf8(GameUtility::get_StreamingAssetPath());
    EXPECT_EQ(objrt::ToUtf8(s.MORVA_TERRAIN_PVP_STREAMING_DIRECTORY), streaming + "/Terrains/Arena_Map");
    EXPECT_EQ(objrt::ToUtf8(s.ANIMATION_MAP->get_Item(UnitAnimName::DEATH)), "death");
    EXPECT_EQ(objrt::ToUtf8(s.ANIMATION_MAP->get_Item(UnitAnimName::SPECIAL)), "special");
    EXPECT_EQ(s.ANIMATION_MAP->get_Count(), 9);
    // A set drops order and repeats, so this shows that the slots in use are 0 to 5, not which
    // entry leads to which slot.
    std::set<int32_t> slots;
    for (int32_t slot : *s.FORMATION_ID_CONVERTER)
        slots.insert(slot);
    EXPECT_EQ(slots, (std::set<int32_t>{0, 1, 2, 3, 4, 5}));
    EXPECT_EQ(s.EFFECT_LIST->get_Count(), 24);
    EXPECT_EQ(s.EFFECT_SOUND_LIST->get_Count(), 6);
    EXPECT_EQ(s.UI_SOUND_LIST->get_Count(), 8);
    // Compared exactly: the constant has to be the very float that 42 / 255 gives, not a rounded
    // 0.165.
    EXPECT_EQ(s.TEXT_COLOR_GREEN.r, 42.0f / 255.0f);
    EXPECT_EQ(s.INVALID_POS.z, -1000.0f);
    EXPECT_EQ(s.PLAYER_DEFAULT_MOVE_DIRECTION.x, -1.0f);
    EXPECT_EQ(s.CAMERA_ZOOM_TIME, 0.15f);
    EXPECT_EQ(s.SHOP_PEDDLER_APPEAR_CHANCE, 0.1f);
    EXPECT_EQ(objrt::ToUtf8(s.SHARD_ICON_TEXT), "{S}");
    EXPECT_EQ(s.DEFAULT_UNITID, 110u);
}

TEST_F(BattleConstantsTest, TextsAndNumbersAreReadAsTheBattleNeeds)
{
    // Rounds down, but never below 1: 2.9 gives 2, while 0.4 would floor to 0 and -3.5 to -4, and
    // both come back as 1.
    EXPECT_EQ(MorvaUtility::morvaFloor(2.9f), 2);
    EXPECT_EQ(MorvaUtility::morvaFloor(0.4f), 1);
    EXPECT_EQ(MorvaUtility::morvaFloor(-3.5f), 1);
    // Without the f these are doubles and take the double form, which has to agree with the float
    // one. 1e12 is too large for an int and is held at its upper end.
    EXPECT_EQ(MorvaUtility::morvaFloor(2.9), 2);
    EXPECT_EQ(MorvaUtility::morvaFloor(-3.5), 1);
    EXPECT_EQ(MorvaUtility::morvaFloor(1e12), INT32_MAX);
    // The single-float form at its edges: NaN and below 1 are 1, the largest float under
    // 2^31 is kept, beyond it the int range's end.
    EXPECT_EQ(MorvaUtility::morvaFloor(std::numeric_limits<float>::quiet_NaN()), 1);
    EXPECT_EQ(MorvaUtility::morvaFloor(0.999f), 1);
    EXPECT_EQ(MorvaUtility::morvaFloor(1.0f), 1);
    EXPECT_EQ(MorvaUtility::morvaFloor(1000.75f), 1000);
    // Floats just below 2^31 are 128 apart, so the largest is 2147483648 - 128 = 2147483520, which
    // still fits an int. The next float is 2^31 itself and doesn't.
    EXPECT_EQ(MorvaUtility::morvaFloor(2147483520.0f), 2147483520);
    EXPECT_EQ(MorvaUtility::morvaFloor(2147483648.0f), INT32_MAX);
    EXPECT_EQ(MorvaUtility::morvaFloor(1e12f), INT32_MAX);
    EXPECT_EQ(MorvaUtility::morvaFloor(std::numeric_limits<float>::infinity()), INT32_MAX);
    // Letter case counts: fire is found, while Fire is unknown and gives NONE.
    const std::pair<const char*, ELEMENT_TYPE> elements[] = {
        {"fire", ELEMENT_TYPE::FIRE}, {"Fire", ELEMENT_TYPE::NONE}, {"all", ELEMENT_TYPE::ALL_ELEMENT},
        {"", ELEMENT_TYPE::NONE},     {"dark", ELEMENT_TYPE::DARK}, {"earth", ELEMENT_TYPE::EARTH},
    };
    for (const auto& [text, type] : elements)
        EXPECT_EQ(MorvaUtility::parseElementType(String::NewUtf8(text)), type) << text;
    EXPECT_EQ(MorvaUtility::parseElementType(nullptr), ELEMENT_TYPE::NONE);
    // Zeros fill the name up to four digits, for a number as for a text: 7 becomes 0007 and 123
    // becomes 0123. Five digits stay whole and aren't cut.
    EXPECT_EQ(objrt::ToUtf8(MorvaUtility::formatPrefabName(7u)), "0007");
    EXPECT_EQ(objrt::ToUtf8(MorvaUtility::formatPrefabName(String::NewUtf8("123"))), "0123");
    EXPECT_EQ(objrt::ToUtf8(MorvaUtility::formatPrefabName(String::NewUtf8("12345"))), "12345");
    // A single random draw could pass by luck, so both ends are tried fifty times: a chance of 1
    // has to hit each time and a chance of 0 must not hit once.
    for (int i = 0; i < 50; ++i)
    {
        EXPECT_TRUE(MorvaUtility::isChanceHit(1.0f));
        EXPECT_FALSE(MorvaUtility::isChanceHit(0.0f));
    }
    // The result is local time, so it is turned back to universal time first; otherwise the test
    // would depend on the machine's time zone.
    const System::DateTime epoch = MorvaUtility::ConvertUnixTimeToLocalDateTime(0);
    EXPECT_EQ(epoch.ToUniversalTime().get_Ticks(), System::DateTime::UnixEpochTicks);
    // A tick is 100 nanoseconds, so 1.5 seconds are 1.5 * 10000000 = 15000000 ticks: the fraction
    // of a second has to survive.
    EXPECT_EQ(MorvaUtility::ConvertUnixTimeToLocalDateTime(1.5).get_Ticks() - epoch.get_Ticks(), 15000000);
}

TEST_F(BattleConstantsTest, TasksAreCutIntoParallelGroups)
{
    Ref<VantaEngine::GameObject> host = objrt::New<VantaEngine::GameObject>(String::NewUtf8("Host"));
    Ref<UlviBase::TaskManager> rizi = host->AddComponent<UlviBase::TaskManager>();
    Ref<MorvaUtility::Tasks> tasks = objrt::New<MorvaUtility::Tasks>();
    for (int i = 0; i < 5; ++i)
        tasks->Add(objrt::New<UlviBase::Task>(Ref<VantaEngine::RiziBehaviour>(rizi)));
    // Five tasks in groups of two make 2, 2 and 1: the last group takes what is left over.
    Ref<MorvaUtility::Tasks> groups = MorvaUtility::generateParallelTaskList(rizi, tasks, 2);
    std::vector<int32_t> sizes;
    for (Ref<UlviBase::Task> group : *groups)
        sizes.push_back(group.Cast<UlviBase::ParallelTasks>()->get_taskCnt());
    EXPECT_EQ(sizes, (std::vector<int32_t>{2, 2, 1}));
    // With no task list the answer is still a list, just an empty one.
    EXPECT_EQ(MorvaUtility::generateParallelTaskList(rizi, nullptr, 2)->get_Count(), 0);
}

TEST_F(BattleConstantsTest, RangesDrawBetweenTheirBoundsAsGiven)
{
    // The first bound can be drawn and the second can't, whichever is larger: 3 to 5 gives 3 or 4,
    // and 5 to 3 gives 5 or 4. Equal bounds give that one number.
    const struct
    {
        int32_t min, max;
        std::set<int32_t> seen;
    } cases[] = {{3, 5, {3, 4}}, {5, 3, {4, 5}}, {5, 5, {5}}, {0, 0, {0}}};
    for (const auto& c : cases)
    {
        Ref<IntRange> range = objrt::New<IntRange>(c.min, c.max);
        std::set<int32_t> seen;
        // With at most two possible values, 200 draws all but surely show each of them, so the
        // whole set can be compared. That also catches a value outside the range.
        for (int i = 0; i < 200; ++i)
            seen.insert(range->getRandom());
        EXPECT_EQ(seen, c.seen) << c.min << ", " << c.max;
    }
    Ref<FloatRange> offsets = objrt::New<FloatRange>(-1.0f, 1.0f);
    for (int i = 0; i < 200; ++i)
    {
        const float value = offsets->getRandom();
        // The other way round from the whole numbers: the lower bound is left out and the upper
        // one may come. ASSERT ends the test at the first bad draw instead of reporting up to 200.
        ASSERT_GT(value, -1.0f);
        ASSERT_LE(value, 1.0f);
    }
    EXPECT_EQ(objrt::New<FloatRange>()->getRandom(), 0.0f);
    EXPECT_EQ(objrt::New<IntRange>()->getRandom(), 0);
}

TEST_F(BattleConstantsTest, ProgramsRunWithoutAShell)
{
    // The quotes hold b c together and are dropped, so echo gets two arguments, a and b c;ls, and
    // prints them with a space between. A shell would have ended the command at the semicolon and
    // run ls.
    EXPECT_EQ(objrt::ToUtf8(MorvaUtility::ExecuteCommand(String::NewUtf8("echo"), String::NewUtf8("a \"b c\";ls"))),
              "a b c;ls\n");
    // Counted before the failing call, so earlier entries in the log don't matter: the call has to
    // add exactly one.
    const int errors = Logged("ExecuteCommand(), exception = ");
    EXPECT_EQ(objrt::ToUtf8(MorvaUtility::ExecuteCommand(String::NewUtf8("no-such-program-here"), nullptr)), "");
    EXPECT_EQ(Logged("ExecuteCommand(), exception = "), errors + 1);
}

TEST_F(BattleConstantsTest, PositionsAreTakenInTheObjectsFrames)
{
    Ref<VantaEngine::GameObject> camera = objrt::New<VantaEngine::GameObject>(String::NewUtf8("Camera"));
    const VantaEngine::Vector3 point(1.0f, 2.0f, 3.0f);
    // With a camera at its starting place and no offset, the point comes back unchanged but for
    // rounding.
    const VantaEngine::Vector3 same = MorvaUtility::calculatePosIn2D(camera, point, VantaEngine::Vector3::get_zero());
    EXPECT_NEAR(same.x, 1.0f, 1e-5f);
    EXPECT_NEAR(same.y, 2.0f, 1e-5f);
    EXPECT_NEAR(same.z, 3.0f, 1e-5f);
    // An unturned camera: up is up, and z points towards the camera.
    const VantaEngine::Vector3 above =
        MorvaUtility::calculatePosIn2D(camera, point, VantaEngine::Vector3(0.0f, 1.0f, 1.0f));
    // The offset (0, 1, 1) is added to y and taken from z: 2 + 1 = 3 and 3 - 1 = 2.
    EXPECT_NEAR(above.y, 3.0f, 1e-5f);
    EXPECT_NEAR(above.z, 2.0f, 1e-5f);
    Ref<VantaEngine::GameObject> unit = objrt::New<VantaEngine::GameObject>(String::NewUtf8("Unit"));
    unit->get_transform()->set_position(point);
    // This form starts from the object's own position: 1 + 1 = 2 on x.
    const VantaEngine::Vector3 local = MorvaUtility::calculatePosIn2D(unit, VantaEngine::Vector3(1.0f, 0.0f, 0.0f));
    EXPECT_EQ(local.x, 2.0f);
    MorvaUtility::flipXScale(unit);
    EXPECT_EQ(unit->get_transform()->get_localScale().x, -1.0f);
}

TEST_F(BattleConstantsTest, ObjectChoresReachEveryChildAndLeaveMissingObjectsAlone)
{
    Ref<VantaEngine::GameObject> root = objrt::New<VantaEngine::GameObject>(String::NewUtf8("Root"));
    Ref<VantaEngine::GameObject> child = objrt::New<VantaEngine::GameObject>(String::NewUtf8("Child"));
    // A third level is needed: a helper that stopped at the direct children would leave the
    // grandchild on its old layer.
    Ref<VantaEngine::GameObject> grandchild = objrt::New<VantaEngine::GameObject>(String::NewUtf8("Grandchild"));
    child->get_transform()->set_parent(root->get_transform());
    grandchild->get_transform()->set_parent(child->get_transform());
    MorvaUtility::SetLayerRecursively(root, 9);
    for (const Ref<VantaEngine::GameObject>& object : {root, child, grandchild})
        EXPECT_EQ(object->get_layer(), 9);
    // These calls have nothing to compare; they pass by returning without a crash.
    MorvaUtility::SetLayerRecursively(nullptr, 9);
    MorvaUtility::SetButtonsEnable(nullptr, true);
    MorvaUtility::SetGameObjectRendererActive(nullptr, true);
    MorvaUtility::SetAlphaForAllChildren(nullptr, 0.5f);
    // A fade of a missing object waits one frame and ends.
    for (Ref<System::Collections::IEnumerator> fade :
         {Ref<System::Collections::IEnumerator>(MorvaUtility::SetAlphaForAllChildren(nullptr, 1.0f, 0.5f)),
          Ref<System::Collections::IEnumerator>(MorvaUtility::SetAlphaForGameObject(nullptr, 1.0f, 0.5f))})
    {
        EXPECT_TRUE(fade->MoveNext());
        EXPECT_FALSE(fade->MoveNext());
    }
}
}
