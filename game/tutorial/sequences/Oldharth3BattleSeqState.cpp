/*
 * Prepares a tutorial battle with an ally, loads its scene and then leads the player through the
 * use of an item. onEnterState starts a coroutine that picks the ally, waits for its unit data and
 * enters the scene; onEnterBattleScene then raises the assignment events, and assignMainUIHandler
 * stores the battle objects and files the steps. From there m_currentID drives the lesson:
 * coroutines yield while it keeps their id, and onActionFin changes it. The item part runs through
 * 4, 5, 2 and 3, after which a search for the reward scene leads to EndState.
 */
#include "game/tutorial/sequences/Oldharth3BattleSeqState.h"

#include "game/battle/control/BattleUnitHandler.h"
#include "game/battle/control/PVEControl.h"
#include "game/battle/data/MorvaUtility.h"
#include "game/battle/data/PlayerUnitData.h"
#include "game/battle/data/UnitDefinitions.h"
#include "game/battle/hud/BattleMenuHandler.h"
#include "game/battle/hud/PlayerAvatarPushButtonHandler.h"
#include "game/content/UnitAssetService.h"
#include "game/data/meta/GameConstant.h"
#include "game/data/meta/GameMetaManager.h"
#include "game/data/player/GamePlayer.h"
#include "game/data/player/SocialData.h"
#include "game/data/player/WaveData.h"
#include "game/data/records/PlayableUnitRecords.h"
#include "game/data/records/UnitStatRecords.h"
#include "game/screens/battle/BattleRewardSceneNewHandler.h"
#include "game/tutorial/StoryTellingHandler.h"
#include "game/tutorial/TutorialService.h"
#include "game/tutorial/checkpoints/TutorialCPstate.h"
#include "game/tutorial/sequences/SequenceSupport.h"
#include "game/ui/Extensions.h"
#include "game/ui/ProjectCollisionBox.h"
#include "game/ui/SceneService.h"

namespace game
{
using namespace sequence_detail;
using objrt::Coro;
using objrt::Ref;
using UlviBase::Task;
using VantaEngine::GameObject;

// Both delegates are made together, so testing the first one covers the second.
void Oldharth3BattleSeqState::EnsureHandlers()
{
    if (m_onActionFin)
        return;
    Ref<Oldharth3BattleSeqState> self(this);
    m_onActionFin = objrt::NewDelegate<UlviAction>(self, &Oldharth3BattleSeqState::onActionFin);
    m_onEnterBattleScene = objrt::NewDelegate<UlviAction>(self, &Oldharth3BattleSeqState::onEnterBattleScene);
}

// Dropping the old entry first lets DoSetPoisonStatus file its own successor under 1 while it is
// still running.
void Oldharth3BattleSeqState::AddStep(int32_t id, Coro step)
{
    m_actionTaskDict->Remove(id);
    m_actionTaskDict->Add(id, Task::Create(Task::Enumerator(std::move(step)), false));
}

void Oldharth3BattleSeqState::onEnterState()
{
    TutorialSeqState::onEnterState();
    EnsureHandlers();
    // Started at once, unlike the tasks from AddStep. The battle objects are assigned only after
    // the scene has loaded, so the id and the steps are not set up here.
    Task::Create(Task::Enumerator(InitOldharth3BattleStateData()), true);
}

// Without a player the ally stays null: the preparation and the preload are skipped, but the
// battle scene is entered all the same.
Coro Oldharth3BattleSeqState::InitOldharth3BattleStateData()
{
    Ref<GamePlayer> player = GameUtility::GetGamePlayer();
    Ref<GameMetaManager> meta = GameUtility::GetMetaManager();
    Ref<UlviBase::MBaseObject> zone = meta ? meta->GetMetaObject(1000, Text("parent_zone")) : nullptr;
    Ref<SocialPlayer> ally;
    if (player)
    {
        const int32_t formation = player->curr_formation_id;
        player->ChangeCurrentFormationIndex(formation);
        if (zone)
            player->set_CurrentParentZoneID(System::String::NewUtf8(std::to_string(zone->get_ID())));
        player->GetBattleForQuest(GameConstant::TUTORIAL_OLDHARTH_NODE_3, false);
        MorvaUtility::GetSquadForFormation(formation, true, true);
        // Read before the ally is chosen and written back after it is stored, so the formation
        // keeps the same ally location.
        const int32_t allyLocation = player->GetAllyLocation(formation);
        Ref<Unit> leader = player->GetCurrentLeaderUnit();
        Ref<MUnit> leaderMeta = leader ? leader->getMetaUnit() : nullptr;
        // Allies are requested by the leader's element; without a leader or its record the value 0
        // is used.
        const auto element = static_cast<ELEMENT_TYPE>(leaderMeta ? leaderMeta->get_UnitElement() : 0);
        Ref<SocialPlayerList> allies = player->getAllies(element, false);
        // The first ally is taken. With an empty list ally stays null, and that null is then
        // stored under the selected-ally key.
        if (allies && allies->get_Count() > 0)
            ally = allies->get_Item(0);
        player->SetOtherData(Text(GameConstant::KEY_SELECTED_ALLY), ally);
        player->ChangeAllyLocation(formation, allyLocation);
    }
    D::Warn(Text("[TUTORIAL] - Loading Oldharth3BattleSeqState data"), false);
    if (ally && ally->get_leader())
    {
        const uint32_t unitId = ally->get_leader()->unit_id;
        Progress("Loading Ally unit data" + std::to_string(unitId));
        if (Ref<UnitAssetService> assets = UlviBase::Service::Get<UnitAssetService>())
        {
            // The loop holds back the scene change until the load has stopped running, so the
            // battle does not start ahead of the ally's data.
            Ref<Task> load = Task::Create(Task::Enumerator(assets->loadSingleUnitFlow(unitId, 6)), true);
            while (load->get_Running())
                co_yield nullptr;
        }
    }
    if (Ref<SceneService> scenes = UlviBase::Service::Get<SceneService>())
        scenes->EnterBattleScene(true);
    // Removing first keeps a single subscription if this runs twice. The handler is added after
    // EnterBattleScene, so it counts on the load finishing later than that call.
    SceneService::remove_OnPostSceneLoaded(m_onEnterBattleScene);
    SceneService::add_OnPostSceneLoaded(m_onEnterBattleScene);
}

void Oldharth3BattleSeqState::onEnterBattleScene(Args)
{
    // Meant for one scene load only: left subscribed, the handler would start the lesson again on
    // the next one.
    SceneService::remove_OnPostSceneLoaded(m_onEnterBattleScene);
    if (Ref<PopupService> popups = Popups())
        if (Ref<GameObject> blocking = popups->get_Blocking())
            blocking->SetActive(false);
    InitOldharth3BattleState();
}

// The list is made after the events, so code that runs during them may find it null; its users
// test for that.
void Oldharth3BattleSeqState::InitOldharth3BattleState()
{
    VantaExtensions::DelegateExtensions::InvokeEvent(S().onAssignAction, NoArgs());
    VantaExtensions::DelegateExtensions::InvokeEvent(S().onAssignUIHandler, NoArgs());
    m_itemUsedBtn = objrt::New<Buttons>();
}

// Takes the menu handler, the PVEControl and the battle manager object by position, with null for
// a missing one. Clearing the dictionary before filing drops the tasks of an earlier assignment.
void Oldharth3BattleSeqState::assignMainUIHandler(Args args)
{
    auto at = [&](int32_t i) { return args && args->Length() > i ? (*args)[i] : Ref<System::Object>(nullptr); };
    m_battleMenuHandler = at(0).As<BattleMenuHandler>();
    m_battlePveContorl = at(1).As<PVEControl>();
    m_battleManager = at(2).As<GameObject>();
    m_actionTaskDict->Clear();
    setAction(0);
    AddStep(0, DoExplainOldharth3());
    AddStep(1, DoSetPoisonStatus());
    AddStep(4, DoIndicateItemBtn());
}

// Ids 2, 3 and 5 have no filed step and give null too; the chain started by step 4 covers them.
Ref<Task> Oldharth3BattleSeqState::getTutorialTask()
{
    Ref<Task> task{};
    if (m_currentID == 6 || !m_actionTaskDict->TryGetValue(m_currentID, task))
        return nullptr;
    return task;
}

// The opening story at 0 is left out here, so only getTutorialTask hands it out.
Ref<Task> Oldharth3BattleSeqState::getBattleActionTask()
{
    Ref<Task> task{};
    if ((m_currentID == 1 || m_currentID == 4) && m_actionTaskDict->TryGetValue(m_currentID, task))
        return task;
    return nullptr;
}

void Oldharth3BattleSeqState::onActionFin(Args args)
{
    EnsureHandlers();
    CleanUpPreviousAction(m_currentID);
    switch (m_currentID)
    {
    case 0: setAction(1); break;
    case 2:
    {
        // The avatar is remembered only if the argument is one, but the id moves to 3 either way,
        // which releases DoWaitForItemUse.
        Ref<GameObject> tapped = args && args->Length() > 0 ? (*args)[0].As<GameObject>() : nullptr;
        Ref<PlayerAvatarPushButtonHandler> button =
            Alive(tapped) ? tapped->GetComponent<PlayerAvatarPushButtonHandler>() : nullptr;
        if (Alive(button) && m_itemUsedBtn)
            m_itemUsedBtn->Add(button);
        setAction(3);
        break;
    }
    case 4: setAction(5); break;
    // DoWaitForItemUse sets 2 itself once step 4 is over; this covers an end that is reported
    // while the id is still 5.
    case 5: setAction(2); break;
    case 6: EndState(); break;
    default: break;
    }
}

// The arrow layer is taken down on each call, whether or not a handler was subscribed. Finishing 4
// passes false, so the instruction box stays up for the item use; other ids pass true.
void Oldharth3BattleSeqState::CleanUpPreviousAction(int32_t finishedID)
{
    if (Handlers(ProjectCollisionBox::S().OnClicked) >= 1)
        objrt::RemoveHandler(ProjectCollisionBox::S().OnClicked, m_onActionFin);
    if (Ref<PopupService> popups = Popups())
        popups->DestroyTutorialArrowLayer(finishedID != 4);
    if (Handlers(StoryTellingHandler::S().OnStoryTellingIsFin) >= 1)
        objrt::RemoveHandler(StoryTellingHandler::S().OnStoryTellingIsFin, m_onActionFin);
}

Coro Oldharth3BattleSeqState::DoExplainOldharth3()
{
    if (Ref<PopupService> popups = Popups())
        popups->ShowStoryTellingLayer(Text("NPC_0002"), Text("TUTORIAL_TEXT_0012"), true);
    objrt::RemoveHandler(StoryTellingHandler::S().OnStoryTellingIsFin, m_onActionFin);
    objrt::AddHandler(StoryTellingHandler::S().OnStoryTellingIsFin, m_onActionFin);
    // The end of the story reaches onActionFin, which moves the id to 1 and so ends this wait.
    while (m_currentID == 0)
        co_yield nullptr;
}

// Head of the item chain. The coroutines it starts are waited for through UntilDone, so this task
// lasts until DoOnItemUsed is done.
Coro Oldharth3BattleSeqState::DoIndicateItemBtn()
{
    if (Ref<PopupService> popups = Popups())
        popups->ShowTutorialInstructionBox(Text("INSTRUCTION_TEXT_0010"), true);
    objrt::RemoveHandler(ProjectCollisionBox::S().OnClicked, m_onActionFin);
    objrt::AddHandler(ProjectCollisionBox::S().OnClicked, m_onActionFin);
    while (m_currentID == 4)
        co_yield nullptr;
    co_yield Ref<System::Object>(StartOnService(DoIndicateAntidote())->get_UntilDone());
}

Coro Oldharth3BattleSeqState::DoIndicateAntidote()
{
    co_yield Ref<System::Object>(StartOnService(DoWaitForItemUse())->get_UntilDone());
}

Coro Oldharth3BattleSeqState::DoWaitForItemUse()
{
    // The tap that ended step 4 left the id at 5, so without this line the loop below would end at
    // once.
    setAction(2);
    while (m_currentID == 2)
        co_yield nullptr;
    co_yield Ref<System::Object>(StartOnService(DoOnItemUsed())->get_UntilDone());
}

Coro Oldharth3BattleSeqState::DoOnItemUsed()
{
    // Chooses nothing: it yields once for each slot it passes and stops at the first avatar with a
    // unit that has not used an item. With slot 5 used and slot 4 unused it yields once; with none
    // left it yields six times. The lesson counts as completed in both cases.
    for (int32_t slot = 5; slot >= 0; --slot)
    {
        Ref<PlayerAvatarPushButtonHandler> button =
            Alive(m_battleMenuHandler) ? m_battleMenuHandler->getPlayerAvatarPushButtonHandler(slot) : nullptr;
        if (!Alive(button) || !button->get_hasUnit() || (m_itemUsedBtn && m_itemUsedBtn->Contains(button)))
        {
            co_yield nullptr;
            continue;
        }
        break;
    }
    m_isItemUsedTutorialCompleted = true;
    DoWaitTillBattleSceneFinished();
}

// Sets no status: a fully healthy side renews its own task, so the next request at 1
// checks again.
Coro Oldharth3BattleSeqState::DoSetPoisonStatus()
{
    Ref<BattleUnitHandler> handler = Alive(m_battleManager) ? m_battleManager->GetComponent<BattleUnitHandler>() : nullptr;
    Ref<BattleUnitHandler::Units> units = Alive(handler) ? handler->getUnitList(UNIT_SIDE::PLAYER) : nullptr;
    // Without a unit list the loop is skipped and no successor is filed.
    for (int32_t i = 0; units && i < units->get_Count(); ++i)
    {
        Ref<GameObject> unit = units->get_Item(i);
        Ref<PlayerUnitData> data = Alive(unit) ? unit->GetComponent<PlayerUnitData>() : nullptr;
        if (!Alive(data))
            continue;
        // One unit at full HP is enough to file a successor, and several simply replace each
        // other's. Only when the live units are all below their maximum does the finished task
        // stay under 1.
        if (data->get_HP() >= data->get_maxHp())
            AddStep(1, DoSetPoisonStatus());
    }
    co_yield nullptr;
}

// Checks once, then leaves the waiting to a coroutine that calls back here when the reward scene
// turns up. The Ref in the callback keeps this state alive meanwhile.
void Oldharth3BattleSeqState::DoWaitTillBattleSceneFinished()
{
    if (Alive(VantaEngine::Object::FindObjectOfType<BattleRewardSceneNewHandler>()))
    {
        EndState();
        return;
    }
    Ref<Oldharth3BattleSeqState> self(this);
    StartOnService(DoWaitTillFindSelectedType<BattleRewardSceneNewHandler>(
        objrt::NewDelegate<UlviAction>([self](Args) { self->DoWaitTillBattleSceneFinished(); })));
}

void Oldharth3BattleSeqState::onExitState()
{
    EnsureHandlers();
    // Passing 6 takes the arrow layer down together with the instruction box, whatever step was
    // interrupted.
    CleanUpPreviousAction(6);
    SceneService::remove_OnPostSceneLoaded(m_onActionFin);
    SceneService::remove_OnPreSceneLoaded(m_onActionFin);
    // Needed when the state is left before the battle scene has loaded; otherwise the load would
    // still start the lesson.
    SceneService::remove_OnPostSceneLoaded(m_onEnterBattleScene);
}
}

using namespace objrt::attrs;

// The strings repeat the C++ member names, so renaming a member means changing both.
OBJRT_REGISTER(game::Oldharth3BattleSeqState, "", "Oldharth3BattleSeqState")
{
    using T = game::Oldharth3BattleSeqState;
    c.Ctor<void(objrt::Ref<game::TutorialCPstate>, int32_t, objrt::Ref<game::InstFSMManager>)>(&T::ctor);
    c.Field("m_battleMenuHandler", &T::m_battleMenuHandler, Private);
    c.Field("m_battlePveContorl", &T::m_battlePveContorl, Private);
    c.Field("m_battleManager", &T::m_battleManager, Private);
    c.Field("m_itemUsedBtn", &T::m_itemUsedBtn, Private);
    c.Field("m_isItemUsedTutorialCompleted", &T::m_isItemUsedTutorialCompleted, Private);
    c.Field("m_onActionFin", &T::m_onActionFin, Private);
    c.Field("m_onEnterBattleScene", &T::m_onEnterBattleScene, Private);
    c.Method("onEnterState", &T::onEnterState, Public | Virtual);
    c.Method("onExitState", &T::onExitState, Public | Virtual);
    c.Method("EndState", &T::EndState, Public | Virtual);
    c.Method("onActionFin", &T::onActionFin, Public | Virtual);
    c.Method("assignMainUIHandler", &T::assignMainUIHandler, Public | Virtual);
    c.Method("getTutorialTask", &T::getTutorialTask, Public | Virtual);
    c.Method("getBattleActionTask", &T::getBattleActionTask, Public | Virtual);
    c.Method("onEnterBattleScene", &T::onEnterBattleScene, Private);
}
