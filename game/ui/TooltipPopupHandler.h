#pragma once
// The game's general tooltip: a small panel beside the finger while the player holds
// a widget, showing an item, a unit, a skill or a free title and message. It places
// itself every frame from the touch sampled when it was made, keeps itself on
// screen, and shows and hides its widgets by their alpha.
#include "api/Behaviours.h"
#include "api/Camera.h"
#include "api/GameObject.h"
#include "api/Transform.h"
#include "objrt/coro.h"

namespace game
{
class UILabel;
class UnitRarityControlNew;
class UISlicedSprite;
class UITexture;
class UIWidget;

class TooltipPopupHandler : public VantaEngine::RiziBehaviour
{
    OBJRT_CLASS(TooltipPopupHandler, VantaEngine::RiziBehaviour)

public:
    static constexpr float kSkillLineHeight = 23.0f;

    objrt::Ref<VantaEngine::Camera> uiCamera;
    float m_tooltipDepth;
    objrt::Ref<VantaEngine::Transform> mTrans;
    float mTarget;
    float mCurrent;
    VantaEngine::Vector3 mPos;
    VantaEngine::Vector3 mSize;
    float m_offsetx;
    float m_offsety;
    objrt::Ref<objrt::Array<objrt::Ref<UIWidget>>> mWidgets;
    float offsetToScreenRatio;
    objrt::Ref<VantaEngine::GameObject> m_itemInfoPanel;
    objrt::Ref<VantaEngine::Transform> m_itemTransform;
    objrt::Ref<UITexture> m_itemTexture;
    objrt::Ref<UILabel> m_itemTitleLabel;
    objrt::Ref<UILabel> m_itemDescLabel;
    objrt::Ref<UILabel> m_itemQtyLabel;
    objrt::Ref<UILabel> m_itemSellPriceValue;
    objrt::Ref<UISlicedSprite> m_slicedBackground;
    objrt::Ref<UnitRarityControlNew> m_rarityControl;
    objrt::Ref<UILabel> m_ownedLabel;
    objrt::Ref<UILabel> m_valueLabe;
    VantaEngine::Vector3 m_tooltipPos;

    void ctor();
    void Awake();
    void Update();
    // A free item-style tooltip.
    void ShowToolTip(objrt::Ref<UITexture> texture, objrt::Ref<System::String> title,
                     objrt::Ref<System::String> description, int32_t quantity, float offsetY);
    // An inventory item with the given quantity (hidden below 1); the sell value and
    // stars only when the player holds it.
    void ShowToolTip(uint32_t itemId, int32_t quantity, float offsetY);
    // An item with the player's own quantity ("0" when not held) and its sell value.
    void ShowItemToolTip(uint32_t itemId, float offsetY);
    // A monster or unit with its summon description.
    void ShowUnitToolTip(uint32_t unitId, float offsetY);
    // A summonable unit with its trigger skill; nothing without its playable record.
    void ShowGachaUnitToolTip(uint32_t unitId, float offsetY);
    // A message-only tooltip.
    void ShowTooltip(objrt::Ref<System::String> title, objrt::Ref<System::String> description, float offsetX,
                     float offsetY);
    // A skill: the background grows 23 units for every printed line past the first.
    void ShowSkillTooltip(objrt::Ref<System::String> title, objrt::Ref<System::String> description, float offsetX,
                          float offsetY, float descOffsetX, float descOffsetY);
    void HideToolTip() { mTarget = 0.0f; }
    void setmsgonly();
    void revertmsgonly();
    void SetAlpha(float alpha);
    void UpdateTooltipAlpha();
    void UpdateTooltipLocalPos();
    // One description line height more for every printed line past the first.
    void UpdateTooltipSize();
    // The stars, centred, at the end of the frame the tooltip was filled in.
    objrt::Coro SetRarity(int32_t rarity);

private:
    // A sell value written as it is shown: the price, a space and the coin symbol.
    void ShowSellValue(int32_t sellPrice);
    void StartRarity(int32_t rarity);
};
}
