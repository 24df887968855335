// Combos played by the quest combat state over the real battle controller and
// handlers of a code-built quest: the refusals, the counter, the cool-downs and
// the layers put back afterwards.
#include "tests/popups/PopupsTestSupport.h"

#include "api/services/Time.h"
#include "game/base/D.h"
#include "game/base/GameLoader.h"
#include "game/battle/control/BattleControl.h"
#include "game/battle/control/PVEControl.h"
#include "game/battle/data/BattleService.h"
#include "game/battle/data/BattleUnitData.h"
#include "game/battle/data/BattleUnitsTestSupport.h"
#include "game/battle/data/OverTimeEffectData.h"
#include "game/battle/data/UnitAttributes.h"
#include "game/battle/data/skills/OverTimeGroup.h"
#include "game/battle/hud/BattleMenuHandler.h"
#include "game/battle/tasks/OneComboTask.h"
#include "game/battle/tasks/PVECombatFlowStateTask.h"
#include "game/data/meta/GameConstant.h"
#include "game/data/meta/GameMetaManager.h"
#include "game/base/Json.h"
#include "game/demo/FlowDemo.h"
#include "tests/support/LogCapture.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace arena_combo_test
{
using objrt::Ref;
using UlviBase::Task;
using VantaEngine::GameObject;

// A HUD that writes the combo calls it gets into a list.
class ComboHud : public game::BattleMenuHandler
{
    OBJRT_CLASS(ComboHud, game::BattleMenuHandler)

public:
    // The list is a function-local static, shared by every ComboHud in the process, so a check on
    // it must follow a clear(). SetUp empties it, and the cancel test empties it again just before
    // each combo it plays.
    static std::vector<std::string>& Calls()
    {
        static std::vector<std::string> calls;
        return calls;
    }
    void ctor() { game::BattleMenuHandler::ctor(); }
    // Records the size of the list handed over, with -1 for a null one, so a refused combo of
    // three shows as "cancel 3" and a task built without members as "cancel -1". The base handler
    // is not called.
    void onCancelCombo(Ref<Units> units) override
    {
        Calls().push_back("cancel " + std::to_string(units ? units->get_Count() : -1));
    }
    void clearComboIndicator() override { Calls().push_back("clear"); }
};

namespace
{
// Fixture for combos in a real quest. A test first calls Combat(), which sets m_manager;
// Control(), Player(), Members() and Play() all go through that object and can't be used before
// it.
class ComboTest : public popups_test::PopupsFixture
{
protected:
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
        VantaEngine::Time::set_timeScale(1.0f);
        m_log = std::make_unique<vanta::test::LogCapture>();
        D::S().s_enabled = true;
        InfoPrefab();
        Prefab("BattleRewardSceneNew_2");
        Prefab("BattleRetryLayer");
        ComboHud::Calls().clear();
        // The HUD is registered once Service::Init() has run, because it is stored on the
        // BattleService that Service::Get returns. A test that wants no HUD sets it back to null
        // itself.
        Ref<ComboHud> hud = Make("Hud")->AddComponent<ComboHud>();
        UlviBase::Service::Get<game::BattleService>()->set_battleUI(hud);
    }
    // The HUD is taken out of the service and the handles are released before the base fixture
    // tears down what they refer to.
    void TearDown() override
    {
        UlviBase::Service::Get<game::BattleService>()->set_battleUI(nullptr);
        m_quest.Reset();
        m_log.reset();
        m_loader.Reset();
        popups_test::PopupsFixture::TearDown();
    }
    // Counts messages, not occurrences: a message that holds the text twice adds 1. The capture
    // lasts for the whole test, so counts add up across the cases of a loop, and a check for
    // exactly 1 needs a text that differs from case to case.
    int Logged(const std::string& text) const
    {
        int count = 0;
        for (const auto& message : m_log->Messages())
            count += message.text.find(text) != std::string::npos;
        return count;
    }
    // Tests the condition before each frame, so a condition that already holds costs 0 frames. A
    // result equal to the limit is read as a timeout, even if the condition came true on that last
    // frame.
    template <class P> int FramesUntil(P done, int limit = 400)
    {
        int frames = 0;
        while (!done() && frames < limit)
        {
            Frames(1);
            ++frames;
        }
        return frames;
    }
    // A one-wave quest of six players (FIRE in 0, 2, 3) in its combat state, paused.
    Ref<game::PVECombatFlowStateTask> Combat(int32_t enemies = 3)
    {
        Ref<game::FlowDemoUnitHandler::Counts> sizes = objrt::New<game::FlowDemoUnitHandler::Counts>();
        // One entry in the list makes one wave, and its value is the number of enemies. With 0 the
        // wave exists but has nobody to hit, which the "no enemy" case relies on.
        sizes->Add(enemies);
        m_manager = game::FlowDemo::BuildQuest(9, 6, sizes);
        m_quest = objrt::Handle<GameObject>(m_manager);
        Frames(1);
        game::FlowDemo::StartQuest(m_manager);
        // The frame count is ignored here. If the combat state is never reached, the cast below
        // yields null and the null is returned, which is why callers wrap Combat() in ASSERT_TRUE.
        FramesUntil([&] { return Control()->get_currentStateTask().Is<game::PVECombatFlowStateTask>(); });
        Ref<game::PVECombatFlowStateTask> state = Control()->get_currentStateTask().As<game::PVECombatFlowStateTask>();
        if (state)
            Player(2)->get_unitData()->get_unitBaseData()->m_elementType = game::ELEMENT_TYPE::FIRE;
        return state;
    }
    Ref<game::BattleControl> Control() { return m_manager->GetComponent<game::BattleControl>(); }
    Ref<GameObject> PlayerObject(int slot)
    {
        return m_manager->GetComponent<game::FlowDemoUnitHandler>()->get_playerUnitsList()->get_Item(slot);
    }
    Ref<game::BattleUnitData> Player(int slot) { return PlayerObject(slot)->GetComponent<game::BattleUnitData>(); }
    // Keeps the order of the slots and any repeats: {0, 3, 2, 0} gives four entries, the first and
    // last being the same object.
    Ref<game::OneComboTask::Units> Members(const std::vector<int>& slots)
    {
        Ref<game::OneComboTask::Units> units = objrt::New<game::OneComboTask::Units>();
        for (int slot : slots)
            units->Add(PlayerObject(slot));
        return units;
    }
    // Puts a stun status on the unit through the ordinary status call, so the combo's own check of
    // its members has to find it.
    static void Stun(const Ref<game::BattleUnitData>& data)
    {
        Ref<game::SkillProcess> parent = battle_units_test::Process(game::Skill_Type::TRIGGERED);
        data->addStatusOverTime<game::StunGroup>(objrt::New<game::OverTimeEffectData>(parent, 0.0f, 1, false, 1.0f));
    }
    // Runs a combo task by itself to its end.
    bool Play(const Ref<game::OneComboTask>& combo)
    {
        // The battle's own task is paused so that it does not advance beside the combo, which is
        // started directly as a coroutine on the controller.
        Control()->get_battleTask()->Pause();
        Ref<game::PVEControl> pve = m_manager->GetComponent<game::PVEControl>();
        // The combo is entered in the formed list by hand, as it is not formed by play here. Tests
        // then expect a count of 0, which shows that the task removes itself whether it was
        // refused or played.
        pve->get_formedComboList()->Add(combo);
        Control()->StartCoroutine(combo->StartAsCoroutine());
        // False means the combo was still running when the 400 frames were used up.
        return FramesUntil([&] { return !combo->get_Running(); }) < 400;
    }

    std::unique_ptr<vanta::test::LogCapture> m_log;
    // Refers to the same object as m_manager. TearDown resets this handle, while m_manager is
    // simply overwritten by the next Combat() call.
    objrt::Handle<GameObject> m_quest;
    objrt::Handle<UlviBase::GameLoader> m_loader;
    Ref<GameObject> m_manager;
};

// Each case breaks one condition and leaves the other intact: a stunned member facing three
// enemies, then three fit members facing none. The refusal must cover the whole combo, not just
// the unfit member.
TEST_F(ComboTest, AComboWithAnUnfitMemberOrNoFrontEnemyIsCancelledWhole)
{
    struct Case
    {
        const char* name;
        int enemies;
        bool stun;
        // Matched as a part of the message, so it can begin inside the bracketed level. The two
        // texts differ, which keeps the count at 1 per case although the log is not cleared
        // between them.
        const char* log;
    };
    const std::vector<Case> cases = {
        {"stunned member", 3, true, "WARNING]OneComboTask->onEnterFLow: has invalid unit in combo"},
        {"no enemy", 0, false, "WARNING]OneComboTask->onEnterFLow: no valid target"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(Combat(c.enemies));
        if (c.stun)
            Stun(Player(3));
        // Read before the combo is built, so the later comparison shows that a refused combo
        // leaves the counter as it was.
        const int32_t counted = Control()->get_comboCastedCount();
        Ref<game::OneComboTask> combo =
            objrt::New<game::OneComboTask>(m_manager, Members({0, 3, 2}), game::COMBO_BUFF_TYPE::ATK_BUFF);
        ComboHud::Calls().clear();
        ASSERT_TRUE(Play(combo));
        EXPECT_EQ(Logged(c.log), 1);
        EXPECT_EQ(Control()->get_comboCastedCount(), counted);
        // The comparison is exact, in content and order: one cancel with all three members, then
        // one clear, and no further call.
        EXPECT_EQ(ComboHud::Calls(), (std::vector<std::string>{"cancel 3", "clear"}));
        EXPECT_EQ(m_manager->GetComponent<game::PVEControl>()->get_formedComboList()->get_Count(), 0);
        // Nothing was appended after the checks: no cool-down, no orb, no mask.
        EXPECT_EQ(Logged("getComboChargeEffectPrefab"), 0);
        // The quest is destroyed before the next Combat() builds another, so that two battles
        // never run side by side. The extra frame lets the removal take effect.
        VantaEngine::Object::DestroyImmediate(m_manager);
        Frames(1);
    }
    // An absent member list is refused the same way.
    ASSERT_TRUE(Combat());
    ComboHud::Calls().clear();
    ASSERT_TRUE(Play(objrt::New<game::OneComboTask>(m_manager, nullptr, game::COMBO_BUFF_TYPE::DEF_BUFF)));
    EXPECT_EQ(Logged("[WARNING]OneComboTask->onEnterFLow: invalid attacker list"), 1);
    EXPECT_EQ(ComboHud::Calls(), (std::vector<std::string>{"cancel -1", "clear"}));
}

TEST_F(ComboTest, APlayedComboCountsOnceAndPutsTheLayersBack)
{
    ASSERT_TRUE(Combat());
    // The HUD's cool-down waits for the members' avatar buttons: played without a HUD.
    UlviBase::Service::Get<game::BattleService>()->set_battleUI(nullptr);
    const int32_t counted = Control()->get_comboCastedCount();
    std::vector<int32_t> layers;
    for (int slot : {0, 3, 2})
    {
        // The layers are 9, 12 and 11 for slots 0, 3 and 2. Being distinct, they would reveal
        // members whose layers were swapped, which a shared value would hide.
        PlayerObject(slot)->set_layer(9 + slot);
        layers.push_back(9 + slot);
    }
    // One member listed twice is recorded once and keeps its own layer.
    Ref<game::OneComboTask::Units> members = Members({0, 3, 2, 0});
    Ref<game::OneComboTask> combo = objrt::New<game::OneComboTask>(m_manager, members, game::COMBO_BUFF_TYPE::DEX_BUFF);
    members->Clear(); // the task keeps its own copy
    // Four entries remain after the caller's list was cleared, so the copy is made in the
    // constructor and keeps the repeated member.
    ASSERT_EQ(combo->get_actionUnitList()->get_Count(), 4);
    ASSERT_TRUE(Play(combo));
    // The counter rises by 1 for the combo, not by one per member, although the list has four
    // entries.
    EXPECT_EQ(Control()->get_comboCastedCount(), counted + 1);
    // The refusal messages checked in the cancel test all contain this prefix, so a count of 0
    // shows that the combo was really played and did not end early.
    EXPECT_EQ(Logged("OneComboTask->onEnterFLow"), 0);
    EXPECT_EQ(m_manager->GetComponent<game::PVEControl>()->get_formedComboList()->get_Count(), 0);
    std::vector<int32_t> after;
    for (int slot : {0, 3, 2})
        after.push_back(PlayerObject(slot)->get_layer());
    EXPECT_EQ(after, layers);
    EXPECT_EQ(combo->m_originalLayerMap->get_Count(), 0);
}

TEST_F(ComboTest, TheCooldownFollowsTheBaseTheRecoveryAndTheReduction)
{
    ASSERT_TRUE(Combat());
    // Without the game variable the base is 0.
    Ref<game::OneComboTask> plain = objrt::New<game::OneComboTask>(m_manager, Members({0}), game::COMBO_BUFF_TYPE::ATK_BUFF);
    EXPECT_EQ(plain->m_baseCooldownTime, 0.0f);
    struct Case
    {
        const char* text;
        float base;
    };
    // The variable arrives as text. "12.5" parses to 12.5, while "soon" is not a number and must
    // give the same 0 as a missing variable.
    for (const Case& c : {Case{"12.5", 12.5f}, Case{"soon", 0.0f}})
    {
        SCOPED_TRACE(c.text);
        const std::string json = std::string(R"({"key": "1", "data": {"20": {"_id": 20, "v": ")") + c.text + "\"}}}";
        // The table is filled before the task is constructed, because the base is expected to be
        // set as soon as the constructor returns.
        UlviBase::GameLoader::get_Instance()->m_metaDataManager.As<game::GameMetaManager>()->PopulateTable(
            System::String::NewUtf8("game_variables"), UlviBase::Json::Deserialize(std::string_view(json)).As<UlviBase::Dict>());
        Ref<game::OneComboTask> combo = objrt::New<game::OneComboTask>(m_manager, Members({0}), game::COMBO_BUFF_TYPE::ATK_BUFF);
        EXPECT_FLOAT_EQ(combo->m_baseCooldownTime, c.base);
    }
    Ref<game::OneComboTask> combo = objrt::New<game::OneComboTask>(m_manager, Members({0}), game::COMBO_BUFF_TYPE::ATK_BUFF);
    // Set by hand because the "soon" row just loaded leaves the base at 0, and a product with 0
    // would hide the other two factors.
    combo->m_baseCooldownTime = 10.0f;
    Ref<game::BattleUnitData> data = Player(0);
    data->REC = objrt::New<game::RecAttribute>(0.0f);
    // The reduction is a multiplier, taken from the same unit on the expected side, so the check
    // holds whatever its value is.
    EXPECT_FLOAT_EQ(combo->cooldownOf(PlayerObject(0)), 10.0f * data->getComboCoolDownReduction(nullptr));
    // REC 1000 takes 0.09 off the base before the member's reduction.
    data->REC = objrt::New<game::RecAttribute>(1000.0f);
    // The order matters: (10 - 0.09) = 9.91 is multiplied by the reduction. Subtracting after the
    // multiplication would give another result whenever the reduction is not 1.
    EXPECT_FLOAT_EQ(combo->cooldownOf(PlayerObject(0)), (10.0f - 0.09f) * data->getComboCoolDownReduction(nullptr));
}

// Needs no fixture, since ImpactSoundName is static and depends on nothing but its argument.
TEST(ComboSounds, TheImpactSoundFollowsTheBuffType)
{
    using B = game::COMBO_BUFF_TYPE;
    EXPECT_STREQ(game::OneComboTask::ImpactSoundName(B::ATK_BUFF), "COMBO_IMP_ATT");
    EXPECT_STREQ(game::OneComboTask::ImpactSoundName(B::DEF_BUFF), "COMBO_IMP_DEF");
    EXPECT_STREQ(game::OneComboTask::ImpactSoundName(B::REC_BUFF), "COMBO_IMP_REC");
    EXPECT_STREQ(game::OneComboTask::ImpactSoundName(B::DEX_BUFF), "COMBO_IMP_DEX");
    // The value 4 matches none of the four types above and gives null rather than a default name,
    // so a caller must be ready for null.
    EXPECT_EQ(game::OneComboTask::ImpactSoundName(static_cast<B>(4)), nullptr);
}
}
}

using namespace objrt::attrs;

OBJRT_REGISTER(arena_combo_test::ComboHud, "", "ArenaComboHud")
{
    c.Ctor(&arena_combo_test::ComboHud::ctor);
}
