/*
 * Runs a quest battle from the outside: `init` builds one series of tasks, a wait for the loading
 * screen and then either the resumed or the entering state, and starts it. A resumed battle first
 * gets its wave, its stages and its collected rewards put back, so the state finds them in place.
 * After that the class mainly passes input on: each handler asks for the current state task anew,
 * and without one a click has no effect. Formation slots sent by the HUD are turned into units
 * through the unit handler's player map before a state sees them.
 */
#include "game/battle/control/PVEControl.h"

#include "game/base/Alive.h"
#include "game/base/D.h"
#include "game/base/Service.h"
#include "game/battle/control/AutoBattleHandlers.h"
#include "game/battle/control/BattleUnitHandler.h"
#include "game/battle/control/StageHandler.h"
#include "game/battle/data/BattleResumeData.h"
#include "game/battle/data/BattleService.h"
#include "game/battle/hud/BattleMenuHandler.h"
#include "game/battle/tasks/EnteringQuestStateTask.h"
#include "game/battle/tasks/OneComboTask.h"
#include "game/battle/tasks/ResumeQuestStateTask.h"
#include "game/battle/tasks/StateTask.h"
#include "game/battle/tasks/TriggeredSkillTask.h"
#include "game/content/BattleAssetLoadingServices.h"
#include "game/data/player/BattleData.h"
#include "game/data/player/GamePlayer.h"
#include "game/data/records/LootRecords.h"
#include "game/ui/Fade.h"

#include <string>

namespace game
{
using objrt::Ref;
using System::String;
using UlviBase::Task;
using VantaEngine::GameObject;

namespace
{
// Refreshes the fight waits at most for the loading screen to leave.
constexpr int32_t kMostCoveredFrames = 1800;

// The fight starts once the loading screen that covered the level's loading has
// gone: it ran unseen behind the filling bar, its HUD and pause layer hidden.
objrt::Coro WaitUncoveredFlow()
{
    // The wait is bounded, so a cover that stays up delays the fight but cannot block it: at 60
    // frames a second, 1800 passes are 30 seconds.
    for (int32_t frame = 0; frame < kMostCoveredFrames; ++frame)
    {
        // Looked up again on every pass, because the screen may be gone by the next frame; a
        // missing one ends the wait at once.
        Ref<Fade> cover = VantaEngine::Object::FindObjectOfType<Fade>();
        if (!Alive(cover) || !cover->get_isCovering())
            co_return;
        co_yield nullptr;
    }
}

Ref<BattleMenuHandler> Hud()
{
    // Null while the battle service is not registered or holds no HUD, so callers test the result
    // before they use it.
    Ref<BattleService> battle = UlviBase::Service::Get<BattleService>();
    return battle ? battle->get_battleUI() : nullptr;
}

void RefreshHud()
{
    if (Ref<BattleMenuHandler> hud = Hud())
        hud->updateTopUI();
}

Ref<StageResult> CurrentStageResult()
{
    // Null if the player, the battle data or the result is missing; a resume then leaves out the
    // result's share.
    Ref<GamePlayer> player = GameUtility::GetGamePlayer();
    Ref<BattleData> battle = player ? player->battleData : nullptr;
    return battle ? battle->GetLastStageResult() : nullptr;
}

void AppendTimes(const Ref<IntList>& list, uint32_t id, int32_t times)
{
    if (!list)
        return;
    // The record comes from the saved state: a quantity past any stack is not
    // spent in memory.
    times = times > PVEControl::kMaxResumedQuantity ? PVEControl::kMaxResumedQuantity : times;
    // One entry per piece, as the lists hold bare ids without a quantity: id 7 with quantity 3
    // adds 7, 7, 7, a quantity of 5000 adds 999 entries, and zero or a negative one adds none.
    for (int32_t i = 0; i < times; ++i)
        list->Add(static_cast<int32_t>(id));
}
}

void PVEControl::init()
{
    m_stageHandler = GetComponent<StageHandler>();
    m_unitHandler = GetComponent<BattleUnitHandler>();
    m_formedComboList = objrt::New<Combos>();
    // The series runs its tasks in the order they are added, so the wait for the loading screen
    // has to go in before the state task.
    m_battleTask = objrt::New<UlviBase::LinkListTask>(Task::Host(this));
    m_battleTask->addTask(Task::Enumerator(WaitUncoveredFlow()));
    Ref<BattleResumeData> resume = BattleResumeData::FromPlayerState(GameUtility::GetGamePlayer());
    if (resume)
    {
        D::Warn(String::NewUtf8(("Resume Battle From Wave " + std::to_string(resume->get_currentWave())).c_str()),
                false);
        // The battle stands at the resumed wave, whichever component starts first:
        // the stages are built from it.
        Ref<GamePlayer> player = GameUtility::GetGamePlayer();
        // The record names the last finished wave, so the battle goes on one further: a record of
        // 2 sets the current wave to 3.
        if (Ref<BattleData> battle = player ? player->battleData : nullptr)
            battle->curr_wave = resume->get_currentWave() + 1;
        // Built here only while the stage handler has no list yet; an existing list is left as it
        // is.
        if (m_stageHandler && !m_stageHandler->get_stageDataList())
            m_stageHandler->initStageData();
        // Done before the state task is constructed and the series started, so the totals are
        // there when the resumed state begins.
        ResumeBattleResult(resume);
        m_battleTask->addTask(Ref<Task>(objrt::New<ResumeQuestStateTask>(get_gameObject(), resume)));
    }
    else
    {
        m_battleTask->addTask(Ref<Task>(objrt::New<EnteringQuestStateTask>(get_gameObject())));
    }
    m_battleTask->Start();
}

void PVEControl::ResumeBattleResult(Ref<BattleResumeData> resumeData)
{
    // May be null; the control's own reward list and the HUD's counters are filled all the same.
    Ref<StageResult> result = CurrentStageResult();
    BattleMenuHandler::Statics& counters = BattleMenuHandler::S();
    // The running totals carry on from the record.
    m_coinReward = resumeData->get_coinReward();
    // Set here, while the counter below is added to. With 100 recorded coins and one gold reward
    // of 50, these lines bring the result's gold to 150 and raise the counter by 150, and
    // m_coinReward stays at 100.
    if (result)
        result->gold = resumeData->get_coinReward();
    counters.UserCurrentGold += resumeData->get_coinReward();
    Ref<Rewards> rewards = resumeData->get_rewardList();
    if (!rewards)
        return;
    if (!m_rewardList)
        m_rewardList = objrt::New<Rewards>();
    for (Ref<RewardItem> item : *rewards)
    {
        if (!item)
            continue;
        // Kept whatever its type, so kinds that the switch passes over still reach the reward
        // list.
        m_rewardList->Add(item);
        const int32_t quantity = item->get_Quantity();
        switch (item->get_RewardType())
        {
        // For gold the reward value is the amount itself and the quantity is not used; for the
        // three kinds below the value is an id and the quantity counts.
        case ItemType::GOLD:
            if (Ref<PVEAssetLoadingService> loading = UlviBase::Service::Get<PVEAssetLoadingService>())
                loading->increaseCoinReward(static_cast<int32_t>(item->get_Reward()));
            counters.UserCurrentGold += static_cast<int32_t>(item->get_Reward());
            RefreshHud();
            if (result)
                result->gold += static_cast<int32_t>(item->get_Reward());
            break;
        case ItemType::SHARD:
            if (result)
                result->AddUnitShard(item->get_Reward(), quantity);
            break;
        case ItemType::ITEM:
            if (result)
                AppendTimes(result->material_ids, item->get_Reward(), quantity);
            break;
        case ItemType::EQUIPMENT:
            if (result)
                AppendTimes(result->equipments, item->get_Reward(), quantity);
            break;
        default:
            break;
        }
        // Counts entries, not pieces: a stack of 5 raises it by one.
        counters.UserCurrentSoul += 1;
    }
    RefreshHud();
}

void PVEControl::onPlayerKO(Ref<GameObject> player)
{
    // Fetched once and used to the end, so the combo and the rush are withdrawn from the same
    // state that was told of the knockout.
    Ref<StateTask> state = get_currentStateTask();
    if (state)
        state->onPlayerKO(player);
    Ref<BattleMenuHandler> hud = Hud();
    if (hud)
        hud->onPlayerKO(player);
    if (m_formedComboList)
        for (Ref<OneComboTask> combo : *m_formedComboList)
        {
            Ref<OneComboTask::Units> members = combo->get_actionUnitList();
            if (!members || !members->Contains(player))
                continue;
            // The partners' avatars are deselected because their combo is withdrawn below; the
            // fallen unit itself is left to the HUD's own onPlayerKO above.
            for (Ref<GameObject> other : *members)
                if (other != player && hud)
                {
                    hud->unSelectePlayerAvatar(other->GetComponent<BattleUnitData>()->get_formationIndex());
                    hud->clearComboIndicator();
                }
            if (state)
                state->removePlayerActionTask(Ref<Task>(combo));
            break;
        }
    if (!m_formedTriggerSkillTaskList)
        return;
    // Remembered here and removed after the loop, because taking it out of the list while the loop
    // walks that list would upset the iteration.
    Ref<TriggeredSkillTask> found = nullptr;
    for (Ref<TriggeredSkillTask> rush : *m_formedTriggerSkillTaskList)
        if (rush->m_actionUnit == player)
        {
            if (state)
                state->removePlayerActionTask(Ref<Task>(rush));
            found = rush;
        }
    if (found)
        removeTriggerSkillTask(found);
}

void PVEControl::onPassiveSkillTriggered(Ref<Task> passiveSkillTask)
{
    if (Ref<StateTask> state = get_currentStateTask())
        state->onPassiveSkillTriggered(passiveSkillTask);
}

void PVEControl::onEpicDeathTriggered(Ref<Task> epicDeathTask)
{
    if (Ref<StateTask> state = get_currentStateTask())
        state->onEpicDeathTriggered(epicDeathTask);
}

void PVEControl::onPlayerAvatarClicked(int32_t formationID)
{
    Ref<StateTask> state = get_currentStateTask();
    Ref<GameObject> unit = nullptr;
    // A slot without an entry in the map drops the click; the state is only called with a unit
    // that the lookup found.
    if (state && m_unitHandler && m_unitHandler->m_playerUnitsMap &&
        m_unitHandler->m_playerUnitsMap->TryGetValue(formationID, unit))
        state->onPlayerAvatarPushed(unit);
}

void PVEControl::onTryHeroicRush(int32_t formationID)
{
    Ref<StateTask> state = get_currentStateTask();
    Ref<GameObject> unit = nullptr;
    if (state && m_unitHandler && m_unitHandler->m_playerUnitsMap &&
        m_unitHandler->m_playerUnitsMap->TryGetValue(formationID, unit))
        state->onTryHeroicRush(unit);
}

void PVEControl::onAutoAttackButtonClicked()
{
    if (!get_currentStateTask())
        return;
    D::Warn(String::NewUtf8("========pve control on auto attack button clicked======"), false);
    // A toggle: the handler component is switched on if it was off, and the reverse. The running
    // state is only a condition here and is not told.
    if (Ref<PVEAutoBattleHandler> autoBattle = GetComponent<PVEAutoBattleHandler>())
        autoBattle->set_enabled(!autoBattle->get_enabled());
}

void PVEControl::onProceedButtonClicked()
{
    if (Ref<StateTask> state = get_currentStateTask())
        state->onProceedButtonClicked();
}

void PVEControl::onOpponentClicked(Ref<GameObject> enemy)
{
    if (Ref<StateTask> state = get_currentStateTask())
        state->onOpponentClicked(enemy);
}
}

using namespace objrt::attrs;

// The names are plain strings, so renaming a member in the class leaves its registered name as it
// was. The fields are registered private although the class declares them public; three of them
// are also open through properties.
OBJRT_REGISTER(game::PVEControl, "", "PVEControl")
{
    using T = game::PVEControl;
    c.Field("m_coinReward", &T::m_coinReward, Private);
    c.Field("m_rewardList", &T::m_rewardList, Private);
    c.Field("m_formedComboList", &T::m_formedComboList, Private);
    c.Field("m_formedTriggerSkillTaskList", &T::m_formedTriggerSkillTaskList, Private);
    c.Ctor(&T::ctor);
    c.Method("init", &T::init, Public | Virtual);
    c.Method("ResumeBattleResult", &T::ResumeBattleResult, Public);
    c.Method("resumeGame", &T::resumeGame, Public);
    c.Method("onPlayerKO", &T::onPlayerKO, Public | Virtual);
    c.Method("onPassiveSkillTriggered", &T::onPassiveSkillTriggered, Public | Virtual);
    c.Method("onEpicDeathTriggered", &T::onEpicDeathTriggered, Public | Virtual);
    c.Method("onPlayerAvatarClicked", &T::onPlayerAvatarClicked, Public | Virtual);
    c.Method("onTryHeroicRush", &T::onTryHeroicRush, Public | Virtual);
    c.Method("onAutoAttackButtonClicked", &T::onAutoAttackButtonClicked, Public | Virtual);
    c.Method("onProceedButtonClicked", &T::onProceedButtonClicked, Public | Virtual);
    c.Method("onOpponentClicked", &T::onOpponentClicked, Public | Virtual);
    c.Property("coinReward", &T::get_coinReward, &T::set_coinReward, Public);
    c.Property("rewardList", &T::get_rewardList, &T::set_rewardList, Public);
    c.Property("formedComboList", &T::get_formedComboList, &T::set_formedComboList, Public);
}
