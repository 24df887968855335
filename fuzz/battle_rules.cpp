// Skills and AI rules from outside master data: the first byte picks the
// "unit_skill_data" or "monster_ai" table, the rest is that table's dictionary
// form (JSON) filled through the master-data manager beside the demo seed's
// other tables. Every skill record becomes skills of each kind with their
// processes, cast-point tasks and, for its damage processes, attack records
// decided and played between units built in code (a bounded number of steps);
// its other processes act on the target as a cast would. Every AI record
// becomes a rule asked for its skill over turns, HP, statuses, casts, combos,
// knock-outs and dodges. Any bytes give results or managed errors, never a
// crash or an unbounded loop.
#include <cstdint>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "api/GameObject.h"
#include "api/VantaObject.h"
#include "fuzz/support/GameTargets.h"
#include "fuzz/support/GuiWorld.h"
#include "fuzz/support/SeededTables.h"
#include "game/base/CompositeTasks.h"
#include "game/base/GameLoader.h"
#include "game/base/Json.h"
#include "game/base/Service.h"
#include "game/battle/control/BattleControl.h"
#include "game/battle/control/BattleUnitControl.h"
#include "game/battle/control/BattleUnitHandler.h"
#include "game/battle/data/BattleService.h"
#include "game/battle/data/BattleUnitData.h"
#include "game/battle/data/OneAttack.h"
#include "game/battle/data/UnitAI.h"
#include "game/battle/data/skills/DamageProcess.h"
#include "game/battle/data/skills/NewSkill.h"
#include "game/battle/data/skills/OverTimeGroup.h"
#include "game/battle/formulas/BattleStrategy.h"
#include "game/battle/tasks/TaskPool.h"
#include "game/data/meta/GameMetaManager.h"
#include "game/data/meta/MetaTable.h"
#include "game/data/records/MonsterAIRecords.h"
#include "game/data/records/SkillRecords.h"
#include "objrt/exceptions.h"
#include "objrt/gc.h"

namespace fuzz_battle_rules
{
using objrt::Ref;
using VantaEngine::GameObject;

// Answers every target question with the units it holds, each side's map by
// formation slot.
class Handler : public game::BattleUnitHandler
{
    OBJRT_CLASS(Handler, game::BattleUnitHandler)

public:
    Ref<Units> m_units;
    Ref<UnitMap> m_map;

    // Both containers start empty. LLVMFuzzerTestOneInput fills them once the units exist, and
    // since the getters read these fields on each call, units added later are seen.
    void ctor()
    {
        game::BattleUnitHandler::ctor();
        m_units = objrt::New<Units>();
        m_map = objrt::New<UnitMap>();
    }
    // Hands out the shared list itself and ignores the arguments, so every question about any
    // attacker or range is answered with the one target unit added by the entry point.
    Ref<Units> getTarget(Ref<GameObject>, int32_t, bool, bool) override { return m_units; }
    // No unit ever taunts. The answer is a new empty list rather than null, so a caller can loop
    // over it or change it without touching m_units.
    Ref<Units> getTauntingTarget(Ref<GameObject>, bool) override { return objrt::New<Units>(); }
    // The side is ignored: player and opponent questions both get the same map.
    Ref<UnitMap> getUnitMap(game::UNIT_SIDE) override { return m_map; }
};
}

namespace
{
using fuzz_battle_rules::Handler;
using objrt::Ref;
using System::String;
using VantaEngine::GameObject;
namespace VE = VantaEngine;

// Rows of one table that are used per input. The loops count a row before reading it, so rows
// without usable data use up the limit too, and the 25th row ends the loop.
constexpr int kMaxRecords = 24;
// Resumes of one attack flow: its hits and waits end well within this.
constexpr int kMaxSteps = 64;
// Frames of 0.25 s run after each input.
constexpr int kSettleFrames = 6;

// The order gives the selector byte its meaning: an even byte picks the first entry, an odd one
// the second. Reordering or adding entries changes what stored inputs stand for.
const char* const kTables[] = {"unit_skill_data", "monster_ai"};
const char* const kSeedTables[] = {"unit_skill_data", "monster_ai", "game_variables"};

// The seed tables are read on the first call and kept for the life of the process, so later inputs
// do no file reading here.
const std::vector<std::string>& Seeds()
{
    static const std::vector<std::string> seeds = vanta::fuzz::ReadSeedTables(kSeedTables);
    return seeds;
}

using vanta::fuzz::Try;

// Each call allocates a new object, so no two stats of a unit share a pair.
Ref<game::UnitBaseAttribute> Pair(float initial)
{
    return objrt::New<game::UnitBaseAttribute>(initial, 0.0f);
}

// A unit built in code on a new object, at the formation slot and side.
Ref<game::BattleUnitData> MakeUnit(game::ELEMENT_TYPE element, int32_t slot, game::UNIT_SIDE side,
                                   std::vector<Ref<GameObject>>& made)
{
    Ref<game::UnitBaseData> base = objrt::New<game::UnitBaseData>();
    base->m_elementType = element;
    base->m_attackType = game::Attack_Type::Melee;
    base->HP = Pair(1000);
    base->MP = Pair(100);
    base->ATK = Pair(150);
    base->DEF = Pair(40);
    base->DEX = Pair(10);
    base->REC = Pair(10);
    base->HitAccuracy = Pair(90);
    base->Dodge = Pair(10);
    base->CriticalChance = Pair(20);
    base->CriticalDmg = Pair(150);
    base->Speed = Pair(2);
    // One zero entry per debuff kind, so an index below kDebuffCount always finds an attribute in
    // the list.
    base->DebuffResists = objrt::New<game::UnitBaseData::Attributes>();
    for (int32_t i = 0; i < game::UnitBaseData::kDebuffCount; ++i)
        base->DebuffResists->Add(Pair(0));
    // The list holds pointers to the fields. Looping over copies of the references would fill only
    // the copies and leave the fields of base unset.
    for (Ref<game::UnitBaseAttribute>* field :
         {&base->MPDrain, &base->HPDrain, &base->MPGainOnBattleEnd, &base->HPGainOnBattleEnd, &base->MPGainWhenHitted,
          &base->MPGainOnTargetKO, &base->HPGainWhenHitted, &base->ElementWeaknessBonus, &base->ComboCoolDownReduction})
        *field = Pair(0);
    Ref<game::UnitData> definition = objrt::New<game::UnitData>();
    definition->set_unitBaseData(base);
    Ref<GameObject> object = objrt::New<GameObject>(String::NewUtf8("Unit"));
    // Recorded before any component is added: if a later step throws, the caller's Try ends the
    // setup, yet the object is still in the list that the entry point destroys.
    made.push_back(object);
    object->AddComponent<game::BattleUnitControl>();
    object->AddComponent<game::TaskPool>();
    Ref<game::BattleUnitData> unit = object->AddComponent<game::BattleUnitData>();
    unit->init(definition);
    // A braced list needs a single element type, so these fields are converted to the base
    // reference first. The next list does without because its fields already share one type.
    for (Ref<game::UnitAttribute> attribute :
         {Ref<game::UnitAttribute>(unit->MaxHP), Ref<game::UnitAttribute>(unit->MaxMP),
          Ref<game::UnitAttribute>(unit->ATK), Ref<game::UnitAttribute>(unit->DEF), Ref<game::UnitAttribute>(unit->DEX),
          Ref<game::UnitAttribute>(unit->REC), Ref<game::UnitAttribute>(unit->Speed)})
        attribute->initBaseValue();
    for (Ref<game::UnitAttribute> share : {unit->HitAccuracy, unit->Dodge, unit->CriticalChance, unit->CriticalDmg,
                                           unit->ElementWeaknessBonus, unit->ComboCoolDownReduction})
        share->initBaseValue();
    unit->initDynamicStates();
    unit->set_formationIndex(slot);
    unit->set_unitSide(side);
    return unit;
}

// Resumes the flow at most kMaxSteps times.
void Run(Ref<System::Collections::IEnumerator> flow)
{
    // A null flow does nothing. The step count is tested before MoveNext, so a flow that never
    // ends is resumed 64 times and then dropped unfinished. The yielded value is not looked at, so
    // a wait takes no time here.
    for (int step = 0; flow && step < kMaxSteps && flow->MoveNext(); ++step)
    {
    }
}

// Resumes the task's own coroutine, or those of its parallel parts, each at
// most kMaxSteps times; nested parts a few levels deep.
void RunTask(const Ref<UlviBase::Task>& task, int depth = 0)
{
    // The outermost task has depth 0, so parts at depths 1 to 3 run and those at depth 4 are
    // skipped. This also ends the descent when a group contains itself.
    if (!task || depth > 3)
        return;
    // Parts run one after the other, each to its end or its step limit, not interleaved as they
    // would be over frames. The group's own coroutine is not resumed.
    if (Ref<UlviBase::ParallelTasks> parallel = task.As<UlviBase::ParallelTasks>())
    {
        if (parallel->m_tasks)
            for (Ref<UlviBase::Task> part : *parallel->m_tasks)
                RunTask(part, depth + 1);
        return;
    }
    Run(task->get_coroutine());
}

// Errors are caught at several levels: reading the row, one skill kind, and one step of a process.
// A managed error therefore costs only the rest of its own level, and sibling processes, kinds and
// rows still run.
void Skills(const Ref<game::GameMetaManager>& manager, const Ref<game::BattleUnitData>& attacker,
            const Ref<game::BattleUnitData>& target)
{
    auto records = manager->GetMetaTable<UlviBase::MetaTable<game::MUnitSkillData>>("unit_skill_data")->data;
    if (!records)
        return;
    int count = 0;
    for (auto row : *records)
    {
        if (++count > kMaxRecords)
            break;
        // Declared outside the lambda so that the result outlives it. If the read throws, base
        // stays null and the row is skipped.
        Ref<game::SkillBaseData> base = nullptr;
        Try([&] { base = row.value->get_baseData(); });
        if (!base)
            continue;
        Ref<game::SkillData> data = objrt::New<game::SkillData>(base);
        // The level comes from the record's own ID, so an input always replays the same way while
        // different rows reach different levels. For example, ID 1007 gives 1007 % 6 = 5.
        data->set_level(static_cast<int32_t>(row.value->get_ID() % 6));
        // All three kinds are built from the same data object, so anything one skill changes in it
        // is seen by the next.
        for (game::Skill_Type type : {game::Skill_Type::TRIGGERED, game::Skill_Type::PASSIVE, game::Skill_Type::BUFF})
            Try([&] {
                Ref<game::NewSkill> skill = objrt::New<game::NewSkill>(data, type);
                (void)skill->get_id();
                (void)skill->get_baseMP();
                (void)skill->generatePreDamageSkillTask(attacker->get_gameObject());
                (void)skill->generatePostDamageSkillTask(attacker->get_gameObject());
                for (Ref<game::SkillProcess> process : *skill->get_processList())
                {
                    Try([&] { (void)process->parseTurnData(0, game::SkillProcess::kTurnColumn); });
                    // The target list is empty: parsing and the apply call are exercised without
                    // handing over a unit.
                    Try([&] {
                        process->applyBuffs(process->parseBuffData(game::SkillProcess::kBuffPairs, 0, 2, true, false),
                                            objrt::New<game::SkillProcess::Targets>());
                    });
                    Ref<game::DamageProcess> damage = process.As<game::DamageProcess>();
                    // OneAttack needs a damage process, so the other kinds have their generated
                    // task run instead and leave the loop body here.
                    if (!damage)
                    {
                        // The process acts on the target as a cast would.
                        Try([&] { RunTask(process->genereateTask(attacker->get_gameObject())); });
                        continue;
                    }
                    // The task is only generated, not resumed. The hit itself is played directly
                    // through the attack record below.
                    Try([&] { (void)damage->genereateTask(attacker->get_gameObject()); });
                    Try([&] {
                        Ref<game::OneAttack> attack = objrt::New<game::OneAttack>(
                            attacker->get_gameObject(), target->get_gameObject(), damage);
                        // The damage is decided first, because the critical flag and the flow are
                        // read from the same attack record afterwards.
                        attack->calculateDamage();
                        (void)attack->get_hasCritical();
                        Run(attack->playFlow(nullptr, nullptr));
                        // Restores the HP so that damage does not add up from one attack to the
                        // next. It is reached only when nothing above throws; otherwise the next
                        // attack meets the target as this one left it.
                        target->setHP(1.0f);
                    });
                }
            });
    }
}

// Here unit is the one asking for a skill, and ally is the one whose HP and dodge flag are varied.
// The entry point passes the skills' target as unit, so it arrives in whatever state Skills left
// it.
void Rules(const Ref<game::GameMetaManager>& manager, const Ref<game::BattleUnitData>& unit,
           const Ref<game::BattleUnitData>& ally, const Ref<game::BattleControl>& control)
{
    auto records = manager->GetMetaTable<UlviBase::MetaTable<game::MMobAI>>("monster_ai")->data;
    if (!records)
        return;
    int count = 0;
    for (auto row : *records)
    {
        if (++count > kMaxRecords)
            break;
        Ref<game::UnitAIData> data = nullptr;
        Try([&] { data = row.value->get_AIData(); });
        if (!data)
            continue;
        Try([&] {
            Ref<game::UnitAI> rule = objrt::New<game::UnitAI>(data);
            (void)rule->get_isInsertActionAI();
            // Nine turns on one rule object, so conditions it remembers carry over from turn to
            // turn. The start at -1 also tries a turn number and a combo count below zero.
            for (int32_t turn = -1; turn < 8; ++turn)
            {
                control->set_comboCastedCount(turn);
                // Nothing in this function empties the list, so it grows by one entry per turn and
                // later records are asked with the entries of earlier ones.
                control->get_skillsCastedWithinOneTurn()->Add(turn);
                // True on turns 0, 2, 4 and 6. For turn -1 the remainder is -1, not 0, so the flag
                // is false.
                ally->set_dodgedAnAttack(turn % 2 == 0);
                // Turn -1 gives 0, the knock-out case; turn 3 gives 0.5 and turn 7 gives 1.
                ally->setHP(static_cast<float>(turn + 1) / 8.0f);
                // A negative result means that no skill was chosen. Only a chosen one is reported
                // as cast and has the conditions reset, so a rule that declines keeps its state
                // for the next turn.
                if (rule->getSkill(unit->get_gameObject(), turn, ally->get_gameObject()) >= 0)
                {
                    rule->onSkillCasted();
                    rule->resetConditions();
                }
            }
        });
    }
}
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    vanta::fuzz::GameScriptWorld();
    if (size == 0)
        return 0;
    // For example, selector byte 7 gives 7 % 2 = 1, the "monster_ai" table. The empty input has
    // already returned, so data[0] exists and size - 1 below cannot wrap; a single byte gives an
    // empty table text.
    const char* table = kTables[data[0] % std::size(kTables)];
    Ref<game::GameMetaManager> manager = vanta::fuzz::InstallSeededTables(
        kSeedTables, Seeds(), table, std::string_view(reinterpret_cast<const char*>(data) + 1, size - 1));

    std::vector<objrt::Ref<VE::GameObject>> made;
    objrt::Ref<VE::GameObject> battleManager = objrt::New<VE::GameObject>(String::NewUtf8("BattleManager"));
    made.push_back(battleManager);
    Ref<Handler> handler = battleManager->AddComponent<Handler>();
    Ref<game::BattleControl> control = battleManager->AddComponent<game::BattleControl>();
    UlviBase::Service::Get<game::BattleService>()->set_battleManager(battleManager);
    Ref<game::BattleStrategy> formulas = UlviBase::Service::Get<game::BattleStrategy>();
    // The modifiers are set by hand on each input, so the damage formulas start from the same
    // fixed numbers whichever table the input replaces.
    formulas->m_elementBonus = 25.0f;
    formulas->m_comboBaseModifier = 1.5f;
    formulas->m_comboElementBonus = 0.2f;
    // One Try covers the setup and both runs. An error that escapes from building a unit or from
    // Skills skips Rules, but the settling frames and the cleanup below still happen.
    Try([&] {
        Ref<game::BattleUnitData> attacker =
            MakeUnit(game::ELEMENT_TYPE::FIRE, 0, game::UNIT_SIDE::PLAYER, made);
        Ref<game::BattleUnitData> target =
            MakeUnit(game::ELEMENT_TYPE::EARTH, 3, game::UNIT_SIDE::OPPONENT, made);
        Ref<game::BattleUnitData> ally = MakeUnit(game::ELEMENT_TYPE::WATER, 1, game::UNIT_SIDE::OPPONENT, made);
        handler->m_units->Add(target->get_gameObject());
        handler->m_map->Add(0, target->get_gameObject());
        handler->m_map->Add(1, ally->get_gameObject());
        // Statuses for the rules to read and the hits to meet.
        Ref<game::SkillProcess> parent =
            objrt::New<game::SkillProcess>(Ref<game::ProcessData>(nullptr), game::Skill_Type::PASSIVE, 0);
        ally->addStatusOverTime<game::PoisonGroup>(objrt::New<game::OverTimeEffectData>(parent, -5.0f, 3, true, false));
        ally->DEF->addStatus(objrt::New<game::OverTimeEffectData>(parent, -0.2f, 3, true, false));
        Ref<game::ShieldEffectData> shield = objrt::New<game::ShieldEffectData>(parent);
        // The constructor takes only the parent process, so the shield's strength and duration are
        // filled in before it is attached to the target.
        shield->m_hp = 40;
        shield->m_turn = 99;
        target->addStatusOverTime<game::ShieldGroup>(shield);
        target->addStatusOverTime<game::DmgReflectGroup>(
            objrt::New<game::OverTimeEffectData>(parent, 0.1f, 99, true, 1.0f));
        // Both run on every input: the table that the selector did not pick comes from the seed.
        // Skills goes first, before Rules changes the ally's HP and the combo state.
        Skills(manager, attacker, target);
        Rules(manager, target, ally, control);
    });
    // The tasks the hits started (numbers, texts, task pools' checks) end within
    // a few frames.
    for (int frame = 0; frame < kSettleFrames; ++frame)
        vanta::fuzz::GameScriptWorld().player->Frame(15);
    // Destroyed only after the settling frames, so tasks still running there find their objects.
    for (const objrt::Ref<VE::GameObject>& object : made)
        VE::Object::DestroyImmediate(object);
    // The service, the reload event and the loader are reached from outside this input. Clearing
    // them before the collection keeps them from holding this input's objects or passing them on
    // to the next one.
    UlviBase::Service::Get<game::BattleService>()->set_battleManager(nullptr);
    UlviBase::MetaManager::S().OnMetaReFetched = nullptr;
    UlviBase::GameLoader::set_Instance(nullptr);
    // Coroutine handles own native records that their finalizers free.
    for (int pass = 0; pass < 2; ++pass)
    {
        // Finalizers run in the first pass may let go of further objects, which the second
        // collection can then find.
        objrt::gc::Collect();
        objrt::gc::RunPendingFinalizers();
    }
    // The comparison is made only at the end of a batch, not after each input, and comes after the
    // cleanup.
    if (vanta::fuzz::BatchEnds())
        vanta::fuzz::CheckSeededTablesUnchanged();
    return 0;
}

using namespace objrt::attrs;

OBJRT_REGISTER(fuzz_battle_rules::Handler, "FuzzBattleRules", "Handler")
{
    // Registers ctor with the runtime class, which is what sets up the two containers when the
    // component is created. The name c is supplied by the macro.
    c.Ctor(&fuzz_battle_rules::Handler::ctor);
}
