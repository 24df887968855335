// The flow states' shared flows: the wave-start skills, the end of a won battle,
// and the event end reported to the development server with its retry.
#include "tests/battle/BattleSpineTestSupport.h"

#include "game/base/server/ServerService.h"
#include "game/battle/data/skills/NewSkill.h"
#include "game/battle/data/skills/SkillProcess.h"
#include "game/battle/tasks/PassiveSkillTask.h"
#include "game/battle/tasks/StateTask.h"
#include "game/data/player/BattleData.h"
#include "game/data/player/PlayerRecords.h"
#include "game/data/player/WaveData.h"
#include "game/data/records/EventRecords.h"
#include "game/ui/GeneralPopups.h"

#include <algorithm>
#include <fstream>
#include <sstream>

namespace battle_spine_test
{
// A state with nothing of its own.
class PlainState : public game::StateTask
{
    OBJRT_CLASS(PlainState, game::StateTask)

public:
    // Passes the manager straight to the base, so what the tests observe on this state comes from
    // StateTask itself.
    void ctor(Ref<GameObject> manager) { game::StateTask::ctor(manager); }
};

namespace
{
using System::String;
using game::PopupService;

// Builds a passive skill around a single process. The process type is the one thing a caller can
// vary, so two skills made here differ only in the property by which the wave start sorts them.
Ref<game::NewSkill> Skill(game::PROC_TYPE type)
{
    Ref<game::ProcessData> data = objrt::New<game::ProcessData>();
    data->set_type(type);
    return objrt::New<game::NewSkill>(objrt::New<game::SkillProcess>(data, game::Skill_Type::PASSIVE, 1));
}

class FlowStatesTest : public SpineFixture
{
protected:
    // Hangs a wave-start task holding one skill of the given type on the unit. It has to run
    // before initWaveStartSkills, which takes no arguments and so can find the task only through
    // the unit's control.
    Ref<game::PassiveSkillTask> WaveStart(const Ref<GameObject>& unit, game::PROC_TYPE type)
    {
        Ref<game::PassiveSkillTask::Skills> skills = objrt::New<game::PassiveSkillTask::Skills>();
        skills->Add(Skill(type));
        Ref<game::PassiveSkillTask> task =
            objrt::New<game::PassiveSkillTask>(Manager(), unit, skills, Ref<game::PassiveSkillTask::Rules>(nullptr),
                                               Ref<Task>(nullptr));
        UnitControl(unit)->m_waveStart = task;
        return task;
    }
    // Walks the linked list from its current entry and collects the tasks in order; a list with no
    // current entry gives an empty vector. The tests call it on a state they have not started, so
    // the entries are still as they were queued.
    static objrt::RootedVector<Ref<Task>> Entries(const Ref<UlviBase::LinkListTask>& list)
    {
        objrt::RootedVector<Ref<Task>> out;
        for (Ref<UlviBase::LinkTask> entry = list->get_current(); entry; entry = entry->get_next())
            out.push_back(entry->get_task());
        return out;
    }
    // The task must be a PassiveSkillTask, because the result of the cast is used without a check.
    static std::string ActorOf(const Ref<Task>& task)
    {
        return Name(task.As<game::PassiveSkillTask>()->m_actionUnit);
    }
    // An event battle's set-up on the stage handler.
    Ref<game::BattleData> EventBattle()
    {
        // The server gives an event's reward only for a battle it started.
        if (m_Server)
        {
            // The mission id here is the same 4000000001 that goes into the battle's event data
            // below, so the start and the end name one mission. It is above the signed 32-bit
            // maximum of 2147483647 but fits an unsigned 32-bit field; narrowed to int32 it would
            // become -294967295.
            auto params = objrt::New<UlviBase::Dict>();
            params->Add(System::String::NewUtf8("event_id"), objrt::Box(int64_t{12}));
            params->Add(System::String::NewUtf8("location_id"), objrt::Box(int64_t{40001}));
            params->Add(System::String::NewUtf8("event_mission_id"), objrt::Box(int64_t{4000000001}));
            Ref<UlviBase::HttpTask> started =
                UlviBase::Service::Get<UlviBase::ServerService>()->StartEvent(params, 0, nullptr);
            EXPECT_TRUE(started);
            // Waits until the start request is in the server's record, so that an event end sent
            // later cannot overtake it. The file is reopened on each check because the server may
            // have written to it since the last one.
            EXPECT_TRUE(StepUntil([&] {
                std::ifstream in(m_Server->RecordPath());
                std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
                return text.find("base/event/start/") != std::string::npos;
            }));
        }
        Ref<game::BattleData> battle = objrt::New<game::BattleData>();
        // Having event data is what sets this battle apart from the plain quests in the tests
        // below, which use a bare BattleData and expect no event end request.
        battle->event_data = objrt::New<game::MEventStartData>();
        battle->event_data->event_mission_id = 4000000001u;
        battle->event_data->event_type = 2;
        battle->curr_wave = 3;
        // Two stars on purpose: the tests later expect 3, which shows that the value came from the
        // server's answer and was not simply left over from here.
        battle->GetLastStageResult()->stars = 2;
        // The handler gets the same object that is returned, so a test can read the last stage
        // result from its own reference after the flow has run.
        Control()->m_stageHandler->set_battleSetupData(battle);
        return battle;
    }
    // Call this before EventBattle, which sends the start request only if a server is already
    // present. The answers directory is set before StartServer, and the prefabs for the popup, the
    // result screen and the polling layer are put in place before any flow asks for them.
    void ServerWithAnswers()
    {
        m_AnswersDir = VANTA_ANSWER_FIXTURES;
        StartServer();
        InfoPrefab();
        Prefab("BattleRewardSceneNew_2");
        Ref<GameObject> polling = Make("Polling");
        polling->SetActive(false);
        m_Resources->m_Container.emplace(Key("Polling", "persistent/"),
                                         PPtr<Object>(Object::FindByInstanceID(polling->GetInstanceID())));
    }
    // The bodies the server recorded for the event end, in order.
    std::vector<std::string> EventEndBodies()
    {
        // Keeps the whole record line of each matching request, so the strings hold the path as
        // well as the parameters. No match gives an empty vector, which the quest test uses as
        // proof that nothing was sent.
        std::vector<std::string> bodies;
        std::ifstream in(m_Server->RecordPath());
        for (std::string line; std::getline(in, line);)
            if (line.find("base/event/end/") != std::string::npos)
                bodies.push_back(line);
        return bodies;
    }
    // With a start position of 0, rfind can match only at the beginning, so this is a prefix test:
    // a name with a suffix such as "BattleRewardSceneNew_2(Clone)" passes. The empty string Top
    // gives when there is no layer does not.
    bool ResultOnTop() { return Top().rfind("BattleRewardSceneNew_2", 0) == 0; }
    std::string Top()
    {
        PopupService::GameObjectRef top = OnlyLayer(Popups(), "");
        return top ? objrt::ToUtf8(top->get_name()) : std::string();
    }
};



TEST_F(FlowStatesTest, WithoutWaveStartSkillsTwoEmptyGroupsFollowAndEveryIndexIsOne)
{
    SixAndSix({10, 20, 30, 40, 50, 60}, {15, 25, 35, 45, 55, 65});
    // Starts every unit at 4 so that the 1 expected at the end must have been written by
    // initWaveStartSkills.
    for (Ref<GameObject> unit : *Handler()->get_allUnitsList())
        UnitControl(unit)->set_currentActionIndex(4);
    Ref<PlainState> state = objrt::New<PlainState>(Manager());
    state->initWaveStartSkills();
    objrt::RootedVector<Ref<Task>> entries = Entries(state);
    // Both groups are queued even when they have nothing to run, the parallel one first and the
    // serial one second.
    ASSERT_EQ(entries.size(), 2u);
    ASSERT_TRUE(entries[0].Is<UlviBase::ParallelTasks>());
    ASSERT_TRUE(entries[1].Is<UlviBase::SeriesTasks>());
    EXPECT_EQ(entries[0].As<UlviBase::ParallelTasks>()->get_taskCnt(), 0);
    EXPECT_EQ(entries[1].As<UlviBase::SeriesTasks>()->get_taskCnt(), 0);
    for (Ref<GameObject> unit : *Handler()->get_allUnitsList())
        EXPECT_EQ(UnitControl(unit)->get_currentActionIndex(), 1);
}

TEST_F(FlowStatesTest, DamagingWaveStartSkillsFollowTheOthersOneByOneInDexterityOrder)
{
    SixAndSix({10, 20, 30, 40, 50, 60}, {15, 25, 35, 45, 55, 65});
    Ref<game::BattleUnitHandler> handler = Handler();
    // The tasks are attached in the order P1, E4, P0, E0, which matches neither expected group
    // order, so keeping the order of attachment would fail the checks below.
    WaveStart(handler->getUnitFromFormationIndex(UNIT_SIDE::PLAYER, 1), game::PROC_TYPE::DAMAGE_FX);
    WaveStart(handler->getUnitFromFormationIndex(UNIT_SIDE::OPPONENT, 4), game::PROC_TYPE::DAMAGE_FX);
    WaveStart(handler->getUnitFromFormationIndex(UNIT_SIDE::PLAYER, 0), game::PROC_TYPE::RECOVER_FX);
    WaveStart(handler->getUnitFromFormationIndex(UNIT_SIDE::OPPONENT, 0), game::PROC_TYPE::RECOVER_FX);
    Ref<PlainState> state = objrt::New<PlainState>(Manager());
    state->initWaveStartSkills();
    objrt::RootedVector<Ref<Task>> entries = Entries(state);
    ASSERT_EQ(entries.size(), 2u);
    Ref<UlviBase::ParallelTasks> together = entries[0].As<UlviBase::ParallelTasks>();
    Ref<UlviBase::SeriesTasks> oneByOne = entries[1].As<UlviBase::SeriesTasks>();
    ASSERT_EQ(together->get_taskCnt(), 2);
    ASSERT_EQ(oneByOne->get_taskCnt(), 2);
    // Higher dexterity goes first within each group. Among the recovering skills E0 has 15 and P0
    // has 10; among the damaging ones E4 has 55 and P1 has 20. Sides do not matter to the order.
    EXPECT_EQ(ActorOf(together->m_tasks->get_Item(0)), "E0");
    EXPECT_EQ(ActorOf(together->m_tasks->get_Item(1)), "P0");
    EXPECT_EQ(ActorOf(oneByOne->m_tasks->get_Item(0)), "E4");
    EXPECT_EQ(ActorOf(oneByOne->m_tasks->get_Item(1)), "P1");
}

TEST_F(FlowStatesTest, TheResultGivesEachPlayerUnitItsShareOfHPAndAKnockedOutOneZero)
{
    Ref<GameObject> whole = AddUnit("P0", UNIT_SIDE::PLAYER, 0, 10, 80);
    Ref<GameObject> half = AddUnit("P1", UNIT_SIDE::PLAYER, 1, 10, 80);
    Ref<GameObject> down = AddUnit("P2", UNIT_SIDE::PLAYER, 2, 10, 80);
    AddUnit("E0", UNIT_SIDE::OPPONENT, 0, 10);
    Step();
    Data(half)->setHP(int32_t{40});
    KnockOut(down);
    Ref<PlainState> state = objrt::New<PlainState>(Manager());
    Ref<game::BattleCompleteData> result = state->buildBattleCompleteData();
    // Three entries for four units: the opponent is left out, while the knocked-out player unit
    // stays in with a share of zero.
    ASSERT_EQ(result->units->get_Count(), 3);
    auto share = [&](const Ref<GameObject>& unit) {
        return result->units->get_Item(unit->GetComponent<game::PlayerUnitData>()->get_playerUnit());
    };
    // The shares are 80/80, 40/80 and 0/80. All three are exact in binary floating point, so plain
    // equality is enough.
    EXPECT_EQ(share(whole), 1.0f);
    EXPECT_EQ(share(half), 0.5f);
    EXPECT_EQ(share(down), 0.0f);
}

TEST_F(FlowStatesTest, AWonQuestShowsTheResultWithoutAnyRequest)
{
    ServerWithAnswers();
    AddUnit("P0", UNIT_SIDE::PLAYER, 0, 10);
    Step();
    Control()->m_stageHandler->set_battleSetupData(objrt::New<game::BattleData>());
    Ref<PlainState> state = objrt::New<PlainState>(Manager());
    // The flow is an enumerator, so it does nothing until it is wrapped in a task, queued and run
    // by the started state. The state no longer running is the sign that the flow has finished.
    state->addTask(Task::Enumerator(state->battleCompletedFlow()));
    state->Start();
    ASSERT_TRUE(StepUntil([&] { return !state->get_Running(); }));
    EXPECT_TRUE(ResultOnTop()) << Top();
    EXPECT_TRUE(EventEndBodies().empty());
    EXPECT_FALSE(Popups()->get_IsPolling());
}

TEST_F(FlowStatesTest, APeddlerThatAppearedIsAcquiredAsGristelWhenTheQuestIsWon)
{
    ServerWithAnswers();
    AddUnit("P0", UNIT_SIDE::PLAYER, 0, 10);
    Step();
    Control()->m_stageHandler->set_battleSetupData(objrt::New<game::BattleData>());
    // Has to be set before the flow starts, since the flow turns this flag into the player's
    // shop_peddler.
    Manager()->GetComponent<game::ShopPeddlerHandler>()->m_boolDidShopPeddlerAppear = true;
    Ref<PlainState> state = objrt::New<PlainState>(Manager());
    state->addTask(Task::Enumerator(state->battleCompletedFlow()));
    state->Start();
    ASSERT_TRUE(StepUntil([&] { return !state->get_Running(); }));
    ASSERT_TRUE(Player()->shop_peddler);
    EXPECT_EQ(Player()->shop_peddler->GetShopType(), static_cast<int32_t>(game::SHOP_PEDDLER_TYPE::GRISTEL));
    // Waited for separately, because the request may reach the server only after the state has
    // stopped running.
    EXPECT_TRUE(StepUntil([&] {
        std::vector<std::string> paths = Paths();
        return std::find(paths.begin(), paths.end(), "base/shop_peddler/main/") != paths.end();
    }));
    EXPECT_TRUE(ResultOnTop()) << Top();
}

TEST_F(FlowStatesTest, AnEventEndPollsSendsItsFourKeysAndShowsTheResultAfterTheAnswer)
{
    ServerWithAnswers();
    Ref<game::BattleData> battle = EventBattle();
    Ref<PlainState> state = objrt::New<PlainState>(Manager());
    state->SendEventDataOnServer();
    // No step is taken between sending and this check, so polling must be shown within the call
    // itself, and the result screen must not appear until the answer is in.
    EXPECT_TRUE(Popups()->get_IsPolling());
    EXPECT_FALSE(ResultOnTop()) << Top();
    ASSERT_TRUE(StepUntil([&] { return !Popups()->get_IsPolling(); }));
    EXPECT_TRUE(ResultOnTop()) << Top();
    std::vector<std::string> bodies = EventEndBodies();
    ASSERT_EQ(bodies.size(), 1u);
    const std::string& body = bodies[0];
    size_t mission = body.find("event_mission_id");
    size_t type = body.find("event_type");
    size_t wave = body.find("current_wave");
    size_t stars = body.find("stars");
    ASSERT_NE(mission, std::string::npos) << body;
    // Compares positions in the recorded line, so the keys must be sent in the order mission,
    // type, wave, stars.
    EXPECT_LT(mission, type);
    EXPECT_LT(type, wave);
    EXPECT_LT(wave, stars);
    // The id must arrive as its unsigned digits; a signed 32-bit conversion on the way would have
    // written a negative number.
    EXPECT_NE(body.find("4000000001"), std::string::npos) << body;
    // The answer's rewards are in the last result.
    EXPECT_EQ(battle->GetLastStageResult()->exp, 120);
    EXPECT_EQ(battle->GetLastStageResult()->stars, 3);
}

// A won event battle pays what the server's answer granted: its own experience,
// gems and stars, and its zone's and level's gold, gems, materials and equipment,
// in the result the result screen shows and in the player's state.
class FlowStatesEventRewardsTest : public FlowStatesTest
{
};

TEST_F(FlowStatesEventRewardsTest, AWonEventBattleCreditsWhatTheAnswerGranted)
{
    ServerWithAnswers();
    Ref<game::BattleData> battle = EventBattle();
    // Gold and the held amounts are read before the event end is sent, so the checks measure the
    // gain and do not depend on what the player starts with.
    const uint32_t gold = Player()->GetGold();
    // An id missing from the inventory counts as 0, so the same before-and-after comparison works
    // whether or not the player already owned the piece. The flag chooses between the equipment
    // and the item inventory.
    auto held = [&](uint32_t id, bool equipment) {
        if (equipment)
        {
            Ref<game::Equipment> piece = Player()->GetEquipmentFromInventory(id);
            return piece ? piece->amount : 0;
        }
        Ref<game::Item> item = Player()->GetItemFromInventory(id);
        return item ? item->amount : 0;
    };
    const int32_t materials = held(4802, false), pieces = held(4901, true);
    Ref<PlainState> state = objrt::New<PlainState>(Manager());
    state->SendEventDataOnServer();
    ASSERT_TRUE(StepUntil([&] { return !Popups()->get_IsPolling(); }));
    ASSERT_TRUE(ResultOnTop()) << Top();
    Ref<game::StageResult> result = battle->GetLastStageResult();
    EXPECT_EQ(result->exp, 120);
    EXPECT_EQ(result->stars, 3);
    // Written as sums because two grants are added together: 300 + 100 gold makes the 400 that the
    // player's own gold must rise by below.
    EXPECT_EQ(result->gold, 300 + 100);
    EXPECT_EQ(result->primary_currency, 5 + 2);
    EXPECT_EQ(result->unitExp, 40) << "the zone's experience, shared by the units";
    ASSERT_EQ(result->material_ids->get_Count(), 2);
    EXPECT_EQ(result->material_ids->get_Item(0), 4802);
    ASSERT_EQ(result->equipments->get_Count(), 1);
    EXPECT_EQ(result->equipments->get_Item(0), 4901);
    // Handed out once.
    EXPECT_EQ(Player()->GetGold(), gold + 400);
    EXPECT_EQ(held(4802, false), materials + 2);
    EXPECT_EQ(held(4901, true), pieces + 1);
}

TEST_F(FlowStatesTest, AFailedEventEndOffersARetryThatSendsTheSameRequest)
{
    ServerWithAnswers();
    Ref<game::BattleData> battle = EventBattle();
    // The fault applies to one request only, so the first event end fails and the retry gets the
    // normal answer.
    ASSERT_TRUE(m_Server->SetFault("base/event/end/", R"({"status_no": 3, "times": 1})"));
    Ref<PlainState> state = objrt::New<PlainState>(Manager());
    state->SendEventDataOnServer();
    ASSERT_TRUE(StepUntil([&] { return !Popups()->get_IsPolling(); }));
    PopupService::GameObjectRef popup = OnlyLayer(Popups(), "General_InfoPopup");
    ASSERT_TRUE(popup);
    EXPECT_EQ(InfoTexts(popup),
              (std::vector<std::string>{"OOPS", "Vortex end call failed. Can you please retry it?", "RETRY"}));
    // A failed answer credits nothing; the 120 experience appears only after the retry.
    EXPECT_EQ(battle->GetLastStageResult()->exp, 0);
    // The popup's button sends the request again.
    Ref<game::GeneralInfoPopupHandler> info = popup->GetComponentInChildren<game::GeneralInfoPopupHandler>();
    info->OnOkClicked();
    // Both conditions are needed. Polling is already off before the retry shows it again, and the
    // second request can be on record while its answer is still outstanding.
    ASSERT_TRUE(StepUntil([&] { return EventEndBodies().size() == 2 && !Popups()->get_IsPolling(); }));
    std::vector<std::string> bodies = EventEndBodies();
    // Cuts off what the record line holds before the first parameter, so only the parameters are
    // compared. substr throws if the key is missing, because npos lies past the end of the line.
    auto params = [](const std::string& line) { return line.substr(line.find("event_mission_id")); };
    EXPECT_EQ(params(bodies[0]).substr(0, 80), params(bodies[1]).substr(0, 80));
    EXPECT_TRUE(ResultOnTop()) << Top();
    EXPECT_EQ(battle->GetLastStageResult()->exp, 120);
}

TEST_F(FlowStatesTest, AnAnswerWithoutItsResponseIsAFailure)
{
    ServerWithAnswers();
    EventBattle();
    Ref<PlainState> state = objrt::New<PlainState>(Manager());
    // Shown by hand since this test sends no event end; without it the check that the callback
    // hides polling would prove nothing.
    Popups()->ShowPolling();
    // Calls the completion callback directly with an empty argument array, so there is no response
    // for it to read, and it must take the same failure path as a refused request.
    state->EventEndCompleted(objrt::Array<Ref<System::Object>>::New(0));
    EXPECT_FALSE(Popups()->get_IsPolling());
    PopupService::GameObjectRef popup = OnlyLayer(Popups(), "General_InfoPopup");
    ASSERT_TRUE(popup);
    EXPECT_EQ(InfoTexts(popup)[0], "OOPS");
}
}
}

using namespace objrt::attrs;

OBJRT_REGISTER(battle_spine_test::PlainState, "GameTests", "PlainState")
{
    // Registers the constructor that takes the manager, the form in which every test here creates
    // the state.
    c.Ctor(&battle_spine_test::PlainState::ctor);
}
