// The summoning scene's portal: the transition from the type menu to the summon popup,
// the portal animation after a summon, resetting and hiding the effects on the type
// list, and the preview of one unit model in front of the portal.
#include "game/screens/gacha/GachaScreenSceneHandler.h"
#include "game/ui/ScreenReport.h"

#include "api/Animator.h"
#include "api/ParticleSystem.h"
#include "api/Physics.h"
#include "api/Transform.h"
#include "api/YieldInstructions.h"
#include "game/base/D.h"
#include "game/base/Service.h"
#include "game/battle/data/MorvaUtility.h"
#include "game/battle/presentation/AnimationPlayer.h"
#include "game/battle/presentation/ConstrainAnimatedUnit.h"
#include "game/content/MorvaSoundService.h"
#include "game/battle/data/UnitAssetCollection.h"
#include "game/content/UnitAssetService.h"
#include "game/data/meta/GameMetaManager.h"
#include "game/data/player/GamePlayer.h"
#include "game/data/records/UnitStatRecords.h"
#include "game/screens/gacha/GachaTypeSelectLayerHandler.h"
#include "game/ui/Extensions.h"
#include "game/ui/PopupService.h"
#include "game/widgets/UIPanel.h"
#include "game/widgets/UITweener.h"
#include "objrt/exceptions.h"
#include "game/base/Alive.h"

namespace game
{
using objrt::Ref;
using System::String;
namespace VE = VantaEngine;

namespace
{
// Does nothing for an empty or destroyed object, so scene references that were not set can be
// passed as they are.
void SetActive(const Ref<VE::GameObject>& object, bool on)
{
    if (Alive(object))
        object->SetActive(on);
}

// Every tween of the three kinds under the root, inactive objects included, in the
// order position, scale, alpha.
template <class F> void ForEachPortalTween(const Ref<VE::GameObject>& root, F&& f)
{
    if (!Alive(root))
        return;
    for (Ref<TweenPosition> tween : *root->GetComponentsInChildren<TweenPosition>(true))
        f(Ref<UITweener>(tween));
    for (Ref<TweenScale> tween : *root->GetComponentsInChildren<TweenScale>(true))
        f(Ref<UITweener>(tween));
    for (Ref<TweenAlpha> tween : *root->GetComponentsInChildren<TweenAlpha>(true))
        f(Ref<UITweener>(tween));
}
}

// Fades and enlarges the menu, waits for that to finish, closes the top popup, then starts the
// portal tweens and opens the select popup. Without a type-select layer it logs and ends before
// anything on screen has changed.
objrt::Coro GachaScreenSceneHandler::GoToSummonPortal()
{
    Ref<GachaTypeSelectLayerHandler> layer = VE::Object::FindObjectOfType<GachaTypeSelectLayerHandler>();
    if (!Alive(layer))
    {
        D::Error(String::NewUtf8("[GachaScreenSceneHandler] GachaTypeSelectLayerHandler is null"), false);
        co_return;
    }
    Ref<PopupService> popups = UlviBase::Service::Get<PopupService>();
    if (Ref<VE::GameObject> menu = layer->get_GetGachaMenuPanel(); Alive(menu))
    {
        // The fade needs a UIPanel to act on but the scale does not, so a menu without a panel
        // still grows to scale 2.
        if (Ref<UIPanel> panel = menu->GetComponentInChildren<UIPanel>(); Alive(panel))
            TweenAlpha::Begin(panel->get_gameObject(), kMenuFadeDuration, 0.0f);
        TweenScale::Begin(menu, kMenuFadeDuration, VE::Vector3(2, 2, 2));
    }
    popups->HideNavigationLayer(true);
    // Waits exactly as long as the two tweens run, so the popup closes only after the menu has
    // faded.
    co_yield objrt::New<VE::WaitForSeconds>(kMenuFadeDuration);
    // Waiting for the close to end keeps the next popup from opening while the old one is still
    // going away.
    co_yield VantaExtensions::CoroutineExtensions::StartTask(this, popups->CloseTopestPopupCoroutine(false, false))
        ->get_UntilDone();
    DoScreenTransition();
    popups->ShowGachaSelectPopup(m_selectedGachaType, m_selectedGachaToken);
}

// Counterpart of ResetAllFx, which leaves the tweens rewound and disabled; enabling them is what
// makes them play.
void GachaScreenSceneHandler::DoScreenTransition()
{
    ForEachPortalTween(m_portalObj, [](const Ref<UITweener>& tween) { tween->set_enabled(true); });
}

void GachaScreenSceneHandler::ResetAllFx()
{
    ForEachPortalTween(m_portalObj, [](const Ref<UITweener>& tween) {
        tween->Reset();
        tween->set_enabled(false);
    });
}

// The portal is both deactivated and stopped, while the camera object is only stopped and keeps
// its active state.
void GachaScreenSceneHandler::HideAllFX()
{
    if (!m_portalFX)
        return;
    SetActive(m_portalFX->initPortal, false);
    SetActive(m_portalFX->chestObject, false);
    SetActive(m_portalFX->whiteObject, false);
    StopPortalAnimation(m_portalFX->initPortal);
    StopPortalAnimation(m_portalFX->shakeCameraObject);
}

objrt::Coro GachaScreenSceneHandler::ShowGachaAnimation()
{
    // The task is held in m_gachaAnimTask while it runs, and the chest and portal are hidden only
    // after it is done. The white object that ShowPortalAnimation switched on is left alone here;
    // HideAllFX turns it off.
    m_gachaAnimTask = UlviBase::Task::Create(this, ShowNormalGachaAnimation(), true);
    co_yield m_gachaAnimTask->get_UntilDone();
    if (m_portalFX)
    {
        SetActive(m_portalFX->chestObject, false);
        SetActive(m_portalFX->initPortal, false);
    }
}

objrt::Coro GachaScreenSceneHandler::ShowNormalGachaAnimation()
{
    co_yield VantaExtensions::CoroutineExtensions::StartTask(this, ShowPortalAnimation())->get_UntilDone();
}

objrt::Coro GachaScreenSceneHandler::ShowPortalAnimation()
{
    // Objects are activated before anything is played, because an animator on an inactive object
    // does not play.
    SetActive(m_portalObj, true);
    GameObjectRef shake = m_portalFX ? m_portalFX->shakeCameraObject : nullptr;
    GameObjectRef portal = m_portalFX ? m_portalFX->initPortal : nullptr;
    if (m_portalFX)
    {
        SetActive(m_portalFX->whiteObject, true);
        SetActive(portal, true);
        SetActive(m_portalFX->chestObject, true);
    }
    // What the summon shows while its portal turns, for the screens' checks.
    ScreenReport::ScheduleAll("GachaPortal");
    if (Ref<MorvaSoundService> sound = UlviBase::Service::Get<MorvaSoundService>())
        sound->playUISound(String::NewUtf8("GACHA_PORTAL"), SoundOpt::None, true, 1.0f, 1.0f, 128);
    // Stays null for types other than these three, and then no shake is started although the
    // portal itself still plays. An epic summon, for example, shakes with "portal20".
    const char* state = nullptr;
    switch (m_selectedGachaType)
    {
    case GachaType::GachaTypeEpic:
        state = "portal20";
        break;
    case GachaType::GachaTypePremium:
        state = "portal21";
        break;
    case GachaType::GachaTypeHonor:
        state = "portal22";
        break;
    default:
        break;
    }
    // The camera shake runs on past the portal; nothing waits for it.
    if (state)
        VantaExtensions::CoroutineExtensions::StartTask(this,
                                                        PlayPortalAnimation(shake, String::NewUtf8(state), kShakeDuration));
    // This wait alone decides when the coroutine ends: after kPortalDuration, however long the
    // shake goes on.
    co_yield VantaExtensions::CoroutineExtensions::StartTask(
                 this, PlayPortalAnimation(portal, String::Empty(), kPortalDuration))
        ->get_UntilDone();
}

// Waits for the given duration even when the object is gone, so the caller's timing does not
// depend on it. The time is not read from the animation, which may run on after the coroutine has
// ended.
objrt::Coro GachaScreenSceneHandler::PlayPortalAnimation(GameObjectRef portalObject, Ref<String> animationStateName,
                                                         float animationDuration)
{
    if (Alive(portalObject))
    {
        // Undoes StopPortalAnimation, which turns renderers and animator off; without this and the
        // enabling below, a replay would stay unseen.
        MorvaUtility::SetGameObjectRendererActive(portalObject, true);
        if (Ref<VE::Animator> animator = portalObject->GetComponent<VE::Animator>(); Alive(animator))
        {
            animator->set_enabled(true);
            // Time 0 on layer 0 restarts the state from its beginning even if it is already
            // playing.
            animator->Play(animationStateName, 0, 0.0f);
        }
        for (Ref<VE::ParticleSystem> particles : *portalObject->GetComponentsInChildren<VE::ParticleSystem>())
            particles->Play();
    }
    co_yield objrt::New<VE::WaitForSeconds>(animationDuration);
}

// Hides the object through its renderers and leaves its active flag alone, so PlayPortalAnimation
// can bring it back.
void GachaScreenSceneHandler::StopPortalAnimation(GameObjectRef portalObject)
{
    if (!Alive(portalObject))
        return;
    MorvaUtility::SetGameObjectRendererActive(portalObject, false);
    if (Ref<VE::Animator> animator = portalObject->GetComponent<VE::Animator>(); Alive(animator))
    {
        animator->StopPlayback();
        animator->set_enabled(false);
    }
    for (Ref<VE::ParticleSystem> particles : *portalObject->GetComponentsInChildren<VE::ParticleSystem>())
        particles->Stop();
}

// Replaces the previewed model. The old one goes first, so an id without a record or prefab leaves
// the preview empty rather than showing the previous unit.
void GachaScreenSceneHandler::showUnit(uint32_t unitId)
{
    if (Alive(m_unitObj))
        VE::Object::Destroy(m_unitObj);
    m_unitObj = nullptr;
    Ref<MUnit> record;
    // A failed lookup may throw; swallowing it leaves the record null, which leads to a null
    // prefab and the early return below.
    try
    {
        if (Ref<GameMetaManager> manager = GameUtility::GetMetaManager())
            record = manager->GetMetaObject(unitId, String::NewUtf8("unit_stats")).As<MUnit>();
    }
    catch (const objrt::ManagedException&)
    {
    }
    Ref<UnitAssetService> assets = UlviBase::Service::Get<UnitAssetService>();
    Ref<VE::Object> prefab = record && assets ? assets->getAsset(record->get_ID(), UNIT_ASSET_TYPE::PREFAB)
                                              : nullptr;
    if (!Alive(prefab))
        return;
    m_unitObj = VE::Object::Instantiate(prefab).As<VE::GameObject>();
    if (!Alive(m_unitObj))
        return;
    Ref<VE::Transform> t = m_unitObj->get_transform();
    t->set_localPosition(VE::Vector3(0, 0, 0));
    // A half turn about the y axis makes the model face the opposite way from its prefab.
    t->set_localEulerAngles(VE::Vector3(0, 180, 0));
    if (Ref<AnimationPlayer> player = m_unitObj->GetComponent<AnimationPlayer>(); Alive(player))
        player->play(UnitAnimName::IDLE, true);
    // With the collider off, touches and raycasts pass through the preview's own box.
    if (Ref<VE::BoxCollider> box = m_unitObj->GetComponent<VE::BoxCollider>(); Alive(box))
        box->set_enabled(false);
    m_unitObj->AddComponent<ConstrainAnimatedUnit>();
    // The copy comes with its prefab's layers; the whole hierarchy takes this object's layer so
    // that the same cameras draw it.
    MorvaUtility::SetLayerRecursively(m_unitObj, get_gameObject()->get_layer());
    // Honor summons show the unit under m_unitRoot, all other types under m_premiumUnitRoot.
    GameObjectRef root = m_selectedGachaType == GachaType::GachaTypeHonor ? m_unitRoot : m_premiumUnitRoot;
    if (Alive(root))
        t->set_parent(root->get_transform());
    // Set after the parenting, which recomputes the local scale to keep the world size and would
    // overwrite an earlier value.
    t->set_localScale(VE::Vector3(100, 100, 1));
}

void GachaScreenSceneHandler::CleanUnitObj()
{
    if (!Alive(m_unitObj))
        return;
    // The search also returns the root's own transform, which is skipped here and destroyed last.
    // Destroy takes effect at the end of the frame, so the loop can go on over the children of an
    // object already marked.
    for (Ref<VE::Transform> child : *m_unitObj->GetComponentsInChildren<VE::Transform>(true))
        if (Alive(child) && child->get_gameObject().Raw() != m_unitObj.Raw())
            VE::Object::Destroy(child->get_gameObject());
    VE::Object::Destroy(m_unitObj);
    m_unitObj = nullptr;
}
}
