#pragma once
// The purchase of one arena shop entry: the goods' name, description, icon and price;
// yes closes it and raises the class's event with the entry and its slot, which the
// arena shop listens to. The merchant's confirmation shares its filling.
#include "api/Behaviours.h"
#include "game/plugins/UlviAction.h"

namespace game
{
class MPVPShopItem;
class UILabel;
class UISlicedSprite;
class UISprite;
class UITexture;

class UIPVPShopConfirm : public VantaEngine::RiziBehaviour
{
    OBJRT_CLASS(UIPVPShopConfirm, VantaEngine::RiziBehaviour)

public:
    struct Statics
    {
        objrt::Ref<UlviAction> OnPVPShopConfirmOK;
        static void Init(Statics&) {}
    };
    static Statics& S() { return objrt::StaticsOf<UIPVPShopConfirm>(); }

    objrt::Ref<UILabel> m_labelTitle;
    objrt::Ref<UILabel> m_labelItemDesc;
    objrt::Ref<UILabel> m_labelCostDesc;
    objrt::Ref<UILabel> m_labelCostValue;
    objrt::Ref<UITexture> m_imgItem;
    objrt::Ref<UISlicedSprite> m_slicedBackground;
    objrt::Ref<UISlicedSprite> m_frameBackground;
    float m_targetSize;
    objrt::Ref<MPVPShopItem> m_item;
    int32_t m_slotId;

    void ctor();
    void Init(objrt::Ref<MPVPShopItem> item, int32_t slotId);
    void OnYesClicked();
    void OnNoClicked();
    // The popup's texts come with its layout: nothing to do on waking or for the texts.
    void Awake() {}
    void InitText() {}

    // The goods' texts and icon: a unit or shard shows the unit and its ultimate skill
    // (the skill's text read for `owner`, the popup), anything else the item (`merchant`:
    // the title fitted too, and equipment grows the backgrounds like items).
    static void Fill(const objrt::Ref<MPVPShopItem>& item, const objrt::Ref<UILabel>& title,
                     const objrt::Ref<UILabel>& description, const objrt::Ref<UITexture>& icon,
                     const objrt::Ref<UISlicedSprite>& background, const objrt::Ref<UISlicedSprite>& frame,
                     float targetSize, bool merchant, const objrt::Ref<VantaEngine::GameObject>& owner);
    // "ULTIMATE_SKILL_TEXT", ":\n" and the unit's trigger skill described at the level a new
    // unit of that kind has; the caption alone (logged) when the unit has no record.
    static objrt::Ref<System::String> UltimateSkillText(uint32_t unitId, const objrt::Ref<VantaEngine::GameObject>& owner);
};
}
