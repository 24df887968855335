// The battle's data: the set-up of quest battles, units' totals, skills built and
// described, the resume record and the arena data.
// The battle set-up: a quest battle built for each of 100 dungeons beside plain
// C++ doing the same table walks, weighted choices and draws over vectors.
#include "bench/support/GameBenchSupport.h"

// ---- Battle set-up: a quest battle built for each of 100 dungeons (each
// wave's battle group chosen by weight, its mob groups ordered by position, the
// loot rolled and handed to the mobs) beside plain C++ doing the same table walks,
// weighted choices and draws over vectors of structs.

void BM_BattleSetUp(benchmark::State& state)
{
    // The tables first: they start the engine that the loader's services need.
    TablesScope scope(SetUpTables::Get().manager.Target());
    // The loop below asks this one player object for every battle, so whatever it holds carries
    // over from one iteration to the next.
    objrt::Ref<game::GamePlayer> player = game::GameUtility::GetGamePlayer();
    ::ReseedScriptRandomForTests(77);
    // The random source is seeded once, before this loop, so each iteration goes on with the
    // sequence and rolls other groups and loot. Seeding inside the loop would time the same draws
    // again and again.
    for (auto _ : state)
    {
        int32_t mobs = 0;
        // Quest ids start at 1 and include kSetUpDungeons, so the number of battles made matches
        // the item count reported below.
        for (uint32_t qid = 1; qid <= kSetUpDungeons; ++qid)
            mobs += player->GetBattleForQuest(qid, false)->m_waveMobList->get_Count();
        benchmark::DoNotOptimize(mobs);
        // Every battle made subscribes to the master-data reload.
        UlviBase::MetaManager::S().OnMetaReFetched = nullptr;
    }
    state.SetItemsProcessed(state.iterations() * kSetUpDungeons);
}

// Copies the same master tables into plain vectors before timing starts, then does per dungeon
// what the set-up needs: pick a group for each of three waves by weight, collect its mobs in order
// of position, roll the loot and hand each drop to a mob. Only the walks and draws are timed, not
// the copying.
void BM_Baseline_BattleSetUp(benchmark::State& state)
{
    // The tables first: they start the engine that the loader's services need.
    TablesScope scope(SetUpTables::Get().manager.Target());
    objrt::Ref<game::GameMetaManager> manager = SetUpTables::Get().manager.Target();
    // The short field names are those of the table records and form the joins: a dungeon's mr
    // selects groups by gi, its lr selects loot by ri, and a chosen group's rl selects slots by
    // their gi.
    struct Dungeon { int32_t id, mr, lr; };
    struct Group { int32_t gi, mq, ch, rl; };
    struct Slot { int32_t gi, mp, mt, mi; };
    struct Loot { int32_t ri, t, li, min, max, ch; bool bossOnly; };
    struct Drop { int32_t t, li, q; };
    struct Mob { int32_t id, type, pos; std::vector<Drop> drops; };
    std::vector<Dungeon> dungeons;
    for (game::MDungeonData* d : RowsOf<game::MDungeonData>(manager, "dungeon_stats"))
        dungeons.push_back({static_cast<int32_t>(d->get_ID()), d->mr, d->lr});
    std::vector<Group> groups;
    for (game::MDungeonBattleGroup* g : RowsOf<game::MDungeonBattleGroup>(manager, "dungeon_battle_group"))
        groups.push_back({g->gi, g->mq, g->ch, g->rl});
    std::vector<Slot> slots;
    for (game::MDungeonMobGroup* m : RowsOf<game::MDungeonMobGroup>(manager, "mob_group_data"))
        slots.push_back({m->gi, m->mp, m->mt, m->mi});
    std::vector<Loot> loot;
    for (game::MItemLoot* l : RowsOf<game::MItemLoot>(manager, "loot_data"))
        loot.push_back({l->ri, l->t, l->li, l->GetMinRange(), l->GetMaxRange(), l->ch, l->IsBossOnly()});
    // Declared outside the timed loop, so the sequence runs on across iterations, as the script
    // random does in the benchmark above.
    RandomGenerator random(77);
    // Draws from min up to but not including max: range(3, 7) has a width of 4 and gives 3 to 6.
    // An empty or reversed range returns min and takes no draw, which also avoids a modulo by
    // zero. The width is computed unsigned so that a wide range cannot overflow a signed integer.
    auto range = [&](int32_t min, int32_t max) {
        return min < max ? static_cast<int32_t>(static_cast<uint32_t>(min) +
                                                random.Get() % (static_cast<uint32_t>(max) - static_cast<uint32_t>(min)))
                         : min;
    };
    const float share = 0.4f;
    for (auto _ : state)
    {
        int32_t count = 0;
        for (const Dungeon& dungeon : dungeons)
        {
            // The dungeon's groups are filtered once here, so the three wave passes below walk
            // this short list and not the whole table.
            std::vector<Group> own;
            for (const Group& g : groups)
                if (g.gi == dungeon.mr)
                    own.push_back(g);
            std::vector<Mob> all;
            std::vector<std::vector<Mob>> waves;
            for (int32_t wave = 1; wave <= 3; ++wave)
            {
                // Holds pointers into own, which must not change while the wave is being chosen.
                std::vector<const Group*> ofWave;
                int32_t total = 0;
                for (const Group& g : own)
                    if (g.mq == wave)
                        ofWave.push_back(&g), total += g.ch;
                // Weighted choice: r falls in 0 to total - 1, and each group that does not cover
                // it takes its weight off. With weights 30 and 70 and r = 45, the first fails (30
                // > 45 is false), r becomes 15, and the second is chosen as 70 > 15. The walk
                // relies on every wave having a group of positive weight; r below the total then
                // guarantees a choice.
                int32_t r = range(0, total);
                const Group* chosen = nullptr;
                for (const Group* g : ofWave)
                {
                    if (g->ch > r) { chosen = g; break; }
                    r -= g->ch;
                }
                std::vector<Slot> picked;
                // Walks the whole slot table for each wave. A slot whose mi is below 1 adds no
                // mob.
                for (const Slot& s : slots)
                    if (s.gi == chosen->rl && s.mi >= 1)
                        picked.push_back(s);
                // A stable sort keeps slots of equal position in table order, so the result
                // depends on the data alone and not on the sort's implementation.
                std::stable_sort(picked.begin(), picked.end(), [](const Slot& a, const Slot& b) { return a.mp < b.mp; });
                std::vector<Mob> mobs;
                for (const Slot& s : picked)
                    mobs.push_back({s.mi, s.mt, s.mp, {}});
                // The copy into all has to come before the move on the next line, which leaves
                // mobs without its content. Loot is later attached to the copies in all; the mobs
                // in waves keep empty drop lists.
                all.insert(all.end(), mobs.begin(), mobs.end());
                waves.push_back(std::move(mobs));
            }
            std::vector<const Loot*> dropped;
            // The table match is tested first, so a random number is drawn only for rows of this
            // dungeon's loot. The field ch is a percentage: a value of 25 passes for draws up to
            // 0.25.
            for (const Loot& l : loot)
                if (l.ri == dungeon.lr && random.GetFloat() <= static_cast<float>(l.ch) / 100.0f)
                    dropped.push_back(&l);
            // These pointers go into all, so all must not grow or be reordered from here on; a
            // reallocation would leave them dangling.
            std::vector<Mob*> bosses;
            for (Mob& m : all)
                if (m.type == 3)
                    bosses.push_back(&m);
            for (const Loot* l : dropped)
            {
                // Without a boss no number is drawn and even a boss-only drop goes to an ordinary
                // mob. With one, the draw comes before the bossOnly test, so a boss-only drop uses
                // up a random number too.
                bool toBoss = !bosses.empty() && (random.GetFloat() <= share || l->bossOnly);
                // The bosses' branch is reached only when that list has entries; the other branch
                // relies on the dungeon having at least one mob.
                Mob* receiver = toBoss ? bosses[range(0, static_cast<int32_t>(bosses.size()))]
                                       : &all[range(0, static_cast<int32_t>(all.size()))];
                // One is added because range leaves out its upper end: a minimum of 1 and a
                // maximum of 3 become range(1, 4), which gives 1, 2 or 3.
                receiver->drops.push_back({l->t, l->li, range(l->min, l->max + 1)});
            }
            count += static_cast<int32_t>(all.size());
        }
        benchmark::DoNotOptimize(count);
    }
    state.SetItemsProcessed(state.iterations() * kSetUpDungeons);
}

BENCHMARK(BM_BattleSetUp)->Name("BattleSetUp/GetBattleForQuest_100_dungeons");
BENCHMARK(BM_Baseline_BattleSetUp)->Name("Baseline/BattleSetUp/plain_walks_draws_vectors_100_dungeons");

// ---- Unit stats: the five totals and the power of 300 units (30 kinds, levels
// 1 to 60, rarities and ranks mixed, a third with three pieces) beside plain C++
// computing the same formulas, with the same caps, level walk and table scans,
// from records held in std::unordered_map keyed by the id's decimal text.

constexpr int kStatUnits = 300;
// With 300 units the kinds repeat, so ten units share each kind and differ in experience, rarity,
// rank and pieces.
constexpr int kStatKinds = 30;
constexpr int kStatLevels = 60;

// The one source of data for both unit benchmarks: the master tables, and the functions that
// derive unit u's properties from its index. A change to either changes both sides alike, which
// keeps them comparable.
struct StatTables
{
    objrt::Handle<game::GameMetaManager> manager;
    // Built on the first call and never deleted, so the handle stays valid for the whole run and
    // no destructor releases it during program exit.
    static StatTables& Get()
    {
        static StatTables* const s_Tables = new StatTables{SetUpTables::Manager({
            {"unit_data", SetUpTables::Table(kStatKinds, [](int i) {
                    // The field ct cycles through 1 to 4 to point at the four rows of
                    // class_type_data below. The plain version looks the class up with at(), so a
                    // value without a row would throw.
                    return ",\"hp\":" + std::to_string(300 + i) + ",\"at\":" + std::to_string(80 + i) + ",\"df\":" +
                           std::to_string(60 + i) + ",\"dx\":" + std::to_string(40 + i) + ",\"rc\":" + std::to_string(30 + i) +
                           ",\"ct\":" + std::to_string(1 + i % 4) + ",\"br\":" + std::to_string(1 + i % 3);
                })},
            {"class_type_data", SetUpTables::Table(4, [](int i) {
                    return ",\"hg\":" + std::to_string(2.5 + i) + ",\"ag\":1.25,\"dg\":0.75,\"rg\":0.5,\"xg\":" +
                           std::to_string(0.25 * (i + 1));
                })},
            {"evolution_data", SetUpTables::Table(6, [](int i) { return ",\"sm\":" + std::to_string(1.0 + 0.25 * i); })},
            {"promotion_growth", SetUpTables::Table(10, [](int i) { return ",\"gm\":" + std::to_string(0.1 * i); })},
            {"unit_xp_data", SetUpTables::Table(kStatLevels, [](int i) { return ",\"exp\":" + std::to_string(100 * (i + 1) * (i + 2) / 2); })},
            {"equipment_data", SetUpTables::Table(9, [](int i) {
                    // The type t cycles through 1, 2 and 3, so any three neighbouring rows hold
                    // one piece of each type. The bonuses are written as JSON strings, not
                    // numbers, so computing a unit's power includes parsing text.
                    return ",\"t\":" + std::to_string(1 + i % 3) + ",\"at\":\"" + std::to_string(1.5 + i) +
                           "\",\"df\":\"" + std::to_string(0.5 * i) + "\",\"dx\":\"2.25\",\"rc\":\"0.1\"";
                })},
            {"game_variables", "{\"data\":{\"53\":{\"_id\":53,\"v\":\"5\"}},\"key\":\"1\"}"},
        })};
        return *s_Tables;
    }
    // Unit u: its kind, experience, rarity, rank and whether it carries pieces.
    static uint32_t Kind(int u) { return static_cast<uint32_t>(1 + u % kStatKinds); }
    // Spreads the experience over the level table: unit 1 has 7919, and unit 24 has wrapped round
    // to 56 (190056 - 190000). The highest of the 300 units is unit 287 with 182753, just below
    // the last threshold of 183000.
    static int32_t Exp(int u) { return (u * 7919) % 190000; }
    // Runs from 1 to 6, while variable 53 in the tables above is 5, so one unit in six goes
    // through the rarity cap.
    static int32_t Rarity(int u) { return 1 + u % 6; }
    // Runs from 1 to 11, one more than the ten rows of promotion_growth, so that the rank cap is
    // exercised as well.
    static int32_t Rank(int u) { return 1 + u % 11; }
    static bool Equipped(int u) { return u % 3 == 0; }
};

// Creates the units and their pieces before timing. The timed part asks each unit for five totals
// and its power and adds them into one sum, so that none of the calls can be dropped as unused.
void BM_UnitStats(benchmark::State& state)
{
    TablesScope scope(StatTables::Get().manager.Target());
    using Units = System::Collections::Generic::List<objrt::Ref<game::Unit>>;
    objrt::Ref<Units> units = objrt::New<Units>();
    for (int u = 0; u < kStatUnits; ++u)
    {
        objrt::Ref<game::Unit> unit = objrt::New<game::Unit>(StatTables::Kind(u));
        unit->exp = StatTables::Exp(u);
        unit->rarity = StatTables::Rarity(u);
        unit->rank = StatTables::Rank(u);
        if (StatTables::Equipped(u))
        {
            // The dictionary is created only for units that carry pieces; for the others the
            // member stays as the constructor left it.
            unit->equipments = objrt::New<game::Unit::Equipments>();
            for (uint32_t id : {1u + u % 3 * 3, 2u + u % 3 * 3, 3u + u % 3 * 3})
            {
                objrt::Ref<game::Equipment> piece = objrt::New<game::Equipment>();
                piece->equipmentId = id;
                piece->amount = 1;
                // Pieces are keyed by their id in decimal text, the same form in which the plain
                // version stores its piece ids.
                unit->equipments->Add(objrt::fmt::ToString(id), piece);
            }
        }
        units->Add(unit);
    }
    for (auto _ : state)
    {
        int64_t sum = 0;
        for (int32_t u = 0; u < units->get_Count(); ++u)
        {
            objrt::Ref<game::Unit> unit = units->get_Item(u);
            sum += unit->GetTotalHP() + unit->GetTotalAttack() + unit->GetTotalDefense() + unit->GetTotalRecovery() +
                   unit->GetTotalDex() + unit->GetTotalPower();
        }
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * kStatUnits);
}

// Reads the same tables into hash maps keyed by text, then repeats the unit's arithmetic in
// lambdas. The scans for the highest id and the conversions between numbers and text stay inside
// the timed loop on purpose of comparison; caching them would measure a lighter algorithm.
void BM_Baseline_UnitStats(benchmark::State& state)
{
    TablesScope scope(StatTables::Get().manager.Target());
    objrt::Ref<game::GameMetaManager> manager = StatTables::Get().manager.Target();
    struct Kind { int32_t hp, at, df, dx, rc, ct, br; };
    struct Growth { float hg, ag, dg, rg, xg; };
    // The four bonuses stay text here and are parsed at each use, since the game's records hold
    // them as text too.
    struct Piece { int32_t t; std::string at, df, dx, rc; };
    std::unordered_map<std::string, Kind> kinds;
    for (game::MPlayerUnitData* k : RowsOf<game::MPlayerUnitData>(manager, "unit_data"))
        kinds[std::to_string(k->get_ID())] = {k->hp, k->at, k->df, k->dx, k->rc, k->ct, k->br};
    std::unordered_map<std::string, Growth> classes;
    for (game::MUnitClass* c : RowsOf<game::MUnitClass>(manager, "class_type_data"))
        classes[std::to_string(c->get_ID())] = {c->hg, c->ag, c->dg, c->rg, c->xg};
    std::unordered_map<std::string, float> evolution, promotion;
    for (game::MUnitEvo* e : RowsOf<game::MUnitEvo>(manager, "evolution_data"))
        evolution[std::to_string(e->get_ID())] = e->sm;
    for (game::MUnitPromoGrowth* g : RowsOf<game::MUnitPromoGrowth>(manager, "promotion_growth"))
        promotion[std::to_string(g->get_ID())] = g->gm;
    std::unordered_map<std::string, uint32_t> levels;
    for (game::MUnitExp* x : RowsOf<game::MUnitExp>(manager, "unit_xp_data"))
        levels[std::to_string(x->get_ID())] = x->get_Exp();
    std::unordered_map<std::string, Piece> pieces;
    for (game::MItemEquipment* e : RowsOf<game::MItemEquipment>(manager, "equipment_data"))
        pieces[std::to_string(e->get_ID())] = {e->t, objrt::ToUtf8(e->at), objrt::ToUtf8(e->df), objrt::ToUtf8(e->dx),
                                               objrt::ToUtf8(e->rc)};
    // Has to agree with the game_variables row in StatTables; a different cap here would give
    // other totals than the game's units.
    std::unordered_map<std::string, std::string> variables = {{"53", "5"}};
    struct Owned { std::string kind; int32_t exp, rarity, rank; std::vector<std::string> pieces; };
    std::vector<Owned> owned;
    for (int u = 0; u < kStatUnits; ++u)
    {
        Owned o{std::to_string(StatTables::Kind(u)), StatTables::Exp(u), StatTables::Rarity(u), StatTables::Rank(u), {}};
        if (StatTables::Equipped(u))
            for (uint32_t id : {1u + u % 3 * 3, 2u + u % 3 * 3, 3u + u % 3 * 3})
                o.pieces.push_back(std::to_string(id));
        owned.push_back(std::move(o));
    }
    // Finds the highest id by converting every key back to a number, since an unordered map has no
    // order to use. An empty map gives 0.
    auto largest = [](const auto& map) {
        int32_t top = 0;
        for (const auto& entry : map)
            top = std::max(top, static_cast<int32_t>(std::stol(entry.first)));
        return top;
    };
    // An id without a row contributes 0, so an unknown rarity or rank adds nothing to the growth
    // factor.
    auto modifier = [](const std::unordered_map<std::string, float>& map, int32_t id) {
        auto it = map.find(std::to_string(id));
        return it == map.end() ? 0.0f : it->second;
    };
    // Returns the first level whose threshold lies above the experience. With thresholds 100, 300
    // and 600 for levels 1 to 3, an experience of 250 gives 2, and exactly 300 gives 3. Gaps in
    // the table are skipped, and experience past the last threshold gives the top level. Comparing
    // as 64-bit values avoids mixing signed and unsigned 32-bit numbers.
    auto level = [&](int32_t exp) {
        int32_t top = largest(levels);
        for (int32_t l = 1; l <= top; ++l)
            if (auto it = levels.find(std::to_string(l)); it != levels.end() && int64_t{exp} < int64_t{it->second})
                return l;
        return top;
    };
    // Computes base + level * growth * (evolution + promotion) and cuts the fraction off. For
    // example a base of 300 at level 2 with a growth of 2.5 and modifiers 1.25 and 0.1 gives 300 +
    // 5 * 1.35 = 306.75, so 306. Rarity and rank are capped before their look-ups; without the
    // caps a rarity of 6 would find the sixth evolution row.
    auto stat = [&](const Owned& o, int32_t base, float growth) {
        // The minimum cannot change the level, which is never above the highest id; it costs a
        // second scan of the level table.
        int32_t lv = std::min(level(o.exp), largest(levels));
        int32_t rarity = std::min(o.rarity, static_cast<int32_t>(std::stol(variables.at("53"))));
        int32_t rank = std::min(o.rank, largest(promotion));
        float m = modifier(evolution, rarity) + modifier(promotion, rank);
        return static_cast<int32_t>(static_cast<float>(base) + static_cast<float>(lv) * growth * m);
    };
    // Fills the array in the order HP, attack, defence, recovery, dexterity. The power sum below
    // reads it by index, so the order must stay the same in both places.
    auto totals = [&](const Owned& o, int32_t out[5]) {
        const Kind& k = kinds.at(o.kind);
        const Growth& g = classes.at(std::to_string(k.ct));
        out[0] = stat(o, k.hp, g.hg);
        out[1] = stat(o, k.at, g.ag);
        out[2] = stat(o, k.df, g.dg);
        out[3] = stat(o, k.rc, g.rg);
        out[4] = stat(o, k.dx, g.xg);
    };
    // Returns the first carried piece whose record has the wanted type, or null when there is
    // none. The pointer leads into the pieces map, which is not modified after it has been filled.
    auto slot = [&](const Owned& o, int32_t type) -> const Piece* {
        for (const std::string& id : o.pieces)
            if (auto it = pieces.find(id); it != pieces.end() && it->second.t == type)
                return &it->second;
        return nullptr;
    };
    // A missing piece is passed as null and counts as 0.
    auto number = [](const std::string* text) { return text ? std::strtof(text->c_str(), nullptr) : 0.0f; };
    for (auto _ : state)
    {
        int64_t sum = 0;
        for (const Owned& o : owned)
        {
            int32_t t[5];
            totals(o, t);
            sum += t[0] + t[1] + t[2] + t[3] + t[4];
            // The five totals are computed a second time for the power instead of reusing t, so a
            // unit costs ten stat computations here.
            int32_t p[5];
            totals(o, p);
            const Piece* w = slot(o, 1);
            const Piece* a = slot(o, 2);
            const Piece* c = slot(o, 3);
            // The pointer to member selects which of the four texts is summed. The pieces are
            // added as floats and truncated once at the end: 1.5 + 2.5 + 3.5 is 7.5 and gives 7,
            // while truncating each piece first would give 6.
            auto bonus = [&](std::string Piece::*field) {
                float v = number(w ? &(w->*field) : nullptr) + number(a ? &(a->*field) : nullptr);
                return static_cast<int32_t>(v + number(c ? &(c->*field) : nullptr));
            };
            // Power counts a third of the HP, by integer division (302 gives 100), plus the other
            // four totals in full and the four equipment bonuses.
            sum += p[1] + p[0] / 3 + p[2] + p[4] + p[3] + bonus(&Piece::at) + bonus(&Piece::df) + bonus(&Piece::dx) +
                   bonus(&Piece::rc);
        }
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * kStatUnits);
}

BENCHMARK(BM_UnitStats)->Name("UnitStats/300_units_totals_and_power");
BENCHMARK(BM_Baseline_UnitStats)->Name("Baseline/UnitStats/unordered_map_records_same_formulas");

// A player unit entering battle: `PlayerUnitData.init` of 300 units built in
// code, each with a heroic skill, two passive skills and a passive buff (one
// damage, buff, shield and recovery process), at level 10 and rank 7, beside
// plain C++ parsing the same variable texts and summing the same statistics
// into structs.
namespace bench_skills
{
constexpr int kSkillUnits = 300;
// The level by which the second number of each "base;growth" text is multiplied. Both benchmarks
// take it from here.
constexpr int32_t kSkillLevel = 3;
constexpr int32_t kUnitLevel = 10;

struct SkillTexts
{
    game::PROC_TYPE type;
    std::vector<const char*> variables;
};

// Definition uses the entries by position: the first is the triggered skill, the next two are
// passives and the last is the passive buff. Empty texts hold their places, because a variable is
// told apart by its index in the list.
const SkillTexts kSkills[4] = {
    {game::PROC_TYPE::DAMAGE_FX, {"one", "150;10", "30;30;40", "100;80", "fire"}},
    {game::PROC_TYPE::BUFF_FX, {"atk", "20;2", "def", "10;1", "", "", "", "", "3;0"}},
    {game::PROC_TYPE::SHIELD_FX, {"500;50", "10;0", "fire", "2", "3;0"}},
    {game::PROC_TYPE::RECOVER_FX, {"100;10", "", "10;0", "", "", "", "3;0"}},
};

// Initial value and growth of HP, MP, ATK, DEF, DEX, REC, accuracy, dodge,
// critical chance, critical damage, the eleven resistances and speed.
constexpr float kBase[][2] = {{500, 50}, {100, 0}, {120, 16}, {80, 11}, {30, 1}, {40, 5}, {95, 0.1f}, {5, 0.05f},
                              {10, 0.1f}, {150, 0.5f}, {20, 0.5f}, {0, 0}, {0, 0}, {0, 0}, {0, 0}, {0, 0},
                              {0, 0}, {0, 0}, {0, 0}, {0, 0}, {0, 0}, {2, 0}};

// Wraps one process record into a skill of its own. Nothing is shared between calls, so every
// unit's skills have separate records and text objects to parse.
objrt::Ref<game::SkillData> Skill(const SkillTexts& texts, int32_t id)
{
    objrt::Ref<game::ProcessData> record = objrt::New<game::ProcessData>();
    record->set_type(texts.type);
    record->set_TargetType(texts.type == game::PROC_TYPE::DAMAGE_FX ? 32 : game::SkillProcess::kSelfTarget);
    objrt::Ref<game::ProcessData::Texts> list = objrt::New<game::ProcessData::Texts>();
    for (const char* variable : texts.variables)
        list->Add(System::String::NewUtf8(variable));
    record->set_varList(list);
    objrt::Ref<game::SkillBaseData::Processes> processes = objrt::New<game::SkillBaseData::Processes>();
    processes->Add(record);
    // The text given here is the skill's cost as a base and a growth; the plain version parses the
    // same "100;5", so the two must be changed together.
    objrt::Ref<game::SkillData> skill =
        objrt::New<game::SkillData>(objrt::New<game::SkillBaseData>(processes, id, System::String::NewUtf8("100;5")));
    skill->set_level(kSkillLevel);
    return skill;
}

// Builds one unit's definition from kBase and kSkills. Each unit takes four skill ids starting at
// index * 4, so unit 2 has ids 8 to 11 and no two units share one.
objrt::Ref<game::PlayerData> Definition(int32_t index)
{
    objrt::Ref<game::UnitBaseData> base = objrt::New<game::UnitBaseData>();
    // Taking the row as a reference to an array of exactly two floats makes the compiler reject
    // anything but a base and growth pair.
    auto pair = [](const float (&v)[2]) { return objrt::New<game::UnitBaseAttribute>(v[0], v[1]); };
    base->m_elementType = game::ELEMENT_TYPE::FIRE;
    base->HP = pair(kBase[0]);
    base->MP = pair(kBase[1]);
    base->ATK = pair(kBase[2]);
    base->DEF = pair(kBase[3]);
    base->DEX = pair(kBase[4]);
    base->REC = pair(kBase[5]);
    base->HitAccuracy = pair(kBase[6]);
    base->Dodge = pair(kBase[7]);
    base->CriticalChance = pair(kBase[8]);
    base->CriticalDmg = pair(kBase[9]);
    base->DebuffResists = objrt::New<game::UnitBaseData::Attributes>();
    // The resistances start at row 10 and speed is read from row 21, which leaves room for eleven
    // of them; adding one means moving the speed row.
    for (int i = 0; i < game::UnitBaseData::kDebuffCount; ++i)
        base->DebuffResists->Add(pair(kBase[10 + i]));
    base->Speed = pair(kBase[21]);
    // Gives each remaining attribute its own zero object, so that none of these members is left
    // null when the unit is initialised.
    for (objrt::Ref<game::UnitBaseAttribute>* slot :
         {&base->MPDrain, &base->HPDrain, &base->MPGainOnBattleEnd, &base->HPGainOnBattleEnd, &base->MPGainWhenHitted,
          &base->MPGainOnTargetKO, &base->HPGainWhenHitted, &base->ElementWeaknessBonus, &base->ComboCoolDownReduction})
        *slot = objrt::New<game::UnitBaseAttribute>(0.0f, 0.0f);
    objrt::Ref<game::PlayerSpecData> spec = objrt::New<game::PlayerSpecData>();
    spec->set_triggeredSkillData(Skill(kSkills[0], index * 4));
    objrt::Ref<game::PlayerSpecData::Skills> passives = objrt::New<game::PlayerSpecData::Skills>();
    passives->Add(Skill(kSkills[1], index * 4 + 1));
    passives->Add(Skill(kSkills[2], index * 4 + 2));
    spec->set_passiveSkillDataList(passives);
    spec->set_passiveBuffData(Skill(kSkills[3], index * 4 + 3));
    objrt::Ref<game::PlayerData> data = objrt::New<game::PlayerData>();
    data->set_unitBaseData(base);
    data->set_playerSpecData(spec);
    data->level = kUnitLevel;
    // The plain version looks up evolution row 3 and promotion row 7 as literal numbers, matching
    // this rarity and the rank below.
    data->rarity = 3;
    data->promotionRank = 7;
    return data;
}

// The plain form: a pair "a;b" read with strtof, a list "a;b;c" into floats.
std::vector<float> Split(const std::string& text)
{
    std::vector<float> parts;
    size_t start = 0;
    // The comparison includes the end position, so the piece after the last semicolon is handled
    // too. For "150;10" start goes 0, 4, 7 and the loop ends with 150 and 10. An empty text makes
    // one pass and yields an empty vector.
    while (start <= text.size())
    {
        size_t end = text.find(';', start);
        if (end == std::string::npos)
            end = text.size();
        // Empty pieces are dropped and not read as 0, so the number of results can be smaller than
        // the number of semicolons suggests. A piece without a leading number still counts and
        // reads as 0.
        if (end > start)
            parts.push_back(std::strtof(text.substr(start, end - start).c_str(), nullptr));
        start = end + 1;
    }
    return parts;
}

// What one process text list is reduced to: the words, the scaled numbers and the duration.
struct PlainProcess
{
    std::vector<std::string> keys;
    std::vector<float> values;
    int32_t turns = 0;
};

// The stats are indexed like the rows of kBase and the processes like kSkills, so the array sizes
// must follow those tables.
struct PlainSkillUnit
{
    float stats[22];
    float maxMP;
    PlainProcess processes[4];
};
}

// Creates one game object with a unit component for each definition before timing; the timed loop
// then initialises every unit from the definition at the same index.
void BM_SkillBuild(benchmark::State& state)
{
    ThePlayer();
    // An empty manager makes every table look-up of the units miss, which is the case the plain
    // version copies with its empty maps and default values.
    TablesScope scope(objrt::New<game::GameMetaManager>());
    using Units = System::Collections::Generic::List<objrt::Ref<game::PlayerUnitData>>;
    using Definitions = System::Collections::Generic::List<objrt::Ref<game::PlayerData>>;
    objrt::Handle<Units> units(objrt::New<Units>());
    objrt::Handle<Definitions> definitions(objrt::New<Definitions>());
    for (int i = 0; i < bench_skills::kSkillUnits; ++i)
    {
        objrt::Ref<VantaEngine::GameObject> object =
            objrt::New<VantaEngine::GameObject>(System::String::NewUtf8("Unit"));
        units.Target()->Add(object->AddComponent<game::PlayerUnitData>());
        definitions.Target()->Add(bench_skills::Definition(i));
    }
    int64_t mp = 0;
    for (auto _ : state)
    {
        Units& list = *units.Target();
        Definitions& data = *definitions.Target();
        for (int32_t i = 0; i < list.get_Count(); ++i)
        {
            objrt::Ref<game::PlayerUnitData> unit = list.get_Item(i);
            // The same components are initialised again in every iteration, so from the second one
            // on this measures replacing the data of a unit that is already set up. Object
            // creation is not part of the time.
            unit->init(data.get_Item(i));
            mp += unit->get_maxMP();
        }
        benchmark::DoNotOptimize(mp);
    }
    // The scene objects are destroyed after the loop, so their removal is not timed and later
    // benchmarks do not run with 300 extra units.
    for (objrt::Ref<game::PlayerUnitData> unit : *units.Target())
        VantaEngine::Object::DestroyImmediate(unit->get_gameObject());
    state.SetItemsProcessed(state.iterations() * bench_skills::kSkillUnits);
}

// Computes the statistics, the maximum MP and the four parsed processes of each unit into structs
// that are reused from iteration to iteration.
void BM_Baseline_SkillBuild(benchmark::State& state)
{
    using namespace bench_skills;
    // The same texts per unit, as each unit's records hold their own.
    std::vector<std::vector<std::vector<std::string>>> texts(kSkillUnits);
    for (auto& unit : texts)
        for (const SkillTexts& skill : kSkills)
            unit.emplace_back(skill.variables.begin(), skill.variables.end());
    // The tables the unit reads (game variables, rarity and rank growth), looked
    // up by name and id as the game looks them up; all empty, as in the run.
    std::unordered_map<std::string, std::unordered_map<int64_t, float>> tables = {
        {"game_variables", {}}, {"evolution_data", {}}, {"promotion_growth", {}}, {"class_type_data", {}}};
    // The table name is turned into a string and hashed on each call, so a look-up costs two hash
    // searches although the rows are empty. A name not in the map throws, while a missing row
    // returns the caller's default.
    auto lookUp = [&tables](const char* table, int64_t id, float missing) {
        const auto& rows = tables.at(std::string(table));
        auto row = rows.find(id);
        return row == rows.end() ? missing : row->second;
    };
    std::vector<PlainSkillUnit> units(kSkillUnits);
    int64_t mp = 0;
    for (auto _ : state)
    {
        for (int u = 0; u < kSkillUnits; ++u)
        {
            PlainSkillUnit& unit = units[u];
            for (int k = 0; k < 22; ++k)
            {
                // Rows 6 to 20, accuracy up to the last resistance, hold percentages, so their
                // base is divided by 100: 95 becomes 0.95. Speed at row 21 is a plain number
                // again.
                const bool share = k >= 6 && k < 21;
                // Only ATK, DEF, DEX and REC at rows 2 to 5 ask for a class growth.
                const bool grows = k >= 2 && k < 6;
                // Both rows are missing, so the sum is 1 + 1 = 2. For ATK that makes 120 + 10 * 16
                // * 1 * 2 = 440. The look-ups are repeated for every statistic and not moved out
                // of the loop.
                const float modifier = lookUp("evolution_data", 3, 1.0f) + lookUp("promotion_growth", 7, 1.0f);
                const float growth = grows ? lookUp("class_type_data", 0, 1.0f) : 1.0f;
                unit.stats[k] =
                    (share ? kBase[k][0] / 100.0f : kBase[k][0]) + kUnitLevel * kBase[k][1] * growth * modifier;
            }
            // Five variables are looked up for their share of the maximum MP; with the empty table
            // the sum stays 0.
            float gains = 0.0f;
            for (int64_t id = 11; id <= 15; ++id)
                gains += lookUp("game_variables", id, 0.0f) / 100.0f;
            // At skill level 3 the text gives 100 + 3 * 5 = 115, which is each unit's maximum MP
            // here.
            const std::vector<float> cost = Split("100;5");
            unit.maxMP = cost[0] + kSkillLevel * cost[1] + gains;
            for (int p = 0; p < 4; ++p)
            {
                PlainProcess& process = unit.processes[p];
                // Clearing keeps the vectors' capacity, so after the first iteration the results
                // are written into memory that is already allocated.
                process.keys.clear();
                process.values.clear();
                const std::vector<std::string>& vars = texts[u][p];
                for (size_t v = 0; v < vars.size(); ++v)
                {
                    const std::string& text = vars[v];
                    if (text.empty())
                        continue;
                    // A text with no semicolon that does not start with a digit is a word such as
                    // "fire"; "2" goes on to be read as a number. The cast is needed because
                    // isdigit is undefined for negative char values.
                    if (text.find(';') == std::string::npos && !std::isdigit(static_cast<unsigned char>(text[0])))
                    {
                        process.keys.push_back(text);
                        continue;
                    }
                    const std::vector<float> parts = Split(text);
                    // Exactly two numbers mean base and growth: "150;10" at level 3 gives (150 +
                    // 30) / 100 = 1.8. Any other count is taken as separate values, so "30;30;40"
                    // gives 0.3, 0.3 and 0.4, and a lone "2" gives 0.02.
                    if (parts.size() == 2)
                        process.values.push_back((parts[0] + kSkillLevel * parts[1]) / 100.0f);
                    else
                        for (float part : parts)
                            process.values.push_back(part / 100.0f);
                }
                // The duration is the first number of the last text: "3;0" gives 3, and the damage
                // process, which ends in "fire", gives 0. An empty last text is replaced by "0"
                // because Split would return no element to index.
                process.turns = static_cast<int32_t>(Split(vars.back().empty() ? "0" : vars.back())[0]);
            }
            mp += static_cast<int64_t>(unit.maxMP);
        }
        benchmark::DoNotOptimize(mp);
        // Passing the array's address makes the structs count as used; otherwise the compiler
        // could drop the statistics and processes, of which only maxMP reaches the sum.
        benchmark::DoNotOptimize(units.data());
    }
    state.SetItemsProcessed(state.iterations() * kSkillUnits);
}

BENCHMARK(BM_SkillBuild)->Name("SkillBuild/300_units")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Baseline_SkillBuild)->Name("Baseline/SkillBuild/plain_parse_and_struct_sums_300_units")
    ->Unit(benchmark::kMillisecond);

// A battle resume record of six units, two battle items and 50 rewards.
objrt::Ref<game::BattleResumeData> FullResumeRecord()
{
    // Every list is created here and filled with distinct ids, so the round trip has several
    // record types to write and read back.
    objrt::Ref<game::BattleResumeData> record = objrt::New<game::BattleResumeData>();
    record->m_unitResumeDataList = objrt::New<game::BattleResumeData::Units>();
    for (uint32_t slot = 0; slot < 6; ++slot)
        record->m_unitResumeDataList->Add(objrt::New<game::UnitResumeData>(1000 + slot, 300 + slot, 20, slot == 2));
    record->m_itemResumeDataList = objrt::New<game::BattleResumeData::Items>();
    record->m_itemResumeDataList->Add(objrt::New<game::ItemResumeData>(61u, 5));
    // A default-constructed item stands beside the filled one, so the round trip also covers an
    // item for which no values were given.
    record->m_itemResumeDataList->Add(objrt::New<game::ItemResumeData>());
    record->m_rewardList = objrt::New<game::BattleResumeData::Rewards>();
    for (uint32_t i = 0; i < 50; ++i)
        record->m_rewardList->Add(objrt::New<game::RewardItem>(static_cast<int32_t>(i % 5), 9000 + i));
    record->m_currentWave = 3;
    record->m_coinReward = 1250;
    return record;
}

// Times the full way there and back: record to dictionary, dictionary to JSON, JSON to dictionary,
// and dictionary to a new record.
void BM_ResumeRecordRoundTrip(benchmark::State& state)
{
    ThePlayer();
    objrt::Ref<game::BattleResumeData> record = FullResumeRecord();
    for (auto _ : state)
    {
        // The text is kept in a local string because the parser below gets only a view of it.
        std::string json = objrt::ToUtf8(UlviBase::Json::Serialize(record->ToDict()));
        objrt::Ref<UlviBase::Dict> dict = UlviBase::Json::Deserialize(std::string_view(json)).As<UlviBase::Dict>();
        objrt::Ref<game::BattleResumeData> read = objrt::New<game::BattleResumeData>();
        read->FromDict(objrt::New<UlviBase::DictionaryExtended>(dict));
        // A cheap check in each iteration that the rewards survived; a fast but broken reader
        // would otherwise pass as a good result.
        if (!read->m_rewardList || read->m_rewardList->get_Count() != 50)
            state.SkipWithError("the record did not read back");
    }
    state.SetItemsProcessed(state.iterations());
}

// The dictionary is made once, before the loop, so only writing and parsing JSON is timed. The gap
// to the benchmark above is the cost of converting between the record and its dictionary.
void BM_Baseline_ResumeRecordRoundTrip(benchmark::State& state)
{
    ThePlayer();
    objrt::Ref<UlviBase::Dict> dict = FullResumeRecord()->ToDict();
    for (auto _ : state)
    {
        std::string json = objrt::ToUtf8(UlviBase::Json::Serialize(dict));
        objrt::Ref<System::Object> value = UlviBase::Json::Deserialize(std::string_view(json));
        if (!value)
            state.SkipWithError("the record did not parse");
        benchmark::DoNotOptimize(value.Raw());
    }
    state.SetItemsProcessed(state.iterations());
}

BENCHMARK(BM_ResumeRecordRoundTrip)->Name("ResumeRecord/RoundTrip");
BENCHMARK(BM_Baseline_ResumeRecordRoundTrip)->Name("Baseline/ResumeRecord/serialize_deserialize_its_dictionary");

// The descriptions of 300 skills: each a damage process (one number) and a status
// process of two pairs (two numbers) at a level of 1 to 10, into a template of three
// placeholders; the templates come from a localized-text database of their own.
namespace bench_skill_text
{
// A count, unlike the array of the same name in bench_skills; the two namespaces keep them apart,
// and no function here opens both.
constexpr int kSkills = 300;

// Text of the k-th number of skill i as "base;growth": skill 0 has "100.0;1.25", "100.1;2.25" and
// "100.2;3.25". The value shown is base + growth * level.
std::string Entry(int i, int k)
{
    return std::to_string(100 + i) + "." + std::to_string(k) + ";" + std::to_string(k + 1) + ".25";
}

// The foe number differs for each skill, so no two templates are equal and a mix-up of keys would
// show in the text.
std::string Template(int i)
{
    return "Deals {0} damage to foe " + std::to_string(i) + ", then {1} and {2} for three turns.";
}

// The skills' templates under their keys, in the benchmark's sandbox.
void Database()
{
    // The static's initialiser runs once, so calling the function again does not try to create the
    // table a second time.
    static bool made = [] {
        const std::string path = TheDatabase().home + "/Documents/skills.sq";
        sqlite3* db = nullptr;
        sqlite3_open(path.c_str(), &db);
        // The inserts run inside one transaction. Without it SQLite would commit each of the 300
        // rows on its own, with a write to disk each time.
        std::string script = "create table localized_texts (TOKEN text, en text, ja text); begin;";
        for (int i = 0; i < kSkills; ++i)
        {
            // Keys count from 1 like the skill ids in Tables. "SKD_00001" takes ten bytes with its
            // terminator, so 16 are enough.
            char key[16];
            std::snprintf(key, sizeof key, "SKD_%05d", i + 1);
            script += std::string("insert into localized_texts values ('") + key + "', '" + Template(i) + "', '');";
        }
        // The index is built after the rows are in, which avoids updating it at each insert. It
        // serves look-ups by TOKEN.
        script += "commit; create index token_index on localized_texts (TOKEN);";
        sqlite3_exec(db, script.c_str(), nullptr, nullptr, nullptr);
        sqlite3_close(db);
        return true;
    }();
    (void)made;
}

// Writes the skill table as JSON and loads it through the manager's own reader. The first process
// holds entry 0; the second holds entries 1 and 2 under the keys "2" and "4", with a status word
// before each.
objrt::Ref<game::GameMetaManager> Tables()
{
    std::string json = "{\"data\": {";
    for (int i = 0; i < kSkills; ++i)
    {
        const std::string id = std::to_string(i + 1);
        // The separating comma goes before every row but the first, so the object has no trailing
        // comma. Row keys are strings while _id is a number.
        json += (i ? ", \"" : "\"") + id + "\": {\"_id\": " + id + ", \"p1\": 23, \"p1tp\": \"1\", \"p1v\": {\"2\": \"" +
                Entry(i, 0) + "\"}, \"p2\": 1, \"p2tp\": \"1\", \"p2v\": {\"1\": \"poison\", \"2\": \"" + Entry(i, 1) +
                "\", \"3\": \"stun\", \"4\": \"" + Entry(i, 2) + "\"}}";
    }
    json += "}, \"key\": \"1\"}";
    objrt::Ref<game::GameMetaManager> tables = objrt::New<game::GameMetaManager>();
    tables->PopulateTable(System::String::NewUtf8("unit_skill_data"),
                          UlviBase::Json::Deserialize(std::string_view(json)).As<UlviBase::Dict>());
    return tables;
}
}

void BM_SkillDescriptions(benchmark::State& state)
{
    using namespace bench_skill_text;
    ThePlayer();
    // The file must exist before the scope on the next line switches the text service to it.
    Database();
    TextDatabaseScope texts("skills.sq");
    TablesScope scope(Tables());
    using Skills = System::Collections::Generic::List<objrt::Ref<game::UnitSkillObject>>;
    objrt::Handle<Skills> skills(objrt::New<Skills>());
    // Skill ids run from 1 and levels cycle through 1 to 10, the same levels the plain version
    // uses for the same index.
    for (int i = 0; i < kSkills; ++i)
        skills.Target()->Add(
            objrt::New<game::UnitSkillObject>(i + 1, 1 + i % 10, 0, true, false, nullptr, false, false, false));
    const std::string first =
        objrt::ToUtf8(objrt::New<game::SkillDataParser>(skills.Target()->get_Item(0), nullptr)->GetProcessedValue());
    // Worked at level 1: 100.0 + 1.25 = 101.25, 100.1 + 2.25 = 102.35 and 100.2 + 3.25 = 103.45.
    // The check runs before timing, so a missing template or table row shows up as an error and
    // not as a fast run.
    if (first != "Deals 101.25 damage to foe 0, then 102.35 and 103.45 for three turns.")
        state.SkipWithError(("the description did not fill: " + first).c_str());
    int64_t length = 0;
    for (auto _ : state)
    {
        Skills& list = *skills.Target();
        // A new parser is made for every skill in every iteration, so its construction is part of
        // the measured cost.
        for (int32_t i = 0; i < list.get_Count(); ++i)
            length += objrt::New<game::SkillDataParser>(list.get_Item(i), nullptr)->GetProcessedValue()->Length();
        benchmark::DoNotOptimize(length);
    }
    state.SetItemsProcessed(state.iterations() * kSkills);
}

// The same entries split at their semicolons and read with std::from_chars, the
// numbers written with snprintf (two decimals, trailing zeros dropped) into the
// same templates.
void BM_Baseline_SkillDescriptions(benchmark::State& state)
{
    using namespace bench_skill_text;
    // Entries and templates are prepared before timing, so reading them from a database or table
    // is not part of this baseline.
    std::vector<std::vector<std::string>> entries(kSkills);
    std::vector<std::string> templates(kSkills);
    for (int i = 0; i < kSkills; ++i)
    {
        entries[i] = {Entry(i, 0), Entry(i, 1), Entry(i, 2)};
        templates[i] = Template(i);
    }
    // Reads straight from the view, with no copy, terminator or locale. If nothing can be parsed,
    // value keeps its 0.0.
    const auto number = [](std::string_view text) {
        double value = 0.0;
        std::from_chars(text.data(), text.data() + text.size(), value);
        return value;
    };
    int64_t length = 0;
    for (auto _ : state)
    {
        for (int i = 0; i < kSkills; ++i)
        {
            const int level = 1 + i % 10;
            // A fresh copy for each skill, because the placeholders are replaced in place and the
            // template is needed again in the next iteration.
            std::string text = templates[i];
            for (int k = 0; k < 3; ++k)
            {
                const std::string& entry = entries[i][k];
                const std::size_t semi = entry.find(';');
                const double value = number(std::string_view(entry).substr(0, semi)) +
                                     number(std::string_view(entry).substr(semi + 1)) * level;
                char printed[64];
                int n = std::snprintf(printed, sizeof printed, "%.2f", value);
                // Skill index 3 at level 4 gives 103 + 1.25 * 4, printed as "108.00" and cut to
                // "108." and then "108"; "121.50" becomes "121.5". Two decimals are always
                // printed, so the loop stops at the point at the latest and zeros of the whole
                // part, as in "120.00", are kept.
                while (n > 0 && printed[n - 1] == '0')
                    --n;
                if (n > 0 && printed[n - 1] == '.')
                    --n;
                const std::string token = "{" + std::to_string(k) + "}";
                // Finds the first occurrence only, which is enough because a template holds each
                // placeholder once.
                const std::size_t at = text.find(token);
                if (at != std::string::npos)
                    text.replace(at, token.size(), printed, static_cast<std::size_t>(n));
            }
            length += static_cast<int64_t>(text.size());
        }
        benchmark::DoNotOptimize(length);
    }
    state.SetItemsProcessed(state.iterations() * kSkills);
}

BENCHMARK(BM_SkillDescriptions)->Name("SkillDescriptions/300_skills");
BENCHMARK(BM_Baseline_SkillDescriptions)->Name("Baseline/SkillDescriptions/from_chars_snprintf_300_skills");

// The arena data of a finished 6v6 arena battle (three enemies defeated, the
// statistics filled) built by the arena controller and written as the JSON text the
// end request carries (without the request's common envelope, which every request
// shares), 100 times; beside rapidjson writing the same keys and numbers.
constexpr int kArenaDataBuilds = 100;

// The finished battle that both arena benchmarks read. Formation, leader and defeated ids are
// copied out as plain numbers for the baseline; the statistics and HP stay in the components on
// the manager object.
struct ArenaBench
{
    objrt::Handle<VantaEngine::GameObject> manager;
    std::vector<objrt::Handle<VantaEngine::GameObject>> units;
    std::vector<int32_t> formation;
    std::vector<int32_t> defeated;
    uint32_t leader = 0;
};

// Puts the handler, statistics and controller on one object, adds six units a side and records a
// few results. The caller has to destroy the units and the manager, as ArenaBench does not do it.
ArenaBench MakeArenaBench()
{
    ArenaBench bench;
    objrt::Ref<VantaEngine::GameObject> manager = objrt::New<VantaEngine::GameObject>(System::String::NewUtf8("ArenaBench"));
    bench.manager = objrt::Handle<VantaEngine::GameObject>(manager);
    objrt::Ref<game::BattleUnitHandler> handler = manager->AddComponent<game::BattleUnitHandler>();
    // Called by hand, before the unit maps are requested and filled below.
    handler->Start();
    objrt::Ref<game::PlayerStatisticData> statistics = manager->AddComponent<game::PlayerStatisticData>();
    objrt::Ref<game::PVPControl> control = manager->AddComponent<game::PVPControl>();
    control->set_enabled(false);
    control->m_unitHandler = handler;
    for (int i = 0; i < 12; ++i)
    {
        objrt::Ref<game::BattleUnitData> unit = HitUnit("Unit", 100, 50, game::ELEMENT_TYPE::FIRE);
        // Units 0 to 5 are the player's and 6 to 11 the opponent's, each side with formation
        // places 0 to 5. Unit 7, for example, is the opponent's place 1 with id 3907.
        const game::UNIT_SIDE side = i < 6 ? game::UNIT_SIDE::PLAYER : game::UNIT_SIDE::OPPONENT;
        unit->set_unitSide(side);
        unit->set_formationIndex(i % 6);
        unit->m_unitID = 3900 + i;
        handler->getUnitMap(side)->Add(i % 6, unit->get_gameObject());
        bench.units.emplace_back(unit->get_gameObject());
    }
    statistics->init();
    // The first three opponents, ids 3906 to 3908, are recorded twice: as objects in the
    // statistics and as plain ids for the baseline's list.
    for (int i = 6; i < 9; ++i)
    {
        statistics->addDefeatedUnit(bench.units[static_cast<size_t>(i)].Target());
        bench.defeated.push_back(3900 + i);
    }
    statistics->addDamageTaken(4321);
    statistics->addHPRecover(765);
    statistics->increaseHeroicRushCnt();
    objrt::Ref<game::GamePlayer> player = game::GameUtility::GetGamePlayer();
    const int32_t index = player->pvp_curr_formation_id;
    // Without stored formations, or with an index outside them, the list stays empty and the
    // baseline writes an empty array.
    if (player->pvp_formations && index >= 0 && index < player->pvp_formations->get_Count())
        for (int32_t id : *player->pvp_formations->get_Item(index))
            bench.formation.push_back(id);
    bench.leader = player->GetPVPLeaderIDForFormation(index);
    return bench;
}

void BM_ArenaData(benchmark::State& state)
{
    // Starts the player and fills the default block if it is missing; both must be there before
    // the arena objects are made.
    PrepareWire();
    TablesScope scope(objrt::New<game::GameMetaManager>());
    ArenaBench bench = MakeArenaBench();
    objrt::Ref<game::PVPControl> control = bench.manager.Target()->GetComponent<game::PVPControl>();
    int64_t length = 0;
    for (auto _ : state)
    {
        for (int i = 0; i < kArenaDataBuilds; ++i)
        {
            // The arena data is built anew and serialised every time, so both the dictionary and
            // the text count towards the result.
            objrt::Ref<System::String> text =
                UlviBase::Json::Serialize(control->createArenaData().As<System::Object>());
            length += text->Length();
        }
        benchmark::DoNotOptimize(length);
    }
    // Clean-up comes after the loop and is not timed. It removes the twelve units first, then the
    // object that carries the handler.
    for (const auto& unit : bench.units)
        VantaEngine::Object::DestroyImmediate(unit.Target());
    VantaEngine::Object::DestroyImmediate(bench.manager.Target());
    state.SetItemsProcessed(state.iterations() * kArenaDataBuilds);
}

// Writes the keys straight into a rapidjson buffer, with no dictionary in between, while still
// reading HP and statistics from the game's components in every build.
void BM_Baseline_ArenaData(benchmark::State& state)
{
    PrepareWire();
    TablesScope scope(objrt::New<game::GameMetaManager>());
    ArenaBench bench = MakeArenaBench();
    objrt::Ref<game::PlayerStatisticData> statistics = bench.manager.Target()->GetComponent<game::PlayerStatisticData>();
    objrt::Ref<game::BattleUnitHandler> handler = bench.manager.Target()->GetComponent<game::BattleUnitHandler>();
    int64_t length = 0;
    for (auto _ : state)
    {
        for (int i = 0; i < kArenaDataBuilds; ++i)
        {
            // Buffer and writer are new for each build, so each one pays for its own memory, as
            // each text of the game's version does.
            rapidjson::StringBuffer buffer;
            rapidjson::Writer<rapidjson::StringBuffer> out(buffer);
            out.StartObject();
            out.Key("formation_arena");
            out.StartObject();
            out.Key("current_formation");
            out.StartArray();
            for (int32_t id : bench.formation)
                out.Int(id);
            out.EndArray();
            out.Key("current_formation_units");
            out.StartArray();
            out.EndArray();
            out.Key("leader_id");
            out.Uint(bench.leader);
            out.EndObject();
            out.Key("arena_result");
            // The result is 1 only when the player's total HP is strictly higher; a tie is written
            // as 2.
            out.Int(handler->GetTotalPlayerHP() > handler->GetTotalEnemyHP() ? 1 : 2);
            out.Key("arena_record");
            out.StartObject();
            // The array is local to the build, so the getters are called each time and not once
            // before the loop.
            const std::pair<const char*, int32_t> counts[] = {
                {"total_hero_rush", statistics->get_heroicRushCnt()},
                {"total_tremendous", statistics->get_totalTremendousCnt()},
                {"total_damage", statistics->get_totalDamageMade()},
                {"total_damage_taken", statistics->get_totalDamageTaken()},
                {"total_hp_recover", statistics->get_totalHPRecover()},
                {"total_overkill_attack", statistics->get_totalOverKillDamageMade()}};
            for (const auto& [key, value] : counts)
            {
                out.Key(key);
                out.Int(value);
            }
            out.Key("total_unit_kill");
            out.StartArray();
            for (int32_t id : bench.defeated)
                out.Int(id);
            out.EndArray();
            out.Key("highest_damage");
            out.Int(statistics->get_maxDamageMadePerTurn());
            out.Key("highest_tremendous");
            out.Int(statistics->get_maxTremendousCntPerTurn());
            out.EndObject();
            out.EndObject();
            // Adds up bytes of UTF-8, whereas the benchmark above adds string lengths; the sums
            // serve only to keep the work from being optimised away.
            length += static_cast<int64_t>(buffer.GetSize());
        }
        benchmark::DoNotOptimize(length);
    }
    for (const auto& unit : bench.units)
        VantaEngine::Object::DestroyImmediate(unit.Target());
    VantaEngine::Object::DestroyImmediate(bench.manager.Target());
    state.SetItemsProcessed(state.iterations() * kArenaDataBuilds);
}

BENCHMARK(BM_ArenaData)->Name("ArenaData/6v6");
BENCHMARK(BM_Baseline_ArenaData)->Name("Baseline/ArenaData/6v6_rapidjson_writer_same_keys_and_numbers");
