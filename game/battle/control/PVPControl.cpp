/*
 * Drives an arena battle from scene start to its result data. init queues the opening state,
 * preceded by a loading coroutine when the squads are not there yet, and from then on timeouts and
 * passive skills go to whichever state task is current. The outcome is worked out on demand from
 * both sides' remaining HP and the timeout flag. Two builders turn that outcome, the unit
 * handler's lists and the battle statistics into keyed dictionaries, so init must have found the
 * unit handler before either is called.
 */
#include "game/battle/control/PVPControl.h"

#include "game/base/GameLoader.h"
#include "game/base/Service.h"
#include "game/content/BattleAssetLoadingServices.h"
#include "game/battle/control/BattleUnitHandler.h"
#include "game/battle/control/StageHandler.h"
#include "game/battle/data/BattleService.h"
#include "game/battle/data/BattleUnitData.h"
#include "game/battle/data/PlayerSquadData.h"
#include "game/battle/hud/BattleMenuHandler.h"
#include "game/battle/tasks/PVPStateTasks.h"
#include "game/data/meta/GameMetaManager.h"
#include "game/data/player/GamePlayer.h"
#include "game/online/StartScene.h"
#include "game/data/player/WaveData.h"
#include "System/Collections/Generic/List.h"

namespace game
{
using objrt::Ref;
using System::String;
using UlviBase::Task;
using VantaEngine::GameObject;

namespace
{
using Objects = System::Collections::Generic::List<Ref<System::Object>>;

Ref<String> Key(const char* text)
{
    return String::NewUtf8(text);
}

// The enumerators index both the name array below and the shared key list filled from it, so their
// order must match the names exactly. For example, k_arena_result is 4 and picks the fifth name,
// "arena_result". A new key goes before kArenaKeyCount, with its name at the same position.
enum ArenaKey
{
    k_current_formation,
    k_current_formation_units,
    k_leader_id,
    k_formation_arena,
    k_arena_result,
    k_total_hero_rush,
    k_total_tremendous,
    k_total_damage,
    k_total_damage_taken,
    k_total_hp_recover,
    k_total_overkill_attack,
    k_total_unit_kill,
    k_highest_damage,
    k_highest_tremendous,
    k_arena_record,
    kArenaKeyCount
};
// The size is fixed by the enum: a surplus name fails to compile, but a forgotten one leaves a
// null pointer at the end, which would then be passed to Key.
const char* const kArenaKeyNames[kArenaKeyCount] = {"current_formation", "current_formation_units", "leader_id", "formation_arena", "arena_result", "total_hero_rush", "total_tremendous", "total_damage", "total_damage_taken", "total_hp_recover", "total_overkill_attack", "total_unit_kill", "highest_damage", "highest_tremendous", "arena_record"};

// Every box is an object: no class test is needed to take it as one.
template <class T> Ref<System::Object> Boxed(T value)
{
    return Ref<System::Object>(objrt::Box(value));
}
}

void PVPControl::init()
{
    m_stageHandler = GetComponent<StageHandler>();
    m_unitHandler = GetComponent<BattleUnitHandler>();
    m_battleTask = objrt::New<UlviBase::LinkListTask>(Task::Host(this));
    // The scene service loads both squads before the scene; a scene opened by
    // itself has none yet and loads them first.
    Ref<PVPAssetLoadingService> loading = UlviBase::Service::Get<PVPAssetLoadingService>();
    // Queued ahead of the entering state, because the list runs its tasks in the order they were
    // added and that state needs the squads.
    if (loading && !loading->get_playerUnits())
        m_battleTask->addTask(Task::Enumerator(debugLoadingFlow()));
    m_battleTask->addTask(objrt::New<EnteringArenaStateTask>(get_gameObject()).As<Task>());
    m_battleTask->Start();
}

// Loads in two steps, the meta data first and then the squads, handing control back with a null
// yield for as long as a task is running. The first step is skipped when the loader already has a
// meta data manager.
objrt::Coro PVPControl::debugLoadingFlow()
{
    Ref<UlviBase::GameLoader> loader = UlviBase::GameLoader::get_Instance();
    if (loader && !loader->get_MetaDataManager())
    {
        Ref<GamePlayerHandler> handler = objrt::New<GamePlayerHandler>();
        if (Ref<UlviBase::GameStateManager> states = loader->get_GameStateManager())
            states->set_GamePlayer(handler->GetPlayer());
        Ref<GameMetaManager> meta = objrt::New<GameMetaManager>();
        // The manager is put on the loader before its load starts, so during the loop below its
        // presence does not mean that its data is complete.
        loader->m_metaDataManager = meta;
        Ref<Task> load = meta->LoadFromDisk();
        load->Start();
        while (load->get_Running())
            co_yield nullptr;
    }
    Ref<PVPAssetLoadingService> loading = UlviBase::Service::Get<PVPAssetLoadingService>();
    Ref<BattleAssetLoadingService::Tasks> tasks = loading ? loading->generateLoadingTask() : nullptr;
    // The tasks run strictly one after another: the next starts only once the previous has stopped
    // running. Null entries are skipped.
    for (int32_t i = 0; tasks && i < tasks->get_Count(); ++i)
        if (Ref<Task> task = tasks->get_Item(i))
        {
            task->Start();
            while (task->get_Running())
                co_yield nullptr;
        }
}

void PVPControl::PVPTimeout()
{
    // Set before the state is told, so that a result asked for during onTimeOut already comes out
    // as one of the two timeout outcomes.
    m_isBattleTimeout = true;
    if (Ref<StateTask> state = get_currentStateTask())
        state->onTimeOut();
}

void PVPControl::onPlayerKO(Ref<GameObject> player)
{
    Ref<BattleUnitData> data = player ? player->GetComponent<BattleUnitData>() : nullptr;
    // Knocked-out opponents, and objects without unit data, do not reach the menu.
    if (!data || data->get_unitSide() != UNIT_SIDE::PLAYER)
        return;
    Ref<BattleService> battle = UlviBase::Service::Get<BattleService>();
    if (Ref<BattleMenuHandler> hud = battle ? battle->get_battleUI() : nullptr)
        hud->onPlayerKO(player);
}

void PVPControl::onPassiveSkillTriggered(Ref<Task> passiveSkillTask)
{
    if (Ref<StateTask> state = get_currentStateTask())
        state->onPassiveSkillTriggered(passiveSkillTask);
}

// Compares the summed HP of both sides. The comparison is strict, so equal totals count against
// the player: 500 to 500 gives LOSE, or TIME_OUT_LOSE once the timeout flag is set. DRAW, EXPIRE
// and GIVE_UP are not produced here.
PVPRESULT PVPControl::arenaResult()
{
    const int32_t players = m_unitHandler->GetTotalPlayerHP();
    const int32_t enemies = m_unitHandler->GetTotalEnemyHP();
    if (m_isBattleTimeout)
        return players > enemies ? PVPRESULT::TIME_OUT_WIN : PVPRESULT::TIME_OUT_LOSE;
    return players > enemies ? PVPRESULT::WIN : PVPRESULT::LOSE;
}

// Looks the component up on first use and keeps it. A failed lookup is not remembered, so the next
// call tries again, and callers must be ready for null.
Ref<PlayerStatisticData> PVPControl::Statistics()
{
    // A component stays the first of its kind until it is destroyed: those added later
    // come after it.
    if (!m_statistics)
        m_statistics = GetComponent<PlayerStatisticData>();
    return m_statistics;
}

Ref<UlviBase::Dict> PVPControl::createArenaData()
{
    // A reference to the static itself, so the list built below is stored for all later calls
    // instead of being made anew each time.
    Ref<Keys>& keys = S().s_arenaKeys;
    if (!keys)
    {
        keys = objrt::New<Keys>(static_cast<int32_t>(kArenaKeyCount));
        for (const char* name : kArenaKeyNames)
            keys->Add(Key(name));
    }
    Ref<UlviBase::Dict> result = objrt::New<UlviBase::Dict>(3);    // the three entries below
    Ref<UlviBase::Dict> formation = objrt::New<UlviBase::Dict>(3); // and the player's three
    if (Ref<GamePlayer> player = GameUtility::GetGamePlayer())
    {
        const int32_t index = player->pvp_curr_formation_id;
        Ref<GamePlayer::IntList> ids{};
        // An index outside the saved formations leaves the ids null, and the entry is still added
        // with that null value.
        if (player->pvp_formations && index >= 0 && index < player->pvp_formations->get_Count())
            ids = player->pvp_formations->get_Item(index);
        Ref<GamePlayer::UnitList> units = player->GetPVPFormation(index);
        Ref<Objects> unitDicts = objrt::New<Objects>(units ? units->get_Count() : 0);
        if (units)
            for (Ref<Unit> unit : *units)
                unitDicts->Add(unit ? Ref<System::Object>(unit->ToDict()) : nullptr);
        formation->Add(keys->get_Item(k_current_formation), Ref<System::Object>(ids));
        formation->Add(keys->get_Item(k_current_formation_units), Ref<System::Object>(unitDicts));
        formation->Add(keys->get_Item(k_leader_id), Boxed(player->GetPVPLeaderIDForFormation(index)));
    }
    result->Add(keys->get_Item(k_formation_arena), Ref<System::Object>(formation));
    // Stored as a plain integer, not as the enum, so a win is written as 1.
    result->Add(keys->get_Item(k_arena_result), Boxed(static_cast<int32_t>(arenaResult())));

    Ref<UlviBase::Dict> record = objrt::New<UlviBase::Dict>(9); // the nine entries below
    // Without statistics the record stays empty but is still added to the result.
    if (Ref<PlayerStatisticData> statistics = Statistics())
    {
        record->Add(keys->get_Item(k_total_hero_rush), Boxed(statistics->get_heroicRushCnt()));
        record->Add(keys->get_Item(k_total_tremendous), Boxed(statistics->get_totalTremendousCnt()));
        record->Add(keys->get_Item(k_total_damage), Boxed(statistics->get_totalDamageMade()));
        record->Add(keys->get_Item(k_total_damage_taken), Boxed(statistics->get_totalDamageTaken()));
        record->Add(keys->get_Item(k_total_hp_recover), Boxed(statistics->get_totalHPRecover()));
        record->Add(keys->get_Item(k_total_overkill_attack), Boxed(statistics->get_totalOverKillDamageMade()));
        // The value under this key is the list of defeated unit ids, not a number. When there is
        // no list the key is left out and the record has eight entries.
        if (Ref<PlayerStatisticData::UnitIds> defeated = statistics->get_defeatedUnitIDList())
            record->Add(keys->get_Item(k_total_unit_kill), Ref<System::Object>(defeated));
        record->Add(keys->get_Item(k_highest_damage), Boxed(statistics->get_maxDamageMadePerTurn()));
        record->Add(keys->get_Item(k_highest_tremendous), Boxed(statistics->get_maxTremendousCntPerTurn()));
    }
    result->Add(keys->get_Item(k_arena_record), Ref<System::Object>(record));
    return result;
}

// Builds a flat record in which all eight keys are present. Without statistics the two damage maps
// are null and the damage totals 0, while the formations and HP come from the unit handler either
// way.
Ref<PVPControl::Record> PVPControl::CreatePVPResult()
{
    Ref<Record> result = objrt::New<Record>();
    Ref<PlayerStatisticData> statistics = Statistics();
    result->Add(Key("player_formation_data"), m_unitHandler->get_playerUnitIDList().As<System::Object>());
    result->Add(Key("enemy_formation_data"), m_unitHandler->get_opponentUnitIDList().As<System::Object>());
    result->Add(Key("player_stats_data"),
                statistics ? statistics->getUnitDamageMap(static_cast<int32_t>(UNIT_SIDE::PLAYER)).As<System::Object>()
                           : nullptr);
    result->Add(Key("enemy_stats_data"),
                statistics ? statistics->getUnitDamageMap(static_cast<int32_t>(UNIT_SIDE::OPPONENT)).As<System::Object>()
                           : nullptr);
    result->Add(Key("total_player_damage_data"), Boxed(statistics ? statistics->get_totalDamageMade() : 0));
    // The enemy's damage is read as the damage the player's side has taken.
    result->Add(Key("total_enemy_damage_data"), Boxed(statistics ? statistics->get_totalDamageTaken() : 0));
    result->Add(Key("total_player_hp_left"), Boxed(m_unitHandler->GetTotalPlayerHP()));
    result->Add(Key("total_enemy_hp_left"), Boxed(m_unitHandler->GetTotalEnemyHP()));
    return result;
}
}

using namespace objrt::attrs;

OBJRT_REGISTER(game::PVPRESULT, "", "PVPRESULT")
{
    // These numbers are what createArenaData writes out, so they have to agree with the C++ enum.
    c.Enum({{"DRAW", 0}, {"WIN", 1}, {"LOSE", 2}, {"EXPIRE", 3}, {"GIVE_UP", 4}, {"TIME_OUT_WIN", 5},
            {"TIME_OUT_LOSE", 6}});
}

OBJRT_REGISTER(game::PVPControl, "", "PVPControl")
{
    using T = game::PVPControl;
    c.StaticField("OnPlayerKO", &T::Statics::OnPlayerKO, Public);
    c.StaticField("s_arenaKeys", &T::Statics::s_arenaKeys, Private);
    // Not serialized because it is only a cached lookup, which Statistics finds again at run time.
    c.Field("m_statistics", &T::m_statistics, Private | NotSerialized);
    c.Ctor(&T::ctor);
    c.Method("init", &T::init, Public | Virtual);
    c.Method("onPlayerKO", &T::onPlayerKO, Public | Virtual);
    c.Method("onPassiveSkillTriggered", &T::onPassiveSkillTriggered, Public | Virtual);
    c.Method("PVPTimeout", &T::PVPTimeout, Public);
    c.Method("debugLoadingFlow", &T::debugLoadingFlow, Public);
    c.Method("createArenaData", &T::createArenaData, Public);
    c.Method("CreatePVPResult", &T::CreatePVPResult, Public);
}
