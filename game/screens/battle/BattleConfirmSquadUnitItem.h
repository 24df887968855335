#pragma once
// One unit slot of a squad row before a battle: a unit (icon, level, promotion
// mark, rarity stars, leader or friend mark, the leader-choice arrow) or an empty
// frame with a plus button or the full-squad label. Taps, drags and drops on the
// slot become static events its hosts subscribe to.
#include "api/Behaviours.h"
#include "api/GameObject.h"
#include "api/values/Vector.h"
#include "game/plugins/UlviAction.h"

namespace VantaEngine
{
class BoxCollider;
}

namespace game
{
class Unit;
class UIButton;
class UILabel;
class UISprite;
class UITexture;

class BattleConfirmSquadUnitItem : public VantaEngine::RiziBehaviour
{
    OBJRT_CLASS(BattleConfirmSquadUnitItem, VantaEngine::RiziBehaviour)

public:
    using GO = objrt::Ref<VantaEngine::GameObject>;
    using Args = objrt::Ref<objrt::Array<objrt::Ref<System::Object>>>;
    struct Statics
    {
        objrt::Ref<UlviAction> OnSetLeaderUnitClickedEvent;
        objrt::Ref<UlviAction> OnUnitClickedEvent;
        objrt::Ref<UlviAction> OnEmptyAllyClickedEvent;
        objrt::Ref<UlviAction> OnSwapUnitClickedEvent;
        objrt::Ref<UlviAction> OnUnitSelectPopupItemClickedEvent;
        objrt::Ref<UlviAction> OnPartyUnitShowPopupEvent;
        objrt::Ref<UlviAction> OnPartyUnitShowDetailsEvent;
        objrt::Ref<UlviAction> OnPartySetLeaderEvent;
        // A drag from the slot let go: [thumbnail world position, unit, true, slot index]
        objrt::Ref<UlviAction> OnDropUnitToSwapEvent;
        // [unit, true, slot index]
        objrt::Ref<UlviAction> OnUnitRemovedOnSquad;
        static void Init(Statics&) {}
    };
    static Statics& S() { return objrt::StaticsOf<BattleConfirmSquadUnitItem>(); }

    GO m_unitObj;
    GO m_emptyFrameObj;
    GO m_arrowIconObj;
    GO m_plusButton;
    objrt::Ref<UILabel> m_maxedUnitLabel;
    objrt::Ref<UISprite> m_friendIcon;
    objrt::Ref<UISprite> m_leaderIcon;
    objrt::Ref<UITexture> m_unitIcon;
    objrt::Ref<UILabel> m_lvlLabel;
    objrt::Ref<UILabel> m_promotionLabel;
    GO m_promotionBG;
    objrt::Ref<UISprite> m_levelThumbnail;
    bool m_isSquadEdit;
    objrt::Ref<Unit> m_unitData;
    int32_t m_dataIndex;
    bool m_starsCreated;
    bool m_isDragged;
    objrt::Ref<UIButton> uiButton;
    objrt::Ref<VantaEngine::BoxCollider> collider;

    void ctor()
    {
        VantaEngine::RiziBehaviour::ctor();
        m_isSquadEdit = true;
    }
    void Awake();

    objrt::Ref<UITexture> get_GetUnitIcon() { return m_unitIcon; }
    objrt::Ref<UISprite> get_GetLevelThumbnail() { return m_levelThumbnail; }
    bool get_StarCreated() { return m_starsCreated; }
    void set_StarCreated(bool value) { m_starsCreated = value; }
    objrt::Ref<UILabel> get_GetLevelLabel() { return m_lvlLabel; }
    objrt::Ref<UILabel> get_GetPromotionLabel() { return m_promotionLabel; }
    GO get_GetPromotionBG() { return m_promotionBG; }
    GO get_GetEmptyFrameObj() { return m_emptyFrameObj; }
    GO get_GetPlusButton() { return m_plusButton; }
    objrt::Ref<UILabel> get_GetMaxedUnitLabel() { return m_maxedUnitLabel; }
    GO get_GetLeaderIconObj();
    GO get_GetFriendIconObj();
    GO get_GetArrowIconObj() { return m_arrowIconObj; }
    objrt::Ref<Unit> get_GetUnitData() { return m_unitData; }
    int32_t get_Index() { return m_dataIndex; }

    bool IsUnit();
    bool IsEmpty();
    bool IsUnitInSquad() { return !IsEmpty(); }
    bool IsArrowActive();
    bool IsFriendUnit();

    void SetUnitData(objrt::Ref<Unit> unit) { m_unitData = unit; }
    void SetDataIndex(int32_t index) { m_dataIndex = index; }
    void ShowUnitItem(bool show);
    void SetArrowIconEnable(bool enable);

    // Input. A tap in leader mode picks the leader (OnSetLeaderUnitClickedEvent);
    // otherwise it takes the unit off the squad.
    void OnUnitClicked();
    void OnDrag();
    void OnUnitRelease();
    void OnShowUnitDetailsPopup(Args param);
    void OnUnitSelected() {}
    void OnUnitPress() {}
    void OnEnable() {}
    void OnDisable() {}
};
}
