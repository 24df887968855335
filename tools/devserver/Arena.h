#pragma once
// Each account's arena state, kept in the state database (tables arena_state and
// arena_battles): the arena energy (at most kArenaMaxEnergy, one point back every
// kArenaEnergySeconds), the arena points and their league from the league list, the
// opponent of the started battle, and the battles fought (for the defences an
// account is told of at its next main call).
//
// The main answer starts from the fixture's and is overwritten with the account's
// state; its matching list is the other accounts that keep an arena formation
// followed by the fixture's opponents. A battle starts only against an opponent of
// that list and with energy; its end moves the points by the opponent's win or loss
// points and answers from the state it leaves.
#include "tools/devserver/Database.h"

#include <rapidjson/document.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace devserver
{
class Arena
{
public:
    Arena(Database& db, std::function<int64_t()> now) : db_(db), now_(std::move(now)) {}

    // The league list ({"id": {"league_id", "name", "ap_min", "ap_max", "ap_demotion"}})
    // and the fixture's opponents (an array of opponent records); both are the
    // caller's and outlive this.
    void SetLeagues(const rapidjson::Value* leagues) { leagues_ = leagues; }
    void SetSeedOpponents(const rapidjson::Value* opponents) { seedOpponents_ = opponents; }

    // Fills the main answer `call` (a copy of the fixture) from the account's state;
    // `formation` is the request's arena formation as JSON text, kept as the account's
    // ("" keeps the one it has).
    int Main(const std::string& playerKey, const std::string& formation, rapidjson::Value& call,
             rapidjson::Document::AllocatorType& a);
    // Checks and takes a battle's start: kStatusUnknownOpponent for a key not in the
    // account's matching list, kStatusNoArenaEnergy without energy; else one energy
    // off and the opponent's battle detail in `call`.
    int Start(const std::string& playerKey, const rapidjson::Value* params, rapidjson::Value& call,
              rapidjson::Document::AllocatorType& a);
    // The end of the started battle ("arena_result" 1 or 5 wins; 0 a draw; others
    // lose): kStatusNoStartedBattle without a started battle; else the points and
    // league moved and {"league_id", "league_rank_gain", "arena_point_gain",
    // "arena_point"} answered.
    int End(const std::string& playerKey, const rapidjson::Value* params, rapidjson::Value& call,
            rapidjson::Document::AllocatorType& a);

    // A paid refill (answered by the gem spends): the energy full again; `before` and
    // `after` the energy held (brought up to now) and held after. The caller holds the
    // database's mutex and its open transaction, so the gems charged and the energy
    // filled commit together or not at all.
    bool FillEnergyHeld(const std::string& playerKey, int64_t& before, int64_t& after);
    // Whether an arena formation sent by an account can be kept and handed to others:
    // an object whose "current_formation" and "current_formation_units" are arrays of
    // at most kArenaFormationSlots slot ids (whole numbers) and units (null or objects
    // whose unit fields hold their kinds: whole numbers in their range, numbers,
    // booleans, an equipment map of at most kArenaUnitEquipmentStacks stacks), and whose
    // "leader_id" is an unsigned 32-bit number.
    // Other accounts' games read every opponent of their matching list by these kinds
    // and refuse the whole list for one mistyped field.
    static bool FormationReadable(const rapidjson::Value& formation);
    // The account's arena formation: kept with its arena state (JSON text, "" for none).
    bool SaveFormation(const std::string& playerKey, const std::string& formation);
    std::string FormationOf(const std::string& playerKey);
    // "base/arena/get_arena_overall_ranking/": {"top100": the 100 accounts with the
    // most points, "around_player_ranking": the caller's row}; with `friends`
    // ("base/arena/get_arena_friends_ranking/") {"friends_ranking": the caller and
    // its friends}. Rows are ranked from 1 by points.
    int Ranking(const std::string& playerKey, bool friends, rapidjson::Value& call,
                rapidjson::Document::AllocatorType& a);
    // "base/arena/battle_log/": {"attack_log", "defense_log"}, the account's battles
    // as attacker and as defender, newest first, at most kArenaMaxLogRows each.
    int BattleLog(const std::string& playerKey, rapidjson::Value& call, rapidjson::Document::AllocatorType& a);

private:
    struct State
    {
        int64_t energy = 0;
        int64_t energyAt = 0;  // when the energy clock started
        int64_t points = 0;
        int64_t league = 0;
        int64_t wins = 0;
        int64_t losses = 0;
        std::string opponent;  // the started battle's opponent, "" when none
        int64_t opponentWin = 0;
        int64_t opponentLose = 0;
        int64_t started = 0;
    };
    struct Opponent
    {
        std::string key;
        std::string name;
        std::string formation;  // JSON text, "" for none
        const rapidjson::Value* seed = nullptr;
    };

    bool Load(const std::string& playerKey, State& s);
    bool Save(const std::string& playerKey, const State& s);
    // Brings the energy up to now.
    void Refill(State& s) const;
    std::vector<Opponent> Opponents(const std::string& playerKey);
    // The league a point total keeps or moves to from `current` (0 for none yet).
    int64_t LeagueFor(int64_t points, int64_t current) const;
    const rapidjson::Value* League(int64_t id) const;
    int64_t ApWin(int64_t points) const;
    int64_t ApLose(int64_t points) const;
    rapidjson::Value OpponentRecord(const Opponent& o, rapidjson::Document::AllocatorType& a);
    // A battle row of the other side `other`, its points moved by `gain`.
    rapidjson::Value LogRow(const std::string& other, int64_t time, int64_t gain, rapidjson::Document::AllocatorType& a);
    // The defences fought against the account since its last main answer, marked told.
    bool Defences(const std::string& playerKey, int64_t oldLeague, int64_t newLeague, rapidjson::Value& data,
                  rapidjson::Document::AllocatorType& a);

    Database& db_;
    std::function<int64_t()> now_;
    const rapidjson::Value* leagues_ = nullptr;
    const rapidjson::Value* seedOpponents_ = nullptr;
};

constexpr int64_t kArenaMaxEnergy = 5;
constexpr int64_t kArenaEnergySeconds = 1800;
// The length of a season; seasons run back to back from the server clock's zero.
constexpr int64_t kArenaSeasonSeconds = 7 * 86400;
// The other accounts listed to fight at most.
constexpr int kArenaMaxMatches = 10;
constexpr int kArenaMaxRankingRows = 100;
constexpr int kArenaMaxLogRows = 20;
constexpr int kStatusUnknownOpponent = 605;
constexpr int kStatusNoArenaEnergy = 606;
// A formation sent that other accounts could not read (Arena::FormationReadable).
constexpr int kStatusBadFormation = 607;
// The slots of an arena formation: five units and the ally's.
constexpr rapidjson::SizeType kArenaFormationSlots = 6;
// The most equipment stacks a unit of a formation holds: a unit wears one piece in each
// of its three slots (weapon, armour, accessory).
constexpr rapidjson::SizeType kArenaUnitEquipmentStacks = 3;
}
