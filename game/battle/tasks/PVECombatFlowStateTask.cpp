/*
 * Runs a quest wave as a chain of coroutines that append one another to this state's task list:
 * findNextActionFlow plays an action, stateCheckFlow looks at both sides, and then another round
 * is added or an end flow takes over. Skill triggers and finished combos reach the loop only as
 * tasks in m_playerActionTask, which goes ahead of the units' ordinary turns. m_comboUnitList
 * holds the picks of an unfinished combo, while a formed combo lives in the queue and in
 * PVEControl's formed list. A branch that adds no follow-up task stops the loop, so a new branch
 * has to add one if the wave is to go on.
 */
#include "game/battle/tasks/PVECombatFlowStateTask.h"
#include "game/battle/presentation/FormationReport.h"
#include "game/content/BattleAssetLoadingServices.h"

#include "api/Transform.h"
#include "api/VantaObject.h"
#include "api/services/Time.h"
#include "game/base/D.h"
#include "game/base/Service.h"
#include "game/battle/control/AutoBattleHandlers.h"
#include "game/battle/control/BattleUnitControl.h"
#include "game/battle/control/BattleUnitHandler.h"
#include "game/battle/control/DropItemHandler.h"
#include "game/battle/control/PVEControl.h"
#include "game/battle/control/ShopPeddlerHandler.h"
#include "game/battle/control/StageHandler.h"
#include "game/battle/control/TerrainHandler.h"
#include "game/battle/control/TreasureBoxHandler.h"
#include "game/battle/data/BattleResumeData.h"
#include "game/battle/data/BattleService.h"
#include "game/battle/data/MorvaUtility.h"
#include "game/battle/data/PlayerUnitData.h"
#include "game/battle/data/UnitAI.h"
#include "game/battle/hud/BattleMenuHandler.h"
#include "game/battle/presentation/AnimationPlayer.h"
#include "game/battle/presentation/BattleUnitView.h"
#include "game/battle/presentation/CameraHandler.h"
#include "game/battle/tasks/CameraTasks.h"
#include "game/battle/tasks/DelayTask.h"
#include "game/battle/tasks/EnteringQuestStateTask.h"
#include "game/battle/tasks/OneComboTask.h"
#include "game/battle/tasks/TriggeredSkillTask.h"
#include "game/content/MorvaSoundService.h"
#include "game/data/player/BattleData.h"
#include "game/data/player/GamePlayer.h"
#include "game/data/records/LootRecords.h"
#include "game/tutorial/TutorialService.h"
#include "game/ui/PopupService.h"

#include <string>

namespace game
{
using objrt::Coro;
using objrt::Ref;
using System::String;
using UlviBase::Task;
using VantaEngine::GameObject;
using VantaEngine::Vector3;

namespace
{
// The units of the battle whose objects still exist.
template <class F> void ForEachUnit(const Ref<BattleUnitHandler>& handler, F apply)
{
    // Without a handler the walk does nothing, so Pause, UnPause and setSpeed need no check of
    // their own. Units that lack a BattleUnitControl are passed over too.
    if (!handler)
        return;
    for (Ref<GameObject> unit : *handler->get_allUnitsList())
        if (VantaEngine::Object::op_Implicit(unit))
            if (Ref<BattleUnitControl> control = unit->GetComponent<BattleUnitControl>())
                apply(control);
}

void CombatWarn(const std::string& text)
{
    D::Warn(String::NewUtf8(text.c_str()), false);
}

// The battle HUD; none when the battle runs without one.
Ref<BattleMenuHandler> CombatHud()
{
    Ref<BattleService> battle = UlviBase::Service::Get<BattleService>();
    return battle ? battle->get_battleUI() : nullptr;
}

// The control's state wins where there is a control; the flag in the data is the fallback, so a
// unit without a control must carry a BattleUnitData.
bool CombatIsKO(const Ref<GameObject>& unit)
{
    Ref<BattleUnitControl> control = unit->GetComponent<BattleUnitControl>();
    return control ? control->isKO() : unit->GetComponent<BattleUnitData>()->get_isKOed();
}

// An absent list counts as empty, which lets onPlayerAvatarPushed ask about a formed combo that
// has no member list.
bool CombatContains(const Ref<PVECombatFlowStateTask::Units>& list, const Ref<GameObject>& unit)
{
    if (!list)
        return false;
    for (Ref<GameObject> each : *list)
        if (each == unit)
            return true;
    return false;
}

// The units of the list not knocked out.
Ref<PVECombatFlowStateTask::Units> CombatLiving(const Ref<PVECombatFlowStateTask::Units>& units)
{
    // A new list, so it is a snapshot: a unit felled or revived later does not change it, and the
    // handler's own list stays untouched. The list passed in must exist.
    Ref<PVECombatFlowStateTask::Units> living = objrt::New<PVECombatFlowStateTask::Units>();
    for (Ref<GameObject> unit : *units)
        if (!CombatIsKO(unit))
            living->Add(unit);
    return living;
}

// The formation index doubles as the avatar slot in the HUD calls for selection, cool-down and
// combos.
int32_t CombatSlot(const Ref<GameObject>& unit)
{
    return unit->GetComponent<BattleUnitData>()->get_formationIndex();
}

ELEMENT_TYPE CombatElement(const Ref<GameObject>& unit)
{
    return unit->GetComponent<BattleUnitData>()->get_elementType();
}

// Does nothing without a sound service, so the flows can call it unconditionally.
void CombatUISound(const std::string& name)
{
    if (Ref<MorvaSoundService> sounds = UlviBase::Service::Get<MorvaSoundService>())
        sounds->playUISound(String::NewUtf8(name.c_str()), SoundOpt::None, true, 1.0f, 1.0f, 128);
}

// Callers pass the result of a generator straight in, and a null result is dropped here instead of
// reaching the list.
void CombatAppend(const Ref<UlviBase::LinkListTask>& list, const Ref<Task>& task)
{
    if (task)
        list->addTask(task);
}
}

// onEnterFlow works on inherited fields that this class does not fill itself, so the base
// constructor goes first.
void PVECombatFlowStateTask::ctor(Ref<GameObject> battleManager)
{
    StateTask::ctor(battleManager);
    m_proceedToNext = false;
    addTask(Task::Enumerator(onEnterFlow()));
}

// Code that adds orders goes through here, so an order that arrives while the field is still null
// gets a queue. The loop reads the field directly and treats null as empty.
Ref<PlayerActionTask> PVECombatFlowStateTask::Queue()
{
    if (!m_playerActionTask)
        m_playerActionTask = objrt::New<PlayerActionTask>(m_battleManager);
    return m_playerActionTask;
}

// Asked anew on each call, so auto battle switched on in the middle of a wave counts from the next
// check, for example in the wait of goToNextStageFlow.
bool PVECombatFlowStateTask::IsAuto()
{
    Ref<PVEAutoBattleHandler> autoBattle = m_battleManager->GetComponent<PVEAutoBattleHandler>();
    return autoBattle && autoBattle->get_enabled();
}

Coro PVECombatFlowStateTask::onEnterFlow()
{
    CombatWarn("[INFO]ComBatFlowStateTask->onEnterFlow: on enter task");
    // How the units stand as the wave's fight begins (a development line the tour reads).
    FormationReport::Log(m_battleManager);
    // Taken before the on-enter effects are triggered, so the HUD's enter flow gets the units that
    // stood when the wave began.
    Ref<Units> living = CombatLiving(m_unitHandler->getUnitList(UNIT_SIDE::PLAYER));
    m_battleControl->resetGenerateNextUnit();
    for (Ref<GameObject> unit : *m_unitHandler->get_playerUnitsList())
    {
        Ref<BattleUnitData> data = unit->GetComponent<BattleUnitData>();
        // Raises the MP event with the MP unchanged: the HUD and the auto
        // battle see the unit again.
        data->increaseMP(0);
        // onTryHeroicRush turns a unit away while this flag is set, so it is cleared for the new
        // wave.
        data->set_isHeroicRushTriggered(false);
        if (Ref<PlayerUnitData> player = unit->GetComponent<PlayerUnitData>())
            if (Ref<PlayerUnitData::Rules> rules = player->get_AIList())
                for (Ref<UnitAI> rule : *rules)
                    rule->resetConditions();
        // Only knocked out units are put at their stop position here; standing units keep the
        // position they have.
        if (CombatIsKO(unit) && m_terrainHandler)
            unit->get_transform()->set_position(m_terrainHandler->getCurrentUnitStopPos(unit));
    }
    m_unitHandler->triggerOverTimeEffect(Trigger_Point::ON_ENTER_BATTLE);
    m_battleControl->resetSkillCastedList();
    if (Ref<BattleMenuHandler> hud = CombatHud())
    {
        addTask(Task::Enumerator(hud->updateWaveInfoFlow()));
        addTask(Task::Enumerator(hud->onEnterBattleFlow(living)));
    }
    // A fresh queue drops orders left from before. It must exist before the tutorial task is
    // appended, and that task then runs ahead of the first unit's turn because findNextActionFlow
    // looks at the queue first.
    m_playerActionTask = objrt::New<PlayerActionTask>(m_battleManager);
    if (TutorialService::IsOldharth_1_Battle_TutorialStage())
        CombatAppend(Ref<UlviBase::LinkListTask>(m_playerActionTask), TutorialService::getCurrentTask());
    initWaveStartSkills();
    addTask(Task::Enumerator(findNextActionFlow()));
    if (IsAuto())
        m_battleManager->GetComponent<PVEAutoBattleHandler>()->tryTriggerHeroicRush();
    co_yield nullptr;
}

// One round of the loop. A queue with orders is added whole, as a single task; only when it is
// empty does generateNextUnit pick a unit for an ordinary turn. If there is no unit, or its action
// is null, the round still goes on to the check, so the loop does not stall.
Coro PVECombatFlowStateTask::findNextActionFlow()
{
    if (m_playerActionTask && !m_playerActionTask->get_isEmpty())
    {
        addTask(Ref<Task>(m_playerActionTask));
    }
    else
    {
        if (Ref<BattleMenuHandler> hud = CombatHud())
            hud->showUI();
        if (Ref<GameObject> unit = m_battleControl->generateNextUnit())
            CombatAppend(Ref<UlviBase::LinkListTask>(this), unit->GetComponent<BattleUnitControl>()->generateAction());
    }
    addTask(Task::Enumerator(waitForAllUnitMoveBackFinishFlow()));
    addTask(Task::Enumerator(stateCheckFlow()));
    co_yield nullptr;
}

// Adds the wait only once a side is wiped out. While both sides still fight it adds nothing and
// ends without yielding.
Coro PVECombatFlowStateTask::waitForAllUnitMoveBackFinishFlow()
{
    if (m_unitHandler->areAllUnitsInKOState(UNIT_SIDE::PLAYER) ||
        m_unitHandler->areAllUnitsInKOState(UNIT_SIDE::OPPONENT))
    {
        addTask(m_unitHandler->waitForAllUnitsMoveBackFinishTask());
        co_yield nullptr;
    }
}

Coro PVECombatFlowStateTask::stateCheckFlow()
{
    // The wave ends only if a side is down and no order is left. With the opponents down and a
    // combo still queued, sideDown is true but queueEmpty is false, so another round plays the
    // combo before the next check.
    const bool sideDown = m_unitHandler->areAllUnitsInKOState(UNIT_SIDE::PLAYER) ||
                          m_unitHandler->areAllUnitsInKOState(UNIT_SIDE::OPPONENT);
    const bool queueEmpty = !m_playerActionTask || m_playerActionTask->get_isEmpty();
    if (sideDown && queueEmpty)
        addTask(Task::Enumerator(waitForAllUnitFinishFlow()));
    else
        addTask(Task::Enumerator(findNextActionFlow()));
    co_yield nullptr;
}

Coro PVECombatFlowStateTask::waitForAllUnitFinishFlow()
{
    // The sides are read again, since orders or effects may have changed them after
    // stateCheckFlow. The player side is asked first, so if both sides are down at once the wave
    // counts as lost.
    if (m_unitHandler->areAllUnitsInKOState(UNIT_SIDE::PLAYER))
    {
        addTask(m_unitHandler->waitForAllUnitsFinishedTask());
        addTask(Task::Enumerator(onAllPlayerKOFlow()));
    }
    else if (m_unitHandler->areAllUnitsInKOState(UNIT_SIDE::OPPONENT))
    {
        addTask(m_unitHandler->waitForAllUnitsFinishedTask());
        addTask(Task::Enumerator(onAllOpponentKOCheckFlow()));
    }
    else
    {
        // A side came back meanwhile: the loop goes on.
        addTask(Task::Enumerator(findNextActionFlow()));
    }
    co_yield nullptr;
}

Coro PVECombatFlowStateTask::onAllPlayerKOFlow()
{
    // Checked once more because a unit may have been revived during the wait that was queued
    // before this flow.
    if (m_unitHandler->areAllUnitsInKOState(UNIT_SIDE::PLAYER))
    {
        if (Ref<BattleMenuHandler> hud = CombatHud())
            hud->showUI();
        if (Ref<PopupService> popups = UlviBase::Service::Get<PopupService>())
            popups->ShowBattleRetryMenuLayer();
        // Orders given before the defeat are dropped with the old queue. No further round is added
        // in this branch, so the loop rests here once the retry menu is shown.
        m_playerActionTask = objrt::New<PlayerActionTask>(m_battleManager);
    }
    else
    {
        addTask(Task::Enumerator(findNextActionFlow()));
    }
    co_yield nullptr;
}

Coro PVECombatFlowStateTask::onAllOpponentKOCheckFlow()
{
    // A revived opponent sends the fight back into the loop. The early return matters: without it
    // the code below would also end the stage.
    if (!m_unitHandler->areAllUnitsInKOState(UNIT_SIDE::OPPONENT))
    {
        addTask(Task::Enumerator(findNextActionFlow()));
        co_yield nullptr;
        co_return;
    }
    // Read before increaseStageIndex, because the answer depends on the current index. Null means
    // that this was the last stage and selects the victory branch.
    Ref<StageData> nextStageData = m_stageHandler->getNextStageData();
    Ref<BattleMenuHandler> hud = CombatHud();
    if (hud)
        hud->showUI();
    if (nextStageData)
    {
        if (TutorialService::IsOldharth_1_Battle_TutorialStage())
            CombatAppend(Ref<UlviBase::LinkListTask>(this), TutorialService::getCurrentTask());
        addTask(Task::Enumerator(m_battleControl->hpMpGainOnBattleEndFlow(UNIT_SIDE::PLAYER)));
        // The group ends only when its slowest member does. goToNextStageFlow may wait long for
        // the player, and meanwhile the statuses are removed and the opponents cleared beside it.
        Ref<UlviBase::ParallelTasks> leave =
            objrt::New<UlviBase::ParallelTasks>(Task::Host(m_battleControl));
        leave->addTask(Task::Enumerator(m_battleControl->removeStatusOverTimeFlow(UNIT_SIDE::PLAYER)));
        leave->addTask(m_unitHandler->removeAllUnitTask(UNIT_SIDE::OPPONENT));
        leave->addTask(Task::Enumerator(goToNextStageFlow()));
        addTask(Ref<Task>(leave));
        // Raised here, while goToNextStageFlow is only queued, so the resume record made there
        // names the coming wave: on leaving stage 0 the index becomes 1 and the record holds 1.
        m_stageHandler->increaseStageIndex();
        // The index has just been raised, so 1 means that the first stage is being left. Later
        // stages do not touch the peddler.
        if (m_stageHandler->get_currentStageIndex() == 1)
            if (Ref<ShopPeddlerHandler> peddler = m_battleManager->GetComponent<ShopPeddlerHandler>())
                peddler->despawnShopPeddler();
    }
    else
    {
        CombatWarn("Quest Cleared");
        if (hud)
        {
            hud->showUI();
            hud->onExitBattle(m_comboUnitList, true);
        }
        // The time scale is global to the engine, so a changed speed would otherwise carry over
        // into the celebration and beyond.
        VantaEngine::Time::set_timeScale(1.0f);
        if (Ref<PVEAssetLoadingService> loading = UlviBase::Service::Get<PVEAssetLoadingService>())
            loading->onPlayerQuitBattle(true);
        if (Ref<TreasureBoxHandler> boxes = m_battleManager->GetComponent<TreasureBoxHandler>())
            CombatAppend(Ref<UlviBase::LinkListTask>(this), boxes->generateTreasureBoxCollectionTask());
        // The flow receives the very list it runs in and appends its zoom, animations and delay
        // there. The group around it therefore finishes only after those added steps, and the
        // waits below start after the celebration.
        Ref<UlviBase::LinkListTask> celebration = objrt::New<UlviBase::LinkListTask>(get_riziClass());
        celebration->addTask(Task::Enumerator(celebrationFlow(celebration)));
        Ref<UlviBase::ParallelTasks> group = objrt::New<UlviBase::ParallelTasks>(get_riziClass());
        group->addTask(Ref<Task>(celebration));
        addTask(Ref<Task>(group));
        // The coin wait has to stand before battleCompletedFlow, or the battle would be closed
        // with coins still uncounted.
        addTask(Task::Enumerator(waitForDropsFlow()));
        addTask(Task::Enumerator(battleCompletedFlow()));
    }
    co_yield nullptr;
}

Coro PVECombatFlowStateTask::goToNextStageFlow()
{
    CombatWarn("===== go to next stage=====");
    // Any other kind of battle control has no formed combos to clear and no wave record to write,
    // so both steps are skipped.
    if (Ref<PVEControl> pve = m_battleControl.As<PVEControl>())
    {
        pve->get_formedComboList()->Clear();
        // Written before the wait for the proceed button, so a quest left during that wait already
        // has its record.
        recordWaveCompleted(pve);
    }
    if (Ref<BattleMenuHandler> hud = CombatHud())
    {
        hud->showUI();
        // The HUD is handed the unfinished selection, so the list may be cleared only after this
        // call.
        hud->onExitBattle(m_comboUnitList, false);
    }
    if (m_comboUnitList)
        m_comboUnitList->Clear();
    // Polls once per resume. The flag is not cleared here, so a press made before this point lets
    // the flow straight through, and turning auto battle on ends the wait as well.
    while (!m_proceedToNext && !IsAuto())
        co_yield nullptr;
    if (Ref<BattleMenuHandler> hud = CombatHud())
        hud->enableProceedButton(false);
    // From here on tasks go to the battle's own list and not to this state's. The boxes are
    // collected first, then the next stage's state follows.
    Ref<UlviBase::LinkListTask> battle = m_battleControl->get_battleTask();
    if (Ref<TreasureBoxHandler> boxes = m_battleManager->GetComponent<TreasureBoxHandler>())
        CombatAppend(battle, boxes->generateTreasureBoxCollectionTask());
    battle->addTask(Ref<Task>(objrt::New<GoToNextStageStateTask>(m_battleManager)));
    co_yield nullptr;
}

Coro PVECombatFlowStateTask::waitForDropsFlow()
{
    // Coins still flying are counted before the result is taken.
    Ref<CoinHandler> coins = m_battleManager->GetComponent<CoinHandler>();
    // Without a coin handler, or before it has a drop list, there is nothing to wait for and the
    // flow ends at once.
    while (coins && coins->m_dropItems && coins->m_dropItems->get_Count() > 0)
        co_yield nullptr;
}

void PVECombatFlowStateTask::recordWaveCompleted(Ref<PVEControl> pve)
{
    // Without a player or its battle data no record is written, and the move to the next stage
    // goes on regardless.
    Ref<GamePlayer> player = GameUtility::GetGamePlayer();
    Ref<BattleData> battle = player ? player->battleData : nullptr;
    if (!battle)
        return;
    // The record resumes at the wave about to be fought, with what was won so far.
    const int32_t next = m_stageHandler->get_currentStageIndex();
    Ref<BattleResumeData> record = objrt::New<BattleResumeData>(m_unitHandler->get_playerUnitsMap(), next);
    record->set_coinReward(pve->get_coinReward());
    // The rewards are copied into a list of their own, so items won in later waves do not slip
    // into this record. The reward items themselves are shared, and a missing reward list gives an
    // empty one.
    Ref<BattleResumeData::Rewards> rewards = objrt::New<BattleResumeData::Rewards>();
    if (Ref<PVEControl::Rewards> won = pve->get_rewardList())
        for (Ref<RewardItem> item : *won)
            rewards->Add(item);
    record->set_rewardList(rewards);
    battle->WaveCompleted(next, record);
}

Coro PVECombatFlowStateTask::celebrationFlow(Ref<UlviBase::LinkListTask> parent)
{
    CombatUISound("COMBAT_VICTORY");
    Ref<CameraHandler> cameras = m_battleManager->GetComponent<CameraHandler>();
    Ref<GameObject> camera =
        cameras && cameras->get_staticCamera() ? cameras->get_staticCamera()->get_gameObject() : nullptr;
    // Only survivors celebrate. If none is left, the zoom and the animations are skipped and just
    // the closing delay remains.
    Ref<Units> living = CombatLiving(m_unitHandler->get_playerUnitsList());
    if (living->get_Count() > 0)
    {
        Vector3 target = MorvaUtility::calculateAOEActionPos(living);
        Ref<BattleUnitView> view = living->get_Item(0)->GetComponent<BattleUnitView>();
        // The first survivor's height stands for the whole group. A unit without a view gives 0,
        // which leaves the target unraised.
        const float height = view ? view->getSize().y : 0.0f;
        Ref<BattleService> battle = UlviBase::Service::Get<BattleService>();
        Ref<GameObject> battleCamera = battle ? battle->get_battleCamera() : nullptr;
        // The target is lifted by half the height, from the feet towards the middle of the body: a
        // view 3 units high gives an offset of 1.5. Without a battle camera the plain group
        // position is used.
        if (battleCamera)
            target = MorvaUtility::calculatePosIn2D(battleCamera, target, Vector3::get_up() * (height / 2.0f));
        if (camera)
            parent->addTask(Ref<Task>(objrt::New<CameraZoomTask>(camera, target, 7.0f, 0.0f, 0.5f)));
        // The animations start together, after the zoom in the parent list. Units without an
        // AnimationPlayer are left out.
        Ref<UlviBase::ParallelTasks> special = objrt::New<UlviBase::ParallelTasks>(get_riziClass());
        for (Ref<GameObject> unit : *living)
            if (Ref<AnimationPlayer> player = unit->GetComponent<AnimationPlayer>())
                special->addTask(Task::Enumerator(player->startLoopSpecialAnimationFlow()));
        parent->addTask(Ref<Task>(special));
    }
    parent->addTask(Ref<Task>(objrt::New<DelayTask>(get_riziClass(), 1.5f)));
    co_yield nullptr;
}

Coro PVECombatFlowStateTask::fullMpFlow()
{
    for (Ref<GameObject> unit : *m_unitHandler->get_allUnitsList())
        unit->GetComponent<BattleUnitData>()->setMP(1.0f);
    co_yield nullptr;
}

Coro PVECombatFlowStateTask::onExitFlow()
{
    CombatWarn("[INFO]ComBatFlowStateTask->onExitFlow: on exit task");
    co_yield nullptr;
}

void PVECombatFlowStateTask::onTryHeroicRush(Ref<GameObject> playerUnit)
{
    Ref<BattleUnitData> data = playerUnit->GetComponent<BattleUnitData>();
    // The triggered flag also blocks a second press while the first rush is still waiting in the
    // queue.
    if (data->get_isKOed() || data->get_isStunned() || data->get_isSilenced() || data->get_isHeroicRushTriggered())
        return;
    // A unit without MP never has a full bar here.
    const int32_t maxMP = data->get_maxMP();
    // The cast keeps the division from truncating: 99 of 100 MP gives 0.99 and is refused, 100 of
    // 100 gives 1.0 and passes.
    const float percent = maxMP == 0 ? 0.0f : static_cast<float>(data->get_MP()) / static_cast<float>(maxMP);
    if (percent < 1.0f)
        return;
    onPlayerHeroicRushTriggered(playerUnit);
}

// Makes no checks of its own; the MP and status conditions belong to onTryHeroicRush, so a direct
// caller must have made sure of them.
void PVECombatFlowStateTask::onPlayerHeroicRushTriggered(Ref<GameObject> playerUnit)
{
    Ref<PlayerActionTask> queue = Queue();
    // Set when the rush is queued, not when it plays, so the unit cannot be queued twice in
    // between.
    playerUnit->GetComponent<BattleUnitData>()->set_isHeroicRushTriggered(true);
    Ref<TriggeredSkillTask> rush = objrt::New<TriggeredSkillTask>(m_battleManager, playerUnit);
    queue->addTask(Ref<Task>(rush));
    if (Ref<PVEControl> pve = m_battleControl.As<PVEControl>())
    {
        // The same task object goes into the queue and to the control, so both refer to one rush.
        pve->addFormedTriggerSkillTask(rush);
        if (Ref<BattleMenuHandler> hud = CombatHud())
            hud->onHeroicRushQueued(playerUnit);
    }
}

void PVECombatFlowStateTask::onAutoButtonClicked()
{
    CombatWarn("===========on auto button clicked==========");
}

void PVECombatFlowStateTask::onPassiveSkillTriggered(Ref<Task> passiveSkillTask)
{
    // Goes to the head, before combos and rushes that are already waiting, so a reaction is not
    // held up by the player's orders.
    Queue()->addTaskToHead(passiveSkillTask);
}

void PVECombatFlowStateTask::onEpicDeathTriggered(Ref<Task> epicDeathTask)
{
    // Takes the same way to the head as a passive skill, ahead of the waiting orders.
    Queue()->addTaskToHead(epicDeathTask);
}

void PVECombatFlowStateTask::removePlayerActionTask(Ref<Task> task)
{
    if (m_playerActionTask)
        m_playerActionTask->removeTask(task);
}

// Tells whether the squad can still form a combo. The candidates are units able to act, off
// cool-down and in no formed combo; units merely selected still count.
bool PVECombatFlowStateTask::hasAtLeastTwoSameElement(Ref<Units> unitList)
{
    Ref<PVEControl> pve = m_battleControl.As<PVEControl>();
    Ref<BattleMenuHandler> hud = CombatHud();
    Ref<Units> candidates = objrt::New<Units>();
    for (Ref<GameObject> unit : *unitList)
    {
        Ref<BattleUnitData> data = unit->GetComponent<BattleUnitData>();
        if (data->get_isKOed() || data->get_isStunned() || data->get_isSilenced())
            continue;
        if (hud && hud->isUnderCooldown(data->get_formationIndex()))
            continue;
        if (pve && pve->isInFromedCombo(unit))
            continue;
        candidates->Add(unit);
    }
    // A combo takes three units, so two of the same element are not enough by themselves.
    if (candidates->get_Count() < 3)
        return false;
    // One matching pair settles it, as the third unit may have another element: elements 1, 2, 2
    // give true, while 1, 2, 3 give false.
    for (int32_t i = 0; i < candidates->get_Count(); ++i)
        for (int32_t j = i + 1; j < candidates->get_Count(); ++j)
            if (CombatElement(candidates->get_Item(i)) == CombatElement(candidates->get_Item(j)))
                return true;
    return false;
}

void PVECombatFlowStateTask::onPlayerAvatarPushed(Ref<GameObject> playerUnit)
{
    if (!m_comboUnitList)
        m_comboUnitList = objrt::New<Units>();
    Ref<BattleMenuHandler> hud = CombatHud();
    // If the squad cannot form a combo, the push is answered by the HUD alone and the selection
    // stays as it is.
    if (!hasAtLeastTwoSameElement(m_unitHandler->get_playerUnitsList()))
    {
        if (hud)
            hud->onVoidClick(CombatSlot(playerUnit));
        return;
    }
    // A push on a cancellable avatar takes it out again. updateComboInfo then shows what is left:
    // of two picks one remains, and that one is selected anew with count 1. With no pick left it
    // returns at once.
    if (hud && hud->canCancelSelectedAvatar(CombatSlot(playerUnit)))
    {
        if (CombatContains(m_comboUnitList, playerUnit))
        {
            m_comboUnitList->Remove(playerUnit);
            Ref<Units> cancelled = objrt::New<Units>();
            cancelled->Add(playerUnit);
            hud->onCancelCombo(cancelled);
        }
        updateComboInfo();
        return;
    }
    Ref<BattleUnitData> data = playerUnit->GetComponent<BattleUnitData>();
    if (data->get_isStunned() || data->get_isSilenced())
        return;
    // A member of a formed combo cannot be picked for another one while that combo is on the list.
    if (Ref<PVEControl> pve = m_battleControl.As<PVEControl>())
        for (Ref<OneComboTask> combo : *pve->get_formedComboList())
            if (CombatContains(combo->get_actionUnitList(), playerUnit))
                return;
    m_comboUnitList->Add(playerUnit);
    updateComboInfo();
}

// Called after each change of the selection. Fewer than three picks only update the HUD, and the
// third either forms a combo or cancels the selection. Both outcomes empty the list, so it does
// not grow beyond three.
void PVECombatFlowStateTask::updateComboInfo()
{
    if (!m_comboUnitList || m_comboUnitList->get_Count() == 0)
        return;
    const int32_t count = m_comboUnitList->get_Count();
    CombatWarn("==========update combo info==========" + std::to_string(count));
    Ref<BattleMenuHandler> hud = CombatHud();
    Ref<GameObject> last = m_comboUnitList->get_Item(count - 1);
    // The sound follows the element of the newest pick. For element value 2, the first and second
    // picks play Combo_2_1 and a formed combo plays Combo_2_3.
    const std::string prefix = "Combo_" + std::to_string(static_cast<int32_t>(CombatElement(last))) + "_";
    if (count < 3)
    {
        if (hud)
            hud->selectPlayerAvatar(CombatSlot(last), count);
        CombatUISound(prefix + "1");
        return;
    }
    const ELEMENT_TYPE e1 = CombatElement(m_comboUnitList->get_Item(0));
    const ELEMENT_TYPE e2 = CombatElement(m_comboUnitList->get_Item(1));
    const ELEMENT_TYPE e3 = CombatElement(m_comboUnitList->get_Item(2));
    // Three different elements make no combo. Past this test at least two are equal, so one of the
    // four buff cases below is bound to match.
    if (e1 != e2 && e1 != e3 && e2 != e3)
    {
        cancelCombo();
        return;
    }
    CombatWarn("===========combo========");
    if (hud)
        hud->selectPlayerAvatar(CombatSlot(m_comboUnitList->get_Item(2)), 3);
    // With exactly three picks this is the same unit as the third, so eL equals e3.
    const ELEMENT_TYPE eL = CombatElement(last);
    COMBO_BUFF_TYPE buff = COMBO_BUFF_TYPE::ATK_BUFF;
    // The place of the equal pair decides the buff, so the order of picking matters. Elements 2,
    // 2, 2 give ATK_BUFF, 2, 2, 5 give DEF_BUFF, 2, 5, 2 give REC_BUFF and 5, 2, 2 give DEX_BUFF.
    // The triple must be tested first, since it would also satisfy the pair tests.
    if (e1 == e2 && e2 == eL)
        buff = COMBO_BUFF_TYPE::ATK_BUFF;
    else if (e1 == e2)
        buff = COMBO_BUFF_TYPE::DEF_BUFF;
    else if (e1 == eL)
        buff = COMBO_BUFF_TYPE::REC_BUFF;
    else if (e2 == eL)
        buff = COMBO_BUFF_TYPE::DEX_BUFF;
    // Indexed by the enum's numeric value, so the names must stay in the order of COMBO_BUFF_TYPE.
    static const char* const kBuffNames[] = {"ATK_BUFF", "DEF_BUFF", "REC_BUFF", "DEX_BUFF"};
    CombatWarn(std::string("==========PVECombatFlowStateTask comboBuff:") + kBuffNames[static_cast<int32_t>(buff)]);
    if (hud)
        for (Ref<GameObject> unit : *m_unitHandler->get_playerUnitsList())
            if (CombatContains(m_comboUnitList, unit))
                hud->onComboFormed(CombatSlot(unit));
    // The task copies the members, so clearing the selection further down does not empty the
    // combo.
    Ref<OneComboTask> combo = objrt::New<OneComboTask>(m_battleManager, m_comboUnitList, buff);
    Queue()->addTask(Ref<Task>(combo));
    // The formed list is what onPlayerAvatarPushed searches to turn members away, so the combo has
    // to be entered here as well as in the queue.
    if (Ref<PVEControl> pve = m_battleControl.As<PVEControl>())
        pve->get_formedComboList()->Add(combo);
    m_comboUnitList->Clear();
    CombatUISound(prefix + "3");
}

// Drops the picks and resets their avatars. The sound and the indicator are touched only if
// something was selected, so cancelling an empty selection is silent.
void PVECombatFlowStateTask::cancelCombo()
{
    if (!m_comboUnitList)
        return;
    Ref<BattleMenuHandler> hud = CombatHud();
    if (hud)
        for (Ref<GameObject> unit : *m_comboUnitList)
            hud->unSelectePlayerAvatar(CombatSlot(unit));
    if (m_comboUnitList->get_Count() > 0)
    {
        CombatUISound("Neg_Combo_SFX");
        if (hud)
            hud->clearComboIndicator();
    }
    m_comboUnitList->Clear();
}

void PVECombatFlowStateTask::onPlayerKO(Ref<GameObject> playerUnit)
{
    if (!m_comboUnitList)
        return;
    // The selection survives if the fallen unit was not part of it and the squad can still form a
    // combo. Otherwise all the picks go, not just the fallen one.
    if (!CombatContains(m_comboUnitList, playerUnit) && hasAtLeastTwoSameElement(m_unitHandler->get_playerUnitsList()))
        return;
    if (Ref<BattleMenuHandler> hud = CombatHud())
        for (Ref<GameObject> unit : *m_comboUnitList)
            if (VantaEngine::Object::op_Implicit(unit) &&
                !unit->GetComponent<BattleUnitData>()->get_isHeroicRushTriggered())
            {
                hud->unSelectePlayerAvatar(CombatSlot(unit));
                hud->clearComboIndicator();
            }
    m_comboUnitList->Clear();
}

void PVECombatFlowStateTask::Pause()
{
    // The base call covers this task; the units keep a state of their own and have to be told one
    // by one.
    StateTask::Pause();
    ForEachUnit(m_unitHandler, [](const Ref<BattleUnitControl>& control) { control->pause(); });
}

void PVECombatFlowStateTask::UnPause()
{
    StateTask::UnPause();
    ForEachUnit(m_unitHandler, [](const Ref<BattleUnitControl>& control) { control->unPause(); });
}

void PVECombatFlowStateTask::setSpeed(float targetSpeed)
{
    // The speed goes to the units as well as to the task, so that animations and flow keep the
    // same pace.
    StateTask::setSpeed(targetSpeed);
    ForEachUnit(m_unitHandler, [targetSpeed](const Ref<BattleUnitControl>& control) { control->setSpeed(targetSpeed); });
}
}

using namespace objrt::attrs;

// The strings are the names under which the members are registered. They do not follow when a C++
// member is renamed.
OBJRT_REGISTER(game::PVECombatFlowStateTask, "", "PVECombatFlowStateTask")
{
    using T = game::PVECombatFlowStateTask;
    c.Field("m_playerActionTask", &T::m_playerActionTask, Private);
    c.Field("m_comboUnitList", &T::m_comboUnitList, Private);
    c.Field("m_proceedToNext", &T::m_proceedToNext, Private);
    c.Ctor(&T::ctor);
    c.Method("onEnterFlow", &T::onEnterFlow, Public);
    c.Method("findNextActionFlow", &T::findNextActionFlow, Public);
    c.Method("stateCheckFlow", &T::stateCheckFlow, Public);
    c.Method("goToNextStageFlow", &T::goToNextStageFlow, Public);
    c.Method("Pause", &T::Pause, Public | Virtual);
    c.Method("UnPause", &T::UnPause, Public | Virtual);
    c.Method("setSpeed", &T::setSpeed, Public | Virtual);
}
