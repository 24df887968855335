#pragma once
// The drop handlers of rewards shown as icons: an item (the "ItemDrop" prefab of the
// item folder, its 2D sprite named after the reward) drops from a knocked-out unit and,
// at the wave's collection, flies to the HUD's collection point, where its arrival books
// the reward: coins into the gold counters, a unit into the stage result's units, a
// material into its materials; an evolution item only sounds.
#include "game/battle/control/DropItemHandler.h"

namespace game
{
class DropRewardHandler : public DropItemHandler
{
    OBJRT_CLASS(DropRewardHandler, DropItemHandler)

public:
    objrt::Ref<System::String> m_spriteName;
    objrt::Ref<System::String> m_prefabName;

    void ctor() { DropItemHandler::ctor(); }
    // The item prefab of the item folder with the configured sprite; its reward id
    // is `value`.
    objrt::Ref<VantaEngine::GameObject> createDropItem(int32_t value, int32_t dropCnt) override;
    // Every item flies to the collection point (taken once), in waves as the drop
    // handler's collection does; then all are removed.
    objrt::Coro collectionFlow(UNIT_SIDE unitSide) override;
    // Where the items fly: the camera handler's item collection point.
    virtual VantaEngine::Vector3 getCollectionPoint();

protected:
    // The item from `prefabPath` with the sprite `sprite` and the reward id, kept in
    // the drop list; none when the prefab is missing.
    objrt::Ref<VantaEngine::GameObject> MakeItem(const objrt::Ref<System::String>& prefabPath,
                                                 const objrt::Ref<System::String>& sprite, int32_t value);
    // The start of an item's arrival: its line logged, its flight begun.
    static void Fly(const objrt::Ref<VantaEngine::GameObject>& dropItem, VantaEngine::Vector3 destPos, float duration,
                    const char* line);
    // The item's collection sound, once it has arrived.
    static void Arrived(const objrt::Ref<VantaEngine::GameObject>& dropItem);
};

class CoinRewardHandler : public DropRewardHandler
{
    OBJRT_CLASS(CoinRewardHandler, DropRewardHandler)

public:
    void ctor() { DropRewardHandler::ctor(); }
    objrt::Ref<VantaEngine::GameObject> createDropItem(int32_t value, int32_t dropCnt) override;
    objrt::Coro singleItemCollectionFlow(objrt::Ref<VantaEngine::GameObject> dropItem, VantaEngine::Vector3 destPos,
                                         objrt::Ref<VantaEngine::GameObject> destUnitObj, float duration) override;
    // The HUD's coin collection point.
    VantaEngine::Vector3 getCollectionPoint() override;
};

class UnitRewardHandler : public DropRewardHandler
{
    OBJRT_CLASS(UnitRewardHandler, DropRewardHandler)

public:
    void ctor() { DropRewardHandler::ctor(); }
    // The configured prefab path followed by the unit's rarity digit ("1" up to id 250,
    // "2" to 500, "3" above), the sprite "t" + id.
    objrt::Ref<VantaEngine::GameObject> createDropItem(int32_t value, int32_t dropCnt) override;
    objrt::Coro singleItemCollectionFlow(objrt::Ref<VantaEngine::GameObject> dropItem, VantaEngine::Vector3 destPos,
                                         objrt::Ref<VantaEngine::GameObject> destUnitObj, float duration) override;
    static int32_t RarityDigit(int32_t unitId) { return unitId <= 250 ? 1 : (unitId <= 500 ? 2 : 3); }
};

class MaterialRewardHandler : public DropRewardHandler
{
    OBJRT_CLASS(MaterialRewardHandler, DropRewardHandler)

public:
    void ctor() { DropRewardHandler::ctor(); }
    objrt::Ref<VantaEngine::GameObject> createDropItem(int32_t value, int32_t dropCnt) override;
    objrt::Coro singleItemCollectionFlow(objrt::Ref<VantaEngine::GameObject> dropItem, VantaEngine::Vector3 destPos,
                                         objrt::Ref<VantaEngine::GameObject> destUnitObj, float duration) override;
};

class EvoRewardHandler : public DropRewardHandler
{
    OBJRT_CLASS(EvoRewardHandler, DropRewardHandler)

public:
    void ctor() { DropRewardHandler::ctor(); }
    objrt::Ref<VantaEngine::GameObject> createDropItem(int32_t value, int32_t dropCnt) override;
    objrt::Coro singleItemCollectionFlow(objrt::Ref<VantaEngine::GameObject> dropItem, VantaEngine::Vector3 destPos,
                                         objrt::Ref<VantaEngine::GameObject> destUnitObj, float duration) override;
};
}
