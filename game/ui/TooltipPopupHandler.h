#pragma once
// The game's general tooltip: a small panel beside the finger while the player holds
// a widget, showing an item, a unit, a skill or a free title and message. It places
// itself every frame from the touch sampled when it was made, keeps itself on
// screen, and shows and hides its widgets by their alpha.
#include "api/Behaviours.h"
#include "api/Camera.h"
#include "api/GameObject.h"
#include "api/Transform.h"

namespace game
{
class UILabel;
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
    objrt::Ref<UILabel> m_ownedLabel;
    objrt::Ref<UILabel> m_valueLabe;
    VantaEngine::Vector3 m_tooltipPos;

    void ctor();
    void Awake();
    void Update();
    // A free item-style tooltip.
    void ShowToolTip(objrt::Ref<UITexture> texture, objrt::Ref<System::String> title,
                     objrt::Ref<System::String> description, int32_t quantity, float offsetY);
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
};
}
