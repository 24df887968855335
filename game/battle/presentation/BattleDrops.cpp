/*
 * Turns loot into timed movement: drops that bounce from a unit to the ground, and a treasure box
 * that opens, shows its content and books it. A plain drop is placed by init, then either
 * generateTask packs its bounces into a task series or DropMovement2D plays them as one coroutine,
 * both from the same arithmetic. The box works through task lists that grow while they run: the
 * opening flow queues the reward flow, which creates the item and queues its growth, flight and
 * booking. Those steps share m_rewardItem, m_rewardObject and m_rewardScale, so their order
 * matters. The registrations at the end expose the types to the object runtime.
 */
#include "game/battle/presentation/BattleDrops.h"
#include "game/ui/ScreenReport.h"

#include "game/battle/data/MorvaCommon.h"

#include "api/Camera.h"
#include "api/Transform.h"
#include "game/base/D.h"
#include "game/base/Service.h"
#include "game/battle/data/MorvaUtility.h"
#include "game/battle/presentation/AlwaysFacingCamera.h"
#include "game/battle/presentation/BattleUnitView.h"
#include "game/battle/tasks/MoveTasks.h"
#include "game/content/MorvaSoundService.h"
#include "game/sprites/sk2dSprite.h"
#include "game/widgets/UITexture.h"
#include "api/Animator.h"
#include "api/ParticleSystem.h"
#include "api/Renderer.h"
#include "api/Resources.h"
#include "api/services/Time.h"
#include "api/values/Quaternion.h"
#include "game/battle/data/BattleService.h"
#include "game/battle/hud/BattleMenuHandler.h"
#include "game/battle/presentation/AnimationPlayer.h"
#include "game/battle/presentation/CameraHandler.h"
#include "game/battle/tasks/DelayTask.h"
#include "game/battle/tasks/MediaTasks.h"
#include "game/content/BattleAssetLoadingServices.h"
#include "game/data/player/GamePlayer.h"
#include "game/data/player/WaveData.h"
#include "game/data/records/LootRecords.h"
#include "game/plugins/GeneralExtensions.h"
#include "game/ui/Extensions.h"
#include "game/tween/HashTween.h"

#include <cmath>
#include <vector>

namespace game
{
using objrt::Coro;
using objrt::Ref;
using System::String;
using VantaEngine::GameObject;
using VantaEngine::Vector3;

void DropItem::ctor()
{
    // ctor is an ordinary method, not a C++ constructor, so the base one has to be called by hand,
    // before this type's own defaults are set.
    VantaEngine::RiziBehaviour::ctor();
    m_dropDurationRange = VantaEngine::Vector2(0.0f, 0.1f);
}

// Must run before generateTask or DropMovement2D, which both read m_owner without a check. A
// battle unit gives its view size and the drop starts half that height up: a unit 3 high gives an
// offset of 1.5. Any other owner lends its local scale as size and adds no offset.
void DropItem::init(Ref<GameObject> owner, Ref<GameObject> battleManager)
{
    m_owner = owner;
    m_battleManager = battleManager;
    Vector3 offset = Vector3::get_zero();
    if (Ref<BattleUnitView> view = owner->GetComponent<BattleUnitView>())
    {
        m_ownerSize = view->getSize();
        offset = Vector3(0.0f, m_ownerSize.y * 0.5f, 0.0f);
    }
    else
        m_ownerSize = owner->get_transform()->get_localScale();
    get_transform()->set_position(MorvaUtility::calculatePosIn2D(owner, offset));
}

// Full width, height and depth: the extents are half sizes, hence the doubling, and the drop's own
// scale is applied on top. Without a sprite it answers zero and raises m_noSprite, which
// generateTask uses to tell a missing sprite from a flat one.
Vector3 DropItem::getSize()
{
    Ref<sk2dSprite> sprite = GetComponent<sk2dSprite>();
    if (!sprite)
    {
        m_noSprite = true;
        return Vector3::get_zero();
    }
    const Vector3 size = sprite->GetBounds().get_extents() * 2.0f;
    return Vector3::Scale(size, get_transform()->get_localScale());
}

// Builds the whole fall up front and returns it unstarted. The start position, owner position and
// m_endPos are read now, not when the series runs, so the drop must already stand at its start.
// With no sprite, no positive drop time or no jump heights the series comes back empty, never
// null.
Ref<UlviBase::SeriesTasks> DropItem::generateTask(int32_t dropCount)
{
    const UlviBase::Task::Host host(this);
    Ref<UlviBase::SeriesTasks> series = objrt::New<UlviBase::SeriesTasks>(host);
    // Cleared first because getSize only ever raises the flag; a value left from an earlier call
    // would empty this series too.
    m_noSprite = false;
    const float halfHeight = getSize().y * 0.5f;
    // m_endPos is relative to the owner, so this is the world point the drop is aimed at. Half the
    // sprite's height is added to it below, which puts the lower edge rather than the centre on
    // the ground.
    const Vector3 world = m_owner->get_transform()->get_position() + m_endPos;
    const Vector3 lift(0.0f, halfHeight, 0.0f);
    // Without a camera to face, the landing point is the plain point above W.
    Ref<alwaysFacingCamera> facing = GetComponent<alwaysFacingCamera>();
    Ref<GameObject> camera = facing ? facing->getCamera() : nullptr;
    const Vector3 landing = camera ? MorvaUtility::calculatePosIn2D(camera, world, lift) : world + lift;
    // Stored even when the method then returns an empty series, so m_groundY always reflects the
    // latest call.
    m_groundY = landing.y;
    if (m_noSprite)
        return series;
    // No bounce without a drop time to divide by; nothing is logged.
    if (!(m_dropTime > 0.0f))
        return series;
    if (!m_jumpHeights || m_jumpHeights->Length() == 0)
        return series;

    const Vector3 start = get_transform()->get_position();
    // Horizontal speed is constant over the whole drop time and has no vertical part; the height
    // comes from the bounces alone.
    const Vector3 velocity((landing.x - start.x) / m_dropTime, 0.0f, (landing.z - start.z) / m_dropTime);
    std::vector<float> times;
    float total = 0.0f;
    float y0 = start.y;
    for (int32_t i = 0; i < m_jumpHeights->Length(); ++i)
    {
        const float h = (*m_jumpHeights)[i];
        // Time of one bounce under a gravity of 1: the rise to height h takes sqrt(2h), the fall
        // from the peak to the ground sqrt(2 * distance). From ground level, h = 2 gives 2 + 2 = 4
        // and h = 0.5 gives 1 + 1 = 2.
        const float t = std::sqrt(2.0f * h) + std::sqrt(2.0f * (y0 + h - m_groundY));
        times.push_back(t);
        total += t;
        // Only the first bounce starts at the drop's own height; each later one starts from the
        // ground, so its rise and fall take equally long.
        y0 = m_groundY;
    }
    // Picks the gravity that squeezes all bounces into m_dropTime. Time shrinks with the square
    // root of gravity, hence the square: a total of 6 with a drop time of 1.5 gives (6 / 1.5)^2 =
    // 16, and the unit time of 6 becomes 6 / 4 = 1.5 seconds.
    const float gravity = (total / m_dropTime) * (total / m_dropTime);
    const float speed = velocity.get_magnitude();
    Vector3 at = start;
    for (float t : times)
    {
        // The bounce's part of the real drop time. Times of 4 and 2 with a drop time of 1.5 give
        // 1.0 and 0.5 seconds; the shares add up to m_dropTime, so the last bounce ends on the
        // landing point.
        const float share = t / total * m_dropTime;
        const Vector3 next(at.x + velocity.x * share, m_groundY, at.z + velocity.z * share);
        Ref<UlviBase::ParallelTasks> bounce = objrt::New<UlviBase::ParallelTasks>(host);
        // Each bounce plays the sound again at a volume divided by the number of drops, so a
        // shower does not add up in loudness: four drops play at 0.25 each. dropCount must be at
        // least 1.
        bounce->addTask(UlviBase::Task::Enumerator(playDroppingSound(1.0f / static_cast<float>(dropCount))));
        bounce->addTask(Ref<UlviBase::Task>(
            objrt::New<ParabolaToTask>(get_gameObject(), gravity, speed, next, Vector3::get_zero(), false)));
        series->addTask(Ref<UlviBase::Task>(bounce));
        // The next hop is measured from this landing point, as the tasks have not moved the object
        // yet and its transform still holds the start.
        at = next;
    }
    return series;
}

// The coroutine twin of generateTask: same landing point, gravity and horizontal velocity, but it
// moves the object itself, plays no sound and does not look at m_noSprite. A drop without a sprite
// therefore still moves, with a half height of 0. Changes to the arithmetic belong in both
// methods.
Coro DropItem::DropMovement2D()
{
    const float halfHeight = getSize().y * 0.5f;
    const Vector3 world = m_owner->get_transform()->get_position() + m_endPos;
    const Vector3 lift(0.0f, halfHeight, 0.0f);
    Ref<alwaysFacingCamera> facing = GetComponent<alwaysFacingCamera>();
    Ref<GameObject> camera = facing ? facing->getCamera() : nullptr;
    const Vector3 landing = camera ? MorvaUtility::calculatePosIn2D(camera, world, lift) : world + lift;
    m_groundY = landing.y;
    if (!(m_dropTime > 0.0f) || !m_jumpHeights || m_jumpHeights->Length() == 0)
        co_return;
    const Vector3 start = get_transform()->get_position();
    const Vector3 velocity((landing.x - start.x) / m_dropTime, 0.0f, (landing.z - start.z) / m_dropTime);
    float total = 0.0f;
    float y0 = start.y;
    for (int32_t i = 0; i < m_jumpHeights->Length(); ++i)
    {
        const float h = (*m_jumpHeights)[i];
        total += std::sqrt(2.0f * h) + std::sqrt(2.0f * (y0 + h - m_groundY));
        y0 = m_groundY;
    }
    // Same scaling as in generateTask: the bounce times under a gravity of 1 are fitted into
    // m_dropTime.
    const float gravity = (total / m_dropTime) * (total / m_dropTime);
    for (int32_t i = 0; i < m_jumpHeights->Length(); ++i)
    {
        // An absolute height, read from the transform as each bounce begins. It has to be taken
        // inside the loop, after the previous bounce has moved the drop down.
        const float peak = get_transform()->get_position().y + (*m_jumpHeights)[i];
        Ref<System::Collections::IEnumerator> bounce =
            VantaExtensions::GeneralExtensions::SingleDrop2D(get_gameObject(), gravity, peak, velocity.x, velocity.z,
                                                             m_groundY)
                .Enumerator();
        // Steps the inner coroutine by hand, one step per frame, so the bounces follow each other
        // within this one flow. What the inner one yields is not passed on.
        while (bounce->MoveNext())
            co_yield nullptr;
    }
}

// Wrapped as a coroutine so that it can sit beside the movement in a bounce's parallel tasks.
// Without a sound service it stays silent and still yields once.
Coro DropItem::playDroppingSound(float volumeFactor)
{
    if (Ref<MorvaSoundService> sound = UlviBase::Service::Get<MorvaSoundService>())
        sound->playUISound(m_dropSound, SoundOpt::None, true, volumeFactor, 1.0f, 128);
    co_yield nullptr;
}

void DropItem::playCollectionSound()
{
    if (Ref<MorvaSoundService> sound = UlviBase::Service::Get<MorvaSoundService>())
        sound->playUISound(m_collectionSound, SoundOpt::None, true, 1.0f, 1.0f, 128);
}

// ---- TreasureDrop ----------------------------------------------------------------

namespace
{
// The box's tasks are hosted by the battle service, whereas DropItem hosts its own series on the
// drop itself.
UlviBase::Task::Host BattleHost()
{
    return UlviBase::Task::Host(UlviBase::Service::Get<BattleService>());
}

// The HUD of the current battle, none outside one.
Ref<BattleMenuHandler> BattleHud()
{
    Ref<BattleService> service = UlviBase::Service::Get<BattleService>();
    return service ? service->get_battleUI() : nullptr;
}
}

// Shared by all boxes. m_moveDuration times both the growth of the item and the alpha of
// treasureBoxFadeFlow, so a change here touches both.
void TreasureDrop::Statics::Init(Statics& s)
{
    s.m_startYOffset = 1.0f;
    s.m_endYOffset = 1.0f;
    s.m_moveDuration = 0.7f;
    s.m_collectionDuration = 0.5f;
    s.m_endScale = 1.5f;
}

// Width and height come out halved while depth stays full, unlike DropItem::getSize, which gives
// full sizes in all three. A box without a sprite renderer measures zero.
Vector3 TreasureDrop::getSize()
{
    Ref<VantaEngine::SpriteRenderer> sprite = GetComponent<VantaEngine::SpriteRenderer>();
    const Vector3 size = sprite ? sprite->get_bounds().get_size() : Vector3::get_zero();
    const Vector3 scale = get_transform()->get_localScale();
    return Vector3(size.x * scale.x * 0.5f, size.y * scale.y * 0.5f, size.z * scale.z);
}

// The list starts with a single flow that receives the list itself; the real work is appended once
// that flow runs. A caller sees one task in it until then.
Ref<UlviBase::LinkListTask> TreasureDrop::generateOpenBoxTask()
{
    Ref<UlviBase::LinkListTask> list = objrt::New<UlviBase::LinkListTask>(BattleHost());
    list->addTask(UlviBase::Task::Enumerator(startOpenFlow(list)));
    return list;
}

// Sets up two parallel strands: the opening clip followed by the fade of the box, and a 0.8 second
// delay followed by the item. The strands do not wait for each other, so the item appears on its
// own clock even if the clip is longer or there is no animator.
Coro TreasureDrop::startOpenFlow(Ref<UlviBase::LinkListTask> parentTask)
{
    // Raised when the flow runs, not when the task is built; nothing in this flow lowers it again.
    m_isOpening = true;
    Ref<UlviBase::ParallelTasks> main = objrt::New<UlviBase::ParallelTasks>(BattleHost());
    Ref<UlviBase::SeriesTasks> animation = objrt::New<UlviBase::SeriesTasks>(BattleHost());
    animation->addTask(UlviBase::Task::Enumerator(openAnimationFlow()));
    if (Ref<VantaEngine::SpriteRenderer> sprite = GetComponent<VantaEngine::SpriteRenderer>())
        animation->addTask(
            UlviBase::Task::Enumerator(VantaExtensions::GeneralExtensions::fadeFlow(sprite, 1.0f, 0.0f, 0.5f)));
    // A list of its own rather than a series, since createItemFlow appends the later steps to it
    // while it is running.
    Ref<UlviBase::LinkListTask> reward = objrt::New<UlviBase::LinkListTask>(BattleHost());
    reward->addTask(Ref<UlviBase::Task>(objrt::New<DelayTask>(0.8f)));
    reward->addTask(UlviBase::Task::Enumerator(createItemFlow(reward)));
    main->addTask(Ref<UlviBase::Task>(animation));
    main->addTask(Ref<UlviBase::Task>(reward));
    // Appended before this flow ends, so the parent list has its next task waiting when the flow
    // completes.
    parentTask->addTask(Ref<UlviBase::Task>(main));
    co_yield nullptr;
}

Coro TreasureDrop::openAnimationFlow()
{
    // A box without an animator controller has no opening to wait for.
    Ref<VantaEngine::Animator> animator = GetComponent<VantaEngine::Animator>();
    if (!animator || !animator->get_runtimeAnimatorController())
        co_return;
    // One string serves as trigger name and as state name, so the controller needs both under it.
    // The wait below ends only when layer 0 has entered that state.
    Ref<String> open = String::NewUtf8("open");
    animator->SetTrigger(open);
    while (!animator->GetCurrentAnimatorStateInfo(0).IsName(open))
        co_yield nullptr;
    if (m_openEffect)
        if (Ref<VantaEngine::ParticleSystem> effect = m_openEffect->GetComponent<VantaEngine::ParticleSystem>())
            effect->Play();
    // Read only after the state has been entered; earlier, the current state would still be the
    // previous one and its length would be used.
    const float length = animator->GetCurrentAnimatorStateInfo(0).get_length();
    float time = 0.0f;
    while (time < length)
    {
        time += VantaEngine::Time::get_deltaTime();
        co_yield nullptr;
    }
}

// Creates the item, then queues what happens to it: placing and growing together, and after that
// either flight and booking or plain removal. Both branches end by destroying the object, so no
// step using it may be queued behind them.
Coro TreasureDrop::createItemFlow(Ref<UlviBase::LinkListTask> parentTask)
{
    // Has to come first, because the tween tasks below are handed this object when they are built.
    m_rewardObject = createRewardObject();
    // What the battle shows with the item out of its box, for the screens' checks.
    ScreenReport::ScheduleAll("BattleDropItem", ScreenReport::kDropSettleFrames);
    const UlviBase::Task::Host host = BattleHost();
    Ref<UlviBase::ParallelTasks> grow = objrt::New<UlviBase::ParallelTasks>(host);
    grow->addTask(Ref<UlviBase::Task>(objrt::New<ITweenTask>(host, m_rewardObject, UlviBase::Task::Enumerator(moveItemFlow()),
                                                              Ref<AnimationPlayer>(nullptr))));
    grow->addTask(Ref<UlviBase::Task>(objrt::New<ITweenTask>(host, m_rewardObject, UlviBase::Task::Enumerator(itemScaleFlow()),
                                                              Ref<AnimationPlayer>(nullptr))));
    parentTask->addTask(Ref<UlviBase::Task>(grow));
    // updateDataFlow reads m_rewardItem without a check, so it is queued only when there is one. A
    // box without a reward still shows an item, which removeFlow then takes away.
    if (m_rewardItem)
    {
        parentTask->addTask(Ref<UlviBase::Task>(objrt::New<ITweenTask>(
            host, m_rewardObject, UlviBase::Task::Enumerator(collectionFlow()), Ref<AnimationPlayer>(nullptr))));
        parentTask->addTask(UlviBase::Task::Enumerator(updateDataFlow()));
    }
    else
        parentTask->addTask(UlviBase::Task::Enumerator(removeFlow()));
    co_yield nullptr;
}

Vector3 TreasureDrop::PlacePoint()
{
    return MorvaUtility::calculatePosIn2D(get_gameObject(), Vector3(0.0f, S().m_startYOffset, 0.0f));
}

// Sets the position in one step, without a tween; the visible motion at this stage is the scaling
// that runs beside it. As a world position it also replaces the forward shift given by
// CreateDropObject.
Coro TreasureDrop::moveItemFlow()
{
    m_rewardObject->get_transform()->set_position(
        MorvaUtility::calculatePosIn2D(get_gameObject(), Vector3(0.0f, S().m_endYOffset, 0.0f)));
    co_yield nullptr;
}

Coro TreasureDrop::itemScaleFlow()
{
    // Grows the item to its resting scale times m_endScale: a prefab of scale 1 rests at 0.7 in x
    // and y, so it ends at 1.05.
    HashTween::ScaleTo(m_rewardObject,
                       HashTween::HashOf("scale", m_rewardScale * S().m_endScale, "time", S().m_moveDuration,
                                         "easetype", HashTween::EaseType::easeOutElastic));
    float time = 0.0f;
    // The tween runs by itself, so this loop only holds the flow open for the same time. Without
    // it the list would move on to the collection while the item was still growing.
    while (time < S().m_moveDuration)
    {
        time += VantaEngine::Time::get_deltaTime();
        co_yield nullptr;
    }
}

// Flies the item to the camera handler's collection point, or to the world origin when there is no
// battle manager or handler. The sound starts with the flight, not on arrival.
Coro TreasureDrop::collectionFlow()
{
    Ref<CameraHandler> cameras = m_battleManager ? m_battleManager->GetComponent<CameraHandler>() : nullptr;
    const Vector3 target = cameras ? cameras->GetItemCollectionPoint() : Vector3::get_zero();
    // Done before the tween starts, so the flight already runs under the new parent.
    if (m_battleManager)
        m_rewardObject->get_transform()->set_parent(m_battleManager->get_transform());
    HashTween::MoveTo(m_rewardObject, HashTween::HashOf("position", target, "time", S().m_collectionDuration,
                                                        "easetype", HashTween::EaseType::easeInOutQuad));
    if (Ref<MorvaSoundService> sound = UlviBase::Service::Get<MorvaSoundService>())
        sound->playUISound(m_collectionSound, SoundOpt::None, true, 1.0f, 1.0f, 128);
    float time = 0.0f;
    // Keeps the flow alive for the length of the flight; updateDataFlow comes next and destroys
    // the object.
    while (time < S().m_collectionDuration)
    {
        time += VantaEngine::Time::get_deltaTime();
        co_yield nullptr;
    }
}

// Books the reward once the item has arrived. Without a player, battle data or a stage result, the
// result entries are skipped, but the HUD counters still go up and the object is still destroyed.
Coro TreasureDrop::updateDataFlow()
{
    Ref<GamePlayer> player = GameUtility::GetGamePlayer();
    Ref<StageResult> result = player && player->battleData ? player->battleData->GetLastStageResult() : nullptr;
    // What this number means depends on the type: an amount for gold, an id for shards, items and
    // equipment.
    const int32_t reward = static_cast<int32_t>(m_rewardItem->get_Reward());
    switch (m_rewardItem->get_RewardType())
    {
    case ItemType::GOLD:
        if (Ref<PVEAssetLoadingService> assets = UlviBase::Service::Get<PVEAssetLoadingService>())
            assets->increaseCoinReward(reward);
        // The counter has to change before updateTopUI is called, so that the refresh can show the
        // new amount.
        BattleMenuHandler::S().UserCurrentGold += reward;
        if (Ref<BattleMenuHandler> hud = BattleHud())
            hud->updateTopUI();
        if (result)
            result->gold += reward;
        break;
    case ItemType::SHARD:
        if (result)
            result->AddUnitShard(m_rewardItem->get_Reward(), m_rewardItem->get_Quantity());
        break;
    case ItemType::ITEM:
        // The list has no counts, so the id is added once per piece: reward 12 with quantity 3
        // adds 12, 12, 12. Equipment is stored the same way.
        for (int32_t i = 0; result && i < m_rewardItem->get_Quantity(); ++i)
            result->material_ids->Add(reward);
        break;
    case ItemType::EQUIPMENT:
        for (int32_t i = 0; result && i < m_rewardItem->get_Quantity(); ++i)
            result->equipments->Add(reward);
        break;
    default:
        break;
    }
    // Counts one per collected reward whatever its type or quantity, including types the switch
    // passes over, such as diamonds. Gold therefore refreshes the HUD twice.
    BattleMenuHandler::S().UserCurrentSoul += 1;
    if (Ref<BattleMenuHandler> hud = BattleHud())
        hud->updateTopUI();
    VantaEngine::Object::Destroy(m_rewardObject);
    co_yield nullptr;
}

Coro TreasureDrop::removeFlow()
{
    VantaEngine::Object::Destroy(m_rewardObject);
    co_yield nullptr;
}

// Chooses the look of the item by reward type. Diamonds and shards share a fixed icon each, items
// and equipment get their own art, and whatever is left looks like gold. With no reward the
// material object is used, without an icon request.
Ref<GameObject> TreasureDrop::createRewardObject()
{
    if (!m_rewardItem)
        return createMatierialObject();
    switch (m_rewardItem->get_RewardType())
    {
    case ItemType::DIAMOND:
    case ItemType::SHARD:
    {
        const char* name = m_rewardItem->get_RewardType() == ItemType::DIAMOND ? "gem" : "shard";
        Ref<VantaEngine::Texture> texture =
            VantaEngine::Resources::Load(String::NewUtf8(std::string("ItemIcons/") + name),
                                         objrt::TypeOf<VantaEngine::Texture>())
                .As<VantaEngine::Texture>();
        return CreateDropObject(texture);
    }
    case ItemType::ITEM:
    case ItemType::EQUIPMENT:
        return createMatierialObject();
    default:
        return createGoldObject();
    }
}

Ref<GameObject> TreasureDrop::NewItemDrop()
{
    // The item drop prefab; a bare object stands in for a bundle without it.
    Ref<GameObject> prefab =
        VantaEngine::Resources::Load(String::NewUtf8("MorvaItems/ItemDrop"), objrt::TypeOf<GameObject>()).As<GameObject>();
    Ref<GameObject> item = prefab ? VantaEngine::Object::Instantiate(prefab).As<GameObject>()
                                  : objrt::New<GameObject>(String::NewUtf8("ItemDrop"));
    Ref<alwaysFacingCamera> facing = item->GetComponent<alwaysFacingCamera>();
    if (!facing)
        facing = item->AddComponent<alwaysFacingCamera>();
    // The new item faces the same camera as the box; a box without the component passes on a null
    // camera.
    Ref<alwaysFacingCamera> own = GetComponent<alwaysFacingCamera>();
    facing->setCamera(own ? own->m_Camera : nullptr, false);
    return item;
}

Ref<GameObject> TreasureDrop::createGoldObject()
{
    Ref<GameObject> item = NewItemDrop();
    if (Ref<sk2dSprite> sprite = item->GetComponentInChildren<sk2dSprite>())
        sprite->SetSprite(String::NewUtf8("item_gold"));
    Ref<VantaEngine::Transform> transform = item->get_transform();
    const Vector3 l = transform->get_localScale();
    transform->set_position(PlacePoint());
    transform->set_localRotation(VantaEngine::Quaternion::get_identity());
    // Stretches the prefab's own scale, so a prefab of (1, 1, 1) becomes (2, 1.9, 1).
    transform->set_localScale(Vector3(2.0f * l.x, 1.9f * l.y, l.z));
    return item;
}

// Builds the common item body for everything but gold. Callers that load their icon later pass a
// null texture and request the real one on the returned object. The texture is set only if the
// prefab carries a RewardDrop with an image and there is a reward.
Ref<GameObject> TreasureDrop::CreateDropObject(Ref<VantaEngine::Texture> texture)
{
    Ref<GameObject> item = NewItemDrop();
    Ref<RewardDrop> drop = item->GetComponent<RewardDrop>();
    if (drop && m_rewardItem && drop->GetItemTexture())
        VantaExtensions::GeneralExtensions::SetTexture(drop->GetItemTexture(), texture, false);
    Ref<VantaEngine::Transform> transform = item->get_transform();
    const Vector3 l = transform->get_localScale();
    transform->set_position(PlacePoint());
    // Remembered as the resting size before the object is shrunk, since itemScaleFlow needs it as
    // its target and could not recover it from the transform afterwards.
    m_rewardScale = Vector3(0.7f * l.x, 0.7f * l.y, 1.0f);
    // Starts almost invisibly small so that the growth tween has something to grow from.
    transform->set_localScale(Vector3(0.01f, 0.01f, 1.0f));
    transform->set_position(PlacePoint());
    transform->set_localPosition(transform->get_localPosition() + Vector3::get_forward() * 10.0f);
    return item;
}

// Fades every sprite under the box together, in step with elapsed time: at 0.35 seconds the alpha
// is 1 - 0.35 / 0.7 = 0.5.
Coro TreasureDrop::treasureBoxFadeFlow()
{
    Ref<objrt::Array<Ref<sk2dSprite>>> sprites = get_gameObject()->GetComponentsInChildren<sk2dSprite>(true);
    float time = 0.0f;
    // This limit equals m_moveDuration, which divides the time below. The two have to stay equal:
    // with a shorter m_moveDuration the alpha would drop below 0 before the loop ends.
    while (time < 0.7f)
    {
        const float alpha = 1.0f - time / S().m_moveDuration;
        for (int32_t i = 0; sprites && i < sprites->Length(); ++i)
            if (Ref<sk2dSprite> sprite = (*sprites)[i])
                VantaExtensions::GeneralExtensions::setAlpha(sprite, alpha);
        time += VantaEngine::Time::get_deltaTime();
        co_yield nullptr;
    }
}

// Returns the item at once; the unit icon is filled in by a coroutine started on this component.
// Here the reward number is taken as the unit's id.
Ref<GameObject> TreasureDrop::createUnitRewardObject()
{
    Ref<GameObject> item = CreateDropObject(nullptr);
    Ref<RewardDrop> drop = item->GetComponent<RewardDrop>();
    if (drop && m_rewardItem && drop->GetItemTexture())
        VantaExtensions::CoroutineExtensions::StartTask(
            this, MorvaCommon::SetUnitIconTextureCoroutine(drop->GetItemTexture(),
                                                           static_cast<uint32_t>(m_rewardItem->get_Reward())));
    return item;
}

Ref<GameObject> TreasureDrop::createMatierialObject()
{
    // The drop shows the item's own icon, requested from the item art.
    Ref<GameObject> item = CreateDropObject(nullptr);
    Ref<RewardDrop> drop = item->GetComponent<RewardDrop>();
    // With no reward there is no id to ask for, so the item keeps its prefab image.
    if (drop && m_rewardItem && drop->GetItemTexture())
        MorvaCommon::SetItemIconTexture(drop->GetItemTexture(), m_rewardItem->get_Reward(), false);
    return item;
}
}

using namespace objrt::attrs;

// Each Attr call marks the Field registered just before it, so a new field must not be slipped in
// between the two. Values worked out during play are marked NotSerialized; the tuning values stay
// serialized.
OBJRT_REGISTER(game::DropItem, "", "DropItem")
{
    using T = game::DropItem;
    c.Field("m_imgItem", &T::m_imgItem, Public);
    c.Field("m_dropSound", &T::m_dropSound, Public);
    c.Field("m_collectionSound", &T::m_collectionSound, Private);
    c.Attr<VantaEngine::SerializeField>();
    c.Field("m_dropDurationRange", &T::m_dropDurationRange, Private);
    c.Attr<VantaEngine::SerializeField>();
    c.Field("m_jumpHeights", &T::m_jumpHeights, Private);
    c.Attr<VantaEngine::SerializeField>();
    c.Field("m_dropTime", &T::m_dropTime, Private);
    c.Attr<VantaEngine::SerializeField>();
    c.Field("m_endPos", &T::m_endPos, Private | NotSerialized);
    c.Field("m_dropCnt", &T::m_dropCnt, Private | NotSerialized);
    c.Field("m_battleManager", &T::m_battleManager, Family | NotSerialized);
    c.Field("m_ownerSize", &T::m_ownerSize, Family | NotSerialized);
    c.Field("m_owner", &T::m_owner, Family | NotSerialized);
    c.Field("m_groundY", &T::m_groundY, Private | NotSerialized);
    c.Field("m_noSprite", &T::m_noSprite, Private | NotSerialized);
    c.Ctor(&T::ctor);
    c.Method("init", &T::init, Public | Virtual);
    c.Method("getSize", &T::getSize, Public | Virtual);
    c.Method("generateTask", &T::generateTask, Public);
    c.Method("playDroppingSound", &T::playDroppingSound, Public);
    c.Method("DropMovement2D", &T::DropMovement2D, Public);
    c.Method("playCollectionSound", &T::playCollectionSound, Public);
    c.Method("GetItemTexture", &T::GetItemTexture, Public);
    c.Method("Start", &T::Start, Private);
    c.Method("Update", &T::Update, Private);
    c.Property("dropCnt", &T::get_dropCnt, &T::set_dropCnt, Public);
    c.Property("dropDuration", &T::get_dropDuration, &T::set_dropDuration, Public);
    c.Property("endPos", &T::get_endPos, &T::set_endPos, Public);
    c.Property("collectionSound", &T::get_collectionSound, &T::set_collectionSound, Public);
    c.Property("jumpHeights", &T::get_jumpHeights, &T::set_jumpHeights, Public);
}

OBJRT_REGISTER(game::CoinDrop, "", "CoinDrop")
{
    using T = game::CoinDrop;
    c.Field("m_coinValue", &T::m_coinValue, Private);
    c.Attr<VantaEngine::SerializeField>();
    c.Ctor(&T::ctor);
    c.Method("init", &T::init, Public | Virtual);
    c.Property("coinValue", &T::get_coinValue, &T::set_coinValue, Public);
}

OBJRT_REGISTER(game::HeartDrop, "", "HeartDrop")
{
    using T = game::HeartDrop;
    c.Field("m_HPPerOrb", &T::m_HPPerOrb, Private);
    c.Attr<VantaEngine::SerializeField>();
    c.Ctor(&T::ctor);
    c.Property("HPPerOrb", &T::get_HPPerOrb, &T::set_HPPerOrb, Public);
}

OBJRT_REGISTER(game::MPOrbDrop, "", "MPOrbDrop")
{
    using T = game::MPOrbDrop;
    c.Field("m_MPPerOrb", &T::m_MPPerOrb, Private);
    c.Attr<VantaEngine::SerializeField>();
    c.Ctor(&T::ctor);
    c.Property("MPPerOrb", &T::get_MPPerOrb, &T::set_MPPerOrb, Public);
}

OBJRT_REGISTER(game::RewardDrop, "", "RewardDrop")
{
    using T = game::RewardDrop;
    c.Field("m_rewardID", &T::m_rewardID, Private);
    c.Attr<VantaEngine::SerializeField>();
    c.Ctor(&T::ctor);
    c.Method("init", &T::init, Public | Virtual);
    c.Property("rewardID", &T::get_rewardID, &T::set_rewardID, Public);
}
// The timing and offset values are registered as static fields, so they belong to the type and not
// to a single box. The separate opening flows are not registered; they are reached through
// generateOpenBoxTask.
OBJRT_REGISTER(game::TreasureDrop, "", "TreasureDrop")
{
    using T = game::TreasureDrop;
    c.StaticField("m_startYOffset", &T::Statics::m_startYOffset, Private);
    c.StaticField("m_endYOffset", &T::Statics::m_endYOffset, Private);
    c.StaticField("m_moveDuration", &T::Statics::m_moveDuration, Private);
    c.StaticField("m_collectionDuration", &T::Statics::m_collectionDuration, Private);
    c.StaticField("m_endScale", &T::Statics::m_endScale, Private);
    c.Field("m_openEffect", &T::m_openEffect, Private);
    c.Attr<VantaEngine::SerializeField>();
    c.Field("m_rewardItem", &T::m_rewardItem, Private | NotSerialized);
    c.Field("m_rewardObject", &T::m_rewardObject, Private | NotSerialized);
    c.Field("m_isOpening", &T::m_isOpening, Private | NotSerialized);
    c.Field("m_rewardScale", &T::m_rewardScale, Private | NotSerialized);
    c.Ctor(&T::ctor);
    c.Method("getSize", &T::getSize, Public | Virtual);
    c.Method("generateOpenBoxTask", &T::generateOpenBoxTask, Public);
    c.Method("treasureBoxFadeFlow", &T::treasureBoxFadeFlow, Public);
    c.Method("createUnitRewardObject", &T::createUnitRewardObject, Public);
    c.Property("owner", &T::get_owner, &T::set_owner, Public);
    c.Property("rewardItem", &T::get_rewardItem, &T::set_rewardItem, Public);
    c.Property("isOpening", &T::get_isOpening, &T::set_isOpening, Public);
}
