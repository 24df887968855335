// Shields, shield breaks and revivals.
#include "game/battle/data/skills/BattleStatusTestSupport.h"
#include "game/battle/data/MonsterDefinitions.h"
#include "game/battle/data/skills/OverTimeGroup.h"
#include "game/battle/data/MobUnitData.h"
#include "game/battle/data/skills/ShieldProcesses.h"
#include "game/battle/hud/BattleMenuHandler.h"

namespace battle_status_test
{
// Answers a revival by monster with a fresh unit and notes the definition.
class OpeningHandler : public HandlerDouble
{
    OBJRT_CLASS(OpeningHandler, HandlerDouble)

public:
    // The definition of the latest call; the test clears it before each case so that an old one
    // can't pass for a new one.
    objrt::Ref<game::MobData> m_opened;
    // Set by the test beforehand and handed back as the new opponent.
    objrt::Ref<GameObject> m_created;

    void ctor() { HandlerDouble::ctor(); }
    objrt::Ref<GameObject> initOpponent(objrt::Ref<game::MobData> data, int32_t) override
    {
        m_opened = data;
        // A monster unit of the definition when the object is one.
        if (m_created)
            if (objrt::Ref<game::MobUnitData> mob = m_created->GetComponent<game::MobUnitData>())
                mob->init(data);
        return m_created;
    }
};

// A HUD that notes the units it is told came back.
class RevivalHud : public game::BattleMenuHandler
{
    OBJRT_CLASS(RevivalHud, game::BattleMenuHandler)

public:
    using Units = System::Collections::Generic::List<objrt::Ref<GameObject>>;
    objrt::Ref<Units> m_revived;

    void ctor()
    {
        game::BattleMenuHandler::ctor();
        // The list is made here because onPlayerRevive adds to it without a null check.
        m_revived = objrt::New<Units>();
    }
    // The base method is not called, so only the note is taken and none of the real HUD's work
    // runs.
    void onPlayerRevive(objrt::Ref<GameObject> unit) override { m_revived->Add(unit); }
};

namespace
{
using namespace game;
using battle_units_test::Stats;

// Adds two helpers to the status fixture: one runs a process's parallel task to its end, the other
// counts the shields a unit holds.
class ShieldProcessTest : public BattleStatusFixture
{
protected:
    static void RunAll(const Ref<UlviBase::Task>& task)
    {
        Ref<UlviBase::ParallelTasks> parallel = task.As<UlviBase::ParallelTasks>();
        // A task of another kind fails the test and leaves this helper; only direct children are
        // drained after that.
        ASSERT_TRUE(parallel);
        for (Ref<UlviBase::Task> child : *parallel->m_tasks)
            Drain(child->get_coroutine());
    }
    static int32_t Shields(const Ref<BattleUnitData>& unit)
    {
        Ref<ShieldGroup> group = unit->getStatusOverTimeGroup<ShieldGroup>();
        // A group without a list counts as holding no shields.
        return group->m_dataList ? group->m_dataList->get_Count() : 0;
    }
};

TEST_F(ShieldProcessTest, ShieldsLandWithOneEffectAndBreaksTakeTheOldest)
{
    // The number is the size of the process's own list, which two casts don't change. The
    // unreadable "x" gives 0, just as "0" does.
    struct
    {
        const char* count;
        int32_t shields;
    } cases[] = {{"2", 2}, {"0", 0}, {"x", 0}};
    for (const auto& c : cases)
    {
        Ref<BattleUnitData> unit = Unit(Stats{}, c.count);
        Handler()->m_targets->Clear();
        Handler()->m_targets->Add(unit->get_gameObject());
        // At level 2 "500;50" comes to 500 + 50 * 2 = 600 HP, while the steps of 0 leave the
        // defence at 10 and the turns at 3.
        Ref<ShieldFxProcess> shield = objrt::New<ShieldFxProcess>(
            ProcessRecord(PROC_TYPE::SHIELD_FX, {"500;50", "10;0", "fire", c.count, "3;0"}), Skill_Type::TRIGGERED, 2);
        // The second cast meets a unit that is already shielded, the case in which no further
        // effect may start.
        for (int round = 0; round < 2; ++round)
            RunAll(shield->genereateTask(unit->get_gameObject()));
        ASSERT_EQ(shield->get_dataList()->get_Count(), c.shields) << c.count;
        for (Ref<ShieldEffectData> record : *shield->get_dataList())
        {
            EXPECT_FLOAT_EQ(record->m_hp, 600.0f);
            EXPECT_FLOAT_EQ(record->m_def, 10.0f);
            EXPECT_EQ(record->m_turn, 3);
        }
        EXPECT_EQ(Shows(unit, "FXw_Generic_ShieldFx"), c.shields > 0) << c.count;
        // One running effect after two casts, and none where the process had no shields to give.
        EXPECT_EQ(unit->get_gameObject()->GetComponent<LoopStatusEffectPool>()->get_runningResourcePool()->get_Count(),
                  c.shields > 0 ? 1 : 0);
    }
    // The error appears once although the process was cast twice, because the count is read in the
    // ctor and not per cast.
    EXPECT_EQ(Logged("[ERROR]ShieldFxProcess->parseData: invalid shield count var x"), 1);

    Handler()->m_targets->Clear();
    objrt::RootedVector<Ref<BattleUnitData>> units;
    for (int i = 0; i < 3; ++i)
    {
        units.push_back(Unit(Stats{}, "Shielded"));
        Handler()->m_targets->Add(units.back()->get_gameObject());
    }
    // All three units are targets of this one cast, so each starts with two shields.
    RunAll(objrt::New<ShieldFxProcess>(ProcessRecord(PROC_TYPE::SHIELD_FX, {"100;0", "0;0", "fire", "2", "3;0"}),
                                       Skill_Type::TRIGGERED, 0)
               ->genereateTask(units[0]->get_gameObject()));
    // The third unit leaves the target list before the break and shows that units outside it keep
    // both shields.
    Handler()->m_targets->RemoveAt(2);
    // The returned task is dropped without being run: the break is already done when genereateTask
    // returns. The chance of 100 makes each roll certain.
    objrt::New<ShieldBreakFxProcess>(ProcessRecord(PROC_TYPE::SHIELD_BREAK_FX, {"100;0"}), Skill_Type::TRIGGERED, 0)
        ->genereateTask(units[0]->get_gameObject());
    EXPECT_EQ(Shields(units[0]), 1);
    EXPECT_EQ(Shields(units[1]), 1);
    EXPECT_EQ(Shields(units[2]), 2);
}

TEST_F(ShieldProcessTest, RevivalsGiveBackAShareOfHPOrPutAMonsterInTheSlot)
{
    // 30% of 1000 is 300 HP. A share of 0 still leaves the unit with 1 HP, so a revived unit is
    // not at once knocked out again.
    struct
    {
        const char* percent;
        int32_t hp;
    } cases[] = {{"30;0", 300}, {"0;0", 1}};
    for (const auto& c : cases)
    {
        Ref<BattleUnitData> fallen = Unit(Stats{.hp = 1000}, "Fallen");
        fallen->setHP(0);
        Handler()->m_targets->Clear();
        Handler()->m_targets->Add(fallen->get_gameObject());
        Ref<ReviveFxProcess> revive = objrt::New<ReviveFxProcess>(
            ProcessRecord(PROC_TYPE::REVIVE_FX, {c.percent, "", "0", "100;0"}), Skill_Type::TRIGGERED, 0);
        EXPECT_EQ(revive->get_castPoint(), SkillCastPoint::POST_ATTACK);
        // This list only collects what mainFlow queues; the test doesn't run it.
        Ref<UlviBase::LinkListTask> list = objrt::New<UlviBase::LinkListTask>(UlviBase::Task::Host(nullptr));
        Drain(revive->mainFlow(fallen->get_gameObject(), list));
        // mainFlow has chosen the unit but not raised it, so the unit is still down until
        // reviveFlow runs.
        EXPECT_TRUE(fallen->get_isKOed());
        Drain(revive->reviveFlow(fallen->get_gameObject()));
        EXPECT_EQ(fallen->get_HP(), c.hp) << c.percent;
    }

    // A monster id: the handler opens a new opponent in the fallen unit's slot,
    // whose passive buff task starts on its task pool.
    Ref<GameObject> manager = UlviBase::Service::Get<BattleService>()->get_battleManager();
    Ref<OpeningHandler> opening = manager->AddComponent<OpeningHandler>();
    // The old handler goes at once, so that the process's lookup of a BattleUnitHandler on the
    // manager finds the new one, which derives from the same class.
    VantaEngine::Object::DestroyImmediate(Handler(), false);
    // Slot 4 is what the new monster's definition must carry later.
    Ref<BattleUnitData> fallen = Unit(Stats{}, "Fallen", UNIT_SIDE::OPPONENT, 4);
    fallen->setHP(0);
    // Two monsters tell the two outcomes apart: 503 brings a passive buff task, 501 brings none.
    struct
    {
        const char* monster;
        bool buffed;
    } revivals[] = {{"503", true}, {"501", false}};
    for (const auto& c : revivals)
    {
        // A new object per case gives each monster an empty task pool, so a buff from the first
        // can't be counted for the second.
        Ref<GameObject> risen = objrt::New<GameObject>(System::String::NewUtf8("Risen"));
        risen->AddComponent<RecordingControl>();
        Ref<TaskPool> pool = risen->AddComponent<TaskPool>();
        risen->AddComponent<LoopStatusEffectPool>();
        risen->AddComponent<RecordingAnimation>();
        // The unit data that the handler double fills from the definition and that reviveFlow then
        // asks for passive buffs.
        risen->AddComponent<MobUnitData>();
        opening->m_created = risen;
        opening->m_opened = nullptr;
        Ref<ReviveFxProcess> replace = objrt::New<ReviveFxProcess>(
            ProcessRecord(PROC_TYPE::REVIVE_FX, {"30;0", "", c.monster, "100;0"}), Skill_Type::TRIGGERED, 0);
        // reviveFlow is run directly, so neither the knock-out test nor the chance roll of
        // mainFlow takes part here.
        Drain(replace->reviveFlow(fallen->get_gameObject()));
        ASSERT_TRUE(opening->m_opened) << c.monster;
        EXPECT_EQ(opening->m_opened->get_formationID(), 4);
        EXPECT_EQ(!pool->isEmpty(), c.buffed) << c.monster;
        // The fallen unit is not raised by the monster's arrival, which also lets both cases use
        // the same one.
        EXPECT_TRUE(fallen->get_isKOed());
    }
}

// Adds nothing to the fixture; it gives the HUD test a suite name of its own.
class ReviveHudTest : public ShieldProcessTest
{
};

// A revive skill's task brings a knocked-out player unit back and tells the HUD,
// whose avatar of the unit then leaves its knocked-out state; a monster brought
// back is not the HUD's.
TEST_F(ReviveHudTest, ARevivedPlayerUnitIsToldToTheHud)
{
    // Inactive: the HUD's own start-up needs its layout.
    Ref<GameObject> holder = objrt::New<GameObject>(System::String::NewUtf8("Hud"));
    holder->SetActive(false);
    Ref<RevivalHud> hud = holder->AddComponent<RevivalHud>();
    // reviveFlow reaches the HUD through the battle service, so the double has to be set there.
    UlviBase::Service::Get<BattleService>()->set_battleUI(hud);
    struct
    {
        bool mob;
        int32_t told;
    } cases[] = {{false, 1}, {true, 0}};
    for (const auto& c : cases)
    {
        hud->m_revived->Clear();
        Ref<BattleUnitData> caster = Unit(Stats{}, "Caster");
        Ref<BattleUnitData> fallen = Unit(Stats{.hp = 1000}, "Fallen", UNIT_SIDE::PLAYER, 1);
        // Both cases put the unit on the player side, so the mob flag alone decides whether the
        // HUD is told.
        fallen->set_isMob(c.mob);
        fallen->setHP(0);
        Handler()->m_targets->Clear();
        Handler()->m_targets->Add(fallen->get_gameObject());
        Ref<ReviveFxProcess> revive = objrt::New<ReviveFxProcess>(
            ProcessRecord(PROC_TYPE::REVIVE_FX, {"30;0", "", "0", "100;0"}), Skill_Type::PASSIVE, 0);
        // Only the kind of task is checked here; it is never run, so the unit stays down for the
        // steps below.
        ASSERT_TRUE(revive->genereateTask(caster->get_gameObject()).As<UlviBase::LinkListTask>());
        // The list's steps as it runs them: the choice of the fallen, then the revival.
        Ref<UlviBase::LinkListTask> list = objrt::New<UlviBase::LinkListTask>(UlviBase::Task::Host(nullptr));
        Drain(revive->mainFlow(caster->get_gameObject(), list));
        EXPECT_FALSE(list->get_isEmpty());
        // Choosing the unit tells the HUD nothing; the call belongs to the revival step.
        EXPECT_TRUE(hud->m_revived->get_Count() == 0);
        Drain(revive->reviveFlow(fallen->get_gameObject()));
        // The HP comes back for a mob as well; the two cases differ only in the call to the HUD.
        EXPECT_EQ(fallen->get_HP(), 300) << c.mob;
        ASSERT_EQ(hud->m_revived->get_Count(), c.told) << c.mob;
        if (c.told)
        {
            // Compares identity: the HUD must get the very object that was raised.
            EXPECT_TRUE(objrt::ReferenceEquals(hud->m_revived->get_Item(0), fallen->get_gameObject()));
        }
    }
    // Takes the HUD off the service again, so that it doesn't stay there after the test.
    UlviBase::Service::Get<BattleService>()->set_battleUI(nullptr);
}
}
}

OBJRT_REGISTER(battle_status_test::RevivalHud, "GameTests", "RevivalHud")
{
    c.Ctor(&battle_status_test::RevivalHud::ctor);
    c.Method("onPlayerRevive", &battle_status_test::RevivalHud::onPlayerRevive,
             objrt::attrs::Public | objrt::attrs::Virtual);
}

// Only the ctor is listed; calls to initOpponent reach the double through the C++ override.
OBJRT_REGISTER(battle_status_test::OpeningHandler, "GameTests", "OpeningHandler")
{
    c.Ctor(&battle_status_test::OpeningHandler::ctor);
}
