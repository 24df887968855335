#pragma once
// The records the news and arena answers are read into, by public field name, and
// the few operations they carry: news timing, the read mark, and the squads of an
// opponent.
#include "game/base/Records.h"
#include "System/DateTime.h"
#include "api/services/Debug.h"
#include "game/base/ServerText.h"
#include "game/battle/data/Squad.h"
#include "game/data/records/ArenaRewardRecords.h"
#include "game/data/player/WaveData.h"
#include "objrt/register.h"
#include "System/Collections/Generic/Dictionary.h"
#include "System/Collections/Generic/List.h"

namespace game
{
template <class T> using ArenaList = System::Collections::Generic::List<objrt::Ref<T>>;
using ArenaUnits = System::Collections::Generic::List<objrt::Ref<Unit>>;
using ArenaInts = System::Collections::Generic::List<int32_t>;

// One news item.
class NewsData : public UlviBase::MBaseObject
{
    OBJRT_CLASS(NewsData, UlviBase::MBaseObject)

public:
    int32_t news_id;
    int32_t weight;
    objrt::Ref<System::String> title;
    objrt::Ref<System::String> content;
    double time;
    double expire_time;
    int32_t link;
    int32_t chapter_id;
    objrt::Ref<System::String> image;
    objrt::Ref<System::String> image_thumb;

    void ctor() { UlviBase::MBaseObject::ctor(); }
    objrt::Ref<System::String> getTableName() override { return System::String::NewUtf8(" "); }
    // Started and not yet ended, both bounds excluded.
    bool IsCurrent(double currentTime) { return time < currentTime && currentTime < expire_time; }
    bool IsExpired(double currentTime) { return expire_time <= currentTime; }
    // Not in the player's list of read news.
    bool IsNew();
    // The span from `currentTime` to the end, between their local date-times (negative
    // once ended), in whole milliseconds.
    System::TimeSpan GetTimeLeft(double currentTime);
    int32_t get_ID() { return news_id; }
    int32_t get_Priority() { return weight; }
    objrt::Ref<System::String> get_Title() { return title; }
    objrt::Ref<System::String> get_Description() { return content; }
    double get_StartTime() { return time; }
    double get_EndTime() { return expire_time; }
    int32_t get_Link() { return link; }
    int32_t get_ChapterID() { return chapter_id; }
    objrt::Ref<System::String> get_BannerImage() { return image; }
    objrt::Ref<System::String> get_IconImage() { return image_thumb; }
};

class ServerNewsData : public System::Object
{
    OBJRT_CLASS(ServerNewsData, System::Object)

public:
    objrt::Ref<ArenaList<NewsData>> news_list;
    void ctor() { System::Object::ctor(); }
    // The most news items an answer may list: the popup builds a header row for each.
    static constexpr int32_t kMostItems = 100;
    // The news answer read, each item's title and text cut to what the news popup
    // shows; null, with one error line saying why, when the text is not such an answer
    // or lists more than kMostItems items.
    static objrt::Ref<ServerNewsData> Read(objrt::Ref<System::String> decoded);
};

class PVPArenaEnergy : public System::Object
{
    OBJRT_CLASS(PVPArenaEnergy, System::Object)

public:
    int32_t max_arena_energy;
    int32_t current_arena_energy;
    int32_t remaining_seconds;
    int32_t fill_second_per_energy;
    void ctor() { System::Object::ctor(); }
};

class PVPSessionData : public System::Object
{
    OBJRT_CLASS(PVPSessionData, System::Object)

public:
    int32_t seconds_end;
    int32_t seconds_start;
    void ctor() { System::Object::ctor(); }
};

// A squad as the server sends it.
class PVPOpponentData : public System::Object
{
    OBJRT_CLASS(PVPOpponentData, System::Object)

public:
    objrt::Ref<ArenaUnits> current_formation_units;
    uint32_t leader_id;
    objrt::Ref<ArenaInts> current_formation;

    void ctor() { System::Object::ctor(); }
    // One squad of the formation and its units; none without units.
    objrt::Ref<ArenaList<game::Squad>> GetSquad();
    // The unit whose id is the leader's; none when none is.
    objrt::Ref<Unit> GetLeader();
};

class PVPOpponent : public System::Object
{
    OBJRT_CLASS(PVPOpponent, System::Object)

public:
    objrt::Ref<System::String> name;
    objrt::Ref<System::String> player_key;
    objrt::Ref<System::String> arena_ranking_name;
    int32_t level;
    int32_t ap_win;
    int32_t ap_lose;
    int32_t arena_point;
    int32_t leader_id;
    objrt::Ref<PVPOpponentData> opponent_formation;

    void ctor() { System::Object::ctor(); }
    objrt::Ref<ArenaList<game::Squad>> GetOpponentFormation()
    {
        return opponent_formation ? opponent_formation->GetSquad() : nullptr;
    }
    objrt::Ref<ArenaUnits> GetFormationUnit()
    {
        return opponent_formation ? opponent_formation->current_formation_units : nullptr;
    }
    // The first unit's kind; 0 without one.
    int32_t GetFirstUnitID();
};

// A row of the arena rankings.
class PVPArenaPlayerData : public PVPOpponent
{
    OBJRT_CLASS(PVPArenaPlayerData, PVPOpponent)

public:
    int32_t rank;
    int32_t rank_increment;
    int32_t league_id;
    void ctor() { PVPOpponent::ctor(); }
};

class PVPBattleDetail : public System::Object
{
    OBJRT_CLASS(PVPBattleDetail, System::Object)

public:
    objrt::Ref<System::String> opponent_key;
    objrt::Ref<System::String> opponent_name;
    objrt::Ref<System::String> opponent_rank;
    uint32_t opponent_arena_point;
    objrt::Ref<PVPOpponentData> opponent_formation;
    void ctor() { System::Object::ctor(); }
};

// The player's arena statistics, read from answers by field name.
class PVPStats : public System::Object
{
    OBJRT_CLASS(PVPStats, System::Object)

public:
    uint32_t total_unit_kill;
    uint32_t total_6_star_unit_kill;
    uint32_t total_tremendous;
    uint32_t total_participate;
    uint32_t total_5_star_unit_kill;
    uint32_t highest_tremendous;
    uint32_t total_timeout_win;
    uint32_t total_damage;
    uint32_t highest_damage;
    uint32_t total_hp_recover;
    uint32_t total_hero_rush;
    uint32_t total_overkill_attack;
    uint32_t total_3_star_unit_kill;
    uint32_t total_4_star_unit_kill;
    void ctor() { System::Object::ctor(); }
};

class PVPBattleData : public System::Object
{
    OBJRT_CLASS(PVPBattleData, System::Object)

public:
    objrt::Bool is_current_battle_expried;
    objrt::Ref<PVPBattleDetail> current_battle_detail;
    void ctor() { System::Object::ctor(); }
};

class PVPBattleLogItem : public System::Object
{
    OBJRT_CLASS(PVPBattleLogItem, System::Object)

public:
    int32_t leader_id;
    objrt::Ref<System::String> name;
    int32_t league_id;
    objrt::Ref<System::String> player_key;
    objrt::Ref<ArenaInts> formation;
    double time;
    int32_t arena_point;
    void ctor() { System::Object::ctor(); }
};

class PVPDefenseData : public System::Object
{
    OBJRT_CLASS(PVPDefenseData, System::Object)

public:
    objrt::Ref<ArenaList<PVPBattleLogItem>> data_list;
    int32_t new_league_id;
    int32_t old_league_id;
    int32_t total_ap;
    void ctor() { System::Object::ctor(); }
};

// The arena's main answer.
class PVPData : public System::Object
{
    OBJRT_CLASS(PVPData, System::Object)

public:
    using Leagues = System::Collections::Generic::Dictionary<objrt::Ref<System::String>, objrt::Ref<ArenaRankingReward>>;

    objrt::Ref<System::String> player_key;
    objrt::Ref<PVPBattleData> current_battle;
    objrt::Ref<PVPArenaEnergy> arena_energy;
    objrt::Ref<PVPSessionData> season_detail;
    objrt::Ref<PVPSessionData> daily_detail;
    objrt::Ref<ArenaList<PVPOpponent>> matching_list;
    uint32_t rank;
    uint32_t bonus_point;
    uint32_t attack_win;
    uint32_t attack_lose;
    uint32_t arena_point;
    uint32_t defense_win;
    uint32_t defense_lose;
    objrt::Ref<System::String> arena_ranking_name;
    uint32_t arena_point_max;
    objrt::Ref<PVPDefenseData> defense_data;
    objrt::Ref<Leagues> league_detail_list;
    int32_t erc;
    int32_t erl;

    void ctor() { System::Object::ctor(); }
    int32_t get_EnergyRefillCount() { return erc; }
    void set_EnergyRefillCount(int32_t value) { erc = value; }
    int32_t get_EnergyRefillLimit() { return erl; }
};

class PVPBattleLogs : public System::Object
{
    OBJRT_CLASS(PVPBattleLogs, System::Object)

public:
    objrt::Ref<ArenaList<PVPBattleLogItem>> defense_log;
    objrt::Ref<ArenaList<PVPBattleLogItem>> attack_log;
    void ctor() { System::Object::ctor(); }
};

class PVPEndBattleResponse : public System::Object
{
    OBJRT_CLASS(PVPEndBattleResponse, System::Object)

public:
    int32_t league_id;
    int32_t league_rank_gain;
    int32_t arena_point_gain;
    int32_t arena_point;
    void ctor() { System::Object::ctor(); }
};

// The most rows a ranking list keeps: the popup shows a hundred (the top hundred, the players
// around the player, the friends); rows past them are left out, with one line.
inline constexpr int32_t kMostRankingRows = 100;

// Cuts the names of the players an arena answer lists to a row's length, one warning a
// field and answer (a server's name is drawn on a ranking row or an opponent's card); a list
// past the most rows is cut to them, with one warning.
template <class T>
void BoundArenaNames(const objrt::Ref<ArenaList<T>>& rows, UlviBase::ServerText::Reading& reading,
                     const char* list = nullptr)
{
    if (!rows)
        return;
    if (list && rows->get_Count() > kMostRankingRows)
    {
        VantaEngine::Debug::LogWarning(System::String::NewUtf8(
            std::string(list) + " lists " + std::to_string(rows->get_Count()) + " players; the first " +
            std::to_string(kMostRankingRows) + " are kept"));
        rows->RemoveRange(kMostRankingRows, rows->get_Count() - kMostRankingRows);
    }
    for (int32_t i = 0; i < rows->get_Count(); ++i)
        if (objrt::Ref<T> row = rows->get_Item(i))
        {
            reading.Bound(row->name, UlviBase::ServerText::kNameLength, "name");
            reading.Bound(row->arena_ranking_name, UlviBase::ServerText::kNameLength, "arena_ranking_name");
        }
}

class ArenaFriendRankingList : public System::Object
{
    OBJRT_CLASS(ArenaFriendRankingList, System::Object)

public:
    objrt::Ref<ArenaList<PVPArenaPlayerData>> friends_ranking;
    void ctor() { System::Object::ctor(); }
    // The rows' names cut where the answer is read.
    void BoundNames()
    {
        UlviBase::ServerText::Reading reading("the friends' arena ranking");
        BoundArenaNames(friends_ranking, reading, "The friends' arena ranking");
    }
};

class ArenaOverallRankingList : public System::Object
{
    OBJRT_CLASS(ArenaOverallRankingList, System::Object)

public:
    objrt::Ref<ArenaList<PVPArenaPlayerData>> around_player_ranking;
    objrt::Ref<ArenaList<PVPArenaPlayerData>> top100;
    void ctor() { System::Object::ctor(); }
    // The rows' names cut where the answer is read.
    void BoundNames()
    {
        UlviBase::ServerText::Reading reading("the overall arena ranking");
        BoundArenaNames(around_player_ranking, reading, "The overall arena ranking's players around the player");
        BoundArenaNames(top100, reading, "The overall arena ranking's top hundred");
    }
};
}
