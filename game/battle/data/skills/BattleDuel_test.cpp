// A whole fight on the development server's seed rows: three player units
// against three monsters, each acting in order of dexterity through its skills,
// attack records and the statuses' turn ticks, on a fixed seed and the virtual
// clock, until one side is knocked out.
#include "api/services/Random.h"
#include "game/base/CompositeTasks.h"
#include "game/battle/data/MobUnitData.h"
#include "game/battle/data/OneAttack.h"
#include "game/battle/data/PlayerUnitData.h"
#include "game/battle/data/UnitAI.h"
#include "game/battle/data/skills/BattleStatusTestSupport.h"
#include "game/battle/data/skills/DamageProcess.h"
#include "game/battle/data/skills/NewSkill.h"
#include "game/battle/data/skills/OverTimeGroup.h"
#include "game/data/player/PlayerRecords.h"
#include "game/data/player/WaveData.h"
#include "game/data/records/MonsterRecords.h"

#include <algorithm>
#include <set>
#include <string>
#include <vector>

namespace battle_status_test
{
namespace
{
std::vector<std::string>& DuelLog()
{
    static std::vector<std::string> log;
    return log;
}

std::string NameOf(const objrt::Ref<VantaEngine::GameObject>& object)
{
    return objrt::ToUtf8(object->get_name());
}
}

// Notes every change of HP it carries out, and gains the unit's MP share per
// attack when a normal attack made damage.
class DuelControl : public game::BattleUnitControl
{
    OBJRT_CLASS(DuelControl, game::BattleUnitControl)

public:
    void ctor() { game::BattleUnitControl::ctor(); }
    bool updateUnitHPWithDamage(int32_t damage) override
    {
        const bool fatal = game::BattleUnitControl::updateUnitHPWithDamage(damage);
        Note("hit " + std::to_string(damage));
        if (Data()->get_isKOed())
            Note("knocked out");
        return fatal;
    }
    void updateUnitHPWithNonFatalDamage(int32_t amount) override
    {
        game::BattleUnitControl::updateUnitHPWithNonFatalDamage(amount);
        Note("over time " + std::to_string(amount));
        if (Data()->get_isKOed())
            Note("knocked out over time");
    }
    void updateUnitHpWithHeal(int32_t amount) override
    {
        game::BattleUnitControl::updateUnitHpWithHeal(amount);
        Note("heal " + std::to_string(amount));
    }
    void addJumpText(int32_t, game::JumpingNumType) override {}
    void addDamageEffect(Ref<GameObject>, bool) override {}
    void gainMPWhenHitted() override
    {
        if (!Data()->get_isKOed())
            Data()->increaseMP(Data()->getMPGainWhenHitted(nullptr));
    }
    void mpDrain() override { Data()->increaseMP(Data()->getMPDrainPerAttack(nullptr)); }

private:
    void Note(const std::string& what)
    {
        DuelLog().push_back(NameOf(get_gameObject()) + " " + what + " (HP " + std::to_string(Data()->get_HP()) + ")");
    }
};

// Chooses among the living units of both sides by the target bits: the owner
// itself, its allies or its opponents, by HP where the bits ask so, else by
// formation slot; one unless several are asked for.
class DuelHandler : public game::BattleUnitHandler
{
    OBJRT_CLASS(DuelHandler, game::BattleUnitHandler)

public:
    Ref<UnitMap> m_players;
    Ref<UnitMap> m_opponents;

    void ctor()
    {
        game::BattleUnitHandler::ctor();
        m_players = objrt::New<UnitMap>();
        m_opponents = objrt::New<UnitMap>();
    }
    Ref<UnitMap> getUnitMap(game::UNIT_SIDE side) override
    {
        return side == game::UNIT_SIDE::PLAYER ? m_players : m_opponents;
    }
    Ref<Units> getTarget(Ref<GameObject> owner, int32_t type, bool includeKO, bool multiple) override
    {
        Ref<Units> chosen = objrt::New<Units>();
        Ref<game::BattleUnitData> self = owner->GetComponent<game::BattleUnitData>();
        if (type & static_cast<int32_t>(game::PROC_TARGET_TYPE::SELF))
        {
            chosen->Add(owner);
            return chosen;
        }
        const bool allies = (type & 0xFE00) != 0;
        const bool own = self->get_unitSide() == game::UNIT_SIDE::PLAYER;
        Ref<UnitMap> side = (allies == own) ? m_players : m_opponents;
        objrt::RootedVector<Ref<GameObject>> units;
        for (int32_t slot = 0; slot < 9; ++slot)
        {
            Ref<GameObject> unit = nullptr;
            if (side->TryGetValue(slot, unit) && (includeKO || !unit->GetComponent<game::BattleUnitData>()->get_isKOed()))
                units.push_back(unit);
        }
        auto hp = [](const Ref<GameObject>& unit) { return unit->GetComponent<game::BattleUnitData>()->get_HP(); };
        using game::PROC_TARGET_TYPE;
        if (type & (static_cast<int32_t>(PROC_TARGET_TYPE::ENEMY_HIGHEST_HP) |
                    static_cast<int32_t>(PROC_TARGET_TYPE::ALLY_HIGHEST_HP)))
            std::stable_sort(units.begin(), units.end(), [&](auto& a, auto& b) { return hp(a) > hp(b); });
        else if (type & (static_cast<int32_t>(PROC_TARGET_TYPE::ENEMY_LOWEST_HP) |
                         static_cast<int32_t>(PROC_TARGET_TYPE::ALLY_LOWEST_HP)))
            std::stable_sort(units.begin(), units.end(), [&](auto& a, auto& b) { return hp(a) < hp(b); });
        for (const Ref<GameObject>& unit : units)
        {
            chosen->Add(unit);
            if (!multiple)
                break;
        }
        return chosen;
    }
    Ref<Units> getTauntingTarget(Ref<GameObject> owner, bool multiple) override
    {
        Ref<Units> chosen = objrt::New<Units>();
        const bool own = owner->GetComponent<game::BattleUnitData>()->get_unitSide() == game::UNIT_SIDE::PLAYER;
        for (auto entry : *(own ? m_opponents : m_players))
        {
            Ref<game::BattleUnitData> unit = entry.get_Value()->GetComponent<game::BattleUnitData>();
            if (!unit->get_isKOed() && unit->get_isTaunting())
            {
                chosen->Add(entry.get_Value());
                if (!multiple)
                    break;
            }
        }
        return chosen;
    }
};

namespace
{
using namespace game;
using System::String;

constexpr const char* kSeedFolder = VANTA_DEVSERVER_MASTERDATA;
constexpr uint32_t kSeed = 20261231;

class BattleDuel : public BattleStatusFixture
{
protected:
    void SetUp() override
    {
        BattleStatusFixture::SetUp();
        DuelLog().clear();
        Install({"unit_data", "monster_data", "unit_skill_data", "monster_ai_group", "monster_ai", "unit_xp_data",
                 "equipment_data", "class_type_data", "evolution_data", "promotion_growth", "game_variables"},
                kSeedFolder);
        Ref<GameObject> manager = UlviBase::Service::Get<BattleService>()->get_battleManager();
        VantaEngine::Object::DestroyImmediate(Handler(), false);
        m_duel = objrt::Handle<DuelHandler>(manager->AddComponent<DuelHandler>());
    }
    void TearDown() override
    {
        m_duel.Reset();
        m_units.clear();
        DuelLog().clear();
        BattleStatusFixture::TearDown();
    }

    Ref<GameObject> Body(const std::string& name)
    {
        Ref<GameObject> object = objrt::New<GameObject>(String::NewUtf8(name));
        object->AddComponent<DuelControl>();
        object->AddComponent<TaskPool>();
        object->AddComponent<LoopStatusEffectPool>();
        object->AddComponent<RecordingAnimation>();
        return object;
    }
    Ref<BattleUnitData> Player(uint32_t id, int32_t slot, std::initializer_list<uint32_t> pieces)
    {
        Ref<game::Unit> owned = objrt::New<game::Unit>(id);
        owned->rank = 7;
        if (!owned->equipments)
            owned->equipments = objrt::New<game::Unit::Equipments>();
        for (uint32_t piece : pieces)
        {
            Ref<Equipment> item = objrt::New<Equipment>();
            item->equipmentId = piece;
            item->amount = 1;
            owned->equipments->set_Item(String::NewUtf8(std::to_string(piece)), item);
        }
        Ref<PlayerData> data = owned->buildUnitData();
        Ref<GameObject> object = Body("P" + std::to_string(slot) + ":" + std::to_string(id));
        Ref<PlayerUnitData> unit = object->AddComponent<PlayerUnitData>();
        unit->init(data);
        unit->set_unitSide(UNIT_SIDE::PLAYER);
        unit->set_formationIndex(slot);
        m_duel.Target()->m_players->set_Item(slot, object);
        m_units.emplace_back(Ref<BattleUnitData>(unit));
        return unit;
    }
    Ref<BattleUnitData> Monster(int64_t id, int32_t slot)
    {
        Ref<MMobUnitData> record = Manager()->GetMetaObject(id, String::NewUtf8("monster_data")).As<MMobUnitData>();
        Ref<GameObject> object = Body("M" + std::to_string(slot) + ":" + std::to_string(id));
        Ref<MobUnitData> unit = object->AddComponent<MobUnitData>();
        unit->init(objrt::New<MobData>(record));
        unit->set_unitSide(UNIT_SIDE::OPPONENT);
        unit->set_formationIndex(slot);
        m_duel.Target()->m_opponents->set_Item(slot, object);
        m_units.emplace_back(Ref<BattleUnitData>(unit));
        return unit;
    }

    // Runs the task to its end on the virtual clock, a quarter second a frame.
    void Play(const Ref<UlviBase::Task>& task)
    {
        if (!task)
            return;
        if (!task->get_Running())
            task->Start();
        for (int frame = 0; task->get_Running() && frame < 200; ++frame)
            Frames(1, 15);
        EXPECT_FALSE(task->get_Running());
    }
    // Resumes the flow to its end at once, so that no frame runs between its
    // steps.
    void Play(Ref<System::Collections::IEnumerator> flow)
    {
        int steps = 0;
        while (flow && flow->MoveNext() && ++steps < 1000)
        {
        }
        EXPECT_LT(steps, 1000);
    }

    bool SideDown(UNIT_SIDE side)
    {
        for (const auto& unit : m_units)
            if (unit.Target()->get_unitSide() == side && !unit.Target()->get_isKOed())
                return false;
        return true;
    }
    Ref<GameObject> FirstOpponent(const Ref<BattleUnitData>& unit)
    {
        Ref<DuelHandler> handler = m_duel.Target();
        Ref<DuelHandler::Units> taunting = handler->getTauntingTarget(unit->get_gameObject(), false);
        if (taunting->get_Count() > 0)
            return taunting->get_Item(0);
        Ref<DuelHandler::Units> front = handler->getTarget(unit->get_gameObject(), 32, false, false);
        return front->get_Count() > 0 ? front->get_Item(0) : nullptr;
    }

    // One cast of the skill: its pre-damage processes, an attack flow per
    // damage process, then its post-damage processes.
    void Cast(const Ref<BattleUnitData>& unit, const Ref<NewSkill>& skill, const char* what)
    {
        DuelLog().push_back(NameOf(unit->get_gameObject()) + " casts " + what + " " + std::to_string(skill->get_id()));
        Ref<GameObject> owner = unit->get_gameObject();
        Play(Ref<UlviBase::Task>(skill->generatePreDamageSkillTask(owner)));
        if (skill->get_processList())
            for (Ref<SkillProcess> process : *skill->get_processList())
                if (Ref<DamageProcess> damage = process.As<DamageProcess>())
                    Play(damage->genereateTask(owner));
        Play(Ref<UlviBase::Task>(skill->generatePostDamageSkillTask(owner)));
    }

    // The passive skill the unit's rules choose this turn, if any.
    Ref<NewSkill> ChosenPassive(const Ref<BattleUnitData>& unit, int32_t turn)
    {
        if (Ref<PlayerUnitData> player = unit.As<PlayerUnitData>())
            return Chosen(unit, player->get_AIList(), player->get_passiveSkills(), turn);
        Ref<MobUnitData> mob = unit.As<MobUnitData>();
        return mob ? Chosen(unit, mob->get_AIList(), mob->get_passiveSkills(), turn) : nullptr;
    }
    template <class Rules, class Skills>
    static Ref<NewSkill> Chosen(const Ref<BattleUnitData>& unit, const Rules& rules, const Skills& skills, int32_t turn)
    {
        if (!rules || !skills)
            return nullptr;
        for (Ref<UnitAI> rule : *rules)
        {
            const int32_t index = rule->getSkill(unit->get_gameObject(), turn, nullptr);
            if (index >= 0 && index < skills->get_Count() && skills->get_Item(index))
            {
                rule->onSkillCasted();
                return skills->get_Item(index);
            }
        }
        return nullptr;
    }

    // One unit's action: the start-of-turn tick, then (unless stunned) its
    // heroic skill at full MP, a passive skill its rules choose or a normal
    // attack on the opponent in front, then the end-of-turn tick.
    void Act(const Ref<BattleUnitData>& unit, int32_t turn)
    {
        const std::string name = NameOf(unit->get_gameObject());
        Play(unit->updateUnitStatusOverTimesStartTurnFlow());
        if (unit->get_isKOed())
            return;
        if (unit->get_isStunned())
            DuelLog().push_back(name + " is stunned and skips its attack");
        else if (Ref<PlayerUnitData> player = unit.As<PlayerUnitData>();
                 player && player->get_triggeredSkill() && unit->get_MP() >= unit->get_maxMP())
        {
            unit->deductMP(unit->get_MP());
            Cast(unit, player->get_triggeredSkill(), "heroic");
        }
        else if (Ref<NewSkill> passive = ChosenPassive(unit, turn))
            Cast(unit, passive, "passive");
        else if (Ref<GameObject> target = FirstOpponent(unit))
        {
            Ref<OneAttack> attack = objrt::New<OneAttack>(unit->get_gameObject(), target);
            attack->calculateDamage();
            DuelLog().push_back(name + " attacks " + NameOf(target));
            Play(attack->playFlow(nullptr, nullptr));
        }
        if (!unit->get_isKOed())
        {
            Play(unit->triggerStatusOverTimeFlow(Trigger_Point::END_TURN, nullptr));
            Play(unit->updateUnitStatusOverTimesEndTurnFlow());
        }
        for (const auto& each : m_units)
        {
            Ref<BattleUnitData> other = each.Target();
            if (other->get_isKOed() && m_fallen.insert(other.Get()).second)
            {
                Play(other->triggerStatusOverTimeFlow(Trigger_Point::ON_KO, nullptr));
                Play(other->removeAllStatusFlow());
            }
        }
        for (const auto& each : m_units)
        {
            Ref<BattleUnitData> other = each.Target();
            std::string flags;
            for (auto [on, text] : {std::pair{other->get_isStunned(), "stunned"}, {other->get_isPoisoned(), "poisoned"},
                                    {other->get_isBurn(), "burning"}, {other->get_isSilenced(), "silenced"},
                                    {other->get_isTaunting(), "taunting"}})
                if (on)
                    flags += std::string(" ") + text;
            if (!flags.empty())
                DuelLog().push_back(NameOf(other->get_gameObject()) + flags);
        }
    }

    // Wave start: every unit's passive buff task.
    void WaveStart()
    {
        for (const auto& each : m_units)
            Play(each.Target()->generatePassiveBuffTask());
    }
    // Rounds from a fresh seed in order of dexterity (read once a round; players
    // first on a tie, then by slot) until one side is down.
    void Rounds(int32_t rounds)
    {
        ::ReseedScriptRandomForTests(kSeed);
        for (int32_t turn = 1; turn <= rounds; ++turn)
        {
            std::vector<std::pair<int32_t, Ref<BattleUnitData>>> order;
            for (const auto& each : m_units)
                order.emplace_back(each.Target()->getDex(nullptr), each.Target());
            std::stable_sort(order.begin(), order.end(),
                             [](const auto& a, const auto& b) { return a.first > b.first; });
            DuelLog().push_back("round " + std::to_string(turn));
            for (const auto& [dex, unit] : order)
            {
                if (unit->get_isKOed())
                    continue;
                Act(unit, turn);
                if (SideDown(UNIT_SIDE::PLAYER) || SideDown(UNIT_SIDE::OPPONENT))
                    return;
            }
        }
    }

    // Takes the units off the field.
    void Clear()
    {
        for (const auto& each : m_units)
            VantaEngine::Object::DestroyImmediate(each.Target()->get_gameObject());
        m_units.clear();
        m_fallen.clear();
        m_duel.Target()->m_players->Clear();
        m_duel.Target()->m_opponents->Clear();
        DuelLog().clear();
    }

    void LineUp()
    {
        Player(3901, 0, {4901});
        Player(3902, 1, {4902});
        Player(3901, 2, {4901});
        Monster(3601, 0);
        Monster(3601, 1);
        Monster(3602, 2);
    }

    objrt::Handle<DuelHandler> m_duel;
    std::vector<objrt::Handle<BattleUnitData>> m_units;
    // Units whose knock-out steps ran.
    std::set<BattleUnitData*> m_fallen;
};

std::vector<std::string> Hits(const std::vector<std::string>& log)
{
    std::vector<std::string> hits;
    for (const std::string& line : log)
        if (line.find(" hit ") != std::string::npos)
            hits.push_back(line);
    return hits;
}

TEST_F(BattleDuel, SeedUnitsFightUntilOneSideIsDownTheSameWayEveryRun)
{
    LineUp();
    WaveStart();
    // Ember Knight (3901) at level 1 and rank 7: ATK 120 + 2.25 of level growth =
    // 122.25; three War Cries (3504 at skill level 0: +5 % each) and the Bronze
    // Sword (4901: +12 flat) make 122.25 x 1.15 + 12 = 152.5875. Tide Warden
    // (3902): (90 + 2.25) x 1.15 = 106.0875 with the Leather Armor (no attack). The
    // Bone Guard's War Cry gives the monsters +5 %.
    EXPECT_FLOAT_EQ(m_units[0].Target()->getAtk(), 152.5875f);
    EXPECT_FLOAT_EQ(m_units[1].Target()->getAtk(), 106.0875f);
    EXPECT_FLOAT_EQ(m_units[3].Target()->getAtk(), 73.5f);
    EXPECT_FLOAT_EQ(m_units[5].Target()->getAtk(), 94.5f);

    // The first three hits, by dexterity 34 (the two knights, slot order), then
    // 24 (the warden), all on the Cave Bat in front (DEF 10, dark: fire and water
    // are neutral to it). Accuracy 1.4 against dodge 0.12 never misses and a
    // critical hit deals what a normal one does, so a hit is
    // floor(ATK x (1 + s) - 10 / 3), s = -0.2 + 0.4 u. Every attribute read rolls
    // the chance of its records, so an action takes 24 draws and the spreads are
    // the seed's draws 11, 35 and 59:
    //   152.5875 x (1 + 0.0984818) - 3.333 = 164.28 -> 164
    //   152.5875 x (1 + 0.1291065) - 3.333 = 168.96 -> 168
    //   106.0875 x (1 + 0.0245453) - 3.333 = 105.36 -> 105
    ::ReseedScriptRandomForTests(kSeed);
    std::vector<float> draws;
    for (int i = 0; i < 60; ++i)
        draws.push_back(VantaEngine::Random::Range(0.0f, 1.0f));
    EXPECT_FLOAT_EQ(draws[11], 0.746204376f);
    EXPECT_FLOAT_EQ(draws[35], 0.822766304f);
    EXPECT_FLOAT_EQ(draws[59], 0.561363161f);

    Rounds(40);
    const std::vector<std::string> first = DuelLog();
    EXPECT_TRUE(SideDown(UNIT_SIDE::PLAYER) || SideDown(UNIT_SIDE::OPPONENT));
    std::vector<std::string> hits = Hits(first);
    ASSERT_GE(hits.size(), 3u);
    EXPECT_EQ(std::vector<std::string>(hits.begin(), hits.begin() + 3),
              (std::vector<std::string>{"M0:3601 hit 164 (HP 436)", "M0:3601 hit 168 (HP 268)",
                                        "M0:3601 hit 105 (HP 163)"}));
    // Skills played their part: a heroic rush at full MP (the knights' Sunder).
    EXPECT_NE(std::find_if(first.begin(), first.end(),
                           [](const std::string& line) { return line.find("casts heroic 3508") != std::string::npos; }),
              first.end());
    // Knock-outs come from hits only.
    for (const std::string& line : first)
        EXPECT_EQ(line.find("knocked out over time"), std::string::npos) << line;

    Clear();
    LineUp();
    WaveStart();
    Rounds(40);
    EXPECT_EQ(DuelLog(), first);
}

TEST_F(BattleDuel, AStunnedUnitSkipsItsAttackWhileItsStatusesStillTick)
{
    LineUp();
    WaveStart();
    Ref<BattleUnitData> knight = m_units[0].Target();
    Ref<SkillProcess> parent = battle_units_test::Process(Skill_Type::TRIGGERED);
    knight->addStatusOverTime<StunGroup>(objrt::New<OverTimeEffectData>(parent, 0.0f, 1, false, 1.0f));
    ASSERT_TRUE(knight->get_isStunned());
    const int32_t bat = m_units[3].Target()->get_HP();
    Act(knight, 1);
    EXPECT_EQ(DuelLog().front(), "P0:3901 is stunned and skips its attack");
    EXPECT_EQ(m_units[3].Target()->get_HP(), bat);
    // The stun lasted one action: the end-of-action tick took it off.
    EXPECT_FALSE(knight->get_isStunned());
    Act(knight, 2);
    EXPECT_LT(m_units[3].Target()->get_HP(), bat);
}

TEST_F(BattleDuel, DamageOverTimeNeverKnocksOut)
{
    LineUp();
    Ref<BattleUnitData> bat = m_units[3].Target();
    Ref<SkillProcess> parent = battle_units_test::Process(Skill_Type::TRIGGERED);
    // A poison of 20 % of maximum HP a turn on a bat with 1 HP left.
    bat->addStatusOverTime<PoisonGroup>(objrt::New<OverTimeEffectData>(parent, -20.0f, 3, false, 1.0f));
    bat->setHP(1);
    Play(bat->triggerStatusOverTimeFlow(Trigger_Point::END_TURN, nullptr));
    EXPECT_EQ(bat->get_HP(), 1);
    EXPECT_FALSE(bat->get_isKOed());
    EXPECT_EQ(DuelLog(), std::vector<std::string>{"M0:3601 over time 120 (HP 1)"});
}
}
}

OBJRT_REGISTER(battle_status_test::DuelControl, "GameTests", "DuelControl")
{
    c.Ctor(&battle_status_test::DuelControl::ctor);
}

OBJRT_REGISTER(battle_status_test::DuelHandler, "GameTests", "DuelHandler")
{
    c.Ctor(&battle_status_test::DuelHandler::ctor);
}
