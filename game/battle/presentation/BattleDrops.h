#pragma once
// The things a knocked-out enemy leaves on the field: a drop placed at its owner
// that bounces to its landing point with its sounds (DropItem), and the coin,
// heart, MP orb and reward kinds of drop.
#include "api/Behaviours.h"
#include "api/GameObject.h"
#include "api/values/Vector.h"
#include "game/base/CompositeTasks.h"
#include "objrt/coro.h"
#include "objrt/prelude.h"
#include "objrt/register.h"

namespace VantaEngine
{
class Texture;
}

namespace game
{
class UITexture;
class RewardItem;

class DropItem : public VantaEngine::RiziBehaviour
{
    OBJRT_CLASS(DropItem, VantaEngine::RiziBehaviour)

public:
    using Heights = objrt::Array<float>;

    objrt::Ref<UITexture> m_imgItem;
    objrt::Ref<System::String> m_dropSound;
    objrt::Ref<System::String> m_collectionSound;
    VantaEngine::Vector2 m_dropDurationRange;
    objrt::Ref<Heights> m_jumpHeights;
    float m_dropTime;
    VantaEngine::Vector3 m_endPos;
    int32_t m_dropCnt;
    objrt::Ref<VantaEngine::GameObject> m_battleManager;
    VantaEngine::Vector3 m_ownerSize;
    objrt::Ref<VantaEngine::GameObject> m_owner;
    float m_groundY;
    // Set by the base size when the drop has no sprite to measure.
    objrt::Bool m_noSprite;

    void ctor();

    // Stores the owner and the battle manager and puts the drop at half the
    // owner's height (at the owner itself when it has no unit view).
    virtual void init(objrt::Ref<VantaEngine::GameObject> owner, objrt::Ref<VantaEngine::GameObject> battleManager);
    // The drop sprite's size in the world.
    virtual VantaEngine::Vector3 getSize();
    // The bounces from where the drop is to its landing point, each with its
    // landing sound at 1 / dropCount of the volume; together they last the drop
    // time. A drop time of 0 or less, or a drop without sprite, gives no bounce.
    objrt::Ref<UlviBase::SeriesTasks> generateTask(int32_t dropCount);
    objrt::Coro playDroppingSound(float volumeFactor);
    // The same bounces as generateTask's, moved frame by frame by this coroutine
    // (no task, no sound): each rises its height above where it starts and comes
    // down on the landing height.
    objrt::Coro DropMovement2D();
    void playCollectionSound();
    objrt::Ref<UITexture> GetItemTexture() { return m_imgItem; }

    int32_t get_dropCnt() { return m_dropCnt; }
    void set_dropCnt(int32_t value) { m_dropCnt = value; }
    float get_dropDuration() { return m_dropTime; }
    void set_dropDuration(float value) { m_dropTime = value; }
    VantaEngine::Vector3 get_endPos() { return m_endPos; }
    void set_endPos(VantaEngine::Vector3 value) { m_endPos = value; }
    objrt::Ref<System::String> get_collectionSound() { return m_collectionSound; }
    void set_collectionSound(objrt::Ref<System::String> value) { m_collectionSound = value; }
    objrt::Ref<Heights> get_jumpHeights() { return m_jumpHeights; }
    void set_jumpHeights(objrt::Ref<Heights> value) { m_jumpHeights = value; }
    float get_groundY() { return m_groundY; }

    void Start() {}
    void Update() {}
};

class CoinDrop : public DropItem
{
    OBJRT_CLASS(CoinDrop, DropItem)

public:
    int32_t m_coinValue;

    void ctor()
    {
        DropItem::ctor();
        m_coinValue = 10;
    }
    void init(objrt::Ref<VantaEngine::GameObject> owner, objrt::Ref<VantaEngine::GameObject> battleManager) override
    {
        DropItem::init(owner, battleManager);
    }
    int32_t get_coinValue() { return m_coinValue; }
    void set_coinValue(int32_t value) { m_coinValue = value; }
};

class HeartDrop : public DropItem
{
    OBJRT_CLASS(HeartDrop, DropItem)

public:
    int32_t m_HPPerOrb;

    void ctor() { DropItem::ctor(); }
    int32_t get_HPPerOrb() { return m_HPPerOrb; }
    void set_HPPerOrb(int32_t value) { m_HPPerOrb = value; }
};

class MPOrbDrop : public DropItem
{
    OBJRT_CLASS(MPOrbDrop, DropItem)

public:
    int32_t m_MPPerOrb;

    void ctor() { DropItem::ctor(); }
    int32_t get_MPPerOrb() { return m_MPPerOrb; }
    void set_MPPerOrb(int32_t value) { m_MPPerOrb = value; }
};

// A dropped reward that carries only its reward's id.
class RewardDrop : public DropItem
{
    OBJRT_CLASS(RewardDrop, DropItem)

public:
    int32_t m_rewardID;

    void ctor() { DropItem::ctor(); }
    void init(objrt::Ref<VantaEngine::GameObject> owner, objrt::Ref<VantaEngine::GameObject> battleManager) override
    {
        DropItem::init(owner, battleManager);
    }
    int32_t get_rewardID() { return m_rewardID; }
    void set_rewardID(int32_t value) { m_rewardID = value; }
};

// A treasure box: opened, it plays its opening and fades; 0.8 s after the
// opening began its reward pops out above it, grows, flies to the HUD's
// collection point and is booked into the stage result and the HUD counters.
class TreasureDrop : public DropItem
{
    OBJRT_CLASS(TreasureDrop, DropItem)

public:
    struct Statics
    {
        float m_startYOffset;
        float m_endYOffset;
        float m_moveDuration;
        float m_collectionDuration;
        float m_endScale;
        static void Init(Statics& s);
    };
    static Statics& S() { return objrt::StaticsOf<TreasureDrop>(); }

    objrt::Ref<VantaEngine::GameObject> m_openEffect;
    objrt::Ref<RewardItem> m_rewardItem;
    objrt::Ref<VantaEngine::GameObject> m_rewardObject;
    objrt::Bool m_isOpening;
    VantaEngine::Vector3 m_rewardScale;

    void ctor() { DropItem::ctor(); }
    objrt::Ref<VantaEngine::GameObject> get_owner() { return m_owner; }
    void set_owner(objrt::Ref<VantaEngine::GameObject> value) { m_owner = value; }
    objrt::Ref<RewardItem> get_rewardItem() { return m_rewardItem; }
    void set_rewardItem(objrt::Ref<RewardItem> value) { m_rewardItem = value; }
    bool get_isOpening() { return m_isOpening; }
    void set_isOpening(bool value) { m_isOpening = value; }

    // Half the box sprite's width and height, times the box's scale.
    VantaEngine::Vector3 getSize() override;
    objrt::Ref<UlviBase::LinkListTask> generateOpenBoxTask();
    objrt::Coro startOpenFlow(objrt::Ref<UlviBase::LinkListTask> parentTask);
    objrt::Coro openAnimationFlow();
    objrt::Coro createItemFlow(objrt::Ref<UlviBase::LinkListTask> parentTask);
    objrt::Coro moveItemFlow();
    objrt::Coro itemScaleFlow();
    objrt::Coro collectionFlow();
    objrt::Coro updateDataFlow();
    objrt::Coro removeFlow();
    objrt::Ref<VantaEngine::GameObject> createRewardObject();
    // Every sprite under the box, inactive ones too, fades over the move duration;
    // the fade stops after 0.7 s.
    objrt::Coro treasureBoxFadeFlow();
    // The material drop with the reward unit's icon, set by a task once the icon loads.
    objrt::Ref<VantaEngine::GameObject> createUnitRewardObject();

private:
    objrt::Ref<VantaEngine::GameObject> NewItemDrop();
    objrt::Ref<VantaEngine::GameObject> createGoldObject();
    objrt::Ref<VantaEngine::GameObject> CreateDropObject(objrt::Ref<VantaEngine::Texture> texture);
    objrt::Ref<VantaEngine::GameObject> createMatierialObject();
    VantaEngine::Vector3 PlacePoint();
};
}
