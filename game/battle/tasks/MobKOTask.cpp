/*
 * Turns a knock-out into queued tasks for the death and its rewards. The constructor decides who
 * runs the death flow: the fallen unit's own skill, the battle controller for an epic boss death,
 * or this task itself. When the flow runs, it credits the killers at once, then builds a group of
 * parallel tasks and appends it to the list that owns the flow. The constructor sets m_willRevive,
 * which the flow reads later to decide on rewards. Rewards are recorded while the drop task is
 * being built, not when the drops are played.
 */
#include "game/battle/tasks/MobKOTask.h"

#include "api/VantaObject.h"
#include "game/base/D.h"
#include "game/base/Service.h"
#include "game/battle/control/BattleControl.h"
#include "game/battle/control/BattleUnitControl.h"
#include "game/battle/control/DropItemHandler.h"
#include "game/battle/control/PVEControl.h"
#include "game/battle/control/TreasureBoxHandler.h"
#include "game/battle/data/BattleService.h"
#include "game/battle/data/MobUnitData.h"
#include "game/battle/data/PlayerSquadData.h"
#include "game/battle/data/SkillDefinitions.h"
#include "game/battle/data/UnitDefinitions.h"
#include "game/battle/presentation/AnimationPlayer.h"
#include "game/battle/presentation/BattleUnitView.h"
#include "game/battle/presentation/EffectBuilder.h"
#include "game/battle/tasks/PassiveSkillTask.h"
#include "game/data/meta/GameConstant.h"
#include "game/data/player/BattleData.h"
#include "game/data/player/GamePlayer.h"
#include "game/data/player/WaveData.h"
#include "game/data/records/GameVariableRecords.h"
#include "game/data/records/LootRecords.h"
#include "game/data/records/RecordFields.h"
#include "objrt/text.h"

#include <cerrno>
#include <cstdlib>
#include <string>

namespace game
{
using objrt::Coro;
using objrt::Ref;
using System::String;
using UlviBase::Task;
using VantaEngine::GameObject;

namespace
{
// Missing unit data or a missing definition counts as not a boss.
bool IsBoss(const Ref<BattleUnitData>& data)
{
    Ref<UnitData> definition = data ? data->get_unitData() : nullptr;
    return definition && definition->get_mobType() == MobType::BOSS;
}

// Gives null when there is no player or the player has no battle data; DeathFlow uses that to
// choose the test drops.
Ref<BattleData> PlayerBattle()
{
    Ref<GamePlayer> player = GameUtility::GetGamePlayer();
    return player ? player->battleData : nullptr;
}
}

void MobKOTask::ctor(Ref<GameObject> battleManager, Ref<GameObject> koUnit)
{
    Ref<BattleControl> control = battleManager ? battleManager->GetComponent<BattleControl>() : nullptr;
    Host host(control);
    // Without a battle controller the battle service hosts the task, so the host does not depend
    // on the manager object being present.
    UlviBase::LinkListTask::ctor(host ? host : Host(UlviBase::Service::Get<BattleService>()));
    m_battleManager = battleManager;
    m_koUnit = koUnit;
    m_willRevive = false;
    Ref<BattleUnitControl> own = koUnit ? koUnit->GetComponent<BattleUnitControl>() : nullptr;
    Ref<BattleUnitData> data = koUnit ? koUnit->GetComponent<BattleUnitData>() : nullptr;
    // Skills and epic deaths need both components. Without them the plain flow is queued directly,
    // and it copes with either one missing.
    if (!own || !data)
    {
        addTask(Task::Enumerator(onEnterFlow(nullptr)));
        return;
    }
    // An epic death needs both a boss and the builder component on its object; a boss without the
    // builder dies through the plain flow.
    const bool epic = IsBoss(data) && koUnit->GetComponent<EpicDeathBuilder>();
    bool takenOver = false;
    for (Ref<GameObject> unit : *own->getAllFriendUnits(false))
    {
        Ref<BattleUnitControl> friendControl = unit->GetComponent<BattleUnitControl>();
        // Friends already knocked out cannot answer, but the fallen unit itself is let through,
        // because its own skill may revive it or lead into its death.
        if (!friendControl || (unit != koUnit && friendControl->isKO()))
            continue;
        Ref<PassiveSkillTask> skill = friendControl->generateInsertAction(
            friendControl->get_currentActionIndex(), AI_CONDITION_TYPE::TARGET_IS_KILLED, nullptr, koUnit);
        if (!skill)
            continue;
        if (unit == koUnit)
        {
            // This must be set before the flow is chosen: a reviving boss gets the plain flow, and
            // DeathFlow later withholds its rewards.
            m_willRevive = skill->get_hasReviveProcess();
            // The sequence is passed to its own first flow as the parent, so the tasks that flow
            // builds are appended to the same sequence and not to this task.
            Ref<UlviBase::LinkListTask> sequence = objrt::New<UlviBase::LinkListTask>(get_riziClass());
            if (epic && !m_willRevive)
                sequence->addTask(Task::Enumerator(onEnterEpicBossDeathFlow(sequence)));
            else
                sequence->addTask(Task::Enumerator(onEnterFlow(sequence)));
            // From here on the skill carries the death. The flag makes the constructor return
            // after the loop, since queuing the flow here as well would credit the killers twice.
            skill->set_koTask(Ref<Task>(sequence));
            takenOver = true;
        }
        if (control)
            control->onPassiveSkillTriggered(Ref<Task>(skill));
    }
    if (takenOver)
        return;
    if (epic)
    {
        // The epic sequence goes to the controller and is not added to this task, which therefore
        // ends up with no death flow of its own.
        Ref<UlviBase::LinkListTask> sequence = objrt::New<UlviBase::LinkListTask>(get_riziClass());
        sequence->addTask(Task::Enumerator(onEnterEpicBossDeathFlow(sequence)));
        if (control)
            control->onEpicDeathTriggered(Ref<Task>(sequence));
        return;
    }
    addTask(Task::Enumerator(onEnterFlow(nullptr)));
}

Coro MobKOTask::onEnterFlow(Ref<UlviBase::LinkListTask> parent)
{
    return DeathFlow(parent, false);
}

Coro MobKOTask::onEnterEpicBossDeathFlow(Ref<UlviBase::LinkListTask> parent)
{
    return DeathFlow(parent, true);
}

// Shared body of both public flows. It prepares the death and queues the result but does not wait
// for it: after the group is appended it yields once and ends. The unit's control, data, view and
// animation player are each optional, and the steps that need a missing one are left out.
Coro MobKOTask::DeathFlow(Ref<UlviBase::LinkListTask> parent, bool epic)
{
    if (epic)
        D::Error(objrt::text::Concat(m_koUnit ? m_koUnit->ToString() : String::NewUtf8("null"),
                                     String::NewUtf8(" enter epic boss death flow")),
                 false);
    if (!VantaEngine::Object::op_Implicit(m_koUnit))
    {
        D::Warn(String::NewUtf8("[WARNING]MobKOTask->onEnterFlow: KO unit is null"), false);
        co_return;
    }
    Ref<BattleUnitData> data = m_koUnit->GetComponent<BattleUnitData>();
    Ref<BattleUnitControl> control = m_koUnit->GetComponent<BattleUnitControl>();
    Ref<AnimationPlayer> animation = m_koUnit->GetComponent<AnimationPlayer>();
    if (Ref<BattleUnitView> view = m_koUnit->GetComponent<BattleUnitView>())
        if (Ref<GameObject> bar = view->get_hpBar())
            bar->SetActive(false);
    if (control)
        control->resetUnitActionIndex();
    // A death run on its own waits for the unit's animation to end; one inside a
    // knock-out sequence follows the skill that ran before it.
    if (!parent && animation)
        while (animation->isRunning())
            co_yield nullptr;
    Ref<Task> deathAnimation = nullptr;
    if (animation)
        deathAnimation = epic ? animation->generateEpicDeathTask()
                              : Ref<Task>(animation->generateDeathTask(IsBoss(data)));
    Ref<UlviBase::ParallelTasks> main = objrt::New<UlviBase::ParallelTasks>(get_riziClass());
    Ref<BattleUnitData::Units> killers = data ? data->get_myKillerList() : nullptr;
    // The whole list is counted, including entries the loop skips. With three valid killers each
    // is credited with one combo kill and none with a normal kill.
    const bool comboKill = killers && killers->get_Count() > 1;
    Ref<PlayerStatisticData> statistic = m_battleManager ? m_battleManager->GetComponent<PlayerStatisticData>() : nullptr;
    if (killers)
        for (Ref<GameObject> killer : *killers)
        {
            if (!VantaEngine::Object::op_Implicit(killer))
                continue;
            if (Ref<BattleUnitControl> killerControl = killer->GetComponent<BattleUnitControl>())
                killerControl->gainMpOnTargetKO();
            // The killers' statuses are triggered directly during this flow, while the fallen
            // unit's own ON_KO statuses become a task that follows the death animation.
            if (Ref<BattleUnitData> killerData = killer->GetComponent<BattleUnitData>())
                killerData->triggerStatusOverTime(Trigger_Point::ON_TARGET_KO, nullptr);
            if (statistic)
            {
                if (comboKill)
                    statistic->increaseComboKillMade(killer);
                else
                    statistic->increaseNormalKillMade(killer);
            }
        }
    // Within this series the ON_KO statuses wait for the death animation, while the series as a
    // whole runs beside the status removal and the drops.
    Ref<UlviBase::SeriesTasks> ko = objrt::New<UlviBase::SeriesTasks>(get_riziClass());
    if (deathAnimation)
        ko->addTask(deathAnimation);
    if (data)
        ko->addTask(Task::Enumerator(data->triggerStatusOverTimeFlow(Trigger_Point::ON_KO, nullptr)));
    if (data)
        main->addTask(Task::Enumerator(data->removeAllStatusFlow()));
    Ref<Task> drops = nullptr;
    // A unit that will revive gives no rewards in the plain flow. The constructor picks the epic
    // flow only when no revive is coming, so epic deaths always ask for drops. Without battle data
    // for the player the test drops are used.
    if (PlayerBattle())
        drops = (epic || !m_willRevive) ? generateDropRewardTask() : nullptr;
    else
        drops = generateTestDropRewardTask();
    // Both generators return null when there is no PVEControl or nothing to drop, so a null here
    // is an ordinary result.
    if (drops)
        main->addTask(drops);
    main->addTask(Ref<Task>(ko));
    // The group must go to the list this flow belongs to, so that a death handed to a skill or to
    // the controller stays inside that sequence.
    if (parent)
        parent->addTask(Ref<Task>(main));
    else
        addTask(Ref<Task>(main));
    co_yield nullptr;
}

// `present` tells a missing variable from one without text: the first gives 100, the second one
// coin for everything. With 730 coins, "250" gives 250, while "12a", "0" and an empty text give
// 730. The result is always above 0, which SplitCoins needs for its division.
int32_t MobKOTask::CoinUnit(Ref<String> variable, bool present, int32_t coins)
{
    if (!present)
        return kDefaultCoinUnit;
    const std::string text = variable ? objrt::ToUtf8(variable) : std::string();
    char* end = nullptr;
    // strtol reports overflow through errno but does not clear it on success, so an old error
    // would otherwise make a good number look bad.
    errno = 0;
    const long value = text.empty() ? 0 : std::strtol(text.c_str(), &end, 10);
    // The end check rejects trailing characters, and the upper bound keeps the cast from cutting
    // off a value where long is wider than 32 bits.
    const bool whole = !text.empty() && end && *end == '\0' && errno == 0 && value > 0 && value <= INT32_MAX;
    // A unit that is not a positive whole number cannot split the coins: one
    // coin carries them all.
    return whole ? static_cast<int32_t>(value) : (coins > 0 ? coins : 1);
}

// `unit` must be above 0. For 250 coins and a unit of 100 this gives 3 drops, the last worth 50;
// for 200 it gives 2, the last worth 100. Subtracting 1 before dividing rounds up without the
// overflow that adding the unit first could cause.
void MobKOTask::SplitCoins(int32_t coins, int32_t unit, int32_t* drops, int32_t* last)
{
    *drops = coins <= 0 ? 0 : (coins - 1) / unit + 1;
    // A remainder of 0 means the last drop is a full one. For 0 coins `last` is still set to the
    // unit, so callers must look at the number of drops or at the coins first.
    const int32_t remainder = coins % unit;
    *last = remainder == 0 ? unit : remainder;
}

// Building the task also books the rewards: items go to the battle data and the PVEControl list,
// coins to the coin total. A caller that only wants the task still causes these changes. Without a
// PVEControl it returns before anything is recorded.
Ref<Task> MobKOTask::generateDropRewardTask()
{
    Ref<BattleData> battle = PlayerBattle();
    Ref<UlviBase::ParallelTasks> main = objrt::New<UlviBase::ParallelTasks>(get_riziClass());
    Ref<PVEControl> pve = m_battleManager ? m_battleManager->GetComponent<PVEControl>() : nullptr;
    if (!pve)
        return nullptr;
    Ref<TreasureBoxHandler::Rewards> items = objrt::New<TreasureBoxHandler::Rewards>();
    int32_t coins = 0;
    Ref<MobUnitData> mob = m_koUnit->GetComponent<MobUnitData>();
    Ref<MobUnit> unit = mob ? mob->get_mobUnit() : nullptr;
    Ref<RewardItems> rewards = unit ? unit->GetRewardList() : nullptr;
    if (rewards)
        for (Ref<RewardItem> reward : *rewards)
        {
            // Rewards the battle already knows are skipped, so they are neither dropped nor
            // counted a second time.
            if (!reward || (battle && battle->IsAlreadyRewarded(reward)))
                continue;
            // Recorded before the type checks, so rewards of type NONE and gold are entered here
            // too, although neither reaches the item list.
            if (battle)
                battle->AddWaveReward(reward);
            if (reward->get_RewardType() == ItemType::NONE)
                continue;
            if (reward->get_RewardType() == ItemType::GOLD)
            {
                coins += reward->get_Quantity();
                continue;
            }
            // A quantity of 3 becomes three single-piece rewards and so three boxes; 150 stops at
            // 99. Only the boxes are capped: the reward added to the PVEControl list below keeps
            // its full quantity.
            if (reward->get_Quantity() >= 2)
                // Master data sets the quantity: one box a piece, up to a field's worth.
                for (int32_t i = 0; i < reward->get_Quantity() && i < kMaxBoxesPerReward; ++i)
                {
                    Ref<RewardItem> one =
                        objrt::New<RewardItem>(static_cast<int32_t>(reward->get_RewardType()), reward->get_Reward());
                    one->set_Quantity(1);
                    items->Add(one);
                }
            else
                items->Add(reward);
            // The list is created on first use and then shared by later knock-outs, so it must not
            // be replaced when it already exists.
            if (!pve->get_rewardList())
                pve->set_rewardList(objrt::New<PVEControl::Rewards>());
            pve->get_rewardList()->Add(reward);
        }
    if (Ref<TreasureBoxHandler> boxes = m_battleManager->GetComponent<TreasureBoxHandler>())
        if (Ref<Task> drop = boxes->generateDropTask(m_koUnit, items))
            main->addTask(drop);
    Ref<CoinHandler> coinHandler = m_battleManager->GetComponent<CoinHandler>();
    if (coins >= 1 && coinHandler)
    {
        // Battle data with event_data set selects the crypt variable; every other case, including
        // no battle data, selects the normal one.
        const uint32_t variableId = battle && battle->event_data ? GameConstant::CUSTOM_VARIABLE_CRYPT_COIN_ROUNDUP
                                                                 : GameConstant::CUSTOM_VARIABLE_NORMAL_COIN_ROUNDUP;
        Ref<MCustomVariable> variable = records::LookUp(variableId, "game_variables").As<MCustomVariable>();
        const int32_t worth = CoinUnit(variable ? variable->get_Value() : nullptr, static_cast<bool>(variable), coins);
        int32_t drops = 0, last = 0;
        SplitCoins(coins, worth, &drops, &last);
        // All drops but the last carry the full worth. With 250 coins at 100 each, this asks for
        // two drops of 100 and the next call for one of 50; with 80 coins only the next call runs.
        if (drops >= 2)
            main->addTask(coinHandler->generateDropTask(m_koUnit, drops - 1, worth, worth));
        main->addTask(coinHandler->generateDropTask(m_koUnit, 1, last, last));
    }
    // The total grows even when there is no CoinHandler to show the drops, so the amount earned
    // does not depend on the visuals.
    pve->set_coinReward(pve->get_coinReward() + coins);
    return main->get_taskCnt() > 0 ? Ref<Task>(main) : nullptr;
}

// Stands in when the player has no battle data: the box handler gets an empty reward list, no
// reward is recorded and the coin total keeps its amount.
Ref<Task> MobKOTask::generateTestDropRewardTask()
{
    Ref<PVEControl> pve = m_battleManager ? m_battleManager->GetComponent<PVEControl>() : nullptr;
    if (!pve)
        return nullptr;
    Ref<UlviBase::ParallelTasks> main = objrt::New<UlviBase::ParallelTasks>(get_riziClass());
    if (Ref<TreasureBoxHandler> boxes = m_battleManager->GetComponent<TreasureBoxHandler>())
        if (Ref<Task> drop = boxes->generateDropTask(m_koUnit, objrt::New<TreasureBoxHandler::Rewards>()))
            main->addTask(drop);
    pve->set_coinReward(pve->get_coinReward() + 0);
    return main->get_taskCnt() > 0 ? Ref<Task>(main) : nullptr;
}
}

using namespace objrt::attrs;

// The constructor, both flow entries and both drop generators are registered by name; DeathFlow
// and the two coin helpers are reachable from C++ only.
OBJRT_REGISTER(game::MobKOTask, "", "MobKOTask")
{
    using T = game::MobKOTask;
    c.Field("m_battleManager", &T::m_battleManager, Private);
    c.Field("m_koUnit", &T::m_koUnit, Private);
    c.Field("m_willRevive", &T::m_willRevive, Private);
    c.Ctor(&T::ctor);
    c.Method("onEnterFlow", &T::onEnterFlow, Public);
    c.Method("onEnterEpicBossDeathFlow", &T::onEnterEpicBossDeathFlow, Public);
    c.Method("generateDropRewardTask", &T::generateDropRewardTask, Public);
    c.Method("generateTestDropRewardTask", &T::generateTestDropRewardTask, Public);
}
