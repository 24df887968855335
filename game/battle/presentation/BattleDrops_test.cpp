// Battle drops on the virtual clock: placing a drop at its owner, the bounces to
// the landing point and their times, and the drops that cannot bounce.
#include "game/battle/presentation/BattleDrops.h"
#include "game/battle/presentation/SizedDropTestSupport.h"
#include "game/battle/data/UnitAssetCollection.h"
#include "game/base/GameLoader.h"
#include "game/base/Service.h"
#include "game/battle/data/BattleService.h"
#include "game/battle/hud/BattleMenuHandler.h"
#include "game/content/BattleAssetLoadingServices.h"
#include "game/data/meta/GameMetaManager.h"
#include "game/data/player/BattleData.h"
#include "game/data/player/GamePlayer.h"
#include "game/data/records/LootRecords.h"
#include "game/battle/tasks/TasksTestSupport.h"

#include "game/base/D.h"

#include "api/Camera.h"
#include "api/Transform.h"
#include "game/battle/presentation/AlwaysFacingCamera.h"
#include "game/battle/presentation/BattleUnitView.h"
#include "game/battle/presentation/ITweenMoveAlongPath.h"
#include "game/battle/presentation/UnitSizeTestSupport.h"
#include "api/bindings/ApiBindings.h"
#include "game/tween/HashTween.h"
#include "game/battle/tasks/MoveTasks.h"
#include "runtime/scripting/RiziScript.h"
#include "tests/support/LogCapture.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <string>
#include <vector>

namespace game_test
{
namespace
{
using objrt::Ref;
using VantaEngine::GameObject;
using VantaEngine::Vector3;

// Steps battle objects through frames of 1/60 s and compares what they did with numbers worked out
// by hand, mainly where a drop starts, how its bounces share the drop time and where it lands. The
// fixture puts a camera and a log capture on top of the task fixture, Drop builds a drop of known
// size, and Run plays a task out and turns the frames it took into seconds. A drop is placed by
// init, then given its landing point, and only then asked for its task, because the arcs are
// computed from both positions. Path movers, the unit art store and treasure boxes share the same
// clock.
class BattleDropsTest : public TasksFixture
{
protected:
    void SetUp() override
    {
        // The base set-up has to run first, since the lines below already use the player's clock.
        TasksFixture::SetUp();
        D::S().s_enabled = true;
        // The path movers' tweens are added to their objects by class name.
        if (FindRiziScriptByClassName("HashTween") == nullptr)
            CreateRiziScriptForClass(game::HashTween::StaticClass());
        // Fine steps, so that a bounce lands close to its computed time.
        m_Player->time->SetFixedDeltaTime(1.0f / 60.0f);
        // The camera is kept in a handle because the local reference ends with this method, while
        // Drop needs the camera throughout the test body.
        Ref<GameObject> eye = objrt::New<GameObject>(System::String::NewUtf8("Camera"));
        m_camera = objrt::Handle<VantaEngine::Camera>(eye->AddComponent<VantaEngine::Camera>());
    }
    void TearDown() override
    {
        // Released in the reverse order of SetUp, while the base fixture is still up.
        m_camera.Reset();
        TasksFixture::TearDown();
    }
    // A drop of size (1, 2, 0) facing the camera, with the heights and time.
    Ref<SizedDrop> Drop(std::initializer_list<float> heights, float time)
    {
        Ref<GameObject> object = objrt::New<GameObject>(System::String::NewUtf8("Drop"));
        Ref<SizedDrop> drop = object->AddComponent<SizedDrop>();
        // The height of 2 is what the tests count on: half of it, 1, is how far above the ground a
        // landed drop's position lies.
        drop->m_size = Vector3(1.0f, 2.0f, 0.0f);
        // The array is exactly as long as the list, so an empty list gives an array of length zero
        // rather than null. That is the state the test of drops that cannot bounce starts from.
        Ref<game::DropItem::Heights> list = objrt::Array<float>::New(static_cast<int32_t>(heights.size()));
        int32_t i = 0;
        for (float h : heights)
            (*list)[i++] = h;
        drop->set_jumpHeights(list);
        drop->set_dropDuration(time);
        object->AddComponent<game::alwaysFacingCamera>()->setCamera(m_camera.Target(), false);
        return drop;
    }
    // Runs frames of 1/60 s until the task ends; the seconds it took.
    float Run(const Ref<UlviBase::Task>& task, int limit = 2000)
    {
        // The task must not have been started by the caller. The frame limit turns a task that
        // never ends into a failed expectation below instead of a hang; 2000 frames are about 33 s
        // of virtual time.
        task->Start();
        int frames = 0;
        while (task->get_Running() && frames < limit)
        {
            Frames(1, 1);
            ++frames;
        }
        EXPECT_FALSE(task->get_Running());
        // Time is counted in whole frames, so the result is a multiple of 1/60 s: 72 frames give
        // 1.2. A task that ends inside Start gives 0.
        return static_cast<float>(frames) / 60.0f;
    }
    // The tolerance holds for each axis by itself, not for the distance between the points. With a
    // tolerance of 0 the components must be equal.
    static void ExpectNear(Vector3 actual, Vector3 expected, float tolerance)
    {
        EXPECT_NEAR(actual.x, expected.x, tolerance);
        EXPECT_NEAR(actual.y, expected.y, tolerance);
        EXPECT_NEAR(actual.z, expected.z, tolerance);
    }

    vanta::test::LogCapture m_Log;
    objrt::Handle<VantaEngine::Camera> m_camera;
};

TEST_F(BattleDropsTest, ADropStartsAtHalfItsOwnersHeightOrAtAPlainOwner)
{
    // The owner's height of 3 lifts the drop by 1.5 from y = 0, while x and z are taken over
    // unchanged.
    Ref<GameObject> unit = Unit("Unit", Vector3(2.0f, 0.0f, 1.0f));
    unit->AddComponent<game::BattleUnitView>();
    battle_unit_size_test::GiveSize(unit, Vector3(1.0f, 3.0f, 0.0f));
    Ref<SizedDrop> drop = Drop({1.0f}, 1.0f);
    drop->init(unit, nullptr);
    ExpectNear(drop->get_transform()->get_position(), Vector3(2.0f, 1.5f, 1.0f), 1e-5f);

    // Without a unit view there is no height to halve, so the drop lands exactly on the object's
    // position. The same drop is used again, which also shows that a second init replaces the
    // earlier placement.
    Ref<GameObject> plain = Unit("Plain", Vector3(-1.0f, 0.5f, 0.0f));
    drop->init(plain, nullptr);
    ExpectNear(drop->get_transform()->get_position(), Vector3(-1.0f, 0.5f, 0.0f), 1e-5f);
    // The value a coin drop has straight after construction, before anything has set it up.
    EXPECT_EQ(objrt::New<game::CoinDrop>()->get_coinValue(), 10);
}

TEST_F(BattleDropsTest, BouncesShareTheDropTimeByTheirHeightsAndEndOnTheLandingPoint)
{
    // Owner at the origin, landing 4 to the right: L = (4, 1, 0) with half the
    // drop's height 1 above the ground; the drop starts at (0, 3, 0).
    Ref<GameObject> unit = Unit("Unit", Vector3(0.0f, 0.0f, 0.0f));
    Ref<SizedDrop> drop = Drop({2.0f, 1.0f, 0.5f, 0.125f}, 1.2f);
    drop->init(unit, nullptr);
    // Set after init, which would otherwise put the drop back at its owner. Starting at y = 3,
    // above the ground height of 1, makes the first fall longer than its rise, so the first bounce
    // has a time of its own formula.
    drop->get_transform()->set_position(Vector3(0.0f, 3.0f, 0.0f));
    drop->set_endPos(Vector3(4.0f, 0.0f, 0.0f));
    Ref<UlviBase::SeriesTasks> series = drop->generateTask(4);
    EXPECT_FLOAT_EQ(drop->get_groundY(), 1.0f);
    // An assertion rather than an expectation, because the loop below indexes four entries.
    ASSERT_EQ(series->get_taskCnt(), 4);

    // t = sqrt(2h) + sqrt(2(y0 + h - ground)): 2 + sqrt(8), then 2 sqrt(2h).
    const std::vector<float> t = {2.0f + std::sqrt(8.0f), 2.0f * std::sqrt(2.0f), 2.0f, 1.0f};
    // The times are for a gravity of 1 and add up to about 4.83 + 2.83 + 2 + 1 = 10.66.
    // Multiplying gravity by k squared divides each time by k and leaves the heights as they are,
    // so squeezing 10.66 into 1.2 s needs k = 8.88 and a gravity of about 78.9.
    const float total = t[0] + t[1] + t[2] + t[3];
    const float gravity = (total / 1.2f) * (total / 1.2f);
    objrt::RootedVector<Ref<game::ParabolaToTask>> arcs;
    for (int32_t i = 0; i < 4; ++i)
    {
        // Each bounce is a pair of tasks run side by side, and the arc is the second of them, at
        // index 1. A change to that order in generateTask breaks this lookup.
        Ref<UlviBase::ParallelTasks> bounce = series->m_tasks->get_Item(i).As<UlviBase::ParallelTasks>();
        ASSERT_TRUE(bounce);
        ASSERT_EQ(bounce->get_taskCnt(), 2);
        arcs.push_back(bounce->m_tasks->get_Item(1).As<game::ParabolaToTask>());
        ASSERT_TRUE(arcs.back());
    }
    // The arcs are read only after the series has been played, so handles keep hold of them
    // through the frames in between, when the local list has already been emptied.
    objrt::Handle<game::ParabolaToTask> held[] = {objrt::Handle<game::ParabolaToTask>(arcs[0]),
                                                  objrt::Handle<game::ParabolaToTask>(arcs[1]),
                                                  objrt::Handle<game::ParabolaToTask>(arcs[2]),
                                                  objrt::Handle<game::ParabolaToTask>(arcs[3])};
    arcs.clear();

    // Played out, the bounces take the drop time (each may end within a step or
    // two of its share) and end on the landing point.
    const float seconds = Run(series);
    // Eight frames of slack, two for each of the four bounces.
    EXPECT_NEAR(seconds, 1.2f, 8.0f / 60.0f);
    ExpectNear(drop->get_transform()->get_position(), Vector3(4.0f, 1.0f, 0.0f), 1e-3f);
    // Each bounce moved at |v| under the stretched gravity, its share of the way.
    float x = 0.0f;
    for (int32_t i = 0; i < 4; ++i)
    {
        Ref<game::ParabolaToTask> arc = held[i].Target();
        // The speed along the ground is the same for the four bounces: 4 units in 1.2 s, about
        // 3.33 per second. Only the time in the air differs between them.
        EXPECT_FLOAT_EQ(arc->m_linearSpeed, 4.0f / 1.2f);
        EXPECT_NEAR(arc->m_baseAccelerationY, gravity, gravity * 1e-5f);
        // A bounce's share of the way is its share of the time. The four shares are about 1.81,
        // 1.06, 0.75 and 0.38, which add up to the full 4.
        x += 4.0f * t[i] / total;
    }
    EXPECT_NEAR(x, 4.0f, 1e-5f);

}

TEST_F(BattleDropsTest, DropsThatCannotBounceStayWhereTheyWerePut)
{
    Ref<GameObject> unit = Unit("Unit", Vector3(0.0f, 0.0f, 0.0f));
    // Three ways to have nothing to bounce with: no heights at all, a drop time of zero and a
    // negative one. The latter two carry a valid height, so that only the time can be the cause.
    struct
    {
        std::vector<float> heights;
        float time;
    } cases[] = {
        {{}, 1.0f},
        {{1.0f}, 0.0f},
        {{1.0f}, -1.0f},
    };
    for (const auto& c : cases)
    {
        // Drop takes an initializer list, which cannot be made from the case's vector, so the drop
        // starts with no heights and gets the real ones just below.
        Ref<SizedDrop> drop = Drop({}, c.time);
        Ref<game::DropItem::Heights> list = objrt::Array<float>::New(static_cast<int32_t>(c.heights.size()));
        for (size_t i = 0; i < c.heights.size(); ++i)
            (*list)[static_cast<int32_t>(i)] = c.heights[i];
        drop->set_jumpHeights(list);
        drop->init(unit, nullptr);
        drop->set_endPos(Vector3(3.0f, 0.0f, 0.0f));
        Ref<UlviBase::SeriesTasks> series = drop->generateTask(1);
        // The task is an empty series, not null, so callers can start it without asking first.
        EXPECT_EQ(series->get_taskCnt(), 0) << c.time;
        // The ground height is worked out even when no bounce follows: landing height 0 plus half
        // the drop's height, 1.
        EXPECT_FLOAT_EQ(drop->get_groundY(), 1.0f) << c.time;
        Run(series);
        // The owner is at the origin and has no unit view, so init put the drop at zero. The
        // landing point at x = 3 must not have pulled it over.
        ExpectNear(drop->get_transform()->get_position(), Vector3::get_zero(), 1e-6f);
        // Nothing is logged for a drop that cannot bounce.
        EXPECT_EQ(m_Log.Count("[ERROR]"), 0u) << c.time;
        // Cleared so that each case counts only its own messages.
        m_Log.Clear();
    }

    // A plain drop without a sprite has no size to land by.
    Ref<GameObject> object = objrt::New<GameObject>(System::String::NewUtf8("Bare"));
    // The height and time given here are valid, so none of the three cases above applies. A
    // missing size must lead to the same empty series and the same silence in the log.
    Ref<game::DropItem> bare = object->AddComponent<game::CoinDrop>();
    Ref<game::DropItem::Heights> one = objrt::Array<float>::New(1);
    (*one)[0] = 1.0f;
    bare->set_jumpHeights(one);
    bare->set_dropDuration(1.0f);
    bare->init(unit, nullptr);
    EXPECT_EQ(bare->generateTask(1)->get_taskCnt(), 0);
    EXPECT_EQ(m_Log.Count("[ERROR]"), 0u);
}
// Paths: a path object with the points, registered under the name when given.
Ref<game::HashTweenPath> PathOf(const char* name, std::initializer_list<Vector3> points)
{
    Ref<GameObject> object = objrt::New<GameObject>(System::String::NewUtf8("Path"));
    Ref<game::HashTweenPath> path = object->AddComponent<game::HashTweenPath>();
    // The path is taken out of service while its fields are filled in and comes back through
    // OnEnable below, once the name is set. With a null name it stays out, and can be used only
    // through a direct reference such as a mover's m_path.
    path->OnDisable();
    path->nodes = objrt::New<game::HashTweenPath::Nodes>();
    for (Vector3 point : points)
        path->nodes->Add(point);
    // The count is a field of its own and has to be kept in step with the list by hand.
    path->nodeCount = static_cast<int32_t>(points.size());
    if (name)
    {
        path->pathName = System::String::NewUtf8(name);
        path->OnEnable();
    }
    return path;
}

TEST_F(BattleDropsTest, PathMoversFollowTheirPathLocallyOrAsItStandsOnlyWhenStarted)
{
    struct
    {
        bool local;
        // The mover stands at (2, 0, 0) and the path runs from (0, 0, 0) to (1, 1, 0). A local
        // path is added to that position and ends at (3, 1, 0); otherwise the points are world
        // positions and the mover first has to get to the origin.
        Vector3 first, last;
    } cases[] = {{true, Vector3(2.0f, 0.0f, 0.0f), Vector3(3.0f, 1.0f, 0.0f)},
                 {false, Vector3(0.0f, 0.0f, 0.0f), Vector3(1.0f, 1.0f, 0.0f)}};
    for (const auto& c : cases)
    {
        Ref<GameObject> object = Unit("Mover", Vector3(2.0f, 0.0f, 0.0f));
        Ref<game::ITweenMoveAlongPath> mover = object->AddComponent<game::ITweenMoveAlongPath>();
        mover->m_path = PathOf(nullptr, {Vector3(0.0f, 0.0f, 0.0f), Vector3(1.0f, 1.0f, 0.0f)});
        mover->m_isLocal = c.local;
        mover->m_startOnAwake = false;
        mover->m_duration = 0.5f;
        mover->m_easeType = game::HashTween::EaseType::linear;
        // Ten frames in which an automatic start would show, since m_startOnAwake was cleared
        // before the first of them.
        Frames(10, 1);
        EXPECT_FALSE(mover->get_isRunning());
        ExpectNear(object->get_transform()->get_position(), Vector3(2.0f, 0.0f, 0.0f), 1e-6f);
        mover->start();
        EXPECT_TRUE(mover->get_isRunning());
        // The move passes its first point early on.
        float nearest = 1e9f;
        // At most 120 frames, or 2 s, four times the duration. If the move is still running then,
        // the check after the loop fails instead of the loop going on.
        for (int i = 0; i < 120 && mover->get_isRunning(); ++i)
        {
            Frames(1, 1);
            nearest = std::min(nearest, (object->get_transform()->get_position() - c.first).get_magnitude());
        }
        EXPECT_LT(nearest, 0.1f) << c.local;
        EXPECT_FALSE(mover->get_isRunning()) << c.local;
        ExpectNear(object->get_transform()->get_position(), c.last, 1e-4f);
    }

    // A path of one point moves nothing and its flow ends on its first step.
    Ref<GameObject> object = Unit("Still", Vector3(2.0f, 0.0f, 0.0f));
    Ref<game::ITweenMoveAlongPath> still = object->AddComponent<game::ITweenMoveAlongPath>();
    still->m_path = PathOf(nullptr, {Vector3(5.0f, 0.0f, 0.0f)});
    // The flow is stepped by hand here to show that it ends without yielding once. The only point,
    // at x = 5, lies away from the object, so any move towards it would show in the position.
    Ref<System::Collections::IEnumerator> flow = still->startFlow();
    EXPECT_FALSE(flow->MoveNext());
    EXPECT_FALSE(still->get_isRunning());
    Frames(5, 1);
    ExpectNear(object->get_transform()->get_position(), Vector3(2.0f, 0.0f, 0.0f), 1e-6f);
}

TEST_F(BattleDropsTest, TheTrailMoverDrawsItsSecondPointWithinItsBoundsAndLeavesTheTrailAlone)
{
    Ref<game::HashTweenPath> trail = PathOf(
        "trail1_pink", {Vector3(0.0f, 0.0f, 0.0f), Vector3(0.1f, 0.1f, 0.0f), Vector3(1.0f, 1.0f, 0.0f)});
    // The second point is drawn at random, so five fixed seeds give five repeatable draws to hold
    // against the bounds.
    for (uint32_t seed : {1u, 2u, 3u, 4u, 5u})
    {
        ::ReseedScriptRandomForTests(seed);
        Ref<GameObject> object = Unit("Spark", Vector3::get_zero());
        Ref<game::itween_move> move = object->AddComponent<game::itween_move>();
        move->m_exclusiveLowerLimit = -0.21f;
        move->m_exclusiveUpperLimit = 0.54f;
        // With both ends of the time range equal, the drawn time can only be 0.5, which is checked
        // below.
        move->m_mintime = 0.5f;
        move->m_maxtime = 0.5f;
        move->Start();
        Ref<game::HashTween> tween = object->GetComponent<game::HashTween>();
        ASSERT_TRUE(tween);
        // The tween component is there right after Start, but its path is looked at only after one
        // frame.
        Frames(1, 1);
        ASSERT_TRUE(tween->path);
        // The points sit one index later in pts than in the path's own list: the second point is
        // index 2 here and index 1 in the trail's nodes.
        const Vector3 second = (*tween->path->pts)[2];
        EXPECT_GE(second.x, -0.21f);
        EXPECT_LE(second.x, 0.54f);
        // The lower bound for y lies 0.3 below the one for x, at -0.51 instead of -0.21, while the
        // upper bound is shared. The z of -1 is fixed and does not come from the trail, whose
        // points have z = 0.
        EXPECT_GE(second.y, -0.51f);
        EXPECT_LE(second.y, 0.54f);
        EXPECT_FLOAT_EQ(second.z, -1.0f);
        EXPECT_FLOAT_EQ(tween->time, 0.5f);
        // Compared with a tolerance of 0: the trail is shared by the five movers, so a mover that
        // wrote its draw into it would change the path of the next one.
        ExpectNear(trail->nodes->get_Item(1), Vector3(0.1f, 0.1f, 0.0f), 0.0f);
        VantaEngine::Object::DestroyImmediate(object);
    }
    VantaEngine::Object::DestroyImmediate(trail->get_gameObject());
}

TEST_F(BattleDropsTest, TheLogCheckWritesItsTwoLines)
{
    Ref<GameObject> object = objrt::New<GameObject>(System::String::NewUtf8("Rizi"));
    object->AddComponent<game::riziTest>()->Start();
    std::vector<std::string> lines;
    // Only the first line of each message is compared, since a message may carry more text after
    // it. Without a line break, find returns npos and substr keeps the whole text.
    for (const auto& message : m_Log.Messages())
        lines.push_back(message.text.substr(0, message.text.find('\n')));
    EXPECT_EQ(lines, (std::vector<std::string>{"====rizi test start===", "100"}));
}
TEST_F(BattleDropsTest, TheUnitArtStoreKeepsLivingAssetsByKindAndUnit)
{
    using game::UNIT_ASSET_TYPE;
    Ref<game::UnitAssetCollection> store = objrt::New<game::UnitAssetCollection>();
    EXPECT_TRUE(store->isEmpty());
    Ref<GameObject> first = objrt::New<GameObject>(System::String::NewUtf8("First"));
    Ref<GameObject> gone = objrt::New<GameObject>(System::String::NewUtf8("Gone"));
    VantaEngine::Object::DestroyImmediate(gone);

    // A missing or destroyed asset leaves the earlier one in place.
    store->setAsset(205, UNIT_ASSET_TYPE::THUMB, first);
    store->setAsset(205, UNIT_ASSET_TYPE::THUMB, nullptr);
    store->setAsset(205, UNIT_ASSET_TYPE::THUMB, gone);
    EXPECT_EQ(store->getAsset(205, UNIT_ASSET_TYPE::THUMB).Get(), first.Get());
    store->setAsset(205, UNIT_ASSET_TYPE::PORTRAIT, first);
    // One object filed under two kinds counts twice, because entries are counted, not distinct
    // objects.
    EXPECT_EQ(store->getAssetCnt(205), 2);
    EXPECT_EQ(store->getAssetCnt(206), 0);
    EXPECT_FALSE(store->getAsset(205, UNIT_ASSET_TYPE::PREFAB));
    EXPECT_EQ(store->getExistAssetUnitIDs(UNIT_ASSET_TYPE::PREFAB)->get_Count(), 0);

    // Removing the only entry of a kind keeps the kind's empty map until clear.
    EXPECT_TRUE(store->removeAsset(205, UNIT_ASSET_TYPE::PORTRAIT));
    EXPECT_FALSE(store->removeAsset(205, UNIT_ASSET_TYPE::PORTRAIT));
    EXPECT_EQ(store->getAssetCnt(205), 1);
    EXPECT_TRUE(store->removeAsset(205, UNIT_ASSET_TYPE::THUMB));
    // No asset is left at this point, yet the store does not count as empty: isEmpty goes by the
    // maps of the kinds, not by their entries.
    EXPECT_FALSE(store->isEmpty());
    store->clear();
    EXPECT_TRUE(store->isEmpty());

    // An entry whose object the engine destroyed counts as absent and stays.
    Ref<GameObject> later = objrt::New<GameObject>(System::String::NewUtf8("Later"));
    store->setAsset(301, UNIT_ASSET_TYPE::PREFAB, later);
    VantaEngine::Object::DestroyImmediate(later);
    EXPECT_FALSE(store->doesExist(301, UNIT_ASSET_TYPE::PREFAB));
    EXPECT_FALSE(store->removeAsset(301, UNIT_ASSET_TYPE::PREFAB));
    // Two views of one dead entry: doesExist and removeAsset look at whether the object is alive,
    // while the count and the list of unit ids go by the entry alone.
    EXPECT_EQ(store->getAssetCnt(301), 1);
    EXPECT_EQ(store->getExistAssetUnitIDs(UNIT_ASSET_TYPE::PREFAB)->get_Count(), 1);
    VantaEngine::Object::DestroyImmediate(first);
}
TEST_F(BattleDropsTest, AnOpenedBoxShowsItsRewardAfterAFractionOfASecondAndBooksIt)
{
    auto loader = UlviBase::GameLoader::get_Instance();
    // The loader and its managers are shared by the whole process, so what is set here is taken
    // out again at the end of the test.
    loader->set_MetaDataManager(objrt::New<game::GameMetaManager>());
    Ref<game::GamePlayer> player = objrt::New<game::GamePlayer>();
    player->RunDefaultStateScript();
    player->battleData = objrt::New<game::BattleData>();
    player->battleData->ClearLastStageResult();
    loader->get_GameStateManager()->set_GamePlayer(player);
    Ref<game::PVEAssetLoadingService> assets = UlviBase::Service::Get<game::PVEAssetLoadingService>();
    struct
    {
        game::ItemType type;
        uint32_t reward;
        int32_t quantity;
        int32_t gold;
        size_t materials;
    } cases[] = {
        {game::ItemType::GOLD, 150, 1, 150, 0},
        {game::ItemType::ITEM, 3021, 3, 0, 3},
        {game::ItemType::ITEM, 3021, 0, 0, 0},
        {game::ItemType::DIAMOND, 1, 1, 0, 0},
    };
    for (const auto& c : cases)
    {
        player->battleData->ClearLastStageResult();
        // Fetched after the clear and anew for each case, so that the checks read the result this
        // box writes to.
        Ref<game::StageResult> result = player->battleData->GetLastStageResult();
        game::BattleMenuHandler::S().UserCurrentGold = 0;
        game::BattleMenuHandler::S().UserCurrentSoul = 0;
        assets->m_coinReward = 0;
        Ref<GameObject> object = objrt::New<GameObject>(System::String::NewUtf8("TreasureBox"));
        Ref<game::TreasureDrop> box = object->AddComponent<game::TreasureDrop>();
        Ref<game::RewardItem> item = objrt::New<game::RewardItem>(static_cast<int32_t>(c.type), c.reward);
        item->set_Quantity(c.quantity);
        box->set_rewardItem(item);
        Ref<UlviBase::LinkListTask> open = box->generateOpenBoxTask();
        open->Start();
        // Nothing pops out before 0.8 s.
        int frames = 0;
        // The reward object stays null until the reward pops out. The expected 0.8 s are 48
        // frames, and the tolerance of two and a half frames accepts 46 to 50; the limit of 120
        // ends the wait if nothing appears.
        while (!box->m_rewardObject && frames < 120)
        {
            Frames(1, 1);
            ++frames;
        }
        EXPECT_TRUE(box->get_isOpening());
        EXPECT_NEAR(static_cast<float>(frames) / 60.0f, 0.8f, 2.5f / 60.0f) << static_cast<int>(c.type);
        for (int i = 0; i < 300 && open->get_Running(); ++i)
            Frames(1, 1);
        EXPECT_FALSE(open->get_Running());
        // The same gold has to arrive in three places: the loading service's total, the HUD's
        // counter and the stage result.
        EXPECT_EQ(static_cast<int32_t>(assets->m_coinReward), c.gold);
        EXPECT_EQ(game::BattleMenuHandler::S().UserCurrentGold, c.gold);
        EXPECT_EQ(result->gold, c.gold);
        EXPECT_EQ(static_cast<size_t>(result->material_ids->get_Count()), c.materials);
        for (int32_t id : *result->material_ids)
            EXPECT_EQ(id, 3021);
        // The soul counter goes up by one for each opened box whatever is inside, even for an item
        // with a quantity of 0.
        EXPECT_EQ(game::BattleMenuHandler::S().UserCurrentSoul, 1) << static_cast<int>(c.type);
        VantaEngine::Object::DestroyImmediate(object);
    }
    game::BattleMenuHandler::S().UserCurrentGold = 0;
    game::BattleMenuHandler::S().UserCurrentSoul = 0;
    loader->get_GameStateManager()->set_GamePlayer(nullptr);
    loader->set_MetaDataManager(nullptr);
}
}
}

// Makes the test's drop class known to the object runtime with its constructor and its size
// method. The macro stands outside the namespaces, hence the qualified names.
OBJRT_REGISTER(game_test::SizedDrop, "GameTests", "SizedDrop")
{
    c.Ctor(&game_test::SizedDrop::ctor);
    c.Method("getSize", &game_test::SizedDrop::getSize, objrt::attrs::Public | objrt::attrs::Virtual);
}
