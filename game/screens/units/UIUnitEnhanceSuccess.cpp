/*
 * Plays the closing animation of a fusion and then shows the enhanced unit. Init copies the
 * materials and starts a chain of coroutines: InitAnimationLayer loads the models one at a time,
 * processAnim runs ShowEnhanceAnimation as a task of its own, and when that is done fires an event
 * and swaps the layers. Slots and materials are paired by index, so entry i of m_enhanceUnit shows
 * entry i of m_enhanceUnitList. The task handle in m_enhanceAnimTask lets a skip end the effects
 * without ending processAnim.
 */
#include "game/screens/units/UIUnitEnhanceSuccess.h"

#include "game/base/Alive.h"
#include "api/Animator.h"
#include "api/GameObject.h"
#include "api/Physics.h"
#include "api/Transform.h"
#include "api/YieldInstructions.h"
#include "game/base/Service.h"
#include "game/battle/data/MorvaCommon.h"
#include "game/battle/presentation/AnimationPlayer.h"
#include "game/battle/presentation/ConstrainAnimatedUnit.h"
#include "game/content/MorvaExtensions.h"
#include "game/content/SqlText.h"
#include "game/content/UnitAssetService.h"
#include "game/data/player/WaveData.h"
#include "game/screens/units/UnitSoloDisplay.h"
#include "game/ui/Extensions.h"
#include "game/ui/PopupService.h"
#include "game/widgets/UILabel.h"
#include "game/widgets/UITexture.h"

#include <string>

namespace game
{
namespace VE = VantaEngine;
using objrt::Ref;
using System::String;

namespace enhance_success
{
void EnhanceSuccessShow(const Ref<VE::GameObject>& go, bool on)
{
    if (Alive(go))
        go->SetActive(on);
}

// Null comes back for a dead parent as well as for a path that is not found. The other helpers
// accept null, so calls can be nested without tests in between.
Ref<VE::GameObject> EnhanceSuccessChild(const Ref<VE::GameObject>& parent, const char* path)
{
    if (!Alive(parent))
        return nullptr;
    Ref<VE::Transform> t = parent->get_transform()->Find(String::NewUtf8(path));
    return Alive(t) ? t->get_gameObject() : nullptr;
}

// Only ever sets the flag to true; nothing here sets it back, so each flag serves for one run of
// the animation.
void EnhanceSuccessBool(const Ref<VE::GameObject>& go, const std::string& name)
{
    if (!Alive(go))
        return;
    if (Ref<VE::Animator> animator = go->GetComponent<VE::Animator>(); Alive(animator))
        animator->SetBool(String::NewUtf8(name), true);
}

// An object's layer is not inherited by its children, so the whole tree is walked, parent first.
// The transform must be alive, as it is used without a test.
void EnhanceSuccessLayer(const Ref<VE::Transform>& t, int32_t layer)
{
    t->get_gameObject()->set_layer(layer);
    for (int32_t i = 0; i < t->get_childCount(); ++i)
        EnhanceSuccessLayer(t->GetChild(i), layer);
}

objrt::Ref<objrt::Array<Ref<System::Object>>> EnhanceSuccessNoValues()
{
    return objrt::Array<Ref<System::Object>>::New(0);
}
}
using namespace enhance_success;

Ref<VE::GameObject> UIUnitEnhanceSuccess::GlowBall(const Ref<VE::GameObject>& slot)
{
    return EnhanceSuccessChild(slot, "FXw_evolve1/animatedPanel_level");
}

// Text, layers and the material copy are set up before the coroutine starts, because the coroutine
// reads the copied list.
void UIUnitEnhanceSuccess::Init(Ref<Unit> unitData, Ref<Units> enhanceUnitList)
{
    InitLocalizedText();
    EnhanceSuccessShow(m_layerAnimation, true);
    EnhanceSuccessShow(m_layerUnitPreview, false);
    m_currentUnit = unitData;
    // The caller empties its own list right after.
    m_enhanceUnitList = objrt::New<Units>();
    // A null list counts as no materials; null entries are copied too, which keeps later entries
    // at their slot index.
    for (int32_t i = 0; enhanceUnitList && i < enhanceUnitList->get_Count(); ++i)
        m_enhanceUnitList->Add(enhanceUnitList->get_Item(i));
    m_totalEnhanceUnit = m_enhanceUnitList->get_Count();
    if (Alive(m_unitDisplay) && unitData)
        m_unitDisplay->InitUnitPreview(unitData, true, true);
    VantaExtensions::CoroutineExtensions::StartTask(this, InitAnimationLayer());
    HideEmptyUnit();
}

void UIUnitEnhanceSuccess::InitLocalizedText()
{
    Ref<VE::GameObject> owner = get_gameObject();
    if (Alive(m_levelUpSucessText))
        m_levelUpSucessText->set_text(
            String::NewUtf8(objrt::ToUtf8(SqlText::LoadSqlText(String::NewUtf8("UNIT_LEVEL_UP_TEXT"), owner)) +
                            objrt::ToUtf8(SqlText::LoadSqlText(String::NewUtf8("SUCCESS_TEXT"), owner))));
    VantaExtensions::MorvaExtensions::SetLocalizedSqlText(m_skipBtnText, String::NewUtf8("SKIP_TEXT"), false, nullptr);
}

// The index is compared with the list's count before get_Item, as there can be more slots than
// materials. A slot is hidden when its entry in the list is null.
void UIUnitEnhanceSuccess::HideEmptyUnit()
{
    for (int32_t i = 0; m_enhanceUnit && i < m_enhanceUnit->Length(); ++i)
        if (i < m_enhanceUnitList->get_Count() && !m_enhanceUnitList->get_Item(i))
            EnhanceSuccessShow((*m_enhanceUnit)[i], false);
}

// Hides the effects, then fills the enhanced unit's place and the slots. Each load is awaited
// before the next begins, and processAnim starts after the last one, so no slot fades while its
// model is still loading.
objrt::Coro UIUnitEnhanceSuccess::InitAnimationLayer()
{
    for (int32_t i = 0; m_enhanceUnit && i < m_enhanceUnit->Length(); ++i)
        EnhanceSuccessShow(GlowBall((*m_enhanceUnit)[i]), false);
    EnhanceSuccessShow(m_currentUnitGlow, false);
    if (m_currentUnit && Alive(m_textureCurrentUnit))
    {
        // The texture's object serves as the parent under which the model is placed.
        Ref<UlviBase::Task> load = VantaExtensions::CoroutineExtensions::StartTask(
            this, LoadUnitCoroutine(m_currentUnit->unit_id, m_textureCurrentUnit->get_gameObject()));
        if (load)
            co_yield load->get_UntilDone();
    }
    for (int32_t i = 0; m_enhanceUnit && i < m_enhanceUnit->Length(); ++i)
    {
        Ref<VE::GameObject> avatar = EnhanceSuccessChild((*m_enhanceUnit)[i], "animatedPanel/avatar_control/ImgAvatar");
        // A slot without a usable avatar, or without a material, is passed over; the slots after
        // it are still filled.
        if (!avatar || !Alive(avatar->GetComponent<UITexture>()) || i >= m_enhanceUnitList->get_Count())
            continue;
        Ref<Unit> material = m_enhanceUnitList->get_Item(i);
        if (!material)
            continue;
        Ref<UlviBase::Task> load =
            VantaExtensions::CoroutineExtensions::StartTask(this, LoadUnitCoroutine(material->unit_id, avatar));
        if (load)
            co_yield load->get_UntilDone();
    }
    VantaExtensions::CoroutineExtensions::StartTask(this, processAnim());
}

// Puts a copy of the unit's model under the parent. When the service, the asset or the copy is
// missing it ends early without an error, and the caller goes on to the next unit.
objrt::Coro UIUnitEnhanceSuccess::LoadUnitCoroutine(uint32_t unitId, Ref<VE::GameObject> parent)
{
    Ref<UnitAssetService> assets = UlviBase::Service::Get<UnitAssetService>();
    if (!assets)
        co_return;
    Ref<VE::Object> prefab = assets->getAsset(unitId, static_cast<UNIT_ASSET_TYPE>(2));
    // An asset that is already available is used at once. Otherwise it is loaded and then asked
    // for again, since the result is taken from getAsset and not from the load task.
    if (!Alive(prefab))
    {
        Ref<UlviBase::Task> load =
            VantaExtensions::CoroutineExtensions::StartTask(this, assets->loadSingleUnitFlow(unitId, 2));
        if (load)
            co_yield load->get_UntilDone();
        prefab = assets->getAsset(unitId, static_cast<UNIT_ASSET_TYPE>(2));
    }
    if (!Alive(prefab))
        co_return;
    // Works on an instance, so the changes below do not reach the shared asset.
    Ref<VE::GameObject> model = VE::Object::Instantiate(UnitSoloDisplay::PlayableModel(prefab)).As<VE::GameObject>();
    if (!Alive(model))
        co_return;
    if (Ref<AnimationPlayer> player = model->GetComponent<AnimationPlayer>(); Alive(player))
        player->play(UnitAnimName::IDLE, true);
    // With its collider off, the model cannot catch raycasts or touches meant for the controls
    // around it.
    if (Ref<VE::BoxCollider> box = model->GetComponent<VE::BoxCollider>(); Alive(box))
        box->set_enabled(false);
    model->AddComponent<ConstrainAnimatedUnit>();
    // The model takes this popup's layer, so that it is treated like the rest of the popup by
    // cameras that select by layer.
    EnhanceSuccessLayer(model->get_transform(), get_gameObject()->get_layer());
    if (Alive(parent))
    {
        Ref<VE::Transform> t = model->get_transform();
        // The parent is set first because local position and scale are relative to it. Zero and
        // one then put the model at the parent's origin in its own scale.
        t->set_parent(parent->get_transform());
        t->set_localPosition(VE::Vector3::get_zero());
        t->set_localScale(VE::Vector3::get_one());
    }
}

objrt::Coro UIUnitEnhanceSuccess::processAnim()
{
    // The handle is kept in a field so that OnSkipFXAnimClicked can end this task alone.
    m_enhanceAnimTask = VantaExtensions::CoroutineExtensions::StartTask(this, ShowEnhanceAnimation());
    if (m_enhanceAnimTask)
        co_yield m_enhanceAnimTask->get_UntilDone();
    // Listeners run before the swap and so still find the animation layer active.
    VantaExtensions::DelegateExtensions::InvokeEvent(S().OnUnitEnHanceAnimFin, EnhanceSuccessNoValues());
    EnhanceSuccessShow(m_layerUnitPreview, true);
    EnhanceSuccessShow(m_layerAnimation, false);
}

// Each material takes 0.1 s of fading and 0.2 s of glow, and the ending adds 0.7, 2.0 and 1.5 s.
// Three materials therefore need 0.9 + 4.2 = 5.1 s, and an empty list still plays the 4.2 s
// ending.
objrt::Coro UIUnitEnhanceSuccess::ShowEnhanceAnimation()
{
    const int32_t slots = m_enhanceUnit ? m_enhanceUnit->Length() : 0;
    // A slot per material; materials past the slots are not animated.
    for (int32_t i = 0; i < m_totalEnhanceUnit; ++i)
    {
        // Past the last slot this is null: the helpers then do nothing, but both waits still pass.
        Ref<VE::GameObject> slot = i < slots ? (*m_enhanceUnit)[i] : nullptr;
        EnhanceSuccessBool(EnhanceSuccessChild(slot, "animatedPanel"), "fadeOut");
        co_yield objrt::New<VE::WaitForSeconds>(FADE_TIME);
        Ref<VE::GameObject> ball = GlowBall(slot);
        // The ball was hidden by InitAnimationLayer, so it is switched on before its animator
        // receives the flag.
        EnhanceSuccessShow(ball, true);
        // Flag names count from 1 while slots count from 0: slot 0 sets fly1 and slot 4 sets fly5.
        // The ball's animator needs a parameter of the same name.
        EnhanceSuccessBool(ball, "fly" + std::to_string(i + 1));
        co_yield objrt::New<VE::WaitForSeconds>(GLOW_TIME);
    }
    // The last ball set off only 0.2 s ago; this wait gives it 0.9 s in total before the balls are
    // hidden.
    co_yield objrt::New<VE::WaitForSeconds>(0.7f);
    for (int32_t i = 0; i < slots; ++i)
        EnhanceSuccessShow(GlowBall((*m_enhanceUnit)[i]), false);
    EnhanceSuccessShow(m_currentUnitGlow, true);
    co_yield objrt::New<VE::WaitForSeconds>(2.0f);
    EnhanceSuccessShow(m_effectGlow, true);
    co_yield objrt::New<VE::WaitForSeconds>(1.5f);
}

// While the models are still loading there is no task yet, so a tap then does nothing. Once the
// effects are over, get_Running keeps a late tap from killing a finished task.
void UIUnitEnhanceSuccess::OnSkipFXAnimClicked()
{
    if (m_enhanceAnimTask && m_enhanceAnimTask->get_Running())
        m_enhanceAnimTask->Kill();
}

// The popup is closed before the event fires, and the event fires even when no popup service is
// found. It is this class's own event, separate from the one of the same name in UIUnitEnhance.
void UIUnitEnhanceSuccess::OnSkipButtonClicked()
{
    if (Ref<PopupService> popups = Popups())
    {
        popups->CloseTopestPopup(true);
        popups->ShowNavigationLayer(false);
    }
    VantaExtensions::DelegateExtensions::InvokeEvent(S().OnUnitEnhanceEvent, EnhanceSuccessNoValues());
}
}

#include "api/CommonClasses.h"

using namespace objrt::attrs;

// The coroutines are registered by string name like the other methods, so a rename has to be made
// here as well. GlowBall, a private static helper, is not registered.
OBJRT_REGISTER(game::UIUnitEnhanceSuccess, "", "UIUnitEnhanceSuccess")
{
    using T = game::UIUnitEnhanceSuccess;
    c.StaticField("OnUnitEnHanceAnimFin", &T::Statics::OnUnitEnHanceAnimFin, Public);
    c.StaticField("OnUnitEnhanceEvent", &T::Statics::OnUnitEnhanceEvent, Public);
    c.Field("m_unitDisplay", &T::m_unitDisplay, Public);
    c.Field("m_layerAnimation", &T::m_layerAnimation, Public);
    c.Field("m_layerUnitPreview", &T::m_layerUnitPreview, Public);
    // Holds the slot objects of the layer, whereas m_enhanceUnitList, so close in name, holds the
    // units shown in them.
    c.Field("m_enhanceUnit", &T::m_enhanceUnit, Public);
    c.Field("m_textureCurrentUnit", &T::m_textureCurrentUnit, Public);
    c.Field("m_currentUnitGlow", &T::m_currentUnitGlow, Public);
    c.Field("m_effectGlow", &T::m_effectGlow, Public);
    c.Field("m_levelUpSucessText", &T::m_levelUpSucessText, Public);
    c.Field("m_skipBtnText", &T::m_skipBtnText, Public);
    c.Field("m_btnSkip", &T::m_btnSkip, Public);
    // From here to m_enhanceAnimTask the fields are filled by Init and the coroutines for each
    // run, and so are not serialized.
    c.Field("m_currentUnit", &T::m_currentUnit, Private | NotSerialized);
    c.Field("m_enhanceUnitList", &T::m_enhanceUnitList, Private | NotSerialized);
    c.Field("m_totalEnhanceUnit", &T::m_totalEnhanceUnit, Private | NotSerialized);
    c.Field("m_enhanceAnimTask", &T::m_enhanceAnimTask, Private | NotSerialized);
    c.Method("OnEnable", &T::OnEnable, Private);
    c.Method("OnDisable", &T::OnDisable, Private);
    c.Method("Init", &T::Init, Public);
    c.Method("InitLocalizedText", &T::InitLocalizedText, Public);
    c.Method("InitAnimationLayer", &T::InitAnimationLayer, Private);
    c.Method("LoadUnitCoroutine", &T::LoadUnitCoroutine, Private);
    c.Method("processAnim", &T::processAnim, Private);
    c.Method("ShowEnhanceAnimation", &T::ShowEnhanceAnimation, Private);
    c.Method("HideEmptyUnit", &T::HideEmptyUnit, Public);
    c.Method("OnSkipFXAnimClicked", &T::OnSkipFXAnimClicked, Public);
    c.Method("OnSkipButtonClicked", &T::OnSkipButtonClicked, Public);
    c.Property("getBtnSkip", &T::get_getBtnSkip, nullptr, Public);
}
