#pragma once
// The battle spine's tests: a running player on the virtual clock with a battle
// manager built in code (task pool, stage, terrain, peddler and unit handlers,
// battle controller) and units built in code on both sides, each with its battle
// state, control, task pool and animation player; the engine's generator reseeded.
#include "tests/popups/PopupsTestSupport.h"

#include "api/Transform.h"
#include "api/services/Time.h"
#include "game/battle/control/BattleControl.h"
#include "game/battle/control/BattleUnitControl.h"
#include "game/battle/control/BattleUnitHandler.h"
#include "game/battle/control/ShopPeddlerHandler.h"
#include "game/battle/control/StageHandler.h"
#include "game/battle/control/TerrainHandler.h"
#include "game/battle/data/BattleService.h"
#include "game/battle/data/BattleUnitsTestSupport.h"
#include "game/battle/data/PlayerUnitData.h"
#include "game/battle/presentation/AnimationPlayer.h"
#include "game/battle/tasks/TaskPool.h"

#include <string>
#include <vector>

namespace battle_spine_test
{
using game::UNIT_SIDE;
using objrt::Ref;
using UlviBase::Task;
using VantaEngine::GameObject;
using VantaEngine::Vector3;
using Units = System::Collections::Generic::List<Ref<GameObject>>;

using Names = System::Collections::Generic::List<Ref<System::String>>;

// A unit control that counts the continues it was told of, hands out the
// wave-start skill it was given, and acts by writing its name into the log and
// taking two frames.
class ScriptedControl : public game::BattleUnitControl
{
    OBJRT_CLASS(ScriptedControl, game::BattleUnitControl)

public:
    int32_t m_continues;
    Ref<game::PassiveSkillTask> m_waveStart;
    Ref<Names> m_log;

    void ctor() { game::BattleUnitControl::ctor(); }
    void doContinue() override { ++m_continues; }
    Ref<game::PassiveSkillTask> generateWaveStartAction() override { return m_waveStart; }
    Ref<Task> generateAction() override
    {
        return objrt::New<Task>(Task::Host(this), Task::Enumerator(actFlow(get_gameObject()->get_name())), false);
    }
    objrt::Coro actFlow(Ref<System::String> name)
    {
        if (m_log)
            m_log->Add(name);
        co_yield nullptr;
        co_yield nullptr;
    }
};

// A queued action of the player: writes its name into the log, then lasts two frames.
class LoggedAction : public Task
{
    OBJRT_CLASS(LoggedAction, Task)

public:
    Ref<Names> m_log;
    Ref<System::String> m_name;

    void ctor(Host host, Ref<Names> log, Ref<System::String> name)
    {
        Task::ctor(host);
        m_log = log;
        m_name = name;
        set_coroutine(Enumerator(flow()));
    }
    objrt::Coro flow()
    {
        m_log->Add(m_name);
        co_yield nullptr;
        co_yield nullptr;
    }
};

// A unit handler whose taunting enemies and random target are given.
class ScriptedHandler : public game::BattleUnitHandler
{
    OBJRT_CLASS(ScriptedHandler, game::BattleUnitHandler)

public:
    Ref<Units> m_taunting;
    Ref<GameObject> m_random;

    void ctor() { game::BattleUnitHandler::ctor(); }
    Ref<Units> getTauntingTarget(Ref<GameObject>, bool) override
    {
        Ref<Units> out = objrt::New<Units>();
        if (m_taunting)
            out->AddRange(m_taunting);
        return out;
    }
    Ref<GameObject> getRandomTarget(Ref<GameObject>) override { return m_random; }
};

// An enemy's battle state whose passive buffs take the frames given.
class BuffedUnitData : public game::BattleUnitData
{
    OBJRT_CLASS(BuffedUnitData, game::BattleUnitData)

public:
    int32_t m_buffFrames;
    int32_t m_asked;

    void ctor() { game::BattleUnitData::ctor(); }
    Ref<Task> generatePassiveBuffTask() override;
};

class SpineFixture : public popups_test::PopupsFixture
{
protected:
    void SetUp() override
    {
        popups_test::PopupsFixture::SetUp();
        ::ReseedScriptRandomForTests(164);
        RegisterPluginNatives();
        RegisterSystemInfoBindings();
        // A game loader with empty master data (the units read their game variables).
        Ref<UlviBase::GameLoader> loader = objrt::New<UlviBase::GameLoader>();
        loader->m_metaDataManager = objrt::New<game::GameMetaManager>();
        UlviBase::GameLoader::set_Instance(loader);
        m_OwnLoader = objrt::Handle<UlviBase::GameLoader>(loader);
        // The service host runs, as in a battle entered from the game.
        UlviBase::Service::Init();
        VantaEngine::Time::set_timeScale(1.0f);
        m_managerHandle = objrt::Handle<GameObject>(BuildManager());
    }
    void TearDown() override
    {
        VantaEngine::Time::set_timeScale(1.0f);
        m_managerHandle.Reset();
        m_OwnLoader.Reset();
        popups_test::PopupsFixture::TearDown();
    }

    Ref<GameObject> BuildManager()
    {
        Ref<GameObject> manager = Make("BattleManager");
        manager->AddComponent<game::TaskPool>();
        manager->AddComponent<game::StageHandler>();
        manager->AddComponent<game::TerrainHandler>();
        manager->AddComponent<game::ShopPeddlerHandler>();
        manager->AddComponent<ScriptedHandler>();
        manager->AddComponent<game::BattleControl>();
        Step(); // the components start
        Ref<game::BattleControl> control = manager->GetComponent<game::BattleControl>();
        control->m_unitHandler = manager->GetComponent<game::BattleUnitHandler>();
        control->m_stageHandler = manager->GetComponent<game::StageHandler>();
        return manager;
    }
    Ref<GameObject> Manager() { return m_managerHandle.Target(); }
    Ref<game::BattleControl> Control() { return Manager()->GetComponent<game::BattleControl>(); }
    Ref<ScriptedHandler> Handler() { return Manager()->GetComponent<ScriptedHandler>(); }

    // A unit of the side in the slot, with the dexterity and HP given; a player
    // unit carries a player unit's battle state.
    Ref<GameObject> AddUnit(const char* name, UNIT_SIDE side, int32_t slot, float dex, float hp = 100,
                            game::Attack_Type type = game::Attack_Type::Melee)
    {
        battle_units_test::Stats stats;
        stats.dex = dex;
        stats.hp = hp;
        Ref<GameObject> object = objrt::New<GameObject>(System::String::NewUtf8(name));
        Ref<game::BattleUnitData> data;
        if (side == UNIT_SIDE::PLAYER)
            data = object->AddComponent<game::PlayerUnitData>();
        else
            data = object->AddComponent<BuffedUnitData>();
        Ref<game::UnitData> definition = battle_units_test::Definition(stats);
        definition->get_unitBaseData()->m_attackType = type;
        definition->set_unit(objrt::New<game::Unit>(static_cast<uint32_t>(100 + slot)));
        data->game::BattleUnitData::init(definition);
        for (Ref<game::UnitAttribute> primary :
             {Ref<game::UnitAttribute>(data->MaxHP), Ref<game::UnitAttribute>(data->MaxMP),
              Ref<game::UnitAttribute>(data->ATK), Ref<game::UnitAttribute>(data->DEF),
              Ref<game::UnitAttribute>(data->DEX), Ref<game::UnitAttribute>(data->REC),
              Ref<game::UnitAttribute>(data->Speed)})
            primary->initBaseValue();
        data->initDynamicStates();
        data->set_unitSide(side);
        data->set_formationIndex(slot);
        object->AddComponent<game::TaskPool>();
        object->AddComponent<game::AnimationPlayer>();
        Ref<ScriptedControl> control = object->AddComponent<ScriptedControl>();
        control->set_battleManager(Manager());
        Handler()->getUnitMap(side)->set_Item(slot, object);
        return object;
    }
    // Six player units and six enemies of the dexterities, each side by slot.
    void SixAndSix(const std::vector<float>& players, const std::vector<float>& enemies)
    {
        for (int32_t i = 0; i < 6; ++i)
            AddUnit(("P" + std::to_string(i)).c_str(), UNIT_SIDE::PLAYER, i, players[i]);
        for (int32_t i = 0; i < 6; ++i)
            AddUnit(("E" + std::to_string(i)).c_str(), UNIT_SIDE::OPPONENT, i, enemies[i]);
        Step(); // the unit controls start
    }
    static Ref<game::BattleUnitData> Data(const Ref<GameObject>& unit)
    {
        return unit->GetComponent<game::BattleUnitData>();
    }
    static Ref<ScriptedControl> UnitControl(const Ref<GameObject>& unit)
    {
        return unit->GetComponent<ScriptedControl>();
    }
    static void KnockOut(const Ref<GameObject>& unit) { Data(unit)->setHP(int32_t{0}); }
    static std::string Name(const Ref<GameObject>& unit)
    {
        return unit ? objrt::ToUtf8(unit->get_name()) : std::string("-");
    }
    // The next picks of the action order, by name.
    std::vector<std::string> Picks(int count)
    {
        std::vector<std::string> names;
        for (int i = 0; i < count; ++i)
            names.push_back(Name(Control()->generateNextUnit()));
        return names;
    }
    void Step(int frames = 1) { Frames(frames); }
    template <class P> int FramesUntil(P done, int limit = 200)
    {
        int frames = 0;
        while (!done() && frames < limit)
        {
            Step();
            ++frames;
        }
        return frames;
    }

    objrt::Handle<GameObject> m_managerHandle;
    objrt::Handle<UlviBase::GameLoader> m_OwnLoader;
};
}
