// The tutorial boss fight's script and its scripted damage over the real battle
// controller and handlers of a code-built battle whose units carry the boss
// fight's unit data, in a running player on the virtual clock.
#include "tests/popups/PopupsTestSupport.h"

#include "api/services/Time.h"
#include "game/base/D.h"
#include "game/base/GameLoader.h"
#include "game/battle/control/BattleControl.h"
#include "game/battle/control/BattleUnitControl.h"
#include "game/battle/control/BossFightAttacks.h"
#include "game/battle/data/BattleService.h"
#include "game/battle/formulas/BattleStrategy.h"
#include "game/battle/data/BattleUnitData.h"
#include "game/battle/control/PlayerUnitControl.h"
#include "game/battle/presentation/BattlePools.h"
#include "game/battle/presentation/Projectiles.h"
#include "game/battle/tasks/PVECombatFlowStateTask.h"
#include "game/battle/tasks/TutorialBossFightFlowStateTask.h"
#include "game/data/meta/GameMetaManager.h"
#include "game/demo/FlowDemo.h"
#include "tests/support/LogCapture.h"
#include "game/content/MorvaSoundService.h"
#include "game/content/SoundAssetService.h"
#include "runtime/audio/AudioClip.h"
#include "runtime/scripting/ScriptingWrappers.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace arena_boss_test
{
using objrt::Ref;
using game::UNIT_SIDE;
using UlviBase::Task;
using VantaEngine::GameObject;

namespace
{
class BossFightScriptTest : public popups_test::PopupsFixture
{
protected:
    // The loader is given its metadata manager before it becomes the global instance, and the
    // services are initialised before any battle is built. The prefabs registered at the end have
    // to be there before a test builds and plays a quest.
    void SetUp() override
    {
        popups_test::PopupsFixture::SetUp();
        RegisterPluginNatives();
        RegisterSystemInfoBindings();
        Ref<UlviBase::GameLoader> loader = objrt::New<UlviBase::GameLoader>();
        loader->m_metaDataManager = objrt::New<game::GameMetaManager>();
        UlviBase::GameLoader::set_Instance(loader);
        m_loader = objrt::Handle<UlviBase::GameLoader>(loader);
        UlviBase::Service::Init();
        // The time scale is global state, so it is set explicitly; the tests' frame limits assume
        // normal speed.
        VantaEngine::Time::set_timeScale(1.0f);
        m_log = std::make_unique<vanta::test::LogCapture>();
        D::S().s_enabled = true;
        InfoPrefab();
        Prefab("BattleRewardSceneNew_2");
        Prefab("BattleRetryLayer");
    }
    // The quest's handle goes first, while the loader and the services set up around it still
    // exist; the base fixture is torn down last.
    void TearDown() override
    {
        m_quest.Reset();
        m_log.reset();
        m_loader.Reset();
        popups_test::PopupsFixture::TearDown();
    }
    int Logged(const std::string& text) const
    {
        int count = 0;
        for (const auto& message : m_log->Messages())
            count += message.text.find(text) != std::string::npos;
        return count;
    }
    // Checks the condition before each frame, so one that already holds costs no frame and returns
    // 0. Reaching the limit isn't an assertion here: the caller has to compare the returned count
    // with it, as Run() does.
    template <class P> int FramesUntil(P done, int limit)
    {
        int frames = 0;
        while (!done() && frames < limit)
        {
            Frames(1);
            ++frames;
        }
        return frames;
    }
    // A battle of six players and six enemies whose units carry the boss fight's
    // unit data, its own combat paused.
    void Battle(uint32_t seed)
    {
        // One entry of 6 gives the quest a single wave of six enemies, next to the six players
        // passed to BuildQuest().
        Ref<game::FlowDemoUnitHandler::Counts> sizes = objrt::New<game::FlowDemoUnitHandler::Counts>();
        sizes->Add(6);
        m_manager = game::FlowDemo::BuildQuest(seed, 6, sizes);
        m_quest = objrt::Handle<GameObject>(m_manager);
        Frames(1);
        game::FlowDemo::StartQuest(m_manager);
        // The quest has to reach its own combat state before it is paused. Pausing sooner would
        // stop it on the way in, with its units not yet ready to be converted.
        FramesUntil([&] { return Control()->get_currentStateTask().Is<game::PVECombatFlowStateTask>(); }, 600);
        // Stops the quest's own combat, so that no turn or attack of it changes HP while a
        // scripted task is being measured.
        Control()->get_battleTask()->Pause();
        for (UNIT_SIDE side : {UNIT_SIDE::PLAYER, UNIT_SIDE::OPPONENT})
            for (auto entry : *Handler()->getUnitMap(side))
            {
                Ref<GameObject> unit = entry.value;
                Ref<game::BattleUnitData> old = unit->GetComponent<game::BattleUnitData>();
                // The definition is taken from the old component before that is destroyed, because
                // the replacement is initialised from it.
                Ref<game::UnitData> definition = old->get_unitData();
                // Destroyed immediately and not at the end of the frame, so that a lookup of the
                // unit data finds the new component and never the old one.
                VantaEngine::Object::DestroyImmediate(old);
                Ref<game::BossFightUnitData> data =
                    side == UNIT_SIDE::PLAYER ? unit->AddComponent<game::BossFightPlayerUnitData>().As<game::BossFightUnitData>()
                                              : unit->AddComponent<game::BossFightMobUnitData>().As<game::BossFightUnitData>();
                data->init(definition);
                data->set_unitSide(side);
                // The map's key is carried over as the formation index, so a unit keeps its place
                // although its data component is new.
                data->set_formationIndex(entry.key);
                // The control is replaced after the data, so the new control is initialised on a
                // unit that already carries its boss fight data. It also gets its manager before
                // init().
                VantaEngine::Object::DestroyImmediate(unit->GetComponent<game::BattleUnitControl>());
                Ref<game::BattleUnitControl> control =
                    side == UNIT_SIDE::PLAYER ? unit->AddComponent<game::PVEPlayerUnitControl>().As<game::BattleUnitControl>()
                                              : unit->AddComponent<game::PVEMobUnitControl>().As<game::BattleUnitControl>();
                control->set_battleManager(m_manager);
                control->init();
            }
        // The rosters of the fight: players 0, 1, 2, 4, 5 and enemies 2, 3, 5.
        Handler()->removeUnit(Handler()->getUnitMap(UNIT_SIDE::PLAYER)->get_Item(3));
        // Removes by a fixed list of keys instead of walking the map, since each removal changes
        // the map. Of the enemies 0 to 5 this leaves 2, 3 and 5; the last is the boss, the other
        // two its minions.
        for (int32_t key : {0, 1, 4})
            Handler()->removeUnit(Handler()->getUnitMap(UNIT_SIDE::OPPONENT)->get_Item(key));
        // A combined hit of the fight's fixed attack is one and a half times it.
        UlviBase::Service::Get<game::BattleStrategy>()->m_comboBaseModifier = 1.5f;
        // The combo orbs: one magic orb per buff type.
        Ref<game::BattlePrefabPool> pool = m_manager->AddComponent<game::BattlePrefabPool>();
        pool->m_comboProjectilePrefabList = objrt::New<game::BattlePrefabPool::Prefabs>();
        for (int i = 0; i < 4; ++i)
        {
            Ref<GameObject> orb = Make(("orb" + std::to_string(i)).c_str());
            orb->AddComponent<game::MagicOrb>();
            // The orbs stay inactive because they serve as prefabs: the pool's list refers to
            // them, and they aren't meant to act in the scene themselves.
            orb->SetActive(false);
            pool->m_comboProjectilePrefabList->Add(orb);
        }
    }
    Ref<game::BattleControl> Control() { return m_manager->GetComponent<game::BattleControl>(); }
    Ref<game::BattleUnitHandler> Handler() { return m_manager->GetComponent<game::BattleUnitHandler>(); }
    // The key must still be on the roster: a removed one, such as player 3 or enemy 0, has no unit
    // to read. Asking for the common base type lets the same call serve players and enemies.
    Ref<game::BossFightUnitData> Unit(UNIT_SIDE side, int32_t key)
    {
        return Handler()->getUnitMap(side)->get_Item(key)->GetComponent<game::BossFightUnitData>();
    }
    // Starts the task as a coroutine on the controller and not through the battle's task list,
    // which Battle() has paused. It returns false when the task is still running at the limit, so
    // tests wrap it in ASSERT_TRUE.
    bool Run(const Ref<Task>& task, int limit = 20000)
    {
        Control()->StartCoroutine(task->StartAsCoroutine());
        return FramesUntil([&] { return !task->get_Running(); }, limit) < limit;
    }

    std::unique_ptr<vanta::test::LogCapture> m_log;
    objrt::Handle<GameObject> m_quest;
    objrt::Handle<UlviBase::GameLoader> m_loader;
    // The manager of the latest Battle() call, through which Control(), Handler() and Unit() all
    // look up their objects. None of them can be used before Battle() has run.
    Ref<GameObject> m_manager;
};

TEST_F(BossFightScriptTest, BossFightUnitsHaveNeutralAttributesAndADrawnMaximumHP)
{
    Battle(3);
    for (UNIT_SIDE side : {UNIT_SIDE::PLAYER, UNIT_SIDE::OPPONENT})
        for (auto entry : *Handler()->getUnitMap(side))
        {
            Ref<game::BossFightUnitData> data = entry.value->GetComponent<game::BossFightUnitData>();
            // The maximum HP is drawn for each unit, so only its range can be checked: from 10000
            // up to 19999, both included. Because it varies, the other tests compare shares of the
            // maximum and not points.
            EXPECT_GE(data->get_maxHp(), 10000);
            EXPECT_LE(data->get_maxHp(), 19999);
            EXPECT_EQ(data->get_HP(), data->get_maxHp());
            EXPECT_EQ(data->get_maxMP(), 100);
            EXPECT_EQ(data->DEF->getValue(nullptr), 0.0f);
            EXPECT_EQ(data->Dodge->getValue(nullptr), 0.0f);
            EXPECT_EQ(data->get_isMob(), side == UNIT_SIDE::OPPONENT);
        }
    EXPECT_EQ(Unit(UNIT_SIDE::OPPONENT, 2)->get_elementType(), game::ELEMENT_TYPE::NONE);
}

TEST_F(BossFightScriptTest, AttacksLeaveEveryTargetAtItsShareInTheMapsOrder)
{
    Battle(5);
    Ref<GameObject> attacker = Handler()->getUnitMap(UNIT_SIDE::OPPONENT)->get_Item(2);
    struct Case
    {
        int32_t key;
        float share;
    };
    // Shares of the maximum HP that should remain after the hit, not the damage dealt: 0.9 takes a
    // tenth, and 0 is a kill.
    const std::vector<Case> cases = {{0, 0.9f}, {1, 0.85f}, {2, 0.0f}};
    Ref<game::BossFightUnitData::Shares> shares = objrt::New<game::BossFightUnitData::Shares>();
    // Filled in the order of the cases, which is the order in which the attack is to take its
    // targets.
    for (const Case& c : cases)
        shares->set_Item(Handler()->getUnitMap(UNIT_SIDE::PLAYER)->get_Item(c.key), c.share);
    ASSERT_TRUE(Run(objrt::New<game::BossFightNormalAttackTask>(m_manager, attacker, shares).As<Task>()));
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.key);
        Ref<game::BossFightUnitData> target = Unit(UNIT_SIDE::PLAYER, c.key);
        // The wanted HP is cut to a whole number: 0.85 of a maximum of 12345 is 10493.25, so
        // 10493. The margin of 1 allows for the damage formula rounding the other way.
        const int32_t wanted = static_cast<int32_t>(c.share * static_cast<float>(target->get_maxHp()));
        EXPECT_NEAR(target->get_HP(), wanted, 1);
    }
    // No margin for the kill: a target left with 1 HP would still be alive, and the script depends
    // on its units really falling.
    EXPECT_EQ(Unit(UNIT_SIDE::PLAYER, 2)->get_HP(), 0);
}

TEST_F(BossFightScriptTest, AShareAboveTheTargetsHPLogsAndLeavesTheHitUnadjusted)
{
    Battle(7);
    Ref<game::BossFightUnitData> attacker = Unit(UNIT_SIDE::OPPONENT, 2);
    Ref<game::BossFightUnitData> target = Unit(UNIT_SIDE::PLAYER, 0);
    // The target stands at half its HP while the script asks for 0.8 to remain. No damage can lead
    // there, so this is the case the checks have to catch.
    target->setHP(0.5f);
    const float before = attacker->ATK->getValue(nullptr);
    // Created without starting, because Run() starts it.
    Ref<Task> flow = Task::Create(Task::Host(Control()),
                                  Task::Enumerator(attacker->setDamageFlow(0.8f, target->get_gameObject(), 1.0f)), false);
    ASSERT_TRUE(Run(flow));
    // On the normal path the flow changes the attacker's values to reach the share. Here the
    // attack must be as it was, so the hit goes on with its ordinary strength.
    EXPECT_EQ(attacker->ATK->getValue(nullptr), before);
    EXPECT_EQ(Logged("[ERROR]BossFightUnitData->setDamageFlow: target HP percent "), 1);
    // The same check from the target's side. A damage of 50000 exceeds any drawn maximum, so with
    // a valid share there would be a lot to reduce; the empty reduction group below shows that
    // nothing was added.
    target->setDamage(0.8f, 50000.0f, 1.0f);
    // The colon after setDamage keeps the two messages apart, as the text isn't part of
    // "setDamageFlow:". Each is therefore counted once.
    EXPECT_EQ(Logged("[ERROR]BossFightUnitData->setDamage: target HP percent "), 1);
    EXPECT_TRUE(target->getStatusOverTimeGroup<game::DmgReductionGroup>()->get_isEmpty());
}

TEST_F(BossFightScriptTest, TheScriptPlaysToItsEndTheSameWayOnEveryLoad)
{
    struct Label
    {
        UNIT_SIDE side;
        int32_t key;
        const char* name;
    };
    // This order is used twice: it fixes the positions in seen, and it orders the entries when
    // several units change in the same frame. The expected final values below follow it too.
    const std::vector<Label> labels = {{UNIT_SIDE::PLAYER, 0, "P0"},   {UNIT_SIDE::PLAYER, 1, "P1"},
                                       {UNIT_SIDE::PLAYER, 2, "P2"},   {UNIT_SIDE::PLAYER, 4, "P4"},
                                       {UNIT_SIDE::PLAYER, 5, "P5"},   {UNIT_SIDE::OPPONENT, 2, "E2"},
                                       {UNIT_SIDE::OPPONENT, 3, "E3"}, {UNIT_SIDE::OPPONENT, 5, "E5"}};
    std::vector<std::vector<std::string>> courses;
    for (int run = 0; run < 2; ++run)
    {
        // The two loads use seeds 11 and 12. The courses hold percentages, so they can agree
        // although the seeds differ.
        Battle(11 + run);
        // The log is captured over the whole test, so the second load would find the first one's
        // line again. Taking the count beforehand lets each load check for exactly one more.
        const int entered = Logged("[INFO]ComBatFlowStateTask->onEnterFlow: on enter task");
        Ref<game::TutorialBossFightFlowStateTask> state = objrt::New<game::TutorialBossFightFlowStateTask>(m_manager);
        // Taps reach nothing: the state overrides no input event.
        state->onOpponentClicked(Handler()->getUnitMap(UNIT_SIDE::OPPONENT)->get_Item(5));
        state->onPlayerAvatarPushed(Handler()->getUnitMap(UNIT_SIDE::PLAYER)->get_Item(0));
        state->onAutoButtonClicked();
        Control()->StartCoroutine(state.As<Task>()->StartAsCoroutine());
        std::vector<std::string> course;
        std::map<std::string, int> lastHits; // player hits once both minions are down
        // All units begin at 100 percent, so an entry is written only when a share first moves
        // away from that.
        std::vector<int32_t> seen(labels.size(), 100);
        int frames = 0;
        while (state->get_Running() && frames < 20000)
        {
            Frames(1);
            ++frames;
            // Read once per frame before the units are compared, so all units of a frame are
            // judged by the same state of the two minions.
            const bool minionsDown =
                Unit(UNIT_SIDE::OPPONENT, 2)->get_HP() == 0 && Unit(UNIT_SIDE::OPPONENT, 3)->get_HP() == 0;
            for (size_t i = 0; i < labels.size(); ++i)
            {
                Ref<game::BossFightUnitData> data = Unit(labels[i].side, labels[i].key);
                // Rounded to the nearest whole percent, so a share of 0.85 that lost a fraction to
                // whole HP points still reads 85.
                const int32_t share = static_cast<int32_t>(100.0f * data->get_HPPercent() + 0.5f);
                if (share == seen[i])
                    continue;
                // Counts drops only; a rise in HP goes into the course but isn't a hit. Hits are
                // told apart by frame, so the expected counts rely on the volleys striking the
                // same player in different frames.
                if (minionsDown && share < seen[i] && labels[i].side == UNIT_SIDE::PLAYER)
                    ++lastHits[labels[i].name];
                seen[i] = share;
                course.push_back(std::string(labels[i].name) + " " + std::to_string(share));
            }
        }
        ASSERT_LT(frames, 20000);
        EXPECT_EQ(Logged("[INFO]ComBatFlowStateTask->onEnterFlow: on enter task"), entered + 1);
        // The text covers the messages of both setDamage and setDamageFlow: no scripted share may
        // lie above the HP its target has at that moment.
        EXPECT_EQ(Logged("BossFightUnitData->"), 0);
        // The last volleys: P2 four hits, P4 four, P5 three, P0 two, P1 one.
        EXPECT_EQ(lastHits, (std::map<std::string, int>{{"P0", 2}, {"P1", 1}, {"P2", 4}, {"P4", 4}, {"P5", 3}}));
        // Players 0, 1, 4, 5 fall and 2 keeps a fifth; the minions fall, the boss keeps 0.67.
        EXPECT_EQ(std::vector<int32_t>(seen.begin(), seen.end()), (std::vector<int32_t>{0, 0, 20, 0, 0, 0, 0, 67}));
        courses.push_back(course);
        // The whole battle is removed, and a frame passes, before the next load builds its own
        // with new units.
        VantaEngine::Object::DestroyImmediate(m_manager);
        Frames(1);
    }
    // Every target at its exact share after each scripted hit, the same on both loads.
    const std::vector<std::string> start = {"P0 90", "P1 85", "P0 77", "P1 72", "E2 93",
                                            "P0 65", "P1 58", "P0 52", "P1 46", "E2 81", "E3 88", "E5 94", "E3 80"};
    // Fatal on purpose: the line below forms an iterator start.size() entries into the course,
    // which would run past the end of a shorter one.
    ASSERT_GE(courses[0].size(), start.size());
    EXPECT_EQ(std::vector<std::string>(courses[0].begin(), courses[0].begin() + start.size()), start);
    // The check above covers only the opening thirteen entries. This one compares the complete
    // courses, so a difference at any later point fails too.
    EXPECT_EQ(courses[0], courses[1]);
}

// The boss's special attack: its orb appears and flies to the targets before the
// volley takes each of them to its share.
class TutBossOrbTest : public BossFightScriptTest
{
};

TEST_F(TutBossOrbTest, TheBossOrbFliesToTheTargetsBeforeTheVolleyLands)
{
    Battle(11);
    Ref<GameObject> boss = Handler()->getUnitMap(UNIT_SIDE::OPPONENT)->get_Item(5);
    Ref<GameObject> orb = Make("bossOrb");
    orb->AddComponent<game::MagicOrb>();
    // Parked 100 units below the origin, far from the fight. A distance of more than 50 from this
    // place afterwards can only mean that the orb was moved.
    const VantaEngine::Vector3 parked(0.0f, -100.0f, 0.0f);
    orb->get_transform()->set_position(parked);
    // Inactive to begin with, so that finding it active at the end shows that the attack switched
    // it on.
    orb->SetActive(false);
    Unit(UNIT_SIDE::OPPONENT, 5)->set_normalProjectile(orb);
    Ref<game::TutBossSkillAttack::ShareMap> map = objrt::New<game::TutBossSkillAttack::ShareMap>();
    // Each target has a list of shares, here with a single entry: player 0 is to keep half of its
    // maximum and player 1 a quarter.
    for (auto [key, share] : {std::pair<int32_t, float>{0, 0.5f}, {1, 0.25f}})
    {
        Ref<game::TutBossSkillAttack::Shares> shares = objrt::New<game::TutBossSkillAttack::Shares>();
        shares->Add(share);
        map->set_Item(Handler()->getUnitMap(UNIT_SIDE::PLAYER)->get_Item(key), shares);
    }
    Ref<game::TutBossSkillAttack> attack = objrt::New<game::TutBossSkillAttack>(m_manager, boss, map, 1);
    ASSERT_TRUE(Run(attack.As<Task>()));
    EXPECT_TRUE(orb->get_activeSelf()) << "the orb was cast";
    EXPECT_GT(VantaEngine::Vector3::Distance(orb->get_transform()->get_position(), parked), 50.0f)
        << "the orb left its place for the targets";
    // Whole percents are enough here: with a maximum of at least 10000, one HP point is no more
    // than a hundredth of a percent, so rounding in the damage can't change the result.
    EXPECT_EQ(static_cast<int32_t>(100.0f * Unit(UNIT_SIDE::PLAYER, 0)->get_HPPercent() + 0.5f), 50);
    EXPECT_EQ(static_cast<int32_t>(100.0f * Unit(UNIT_SIDE::PLAYER, 1)->get_HPPercent() + 0.5f), 25);
}

// The scripted combos hit without the impact clips a quest's combo plays.
class BossComboSoundTest : public BossFightScriptTest
{
};

TEST_F(BossComboSoundTest, TheScriptedCombosPlayNoImpactClip)
{
    Battle(11);
    Ref<game::SoundAssetService> assets = UlviBase::Service::Get<game::SoundAssetService>();
    // The pool may not exist yet in this setup, so it is created when needed; one that is already
    // there is kept and extended.
    if (!assets->m_battleSoundPool)
        assets->m_battleSoundPool = objrt::New<game::SoundAssetService::Pool>();
    std::vector<InstanceID> clips;
    // The clips are really put into the pool under these names. Without them, the script would be
    // silent merely because there was nothing to play, and the test would prove nothing.
    const char* impacts[] = {"COMBO_IMP_ATT", "COMBO_IMP_DEF", "COMBO_IMP_REC", "COMBO_IMP_DEX"};
    for (const char* name : impacts)
    {
        auto* clip = static_cast<::AudioClip*>(
            ::Object::Produce(::AudioClip::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        clip->Reset();
        clip->SetName(name);
        // The IDs are kept instead of pointers, so the clean-up can ask whether a clip still
        // exists before destroying it.
        clips.push_back(clip->GetInstanceID());
        assets->m_battleSoundPool->set_Item(System::String::NewUtf8(name),
                                            Ref<VantaEngine::AudioClip>(
                                                static_cast<VantaEngine::AudioClip*>(GetScriptingWrapper(clip))));
    }
    Ref<game::TutorialBossFightFlowStateTask> state = objrt::New<game::TutorialBossFightFlowStateTask>(m_manager);
    ASSERT_TRUE(Run(state.As<Task>()));
    Ref<game::MorvaSoundService> sounds = UlviBase::Service::Get<game::MorvaSoundService>();
    for (const char* name : impacts)
        EXPECT_FALSE(sounds->m_battleAudioQueue && sounds->m_battleAudioQueue->ContainsKey(System::String::NewUtf8(name)))
            << name;
    // The pool is emptied before the clips are destroyed, so it isn't left holding wrappers of
    // objects that are gone.
    assets->m_battleSoundPool->Clear();
    for (InstanceID id : clips)
        if (::Object* clip = ::Object::FindByInstanceID(id))
            DestroyObjectNow(clip);
}
}
}
