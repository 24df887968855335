#pragma once
// Items a knocked-out unit leaves behind: spawned at the unit, dropped beside it
// and collected again. DropItemHandler holds the items on the field and the drop
// and wave-collection flows; CoinHandler drops coins that fly to the HUD's gold
// counter as soon as they land and add to the battle's gold.
#include "api/Behaviours.h"
#include "api/GameObject.h"
#include "api/values/Vector.h"
#include "game/base/CompositeTasks.h"
#include "game/battle/data/BattleUnitData.h"
#include "objrt/coro.h"
#include "System/Collections/Generic/List.h"

namespace game
{
class DropItemHandler : public VantaEngine::RiziBehaviour
{
    OBJRT_CLASS(DropItemHandler, VantaEngine::RiziBehaviour)

public:
    using Items = System::Collections::Generic::List<objrt::Ref<VantaEngine::GameObject>>;

    VantaEngine::Vector3 m_dropRangeMin;
    VantaEngine::Vector3 m_dropRangeMax;
    float m_maxCollectingInterval;
    float m_collectingDuration;
    float m_totalCollectionDuration;
    int32_t m_numOfCollectionWaves;
    float m_orbIncrementSize;
    objrt::Ref<Items> m_dropItems;

    void ctor();
    void Start();
    void Update() {}

    virtual objrt::Ref<VantaEngine::GameObject> createDropItem(int32_t, int32_t) { return nullptr; }
    virtual objrt::Coro singleDropItemFlow(objrt::Ref<UlviBase::LinkListTask> task,
                                           objrt::Ref<VantaEngine::GameObject> target, int32_t alterValue,
                                           int32_t baseValue, int32_t count);
    virtual objrt::Coro groupDropItemFlow(objrt::Ref<UlviBase::LinkListTask> task,
                                          objrt::Ref<VantaEngine::GameObject> target, int32_t dropCnt,
                                          int32_t alterValue, int32_t baseValue);
    virtual objrt::Coro singleItemCollectionFlow(objrt::Ref<VantaEngine::GameObject> dropItem,
                                                 VantaEngine::Vector3 destPos,
                                                 objrt::Ref<VantaEngine::GameObject> destUnitObj, float duration);
    virtual void removeAll();
    virtual void hideItem(objrt::Ref<VantaEngine::GameObject> item) { item->SetActive(false); }
    virtual objrt::Ref<UlviBase::Task> generateDropTask(objrt::Ref<VantaEngine::GameObject> target, int32_t totalDrop,
                                                        int32_t alterValuePerItem, int32_t baseValuePerItem);
    virtual objrt::Ref<UlviBase::Task> generateGroupDropTask(objrt::Ref<VantaEngine::GameObject> target,
                                                             int32_t totalDrop, int32_t alterValuePerItem,
                                                             int32_t baseValuePerItem);
    virtual objrt::Coro collectionFlow(UNIT_SIDE unitSide);

    // The landing offset of one item: x and z drawn between the range's bounds, y 0.
    VantaEngine::Vector3 DrawLanding();

protected:
    // Steps 1 to 6 of a drop: the item made, sized, facing the camera, put at the
    // unit, given its landing and its drop task appended.
    objrt::Ref<VantaEngine::GameObject> DropOne(const objrt::Ref<UlviBase::LinkListTask>& task,
                                                const objrt::Ref<VantaEngine::GameObject>& target, int32_t value,
                                                int32_t count, int32_t baseValue, int32_t dropCount);
    objrt::Ref<UlviBase::Task> DropTasks(const objrt::Ref<VantaEngine::GameObject>& target, int32_t totalDrop,
                                         int32_t alterValuePerItem, int32_t baseValuePerItem, int32_t count);
};

class CoinHandler : public DropItemHandler
{
    OBJRT_CLASS(CoinHandler, DropItemHandler)

public:
    void ctor() { DropItemHandler::ctor(); }

    objrt::Ref<VantaEngine::GameObject> createDropItem(int32_t value, int32_t dropCnt) override;
    objrt::Coro singleDropItemFlow(objrt::Ref<UlviBase::LinkListTask> task, objrt::Ref<VantaEngine::GameObject> target,
                                   int32_t alterValue, int32_t baseValue, int32_t count) override;
    // The coin flies to the gold counter; its worth times its count is added to
    // the HUD, the loading service's coins and the stage result's gold.
    objrt::Coro singleItemCollectionFlow(objrt::Ref<VantaEngine::GameObject> dropItem, VantaEngine::Vector3 destPos,
                                         objrt::Ref<VantaEngine::GameObject> destUnitObj, float duration) override;
    // The coins' drops side by side, then "COIN_COLLECT" once.
    objrt::Ref<UlviBase::Task> generateDropTask(objrt::Ref<VantaEngine::GameObject> target, int32_t totalDrop,
                                                int32_t alterValuePerItem, int32_t baseValuePerItem) override;
    objrt::Coro collectionFlow(UNIT_SIDE unitSide) override;
    objrt::Coro collectionSoundFlow();
};
}
