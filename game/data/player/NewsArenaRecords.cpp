/*
 * Turns the text of a news answer into records and works out small answers from news and arena
 * records. News passes through one gate that parses the text, checks the number of items and then
 * bounds their texts, giving null when the answer is refused. The opponent methods start from a
 * formation's units to give a squad, the leader or the first unit's id, and treat absent units as
 * an ordinary case. The rest registers the news and arena records by name, so a member and its
 * registered name have to be kept in step.
 */
#include "game/data/player/NewsArenaRecords.h"

#include "game/base/Json.h"
#include "game/base/ServerText.h"
#include "game/battle/data/MorvaUtility.h"
#include "game/battle/data/Squad.h"
#include "game/data/player/GamePlayer.h"

namespace game
{
using objrt::Ref;

// Each refusal is logged before null is returned. An empty listing, or one with no news_list at
// all, is not a refusal and comes back as a record.
Ref<ServerNewsData> ServerNewsData::Read(Ref<System::String> decoded)
{
    // Null text skips the parser, so LastReadFailure is asked for a reason only after a read has
    // been tried and has failed; otherwise the log says "no text".
    Ref<ServerNewsData> news = decoded ? UlviBase::Json::Read<ServerNewsData>(objrt::ToUtf8(decoded)) : nullptr;
    if (!news)
    {
        VantaEngine::Debug::LogError(System::String::NewUtf8(
            "The news answer is refused: " + (decoded ? UlviBase::Json::LastReadFailure() : std::string("no text"))));
        return nullptr;
    }
    // The popup builds a row for each item: a listing past the most is refused whole.
    if (news->news_list && news->news_list->get_Count() > kMostItems)
    {
        VantaEngine::Debug::LogError(System::String::NewUtf8(
            "The news answer is refused: " + std::to_string(news->news_list->get_Count()) + " items, at most " +
            std::to_string(kMostItems)));
        return nullptr;
    }
    // One reading serves the whole loop and carries the same opening words as the refusals above.
    UlviBase::ServerText::Reading reading("The news answer");
    // Null entries are stepped over but stay in the list, so users of the result still have to
    // expect them.
    for (int32_t i = 0; news && news->news_list && i < news->news_list->get_Count(); ++i)
        if (Ref<NewsData> item = news->news_list->get_Item(i))
        {
            reading.Bound(item->title, UlviBase::ServerText::kTitleLength, "title");
            reading.Bound(item->content, UlviBase::ServerText::kBodyLength, "content");
        }
    return news;
}

bool NewsData::IsNew()
{
    Ref<GamePlayer> player = GameUtility::GetGamePlayer();
    // Doubt counts as new: without a player or a read list the item is shown as unread. It stops
    // being new once its news_id is in the player's list.
    return !player || !player->newsReadList || !player->newsReadList->Contains(news_id);
}

System::TimeSpan NewsData::GetTimeLeft(double currentTime)
{
    // Expiry minus current time, both converted the same way before subtracting. The span is
    // positive while time is left and negative afterwards, since nothing clamps it to zero.
    System::TimeSpan left = MorvaUtility::ConvertUnixTimeToLocalDateTime(expire_time) -
                            MorvaUtility::ConvertUnixTimeToLocalDateTime(currentTime);
    return System::TimeSpan::FromMilliseconds(left.get_TotalMilliseconds());
}

Ref<ArenaList<game::Squad>> PVPOpponentData::GetSquad()
{
    // Without units the answer is null rather than an empty list, so callers test for null before
    // they count.
    if (!current_formation_units)
        return nullptr;
    // A missing id list becomes an empty array, so the squad is given an array in either case.
    Ref<game::Squad::Ids> ids = current_formation ? current_formation->ToArray() : game::Squad::Ids::New(0);
    auto squads = objrt::New<ArenaList<game::Squad>>();
    // The list holds exactly one squad. ToArray copies the list, so units later added to or
    // removed from current_formation_units do not change the squad's array, though the unit
    // objects themselves are shared.
    squads->Add(objrt::New<game::Squad>(ids, static_cast<int32_t>(leader_id), -1, current_formation_units->ToArray()));
    return squads;
}

Ref<Unit> PVPOpponentData::GetLeader()
{
    for (int32_t i = 0; current_formation_units && i < current_formation_units->get_Count(); ++i)
    {
        Ref<Unit> unit = current_formation_units->get_Item(i);
        // The match is on get_ID, not on unit_id. With ids 11, 12 and 13 and a leader_id of 12 the
        // second unit is returned; the first match wins, and a leader outside the formation gives
        // null.
        if (unit && unit->get_ID() == leader_id)
            return unit;
    }
    return nullptr;
}

// Returns unit_id, which is a different member from the get_ID that GetLeader compares, so the two
// results should not be mixed.
int32_t PVPOpponent::GetFirstUnitID()
{
    Ref<ArenaUnits> units = GetFormationUnit();
    // Only the first slot is looked at: if it is null the answer is 0, even when the second slot
    // holds a unit.
    if (!units || units->get_Count() == 0 || !units->get_Item(0))
        return 0;
    return static_cast<int32_t>(units->get_Item(0)->unit_id);
}
}

using namespace objrt::attrs;

// A member added to the class needs its own line here as well, or it is not registered.
OBJRT_REGISTER(game::NewsData, "", "NewsData")
{
    using T = game::NewsData;
    c.Field("news_id", &T::news_id, Public);
    c.Field("weight", &T::weight, Public);
    c.Field("title", &T::title, Public);
    c.Field("content", &T::content, Public);
    c.Field("time", &T::time, Public);
    c.Field("expire_time", &T::expire_time, Public);
    c.Field("link", &T::link, Public);
    c.Field("chapter_id", &T::chapter_id, Public);
    c.Field("image", &T::image, Public);
    c.Field("image_thumb", &T::image_thumb, Public);
    c.Ctor(&T::ctor);
    c.Method("getTableName", &T::getTableName, Public | Virtual);
    c.Method("IsCurrent", &T::IsCurrent, Public);
    c.Method("IsExpired", &T::IsExpired, Public);
    c.Method("IsNew", &T::IsNew, Public);
    c.Method("GetTimeLeft", &T::GetTimeLeft, Public);
    // The null in the third place leaves these properties without a setter, so through
    // registration the values are written by the fields above.
    c.Property("ID", &T::get_ID, nullptr, Public);
    c.Property("Priority", &T::get_Priority, nullptr, Public);
    c.Property("Title", &T::get_Title, nullptr, Public);
    c.Property("Description", &T::get_Description, nullptr, Public);
    c.Property("StartTime", &T::get_StartTime, nullptr, Public);
    c.Property("EndTime", &T::get_EndTime, nullptr, Public);
    c.Property("Link", &T::get_Link, nullptr, Public);
    c.Property("ChapterID", &T::get_ChapterID, nullptr, Public);
    c.Property("BannerImage", &T::get_BannerImage, nullptr, Public);
    c.Property("IconImage", &T::get_IconImage, nullptr, Public);
}

OBJRT_REGISTER(game::ServerNewsData, "", "ServerNewsData")
{
    using T = game::ServerNewsData;
    // This is the list that Read counts and walks; it may be null in a record that was accepted.
    c.Field("news_list", &T::news_list, Public);
    c.Ctor(&T::ctor);
}

OBJRT_REGISTER(game::PVPArenaEnergy, "", "PVPArenaEnergy")
{
    using T = game::PVPArenaEnergy;
    c.Field("max_arena_energy", &T::max_arena_energy, Public);
    c.Field("current_arena_energy", &T::current_arena_energy, Public);
    c.Field("remaining_seconds", &T::remaining_seconds, Public);
    c.Field("fill_second_per_energy", &T::fill_second_per_energy, Public);
    c.Ctor(&T::ctor);
}

OBJRT_REGISTER(game::PVPSessionData, "", "PVPSessionData")
{
    using T = game::PVPSessionData;
    c.Field("seconds_end", &T::seconds_end, Public);
    c.Field("seconds_start", &T::seconds_start, Public);
    c.Ctor(&T::ctor);
}

OBJRT_REGISTER(game::PVPOpponentData, "", "PVPOpponentData")
{
    using T = game::PVPOpponentData;
    // GetSquad needs the units, tolerates a missing current_formation and passes leader_id on,
    // while GetLeader uses only the units and leader_id.
    c.Field("current_formation_units", &T::current_formation_units, Public);
    c.Field("leader_id", &T::leader_id, Public);
    c.Field("current_formation", &T::current_formation, Public);
    c.Ctor(&T::ctor);
    c.Method("GetSquad", &T::GetSquad, Public);
    c.Method("GetLeader", &T::GetLeader, Public);
}

OBJRT_REGISTER(game::PVPOpponent, "", "PVPOpponent")
{
    using T = game::PVPOpponent;
    c.Field("name", &T::name, Public);
    c.Field("player_key", &T::player_key, Public);
    c.Field("arena_ranking_name", &T::arena_ranking_name, Public);
    c.Field("level", &T::level, Public);
    c.Field("ap_win", &T::ap_win, Public);
    c.Field("ap_lose", &T::ap_lose, Public);
    c.Field("arena_point", &T::arena_point, Public);
    c.Field("leader_id", &T::leader_id, Public);
    c.Field("opponent_formation", &T::opponent_formation, Public);
    c.Ctor(&T::ctor);
    c.Method("GetOpponentFormation", &T::GetOpponentFormation, Public);
    // GetFirstUnitID takes its units from this method and turns a null or empty result into 0.
    c.Method("GetFormationUnit", &T::GetFormationUnit, Public);
    c.Method("GetFirstUnitID", &T::GetFirstUnitID, Public);
}

OBJRT_REGISTER(game::PVPArenaPlayerData, "", "PVPArenaPlayerData")
{
    using T = game::PVPArenaPlayerData;
    c.Field("rank", &T::rank, Public);
    c.Field("rank_increment", &T::rank_increment, Public);
    c.Field("league_id", &T::league_id, Public);
    c.Ctor(&T::ctor);
}

OBJRT_REGISTER(game::PVPStats, "", "PVPStats")
{
    using T = game::PVPStats;
    // The star counters do not stand in order of stars: 6 comes second, 5 comes fifth, and 3 and 4
    // close the list. Look through the whole block before adding one.
    c.Field("total_unit_kill", &T::total_unit_kill, Public);
    c.Field("total_6_star_unit_kill", &T::total_6_star_unit_kill, Public);
    c.Field("total_tremendous", &T::total_tremendous, Public);
    c.Field("total_participate", &T::total_participate, Public);
    c.Field("total_5_star_unit_kill", &T::total_5_star_unit_kill, Public);
    c.Field("highest_tremendous", &T::highest_tremendous, Public);
    c.Field("total_timeout_win", &T::total_timeout_win, Public);
    c.Field("total_damage", &T::total_damage, Public);
    c.Field("highest_damage", &T::highest_damage, Public);
    c.Field("total_hp_recover", &T::total_hp_recover, Public);
    c.Field("total_hero_rush", &T::total_hero_rush, Public);
    c.Field("total_overkill_attack", &T::total_overkill_attack, Public);
    c.Field("total_3_star_unit_kill", &T::total_3_star_unit_kill, Public);
    c.Field("total_4_star_unit_kill", &T::total_4_star_unit_kill, Public);
    c.Ctor(&T::ctor);
}

OBJRT_REGISTER(game::PVPBattleDetail, "", "PVPBattleDetail")
{
    using T = game::PVPBattleDetail;
    // The key and name carry an opponent_ prefix here, while PVPOpponent and PVPBattleLogItem
    // register them as player_key and name, so the names are not interchangeable.
    c.Field("opponent_key", &T::opponent_key, Public);
    c.Field("opponent_name", &T::opponent_name, Public);
    c.Field("opponent_rank", &T::opponent_rank, Public);
    c.Field("opponent_arena_point", &T::opponent_arena_point, Public);
    c.Field("opponent_formation", &T::opponent_formation, Public);
    c.Ctor(&T::ctor);
}

OBJRT_REGISTER(game::PVPBattleData, "", "PVPBattleData")
{
    using T = game::PVPBattleData;
    // The registered name repeats the member's spelling letter for letter. Changing the quoted
    // text changes the name the field is looked up by, so the two need care in a rename.
    c.Field("is_current_battle_expried", &T::is_current_battle_expried, Public);
    c.Field("current_battle_detail", &T::current_battle_detail, Public);
    c.Ctor(&T::ctor);
}

OBJRT_REGISTER(game::PVPBattleLogItem, "", "PVPBattleLogItem")
{
    using T = game::PVPBattleLogItem;
    c.Field("leader_id", &T::leader_id, Public);
    c.Field("name", &T::name, Public);
    c.Field("league_id", &T::league_id, Public);
    c.Field("player_key", &T::player_key, Public);
    // Registered as formation, unlike opponent_formation in PVPOpponent and PVPBattleDetail.
    c.Field("formation", &T::formation, Public);
    c.Field("time", &T::time, Public);
    c.Field("arena_point", &T::arena_point, Public);
    c.Ctor(&T::ctor);
}

OBJRT_REGISTER(game::PVPDefenseData, "", "PVPDefenseData")
{
    using T = game::PVPDefenseData;
    c.Field("data_list", &T::data_list, Public);
    // The new and old league ids sit side by side, so a change of league can be seen from this one
    // record by comparing them.
    c.Field("new_league_id", &T::new_league_id, Public);
    c.Field("old_league_id", &T::old_league_id, Public);
    c.Field("total_ap", &T::total_ap, Public);
    c.Ctor(&T::ctor);
}

OBJRT_REGISTER(game::PVPData, "", "PVPData")
{
    using T = game::PVPData;
    c.Field("player_key", &T::player_key, Public);
    c.Field("current_battle", &T::current_battle, Public);
    c.Field("arena_energy", &T::arena_energy, Public);
    c.Field("season_detail", &T::season_detail, Public);
    c.Field("daily_detail", &T::daily_detail, Public);
    c.Field("matching_list", &T::matching_list, Public);
    c.Field("rank", &T::rank, Public);
    c.Field("bonus_point", &T::bonus_point, Public);
    c.Field("attack_win", &T::attack_win, Public);
    c.Field("attack_lose", &T::attack_lose, Public);
    c.Field("arena_point", &T::arena_point, Public);
    c.Field("defense_win", &T::defense_win, Public);
    c.Field("defense_lose", &T::defense_lose, Public);
    c.Field("arena_ranking_name", &T::arena_ranking_name, Public);
    c.Field("arena_point_max", &T::arena_point_max, Public);
    c.Field("defense_data", &T::defense_data, Public);
    c.Field("league_detail_list", &T::league_detail_list, Public);
    c.Field("erc", &T::erc, Public);
    c.Field("erl", &T::erl, Public);
    c.Ctor(&T::ctor);
    // The only property in these blocks registered with a setter: the refill count can be changed
    // through it, while the limit below can only be read.
    c.Property("EnergyRefillCount", &T::get_EnergyRefillCount, &T::set_EnergyRefillCount, Public);
    c.Property("EnergyRefillLimit", &T::get_EnergyRefillLimit, nullptr, Public);
}

OBJRT_REGISTER(game::PVPBattleLogs, "", "PVPBattleLogs")
{
    using T = game::PVPBattleLogs;
    // Defense and attack entries are kept in separate fields, so the field an entry came from
    // tells which side it belongs to.
    c.Field("defense_log", &T::defense_log, Public);
    c.Field("attack_log", &T::attack_log, Public);
    c.Ctor(&T::ctor);
}

OBJRT_REGISTER(game::PVPEndBattleResponse, "", "PVPEndBattleResponse")
{
    using T = game::PVPEndBattleResponse;
    c.Field("league_id", &T::league_id, Public);
    c.Field("league_rank_gain", &T::league_rank_gain, Public);
    // The gain and arena_point are separate values, and nothing here derives one from the other.
    c.Field("arena_point_gain", &T::arena_point_gain, Public);
    c.Field("arena_point", &T::arena_point, Public);
    c.Ctor(&T::ctor);
}

OBJRT_REGISTER(game::ArenaFriendRankingList, "", "ArenaFriendRankingList")
{
    using T = game::ArenaFriendRankingList;
    c.Field("friends_ranking", &T::friends_ranking, Public);
    c.Ctor(&T::ctor);
}

OBJRT_REGISTER(game::ArenaOverallRankingList, "", "ArenaOverallRankingList")
{
    using T = game::ArenaOverallRankingList;
    // The two rankings are independent fields: nothing here merges them or drops a player who
    // appears in both.
    c.Field("around_player_ranking", &T::around_player_ranking, Public);
    c.Field("top100", &T::top100, Public);
    c.Ctor(&T::ctor);
}
