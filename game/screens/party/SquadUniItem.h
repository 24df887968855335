#pragma once
// One of the six slots of a squad on the squad carousel: the slot's number, the unit's
// icon, stars, level and promotion rank, the leader or ally mark, and a selection
// effect in the colour of the unit's element. A release on the slot reports it to the
// squad selection layer (a unit slot, or an empty or ally slot); presses and drags are
// forwarded to the enclosing squad cell so that the carousel drags.
#include "game/battle/presentation/UnitItem.h"
#include "System/Collections/Generic/List.h"

namespace VantaEngine
{
class Collider;
}

namespace game
{
class UILabel;
class UITexture;
class UnitRarityControlNew;

class SquadUniItem : public UnitItem
{
    OBJRT_CLASS(SquadUniItem, UnitItem)

public:
    using GameObjects = System::Collections::Generic::List<objrt::Ref<VantaEngine::GameObject>>;

    objrt::Ref<UILabel> m_labelSlotPos;
    objrt::Ref<UILabel> m_valueLabelLevel;
    objrt::Ref<UILabel> m_valueLabelPromoteRank;
    objrt::Ref<VantaEngine::GameObject> m_imageLevelBg;
    objrt::Ref<VantaEngine::GameObject> m_imagePromoteBg;
    objrt::Ref<VantaEngine::GameObject> m_unitIcon;
    objrt::Ref<UITexture> m_textureUnitIcon;
    objrt::Ref<UnitRarityControlNew> m_unitRarityControlNew;
    objrt::Ref<VantaEngine::GameObject> m_selecteEffectRoot;
    objrt::Ref<GameObjects> m_selectedEffectList;
    objrt::Ref<VantaEngine::GameObject> m_selectedEffect;
    objrt::Bool m_isPressed;
    objrt::Bool m_isDragged;
    objrt::Bool m_isChangeLeader;
    objrt::Ref<VantaEngine::GameObject> m_targetUnitSlot;
    int32_t m_targetUnitSlotIndex;

    void ctor();
    void InitItem(Vector3 parentStartPos, int32_t index, int32_t totalCreatedItem, int32_t totalRealItem,
                  int32_t itemSize, ListType listType, bool loop) override;
    void UpdateItem(int32_t index) override;
    void OnEnable() override {}
    void OnDisable() override {}
    // Neither the base item's position reset nor its hold timer: the slot sits where
    // the unit list put it.
    void LateUpdate() override {}

    void setFriendUnit(bool isFriend) override;
    void initUnit(objrt::Ref<Unit> unit) override;
    void PopuplateUnitData(objrt::Ref<Unit> unit) override;
    objrt::Coro loadUnitCoroutine(int32_t unitID) override;

    void setSelected(bool isSelected);
    void setTouchEnable(bool isOn);
    objrt::Ref<VantaEngine::GameObject> get_GetSelectedEffectRoot() { return m_selecteEffectRoot; }
    void onChangeLeader(bool isOn) { m_isChangeLeader = isOn; }

    void OnPress(bool isPressed);
    void OnDrag(VantaEngine::Vector2 delta);
    void OnTriggerEnter(objrt::Ref<VantaEngine::Collider> other);

private:
    void SetSlotNumber(int32_t index);
    // The game object of the enclosing squad cell, or none.
    objrt::Ref<VantaEngine::GameObject> SquadCell();
};
}
