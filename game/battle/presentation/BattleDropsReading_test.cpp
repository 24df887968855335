// The drops' and orb's further flows on the virtual clock: a drop's bounces moved by
// its own coroutine, a treasure box fading its sprites, a unit reward's icon, and the
// scripted boss's orb volley, hit by hit.
#include "game/battle/presentation/BattleDrops.h"
#include "game/battle/presentation/SizedDropTestSupport.h"
#include "game/battle/presentation/Projectiles.h"
#include "game/battle/tasks/TasksTestSupport.h"

#include "api/Camera.h"
#include "api/Transform.h"
#include "api/services/Time.h"
#include "game/base/D.h"
#include "game/base/GameLoader.h"
#include "game/base/Service.h"
#include "game/battle/control/BattleUnitControl.h"
#include "game/battle/control/BossFightAttacks.h"
#include "game/battle/control/TerrainHandler.h"
#include "game/battle/data/BattleService.h"
#include "game/battle/data/BattleUnitData.h"
#include "game/battle/data/UnitDefinitions.h"
#include "game/battle/presentation/AlwaysFacingCamera.h"
#include "game/battle/presentation/BattleUnitView.h"
#include "game/battle/presentation/UnitSizeTestSupport.h"
#include "game/battle/tasks/DelayTask.h"
#include "game/battle/tasks/TaskPool.h"
#include "game/data/meta/GameMetaManager.h"
#include "game/sprites/sk2dSprite.h"
#include "game/ui/Extensions.h"
#include "tests/support/LogCapture.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>

namespace game_test
{
namespace
{
using objrt::Ref;
using UlviBase::Task;
using VantaEngine::GameObject;
using VantaEngine::Vector3;

class BattleDropsReadingTest : public TasksFixture
{
protected:
    void SetUp() override
    {
        TasksFixture::SetUp();
        D::S().s_enabled = true;
        m_Player->time->SetFixedDeltaTime(1.0f / 60.0f);
        UlviBase::GameLoader::get_Instance()->set_MetaDataManager(objrt::New<game::GameMetaManager>());
        Ref<GameObject> manager = objrt::New<GameObject>(System::String::NewUtf8("BattleManager"));
        manager->AddComponent<game::TerrainHandler>();
        UlviBase::Service::Get<game::BattleService>()->set_battleManager(manager);
        Ref<GameObject> eye = objrt::New<GameObject>(System::String::NewUtf8("Camera"));
        m_camera = objrt::Handle<VantaEngine::Camera>(eye->AddComponent<VantaEngine::Camera>());
        // Frames of 1/60 s from here on: a flow started now takes its first step on one.
        Frames(2, 1);
    }
    void TearDown() override
    {
        m_camera.Reset();
        UlviBase::Service::Get<game::BattleService>()->set_battleManager(nullptr);
        UlviBase::GameLoader::get_Instance()->set_MetaDataManager(nullptr);
        TasksFixture::TearDown();
    }
    // A battle unit at the position with the boss fight's data: the scripted damage of
    // each hit is set on it.
    static Ref<GameObject> BossFighter(const char* name, Vector3 at, game::UNIT_SIDE side)
    {
        Ref<game::UnitBaseData> base = objrt::New<game::UnitBaseData>();
        auto pair = [](float v) { return objrt::New<game::UnitBaseAttribute>(v, 0.0f); };
        base->m_elementType = game::ELEMENT_TYPE::NONE;
        base->m_attackType = game::Attack_Type::Melee;
        base->HP = pair(1000);
        base->MP = pair(100);
        base->ATK = pair(100);
        base->DEF = pair(0);
        base->DEX = pair(10);
        base->REC = pair(0);
        base->HitAccuracy = pair(200);
        base->Dodge = pair(0);
        base->CriticalChance = pair(0);
        base->CriticalDmg = pair(150);
        base->Speed = pair(2);
        base->DebuffResists = objrt::New<game::UnitBaseData::Attributes>();
        for (int32_t i = 0; i < game::UnitBaseData::kDebuffCount; ++i)
            base->DebuffResists->Add(pair(0));
        for (Ref<game::UnitBaseAttribute>* slot :
             {&base->MPDrain, &base->HPDrain, &base->MPGainOnBattleEnd, &base->HPGainOnBattleEnd,
              &base->MPGainWhenHitted, &base->MPGainOnTargetKO, &base->HPGainWhenHitted, &base->ElementWeaknessBonus,
              &base->ComboCoolDownReduction})
            *slot = pair(0);
        Ref<game::UnitData> definition = objrt::New<game::UnitData>();
        definition->set_unitBaseData(base);
        Ref<GameObject> unit = objrt::New<GameObject>(System::String::NewUtf8(name));
        // The boss fight's data sets its own attributes (a random maximum HP among them).
        Ref<game::BossFightUnitData> data = unit->AddComponent<game::BossFightPlayerUnitData>();
        data->init(definition);
        data->initDynamicStates();
        data->set_unitSide(side);
        unit->get_transform()->set_position(at);
        unit->AddComponent<game::BattleUnitControl>();
        unit->AddComponent<game::TaskPool>();
        unit->AddComponent<game::BattleUnitView>();
        battle_unit_size_test::GiveSize(unit, Vector3(1.0f, 2.0f, 0.0f));
        return unit;
    }
    // Runs frames of 1/60 s until the task ends; the frames it took.
    int Run(const Ref<Task>& task, int limit = 2000)
    {
        if (!task)
            return 0;
        if (!task->get_Running())
            task->Start();
        int frames = 0;
        for (; frames < limit && task->get_Running(); ++frames)
            Frames(1, 1);
        EXPECT_FALSE(task->get_Running());
        return frames;
    }

    vanta::test::LogCapture m_Log;
    objrt::Handle<VantaEngine::Camera> m_camera;
};

TEST_F(BattleDropsReadingTest, TheDropsOwnCoroutineBouncesOverItsHeightsOntoTheLandingPointInTheDropTime)
{
    // Owner at the origin, landing 4 to the right: (4, 1, 0) with half the drop's
    // height above the ground; the drop starts at (0, 3, 0) and first rises 2.
    Ref<GameObject> owner = Unit("Owner", Vector3(0.0f, 0.0f, 0.0f));
    Ref<GameObject> object = objrt::New<GameObject>(System::String::NewUtf8("Drop"));
    Ref<SizedDrop> drop = object->AddComponent<SizedDrop>();
    drop->m_size = Vector3(1.0f, 2.0f, 0.0f);
    Ref<game::DropItem::Heights> heights = objrt::Array<float>::New(3);
    (*heights)[0] = 2.0f;
    (*heights)[1] = 1.0f;
    (*heights)[2] = 0.5f;
    drop->set_jumpHeights(heights);
    drop->set_dropDuration(1.2f);
    object->AddComponent<game::alwaysFacingCamera>()->setCamera(m_camera.Target(), false);
    drop->init(owner, nullptr);
    drop->get_transform()->set_position(Vector3(0.0f, 3.0f, 0.0f));
    drop->set_endPos(Vector3(4.0f, 0.0f, 0.0f));

    const float started = VantaEngine::Time::get_time();
    Ref<Task> task = VantaExtensions::CoroutineExtensions::StartTask(drop, drop->DropMovement2D());
    float highest = 0.0f;
    int landings = 0;
    bool wasDown = false;
    int frames = 0;
    for (; frames < 600 && task->get_Running(); ++frames)
    {
        Frames(1, 1);
        const float y = drop->get_transform()->get_position().y;
        highest = std::max(highest, y);
        const bool down = std::fabs(y - 1.0f) < 1e-4f;
        landings += down && !wasDown;
        wasDown = down;
    }
    EXPECT_FALSE(task->get_Running());
    EXPECT_FLOAT_EQ(drop->get_groundY(), 1.0f);
    // The first bounce peaks 2 above its start; three bounces touch down.
    EXPECT_NEAR(highest, 5.0f, 0.05f);
    EXPECT_EQ(landings, 3);
    // Together the bounces take the drop time (within a frame or two of each bounce's end).
    EXPECT_NEAR(VantaEngine::Time::get_time() - started, 1.2f, 0.1f);
    const Vector3 end = drop->get_transform()->get_position();
    EXPECT_NEAR(end.x, 4.0f, 0.25f);
    EXPECT_FLOAT_EQ(end.y, 1.0f);
    EXPECT_NEAR(end.z, 0.0f, 1e-4f);
}

TEST_F(BattleDropsReadingTest, ATreasureBoxFadesEverySpriteUnderItInactiveOnesTooFor0Point7Seconds)
{
    Ref<GameObject> box = objrt::New<GameObject>(System::String::NewUtf8("Box"));
    Ref<game::TreasureDrop> treasure = box->AddComponent<game::TreasureDrop>();
    Ref<game::sk2dSprite> own = box->AddComponent<game::sk2dSprite>();
    Ref<GameObject> lid = objrt::New<GameObject>(System::String::NewUtf8("Lid"));
    lid->get_transform()->set_parent(box->get_transform());
    Ref<game::sk2dSprite> hidden = lid->AddComponent<game::sk2dSprite>();
    lid->SetActive(false);

    const float started = VantaEngine::Time::get_time();
    Ref<Task> fade = VantaExtensions::CoroutineExtensions::StartTask(treasure, treasure->treasureBoxFadeFlow());
    // Half way through the move duration both sprites stand near half opacity.
    while (VantaEngine::Time::get_time() - started < 0.35f)
        Frames(1, 1);
    EXPECT_TRUE(fade->get_Running());
    EXPECT_NEAR(own->get_color().a, 0.5f, 0.1f);
    EXPECT_NEAR(hidden->get_color().a, 0.5f, 0.1f);
    Run(fade);
    // It ends once 0.7 s have passed, both sprites all but transparent.
    EXPECT_NEAR(VantaEngine::Time::get_time() - started, 0.7f, 0.1f);
    EXPECT_LT(own->get_color().a, 0.1f);
    EXPECT_LT(hidden->get_color().a, 0.1f);
    EXPECT_GE(hidden->get_color().a, 0.0f);
}

TEST_F(BattleDropsReadingTest, TheBossOrbsVolleyLandsEachHitOnTheTargetsWithThatManyValuesATenthOfASecondApart)
{
    Ref<GameObject> boss = BossFighter("Boss", Vector3(6.0f, 0.0f, 0.0f), game::UNIT_SIDE::OPPONENT);
    Ref<GameObject> first = BossFighter("First", Vector3(0.0f, 0.0f, 0.0f), game::UNIT_SIDE::PLAYER);
    Ref<GameObject> second = BossFighter("Second", Vector3(0.0f, 0.0f, 2.0f), game::UNIT_SIDE::PLAYER);
    Ref<GameObject> launcher = objrt::New<GameObject>(System::String::NewUtf8("Orb"));
    Ref<game::MagicOrb> orb = launcher->AddComponent<game::MagicOrb>();
    Ref<game::OneAttack> attack = objrt::New<game::OneAttack>(boss, first);
    attack->calculateDamage();
    orb->initFactory(boss, attack);

    // The first target is hit twice (down to 80 % and then 50 %), the second once
    // (60 %); a third hit finds no value and adds nothing.
    using Values = game::MagicOrb::HitValues;
    Ref<game::MagicOrb::DamageMap> map = objrt::New<game::MagicOrb::DamageMap>();
    Ref<Values> firstValues = objrt::New<Values>();
    firstValues->Add(0.8f);
    firstValues->Add(0.5f);
    Ref<Values> secondValues = objrt::New<Values>();
    secondValues->Add(0.6f);
    map->set_Item(first, firstValues);
    map->set_Item(second, secondValues);

    Ref<Task> volley = orb->generateBossAttackTask(map, 3, nullptr, nullptr);
    Ref<UlviBase::SeriesTasks> series = volley.As<UlviBase::SeriesTasks>();
    ASSERT_TRUE(series);
    // Hit 0: the scripted damage, the hits, the pause; hit 1 likewise (not the last hit).
    ASSERT_EQ(series->get_taskCnt(), 6);
    EXPECT_TRUE(series->m_tasks->get_Item(2).As<game::DelayTask>());
    EXPECT_TRUE(series->m_tasks->get_Item(5).As<game::DelayTask>());
    Ref<UlviBase::ParallelTasks> firstHit = series->m_tasks->get_Item(1).As<UlviBase::ParallelTasks>();
    Ref<UlviBase::ParallelTasks> secondHit = series->m_tasks->get_Item(4).As<UlviBase::ParallelTasks>();
    ASSERT_TRUE(firstHit);
    ASSERT_TRUE(secondHit);
    EXPECT_EQ(firstHit->get_taskCnt(), 2);
    EXPECT_EQ(secondHit->get_taskCnt(), 1);

    Run(volley);
    Frames(30, 1);
    // Each target stands at the share of its last hit.
    EXPECT_NEAR(first->GetComponent<game::BattleUnitData>()->get_HPPercent(), 0.5f, 0.02f);
    EXPECT_NEAR(second->GetComponent<game::BattleUnitData>()->get_HPPercent(), 0.6f, 0.02f);

    // With the damage effect the whole task runs the volley beside it; an empty map has no volley.
    Ref<game::MagicOrb::DamageMap> empty = objrt::New<game::MagicOrb::DamageMap>();
    EXPECT_FALSE(orb->generateBossAttackTask(empty, 2, nullptr, nullptr));
    Ref<UlviBase::ParallelTasks> whole =
        orb->generateBossDamageTask(map, 1, nullptr, nullptr).As<UlviBase::ParallelTasks>();
    ASSERT_TRUE(whole);
    EXPECT_EQ(whole->get_taskCnt(), 1) << "no damage effect on this orb";
}
}
}

