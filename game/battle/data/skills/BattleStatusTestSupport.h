/*
 * Wires a small battle together so that skill processes can run against doubles and be checked
 * afterwards. SetUp puts the handler double and a real BattleControl on one manager object and
 * registers that object with BattleService, while Unit builds a unit whose components include the
 * recording control and animation. A test fills the handler's lists, builds a process from a
 * record, drives its coroutine with Drain and then reads what the doubles stored. The handler
 * answers only from what a test gave it, so a unit made by Unit is unknown to it until it is
 * added.
 */
#pragma once
// Shared pieces of the battle status tests: a control double that records what
// reaches a unit (numbers, HP changes, hit reactions, follow-ups) and still
// changes its battle state, a unit handler double that answers the targets and
// unit maps it is given, an animation double, a fixture with a battle manager,
// the formula service's tuning values and units built in code, and skill
// process records built in code.
#include "api/services/Time.h"
#include "game/base/Service.h"
#include "game/battle/control/BattleControl.h"
#include "game/battle/control/BattleUnitControl.h"
#include "game/battle/control/BattleUnitHandler.h"
#include "game/battle/data/BattleService.h"
#include "game/battle/data/BattleUnitsTestSupport.h"
#include "game/battle/data/skills/SkillProcess.h"
#include "game/battle/formulas/BattleStrategy.h"
#include "game/battle/presentation/AnimationPlayer.h"
#include "game/battle/presentation/LoopResourcePool.h"
#include "game/battle/tasks/TaskPool.h"
#include "game/content/BattleAssetServices.h"
#include "runtime/player/TimeManager.h"

#include <initializer_list>
#include <string>
#include <vector>

namespace battle_status_test
{
using objrt::Ref;
using VantaEngine::GameObject;

// Managed classes hold managed lists only.
using Ints = System::Collections::Generic::List<int32_t>;
using Floats = System::Collections::Generic::List<float>;

// A process record of the type aimed at `target` (the caster when not given),
// with these variables.
inline Ref<game::ProcessData> ProcessRecord(game::PROC_TYPE type, int32_t target,
                                            std::initializer_list<const char*> variables)
{
    // Variables keep their order, and an empty string becomes an entry like any other. Callers
    // rely on this to leave a column blank without shifting the columns after it.
    Ref<game::ProcessData> record = objrt::New<game::ProcessData>();
    record->set_type(type);
    record->set_TargetType(target);
    Ref<game::ProcessData::Texts> list = objrt::New<game::ProcessData::Texts>();
    for (const char* variable : variables)
        list->Add(System::String::NewUtf8(variable));
    // With no variables the record gets an empty list, not null.
    record->set_varList(list);
    return record;
}
inline Ref<game::ProcessData> ProcessRecord(game::PROC_TYPE type, std::initializer_list<const char*> variables)
{
    return ProcessRecord(type, game::SkillProcess::kSelfTarget, variables);
}

class RecordingControl : public game::BattleUnitControl
{
    OBJRT_CLASS(RecordingControl, game::BattleUnitControl)

public:
    // Numbers shown (amount, style), HP damage and when it landed, hit
    // reactions (1 last hit + 2 critical), normal follow-ups and MP drains.
    Ref<Ints> m_numbers;
    // Runs parallel to m_numbers: entry i of both comes from the same addJumpText call.
    Ref<Ints> m_styles;
    Ref<Ints> m_damages;
    // Runs parallel to m_damages, one time for each recorded damage.
    Ref<Floats> m_damageTimes;
    Ref<Ints> m_reactions;
    Ref<Ints> m_followUps;
    int32_t m_drains;

    void ctor()
    {
        // The base is set up first; the lists are then created here so that the overrides below
        // have something to add to.
        game::BattleUnitControl::ctor();
        m_numbers = objrt::New<Ints>();
        m_styles = objrt::New<Ints>();
        m_damages = objrt::New<Ints>();
        m_damageTimes = objrt::New<Floats>();
        m_reactions = objrt::New<Ints>();
        m_followUps = objrt::New<Ints>();
    }
    bool updateUnitHPWithDamage(int32_t damage) override
    {
        // Recorded before the base runs, so the list holds the damage as it was passed in,
        // whatever the base makes of it. The base's result is returned unchanged, and the unit's
        // HP still changes.
        m_damages->Add(damage);
        m_damageTimes->Add(VantaEngine::Time::get_time());
        return game::BattleUnitControl::updateUnitHPWithDamage(damage);
    }
    void addJumpText(int32_t amount, game::JumpingNumType type) override
    {
        // The base is not called: the number is only noted. The style is stored as its integer
        // value, so tests compare it with a cast enum.
        m_numbers->Add(amount);
        m_styles->Add(static_cast<int32_t>(type));
    }
    // Drops the effect and leaves no record of it.
    void addDamageEffect(Ref<GameObject>, bool) override {}
    void doHittedAnimation(bool isLast, bool isCritical) override
    {
        // Packs both flags into one number: a plain hit adds 0, the last hit 1, a critical 2, and
        // a critical last hit 1 + 2 = 3. A plain hit still adds its 0, so the list's length is the
        // number of reactions.
        m_reactions->Add((isLast ? 1 : 0) + (isCritical ? 2 : 0));
    }
    void postNormalDamage(Ref<game::OneAttack> attack, int32_t total) override
    {
        // Only the total is kept, not the attack. The base call after it keeps the real follow-up
        // going.
        m_followUps->Add(total);
        game::BattleUnitControl::postNormalDamage(attack, total);
    }
    // Counts the call without running the base.
    void mpDrain() override { ++m_drains; }
};

// Copies a managed list into a native vector, in order, so that a test can compare it with a plain
// list of values. The list is dereferenced at once and must not be null.
template <class T> std::vector<T> Values(const Ref<System::Collections::Generic::List<T>>& list)
{
    std::vector<T> values;
    for (T value : *list)
        values.push_back(value);
    return values;
}

class HandlerDouble : public game::BattleUnitHandler
{
    OBJRT_CLASS(HandlerDouble, game::BattleUnitHandler)

public:
    using Units = game::BattleUnitHandler::Units;
    // What getTarget answers with, in this order; a test fills it. The other lists and maps work
    // the same way for their own questions.
    Ref<Units> m_targets;
    Ref<Units> m_taunting;
    Ref<UnitMap> m_players;
    Ref<UnitMap> m_opponents;
    // The last question's arguments.
    int32_t m_askedType;
    // Set by getTarget alone, together with the type; a question for taunting targets leaves both
    // as they were.
    objrt::Bool m_askedMultiple;

    void ctor()
    {
        game::BattleUnitHandler::ctor();
        m_targets = objrt::New<Units>();
        m_taunting = objrt::New<Units>();
        m_players = objrt::New<UnitMap>();
        m_opponents = objrt::New<UnitMap>();
    }
    Ref<Units> getTarget(Ref<GameObject>, int32_t type, bool, bool multiple) override
    {
        // The type is noted but does not filter the answer: whichever units the test listed come
        // back for any type.
        m_askedType = type;
        m_askedMultiple = multiple;
        // A new list for each question, so a caller that edits its answer does not change
        // m_targets.
        Ref<Units> copy = objrt::New<Units>();
        for (Ref<GameObject> unit : *m_targets)
        {
            copy->Add(unit);
            // A question for a single target stops after the first unit: with three units listed,
            // the answer holds one. With none listed it is an empty list, not null.
            if (!multiple)
                break;
        }
        return copy;
    }
    Ref<Units> getTauntingTarget(Ref<GameObject>, bool multiple) override
    {
        // Same rule as getTarget, but read from m_taunting and without noting the question.
        Ref<Units> copy = objrt::New<Units>();
        for (Ref<GameObject> unit : *m_taunting)
        {
            copy->Add(unit);
            if (!multiple)
                break;
        }
        return copy;
    }
    Ref<UnitMap> getUnitMap(game::UNIT_SIDE side) override
    {
        // Hands out the stored map itself, so changes made by the caller stay in the double. A
        // side other than PLAYER gets the opponents.
        return side == game::UNIT_SIDE::PLAYER ? m_players : m_opponents;
    }
};

class RecordingAnimation : public game::AnimationPlayer
{
    OBJRT_CLASS(RecordingAnimation, game::AnimationPlayer)

public:
    using Calls = System::Collections::Generic::List<Ref<System::String>>;
    Ref<Calls> m_calls;

    void ctor()
    {
        game::AnimationPlayer::ctor();
        m_calls = objrt::New<Calls>();
    }
    float play(game::UnitAnimName name, bool withSound) override
    {
        // The animation is written as its enum number, so value 3 with sound reads "play 3 sound"
        // and without it "play 3". The base is not called, and the length returned is zero.
        Call("play " + std::to_string(static_cast<int>(name)) + (withSound ? " sound" : ""));
        return 0.0f;
    }
    void clearEffect() override { Call("clearEffect"); }
    void updateUnitPoisionColor(bool on) override { Call(on ? "poison on" : "poison off"); }
    std::vector<std::string> calls()
    {
        // Native copies of the texts in call order, ready to compare with string literals.
        std::vector<std::string> texts;
        for (Ref<System::String> call : *m_calls)
            texts.push_back(objrt::ToUtf8(call));
        return texts;
    }

private:
    // The three overrides all write through here, so m_calls shows their order relative to each
    // other, such as a clearEffect before a play.
    void Call(const std::string& text) { m_calls->Add(System::String::NewUtf8(text)); }
};

class BattleStatusFixture : public battle_units_test::BattleUnitsFixture
{
protected:
    void SetUp() override
    {
        // Has to come first: the next line already uses m_Player, which belongs to the base
        // fixture.
        battle_units_test::BattleUnitsFixture::SetUp();
        // Lets a single frame advance by up to one second before its time step is capped.
        m_Player->time->SetMaximumDeltaTime(1.0f);
        Ref<GameObject> manager = objrt::New<GameObject>(System::String::NewUtf8("BattleManager"));
        m_handler = objrt::Handle<HandlerDouble>(manager->AddComponent<HandlerDouble>());
        m_control = objrt::Handle<game::BattleControl>(manager->AddComponent<game::BattleControl>());
        // Registered once both components are on the object, so code that gets the manager from
        // the service finds them there.
        UlviBase::Service::Get<game::BattleService>()->set_battleManager(manager);
        Ref<game::BattleStrategy> formulas = Formulas();
        // Written to the service's shared instance, the same one Formulas() returns, so a test can
        // replace a value there before it runs a process.
        formulas->m_elementBonus = 25.0f;
        formulas->m_comboBaseModifier = 1.5f;
        formulas->m_comboElementBonus = 0.2f;
        // Stand-in prefabs of the looping status effects the processes show.
        Ref<game::EffectAssetService> effects = UlviBase::Service::Get<game::EffectAssetService>();
        // A pool that already exists keeps its other entries. The names below go in with set_Item,
        // which overwrites, so running SetUp again with the same service does not clash on them.
        if (!effects->m_effectPool)
            effects->m_effectPool = objrt::New<game::EffectAssetService::Pool>();
        for (const char* name : {"FXw_Generic_ShieldFx", "FXw_TauntFx", "FXw_ReflectFx"})
            effects->m_effectPool->set_Item(System::String::NewUtf8(name),
                                            objrt::New<GameObject>(System::String::NewUtf8(name)));
    }

    // A unit with its battle state, a recording control, a task pool, a looping
    // effect pool and an animation double.
    Ref<game::BattleUnitData> Unit(const battle_units_test::Stats& stats, const char* name = "Unit",
                                   game::UNIT_SIDE side = game::UNIT_SIDE::PLAYER, int32_t slot = 0)
    {
        Ref<game::BattleUnitData> unit = battle_units_test::MakeUnit(stats, name);
        unit->set_unitSide(side);
        unit->set_formationIndex(slot);
        Ref<GameObject> object = unit->get_gameObject();
        // The doubles sit on the unit's own object and derive from the real component classes, so
        // a process that asks for a BattleUnitControl gets the recording one.
        object->AddComponent<RecordingControl>();
        object->AddComponent<game::TaskPool>();
        object->AddComponent<game::LoopStatusEffectPool>();
        object->AddComponent<RecordingAnimation>();
        return unit;
    }
    static Ref<RecordingControl> ControlOf(const Ref<game::BattleUnitData>& unit)
    {
        // Gives null for a unit that was not built by Unit or given the double in some other way.
        return unit->get_gameObject()->GetComponent<RecordingControl>();
    }
    static Ref<RecordingAnimation> AnimationOf(const Ref<game::BattleUnitData>& unit)
    {
        return unit->get_gameObject()->GetComponent<RecordingAnimation>();
    }
    // Marks a looping effect as shown on the unit.
    static void ShowEffect(const Ref<game::BattleUnitData>& unit, const char* name)
    {
        // Writes a bare object with this name straight into the running pool; no effect is
        // started. Marking the same name twice just replaces the object.
        unit->get_gameObject()->GetComponent<game::LoopStatusEffectPool>()->get_runningResourcePool()->set_Item(
            System::String::NewUtf8(name), objrt::New<GameObject>(System::String::NewUtf8(name)));
    }
    static bool Shows(const Ref<game::BattleUnitData>& unit, const char* name)
    {
        // Looks only at the key, so it sees names put in by ShowEffect as well as those the
        // running pool got from the code under test.
        return unit->get_gameObject()->GetComponent<game::LoopStatusEffectPool>()->get_runningResourcePool()->ContainsKey(
            System::String::NewUtf8(name));
    }
    // Resumes a coroutine until it ends; the number of resumes that yielded.
    static int Drain(Ref<System::Collections::IEnumerator> coroutine, int limit = 100)
    {
        // A coroutine that yields twice answers true, true, false, which gives 2. Only MoveNext is
        // called: whatever was yielded is neither waited for nor run, and game time does not move.
        // A result equal to `limit` means the loop stopped there, perhaps before the end.
        int yields = 0;
        while (yields < limit && coroutine->MoveNext())
            ++yields;
        return yields;
    }

    static Ref<game::BattleStrategy> Formulas() { return UlviBase::Service::Get<game::BattleStrategy>(); }
    // Valid after SetUp, which fills both handles.
    Ref<HandlerDouble> Handler() const { return m_handler.Target(); }
    Ref<game::BattleControl> Control() const { return m_control.Target(); }

    // Handles: the fixture lives in native memory.
    objrt::Handle<HandlerDouble> m_handler;
    objrt::Handle<game::BattleControl> m_control;
};
}
