#include "game/battle/presentation/BattleDrops.h"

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
    VantaEngine::RiziBehaviour::ctor();
    m_dropDurationRange = VantaEngine::Vector2(0.0f, 0.1f);
}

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

Vector3 DropItem::getSize()
{
    Ref<sk2dSprite> sprite = GetComponent<sk2dSprite>();
    if (!sprite)
    {
        m_noSprite = true;
        D::Error(String::NewUtf8("[ERROR]DropItem->getSize: the drop has no sprite"), false);
        return Vector3::get_zero();
    }
    const Vector3 size = sprite->GetBounds().get_extents() * 2.0f;
    return Vector3::Scale(size, get_transform()->get_localScale());
}

Ref<UlviBase::SeriesTasks> DropItem::generateTask(int32_t dropCount)
{
    const UlviBase::Task::Host host(this);
    Ref<UlviBase::SeriesTasks> series = objrt::New<UlviBase::SeriesTasks>(host);
    m_noSprite = false;
    const float halfHeight = getSize().y * 0.5f;
    const Vector3 world = m_owner->get_transform()->get_position() + m_endPos;
    const Vector3 lift(0.0f, halfHeight, 0.0f);
    // Without a camera to face, the landing point is the plain point above W.
    Ref<alwaysFacingCamera> facing = GetComponent<alwaysFacingCamera>();
    Ref<GameObject> camera = facing ? facing->getCamera() : nullptr;
    const Vector3 landing = camera ? MorvaUtility::calculatePosIn2D(camera, world, lift) : world + lift;
    m_groundY = landing.y;
    if (m_noSprite)
        return series;
    if (!(m_dropTime > 0.0f))
    {
        D::Error(String::NewUtf8("[ERROR]DropItem->generateTask: the drop time must be above 0"), false);
        return series;
    }
    if (!m_jumpHeights || m_jumpHeights->Length() == 0)
        return series;

    const Vector3 start = get_transform()->get_position();
    const Vector3 velocity((landing.x - start.x) / m_dropTime, 0.0f, (landing.z - start.z) / m_dropTime);
    std::vector<float> times;
    float total = 0.0f;
    float y0 = start.y;
    for (int32_t i = 0; i < m_jumpHeights->Length(); ++i)
    {
        const float h = (*m_jumpHeights)[i];
        const float t = std::sqrt(2.0f * h) + std::sqrt(2.0f * (y0 + h - m_groundY));
        times.push_back(t);
        total += t;
        y0 = m_groundY;
    }
    const float gravity = (total / m_dropTime) * (total / m_dropTime);
    const float speed = velocity.get_magnitude();
    Vector3 at = start;
    for (float t : times)
    {
        const float share = t / total * m_dropTime;
        const Vector3 next(at.x + velocity.x * share, m_groundY, at.z + velocity.z * share);
        Ref<UlviBase::ParallelTasks> bounce = objrt::New<UlviBase::ParallelTasks>(host);
        bounce->addTask(UlviBase::Task::Enumerator(playDroppingSound(1.0f / static_cast<float>(dropCount))));
        bounce->addTask(Ref<UlviBase::Task>(
            objrt::New<ParabolaToTask>(get_gameObject(), gravity, speed, next, Vector3::get_zero(), false)));
        series->addTask(Ref<UlviBase::Task>(bounce));
        at = next;
    }
    return series;
}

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
}

using namespace objrt::attrs;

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
