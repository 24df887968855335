#pragma once
// The tooltip of an equipment item: its name, stars and one line per stat bonus of
// its master record. In compare mode a second panel lists the item worn now in
// white, and the candidate's every stat shows its difference, green where it is
// better and red where it is worse. Placement and visibility follow the general
// tooltip, with its offsets added after rounding and a scaling fade.
#include "api/Behaviours.h"
#include "api/Camera.h"
#include "api/GameObject.h"
#include "api/Transform.h"

namespace game
{
class Equipment;
class MItemEquipment;
class UILabel;
class UISlicedSprite;
class UITexture;
class UIWidget;
class UnitRarityControlNew;

class UIEquipTooltipHandler : public VantaEngine::RiziBehaviour
{
    OBJRT_CLASS(UIEquipTooltipHandler, VantaEngine::RiziBehaviour)

public:
    static constexpr float kLineHeight = 23.0f;

    objrt::Ref<VantaEngine::Camera> uiCamera;
    bool scalingTransitions;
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
    objrt::Ref<VantaEngine::Transform> m_itemTransform;
    objrt::Ref<UILabel> m_itemTitleLabel;
    objrt::Ref<UILabel> m_itemDescLabel;
    objrt::Ref<UITexture> m_imgIcon;
    objrt::Ref<UISlicedSprite> m_slicedBackground;
    objrt::Ref<UnitRarityControlNew> m_unitRarityControl;
    objrt::Ref<UILabel> m_cmpTitleLabel;
    objrt::Ref<UILabel> m_cmpDescLabel;
    objrt::Ref<UITexture> m_cmpimgIcon;
    objrt::Ref<UISlicedSprite> m_cmpslicedBackground;
    objrt::Ref<UnitRarityControlNew> m_cmpunitRarityControl;
    objrt::Ref<VantaEngine::GameObject> m_compareobj;
    int32_t count;
    VantaEngine::Vector3 m_tooltipPos;

    void ctor();
    void Awake();
    void Update();
    // Single mode; nothing for null.
    void ShowTooltip(objrt::Ref<Equipment> equipment);
    void ShowTooltip(objrt::Ref<MItemEquipment> record);
    // The candidate against the item worn now.
    void showtooltipcompare(objrt::Ref<Equipment> candidate, objrt::Ref<Equipment> equipped);
    void SetTooltip(objrt::Ref<UILabel> title, objrt::Ref<UILabel> description, objrt::Ref<UISlicedSprite> background,
                    objrt::Ref<Equipment> equipment, objrt::Ref<UITexture> icon,
                    objrt::Ref<UnitRarityControlNew> rarity);
    // One panel: the name, the bonus lines (white or green) and the stars.
    void Setup(objrt::Ref<UILabel> title, objrt::Ref<UILabel> description, objrt::Ref<UISlicedSprite> background,
               objrt::Ref<MItemEquipment> record, objrt::Ref<UITexture> icon, objrt::Ref<UnitRarityControlNew> rarity,
               bool white);
    void HideToolTip() { mTarget = 0.0f; }
    void HideCompare() {}
    // A bonus line; a range "a;b" reads "a~b" (one number when both are equal).
    objrt::Ref<System::String> addtext(objrt::Ref<System::String> colour, objrt::Ref<System::String> sign,
                                       objrt::Ref<System::String> name, objrt::Ref<System::String> value,
                                       bool percent);
    // The candidate's value against the worn one's; a range counts as its mean and a
    // text that is no decimal number as 0.
    objrt::Ref<System::String> compareskills(objrt::Ref<System::String> aText, objrt::Ref<System::String> bText,
                                             objrt::Ref<System::String> name, bool percent);
    objrt::Ref<System::String> addtextcompare(objrt::Ref<System::String> colour, bool whole,
                                              objrt::Ref<System::String> name, objrt::Ref<System::String> value,
                                              bool percent, objrt::Ref<System::String> difference);
    void SetAlpha(float alpha);
    void UpdateTooltipAlpha();
    void UpdateTooltipLocalPos();
};
}
