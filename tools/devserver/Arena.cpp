/*
 * Runs the player-against-player arena: energy, points, leagues, opponent lists, battles, rankings
 * and battle logs. Requests that change state lock the database, open a transaction, load the
 * player's row, bring its energy up to date, apply their change and save before committing. Start
 * stores the opponent and the points at stake in that row, and End settles from them, moves the
 * defender by half and logs the battle. Main later tells the defender of the battles logged since
 * its last answer and follows its league. Opponents come from other players' rows, from accounts
 * without a formation and from a seed list, and OpponentRecord gives them one common shape.
 */
#include "tools/devserver/Arena.h"

#include "tools/devserver/Accounts.h"
#include "tools/devserver/Events.h"
#include "tools/devserver/Json.h"

#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <algorithm>
#include <cmath>
#include <tuple>
#include <vector>

namespace devserver
{
namespace
{
// Load reads these columns by position, so their order must match its indexes. The formation and
// seen_battle are left out because statements of their own handle them.
constexpr const char* kLoad =
    "SELECT energy, energy_at, points, league, wins, losses, opponent, opponent_win, opponent_lose, started "
    "FROM arena_state WHERE player_key = ?1";
// An existing row keeps its formation and seen_battle, as the update part does not name them. Only
// a new row starts with an empty formation and no battle seen.
constexpr const char* kSave =
    "INSERT INTO arena_state(player_key, energy, energy_at, points, league, wins, losses, formation, opponent, "
    "opponent_win, opponent_lose, started, seen_battle) VALUES(?1, ?2, ?3, ?4, ?5, ?6, ?7, '', ?8, ?9, ?10, ?11, 0) "
    "ON CONFLICT(player_key) DO UPDATE SET energy = ?2, energy_at = ?3, points = ?4, league = ?5, wins = ?6, "
    "losses = ?7, opponent = ?8, opponent_win = ?9, opponent_lose = ?10, started = ?11";
constexpr const char* kSaveFormation = "UPDATE arena_state SET formation = ?2 WHERE player_key = ?1";
constexpr const char* kFormationOf = "SELECT formation FROM arena_state WHERE player_key = ?1";
// Only players with a saved formation qualify here, the strongest first. The player key breaks
// ties, which keeps the order stable between requests.
constexpr const char* kOthers =
    "SELECT s.player_key, COALESCE(a.name, 'Player'), s.formation, s.points FROM arena_state s "
    "LEFT JOIN accounts a ON a.player_key = s.player_key WHERE s.player_key <> ?1 AND s.formation <> '' "
    "ORDER BY s.points DESC, s.player_key LIMIT ?2";
// Fills the places kOthers leaves free. It excludes players with a formation, so no account
// appears in both results.
constexpr const char* kOtherAccounts =
    "SELECT player_key, name FROM accounts WHERE player_key <> ?1 AND player_key NOT IN "
    "(SELECT player_key FROM arena_state WHERE formation <> '') ORDER BY last_login DESC, player_key LIMIT ?2";
constexpr const char* kPointsOf = "SELECT points FROM arena_state WHERE player_key = ?1";
// Changes the points in the database without loading the defender's state, and stops at zero. A
// key without an arena row, such as that of a seed opponent, matches nothing and is no error.
constexpr const char* kMoveDefender =
    "UPDATE arena_state SET points = MAX(0, points + ?2) WHERE player_key = ?1";
// Counts the players strictly ahead, so adding one gives the rank and players with equal points
// share it.
constexpr const char* kRank = "SELECT COUNT(*) FROM arena_state WHERE points > ?1";
// The condition ?1 = ?1 filters nothing out. It gives this statement the same two parameters as
// kFriendRows, so Ranking can bind either one in the same way.
constexpr const char* kTopRows =
    "SELECT s.player_key, COALESCE(a.name, 'Player'), s.formation, s.points FROM arena_state s "
    "LEFT JOIN accounts a ON a.player_key = s.player_key WHERE ?1 = ?1 ORDER BY s.points DESC, s.player_key LIMIT ?2";
constexpr const char* kFriendRows =
    "SELECT s.player_key, COALESCE(a.name, 'Player'), s.formation, s.points FROM arena_state s "
    "LEFT JOIN accounts a ON a.player_key = s.player_key WHERE s.player_key = ?1 OR s.player_key IN "
    "(SELECT friend_key FROM friends WHERE player_key = ?1) ORDER BY s.points DESC, s.player_key LIMIT ?2";
constexpr const char* kOwnRow =
    "SELECT COALESCE(a.name, 'Player'), s.formation, s.points FROM arena_state s "
    "LEFT JOIN accounts a ON a.player_key = s.player_key WHERE s.player_key = ?1";
constexpr const char* kAttacks =
    "SELECT defender, time, attacker_gain FROM arena_battles WHERE attacker = ?1 ORDER BY id DESC LIMIT ?2";
constexpr const char* kDefences =
    "SELECT attacker, time, defender_gain FROM arena_battles WHERE defender = ?1 ORDER BY id DESC LIMIT ?2";
// The join brings in the defender's own seen_battle mark, so only battles with a higher id are
// returned. A defender without an arena row gets none.
constexpr const char* kNewDefences =
    "SELECT b.id, b.attacker, b.time, b.defender_gain FROM arena_battles b JOIN arena_state s ON s.player_key = ?1 "
    "WHERE b.defender = ?1 AND b.id > s.seen_battle ORDER BY b.id DESC LIMIT ?2";
constexpr const char* kMarkTold =
    "UPDATE arena_state SET seen_battle = (SELECT COALESCE(MAX(id), 0) FROM arena_battles WHERE defender = ?1) "
    "WHERE player_key = ?1";
constexpr const char* kLogBattle =
    "INSERT INTO arena_battles(attacker, defender, time, attacker_gain, defender_gain) VALUES(?1, ?2, ?3, ?4, ?5)";

// A started battle older than this is over: the main answer reports it expired.
constexpr int64_t kBattleExpiresSeconds = 600;

// The fallback also covers a null object, which lets callers pass the result of a failed lookup
// such as League directly. Numbers written with a fraction or beyond 64 signed bits give the
// fallback too.
int64_t IntOf(const rapidjson::Value* object, const char* name, int64_t fallback)
{
    if (object == nullptr || !object->IsObject())
        return fallback;
    const rapidjson::Value* v = Member(*object, name);
    return v != nullptr && v->IsInt64() ? v->GetInt64() : fallback;
}

// The stored length is used, so text with an embedded zero character is not cut short.
std::string StringOf(const rapidjson::Value* object, const char* name)
{
    if (object == nullptr || !object->IsObject())
        return {};
    const rapidjson::Value* v = Member(*object, name);
    return v != nullptr && v->IsString() ? std::string(v->GetString(), v->GetStringLength()) : std::string();
}

// Removes the old member first because AddMember does not look for an existing name and would
// leave two. The name is copied into the allocator, and the value is moved.
void Set(rapidjson::Value& object, const char* name, rapidjson::Value value, rapidjson::Document::AllocatorType& a)
{
    object.RemoveMember(name);
    object.AddMember(rapidjson::Value(name, a), value, a);
}

rapidjson::Value Text(const std::string& s, rapidjson::Document::AllocatorType& a)
{
    return rapidjson::Value(s.c_str(), static_cast<rapidjson::SizeType>(s.size()), a);
}

// An empty formation of six slots.
rapidjson::Value EmptyFormation(rapidjson::Document::AllocatorType& a)
{
    // The shape used for an opponent with no usable formation: six slots holding 0, no units and
    // no leader.
    rapidjson::Value f(rapidjson::kObjectType);
    rapidjson::Value slots(rapidjson::kArrayType);
    for (int i = 0; i < 6; ++i)
        slots.PushBack(0, a);
    f.AddMember("current_formation", slots, a);
    f.AddMember("current_formation_units", rapidjson::Value(rapidjson::kArrayType), a);
    f.AddMember("leader_id", 0, a);
    return f;
}

// A whole number from lo to hi (bounds within 32 bits), as the game's reader puts a
// number into an integer field. The range is checked before anything is converted.
bool Whole(const rapidjson::Value& v, double lo, double hi)
{
    if (!v.IsNumber())
        return false;
    // Rounding a large 64-bit integer to double cannot bring it inside these bounds, as doubles
    // hold every 32-bit value exactly. NaN fails both comparisons and is refused.
    const double d = v.IsInt64() ? static_cast<double>(v.GetInt64())
                     : v.IsUint64() ? static_cast<double>(v.GetUint64())
                                    : v.GetDouble();
    return d >= lo && d <= hi && std::trunc(d) == d;
}

// A whole number that fits 64 bits: written as an integer, or as a number with no
// fraction below 2^63 in size.
bool WholeInt64(const rapidjson::Value& v)
{
    if (v.IsInt64())
        return true;
    if (!v.IsDouble())
        return false;
    // The upper bound is exclusive because 2^63 is one more than the largest int64_t, while -2^63
    // itself fits. An integer from 2^63 upward is neither Int64 nor Double to the parser and was
    // refused above.
    constexpr double kTwoTo63 = 9223372036854775808.0;
    const double d = v.GetDouble();
    return d >= -kTwoTo63 && d < kTwoTo63 && std::trunc(d) == d;
}

constexpr double kInt32Min = -2147483648.0, kInt32Max = 2147483647.0, kUint32Max = 4294967295.0;

// The unit fields the game reads from an opponent's formation, by kind.
enum class Kind
{
    Int32,
    Uint32,
    Int64,
    Number,
    Bool,
    Equipments,
    Null
};

// A listed field may be missing, but when present it must have the given kind. Fields not listed
// here are not looked at, so a field the game starts to read needs an entry.
constexpr std::pair<const char*, Kind> kUnitFields[] = {
    {"_id", Kind::Uint32}, {"ID", Kind::Uint32}, {"_ref", Kind::Null}, {"unit_id", Kind::Uint32},
    {"exp", Kind::Int32}, {"recovery_gained", Kind::Number}, {"hp_gained", Kind::Number},
    {"def_gained", Kind::Number}, {"attack_gained", Kind::Number}, {"dex_gained", Kind::Number},
    {"is_locked", Kind::Bool}, {"activeSkillLvl", Kind::Int32}, {"equipments", Kind::Equipments},
    {"unit_type", Kind::Int32}, {"combo_cooldown_Time", Kind::Int64}, {"leaderSkillLvl", Kind::Int32},
    {"is_new", Kind::Bool}, {"fusion_bonus", Kind::Int32}, {"isSelected", Kind::Bool},
    {"selectCount", Kind::Int32}, {"is_aquired", Kind::Bool}, {"shard_count", Kind::Int32},
    {"_refData", Kind::Null}, {"rarity", Kind::Int32}, {"rank", Kind::Int32},
    {"m_triggeredSkillLevel", Kind::Int32}, {"m_passiveSkill1Level", Kind::Int32},
    {"m_passiveSkill2Level", Kind::Int32}, {"m_passiveBuffLevel", Kind::Int32},
    {"m_specialSkillLevel", Kind::Int32}, {"m_unitLevel", Kind::Int32},
};

// Tells whether a value that is present fits its kind. Missing fields never get here, since
// FormationReadable tests for them first.
bool OfKind(const rapidjson::Value& v, Kind kind)
{
    switch (kind)
    {
    case Kind::Int32:
        return Whole(v, kInt32Min, kInt32Max);
    case Kind::Uint32:
        return Whole(v, 0, kUint32Max);
    case Kind::Int64:
        return WholeInt64(v);
    case Kind::Number:
        return v.IsNumber();
    case Kind::Bool:
        return v.IsBool();
    case Kind::Null:
        return v.IsNull();
    case Kind::Equipments:
        // A map of equipment stacks: each null or {"equipmentId"/"iId", "amount"/"amt"}.
        if (v.IsNull())
            return true;
        if (!v.IsObject() || v.MemberCount() > kArenaUnitEquipmentStacks)
            return false;
        for (const auto& stack : v.GetObject())
        {
            if (stack.value.IsNull())
                continue;
            if (!stack.value.IsObject())
                return false;
            // Either spelling of the id may be used, and each one present is checked. A stack with
            // neither passes.
            for (const auto& [name, range] : {std::pair{"equipmentId", kUint32Max}, std::pair{"iId", kUint32Max}})
                if (const rapidjson::Value* id = Member(stack.value, name); id && !Whole(*id, 0, range))
                    return false;
            for (const char* name : {"amount", "amt"})
                if (const rapidjson::Value* n = Member(stack.value, name); n && !Whole(*n, kInt32Min, kInt32Max))
                    return false;
        }
        return true;
    }
    return false;
}
}

// Accepts a formation whose known members all have types and ranges the game can read. Missing
// members are accepted, so an empty object passes, while a present member of the wrong type or an
// overlong list refuses the whole formation.
bool Arena::FormationReadable(const rapidjson::Value& formation)
{
    if (!formation.IsObject())
        return false;
    if (const rapidjson::Value* ids = Member(formation, "current_formation"))
    {
        if (!ids->IsArray() || ids->Size() > kArenaFormationSlots)
            return false;
        for (const auto& id : ids->GetArray())
            if (!Whole(id, kInt32Min, kInt32Max))
                return false;
    }
    if (const rapidjson::Value* units = Member(formation, "current_formation_units"))
    {
        if (!units->IsArray() || units->Size() > kArenaFormationSlots)
            return false;
        for (const auto& unit : units->GetArray())
        {
            // A null unit is an empty place in the list and is accepted.
            if (unit.IsNull())
                continue;
            if (!unit.IsObject())
                return false;
            for (const auto& [name, kind] : kUnitFields)
                if (const rapidjson::Value* v = Member(unit, name); v && !OfKind(*v, kind))
                    return false;
        }
    }
    const rapidjson::Value* leader = Member(formation, "leader_id");
    return !leader || Whole(*leader, 0, kUint32Max);
}

// A player without a row gets a fresh state with full energy, zero points and the league for zero
// points, which is not stored until Save. The result is false only when the query failed, so a new
// player is not an error. Callers hold the database mutex.
bool Arena::Load(const std::string& playerKey, State& s)
{
    Query q = db_.Prepare(kLoad);
    q->Bind(1, playerKey);
    if (q->Step())
    {
        s.energy = q->Int(0);
        s.energyAt = q->Int(1);
        s.points = q->Int(2);
        s.league = q->Int(3);
        s.wins = q->Int(4);
        s.losses = q->Int(5);
        s.opponent = q->Text(6);
        s.opponentWin = q->Int(7);
        s.opponentLose = q->Int(8);
        s.started = q->Int(9);
    }
    else
    {
        s = State{};
        s.energy = kArenaMaxEnergy;
        s.energyAt = now_();
        s.league = LeagueFor(0, 0);
    }
    return !q->Failed();
}

// Writes everything in State, so a caller must have loaded the state under the same lock or it
// would overwrite newer values. The bind numbers follow kSave, where the formation has no
// parameter.
bool Arena::Save(const std::string& playerKey, const State& s)
{
    Query q = db_.Prepare(kSave);
    q->Bind(1, playerKey)
        .Bind(2, s.energy)
        .Bind(3, s.energyAt)
        .Bind(4, s.points)
        .Bind(5, s.league)
        .Bind(6, s.wins)
        .Bind(7, s.losses)
        .Bind(8, s.opponent)
        .Bind(9, s.opponentWin)
        .Bind(10, s.opponentLose)
        .Bind(11, s.started);
    return q->Run();
}

// Works out energy from the time passed, so no timer is needed. Two and a half intervals after
// energyAt, a player with room for it gains 2 energy and energyAt moves on by two intervals, which
// keeps the half already waited. Each request that reads or spends energy calls this first.
void Arena::Refill(State& s) const
{
    const int64_t now = now_();
    if (s.energy >= kArenaMaxEnergy || now < s.energyAt)
    {
        // When the clock stands before energyAt, the mark is pulled back to now, so the player
        // does not wait for the clock to catch up. Energy already held is kept.
        s.energyAt = std::min(s.energyAt, now);
        // At full energy no time is saved up: the mark follows the clock, and waiting counts only
        // once energy is spent.
        if (s.energy >= kArenaMaxEnergy)
            s.energyAt = now;
        return;
    }
    const int64_t gained = (now - s.energyAt) / kArenaEnergySeconds;
    s.energy = std::min(kArenaMaxEnergy, s.energy + gained);
    s.energyAt = s.energy >= kArenaMaxEnergy ? now : s.energyAt + gained * kArenaEnergySeconds;
}

// Searches by the "league_id" inside each record, as the member names are not relied on. The
// fallback of -1 keeps a record without an id from being taken for league 0.
const rapidjson::Value* Arena::League(int64_t id) const
{
    if (leagues_ == nullptr || !leagues_->IsObject())
        return nullptr;
    for (const auto& m : leagues_->GetObject())
        if (IntOf(&m.value, "league_id", -1) == id)
            return &m.value;
    return nullptr;
}

// Picks the league with the highest "ap_min" the points reach, but holds on to the current one
// down to its demotion mark. With a held league of "ap_min" 1000 and "ap_demotion" 900, 950 points
// keep it and 899 points fall to the lower league. Promotion has no such delay. Where no league
// fits, the result is 0.
int64_t Arena::LeagueFor(int64_t points, int64_t current) const
{
    if (leagues_ == nullptr || !leagues_->IsObject())
        return 0;
    int64_t target = 0;
    int64_t targetMin = -1;
    for (const auto& m : leagues_->GetObject())
    {
        const int64_t min = IntOf(&m.value, "ap_min", -1);
        if (min >= 0 && min <= points && min > targetMin)
        {
            target = IntOf(&m.value, "league_id", 0);
            targetMin = min;
        }
    }
    // A current league that is not in the table gives no hold, so the points alone decide.
    const rapidjson::Value* held = League(current);
    if (held == nullptr)
        return target;
    // Down from the league held only below its demotion mark.
    const int64_t heldMin = IntOf(held, "ap_min", 0);
    // A league without "ap_demotion" uses its own minimum as the mark, so it is left as soon as
    // the points fall below that.
    if (targetMin < heldMin && points >= IntOf(held, "ap_demotion", heldMin))
        return current;
    return target;
}

// The points offered for beating a player of this standing: 1500 points give 20 + 15 = 35, and
// from 2000 points on it stays at 40. Negative points count as zero.
int64_t Arena::ApWin(int64_t points) const { return 20 + std::min<int64_t>(20, std::max<int64_t>(0, points) / 100); }

// The result is negative, so End adds it just like a win. For 1500 points it is -(8 + 7) = -15,
// and from 2400 points on it stays at -20.
int64_t Arena::ApLose(int64_t points) const { return -(8 + std::min<int64_t>(12, std::max<int64_t>(0, points) / 200)); }

// Lists players with a formation first, then other accounts up to kArenaMaxMatches, then the seed
// opponents, which come on top of that limit. Main shows this list and Start looks the wanted key
// up in a newly built one. Callers hold the database mutex.
std::vector<Arena::Opponent> Arena::Opponents(const std::string& playerKey)
{
    std::vector<Opponent> list;
    {
        Query q = db_.Prepare(kOthers);
        q->Bind(1, playerKey).Bind(2, kArenaMaxMatches);
        while (q->Step())
            list.push_back({q->Text(0), q->Text(1), q->Text(2), nullptr});
    }
    if (static_cast<int>(list.size()) < kArenaMaxMatches)
    {
        // Accounts that never opened the arena are listed with an empty squad.
        Query q = db_.Prepare(kOtherAccounts);
        q->Bind(1, playerKey).Bind(2, kArenaMaxMatches - static_cast<int64_t>(list.size()));
        while (q->Step())
            list.push_back({q->Text(0), q->Text(1), std::string(), nullptr});
    }
    if (seedOpponents_ != nullptr && seedOpponents_->IsArray())
        for (const auto& seed : seedOpponents_->GetArray())
        {
            std::string key = StringOf(&seed, "player_key");
            // A seed without a key could not be named in a start request, and one with the
            // player's own key would let it fight itself.
            if (key.empty() || key == playerKey)
                continue;
            // The entry points into the seed list instead of copying it, so it must not outlive
            // that list.
            list.push_back({key, StringOf(&seed, "name"), std::string(), &seed});
        }
    return list;
}

namespace
{
// The kind of unit a formation's leader is. The game sends the leader as the id of one of
// its units ("_id" of "current_formation_units"); the rows that show the leader's icon read
// a unit kind ("unit_id"). A leader of no listed unit stays as sent; without a leader the
// first unit of the formation leads.
int64_t LeaderKind(const rapidjson::Value& formation)
{
    // With leader 7 and a unit of "_id" 7 and "unit_id" 1203, the result is 1203. If no unit
    // matches, or the match has no positive "unit_id", the leader id is returned unchanged.
    const int64_t leader = IntOf(&formation, "leader_id", 0);
    const rapidjson::Value* units = formation.IsObject() ? Member(formation, "current_formation_units") : nullptr;
    if (units == nullptr || !units->IsArray())
        return leader;
    int64_t wanted = leader;
    // Slots holding 0 are empty, so the first nonzero slot names the unit that leads.
    if (wanted == 0)
        if (const rapidjson::Value* ids = Member(formation, "current_formation"); ids != nullptr && ids->IsArray())
            for (const auto& id : ids->GetArray())
                if (id.IsInt64() && id.GetInt64() != 0)
                {
                    wanted = id.GetInt64();
                    break;
                }
    if (wanted == 0)
        return leader;
    for (const auto& unit : units->GetArray())
        if (IntOf(&unit, "_id", 0) == wanted)
            if (const int64_t kind = IntOf(&unit, "unit_id", 0); kind > 0)
                return kind;
    return leader;
}
}

// Builds the record that the matching list, the start answer and the rankings share. A seed
// opponent starts from a copy of its seed record, while a player's level, leader and formation are
// put together from the database. The league and the points at stake are then computed from the
// points for both kinds.
rapidjson::Value Arena::OpponentRecord(const Opponent& o, rapidjson::Document::AllocatorType& a)
{
    rapidjson::Value r(rapidjson::kObjectType);
    int64_t points = 0;
    if (o.seed != nullptr)
    {
        r.CopyFrom(*o.seed, a);
        points = IntOf(o.seed, "arena_point", 0);
    }
    else
    {
        Query q = db_.Prepare(kPointsOf);
        q->Bind(1, o.key);
        if (q->Step())
            points = q->Int(0);
    }
    Set(r, "name", Text(o.name, a), a);
    Set(r, "player_key", Text(o.key, a), a);
    if (o.seed == nullptr)
    {
        rapidjson::Document formation;
        rapidjson::Value f;
        // Formation text that is empty, does not parse or is no object becomes the empty squad, so
        // one bad row does not spoil the list. The copy goes into the answer's allocator because
        // the parsed document ends with this block.
        if (!o.formation.empty() && !formation.Parse(o.formation.c_str(), o.formation.size()).HasParseError() &&
            formation.IsObject())
            f.CopyFrom(formation, a);
        else
            f = EmptyFormation(a);
        // The leader must be read before the formation is moved into the record, as the move
        // leaves f null.
        Set(r, "leader_id", rapidjson::Value(LeaderKind(f)), a);
        Set(r, "level", rapidjson::Value(PlayerLevel(db_, o.key)), a);
        Set(r, "opponent_formation", std::move(f), a);
    }
    // Passing 0 as the league held makes the displayed league follow the points, without the hold
    // a demotion mark gives the player's own league, unless the table has a league 0.
    const rapidjson::Value* league = League(LeagueFor(points, 0));
    Set(r, "arena_ranking_name", Text(StringOf(league, "name"), a), a);
    Set(r, "arena_point", rapidjson::Value(points), a);
    Set(r, "ap_win", rapidjson::Value(ApWin(points)), a);
    Set(r, "ap_lose", rapidjson::Value(ApLose(points)), a);
    return r;
}

// Answers the arena's main screen and also brings the stored state up to date. The other members
// of `call` are kept and the ones set here replaced. The database work is committed before the
// answer's own members are filled in, so a failure leaves `call` without them.
int Arena::Main(const std::string& playerKey, const std::string& formation, rapidjson::Value& call,
                rapidjson::Document::AllocatorType& a)
{
    std::lock_guard lock(db_.Mutex());
    Database::Transaction t(db_);
    State s;
    if (!t.Began() || !Load(playerKey, s))
        return kStatusServerFailure;
    Refill(s);
    // A defender's points move while it is away; its league follows here.
    const int64_t oldLeague = s.league;
    s.league = LeagueFor(s.points, s.league);
    const int64_t now = now_();
    bool expired = false;
    if (!s.opponent.empty() && now - s.started >= kBattleExpiresSeconds)
    {
        // Clearing the opponent makes the expiry show in one answer only, as the next one finds no
        // battle. The start time stays, since End uses it to refuse a late result.
        s.opponent.clear();
        expired = true;
    }
    // The row must exist before the formation is stored and the defences are marked as told,
    // because both are plain updates that would match nothing for a new player.
    if (!Save(playerKey, s))
        return kStatusServerFailure;
    if (!formation.empty())
    {
        Query q = db_.Prepare(kSaveFormation);
        q->Bind(1, playerKey).Bind(2, formation);
        if (!q->Run())
            return kStatusServerFailure;
    }
    // Ranks start at 1, and the count adds the players with more points.
    int64_t rank = 1;
    {
        Query q = db_.Prepare(kRank);
        q->Bind(1, s.points);
        if (q->Step())
            rank += q->Int(0);
    }
    rapidjson::Value list(rapidjson::kArrayType);
    for (const Opponent& o : Opponents(playerKey))
        list.PushBack(OpponentRecord(o, a), a);
    rapidjson::Value defences;
    if (!Defences(playerKey, oldLeague, s.league, defences, a) || !t.Commit())
        return kStatusServerFailure;

    rapidjson::Value energy(rapidjson::kObjectType);
    energy.AddMember("max_arena_energy", kArenaMaxEnergy, a);
    energy.AddMember("current_arena_energy", s.energy, a);
    // After Refill the time since energyAt is the part of the current interval already waited, so
    // the rest is what remains until the next energy. At full energy there is nothing to wait for.
    energy.AddMember("remaining_seconds",
                     s.energy >= kArenaMaxEnergy ? 0 : kArenaEnergySeconds - (now - s.energyAt), a);
    energy.AddMember("fill_second_per_energy", kArenaEnergySeconds, a);
    Set(call, "arena_energy", std::move(energy), a);
    auto session = [&](int64_t length) {
        rapidjson::Value v(rapidjson::kObjectType);
        v.AddMember("seconds_start", 0, a);
        // Periods begin at multiples of their length on the server's clock. With a length of 86400
        // and a time of 90000, 3600 seconds have passed and 82800 remain. Adding the length before
        // the second remainder keeps the result right for a negative time.
        v.AddMember("seconds_end", length - ((now % length) + length) % length, a);
        return v;
    };
    Set(call, "season_detail", session(kArenaSeasonSeconds), a);
    Set(call, "daily_detail", session(86400), a);
    // Removed even when no battle is reported, so that one already in `call` does not remain.
    call.RemoveMember("current_battle");
    if (!s.opponent.empty() || expired)
    {
        rapidjson::Value battle(rapidjson::kObjectType);
        battle.AddMember("is_current_battle_expried", expired, a);
        call.AddMember("current_battle", battle, a);
    }
    Set(call, "matching_list", std::move(list), a);
    const rapidjson::Value* league = League(s.league);
    Set(call, "arena_point", rapidjson::Value(s.points), a);
    Set(call, "arena_point_max", rapidjson::Value(IntOf(league, "ap_max", 0)), a);
    Set(call, "arena_ranking_name", Text(StringOf(league, "name"), a), a);
    Set(call, "rank", rapidjson::Value(rank), a);
    Set(call, "attack_win", rapidjson::Value(s.wins), a);
    Set(call, "attack_lose", rapidjson::Value(s.losses), a);
    Set(call, "defense_data", std::move(defences), a);
    return 0;
}

// Spends one energy and records the battle that End will settle. The opponent must be in the
// player's current list, and each refusal comes before Save, so it costs nothing. Starting again
// replaces a battle still open.
int Arena::Start(const std::string& playerKey, const rapidjson::Value* params, rapidjson::Value& call,
                 rapidjson::Document::AllocatorType& a)
{
    const std::string wanted = StringOf(params, "opponent_key");
    std::lock_guard lock(db_.Mutex());
    Database::Transaction t(db_);
    State s;
    if (!t.Began() || !Load(playerKey, s))
        return kStatusServerFailure;
    Refill(s);
    if (wanted.empty())
        return kStatusUnknownOpponent;
    const std::vector<Opponent> list = Opponents(playerKey);
    auto it = std::find_if(list.begin(), list.end(), [&](const Opponent& o) { return o.key == wanted; });
    if (it == list.end())
        return kStatusUnknownOpponent;
    if (s.energy <= 0)
        return kStatusNoArenaEnergy;
    rapidjson::Value record = OpponentRecord(*it, a);
    // The first energy spent from a full store starts the refill interval at this moment.
    if (s.energy >= kArenaMaxEnergy)
        s.energyAt = now_();
    --s.energy;
    s.opponent = wanted;
    // The stakes are fixed at the start, so the battle settles by them even if the opponent's
    // points move in the meantime.
    s.opponentWin = IntOf(&record, "ap_win", 0);
    s.opponentLose = IntOf(&record, "ap_lose", 0);
    s.started = now_();
    if (!Save(playerKey, s) || !t.Commit())
        return kStatusServerFailure;
    call.SetObject();
    call.AddMember("opponent_key", Text(wanted, a), a);
    call.AddMember("opponent_name", Text(it->name, a), a);
    call.AddMember("opponent_rank", Text(StringOf(&record, "arena_ranking_name"), a), a);
    call.AddMember("opponent_arena_point", IntOf(&record, "arena_point", 0), a);
    rapidjson::Value formation;
    // A seed record may carry no formation, and the game is then given the empty squad.
    if (rapidjson::Value* f = Member(record, "opponent_formation"); f != nullptr && f->IsObject())
        formation.CopyFrom(*f, a);
    else
        formation = EmptyFormation(a);
    call.AddMember("opponent_formation", formation, a);
    return 0;
}

// Settles a battle: the player's points, counters and league, then the defender's points and the
// log entry, all in one transaction. The answer is built only after the commit.
int Arena::End(const std::string& playerKey, const rapidjson::Value* params, rapidjson::Value& call,
               rapidjson::Document::AllocatorType& a)
{
    // A missing or non-integer result reads as 2, which counts as a loss below.
    const int64_t result = IntOf(params, "arena_result", 2);
    std::lock_guard lock(db_.Mutex());
    Database::Transaction t(db_);
    State s;
    if (!t.Began() || !Load(playerKey, s))
        return kStatusServerFailure;
    Refill(s);
    // A battle started against an opponent pays only within its time (a main answer
    // that told it expired leaves its start time here): an expired one ends with nothing.
    if (s.started != 0 && now_() - s.started >= kBattleExpiresSeconds)
    {
        // The cleared state is committed although the answer is a refusal, so the expired battle
        // does not remain in the row.
        s.opponent.clear();
        s.started = 0;
        if (!Save(playerKey, s) || !t.Commit())
            return kStatusServerFailure;
        return kStatusNoStartedBattle;
    }
    // A battle the developer's switch started has no opponent: it moves by the
    // points of an opponent of equal standing.
    const bool known = !s.opponent.empty();
    const int64_t win = known ? s.opponentWin : ApWin(s.points);
    const int64_t lose = known ? s.opponentLose : ApLose(s.points);
    int64_t gain = 0;
    // Results 1 and 5 win, 0 changes neither points nor counters, and every other value loses.
    if (result == 1 || result == 5)
    {
        gain = win;
        ++s.wins;
    }
    else if (result != 0)
    {
        gain = lose;
        ++s.losses;
    }
    const int64_t before = s.points;
    s.points = std::max<int64_t>(0, s.points + gain);
    // The gain is taken again after the floor at zero, so the answer and the log show what really
    // moved. With 5 points and a loss of 8, the points become 0 and the gain -5.
    gain = s.points - before;
    const int64_t oldLeague = s.league;
    s.league = LeagueFor(s.points, s.league);
    const int64_t oldMin = IntOf(League(oldLeague), "ap_min", 0);
    const int64_t newMin = IntOf(League(s.league), "ap_min", 0);
    // Promotion or demotion is judged by the leagues' minimum points, as the ids need not be in
    // order. The value is only a direction, even when several leagues are crossed.
    const int64_t rankGain = s.league == oldLeague ? 0 : (newMin > oldMin ? 1 : -1);
    // Copied before the state is cleared, since the defender's update and the log still need the
    // key.
    const std::string defender = s.opponent;
    s.opponent.clear();
    s.started = 0;
    if (!Save(playerKey, s))
        return kStatusServerFailure;
    if (!defender.empty())
    {
        // The defender moves half as far the other way, rounded toward zero: an attacker's gain of
        // 35 gives -17, and a loss of 15 gives 7.
        const int64_t defenderGain = -gain / 2;
        Query move = db_.Prepare(kMoveDefender);
        move->Bind(1, defender).Bind(2, defenderGain);
        if (!move->Run())
            return kStatusServerFailure;
        Query log = db_.Prepare(kLogBattle);
        log->Bind(1, playerKey).Bind(2, defender).Bind(3, now_()).Bind(4, gain).Bind(5, defenderGain);
        if (!log->Run())
            return kStatusServerFailure;
    }
    if (!t.Commit())
        return kStatusServerFailure;
    call.SetObject();
    call.AddMember("league_id", s.league, a);
    call.AddMember("league_rank_gain", rankGain, a);
    call.AddMember("arena_point_gain", gain, a);
    call.AddMember("arena_point", s.points, a);
    return 0;
}

// Takes neither the lock nor a transaction, so the caller must hold the mutex and can combine the
// refill with its own changes. `before` includes the energy gained by waiting up to now.
bool Arena::FillEnergyHeld(const std::string& playerKey, int64_t& before, int64_t& after)
{
    State s;
    if (!Load(playerKey, s))
        return false;
    Refill(s);
    before = s.energy;
    after = kArenaMaxEnergy;
    s.energy = kArenaMaxEnergy;
    // The interval starts afresh, so time waited before the fill does not count toward later
    // energy.
    s.energyAt = now_();
    return Save(playerKey, s);
}

// Stores the text as given. Saving the state first gives a new player the row that the formation
// update needs.
bool Arena::SaveFormation(const std::string& playerKey, const std::string& formation)
{
    std::lock_guard lock(db_.Mutex());
    Database::Transaction t(db_);
    State s;
    // The state row first (a new account's), then its formation.
    if (!t.Began() || !Load(playerKey, s))
        return false;
    Refill(s);
    if (!Save(playerKey, s))
        return false;
    Query q = db_.Prepare(kSaveFormation);
    q->Bind(1, playerKey).Bind(2, formation);
    return q->Run() && t.Commit();
}

// An empty string means a player without a row, one that has saved no formation, or a failed
// query.
std::string Arena::FormationOf(const std::string& playerKey)
{
    std::lock_guard lock(db_.Mutex());
    Query q = db_.Prepare(kFormationOf);
    q->Bind(1, playerKey);
    return q->Step() ? q->Text(0) : std::string();
}

// Builds either the friends' ranking or the top list together with the player's own row. Nothing
// is written: a player new to the arena is ranked from the default state that Load returns.
int Arena::Ranking(const std::string& playerKey, bool friends, rapidjson::Value& call,
                   rapidjson::Document::AllocatorType& a)
{
    std::lock_guard lock(db_.Mutex());
    State own;
    if (!Load(playerKey, own))
        return kStatusServerFailure;
    auto row = [&](const std::string& key, const std::string& name, const std::string& formation, int64_t points,
                   int64_t rank) {
        // With no seed the record is built from empty and holds no "rank", "rank_increment" or
        // "league_id", so plain AddMember creates no duplicates.
        rapidjson::Value r = OpponentRecord({key, name, formation, nullptr}, a);
        r.AddMember("rank", rank, a);
        r.AddMember("rank_increment", 0, a);
        r.AddMember("league_id", LeagueFor(points, 0), a);
        return r;
    };
    call.SetObject();
    rapidjson::Value list(rapidjson::kArrayType);
    Query q = db_.Prepare(friends ? kFriendRows : kTopRows);
    q->Bind(1, playerKey).Bind(2, kArenaMaxRankingRows);
    int64_t rank = 0;
    int64_t ownRank = 0;
    while (q->Step())
    {
        ++rank;
        if (q->Text(0) == playerKey)
            ownRank = rank;
        list.PushBack(row(q->Text(0), q->Text(1), q->Text(2), q->Int(3), rank), a);
    }
    if (q->Failed())
        return kStatusServerFailure;
    if (friends)
    {
        call.AddMember("friends_ranking", list, a);
        return 0;
    }
    // A player outside the listed rows is ranked by counting those with more points, so its own
    // row has a rank however far down it stands.
    if (ownRank == 0)
    {
        Query r = db_.Prepare(kRank);
        r->Bind(1, own.points);
        ownRank = r->Step() ? r->Int(0) + 1 : 0;
    }
    rapidjson::Value around(rapidjson::kArrayType);
    {
        Query n = db_.Prepare(kOwnRow);
        n->Bind(1, playerKey);
        const bool found = n->Step();
        // A player without an arena row still gets a row of its own, with a default name and an
        // empty formation.
        around.PushBack(row(playerKey, found ? n->Text(0) : std::string("Player"), found ? n->Text(1) : std::string(),
                            own.points, ownRank),
                        a);
    }
    call.AddMember("around_player_ranking", around, a);
    call.AddMember("top100", list, a);
    return 0;
}

// Describes the other side of one battle as it stands now: name, league, leader and slots come
// from its current row, not from the time of the battle. Only the time and the gain belong to the
// battle itself.
rapidjson::Value Arena::LogRow(const std::string& other, int64_t time, int64_t gain, rapidjson::Document::AllocatorType& a)
{
    rapidjson::Value r(rapidjson::kObjectType);
    std::string name = "Player";
    std::string formationText;
    int64_t points = 0;
    {
        Query q = db_.Prepare(kOwnRow);
        q->Bind(1, other);
        if (q->Step())
        {
            name = q->Text(0);
            formationText = q->Text(1);
            points = q->Int(2);
        }
    }
    rapidjson::Value slots(rapidjson::kArrayType);
    int64_t leader = 0;
    rapidjson::Document formation;
    if (!formationText.empty() && !formation.Parse(formationText.c_str(), formationText.size()).HasParseError())
    {
        leader = LeaderKind(formation);
        // The slots are brought to exactly six: further ids are dropped, a value that is no
        // integer becomes 0, and a short list is filled up with zeros below.
        if (const rapidjson::Value* ids = formation.IsObject() ? Member(formation, "current_formation") : nullptr;
            ids != nullptr && ids->IsArray())
            for (const auto& id : ids->GetArray())
                if (slots.Size() < 6)
                    slots.PushBack(id.IsInt64() ? id.GetInt64() : 0, a);
    }
    while (slots.Size() < 6)
        slots.PushBack(0, a);
    // Seed opponents are logged by key like players, so their name, points and leader are taken
    // from the seed list. This runs last and overrides what a database row gave.
    if (seedOpponents_ != nullptr && seedOpponents_->IsArray())
        for (const auto& seed : seedOpponents_->GetArray())
            if (StringOf(&seed, "player_key") == other)
            {
                name = StringOf(&seed, "name");
                points = IntOf(&seed, "arena_point", 0);
                leader = IntOf(&seed, "leader_id", 0);
            }
    r.AddMember("leader_id", leader, a);
    r.AddMember("name", Text(name, a), a);
    r.AddMember("league_id", LeagueFor(points, 0), a);
    r.AddMember("player_key", Text(other, a), a);
    r.AddMember("formation", slots, a);
    r.AddMember("time", static_cast<double>(time), a);
    // This member carries the points gained or lost in the battle, not the opponent's total, which
    // is used only for the league above.
    r.AddMember("arena_point", gain, a);
    return r;
}

// Runs the same steps twice, for the battles the player started and for those it defended, the
// newest first in each list.
int Arena::BattleLog(const std::string& playerKey, rapidjson::Value& call, rapidjson::Document::AllocatorType& a)
{
    std::lock_guard lock(db_.Mutex());
    call.SetObject();
    for (bool attacks : {true, false})
    {
        rapidjson::Value list(rapidjson::kArrayType);
        // The rows are collected before LogRow is called, because LogRow runs a query of its own
        // for each of them.
        std::vector<std::tuple<std::string, int64_t, int64_t>> rows;
        {
            Query q = db_.Prepare(attacks ? kAttacks : kDefences);
            q->Bind(1, playerKey).Bind(2, kArenaMaxLogRows);
            while (q->Step())
                rows.emplace_back(q->Text(0), q->Int(1), q->Int(2));
            if (q->Failed())
                return kStatusServerFailure;
        }
        for (const auto& [other, time, gain] : rows)
            list.PushBack(LogRow(other, time, gain, a), a);
        // StringRef stores only a pointer to the name, which is fine for string literals as they
        // last as long as the program.
        call.AddMember(rapidjson::StringRef(attacks ? "attack_log" : "defense_log"), list, a);
    }
    return 0;
}

// Reports the battles the player has defended since it was last told and moves the mark forward.
// It runs under Main's lock and transaction, so the mark is kept only if Main commits.
bool Arena::Defences(const std::string& playerKey, int64_t oldLeague, int64_t newLeague, rapidjson::Value& data,
                     rapidjson::Document::AllocatorType& a)
{
    std::vector<std::tuple<int64_t, std::string, int64_t, int64_t>> rows;
    {
        Query q = db_.Prepare(kNewDefences);
        q->Bind(1, playerKey).Bind(2, kArenaMaxLogRows);
        while (q->Step())
            rows.emplace_back(q->Int(0), q->Text(1), q->Int(2), q->Int(3));
        if (q->Failed())
            return false;
    }
    rapidjson::Value list(rapidjson::kArrayType);
    // The total covers the listed rows: gains of 7 and -17 give -10.
    int64_t total = 0;
    int64_t last = 0;
    for (const auto& [id, other, time, gain] : rows)
    {
        list.PushBack(LogRow(other, time, gain, a), a);
        total += gain;
        last = std::max(last, id);
    }
    // Battle ids serve as the mark, and 0 means there was nothing new, so the row is left alone.
    if (last != 0)
    {
        // Every defence up to the newest counts as told, also those past the rows listed.
        Query q = db_.Prepare(kMarkTold);
        q->Bind(1, playerKey);
        if (!q->Run())
            return false;
    }
    data.SetObject();
    data.AddMember("data_list", list, a);
    data.AddMember("new_league_id", newLeague, a);
    data.AddMember("old_league_id", oldLeague, a);
    data.AddMember("total_ap", total, a);
    return true;
}
}
