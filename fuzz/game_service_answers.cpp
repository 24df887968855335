// Bytes from outside as the game server's daily-login, news, achievement, arena and
// ranking answers, read as the screens read them (bounded, names cut) and run through
// their operations, and
// as unit, mob and item dictionaries read by FromDict, whose records, stats,
// power and growth checks then run over a small master-data set: managed errors
// are answers, never a crash. The first byte picks the form, the rest is the text.
#include <cstdint>
#include <functional>
#include <string>

#include "fuzz/support/Check.h"
#include "fuzz/support/GameTargets.h"
#include "game/base/GameLoader.h"
#include "game/base/Json.h"
#include "game/base/ServerText.h"
#include "game/battle/data/Squad.h"
#include "game/data/meta/GameMetaManager.h"
#include "game/data/player/GamePlayer.h"
#include "game/data/player/NewsArenaRecords.h"
#include "game/online/GameServerService.h"
#include "objrt/exceptions.h"
#include "objrt/gc.h"
#include "objrt/icalls.h"

namespace
{
using objrt::Ref;
using System::String;

using vanta::fuzz::Try;

// Pairs of a table name and its rows as JSON text; the entry function adds the "key" and "data"
// wrapper. The ids decide which input records find master data: a unit needs 1, an item 3001 or
// 3002. Several rows hold edge values that the stats then work with, such as 2147483647, 1e30,
// "nan" and a cost of 0, and unit_xp_data has no row 3 between 2 and 4.
constexpr const char* kTables[][2] = {
    {"unit_data", R"({"1": {"_id": 1, "hp": 100, "at": 50, "df": 40, "dx": 30, "rc": 20, "ct": 1, "br": 1, "el": 5,
                     "ha": "7", "cc": "x;3", "cd": "5;2", "pr": "2147483647;2147483647"}})"},
    {"class_type_data", R"({"1": {"_id": 1, "hg": 2.5, "ag": 1e30, "dg": -1e30}})"},
    {"evolution_data", R"({"1": {"_id": 1, "sm": 1.0, "sh": 10, "gl": 100}, "2": {"_id": 2, "sm": 1.5, "sh": 20}})"},
    {"promotion_growth", R"({"1": {"_id": 1, "gm": 0.5, "gl": 1000}, "2": {"_id": 2, "gm": 1.0}})"},
    {"unit_xp_data", R"({"1": {"_id": 1, "exp": 100}, "2": {"_id": 2, "exp": 300}, "4": {"_id": 4, "exp": 4294967295}})"},
    {"game_variables", R"({"53": {"_id": 53, "v": "2"}})"},
    {"equipment_data", R"({"501": {"_id": 501, "t": 1, "at": "1.5"}, "502": {"_id": 502, "t": 2, "at": "nan"}})"},
    {"items_data", R"({"3001": {"_id": 3001, "sc": 10}, "3002": {"_id": 3002, "sc": 0}})"},
    {"items_main_group", R"({"70": {"_id": 70}})"},
    {"monster_data", R"({"1": {"_id": 1, "hp": 10}})"},
};

// Used for the fixed tables and for the unit, mob and item forms. Those forms call it outside Try,
// so a managed error from parsing ends the form and is caught in the entry function.
Ref<UlviBase::Dict> Object(std::string_view text)
{
    return UlviBase::Json::Deserialize(text).As<UlviBase::Dict>();
}

// The records, stats and growth checks of a unit read from outside.
void RunUnit(const Ref<game::Unit>& unit)
{
    // The calls are split into groups because an error skips the rest of its own lambda: a failing
    // HP getter drops the other stats of that group, but power, accuracy, level and promotion
    // still run.
    Try([&] { unit->GetAllMetaObjects(); });
    Try([&] {
        unit->GetTotalHP();
        unit->GetTotalAttack();
        unit->GetTotalDefense();
        unit->GetTotalRecovery();
        unit->GetTotalDex();
        unit->GetNextLevelHP();
        unit->GetNextRarityAtk();
        unit->GetNextPromoRankDef();
    });
    Try([&] { unit->GetTotalPower(); });
    Try([&] {
        unit->GetTotalHitAccuracy();
        unit->GetTotalCriticalChance();
        unit->GetTotalCriticalDamage();
        unit->GetTotalResistPoison();
    });
    Try([&] {
        unit->GetCurrentExpPercent();
        unit->GetNextLevelXP();
        unit->IsMaxLevel();
    });
    Try([&] {
        unit->get_GoldNeededForNextEvolve();
        unit->get_GoldNeededForNextPromotion();
        unit->get_isCanPromote();
        unit->GetPromoRankColor();
        unit->GetNotifType();
        unit->GetLevelUpCostForPassiveBuffSkill();
    });
}

// The byte is taken modulo 8, so every value picks a form: 12 runs form 4, the unit, and 7 or 15
// the default. Calls outside Try pass their managed errors up to the entry function, which ends
// the form there.
void RunAnswer(uint8_t form, std::string_view text)
{
    switch (form % 8)
    {
    case 0:
        game::GameServerService::StoreDailyLogin(String::NewUtf8(text));
        break;
    case 1:
        // The home's reading: a listing past the most is refused, the texts are cut.
        if (Ref<game::ServerNewsData> news = game::ServerNewsData::Read(String::NewUtf8(text)); news && news->news_list)
        {
            // The bound is inclusive: a listing of exactly kMostItems is still accepted.
            vanta::fuzz::Check(news->news_list->get_Count() <= game::ServerNewsData::kMostItems);
            for (int32_t i = 0; i < news->news_list->get_Count(); ++i)
                if (Ref<game::NewsData> item = news->news_list->get_Item(i))
                {
                    vanta::fuzz::Check(!item->title || item->title->Length() <= UlviBase::ServerText::kTitleLength);
                    // The item's own time serves as the moment asked about. Being neither current
                    // nor expired is allowed; being both at one moment is not.
                    vanta::fuzz::Check(!(item->IsCurrent(item->time) && item->IsExpired(item->time)));
                    item->IsNew();
                }
        }
        // Stands outside the if, so it also covers text that the news reading refused. The 32
        // bytes are the room allowed beyond the cut text.
        vanta::fuzz::Check(UlviBase::ServerText::ForLog(text).size() <= UlviBase::ServerText::kLoggedBytes + 32);
        break;
    case 2:
        if (Ref<game::ServerAchievementData> answer = UlviBase::Json::Read<game::ServerAchievementData>(text))
            game::GameUtility::GetGamePlayer()->achievementMGR->SetServerAchievements(answer);
        break;
    // One text is tried as three answer types in turn, and a managed error in an earlier reading
    // skips the later ones. The for is an if with a second condition: its step sets overall to
    // null, so the body runs at most once.
    case 3:
        // The rankings' readings cut their rows' names; the arena's answer its opponents'.
        for (Ref<game::ArenaOverallRankingList> overall = UlviBase::Json::Read<game::ArenaOverallRankingList>(text);
             overall && overall->top100; overall = nullptr)
        {
            // Must come before the loop, which checks the lengths that this call is to have cut.
            overall->BoundNames();
            for (int32_t i = 0; i < overall->top100->get_Count(); ++i)
                if (Ref<game::PVPArenaPlayerData> row = overall->top100->get_Item(i))
                    vanta::fuzz::Check(!row->name || row->name->Length() <= UlviBase::ServerText::kNameLength);
        }
        if (Ref<game::ArenaFriendRankingList> friends = UlviBase::Json::Read<game::ArenaFriendRankingList>(text))
            friends->BoundNames();
        if (Ref<game::PVPData> arena = UlviBase::Json::Read<game::PVPData>(text); arena && arena->matching_list)
        {
            UlviBase::ServerText::Reading reading("the arena's opponents");
            game::BoundArenaNames(arena->matching_list, reading);
            for (int32_t i = 0; i < arena->matching_list->get_Count(); ++i)
                if (Ref<game::PVPOpponent> opponent = arena->matching_list->get_Item(i))
                {
                    opponent->GetFirstUnitID();
                    // An opponent without a formation is accepted; one that returns a formation
                    // must have a first squad with at least one unit slot.
                    if (auto squads = opponent->GetOpponentFormation())
                        vanta::fuzz::Check(squads->get_Item(0)->m_units->Length() > 0);
                    if (opponent->opponent_formation)
                        opponent->opponent_formation->GetLeader();
                    vanta::fuzz::Check(!opponent->name || opponent->name->Length() <= UlviBase::ServerText::kNameLength);
                }
        }
        break;
    case 4:
    {
        Ref<game::Unit> unit = objrt::New<game::Unit>();
        // Not wrapped in Try: if the reading fails, control leaves the form and RunUnit never sees
        // a half-read unit.
        unit->FromDict(objrt::New<UlviBase::DictionaryExtended>(Object(text)));
        RunUnit(unit);
        break;
    }
    case 5:
    {
        Ref<game::MobUnit> mob = objrt::New<game::MobUnit>();
        mob->FromDict(objrt::New<UlviBase::DictionaryExtended>(Object(text)));
        // Set by hand after the reading, so each mob has a reward whatever the input says; 70 is
        // the one id in items_main_group.
        mob->reward_item = objrt::New<game::RewardItem>(4, 70u);
        RunUnit(mob);
        Try([&] { mob->getMetaMobData(); });
        // The second run covers a mob whose id changes after it was read. With monster_data
        // holding only row 1, a unit_id of 1 moves to an id without a row, and 0 moves onto the
        // row.
        mob->ChangeMobID(mob->unit_id + 1);
        RunUnit(mob);
        break;
    }
    case 6:
    {
        Ref<game::Item> item = objrt::New<game::Item>();
        item->FromDict(objrt::New<UlviBase::DictionaryExtended>(Object(text)));
        Try([&] { item->getMetaItem(); });
        // A clone keeps the item's id but starts with amount 0. Carrying the amount over in Clone
        // would fail here for an input with a nonzero amount.
        vanta::fuzz::Check(item->Clone()->amount == 0 && item->Clone()->itemId == item->itemId);
        break;
    }
    default:
        if (Ref<game::PVPBattleLogs> logs = UlviBase::Json::Read<game::PVPBattleLogs>(text))
            vanta::fuzz::Check(!logs->attack_log || logs->attack_log->get_Count() >= 0);
        if (Ref<game::PVPBattleDetail> detail = UlviBase::Json::Read<game::PVPBattleDetail>(text))
            if (detail->opponent_formation)
                detail->opponent_formation->GetSquad();
        UlviBase::Json::Read<game::ArenaOverallRankingList>(text);
        break;
    }
}
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // Runs once per process and before the master data below, which already needs the runtime to
    // make its objects.
    static bool started = [] {
        vanta::fuzz::StartQuietRuntime(true);
        return true;
    }();
    (void)started;
    // Without this, data[0] would be read from an empty input and size - 1 would wrap round to the
    // largest size_t.
    if (size == 0)
        return 0;
    // Built on the first input and shared by all later ones; the handle keeps the manager alive
    // once the lambda's own reference is gone.
    static objrt::Handle<game::GameMetaManager> s_manager = [] {
        Ref<game::GameMetaManager> manager = objrt::New<game::GameMetaManager>();
        for (const auto& [table, rows] : kTables)
            manager->PopulateTable(String::NewUtf8(table),
                                   Object("{\"key\": \"1\", \"data\": " + std::string(rows) + "}"));
        return objrt::Handle<game::GameMetaManager>(manager);
    }();
    // A loader without its start-up, holding a player and the master data.
    Ref<UlviBase::GameLoader> loader =
        Ref<UlviBase::GameLoader>::FromRaw(objrt::NewObject(UlviBase::GameLoader::StaticClass()));
    // A new player for each input, so achievements or other state stored by one answer do not
    // reach the next.
    Ref<game::GamePlayer> player = objrt::New<game::GamePlayer>();
    player->RunDefaultStateScript();
    loader->m_gameStateManager =
        Ref<UlviBase::GameStateManager>::FromRaw(objrt::NewObject(UlviBase::GameStateManager::StaticClass()));
    loader->m_gameStateManager->m_player = player;
    loader->m_metaDataManager = s_manager.Target();
    UlviBase::GameLoader::set_Instance(loader);
    std::string_view text(reinterpret_cast<const char*>(data) + 1, size - 1);
    // Only managed errors count as answers. Another exception type is not caught here and ends the
    // run.
    try
    {
        RunAnswer(data[0], text);
    }
    catch (const objrt::ManagedException&)
    {
    }
    // State objects made by the read subscribe to the master-data reload event.
    UlviBase::MetaManager::S().OnMetaReFetched = nullptr;
    // Drops the global reference, so this input's loader and player are not held by it into the
    // next one.
    UlviBase::GameLoader::set_Instance(nullptr);
    // No frames run here: the finalizers of what the input left (each player's state
    // refresher frees its handles there) run after each input, or the handles pile up.
    objrt::gc::RunPendingFinalizers();
    return 0;
}
