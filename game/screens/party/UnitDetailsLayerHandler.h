#pragma once
// The read-only popup of one unit ("UnitDetailPopup"): thumbnail, name, stars, level,
// leader and ally badges, the four stats, the three equipment slots and the list of
// its skills (trigger, special, then passives 1 to 4).
#include "System/Collections/Generic/List.h"
#include "api/Behaviours.h"
#include "api/GameObject.h"
#include "objrt/coro.h"

namespace game
{
class Unit;
class UILabel;
class UISprite;
class UITexture;
class UnitRarityControlNew;
class UnitSkillListHandler;
class UnitSkillObject;

class UnitDetailsLayerHandler : public VantaEngine::RiziBehaviour
{
    OBJRT_CLASS(UnitDetailsLayerHandler, VantaEngine::RiziBehaviour)

public:
    using GO = objrt::Ref<VantaEngine::GameObject>;
    using Skills = System::Collections::Generic::List<objrt::Ref<UnitSkillObject>>;

    objrt::Ref<UILabel> m_popupTitleLabel;
    objrt::Ref<UITexture> m_unitIconTexture;
    GO m_friendIconObj;
    GO m_leaderIconObj;
    objrt::Ref<UILabel> m_labelLevel;
    objrt::Ref<UnitRarityControlNew> m_unitStarControl;
    objrt::Ref<UILabel> m_unitNameLabel;
    objrt::Ref<UILabel> m_unitAtkValue;
    objrt::Ref<UILabel> m_unitDefValue;
    objrt::Ref<UILabel> m_unitRecValue;
    objrt::Ref<UILabel> m_unitHpValue;
    objrt::Ref<UILabel> m_labelAtk;
    objrt::Ref<UILabel> m_labelDef;
    objrt::Ref<UILabel> m_labelRec;
    objrt::Ref<UILabel> m_labelHp;
    objrt::Ref<UISprite> m_weaponSprite;
    objrt::Ref<UISprite> m_armorSprite;
    objrt::Ref<UISprite> m_accessorySprite;
    objrt::Ref<UITexture> m_weaponTexture;
    objrt::Ref<UITexture> m_armorTexture;
    objrt::Ref<UITexture> m_accessoryTexture;
    objrt::Ref<UnitSkillListHandler> m_unitSkillListHandler;
    objrt::Ref<Skills> m_unitSkillList;
    int32_t m_skillId;
    objrt::Ref<Unit> m_selectedUnit;

    void ctor();
    void InitData(objrt::Ref<Unit> selectedUnit);
    void OnCloseClicked();
    // Every InitData refills the popup and its coroutine stops with the component:
    // enabling and disabling it change nothing.
    void OnEnable() {}
    void OnDisable() {}
    void OnWeaponButtonClicked() {}
    void OnArmorButtonClicked() {}
    void OnAccesoryButtonClicked() {}
    bool IsLeaderUnit(int32_t dbID);
    bool IsUnitInSquad(int32_t unitId);
    objrt::Coro LoadUnitThumbnail(uint32_t unitID);

private:
    void FillSkills();
};
}
