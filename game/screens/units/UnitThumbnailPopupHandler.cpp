/*
 * Keeps a unit thumbnail under the pointer and fills it with the unit's picture, level, promotion,
 * rarity and leader or friend icon. Position and content are independent: Awake, Start and Update
 * place the popup, while InitUnitData stores the unit, starts the picture load and fills the
 * labels. MovePopup ends the popup's life: it starts the icon's flight and a coroutine that waits
 * the same time, reports the stored unit through a static event and closes the layer. InitUnitData
 * should therefore come before MovePopup, or the event carries no chosen unit.
 */
#include "game/screens/units/UnitThumbnailPopupHandler.h"
#include "game/battle/data/MorvaCommon.h"

#include "api/YieldInstructions.h"
#include "api/services/Application.h"
#include "api/services/Input.h"
#include "game/base/D.h"
#include "game/base/Service.h"
#include "game/battle/data/UnitAssetCollection.h"
#include "game/content/UnitAssetService.h"
#include "game/data/player/GamePlayer.h"
#include "game/data/player/WaveData.h"
#include "game/plugins/GeneralExtensions.h"
#include "game/ui/UnitRarityControlNew.h"
#include "game/ui/Extensions.h"
#include "game/ui/PopupService.h"
#include "game/ui/TooltipPlacement.h"
#include "game/widgets/UILabel.h"
#include "game/widgets/UITexture.h"
#include "game/widgets/UITweener.h"
#include "game/widgets/WidgetTools.h"
#include "objrt/box.h"
#include "objrt/exceptions.h"
#include "objrt/fmt.h"
#include "game/base/Alive.h"

namespace game
{
using objrt::Ref;
using System::String;
using VantaEngine::Vector3;
namespace VE = VantaEngine;

namespace
{
// Turns a managed exception from the player lookup into null, which the callers read as "no ally,
// no leader". Exceptions of other types still pass through.
Ref<GamePlayer> CurrentPlayer()
{
    try
    {
        return GameUtility::GetGamePlayer();
    }
    catch (const objrt::ManagedException&)
    {
        return nullptr;
    }
}
}

void UnitThumbnailPopupHandler::ctor()
{
    VE::RiziBehaviour::ctor();
    // This one value sets both the length of the icon's flight and the wait before the popup
    // closes, so changing it keeps the two together.
    m_animationDuration = 0.15f;
    offsetToScreenRatio = 0.5f;
    m_tooltipDepth = -30.0f;
}

void UnitThumbnailPopupHandler::Awake()
{
    // The transform must be cached before the first UpdatePosition, which needs it for the camera
    // lookup and the placement.
    mTrans = get_transform();
    UpdatePosition();
}

void UnitThumbnailPopupHandler::UpdatePosition()
{
    Vector3 point;
    // The editor follows the mouse, with no button or touch needed. Elsewhere exactly one touch is
    // required: with 0 or 2 touches the method returns and the last position stays.
    if (VE::Application::get_isEditor())
        point = VE::Input::get_mousePosition();
    else if (VE::Input::get_touchCount() == 1)
    {
        const VE::Vector2 p = VE::Input::GetTouch(0).get_position();
        point = Vector3(p.x, p.y, 0.0f);
    }
    else
        return;
    // The lookup runs only while there is no live camera, so an assigned one is kept and one that
    // has gone is replaced on a later update.
    if (!Alive(uiCamera) && mTrans)
        uiCamera = WidgetTools::FindCameraForLayer(get_gameObject()->get_layer());
    // Clears any depth from the mouse position, so both input paths hand over a flat screen point;
    // depth is given separately through m_tooltipDepth.
    point.z = 0.0f;
    TooltipPlacement rule{point, 0.0f, 0.0f, 0.0f, mSize, offsetToScreenRatio, VE::Vector2(m_offsetx, m_offsety),
                          m_tooltipDepth};
    // mPos is passed by address and lives in the object, so its value carries over from one update
    // to the next.
    TooltipPlacement::Place(rule, uiCamera, mTrans, &mPos);
}

void UnitThumbnailPopupHandler::InitUnitData(Ref<Unit> unit, bool inSquad)
{
    // Stored before the null check, so a call without a unit also replaces the earlier selection
    // that DoAnimationComplete would report.
    m_selectedUnit = unit;
    m_isUnitInSquad = inSquad;
    if (!unit)
    {
        D::Error(String::NewUtf8("[UnitDetailsLayerHandler] - No unit data available!"), false);
        return;
    }
    // The picture loads in a coroutine, so the labels and icons below are filled without waiting
    // for it.
    StartCoroutine(Ref<System::Collections::IEnumerator>(LoadUnitThumbnail(unit->unit_id)));
    if (Alive(m_labelLevel))
    {
        m_labelLevel->set_text(objrt::fmt::Format("{0}", objrt::Box(unit->GetCurrentLevel())));
        VantaExtensions::GeneralExtensions::ConstraintSize(m_labelLevel, 0, 0);
    }
    if (Alive(m_promotionLabel))
    {
        // Ranks are shown one lower than stored: rank 1 shows nothing, rank 2 shows "+1" and rank
        // 3 shows "+2", each after the rank's colour prefix.
        if (unit->rank < 2)
            m_promotionLabel->set_text(String::Empty());
        else
        {
            if (Alive(m_promotionBG))
                m_promotionBG->SetActive(true);
            m_promotionLabel->set_text(objrt::fmt::Format("{0}+{1}", unit->GetPromoRankColor(),
                                                          objrt::Box(unit->rank - 1)));
        }
    }
    if (Alive(m_unitRarityControl))
        m_unitRarityControl->SetRarity(unit->GetRarity(), true);
    Ref<GamePlayer> player = CurrentPlayer();
    // Ally takes precedence over leader, so the two icons are never both switched on here, even if
    // an ally's unit id equals the leader's.
    const bool ally = player && player->IsAllyUnit(unit);
    if (Alive(m_friendIcon))
        m_friendIcon->SetActive(ally);
    if (Alive(m_leaderIcon))
        m_leaderIcon->SetActive(!ally && IsLeaderUnit(unit->unit_id));
}

// Without a player the answer is false for any id, including 0.
bool UnitThumbnailPopupHandler::IsLeaderUnit(uint32_t unitId)
{
    Ref<GamePlayer> player = CurrentPlayer();
    return player && player->GetCurrentLeaderUnitID() == unitId;
}

// The icon's picture is set by the unit screens' shared icon helpers; here the
// thumbnail is made sure to be loaded and the icon sized.
objrt::Coro UnitThumbnailPopupHandler::LoadUnitThumbnail(uint32_t unitId)
{
    Ref<UnitAssetService> units = UlviBase::Service::Get<UnitAssetService>();
    // The coroutine waits only when the service exists and the thumbnail is not held yet;
    // otherwise it goes straight on to setting the picture.
    if (units && !units->getAsset(unitId, UNIT_ASSET_TYPE::THUMB))
        co_yield VantaExtensions::CoroutineExtensions::StartTask(
                      this, Ref<System::Collections::IEnumerator>(
                                units->loadSingleUnitFlow(unitId, static_cast<int32_t>(UNIT_ASSET_TYPE::THUMB))))
            ->get_UntilDone();
    // Has to follow the wait above, so that a thumbnail loaded just now is available when the icon
    // is set.
    MorvaCommon::SetUnitIconTexture(m_unitTexture, unitId, false);
    if (Alive(m_unitTexture))
        m_unitTexture->get_transform()->set_localScale(Vector3(110.0f, 110.0f, 1.0f));
    MorvaCommon::SetUnitLevelThumb(m_levelThumbnail, unitId);
}

// Both points arrive in world space and are converted to this popup's local space, because the
// icon is moved by its local position. This relies on the icon's parent sharing that space.
void UnitThumbnailPopupHandler::MovePopup(Vector3 from, Vector3 to)
{
    Ref<VE::Transform> icon = m_unitIconObj->get_transform();
    Ref<VE::Transform> space = get_transform();
    icon->set_localPosition(space->InverseTransformPoint(from));
    TweenPosition::Begin(m_unitIconObj, m_animationDuration, space->InverseTransformPoint(to));
    // Started together with the tween rather than called by it, so the end of the flight is judged
    // by time alone.
    VantaExtensions::CoroutineExtensions::StartTask(this, DoAnimationComplete());
}

objrt::Coro UnitThumbnailPopupHandler::DoAnimationComplete()
{
    co_yield objrt::New<VE::WaitForSeconds>(m_animationDuration);
    // Listeners get the unit first and the squad flag second. Both are read after the wait, so an
    // InitUnitData call during the flight would change what is reported.
    auto args = objrt::Array<Ref<System::Object>>::New(2);
    (*args)[0] = m_selectedUnit;
    (*args)[1] = objrt::Box(m_isUnitInSquad);
    VantaExtensions::DelegateExtensions::InvokeEvent(S().OnUnitMoveAnimationCompleteEvent, args);
    // Closing comes after the event, so listeners are invoked before the popup is asked to close.
    UlviBase::Service::Get<PopupService>()->CloseLayer(String::NewUtf8("UnitThumbnailPopup"));
}
}

using namespace objrt::attrs;

// The access flags here are set apart from C++ access: Awake and UpdatePosition are public in the
// class but registered as Private. Runtime state such as the selected unit and the cached
// transform is marked NotSerialized.
OBJRT_REGISTER(game::UnitThumbnailPopupHandler, "", "UnitThumbnailPopupHandler")
{
    using T = game::UnitThumbnailPopupHandler;
    c.StaticField("OnUnitMoveAnimationCompleteEvent", &T::Statics::OnUnitMoveAnimationCompleteEvent, Public);
    c.Field("m_unitTexture", &T::m_unitTexture, Public);
    c.Field("m_unitRarityControl", &T::m_unitRarityControl, Public);
    c.Field("m_labelLevel", &T::m_labelLevel, Public);
    c.Field("m_unitIconObj", &T::m_unitIconObj, Public);
    c.Field("m_leaderIcon", &T::m_leaderIcon, Public);
    c.Field("m_friendIcon", &T::m_friendIcon, Public);
    c.Field("m_promotionBG", &T::m_promotionBG, Public);
    c.Field("m_promotionLabel", &T::m_promotionLabel, Public);
    c.Field("m_levelThumbnail", &T::m_levelThumbnail, Public);
    c.Field("m_selectedUnit", &T::m_selectedUnit, Private | NotSerialized);
    c.Field("m_isUnitInSquad", &T::m_isUnitInSquad, Private | NotSerialized);
    c.Field("m_animationDuration", &T::m_animationDuration, Public);
    c.Field("uiCamera", &T::uiCamera, Public);
    c.Field("mTrans", &T::mTrans, Private | NotSerialized);
    c.Field("mTarget", &T::mTarget, Private | NotSerialized);
    c.Field("mCurrent", &T::mCurrent, Private | NotSerialized);
    c.Field("mPos", &T::mPos, Private | NotSerialized);
    c.Field("mSize", &T::mSize, Private | NotSerialized);
    c.Field("m_offsetx", &T::m_offsetx, Private | NotSerialized);
    c.Field("m_offsety", &T::m_offsety, Private | NotSerialized);
    c.Field("offsetToScreenRatio", &T::offsetToScreenRatio, Public);
    c.Field("m_tooltipDepth", &T::m_tooltipDepth, Public);
    c.Ctor(&T::ctor);
    c.Method("Awake", &T::Awake, Private);
    c.Method("Start", &T::Start, Private);
    c.Method("Update", &T::Update, Private);
    c.Method("InitUnitData", &T::InitUnitData, Public);
    c.Method("MovePopup", &T::MovePopup, Public);
    c.Method("IsLeaderUnit", &T::IsLeaderUnit, Public);
    c.Method("LoadUnitThumbnail", &T::LoadUnitThumbnail, Private);
    c.Method("DoAnimationComplete", &T::DoAnimationComplete, Private);
    c.Method("UpdatePosition", &T::UpdatePosition, Private);
}
