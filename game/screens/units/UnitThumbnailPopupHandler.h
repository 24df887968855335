#pragma once
// A unit's thumbnail that follows a single touch while a unit is dragged out of a
// squad list, and can fly its icon to a point before closing itself. A second
// finger on the screen holds it where it is.
#include "api/Behaviours.h"
#include "api/Camera.h"
#include "api/GameObject.h"
#include "api/Transform.h"
#include "game/plugins/UlviAction.h"
#include "objrt/coro.h"

namespace game
{
class Unit;
class UILabel;
class UISprite;
class UITexture;
class UnitRarityControlNew;

class UnitThumbnailPopupHandler : public VantaEngine::RiziBehaviour
{
    OBJRT_CLASS(UnitThumbnailPopupHandler, VantaEngine::RiziBehaviour)

public:
    struct Statics
    {
        // Raised after the flight with the unit and whether it is in the squad.
        objrt::Ref<UlviAction> OnUnitMoveAnimationCompleteEvent;
        static void Init(Statics&) {}
    };
    static Statics& S() { return objrt::StaticsOf<UnitThumbnailPopupHandler>(); }

    objrt::Ref<UITexture> m_unitTexture;
    objrt::Ref<UnitRarityControlNew> m_unitRarityControl;
    objrt::Ref<UILabel> m_labelLevel;
    objrt::Ref<VantaEngine::GameObject> m_unitIconObj;
    objrt::Ref<VantaEngine::GameObject> m_leaderIcon;
    objrt::Ref<VantaEngine::GameObject> m_friendIcon;
    objrt::Ref<VantaEngine::GameObject> m_promotionBG;
    objrt::Ref<UILabel> m_promotionLabel;
    objrt::Ref<UISprite> m_levelThumbnail;
    objrt::Ref<Unit> m_selectedUnit;
    bool m_isUnitInSquad;
    float m_animationDuration;
    objrt::Ref<VantaEngine::Camera> uiCamera;
    objrt::Ref<VantaEngine::Transform> mTrans;
    float mTarget;
    float mCurrent;
    VantaEngine::Vector3 mPos;
    VantaEngine::Vector3 mSize;
    float m_offsetx;
    float m_offsety;
    float offsetToScreenRatio;
    float m_tooltipDepth;

    void ctor();
    void Awake();
    void Start() { UpdatePosition(); }
    void Update() { UpdatePosition(); }
    // Fills the thumbnail; logs and leaves it empty without a unit.
    void InitUnitData(objrt::Ref<Unit> unit, bool inSquad);
    // Flies the icon from one world point to another, then closes the popup.
    void MovePopup(VantaEngine::Vector3 from, VantaEngine::Vector3 to);
    static bool IsLeaderUnit(uint32_t unitId);
    objrt::Coro LoadUnitThumbnail(uint32_t unitId);
    objrt::Coro DoAnimationComplete();
    // Under the only finger on the screen; kept in place with none or several.
    void UpdatePosition();
};
}
