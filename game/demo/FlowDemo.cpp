/*
 * Builds a complete quest battle in code and lets it run without a loaded game. FlowDemo::Start
 * assembles a manager object with its stages, terrain, unit handler and cameras, and the first
 * Update after it starts the battle task. The flow then obtains its units from the handler's two
 * load coroutines, and each unit's control supplies its turn as a task. The units draw their
 * damage from the one random state in the handler, so the order of their turns is part of the
 * result. Templates and settings must be in place before the units are made.
 */
#include "game/demo/FlowDemo.h"

#include "api/Camera.h"
#include "api/Transform.h"
#include "api/VantaObject.h"
#include "api/services/Application.h"
#include "game/base/D.h"
#include "game/base/GameLoader.h"
#include "game/base/Service.h"
#include "game/battle/control/AutoBattleHandlers.h"
#include "game/battle/control/PVEControl.h"
#include "game/battle/control/ShopPeddlerHandler.h"
#include "game/battle/control/StageHandler.h"
#include "game/battle/control/TerrainHandler.h"
#include "game/battle/data/BattleService.h"
#include "game/battle/data/BattleUnitData.h"
#include "game/battle/data/PlayerSquadData.h"
#include "game/battle/data/StageData.h"
#include "game/battle/data/UnitDefinitions.h"
#include "game/battle/presentation/CameraHandler.h"
#include "game/battle/presentation/CameraVibration.h"
#include "game/tween/HashTween.h"
#include "game/battle/tasks/EnteringQuestStateTask.h"
#include "game/battle/tasks/TaskPool.h"
#include "game/battle/tasks/TerrainInfo.h"
#include "game/data/meta/GameMetaManager.h"

#include <string>

namespace game
{
using objrt::Coro;
using objrt::Ref;
using System::String;
using UlviBase::Task;
using VantaEngine::GameObject;
using VantaEngine::Vector3;

namespace
{
// The second value, the growth, is zero. Each call makes a new object, so no two statistics share
// one.
Ref<UnitBaseAttribute> FlowPair(float initial)
{
    return objrt::New<UnitBaseAttribute>(initial, 0.0f);
}

// A unit definition with every base statistic given and no growth.
Ref<UnitData> FlowDefinition(float hp, float mp, float dex, ELEMENT_TYPE element)
{
    Ref<UnitBaseData> base = objrt::New<UnitBaseData>();
    base->m_elementType = element;
    base->m_attackType = Attack_Type::Melee;
    base->HP = FlowPair(hp);
    base->MP = FlowPair(mp);
    base->ATK = FlowPair(100);
    base->DEF = FlowPair(0);
    base->DEX = FlowPair(dex);
    base->REC = FlowPair(0);
    base->HitAccuracy = FlowPair(0);
    base->Dodge = FlowPair(0);
    base->CriticalChance = FlowPair(0);
    base->CriticalDmg = FlowPair(0);
    // Filled up to kDebuffCount, so that every debuff index has an entry, each with zero
    // resistance.
    base->DebuffResists = objrt::New<UnitBaseData::Attributes>();
    for (int32_t i = 0; i < UnitBaseData::kDebuffCount; ++i)
        base->DebuffResists->Add(FlowPair(0));
    base->Speed = FlowPair(2);
    // The loop goes over the addresses of the fields; over copies of the references it would leave
    // the fields themselves null.
    for (Ref<UnitBaseAttribute>* slot :
         {&base->MPDrain, &base->HPDrain, &base->MPGainOnBattleEnd, &base->HPGainOnBattleEnd, &base->MPGainWhenHitted,
          &base->MPGainOnTargetKO, &base->HPGainWhenHitted, &base->ElementWeaknessBonus, &base->ComboCoolDownReduction})
        *slot = FlowPair(0);
    Ref<UnitData> data = objrt::New<UnitData>();
    data->set_unitBaseData(base);
    return data;
}

// The position is set after the parent, so it counts from the parent, or from the scene's origin
// when parent is null.
Ref<GameObject> FlowObject(const std::string& name, const Ref<GameObject>& parent, Vector3 at)
{
    Ref<GameObject> object = objrt::New<GameObject>(String::NewUtf8(name.c_str()));
    if (parent)
        object->get_transform()->SetParent(parent->get_transform(), false);
    object->get_transform()->set_localPosition(at);
    return object;
}

// Gives the point an empty list of action points instead of a null one.
Ref<GameObject> FlowPoint(const std::string& name, const Ref<GameObject>& stop, Vector3 at)
{
    Ref<GameObject> point = FlowObject(name, stop, at);
    point->AddComponent<UnitStopPoint>()->m_actionPointList = objrt::New<GameObjects>();
    return point;
}

// A terrain of `stops` stops laid over each other, so that every wave is fought
// on the same ground: the player slots in two columns of three on the left, the
// opponents' mirrored on the right.
Ref<GameObject> FlowTerrain(int32_t stops, int32_t slots)
{
    Ref<GameObject> root = FlowObject("FlowTerrain", nullptr, Vector3::get_zero());
    Ref<TerrainInfo> info = root->AddComponent<TerrainInfo>();
    info->init();
    for (int32_t s = 0; s < stops; ++s)
    {
        Ref<GameObject> stop = FlowObject("stop" + std::to_string(s), root, Vector3::get_zero());
        Ref<TerrainStopPoint> points = stop->AddComponent<TerrainStopPoint>();
        points->m_playerActionPoints = objrt::New<GameObjects>();
        points->m_opponentActionPoints = objrt::New<GameObjects>();
        for (int32_t f = 0; f < slots; ++f)
        {
            // Slots fill a column of three from top to bottom, then move outwards: slot 0 lies at
            // 0.6, 0.8 and slot 4 at 1.4, 0. Slots beyond six go on in further columns, slot 6 at
            // x 2.2. The player's side negates x.
            const float x = 0.6f + 0.8f * static_cast<float>(f / 3);
            const float y = 0.8f - 0.8f * static_cast<float>(f % 3);
            const std::string tag = std::to_string(s) + "-" + std::to_string(f);
            points->m_playerActionPoints->Add(FlowPoint("p" + tag, stop, Vector3(-x, y, 0)));
            points->m_opponentActionPoints->Add(FlowPoint("o" + tag, stop, Vector3(x, y, 0)));
        }
        // The camera's point lies in the middle between the sides, 5 units back along z.
        points->m_cameraActionPoints = FlowPoint("cam" + std::to_string(s), stop, Vector3(0, 0, -5));
        info->addUnitStopPoints(stop);
    }
    // Switched off once complete, as this object serves as the terrain prefab.
    root->SetActive(false);
    return root;
}

// The first standing unit of the list.
Ref<GameObject> FirstStanding(const Ref<BattleUnitHandler::Units>& units)
{
    // Goes by list order, so the attackers of one side share a target until it falls. Gives null
    // for an empty list or when every unit is down. Each unit must carry a BattleUnitData.
    for (Ref<GameObject> unit : *units)
        if (!unit->GetComponent<BattleUnitData>()->get_isKOed())
            return unit;
    return nullptr;
}
}

// Each call wraps a fresh run of actFlow, hosted by this component, so a unit can act again and
// again.
Ref<Task> FlowDemoUnitControl::generateAction()
{
    return Task::Create(Task::Host(this), Task::Enumerator(actFlow()), false);
}

// One turn of a unit: step forward, wait, hit, step back. The target is picked before the wait and
// kept through it.
Coro FlowDemoUnitControl::actFlow()
{
    Ref<BattleUnitData> self = GetComponent<BattleUnitData>();
    Ref<FlowDemoUnitHandler> handler = m_battleManager->GetComponent<FlowDemoUnitHandler>();
    const UNIT_SIDE other = self->get_unitSide() == UNIT_SIDE::PLAYER ? UNIT_SIDE::OPPONENT : UNIT_SIDE::PLAYER;
    Ref<GameObject> target = FirstStanding(handler->getUnitList(other));
    // A unit that is down or has nobody left to hit ends its turn at once, with no move, no MP
    // gain and no frame spent.
    if (!target || self->get_isKOed())
        co_return;
    // Kept for the way back, since the step below overwrites the position. It covers three tenths
    // of the distance: from x -1.4 towards 0.6 the unit goes to -0.8.
    const Vector3 home = get_transform()->get_position();
    // Steps towards the target and back while the hit lands.
    get_transform()->set_position(home + (target->get_transform()->get_position() - home) * 0.3f);
    for (int32_t i = 0; i < m_actionFrames; ++i)
        co_yield nullptr;
    // The + 1 makes half the damage reachable as the extra share and keeps the range above zero. A
    // damage of 40 draws from 0 to 20 and so hits for 40 to 60; a damage of 10 hits for 10 to 15.
    const int32_t damage = m_damage + handler->NextShare(m_damage / 2 + 1);
    Ref<BattleUnitData> hit = target->GetComponent<BattleUnitData>();
    hit->deductHP(damage, false);
    // The hit shakes the view once, when the battle has its cameras.
    if (Ref<CameraVibration> shake = UlviBase::Service::Get<BattleService>()->get_cameraVibrationControl())
        shake->generateSingleVibrationTask()->Start();
    // The fallen unit is only hidden here and not taken out of the handler's list, which is why
    // FirstStanding asks each unit whether it is down.
    if (hit->get_isKOed())
        target->SetActive(false);
    self->increaseMP(m_mpGain);
    // Back in place before the last yield, so the unit spends the closing frame of its turn at
    // home.
    get_transform()->set_position(home);
    co_yield nullptr;
}

// Defaults for a battle set up without further settings. MakeUnit and the load coroutines read
// these values when they run, so changes made after that don't reach units already built.
void FlowDemoUnitHandler::ctor()
{
    BattleUnitHandler::ctor();
    m_playerCount = 6;
    m_seed = 1;
    m_playerHP = 400;
    m_playerDamage = 40;
    m_playerMP = 100;
    m_playerDex = 20;
    m_opponentHP = 120;
    m_opponentDamage = 10;
    m_opponentDex = 10;
    m_actionFrames = 2;
}

// Draws a number from 0 to range - 1 and stores the new state in m_seed. A zero state would stay
// zero through the shifts, so a fixed nonzero value takes its place. The state moves on even for a
// range of zero or less, which returns 0. Any added or dropped call changes all the draws after
// it, and with them the rest of the battle.
int32_t FlowDemoUnitHandler::NextShare(int32_t range)
{
    // xorshift32: the same seed gives the same battle.
    uint32_t x = m_seed == 0 ? 0x9e3779b9u : m_seed;
    x ^= x << 13;
    x ^= x >> 17;
    x ^= x << 5;
    m_seed = x;
    // The remainder is taken unsigned, so it can't be negative: a state of 45 with range 21 gives
    // 3.
    return range <= 0 ? 0 : static_cast<int32_t>(x % static_cast<uint32_t>(range));
}

// Makes one battle-ready unit and enters it in its side's map. The steps build on each other: the
// definition, then the base values, the changing state, the side and slot, and last the control
// that acts for the unit.
Ref<GameObject> FlowDemoUnitHandler::MakeUnit(UNIT_SIDE side, int32_t slot, int32_t hp, int32_t mp, int32_t damage,
                                              int32_t dex, int32_t element)
{
    const std::string name = (side == UNIT_SIDE::PLAYER ? "Player" : "Opponent") + std::to_string(slot);
    Ref<GameObject> unit;
    // A side without a template gets bare objects, so the battle can also run with nothing to see.
    Ref<GameObject> look = side == UNIT_SIDE::PLAYER ? m_unitTemplate : m_opponentTemplate;
    if (look)
    {
        unit = VantaEngine::Object::Instantiate(look).As<GameObject>();
        unit->set_name(String::NewUtf8(name.c_str()));
        // A template may be kept inactive in the level, and its copy would be inactive too.
        unit->SetActive(true);
    }
    else
    {
        unit = objrt::New<GameObject>(String::NewUtf8(name.c_str()));
    }
    // Mirrors opponents in x so that they face the other way. This replaces whatever scale the
    // template had.
    if (side == UNIT_SIDE::OPPONENT)
        unit->get_transform()->set_localScale(Vector3(-1, 1, 1));
    Ref<BattleUnitData> data = unit->AddComponent<BattleUnitData>();
    data->init(FlowDefinition(static_cast<float>(hp), static_cast<float>(mp), static_cast<float>(dex),
                              static_cast<ELEMENT_TYPE>(element)));
    // The base values are set before initDynamicStates below sets up the state that changes in
    // battle.
    for (Ref<UnitAttribute> primary :
         {Ref<UnitAttribute>(data->MaxHP), Ref<UnitAttribute>(data->MaxMP), Ref<UnitAttribute>(data->ATK),
          Ref<UnitAttribute>(data->DEF), Ref<UnitAttribute>(data->DEX), Ref<UnitAttribute>(data->REC),
          Ref<UnitAttribute>(data->Speed)})
        primary->initBaseValue();
    data->initDynamicStates();
    data->set_unitSide(side);
    data->set_formationIndex(slot);
    data->set_isMob(side == UNIT_SIDE::OPPONENT);
    unit->AddComponent<TaskPool>();
    Ref<FlowDemoUnitControl> control = unit->AddComponent<FlowDemoUnitControl>();
    control->m_damage = damage;
    // Only the player's units gain MP from their turns.
    control->m_mpGain = side == UNIT_SIDE::PLAYER ? 35 : 0;
    control->m_actionFrames = m_actionFrames;
    // actFlow finds the unit handler through this manager, so it must be the object that carries
    // the handler. It is set before init runs.
    control->set_battleManager(get_gameObject());
    control->init();
    // Sets the slot instead of adding to the map, because every wave numbers its units from 0
    // again.
    getUnitMap(side)->set_Item(slot, unit);
    return unit;
}

Coro FlowDemoUnitHandler::loadPlayerFlow()
{
    // One element per slot, repeated from the seventh slot on: slot 6 is FIRE again.
    static const ELEMENT_TYPE kElements[] = {ELEMENT_TYPE::FIRE, ELEMENT_TYPE::WATER, ELEMENT_TYPE::EARTH,
                                             ELEMENT_TYPE::FIRE, ELEMENT_TYPE::AIR, ELEMENT_TYPE::LIGHT};
    // The slot is added to the dexterity, so no two units of the side are equal in it: six units
    // with the default 20 get 20 to 25.
    for (int32_t slot = 0; slot < m_playerCount; ++slot)
        MakeUnit(UNIT_SIDE::PLAYER, slot, m_playerHP, m_playerMP, m_playerDamage, m_playerDex + slot,
                 static_cast<int32_t>(kElements[slot % 6]));
    // Runs after the loop, when the map holds all the units to be placed. The TerrainHandler must
    // sit on the same object as this handler.
    GetComponent<TerrainHandler>()->updatePlayerPosition();
    co_yield nullptr;
}

Coro FlowDemoUnitHandler::loadOpponentFlow(int32_t stageIndex)
{
    // A stage outside the list, or no list at all, gives a wave of no units instead of a failure.
    const int32_t count =
        m_waveSizes && stageIndex >= 0 && stageIndex < m_waveSizes->get_Count() ? m_waveSizes->get_Item(stageIndex) : 0;
    // The last wave's units are the strongest.
    const bool last = m_waveSizes && stageIndex == m_waveSizes->get_Count() - 1;
    // With waves of 3, 3 and 3, stages 0 and 1 get the default 120 HP per unit and stage 2 gets
    // 240. Opponents start with no MP and gain none.
    for (int32_t slot = 0; slot < count; ++slot)
        MakeUnit(UNIT_SIDE::OPPONENT, slot, last ? m_opponentHP * 2 : m_opponentHP, 0, m_opponentDamage,
                 m_opponentDex + slot, static_cast<int32_t>(ELEMENT_TYPE::DARK));
    GetComponent<TerrainHandler>()->updateOpponentResumePosition();
    co_yield nullptr;
}

// Assembles the manager with everything the flow looks up on it, but starts nothing. The result
// can still be changed before StartQuest, as Start does with the templates. The list of wave sizes
// must not be null, and the handler keeps a reference to the same list.
Ref<GameObject> FlowDemo::BuildQuest(uint32_t seed, int32_t players, Ref<FlowDemoUnitHandler::Counts> waveSizes)
{
    Ref<GameObject> manager = objrt::New<GameObject>(String::NewUtf8("FlowBattleManager"));
    manager->AddComponent<TaskPool>();
    Ref<StageHandler> stages = manager->AddComponent<StageHandler>();
    stages->m_stageDataList = objrt::New<StageHandler::Stages>();
    const int32_t waves = waveSizes->get_Count();
    for (int32_t i = 0; i < waves; ++i)
    {
        Ref<StageData> stage = objrt::New<StageData>();
        // The last stage is tested first, so it is the final boss even when it is also the second.
        // Three waves give MINIONS, MINI_BOSS, FINAL_BOSS; two give MINIONS, FINAL_BOSS; a single
        // one is the final boss.
        stage->m_stageType = i == waves - 1 ? StageType::FINAL_BOSS : (i == 1 ? StageType::MINI_BOSS : StageType::MINIONS);
        stages->m_stageDataList->Add(stage);
    }
    stages->set_stageBGM(String::NewUtf8("Stage_BGM"));
    stages->set_bossBGM(String::NewUtf8("Boss_BGM"));
    stages->set_battleSetupData(objrt::New<BattleData>());
    Ref<FlowDemoUnitHandler> units = manager->AddComponent<FlowDemoUnitHandler>();
    units->m_seed = seed;
    units->m_playerCount = players;
    units->m_waveSizes = waveSizes;
    Ref<TerrainHandler> terrain = manager->AddComponent<TerrainHandler>();
    // At least six places per side, raised to the largest group, so that every unit has a point to
    // stand on. Six players against waves of 3, 8 and 3 give 8.
    int32_t slots = players > 6 ? players : 6;
    for (int32_t i = 0; i < waves; ++i)
        slots = waveSizes->get_Item(i) > slots ? waveSizes->get_Item(i) : slots;
    // The terrain gets one stop more than there are waves, so three waves have four stops.
    terrain->set_TerrainPrefab(FlowTerrain(waves + 1, slots));
    // Disabled: its start would begin the battle, which StartQuest begins by hand.
    manager->AddComponent<PVEControl>()->set_enabled(false);
    manager->AddComponent<ShopPeddlerHandler>();
    manager->AddComponent<PlayerStatisticData>();
    // Stays off until Update switches it on, just before the quest starts.
    manager->AddComponent<PVEAutoBattleHandler>()->set_enabled(false);
    return manager;
}

// Wires the handlers into the battle control, then starts its task list. The handlers come first,
// because tasks running from the list may ask the control for them.
void FlowDemo::StartQuest(Ref<GameObject> manager)
{
    // Looked up by base type, which finds the PVEControl that BuildQuest added; the next line
    // finds the FlowDemoUnitHandler in the same way.
    Ref<BattleControl> control = manager->GetComponent<BattleControl>();
    control->m_unitHandler = manager->GetComponent<BattleUnitHandler>();
    control->m_stageHandler = manager->GetComponent<StageHandler>();
    control->set_battleTask(objrt::New<UlviBase::LinkListTask>(Task::Host(control)));
    // The entering state is the only task added here, and it is in the list before the list
    // starts.
    control->get_battleTask()->addTask(Ref<Task>(objrt::New<EnteringQuestStateTask>(manager)));
    control->get_battleTask()->Start();
}

void FlowDemo::Start()
{
    VantaEngine::Application::set_targetFrameRate(kFrameRate);
    // The demo shows the flow states' progress in the log.
    D::S().s_enabled = true;
    // The units read their game variables: without a loaded game, empty master data.
    Ref<UlviBase::GameLoader> loader = UlviBase::GameLoader::get_Instance();
    // Only fills a gap, so the master data of a game already loaded stays as it is.
    if (!loader->m_metaDataManager)
        loader->m_metaDataManager = objrt::New<GameMetaManager>();
    Ref<FlowDemoUnitHandler::Counts> waves = objrt::New<FlowDemoUnitHandler::Counts>();
    for (int32_t i = 0; i < 3; ++i)
        waves->Add(3);
    // Seed 7, six players and three waves of three: the fixed seed makes each run draw the same
    // numbers.
    m_manager = BuildQuest(7, 6, waves);
    // These settings can follow the build because units are made only once the quest runs, which
    // Update starts later.
    m_manager->GetComponent<FlowDemoUnitHandler>()->m_unitTemplate = unitTemplate;
    m_manager->GetComponent<FlowDemoUnitHandler>()->m_opponentTemplate = opponentTemplate;
    // Holds each forward step for 12 frames instead of the default 2.
    m_manager->GetComponent<FlowDemoUnitHandler>()->m_actionFrames = 12;
    // The battle's camera rig: the level's camera inside a container that shakes,
    // both known to the manager's camera handler.
    if (Ref<VantaEngine::Camera> camera = VantaEngine::Object::FindObjectOfType<VantaEngine::Camera>())
    {
        Ref<GameObject> container = objrt::New<GameObject>(String::NewUtf8("CameraContainer"));
        // The container takes the camera's position before the camera moves into it. The camera
        // keeps its place in the world and has no offset inside the container.
        container->get_transform()->set_position(camera->get_transform()->get_position());
        camera->get_transform()->SetParent(container->get_transform(), true);
        container->AddComponent<CameraVibration>();
        // The level names no tween script: adding the tween component by its type
        // once makes its class known to the additions by name that tweens make.
        // The object stays inactive, so that the component never wakes without a tween.
        Ref<GameObject> probe = objrt::New<GameObject>(String::NewUtf8("TweenScript"));
        // Must come before the component is added, as an active object would wake it at once.
        probe->SetActive(false);
        probe->AddComponent<HashTween>();
        VantaEngine::Object::DestroyImmediate(probe);
        Ref<CameraHandler> cameras = m_manager->AddComponent<CameraHandler>();
        // The level has a single camera, which stands in for both the moving and the fixed one.
        // Without any camera the manager gets no CameraHandler, and the hits skip their shake.
        cameras->m_dynamicCamera = camera->get_gameObject();
        cameras->m_staticCamera = camera->get_gameObject();
        cameras->m_cameraContainer = container;
    }
}

// Starts the quest a single time, on the first update that finds a manager. m_started is set
// before the start, so later updates return at once.
void FlowDemo::Update()
{
    if (m_started || !m_manager)
        return;
    m_started = true;
    // Switched on before the quest's first task runs, so the automatic play is there from the
    // beginning.
    m_manager->GetComponent<PVEAutoBattleHandler>()->set_enabled(true);
    StartQuest(m_manager);
}
}

using namespace objrt::attrs;

// The fields MakeUnit fills from the handler's settings need no values from a level.
OBJRT_REGISTER(game::FlowDemoUnitControl, "", "FlowDemoUnitControl")
{
    using T = game::FlowDemoUnitControl;
    c.Field("m_damage", &T::m_damage, Public);
    c.Field("m_mpGain", &T::m_mpGain, Public);
    c.Ctor(&T::ctor);
    c.Method("generateAction", &T::generateAction, Public | Virtual);
}

OBJRT_REGISTER(game::FlowDemoUnitHandler, "", "FlowDemoUnitHandler")
{
    using T = game::FlowDemoUnitHandler;
    c.Field("m_playerCount", &T::m_playerCount, Public);
    c.Ctor(&T::ctor);
    // Both loaders are registered as virtual, since they take the place of the base handler's own.
    c.Method("loadPlayerFlow", &T::loadPlayerFlow, Public | Virtual);
    c.Method("loadOpponentFlow", &T::loadOpponentFlow, Public | Virtual);
}

// Only the two templates are registered as fields, for the level to assign. The manager and the
// started flag exist only while the demo runs.
OBJRT_REGISTER(game::FlowDemo, "", "FlowDemo")
{
    using T = game::FlowDemo;
    c.Field("unitTemplate", &T::unitTemplate, Public);
    c.Field("opponentTemplate", &T::opponentTemplate, Public);
    c.Ctor(&T::ctor);
    c.Method("Start", &T::Start, Private);
    c.Method("Update", &T::Update, Private);
}
