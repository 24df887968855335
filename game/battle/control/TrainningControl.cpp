/*
 * Sets up a training fight and turns menu requests into tasks. The control's init queues two
 * flows: the first loads, the second has the unit handler build both sides, picks up the trainee
 * and walks the units in. Each later request goes through Queue onto the same m_battleTask, so
 * requests never overlap the setup or each other. The handler's BuildSide decides from m_flipSide
 * which side gets the trainee, and get_playerUnit reads the same flag to find it again.
 */
#include "game/battle/control/TrainningControl.h"

#include "api/Audio.h"
#include "api/CommonClasses.h"
#include "game/base/D.h"
#include "game/base/GameLoader.h"
#include "game/base/Service.h"
#include "game/battle/control/DropItemHandler.h"
#include "game/battle/control/LocalBattleStart.h"
#include "game/battle/control/TerrainHandler.h"
#include "game/battle/data/BattleService.h"
#include "game/battle/data/PlayerSquadData.h"
#include "game/battle/data/PlayerUnitData.h"
#include "game/battle/data/TestDataContainers.h"
#include "game/battle/data/UnitDefinitions.h"
#include "game/battle/presentation/AnimationPlayer.h"
#include "game/battle/tasks/JumpingNumberTask.h"
#include "game/battle/tasks/NormalAttackTask.h"
#include "game/battle/tasks/PassiveSkillTask.h"
#include "game/battle/tasks/TriggeredSkillTask.h"
#include "game/data/player/GamePlayer.h"
#include "game/data/records/PlayableUnitRecords.h"

namespace game
{
using objrt::Coro;
using objrt::Ref;
using System::String;
using UlviBase::Task;
using VantaEngine::GameObject;

void TrainningControl::Awake()
{
    GameUtility::InitializeGameServices();
    // The service is used without a null check, so it has to exist by now; that is why the
    // services are initialized first.
    UlviBase::Service::Get<BattleService>()->set_battleManager(get_gameObject());
}

void TrainningControl::init()
{
    m_unitHandler = GetComponent<BattleUnitHandler>();
    m_battleTask = objrt::New<UlviBase::LinkListTask>(Task::Host(this));
    m_battleTask->addTask(Task::Enumerator(loadingFlow()));
    // Queued behind the loading, so no unit is built before loadingFlow has ended.
    m_battleTask->addTask(Task::Enumerator(initUnitsFlow()));
    m_battleTask->Start();
}

// Not a coroutine itself: it hands back the shared flow, given this control as host and the
// scene's music clip.
Coro TrainningControl::loadingFlow()
{
    return LocalLoadingFlow(Task::Host(this), m_bgmClip);
}

Coro TrainningControl::initUnitsFlow()
{
    Ref<Task> load = objrt::New<Task>(
        Task::Host(this), Task::Enumerator(LocalUnitsLoadFlow(Task::Host(this), get_gameObject(), m_unitHandler)),
        false);
    load->Start();
    while (load->get_Running())
        co_yield nullptr;
    // The unit lists are filled only once the load task has stopped, so the trainee cannot be
    // fetched earlier. With another kind of handler m_playerUnit stays unset.
    if (Ref<TrainningUnitHandler> handler = m_unitHandler.As<TrainningUnitHandler>())
        m_playerUnit = handler->get_playerUnit();
    // The walk in is a second task, begun after the load; requests queued meanwhile wait until
    // this whole flow has ended.
    Ref<Task> ready = objrt::New<Task>(Task::Host(this),
                                       Task::Enumerator(LocalUnitsMoveInFlow(get_gameObject(), m_unitHandler)), false);
    ready->Start();
    while (ready->get_Running())
        co_yield nullptr;
}

// Appends first and starts second, so a list that has run dry has something to play when it is
// started again. While the list is running, the task just waits for its turn.
void TrainningControl::Queue(Ref<Task> task)
{
    m_battleTask->addTask(task);
    if (!m_battleTask->get_Running())
        m_battleTask->Start();
}

void TrainningControl::addTaskAttackTask()
{
    Queue(objrt::New<NormalAttackTask>(get_gameObject(), m_playerUnit).As<Task>());
}

// The index counts from zero. For index 1 a unit with a single skill gives 1 < 2 and the request
// is dropped, as it is for a missing unit, missing data or an empty slot.
void TrainningControl::addPassiveSkillTask(int32_t index)
{
    Ref<PlayerUnitData> data = m_playerUnit ? m_playerUnit->GetComponent<PlayerUnitData>() : nullptr;
    Ref<PlayerUnitData::Skills> skills = data ? data->get_passiveSkills() : nullptr;
    if (!skills || skills->get_Count() < index + 1 || !skills->get_Item(index))
        return;
    // The task takes a list of skills, so the chosen one is wrapped in a list of its own; passing
    // the unit's full list would hand over its other skills too.
    Ref<PlayerUnitData::Skills> one = objrt::New<PlayerUnitData::Skills>();
    one->Add(skills->get_Item(index));
    Queue(objrt::New<PassiveSkillTask>(get_gameObject(), m_playerUnit, one, objrt::New<PlayerUnitData::Rules>(),
                                       Ref<Task>(nullptr))
              .As<Task>());
}

void TrainningControl::addHeroicRushTask()
{
    Queue(objrt::New<TriggeredSkillTask>(get_gameObject(), m_playerUnit).As<Task>());
}

void TrainningControl::addCoinDropTask()
{
    // The coin handler is optional on this object; without it nothing is queued.
    if (Ref<CoinHandler> coins = GetComponent<CoinHandler>())
        Queue(coins->generateDropTask(m_playerUnit, 1, 10, 10));
}

void TrainningControl::addRecoverJumpNumberTask()
{
    // Queues the jumping number alone; this method does not touch the unit's HP.
    Queue(objrt::New<JumpingNumberTask>(m_playerUnit, JumpingNumType::RECOVER_HP, 1000).As<Task>());
}

// ---- the training's unit handler (its units' building is beside the quest handler's)

Ref<GameObject> TrainningUnitHandler::get_playerUnit()
{
    // Must agree with BuildSide: with the flag set, the trainee was built as an opponent. An empty
    // list, as before loading or after a failed record lookup, gives null.
    Ref<Units> side = m_flipSide ? get_opponentUnitsList() : get_playerUnitsList();
    return side->get_Count() > 0 ? side->get_Item(0) : nullptr;
}

bool TrainningUnitHandler::BuildSide(bool playerSide)
{
    // True for exactly one of the two sides. Unflipped, the player side gives true != false and
    // takes the trainee; flipped, it gives true != true and takes the squad, leaving the trainee
    // to the opponent side.
    const bool trainee = playerSide != static_cast<bool>(m_flipSide);
    // Hides the side from the code below, so trainee and squad can each be built on either side.
    // The true passed to initOpponent is its addToUnitList argument; loadOpponentFlow later walks
    // that list.
    auto build = [&](const Ref<UnitData>& data)
    {
        if (playerSide)
            initPlayer(data);
        else
            initOpponent(data, true);
    };
    if (trainee)
    {
        Ref<UlviBase::MetaManager> manager = UlviBase::GameLoader::get_Instance()
                                                 ? UlviBase::GameLoader::get_Instance()->get_MetaDataManager()
                                                 : nullptr;
        Ref<MPlayerUnitData> record{};
        if (manager)
        {
            // A lookup that throws is treated like one that finds nothing, so a wrong id ends in
            // the log line below instead of an exception leaving the flow.
            try
            {
                record = manager->GetMetaObject(m_playerID, String::NewUtf8("unit_data")).As<MPlayerUnitData>();
            }
            catch (const objrt::ManagedException&)
            {
                record = nullptr;
            }
        }
        // Reached with null for a missing loader or manager, a failed lookup or an absent record
        // alike; all of them give the same message.
        if (!record)
        {
            D::Log(String::NewUtf8("[ERROR] invalid player id."), false);
            return false;
        }
        Ref<PlayerData> data = objrt::New<PlayerData>(record);
        // Set before build, because the init methods receive the data there.
        data->set_formationID(m_playerFormationID);
        build(data.As<UnitData>());
        return true;
    }
    // Each unit gets a store of its own, but all six stores point to the same container; the units
    // differ only in the index 0 to 5 given to their data.
    for (int32_t i = 0; i < 6; ++i)
    {
        Ref<PlayerDataStore> store = objrt::New<PlayerDataStore>();
        store->m_baseDataContainer = m_opponentDataContainer;
        build(objrt::New<PlayerData>(store, i).As<UnitData>());
    }
    return true;
}

Coro TrainningUnitHandler::loadPlayerFlow()
{
    // Without its trainee the side's flow ends at once.
    if (!BuildSide(true))
        co_return;
    // Terrain work is skipped when the object has no TerrainHandler. The camera is updated in this
    // flow only, so it is not repeated for the opponents.
    if (Ref<TerrainHandler> terrain = GetComponent<TerrainHandler>())
    {
        terrain->updateCameraPosition();
        terrain->updatePlayerPVPStartPosition();
    }
    // Runs after BuildSide has filled the list, and covers one unit or six depending on which
    // group this side received.
    for (Ref<GameObject> unit : *get_playerUnitsList())
        addRunningTrial(unit);
    co_yield nullptr;
}

// The stage index is not read: the same units are built whatever its value.
Coro TrainningUnitHandler::loadOpponentFlow(int32_t)
{
    // When the flipped trainee has no record, the flow ends here, before the start position or any
    // running trial is handled.
    if (!BuildSide(false))
        co_return;
    if (Ref<TerrainHandler> terrain = GetComponent<TerrainHandler>())
        terrain->updateOpponentPVPStartPosition();
    for (Ref<GameObject> unit : *get_opponentUnitsList())
        addRunningTrial(unit);
    co_yield nullptr;
}
} // namespace game

using namespace objrt::attrs;

// Each Attr call belongs to the field registered just before it, so only the music clip is
// serialized; m_playerUnit is filled at run time by initUnitsFlow. The private helpers Queue and
// addPassiveSkillTask are not registered.
OBJRT_REGISTER(game::TrainningControl, "", "TrainningControl")
{
    using T = game::TrainningControl;
    c.Field("m_bgmClip", &T::m_bgmClip, Private);
    c.Attr<VantaEngine::SerializeField>();
    c.Field("m_playerUnit", &T::m_playerUnit, Private);
    c.Ctor(&T::ctor);
    c.Method("Awake", &T::Awake, Private);
    c.Method("init", &T::init, Public | Virtual);
    c.Method("loadingFlow", &T::loadingFlow, Public);
    c.Method("initUnitsFlow", &T::initUnitsFlow, Public);
    c.Method("addTaskAttackTask", &T::addTaskAttackTask, Public);
    c.Method("addPassiveSkill1Task", &T::addPassiveSkill1Task, Public);
    c.Method("addPassiveSkill2Task", &T::addPassiveSkill2Task, Public);
    c.Method("addHeroicRushTask", &T::addHeroicRushTask, Public);
    c.Method("addCoinDropTask", &T::addCoinDropTask, Public);
    c.Method("addRecoverJumpNumberTask", &T::addRecoverJumpNumberTask, Public);
    c.Method("addCriticalTask", &T::addCriticalTask, Public);
    // The null in the setter's place makes the property read-only.
    c.Property("playerUnit", &T::get_playerUnit, nullptr, Public);
}

// All four fields are serialized and the constructor assigns none of them, so the trainee, the
// squad's data and the side come from the scene's settings.
OBJRT_REGISTER(game::TrainningUnitHandler, "", "TrainningUnitHandler")
{
    using T = game::TrainningUnitHandler;
    c.Field("m_playerFormationID", &T::m_playerFormationID, Private);
    c.Attr<VantaEngine::SerializeField>();
    c.Field("m_playerID", &T::m_playerID, Private);
    c.Attr<VantaEngine::SerializeField>();
    c.Field("m_opponentDataContainer", &T::m_opponentDataContainer, Private);
    c.Attr<VantaEngine::SerializeField>();
    c.Field("m_flipSide", &T::m_flipSide, Private);
    c.Attr<VantaEngine::SerializeField>();
    c.Ctor(&T::ctor);
    c.Property("playerUnit", &T::get_playerUnit, nullptr, Public);
    c.Method<objrt::Ref<VantaEngine::GameObject>(objrt::Ref<game::UnitData>)>("initPlayer", &T::initPlayer,
                                                                              Public | Virtual);
    c.Method<objrt::Ref<VantaEngine::GameObject>(objrt::Ref<game::UnitData>, bool)>("initOpponent", &T::initOpponent,
                                                                                    Public | Virtual);
    c.Method("loadPlayerFlow", &T::loadPlayerFlow, Public | Virtual);
    c.Method("loadOpponentFlow", &T::loadOpponentFlow, Public | Virtual);
}
