/*
 * Plays the evolution sequence and then reveals the evolved unit. Init stores its inputs and
 * starts startEvolveCoroutine, which runs the steps in order: reset the effects, fill the material
 * slots, load the model, play the effects, show the preview and raise onEvolveAnimFin. The effects
 * run as a separate task kept in m_animTask, so a skip can end them without ending the sequence
 * around them. The instantiated model belongs to this screen and is destroyed when it is disabled.
 */
#include "game/screens/units/UIUnitEvolveSuccess.h"

#include "game/base/Alive.h"
#include "api/Animator.h"
#include "api/GameObject.h"
#include "api/Physics.h"
#include "api/Transform.h"
#include "api/YieldInstructions.h"
#include "api/services/Random.h"
#include "game/base/Service.h"
#include "game/battle/data/MorvaCommon.h"
#include "game/battle/data/MorvaUtility.h"
#include "game/battle/presentation/AnimationPlayer.h"
#include "game/battle/presentation/ConstrainAnimatedUnit.h"
#include "game/content/UnitAssetService.h"
#include "game/data/player/WaveData.h"
#include "game/screens/units/UnitSoloDisplay.h"
#include "game/tween/HashTween.h"
#include "game/ui/Extensions.h"
#include "game/ui/PopupService.h"
#include "game/widgets/UITexture.h"
#include "objrt/box.h"

#include <algorithm>

namespace game
{
namespace VE = VantaEngine;
using objrt::Ref;
using System::String;

namespace evolve_success
{
// Accepts null and destroyed objects, so callers can pass optional objects or a failed ChildAt
// result without checking.
void SuccessShow(const Ref<VE::GameObject>& go, bool on)
{
    if (Alive(go))
        go->SetActive(on);
}

// Follows a slash-separated path of child names and gives null if the parent or a step is missing.
// The paths in this code therefore have to match the names in the scene hierarchy.
Ref<VE::GameObject> ChildAt(const Ref<VE::GameObject>& parent, const char* path)
{
    if (!Alive(parent))
        return nullptr;
    Ref<VE::Transform> t = parent->get_transform()->Find(String::NewUtf8(path));
    return Alive(t) ? t->get_gameObject() : nullptr;
}

// Only switches the flag on; nothing here sets it back to false.
void SetAnimatorBool(const Ref<VE::GameObject>& go, const char* name)
{
    if (!Alive(go))
        return;
    if (Ref<VE::Animator> animator = go->GetComponent<VE::Animator>(); Alive(animator))
        animator->SetBool(String::NewUtf8(name), true);
}

// Setting the layer on an object does not reach its children, so the whole tree is walked. The
// transform passed in must exist, as it is used without a check.
void SetLayerRecursively(const Ref<VE::Transform>& t, int32_t layer)
{
    t->get_gameObject()->set_layer(layer);
    for (int32_t i = 0; i < t->get_childCount(); ++i)
        SetLayerRecursively(t->GetChild(i), layer);
}
}
using namespace evolve_success;

Ref<VE::GameObject> UIUnitEvolveSuccess::GlowBall(const Ref<VE::GameObject>& slot)
{
    return ChildAt(slot, "FXw_Evo/animatedPanel_level");
}

// The model was created by loadUnitCoroutine and is released here. It may not exist yet if the
// screen closes before loading ends, hence the test.
void UIUnitEvolveSuccess::OnDisable()
{
    if (Alive(m_unitObj))
        VE::Object::Destroy(m_unitObj);
}

void UIUnitEvolveSuccess::Init(Ref<Unit> unitData, Ref<Ids> materialList)
{
    m_currentUnit = unitData;
    // A null list is replaced by an empty one, so the count below and the later item reads need no
    // null checks; the effects then play without any materials.
    m_materialList = materialList ? materialList : objrt::New<Ids>();
    m_totalMaterial = m_materialList->get_Count();
    // The id is copied at this moment because the unit object is shared with the caller and may
    // evolve while the sequence runs. The animated model uses this copy, while the final preview
    // reads m_currentUnit as it is by then.
    m_modelRecord = unitData ? unitData->unit_id : 0u;
    VantaExtensions::CoroutineExtensions::StartTask(this, startEvolveCoroutine());
}

// The outer sequence. Each step waits for the task before it, and a task that could not be started
// is simply not waited for, so the preview and the event still follow.
objrt::Coro UIUnitEvolveSuccess::startEvolveCoroutine()
{
    SuccessShow(m_layerAnimation, true);
    SuccessShow(m_layerUnitPreview, false);
    InitAnimationLayer();
    CreateMaterialFloatAnimation();
    // The model is awaited before the effects start, so it does not pop in halfway through them.
    // If it cannot be loaded, the sequence goes on without it.
    Ref<UlviBase::Task> load = VantaExtensions::CoroutineExtensions::StartTask(this, loadUnitCoroutine(m_modelRecord));
    if (load)
        co_yield load->get_UntilDone();
    // Kept in a field so that OnSkipFXAnimClicked can reach it. Loading is not covered by that
    // skip, since its task is held only in a local variable.
    m_animTask = VantaExtensions::CoroutineExtensions::StartTask(this, ShowEvolveAnimation());
    if (m_animTask)
        co_yield m_animTask->get_UntilDone();
    SuccessShow(m_layerUnitPreview, true);
    SuccessShow(m_layerAnimation, false);
    if (Alive(m_unitDisplay) && m_currentUnit)
        m_unitDisplay->InitUnitPreview(m_currentUnit, true, true);
    if (Ref<UlviAction> finished = S().onEvolveAnimFin)
    {
        // The event carries one value, the unit, at index 0; listeners have to expect an array of
        // length 1.
        auto args = objrt::Array<Ref<System::Object>>::New(1);
        (*args)[0] = m_currentUnit;
        finished->Invoke(args);
    }
}

// Puts the effects back to hidden before they are shown one by one in ShowEvolveAnimation. The
// null test in the loop condition makes a missing slot array count as empty.
void UIUnitEvolveSuccess::InitAnimationLayer()
{
    for (int32_t i = 0; m_material && i < m_material->Length(); ++i)
        SuccessShow(GlowBall((*m_material)[i]), false);
    SuccessShow(m_currentUnitGlow, false);
    SuccessShow(m_pillarGlow, false);
    SuccessShow(m_effectGlow, false);
}

// Slots beyond the number of materials lose their image but keep floating. With 3 materials and 5
// slots, slots 0 to 2 get icons, slots 3 and 4 have the image hidden, and all five move.
void UIUnitEvolveSuccess::CreateMaterialFloatAnimation()
{
    for (int32_t i = 0; m_material && i < m_material->Length(); ++i)
    {
        Ref<VE::GameObject> slot = (*m_material)[i];
        if (!Alive(slot))
            continue;
        if (Ref<VE::GameObject> image = ChildAt(slot, "animatedPanel/avatar_control/imgMaterial"))
            if (Ref<UITexture> icon = image->GetComponent<UITexture>(); Alive(icon))
            {
                if (i < m_totalMaterial)
                    MorvaCommon::SetItemIconTexture(icon, m_materialList->get_Item(i), true);
                else
                    image->SetActive(false);
            }
        // Moves the slot by 0.1 on y and back without end. The random time of 0.5 to 1 second per
        // slot keeps them from moving in step.
        HashTween::MoveBy(slot, HashTween::HashOf("y", 0.1f, "time", VE::Random::Range(0.5f, 1.0f), "loopType",
                                                  "pingPong", "easetype", "easeInOutSine"));
    }
}

// Runs entirely on fixed waits. Besides FADE_TIME and FLY_TIME for each material, they add up to 1
// + 1 + 3 + 3 = 8 seconds, so changing an animation's length means changing the matching wait.
objrt::Coro UIUnitEvolveSuccess::ShowEvolveAnimation()
{
    co_yield objrt::New<VE::WaitForSeconds>(1.0f);
    const int32_t slots = m_material ? m_material->Length() : 0;
    // The smaller of the two numbers keeps both indexes in range: 4 materials with 3 slots play 3
    // flights.
    const int32_t count = std::min(m_totalMaterial, slots);
    for (int32_t i = 0; i < count; ++i)
    {
        Ref<VE::GameObject> slot = (*m_material)[i];
        SetAnimatorBool(ChildAt(slot, "animatedPanel"), "fadeOut");
        // The waits inside the loop make the materials go one after another: the icon fades out,
        // then its glow ball appears and flies, and only then does the next slot start.
        co_yield objrt::New<VE::WaitForSeconds>(FADE_TIME);
        Ref<VE::GameObject> ball = GlowBall(slot);
        SuccessShow(ball, true);
        SetAnimatorBool(ball, "fly");
        co_yield objrt::New<VE::WaitForSeconds>(FLY_TIME);
    }
    co_yield objrt::New<VE::WaitForSeconds>(1.0f);
    SuccessShow(m_pillarGlow, true);
    co_yield objrt::New<VE::WaitForSeconds>(3.0f);
    // Goes over all slots, not just the count used, and hides the balls as the final effect
    // begins.
    for (int32_t i = 0; i < slots; ++i)
        SuccessShow(GlowBall((*m_material)[i]), false);
    SuccessShow(m_effectGlow, true);
    co_yield objrt::New<VE::WaitForSeconds>(3.0f);
}

// Leaves the finished model in m_unitObj. Each early exit leaves that field without a usable
// model, and the code that uses it tests for that.
objrt::Coro UIUnitEvolveSuccess::loadUnitCoroutine(uint32_t unitId)
{
    Ref<UnitAssetService> assets = UlviBase::Service::Get<UnitAssetService>();
    if (!assets)
        co_return;
    Ref<VE::Object> model = assets->getAsset(unitId, static_cast<UNIT_ASSET_TYPE>(2));
    // The asset is requested directly first and loaded only when it is not there. After the load
    // it has to be requested again, because the load task does not hand the model back.
    if (!Alive(model))
    {
        Ref<UlviBase::Task> load =
            VantaExtensions::CoroutineExtensions::StartTask(this, assets->loadSingleUnitFlow(unitId, 6));
        if (load)
            co_yield load->get_UntilDone();
        model = assets->getAsset(unitId, static_cast<UNIT_ASSET_TYPE>(2));
    }
    if (!Alive(model))
        co_return;
    m_unitObj = VE::Object::Instantiate(UnitSoloDisplay::PlayableModel(model)).As<VE::GameObject>();
    if (!Alive(m_unitObj))
        co_return;
    if (Ref<AnimationPlayer> player = m_unitObj->GetComponent<AnimationPlayer>(); Alive(player))
        player->play(UnitAnimName::IDLE, true);
    // The model is only for display here; with its collider disabled it cannot catch touches meant
    // for the screen.
    if (Ref<VE::BoxCollider> box = m_unitObj->GetComponent<VE::BoxCollider>(); Alive(box))
        box->set_enabled(false);
    m_unitObj->AddComponent<ConstrainAnimatedUnit>();
    // Gives the model and all its parts this screen's layer, so it is drawn by the same cameras as
    // the screen.
    SetLayerRecursively(m_unitObj->get_transform(), get_gameObject()->get_layer());
    if (Alive(m_textureCurrentUnit))
    {
        Ref<VE::Transform> t = m_unitObj->get_transform();
        // The parent is set first because local position and scale are relative to it. Resetting
        // them before would leave the model offset or scaled once it moved under the new parent.
        t->set_parent(m_textureCurrentUnit->get_transform());
        t->set_localPosition(VE::Vector3::get_zero());
        t->set_localScale(VE::Vector3::get_one());
    }
}

// Closes the popup as a whole, unlike OnSkipFXAnimClicked, which only cuts the effects short and
// lets the preview follow.
void UIUnitEvolveSuccess::OnSkipButtonClicked()
{
    if (Ref<PopupService> popups = Popups())
    {
        popups->CloseTopestPopup(true);
        popups->ShowNavigationLayer(false);
    }
}

void UIUnitEvolveSuccess::OnSkipFXAnimClicked()
{
    // Before the effects have started the task is null, and after they end it is no longer
    // running; a press in either state does nothing.
    if (m_animTask && m_animTask->get_Running())
        m_animTask->Kill();
}
}

#include "api/CommonClasses.h"

using namespace objrt::attrs;

OBJRT_REGISTER(game::UIUnitEvolveSuccess, "", "UIUnitEvolveSuccess")
{
    using T = game::UIUnitEvolveSuccess;
    c.StaticField("onEvolveAnimFin", &T::Statics::onEvolveAnimFin, Public);
    c.Field("m_unitDisplay", &T::m_unitDisplay, Public);
    c.Field("m_layerAnimation", &T::m_layerAnimation, Public);
    c.Field("m_layerUnitPreview", &T::m_layerUnitPreview, Public);
    c.Field("m_material", &T::m_material, Public);
    c.Field("m_pillarGlow", &T::m_pillarGlow, Public);
    c.Field("m_textureCurrentUnit", &T::m_textureCurrentUnit, Public);
    c.Field("m_currentUnitGlow", &T::m_currentUnitGlow, Public);
    c.Field("m_effectGlow", &T::m_effectGlow, Public);
    c.Field("m_skipBtn", &T::m_skipBtn, Public);
    // The fields from here to m_modelRecord belong to a single run of the sequence and are filled
    // by Init and the coroutines, so they are not serialized.
    c.Field("m_unitObj", &T::m_unitObj, Private | NotSerialized);
    c.Field("m_currentUnit", &T::m_currentUnit, Private | NotSerialized);
    c.Field("m_materialList", &T::m_materialList, Private | NotSerialized);
    c.Field("m_totalMaterial", &T::m_totalMaterial, Private | NotSerialized);
    c.Field("m_animTask", &T::m_animTask, Private | NotSerialized);
    c.Field("m_modelRecord", &T::m_modelRecord, Private | NotSerialized);
    c.Method("OnDisable", &T::OnDisable, Private);
    c.Method("Init", &T::Init, Public);
    c.Method("startEvolveCoroutine", &T::startEvolveCoroutine, Private);
    c.Method("loadUnitCoroutine", &T::loadUnitCoroutine, Private);
    c.Method("ShowEvolveAnimation", &T::ShowEvolveAnimation, Private);
    c.Method("InitAnimationLayer", &T::InitAnimationLayer, Public);
    c.Method("CreateMaterialFloatAnimation", &T::CreateMaterialFloatAnimation, Public);
    c.Method("OnSkipButtonClicked", &T::OnSkipButtonClicked, Public);
    c.Method("OnSkipFXAnimClicked", &T::OnSkipFXAnimClicked, Public);
    c.Property("getSkipBtn", &T::get_getSkipBtn, nullptr, Public);
}
