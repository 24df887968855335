// The battle units: the 31 attribute readers of a unit carrying three statuses on
// each attribute, beside plain C++ summing the same floats from vectors of
// structs, with the same chance draw of the engine's generator per status.
// Also the movement coroutines, the task pool, a hit, the drops, the action order
// and the target rules.
#include "bench/support/GameBenchSupport.h"

namespace bench_battle
{
// A unit control that shows nothing: the bench measures the hits alone.
class QuietControl : public game::BattleUnitControl
{
    // Pairs with the OBJRT_REGISTER block at the end of the file, which records the constructor
    // under this class name. A rename has to be made in both places.
    OBJRT_CLASS(QuietControl, game::BattleUnitControl)

public:
    void ctor() { game::BattleUnitControl::ctor(); }
    // Empty on purpose: a landed hit that asks the control for a floating number gets none, so
    // BM_BattleHit times the damage work without any label work.
    void addJumpText(int32_t, game::JumpingNumType) override {}
};

// A drop of a fixed size, as its sprite would measure.
class SizedDrop : public game::DropItem
{
    OBJRT_CLASS(SizedDrop, game::DropItem)

public:
    void ctor() { game::DropItem::ctor(); }
    // The height matters to the comparison: BM_Baseline_DropBounce lands its drops 0.25 above the
    // end point, half of the 0.5 returned here. Change one and the other has to follow, or the two
    // rows compute different bounces.
    VantaEngine::Vector3 getSize() override { return VantaEngine::Vector3(0.5f, 0.5f, 0.0f); }
};
}

// The battle units' attribute reads (see the top of this file).
constexpr int kAttributes = 31;

// Gathers a unit's attributes in a fixed order: ten named ones, then the debuff resists, then ten
// more. With eleven resists that makes the 31 of kAttributes. BM_Baseline_AttributeReads relies on
// this order, since its parent links are positions in it: resists at 10 to 20, Speed at 21, the
// drains and gains at 22 to 28, the last two at 29 and 30.
std::vector<objrt::Ref<game::UnitAttribute>> Attributes(const objrt::Ref<game::BattleUnitData>& unit)
{
    std::vector<objrt::Ref<game::UnitAttribute>> all = {
        unit->MaxHP, unit->MaxMP, unit->ATK, unit->DEF, unit->DEX, unit->REC, unit->HitAccuracy, unit->Dodge,
        unit->CriticalChance, unit->CriticalDmg};
    for (objrt::Ref<game::UnitAttribute> resist : *unit->DebuffResists)
        all.push_back(resist);
    // A braced list in a range-for needs one element type. The first eight fields are declared
    // with other Ref types and are wrapped to bring them to UnitAttribute; the last two can go in
    // as they are.
    for (objrt::Ref<game::UnitAttribute> more :
         {objrt::Ref<game::UnitAttribute>(unit->Speed), objrt::Ref<game::UnitAttribute>(unit->MPDrain),
          objrt::Ref<game::UnitAttribute>(unit->HPDrain), objrt::Ref<game::UnitAttribute>(unit->MPGainOnBattleEnd),
          objrt::Ref<game::UnitAttribute>(unit->HPGainOnBattleEnd),
          objrt::Ref<game::UnitAttribute>(unit->MPGainWhenHitted),
          objrt::Ref<game::UnitAttribute>(unit->MPGainOnTargetKO),
          objrt::Ref<game::UnitAttribute>(unit->HPGainWhenHitted), unit->ElementWeaknessBonus,
          unit->ComboCoolDownReduction})
        all.push_back(more);
    return all;
}

// Builds a unit in two stages: a base record complete enough for init() to read, then the same
// base value and the same three statuses on each attribute. The caller owns the result and
// destroys its game object, as BM_AttributeReads does after its loop.
objrt::Ref<game::BattleUnitData> StatusedUnit()
{
    objrt::Ref<game::UnitBaseData> base = objrt::New<game::UnitBaseData>();
    auto pair = [](float v) { return objrt::New<game::UnitBaseAttribute>(v, 0.0f); };
    base->HP = pair(1000);
    base->MP = pair(100);
    base->ATK = pair(300);
    base->DEF = pair(90);
    base->DEX = pair(30);
    base->REC = pair(40);
    base->HitAccuracy = pair(95);
    base->Dodge = pair(10);
    base->CriticalChance = pair(10);
    base->CriticalDmg = pair(150);
    base->DebuffResists = objrt::New<game::UnitBaseData::Attributes>();
    // One entry per debuff kind is required, because the reading loop indexes DebuffResists up to
    // kDebuffCount. The differing values do not reach the measurement: the base value is
    // overwritten with 50 further down.
    for (int i = 0; i < game::UnitBaseData::kDebuffCount; ++i)
        base->DebuffResists->Add(pair(static_cast<float>(i)));
    base->Speed = pair(2);
    // The list holds the addresses of the Ref fields, so the assignment fills the record itself. A
    // list of Refs would only have its copies replaced and leave the fields null.
    for (objrt::Ref<game::UnitBaseAttribute>* slot :
         {&base->MPDrain, &base->HPDrain, &base->MPGainOnBattleEnd, &base->HPGainOnBattleEnd, &base->MPGainWhenHitted,
          &base->MPGainOnTargetKO, &base->HPGainWhenHitted, &base->ElementWeaknessBonus, &base->ComboCoolDownReduction})
        *slot = pair(1);
    objrt::Ref<game::UnitData> data = objrt::New<game::UnitData>();
    data->set_unitBaseData(base);
    objrt::Ref<VantaEngine::GameObject> object = objrt::New<VantaEngine::GameObject>(System::String::NewUtf8("Unit"));
    objrt::Ref<game::BattleUnitData> unit = object->AddComponent<game::BattleUnitData>();
    unit->init(data);
    objrt::Ref<game::SkillProcess> triggered =
        objrt::New<game::SkillProcess>(objrt::Ref<game::ProcessData>(nullptr), game::Skill_Type::TRIGGERED, 0);
    objrt::Ref<game::SkillProcess> passive =
        objrt::New<game::SkillProcess>(objrt::Ref<game::ProcessData>(nullptr), game::Skill_Type::PASSIVE, 0);
    // From here each attribute is made alike, whatever the base record gave it, so that the plain
    // structs of the baseline can be filled from a single initializer.
    for (objrt::Ref<game::UnitAttribute> attribute : Attributes(unit))
    {
        // Written straight into the field, which is why this unit needs no initBaseValue() calls
        // as HitUnit does. The baseline uses the same 50.
        attribute->m_baseValue = 50.0f;
        // The three statuses match the baseline's three entries: a triggered share of 0.2, a flat
        // 5 and a passive share of 0.1. On a base of 50 they come to 10, 5 and 5, which in the
        // baseline's sum makes 70.
        attribute->addStatus(objrt::New<game::OverTimeEffectData>(triggered, 0.2f, 3, true, false));
        attribute->addStatus(objrt::New<game::OverTimeEffectData>(passive, 5.0f, 99, false, false));
        attribute->addStatus(objrt::New<game::OverTimeEffectData>(passive, 0.1f, 3, true, 1.0f));
    }
    return unit;
}

// Reads each attribute of one statused unit once per iteration and adds the results to a running
// sum. The unit is built once, ahead of the loop, so neither its construction nor the adding of
// statuses is timed.
void BM_AttributeReads(benchmark::State& state)
{
    ThePlayer();
    // No game variables: the recovery shares keep their defaults.
    TablesScope scope(objrt::New<game::GameMetaManager>());
    objrt::Ref<game::BattleUnitData> unit = StatusedUnit();
    float sum = 0;
    for (auto _ : state)
    {
        // Through the unit's readers where it has one, else the attribute's value.
        sum += unit->getAtk() + unit->getDefDamageReduction(nullptr) + unit->getRecover(nullptr);
        // These readings are added together first and the cast is applied to their total, not to
        // each one.
        sum += static_cast<float>(unit->get_maxHp() + unit->get_maxMP() + unit->getDex(nullptr) +
                                  unit->getAccuracy(nullptr) + unit->getDodge(nullptr));
        sum += unit->getCriticalChance(nullptr) + unit->getCritcalDamage(nullptr) +
               unit->getAttackMoveInSpeed(nullptr) + unit->getElementWeaknessBonus(nullptr) +
               unit->getComboCoolDownReduction(nullptr);
        // The resists are reached through the list, so this part also pays for the indexed access,
        // which the reads of named fields do not.
        for (int32_t i = 0; i < game::UnitBaseData::kDebuffCount; ++i)
            sum += unit->DebuffResists->get_Item(i)->getValue(nullptr);
        sum += unit->MPDrain->getValue(nullptr) + unit->HPDrain->getValue(nullptr) +
               unit->MPGainOnBattleEnd->getValue(nullptr) + unit->HPGainOnBattleEnd->getValue(nullptr) +
               unit->MPGainWhenHitted->getValue(nullptr) + unit->MPGainOnTargetKO->getValue(nullptr) +
               unit->HPGainWhenHitted->getValue(nullptr);
        // The sum has no other use, so without this the compiler could drop work whose result is
        // not needed.
        benchmark::DoNotOptimize(sum);
    }
    VantaEngine::Object::DestroyImmediate(unit->get_gameObject());
    // Must agree with the reads above: 3, 5 and 5 through the unit's readers, 11 resists and 7
    // drains and gains make 31. Adding or removing a read means changing kAttributes and the
    // baseline as well.
    state.SetItemsProcessed(state.iterations() * kAttributes);
}

// Computes the same 31 values from vectors of structs, including a random draw for each status.
// One pass makes 114 draws: three for each of the 31 attributes, and three more for the parent of
// each of the seven attributes that have one.
void BM_Baseline_AttributeReads(benchmark::State& state)
{
    ThePlayer();
    struct Status
    {
        float value;
        bool percent;
        bool triggered;
        float chance;
        // When false, the status applies without a draw. It is true for all statuses here, so a
        // draw is paid for each time even though a chance of 1 lets every value through.
        bool rolled;
    };
    struct Attribute
    {
        float base;
        // Index of the attribute this one is a share of, or -1 for none. The links must not form a
        // circle, since value() follows them by recursion.
        int parent;
        std::vector<Status> statuses;
    };
    std::vector<Attribute> attributes(kAttributes);
    // Positions 22 to 28 are the drains and gains in the order of Attributes(). Of these, 23, 25
    // and 28 concern HP and point at attribute 0, MaxHP; the other four concern MP and point at
    // attribute 1, MaxMP.
    for (int a = 0; a < kAttributes; ++a)
        attributes[a] = {50.0f, a >= 22 && a < 29 ? (a == 23 || a == 25 || a == 28 ? 0 : 1) : -1,
                         {{0.2f, true, true, 1.0f, true}, {5.0f, false, false, 1.0f, true},
                          {0.1f, true, false, 1.0f, true}}};
    // A lambda cannot call itself by name, so it is handed itself as the second argument. The
    // explicit float return type is needed too, because the recursive call comes before any return
    // statement from which the type could be deduced.
    auto value = [&](int a, auto& self) -> float {
        const Attribute& attribute = attributes[a];
        // Worked out anew on each call and not cached, so a child attribute costs its parent's
        // status loop on top of its own.
        const float parent = attribute.parent >= 0 ? self(attribute.parent, self) : 0.0f;
        float sum = 0, triggered = 0;
        int count = 0;
        for (const Status& status : attribute.statuses)
        {
            const float v = !status.rolled || VantaEngine::Random::Range(0.0f, 1.0f) <= status.chance ? status.value : 0;
            // A percent status scales the parent's value when there is a parent, else the
            // attribute's own base. With a base of 50, 0.2 gives 10; under a parent worth 70 it
            // gives 14.
            const float c = status.percent ? v * (attribute.parent >= 0 ? parent : attribute.base) : v;
            if (status.triggered)
            {
                triggered += c;
                ++count;
            }
            else
                sum += c;
        }
        // Triggered statuses are averaged while the others add up, and the test on count avoids
        // dividing by zero. For a base of 50 the others give 5 + 5 and the single triggered one
        // 10, an offset of 20.
        const float offset = count == 0 ? sum : sum + triggered / static_cast<float>(count);
        // Under a parent the base is a multiplier, not a starting amount. A parent of 70 and a
        // base of 50 give 3500, plus an offset of 26 (5 + 7 + 14), so 3526; without a parent the
        // result is 50 + 20 = 70.
        return attribute.parent >= 0 ? parent * attribute.base + offset : attribute.base + offset;
    };
    float sum = 0;
    for (auto _ : state)
    {
        for (int a = 0; a < kAttributes; ++a)
            sum += value(a, value);
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * kAttributes);
}

// One frame of 1000 movement coroutines moving 1000 objects by an offset over a
// long time (hosted on the task manager), beside a plain loop writing the same 1000
// local positions through the same transform calls.
constexpr int kMovers = 1000;

// Returns plain game objects that the caller has to destroy. Both movement rows use it, so they
// move the same kind of object.
std::vector<objrt::Ref<VantaEngine::GameObject>> Movers()
{
    std::vector<objrt::Ref<VantaEngine::GameObject>> movers;
    for (int i = 0; i < kMovers; ++i)
        movers.push_back(objrt::New<VantaEngine::GameObject>(System::String::NewUtf8("Mover")));
    return movers;
}

// Starts one coroutine per object before timing and then measures whole frames, so the figure
// includes whatever else a frame of the fixture does besides resuming the 1000 coroutines.
void BM_MovementCoroutines(benchmark::State& state)
{
    Player& player = ThePlayer();
    objrt::Ref<UlviBase::TaskManager> host = UlviBase::Service::Get<UlviBase::TaskManager>();
    std::vector<objrt::Ref<VantaEngine::GameObject>> movers = Movers();
    // The duration of a million seconds keeps the coroutines from finishing while the row runs, so
    // each timed frame finds all 1000 of them still moving. An offset of 1000 over that time is
    // 0.001 units a second.
    for (const auto& mover : movers)
        host->StartCoroutine(
            VantaExtensions::UlviMovementExtensions::MoveBy(mover, VantaEngine::Vector3(1000, 500, 0), 1.0e6f));
    bench_game::LeaveKeptScenes();
    for (auto _ : state)
        player.fixture->Frame();
    // Stopped before the objects are destroyed, so that no coroutine is resumed for an object that
    // is gone. The call covers everything hosted on the shared task manager, not just the
    // coroutines started here.
    host->StopAllCoroutines();
    player.fixture->Frame();
    for (const auto& mover : movers)
        VantaEngine::Object::DestroyImmediate(mover);
    state.SetItemsProcessed(state.iterations() * kMovers);
}

void BM_Baseline_MovementCoroutines(benchmark::State& state)
{
    ThePlayer();
    std::vector<objrt::Ref<VantaEngine::GameObject>> movers = Movers();
    // The same path as a velocity: 1000 and 500 units over a million seconds are 0.001 and 0.0005
    // a second.
    const VantaEngine::Vector3 speed = VantaEngine::Vector3(1000, 500, 0) / 1.0e6f;
    bench_game::LeaveKeptScenes();
    for (auto _ : state)
    {
        // Read once per pass and shared by all objects. No frame is run in this loop, so the loop
        // itself does not advance the engine's clock.
        const float dt = VantaEngine::Time::get_deltaTime();
        for (const auto& mover : movers)
        {
            // The transform is fetched again for each object in each pass, which keeps the lookup
            // in the measured cost along with the position read and write.
            objrt::Ref<VantaEngine::Transform> t = mover->get_transform();
            t->set_localPosition(t->get_localPosition() + speed * dt);
        }
    }
    for (const auto& mover : movers)
        VantaEngine::Object::DestroyImmediate(mover);
    state.SetItemsProcessed(state.iterations() * kMovers);
}

// 1000 started delay tasks parked in one pool: paused, resumed, ended and
// dropped by one check pass of the pool, beside the same on a plain loop over
// 1000 flag records.
void BM_TaskPool(benchmark::State& state)
{
    ThePlayer();
    objrt::Ref<VantaEngine::GameObject> holder = objrt::New<VantaEngine::GameObject>(System::String::NewUtf8("Pool"));
    objrt::Ref<game::TaskPool> pool = holder->AddComponent<game::TaskPool>();
    std::vector<objrt::Ref<UlviBase::Task>> started;
    bench_game::LeaveKeptScenes();
    for (auto _ : state)
    {
        // Creating and starting the tasks is kept out of the figure; only the pool's operations
        // and the kills run with the timer on. Each round needs new tasks, because the previous
        // round killed its own.
        state.PauseTiming();
        // The killed tasks of the previous round end their coroutines.
        ThePlayer().fixture->Frame();
        // A new list per round, filled here and then put into the pool directly. The local
        // reference stays valid for the kill loop below.
        objrt::Ref<game::TaskPool::TaskList> list = objrt::New<game::TaskPool::TaskList>();
        for (int i = 0; i < kTasks; ++i)
        {
            objrt::Ref<UlviBase::Task> task = objrt::New<game::DelayTask>(10.0f);
            task->Start();
            list->Add(task);
        }
        // Replaces the previous round's list in the pool, and with it the pool's hold on the tasks
        // killed then.
        pool->m_taskList = list;
        // Obtains the enumerator of the pool's check without running it under the timer. The
        // single MoveNext() below then carries out one pass, with no frame needed to drive it.
        objrt::Ref<System::Collections::IEnumerator> check = pool->checkFlow();
        state.ResumeTiming();
        pool->pause();
        pool->unPause();
        // All tasks have to be killed before the check pass, since that pass is what drops ended
        // tasks from the pool.
        for (int32_t i = 0; i < list->get_Count(); ++i)
            list->get_Item(i)->Kill();
        // Advances the check once by hand. Hosting it as a coroutine would need a frame, and the
        // frame's other work would be timed with it.
        check->MoveNext();
        benchmark::DoNotOptimize(pool->isEmpty());
    }
    // The pool lets go of the last round's list before the closing frame, and the frame runs
    // before the holder is destroyed, so the killed tasks can wind up while their surroundings
    // still exist.
    pool->m_taskList = nullptr;
    UlviBase::Service::Get<UlviBase::TaskManager>()->StopAllCoroutines();
    ThePlayer().fixture->Frame();
    VantaEngine::Object::DestroyImmediate(holder);
    state.SetItemsProcessed(state.iterations() * kTasks);
}

// The same four steps on flags: set paused, clear paused, clear running, erase what is not
// running. They stay separate passes, as the pool is also walked once for each operation.
void BM_Baseline_TaskPool(benchmark::State& state)
{
    struct Flags
    {
        bool running;
        bool paused;
    };
    std::vector<Flags> flags;
    bench_game::LeaveKeptScenes();
    for (auto _ : state)
    {
        state.PauseTiming();
        // Refilled off the clock, since the timed part leaves the vector empty. Erasing keeps the
        // capacity, so later rounds reuse the memory of the first.
        flags.assign(kTasks, Flags{true, false});
        state.ResumeTiming();
        for (Flags& f : flags)
            f.paused = true;
        for (Flags& f : flags)
            f.paused = false;
        for (Flags& f : flags)
            f.running = false;
        std::erase_if(flags, [](const Flags& f) { return !f.running; });
        benchmark::DoNotOptimize(flags.data());
    }
    state.SetItemsProcessed(state.iterations() * kTasks);
}

// One hit through the attack record and the formula service: the record is made
// and decided, its hit landed on the target through a control that shows
// nothing (the presentation tasks are the battle's, not the hit's).
constexpr int kHits = 10000;

// Builds a unit ready to take and deal hits, with attack, defence and element chosen by the
// caller. Also used by BM_ActionOrder and BM_TargetSelection, which change it afterwards: the
// first gives it another DEX, the second replaces its control. A change here therefore shifts
// three rows. The caller destroys the game object.
objrt::Ref<game::BattleUnitData> HitUnit(const char* name, float atk, float def, game::ELEMENT_TYPE element)
{
    objrt::Ref<game::UnitBaseData> base = objrt::New<game::UnitBaseData>();
    auto pair = [](float v) { return objrt::New<game::UnitBaseAttribute>(v, 0.0f); };
    base->m_elementType = element;
    base->HP = pair(1000000);
    base->MP = pair(100);
    base->ATK = pair(atk);
    base->DEF = pair(def);
    base->DEX = pair(30);
    base->REC = pair(40);
    // Accuracy 100 and dodge 0 leave practically no misses, so nearly each attack goes through the
    // whole damage path. The baseline holds the same figures as fractions, 1.0 and 0, and a
    // critical chance of 0.1 for the 10 here.
    base->HitAccuracy = pair(100);
    base->Dodge = pair(0);
    base->CriticalChance = pair(10);
    base->CriticalDmg = pair(150);
    base->DebuffResists = objrt::New<game::UnitBaseData::Attributes>();
    for (int i = 0; i < game::UnitBaseData::kDebuffCount; ++i)
        base->DebuffResists->Add(pair(0));
    base->Speed = pair(2);
    for (objrt::Ref<game::UnitBaseAttribute>* slot :
         {&base->MPDrain, &base->HPDrain, &base->MPGainOnBattleEnd, &base->HPGainOnBattleEnd, &base->MPGainWhenHitted,
          &base->MPGainOnTargetKO, &base->HPGainWhenHitted, &base->ElementWeaknessBonus, &base->ComboCoolDownReduction})
        *slot = pair(0);
    objrt::Ref<game::UnitData> data = objrt::New<game::UnitData>();
    data->set_unitBaseData(base);
    objrt::Ref<VantaEngine::GameObject> object = objrt::New<VantaEngine::GameObject>(System::String::NewUtf8(name));
    object->AddComponent<bench_battle::QuietControl>();
    objrt::Ref<game::BattleUnitData> unit = object->AddComponent<game::BattleUnitData>();
    unit->init(data);
    // Carries the base record's figures into the attributes. StatusedUnit can do without this
    // because it writes m_baseValue itself. The fields are split over two loops by type: those
    // here need wrapping to a common Ref, those in the next loop do not.
    for (objrt::Ref<game::UnitAttribute> attribute :
         {objrt::Ref<game::UnitAttribute>(unit->MaxHP), objrt::Ref<game::UnitAttribute>(unit->MaxMP),
          objrt::Ref<game::UnitAttribute>(unit->ATK), objrt::Ref<game::UnitAttribute>(unit->DEF),
          objrt::Ref<game::UnitAttribute>(unit->DEX), objrt::Ref<game::UnitAttribute>(unit->REC),
          objrt::Ref<game::UnitAttribute>(unit->Speed)})
        attribute->initBaseValue();
    for (objrt::Ref<game::UnitAttribute> share : {unit->HitAccuracy, unit->Dodge, unit->CriticalChance,
                                                  unit->CriticalDmg, unit->ElementWeaknessBonus,
                                                  unit->ComboCoolDownReduction})
        share->initBaseValue();
    // Runs after the base values are in place; keep it below both loops.
    unit->initDynamicStates();
    // A damage reduction on the target, and the groups its questions create.
    objrt::Ref<game::DmgReductionData> reduction =
        objrt::New<game::DmgReductionData>(objrt::Ref<game::SkillProcess>(nullptr));
    // A reduction of 0.1 leaves 0.9 of the damage. The baseline gives each of its units the same
    // record, as the group of kind 0.
    reduction->m_value = 0.1f;
    reduction->m_turn = 99;
    unit->addStatusOverTime<game::DmgReductionGroup>(reduction);
    (void)unit->get_isDefenceIgnored();
    (void)unit->get_isEnergyFieldIgnored();
    return unit;
}

// Each hit creates its attack, its damage record and the two unit groups anew, so allocation is
// part of the figure. The units are built once, and the target is healed before each batch of
// 10000.
void BM_BattleHit(benchmark::State& state)
{
    ThePlayer();
    TablesScope scope(objrt::New<game::GameMetaManager>());
    objrt::Ref<game::BattleStrategy> formulas = UlviBase::Service::Get<game::BattleStrategy>();
    // In percent, where the baseline writes the bonus as 0.25. The two must be changed together.
    formulas->m_elementBonus = 25.0f;
    objrt::Ref<game::BattleUnitData> attacker = HitUnit("Attacker", 300, 50, game::ELEMENT_TYPE::FIRE);
    objrt::Ref<game::BattleUnitData> target = HitUnit("Target", 200, 90, game::ELEMENT_TYPE::EARTH);
    int64_t dealt = 0;
    for (auto _ : state)
    {
        // Inside the timed region, but done once per 10000 hits, so its share of the figure is
        // negligible. It makes each batch start from the same state.
        target->setHP(target->get_maxHp());
        for (int i = 0; i < kHits; ++i)
        {
            objrt::Ref<game::OneAttack> attack =
                objrt::New<game::OneAttack>(attacker->get_gameObject(), target->get_gameObject());
            // Has to come before the damage list is read: entry 0, taken below, is the hit that
            // gets landed.
            attack->calculateDamage();
            objrt::Ref<game::DamageInfo> info = objrt::New<game::DamageInfo>();
            info->m_attackerGroup = objrt::New<game::UnitGroup>(attacker->get_gameObject());
            info->m_vitimGroup = objrt::New<game::UnitGroup>(target->get_gameObject());
            // Rolled once and kept, because the record and singleDamage() must be given the same
            // attack value; a second call would roll again.
            const float total = attacker->getAtkWithRandom(nullptr);
            info->m_totalAttack = total;
            objrt::Ref<game::DamageData> hit = attack->get_damageList()->get_Item(0);
            info->m_data = hit;
            attack->singleDamage(hit, info, total, true);
            dealt += attack->get_totalDamage();
        }
        benchmark::DoNotOptimize(dealt);
    }
    VantaEngine::Object::DestroyImmediate(attacker->get_gameObject());
    VantaEngine::Object::DestroyImmediate(target->get_gameObject());
    state.SetItemsProcessed(state.iterations() * kHits);
}

void BM_Baseline_BattleHit(benchmark::State& state)
{
    ThePlayer();
    // The same units as plain structs: attributes with their status lists, a
    // unit's groups as kinds with their records, the same draws and formula.
    struct Status
    {
        float value;
        float chance;
    };
    // A base and the flat additions to it. The lists are empty in this row, yet value() still
    // walks them on each call, as a unit with statuses would need.
    struct Attribute
    {
        float base;
        std::vector<Status> statuses;
        float value() const
        {
            float sum = base;
            for (const Status& status : statuses)
                sum += status.value;
            return sum;
        }
    };
    // Records of one kind carried by a unit. Kind 0 is damage reduction, 1 ignoring defence and 2
    // ignoring the energy field; point is compared with 16 in the hit loop.
    struct Group
    {
        int kind;
        int point;
        std::vector<Status> records;
    };
    struct UnitStruct
    {
        int element;
        int hp, maxHp;
        Attribute atk, def, accuracy, dodge, crit, weakness;
        std::vector<Group> groups;
        // Linear search that returns null when the unit has no such group, so callers have to test
        // the result or pass it to anyChance(), which accepts null.
        const Group* find(int kind) const
        {
            for (const Group& group : groups)
                if (group.kind == kind)
                    return &group;
            return nullptr;
        }
    };
    struct Hit
    {
        float percent;
        int element;
        int type;
    };
    // The comparison includes equality, so a chance of 1 succeeds for any value drawn between 0
    // and 1.
    auto draw = [](float chance) { return VantaEngine::Random::Range(0.0f, 1.0f) <= chance; };
    // True as soon as one record's draw succeeds, so later records are not drawn for. A null or
    // empty group gives false and uses up no random number.
    auto anyChance = [&](const Group* group) {
        if (group)
            for (const Status& record : group->records)
                if (draw(record.chance))
                    return true;
        return false;
    };
    // The fields in order are element, HP, maximum HP, then attack, defence, accuracy, dodge,
    // critical chance and weakness bonus, and last the groups. The initializer is positional, so a
    // reordering of UnitStruct's members must be repeated here.
    UnitStruct attacker{5, 1000000, 1000000, {300, {}}, {50, {}}, {1.0f, {}}, {0, {}}, {0.1f, {}}, {0, {}}, {}};
    UnitStruct target{3, 1000000, 1000000, {200, {}}, {90, {}}, {1.0f, {}}, {0, {}}, {0.1f, {}}, {0, {}}, {}};
    for (UnitStruct* unit : {&attacker, &target})
    {
        unit->groups.push_back({0, 0, {{0.1f, 1.0f}}}); // damage reduction
        unit->groups.push_back({1, 0, {}});             // ignore defence
        unit->groups.push_back({2, 0, {}});             // ignore energy field
    }
    const float bonus = 0.25f;
    // Damage factor of element a against element d. Zero on either side or equal elements give 1.
    // After cycle() swaps 5 and 6, neighbours favour the lower number and a distance of 3 favours
    // the higher, which closes a ring of four. Two different elements from 7 up weaken each other
    // to 0.75. Here (5, 3) becomes 6 against 3, distance 3 with the attacker higher, so 1.25.
    auto correlation = [&](int a, int d) {
        if (a == 0 || d == 0 || a == d)
            return 1.0f;
        auto cycle = [](int e) { return e == 5 ? 6 : e == 6 ? 5 : e; };
        const int x = cycle(a), y = cycle(d);
        if (x >= 7 && y >= 7)
            return 1.0f - bonus;
        if (x >= 7 || y >= 7)
            return 1.0f;
        const int distance = std::abs(x - y);
        if (distance == 1)
            return x < y ? 1.0f + bonus : 1.0f - bonus;
        if (distance == 3)
            return x > y ? 1.0f + bonus : 1.0f - bonus;
        return 1.0f;
    };
    // 64 bits are needed: at about 304 damage a hit, one batch adds some 3 million, and a 32-bit
    // total would overflow after roughly 700 batches.
    int64_t dealt = 0;
    for (auto _ : state)
    {
        target.hp = target.maxHp;
        for (int i = 0; i < kHits; ++i)
        {
            // The records of one attack, as plain C++ would make them: the
            // attack with its hit list, and the hit's sides.
            struct Attack
            {
                std::vector<Hit> hits;
                int totalDamage = 0;
            };
            struct Info
            {
                std::vector<UnitStruct*> attackers, victims;
                float totalAttack = 0;
                int suffered = 0;
            };
            // Allocated on the heap for each hit, to set the cost of making the records against
            // that of the measured row's objects.
            auto attack = std::make_unique<Attack>();
            attack->hits.push_back(Hit{1.0f, attacker.element, 0});
            // Points into the vector, so nothing may be added to hits after this.
            Hit* hit = &attack->hits[0];
            auto info = std::make_unique<Info>();
            info->attackers.push_back(&attacker);
            info->victims.push_back(&target);
            // With accuracy 1 and dodge 0 this is 0; the lower bound covers accuracy above 1.
            float miss = std::max(0.0f, (1.0f - attacker.accuracy.value()) + target.dodge.value());
            // The type is 3 for a miss, 2 for a critical hit and 1 for an ordinary one. The
            // critical draw is made only when the miss draw fails, which keeps the number of draws
            // per hit dependent on the outcome.
            hit->type = draw(miss) ? 3 : draw(std::max(0.0f, attacker.crit.value())) ? 2 : 1;
            // The attack of 300 varies by a fifth either way, from 240 to 360. The roll comes
            // before the miss is acted on, so a missed hit uses up this random number too.
            const float total = std::max(0.0f, attacker.atk.value() * (1.0f + VantaEngine::Random::Range(-0.2f, 0.2f)));
            if (hit->type == 3)
                continue;
            // A search for groups at point 16. None is set up with that point, so in this row only
            // the walk over the groups counts.
            for (const Group& group : target.groups)
                if (group.point == 16 && !group.records.empty())
                    benchmark::DoNotOptimize(group);
            // A third of the defence is taken off, 90 / 3 = 30, unless a record of the attacker's
            // kind 1 group passes its draw. That group has no records here, so the 30 applies.
            const float reduction = anyChance(attacker.find(1)) ? 0.0f : target.def.value() / 3.0f;
            float factor = correlation(hit->element, target.element);
            // The attacker's weakness bonus raises only a factor that is already an advantage; it
            // is 0 in this row, so 1.25 stays.
            if (factor > 1.0f)
                factor += attacker.weakness.value();
            float damage = (total - reduction) * std::max(factor, 0.0f);
            // Defence and element cannot press a hit below a third of the attack value, 100 here.
            // The lowest roll gives (240 - 30) * 1.25 = 262.5, so the bound is not reached with
            // these units.
            damage = std::max(damage, attacker.atk.value() / 3.0f);
            (void)anyChance(attacker.find(2));
            // Reductions from several records add up, each subject to its own draw; the formula
            // below keeps the remaining share from going negative.
            float removed = 0;
            if (const Group* group = target.find(0))
                for (const Status& record : group->records)
                    removed += draw(record.chance) ? record.value : 0.0f;
            // Rounded down, with at least 1 point for a hit that lands. An attack roll of 300
            // gives (300 - 30) * 1.25 = 337.5, times 0.9 is 303.75, so 303.
            const int amount = std::max(1, static_cast<int>(std::floor(damage * hit->percent * std::max(0.0f, 1.0f - removed))));
            info->suffered = amount;
            attack->totalDamage += amount;
            // The bound is reached within a batch: at around 300 a hit, 10000 hits exceed the
            // 1000000 HP given at its start.
            target.hp = std::max(0, target.hp - amount);
            dealt += attack->totalDamage;
            benchmark::DoNotOptimize(info.get());
        }
        benchmark::DoNotOptimize(dealt);
    }
    state.SetItemsProcessed(state.iterations() * kHits);
}

BENCHMARK(BM_BattleHit)->Name("BattleHit/OneAttack_10000")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Baseline_BattleHit)->Name("Baseline/BattleHit/plain_structs_same_formula_and_draws_10000")
    ->Unit(benchmark::kMillisecond);

// The count is fixed because most of a round is untimed set-up: 100 rounds already create and
// start 100000 tasks. The baseline uses the same count.
BENCHMARK(BM_TaskPool)->Name("TaskPool/1000")->Iterations(100);
BENCHMARK(BM_MovementCoroutines)->Name("MovementCoroutines/1000");
BENCHMARK(BM_Baseline_MovementCoroutines)->Name("Baseline/MovementCoroutines/1000_plain_loop_writing_positions");
BENCHMARK(BM_Baseline_TaskPool)->Name("Baseline/TaskPool/1000_flags_plain_loop")->Iterations(100);
BENCHMARK(BM_AttributeReads)->Name("BattleUnit/attribute_reads");
BENCHMARK(BM_Baseline_AttributeReads)->Name("Baseline/BattleUnit/plain_structs_same_sums");

// A fallen enemy's drops: `generateTask` of 100 drops with four bounce heights
// each (times, gravity, landing points and the bounce tasks), beside plain C++
// computing the same bounce times and landing points into vectors.
namespace bench_drops
{
constexpr int kDrops = 100;
// Heights of the successive bounces, used by both rows. The first must be at least the 0.25 by
// which the landing point lies above the start, or the baseline would take the root of a negative
// number.
constexpr float kHeights[4] = {1.5f, 0.8f, 0.4f, 0.15f};
constexpr float kDropTime = 1.0f;

// Landing points on a grid of ten columns, with the integer division giving the row. Drop 37 lands
// at x = 0.05 * 7 - 0.25 = 0.1 and z = 0.03 * 3 = 0.09.
VantaEngine::Vector3 EndOf(int i)
{
    return VantaEngine::Vector3(0.05f * static_cast<float>(i % 10) - 0.25f, 0.0f, 0.03f * static_cast<float>(i / 10));
}
}

// Measures only the making of the bounce tasks: they are not started and no frame is run. The same
// drops are asked again in each iteration.
void BM_DropBounce(benchmark::State& state)
{
    using namespace bench_drops;
    ThePlayer();
    objrt::Ref<VantaEngine::GameObject> owner = objrt::New<VantaEngine::GameObject>(System::String::NewUtf8("Owner"));
    using Drops = System::Collections::Generic::List<objrt::Ref<game::DropItem>>;
    objrt::Handle<Drops> drops(objrt::New<Drops>());
    for (int i = 0; i < kDrops; ++i)
    {
        objrt::Ref<VantaEngine::GameObject> object = objrt::New<VantaEngine::GameObject>(System::String::NewUtf8("Drop"));
        objrt::Ref<game::DropItem> drop = object->AddComponent<bench_battle::SizedDrop>();
        // Each drop gets an array of its own, so none of them shares its heights with another.
        objrt::Ref<game::DropItem::Heights> heights = objrt::Array<float>::New(4);
        for (int32_t k = 0; k < 4; ++k)
            (*heights)[k] = kHeights[k];
        drop->set_jumpHeights(heights);
        drop->set_dropDuration(kDropTime);
        drop->init(owner, nullptr);
        drop->set_endPos(EndOf(i));
        drops.Target()->Add(drop);
    }
    int64_t bounces = 0;
    bench_game::LeaveKeptScenes();
    for (auto _ : state)
    {
        // The count of tasks is summed so that each generated series has a use; the baseline adds
        // up its groups in the same way.
        for (objrt::Ref<game::DropItem> drop : *drops.Target())
            bounces += drop->generateTask(kDrops)->get_taskCnt();
        benchmark::DoNotOptimize(bounces);
    }
    for (objrt::Ref<game::DropItem> drop : *drops.Target())
        VantaEngine::Object::DestroyImmediate(drop->get_gameObject());
    VantaEngine::Object::DestroyImmediate(owner);
    state.SetItemsProcessed(state.iterations() * kDrops);
}

void BM_Baseline_DropBounce(benchmark::State& state)
{
    using namespace bench_drops;
    // The same series of bounce groups as plain heap objects: each group a sound
    // step and an arc step with its target, gravity and speed.
    struct Step
    {
        // Needed because the steps are deleted through pointers to this base type.
        virtual ~Step() = default;
    };
    struct SoundStep : Step
    {
        explicit SoundStep(float v) : volume(v) {}
        float volume;
    };
    struct ArcStep : Step
    {
        ArcStep(float px, float py, float pz, float g, float v) : x(px), y(py), z(pz), gravity(g), speed(v) {}
        float x, y, z, gravity, speed;
    };
    struct Group
    {
        std::vector<std::unique_ptr<Step>> steps;
    };
    struct Series
    {
        std::vector<std::unique_ptr<Group>> groups;
    };
    // Each drop's series stays until the drop's next one, as the game's tasks do.
    std::vector<std::unique_ptr<Series>> made(kDrops);
    int64_t bounces = 0;
    bench_game::LeaveKeptScenes();
    for (auto _ : state)
    {
        for (int i = 0; i < kDrops; ++i)
        {
            // Start at the owner (0, 0, 0); land half the drop's height above the
            // landing point.
            const VantaEngine::Vector3 end = EndOf(i);
            const float sx = 0.0f, sy = 0.0f, sz = 0.0f;
            const float lx = end.x, ly = end.y + 0.25f, lz = end.z;
            // Horizontal speed is constant over the whole drop, so each bounce covers ground in
            // proportion to its duration.
            const float vx = (lx - sx) / kDropTime, vz = (lz - sz) / kDropTime;
            float times[4];
            float total = 0.0f;
            float y0 = sy;
            for (int k = 0; k < 4; ++k)
            {
                // Time to rise to the bounce's height plus time to fall to the landing level, both
                // under a gravity of 1. The first bounce starts at 0 and gives sqrt(3) +
                // sqrt(2.5), about 3.31; the later ones start at the landing level and come to
                // about 2.53, 1.79 and 1.10.
                times[k] = std::sqrt(2.0f * kHeights[k]) + std::sqrt(2.0f * (y0 + kHeights[k] - ly));
                total += times[k];
                y0 = ly;
            }
            // Durations shrink with the root of gravity, so squaring the ratio makes all bounces
            // together last exactly kDropTime. A total of about 8.73 for one second asks for a
            // gravity of about 76.2.
            const float gravity = (total / kDropTime) * (total / kDropTime);
            const float speed = std::sqrt(vx * vx + vz * vz);
            auto series = std::make_unique<Series>();
            float px = sx, pz = sz;
            for (int k = 0; k < 4; ++k)
            {
                // The bounce's part of the real duration, about 0.38 s for the first. The four
                // parts add up to kDropTime, so after the last one px and pz have arrived at the
                // end point, apart from rounding.
                const float share = times[k] / total * kDropTime;
                px += vx * share;
                pz += vz * share;
                auto group = std::make_unique<Group>();
                // The volume is divided by the number of drops, 0.01 each for 100.
                group->steps.push_back(std::make_unique<SoundStep>(1.0f / kDrops));
                group->steps.push_back(std::make_unique<ArcStep>(px, ly, pz, gravity, speed));
                series->groups.push_back(std::move(group));
            }
            bounces += static_cast<int64_t>(series->groups.size());
            benchmark::DoNotOptimize(series.get());
            made[i] = std::move(series);
        }
        benchmark::DoNotOptimize(bounces);
    }
    state.SetItemsProcessed(state.iterations() * kDrops);
}

BENCHMARK(BM_DropBounce)->Name("DropBounce/100_drops");
BENCHMARK(BM_Baseline_DropBounce)->Name("Baseline/DropBounce/plain_times_and_landing_points_100_drops");

// The action order: 10000 picks of the next unit over six units a side, two of them
// knocked out, through the controller's rebuild, filter and dexterity sort of the
// handler's unit lists; beside a plain loop doing the same rebuild, filter and sort
// over a vector of structs.
constexpr int kOrderPicks = 10000;
// The first six belong to the player, the rest to the opponent. Units 3 and 7 are out, which
// leaves 42, 40, 35, 30, 25, 22, 20, 18, 14 and 11 in order of action.
constexpr float kOrderDex[12] = {42, 35, 30, 27, 20, 14, 40, 33, 25, 22, 18, 11};
constexpr bool kOrderKnockedOut[12] = {false, false, false, true, false, false,
                                       false, true, false, false, false, false};

// Drives the controller without a scene: handler and control are created as bare objects, so
// Start() is called and the handler assigned by hand. No attack is run between picks, so the same
// ten units stay available throughout.
void BM_ActionOrder(benchmark::State& state)
{
    ThePlayer();
    TablesScope scope(objrt::New<game::GameMetaManager>());
    objrt::Ref<game::BattleUnitHandler> handler = objrt::New<game::BattleUnitHandler>();
    handler->Start();
    std::vector<objrt::Handle<VantaEngine::GameObject>> objects;
    for (int i = 0; i < 12; ++i)
    {
        objrt::Ref<game::BattleUnitData> unit = HitUnit("Unit", 100, 50, game::ELEMENT_TYPE::FIRE);
        // HitUnit gives all units a DEX of 30, which would leave nothing to sort. The new
        // attribute has to be initialized again, as the call inside HitUnit was made on the one
        // replaced here.
        unit->DEX = objrt::New<game::DexAttribute>(objrt::New<game::UnitBaseAttribute>(kOrderDex[i], 0.0f));
        unit->DEX->initBaseValue();
        if (kOrderKnockedOut[i])
            unit->setHP(int32_t{0});
        const game::UNIT_SIDE side = i < 6 ? game::UNIT_SIDE::PLAYER : game::UNIT_SIDE::OPPONENT;
        unit->set_unitSide(side);
        unit->set_formationIndex(i % 6);
        // The key in the side's map is the same slot number as the formation index set above; keep
        // the two in step.
        handler->getUnitMap(side)->Add(i % 6, unit->get_gameObject());
        objects.emplace_back(unit->get_gameObject());
    }
    objrt::Ref<game::BattleControl> control = objrt::New<game::BattleControl>();
    control->m_unitHandler = handler;
    int64_t picked = 0;
    for (auto _ : state)
    {
        // Each batch starts with a fresh turn, so all batches make the same sequence of picks.
        control->resetGenerateNextUnit();
        for (int i = 0; i < kOrderPicks; ++i)
            picked += control->generateNextUnit() ? 1 : 0;
        benchmark::DoNotOptimize(picked);
    }
    for (const objrt::Handle<VantaEngine::GameObject>& object : objects)
        VantaEngine::Object::DestroyImmediate(object.Target());
    state.SetItemsProcessed(state.iterations() * kOrderPicks);
}

// A turn consists of rounds, each asking for a higher DEX: round n admits units with at least n
// times the lowest DEX. With 11 as the lowest, the limits 0 and 11 admit all ten, 22 admits six,
// 33 three and 44 none, which opens a new turn. So the order repeats after 10 + 10 + 6 + 3 = 29
// picks, and fast units act more often.
void BM_Baseline_ActionOrder(benchmark::State& state)
{
    struct Unit
    {
        int dex;
        bool knockedOut;
    };
    std::vector<Unit> units;
    for (int i = 0; i < 12; ++i)
        units.push_back({static_cast<int>(kOrderDex[i]), kOrderKnockedOut[i]});
    // Holds pointers into units, which therefore must not grow once the picking has begun.
    std::vector<const Unit*> available;
    bool turnOpen = false;
    int iteration = 0, minDex = 0;
    auto filterSort = [](std::vector<const Unit*>& list) {
        list.erase(std::remove_if(list.begin(), list.end(), [](const Unit* u) { return u->knockedOut; }), list.end());
        // A stable sort leaves units of equal DEX in list order, the player's ahead of the
        // opponent's.
        std::stable_sort(list.begin(), list.end(), [](const Unit* a, const Unit* b) { return a->dex > b->dex; });
    };
    auto rebuild = [&] {
        available.clear();
        for (const Unit& unit : units)
            available.push_back(&unit);
        filterSort(available);
    };
    // Expects a list that is not empty; the callers check this first.
    auto take = [&] {
        const Unit* first = available.front();
        available.erase(available.begin());
        return first;
    };
    // Starts the count of rounds again and takes the lowest DEX from the end of the sorted list.
    // That figure then holds for the whole turn, even if the slowest unit falls out during it.
    auto newTurn = [&]() -> const Unit* {
        rebuild();
        turnOpen = true;
        if (available.empty())
            return nullptr;
        iteration = 0;
        minDex = available.back()->dex;
        return take();
    };
    auto next = [&]() -> const Unit* {
        if (!turnOpen)
            return newTurn();
        // Filtered and sorted on each pick, not just on a rebuild, so that a unit knocked out or
        // changed since the last pick would be taken into account. That repeated work is a large
        // part of what is compared.
        filterSort(available);
        if (!available.empty() && available.front()->dex >= iteration * minDex)
            return take();
        rebuild();
        if (available.empty())
            return nullptr;
        // The next round begins with the full list. If even the fastest unit misses the raised
        // limit, the turn is over: with 42 at the front, that happens at 4 * 11 = 44.
        ++iteration;
        if (available.front()->dex < iteration * minDex)
            return newTurn();
        return take();
    };
    int64_t picked = 0;
    for (auto _ : state)
    {
        // Enough to reset everything, as newTurn() rebuilds the list and sets the round and the
        // lowest DEX.
        turnOpen = false;
        for (int i = 0; i < kOrderPicks; ++i)
            picked += next() ? 1 : 0;
        benchmark::DoNotOptimize(picked);
    }
    state.SetItemsProcessed(state.iterations() * kOrderPicks);
}

BENCHMARK(BM_ActionOrder)->Name("ActionOrder/6v6")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Baseline_ActionOrder)->Name("Baseline/ActionOrder/6v6_plain_structs_rebuild_filter_sort")
    ->Unit(benchmark::kMillisecond);

// The target rules: every one of the 17 target flags asked for each of the 12
// units of a 6v6 battle (two of them knocked out) through the unit handler and
// the unit controls' friend and opponent lists, beside plain C++ selecting the
// same units from arrays of structs.
constexpr int kTargetHP[12] = {80, 35, 60, 0, 90, 20, 70, 55, 0, 30, 45, 65};
// Flags are the single bits 0 to 16, and the baseline's switch has to cover the same range.
constexpr int kTargetFlagCount = 17;

// Asks each of the 12 units, the knocked-out ones included, for the targets of each flag and
// counts the units returned. Nothing changes the units between calls, so each pass puts the same
// questions to the same state.
void BM_TargetSelection(benchmark::State& state)
{
    ThePlayer();
    TablesScope scope(objrt::New<game::GameMetaManager>());
    objrt::Ref<VantaEngine::GameObject> manager = objrt::New<VantaEngine::GameObject>(System::String::NewUtf8("Bench"));
    objrt::Ref<game::BattleUnitHandler> handler = manager->AddComponent<game::BattleUnitHandler>();
    handler->Start();
    std::vector<objrt::Handle<VantaEngine::GameObject>> objects;
    for (int i = 0; i < 12; ++i)
    {
        objrt::Ref<game::BattleUnitData> unit = HitUnit("Unit", 100, 50, game::ELEMENT_TYPE::FIRE);
        unit->setHP(int32_t{kTargetHP[i]});
        const game::UNIT_SIDE side = i < 6 ? game::UNIT_SIDE::PLAYER : game::UNIT_SIDE::OPPONENT;
        unit->set_unitSide(side);
        unit->set_formationIndex(i % 6);
        // The hit rows' quiet control goes first: left on, it would be the unit's
        // control that the rules ask for its friends and opponents, and it has none.
        VantaEngine::Object::DestroyImmediate(unit->get_gameObject()->GetComponent<bench_battle::QuietControl>());
        objrt::Ref<game::BattleUnitControl> control =
            i < 6 ? objrt::Ref<game::BattleUnitControl>(unit->get_gameObject()->AddComponent<game::PVEPlayerUnitControl>())
                  : objrt::Ref<game::BattleUnitControl>(unit->get_gameObject()->AddComponent<game::PVEMobUnitControl>());
        // Handler and manager are assigned by hand, since no frame is run between setting up the
        // units and asking for their targets.
        control->m_unitHandler = handler;
        control->m_battleManager = manager;
        handler->getUnitMap(side)->Add(i % 6, unit->get_gameObject());
        objects.emplace_back(unit->get_gameObject());
    }
    int64_t chosen = 0;
    for (auto _ : state)
    {
        for (const objrt::Handle<VantaEngine::GameObject>& owner : objects)
            for (int flag = 0; flag < kTargetFlagCount; ++flag)
                chosen += handler->getTarget(owner.Target(), 1 << flag, false, false)->get_Count();
        benchmark::DoNotOptimize(chosen);
    }
    for (const objrt::Handle<VantaEngine::GameObject>& object : objects)
        VantaEngine::Object::DestroyImmediate(object.Target());
    VantaEngine::Object::DestroyImmediate(manager);
    state.SetItemsProcessed(state.iterations() * 12 * kTargetFlagCount);
}

// The same questions answered from an array of 12 structs. Slots count from 0 to 5 on each side;
// slots 0 and 1, 2 and 3, 4 and 5 form the columns, and odd or even tells the row.
void BM_Baseline_TargetSelection(benchmark::State& state)
{
    struct Unit
    {
        int side, slot, hp, mp;
    };
    std::vector<Unit> units;
    // MP is 0 throughout, so the MP rules are settled by the tie rule alone, which picks the
    // living unit in the lowest slot.
    for (int i = 0; i < 12; ++i)
        units.push_back({i < 6 ? 0 : 1, i % 6, kTargetHP[i], 0});
    uint32_t seed = 165;
    // A linear congruential generator that relies on unsigned wrap-around. The low eight bits are
    // shifted out because they repeat after short periods. The count must be above zero.
    auto draw = [&seed](int count) {
        seed = seed * 1664525u + 1013904223u;
        return static_cast<int>((seed >> 8) % static_cast<uint32_t>(count));
    };
    // Takes the first listed column that still has a living unit and narrows it to one target. It
    // expects out to be empty, as the search goes on only while nothing has been found. If none of
    // the columns has anyone standing, out stays empty.
    auto column = [&](const Unit& owner, bool ally, const int* columns, int count, std::vector<const Unit*>& out) {
        const int side = ally ? owner.side : 1 - owner.side;
        for (int c = 0; c < count && out.empty(); ++c)
            for (const Unit& u : units)
                if (u.side == side && (u.slot == columns[c] || u.slot == columns[c] + 1) && u.hp > 0)
                    out.push_back(&u);
        // Of two units in the column, a friend is picked at random, while an opponent must be in
        // the owner's own row. An owner in slot 1 facing slots 0 and 1 gets slot 1.
        if (out.size() == 2)
        {
            if (ally)
                out.erase(out.begin() + draw(2));
            else
                out.erase(out[0]->slot % 2 == owner.slot % 2 ? out.begin() + 1 : out.begin());
        }
    };
    // Picks the living unit with the highest or lowest HP or MP; equal values go to the lower
    // slot. A player's unit asking for the opponent with the lowest HP gets the one with 30,
    // because the one at 0 is skipped.
    auto extreme = [&](const Unit& owner, bool ally, bool highest, bool hp, std::vector<const Unit*>& out) {
        const Unit* best = nullptr;
        const int side = ally ? owner.side : 1 - owner.side;
        for (const Unit& u : units)
        {
            if (u.side != side || u.hp <= 0)
                continue;
            const int v = hp ? u.hp : u.mp;
            const int b = best ? (hp ? best->hp : best->mp) : 0;
            if (!best || (highest ? v > b : v < b) || (v == b && u.slot < best->slot))
                best = &u;
        }
        if (best)
            out.push_back(best);
    };
    // First slots of the columns in the order they are tried. The middle rule leaves out column 0
    // entirely, so it can end without a target.
    static constexpr int kFrontCols[] = {0, 2, 4}, kMidCols[] = {2, 4}, kBackCols[] = {4, 2, 0};
    std::vector<const Unit*> out;
    int64_t chosen = 0;
    for (auto _ : state)
    {
        for (const Unit& owner : units)
            for (int flag = 0; flag < kTargetFlagCount; ++flag)
            {
                // Required before each flag: column() searches only while the list is empty.
                // Clearing keeps the capacity, so the list does not allocate each time.
                out.clear();
                switch (flag)
                {
                case 0: { // counter element: all of one element, a random opponent
                    std::vector<const Unit*> opponents;
                    for (const Unit& u : units)
                        if (u.side != owner.side && u.hp > 0)
                            opponents.push_back(&u);
                    // The test also protects draw(), which would otherwise take a remainder by
                    // zero.
                    if (!opponents.empty())
                        out.push_back(opponents[static_cast<size_t>(draw(static_cast<int>(opponents.size())))]);
                    break;
                }
                case 1: extreme(owner, false, true, true, out); break;
                case 2: extreme(owner, false, false, true, out); break;
                case 3: extreme(owner, false, true, false, out); break;
                case 4: extreme(owner, false, false, false, out); break;
                case 5: column(owner, false, kFrontCols, 3, out); break;
                case 6: column(owner, false, kMidCols, 2, out); break;
                case 7: column(owner, false, kBackCols, 3, out); break;
                // All living opponents of the owner's row, or those of the other row if that one
                // is empty. With the opponent's slot 2 down, an owner in an even slot gets slots 0
                // and 4.
                case 8: {
                    std::vector<const Unit*> even, odd;
                    for (const Unit& u : units)
                        if (u.side != owner.side && u.hp > 0)
                            (u.slot % 2 ? odd : even).push_back(&u);
                    out = owner.slot % 2 ? (odd.empty() ? even : odd) : (even.empty() ? odd : even);
                    break;
                }
                case 9: extreme(owner, true, true, true, out); break;
                case 10: extreme(owner, true, false, true, out); break;
                case 11: extreme(owner, true, true, false, out); break;
                case 12: extreme(owner, true, false, false, out); break;
                case 13: column(owner, true, kFrontCols, 3, out); break;
                case 14: column(owner, true, kMidCols, 2, out); break;
                case 15: column(owner, true, kBackCols, 3, out); break;
                // Flag 16, the owner itself, chosen even when it is knocked out.
                default: out.push_back(&owner); break;
                }
                chosen += static_cast<int64_t>(out.size());
            }
        benchmark::DoNotOptimize(chosen);
    }
    state.SetItemsProcessed(state.iterations() * 12 * kTargetFlagCount);
}

BENCHMARK(BM_TargetSelection)->Name("TargetSelection/6v6");
BENCHMARK(BM_Baseline_TargetSelection)->Name("Baseline/TargetSelection/6v6_plain_structs_same_rules");

using namespace objrt::attrs;

// Stands outside the namespace, hence the qualified names. The constructor is registered so that
// AddComponent can create the component in HitUnit.
OBJRT_REGISTER(bench_battle::QuietControl, "BenchGame", "QuietControl")
{
    c.Ctor(&bench_battle::QuietControl::ctor);
}

OBJRT_REGISTER(bench_battle::SizedDrop, "BenchGame", "SizedDrop")
{
    c.Ctor(&bench_battle::SizedDrop::ctor);
    // Besides the constructor, getSize is registered under its name and marked virtual. The name
    // given here has to match the method that the class overrides.
    c.Method("getSize", &bench_battle::SizedDrop::getSize, Public | Virtual);
}
