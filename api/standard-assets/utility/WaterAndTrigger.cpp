/*
 * Drives a water material's wave offsets and runs a counted trigger action. WaterSimple reads
 * speed and scale from the material on each update and writes back an offset vector and two
 * matrices. ActivateTrigger counts down on each entry or direct call, settles which object to act
 * on, and then carries out the one action chosen by its mode.
 */
#include "api/standard-assets/utility/WaterAndTrigger.h"

#include "api/Animation.h"
#include "api/Attributes.h"
#include "api/Material.h"
#include "api/Physics.h"
#include "api/Renderer.h"
#include "api/Transform.h"
#include "api/services/Time.h"
#include "api/values/Mathf.h"
#include "api/values/Matrix4x4.h"

namespace standard_assets
{
using namespace VantaEngine;
using objrt::Ref;
using System::String;

void WaterSimple::Update()
{
    Ref<Renderer> renderer = GetComponent<Renderer>();
    if (!Object::op_Implicit(renderer))
        return;
    // The values are written to the shared material, so they show on whatever else uses it.
    Ref<Material> mat = renderer->get_sharedMaterial();
    if (!Object::op_Implicit(mat))
        return;
    const Vector4 waveSpeed = mat->GetVector(String::NewUtf8("WaveSpeed"));
    const float waveScale = mat->GetFloat(String::NewUtf8("_WaveScale"));
    const float t = Time::get_time() / 20.0f;
    const Vector4 o = waveSpeed * (waveScale * t);
    // Each component is wrapped into one texture repeat, which keeps the numbers small without a
    // visible jump in a tiling map. Speed 5, scale 0.25 and time 20 give t = 1 and 1.25, which
    // wraps to 0.25.
    const Vector4 offset(Mathf::Repeat(o.x, 1.0f), Mathf::Repeat(o.y, 1.0f), Mathf::Repeat(o.z, 1.0f),
                         Mathf::Repeat(o.w, 1.0f));
    mat->SetVector(String::NewUtf8("_WaveOffset"), offset);
    // A wave scale of 0.25 gives a factor of 4 in x and y for the first matrix; the second, at
    // 0.45 of that, gets 1.8. The first matrix moves by the offset's x and y, the second by its z
    // and w.
    const Vector3 scale(1.0f / waveScale, 1.0f / waveScale, 1.0f);
    mat->SetMatrix(String::NewUtf8("_WaveMatrix"),
                   Matrix4x4::TRS(Vector3(offset.x, offset.y, 0), Quaternion::get_identity(), scale));
    mat->SetMatrix(String::NewUtf8("_WaveMatrix2"),
                   Matrix4x4::TRS(Vector3(offset.z, offset.w, 0), Quaternion::get_identity(), scale * 0.45f));
}

void ActivateTrigger::ctor()
{
    RiziBehaviour::ctor();
    action = Mode::Activate;
    triggerCount = 1;
    repeatTrigger = false;
}

void ActivateTrigger::DoActivateTrigger()
{
    // The action runs on the call that finds the count at 1. A count of 3 ignores two calls and
    // acts on the third; later calls find 0 or less and do nothing. With repeatTrigger set, the
    // count is ignored and every call goes on.
    const int32_t previous = triggerCount;
    triggerCount = previous - 1;
    if (previous != 1 && !repeatTrigger)
        return;
    // With no target set, the component acts on its own game object.
    Ref<Object> targetObject = Object::op_Implicit(target) ? target : Ref<Object>(get_gameObject());
    Ref<Behaviour> targetBehaviour = targetObject.As<Behaviour>();
    Ref<GameObject> targetGameObject = targetObject.As<GameObject>();
    // A behaviour stands for the game object it sits on, so the object-wide actions work for both
    // kinds of target.
    if (Object::op_Implicit(targetBehaviour))
        targetGameObject = targetBehaviour->get_gameObject();
    // A target that is neither a game object nor a behaviour leaves nothing to act on.
    if (!Object::op_Implicit(targetGameObject))
        return;
    switch (action)
    {
    case Mode::Trigger:
        targetGameObject->BroadcastMessage(String::NewUtf8("DoActivateTrigger"));
        break;
    case Mode::Replace:
        // Without a source the target is left in place. The replacement is created first, since it
        // takes its position and rotation from the target.
        if (Object::op_Implicit(source))
        {
            Ref<Transform> at = targetGameObject->get_transform();
            Object::Instantiate(source, at->get_position(), at->get_rotation());
            Object::DestroyObject(targetGameObject);
        }
        break;
    case Mode::Activate:
        targetGameObject->SetActive(true);
        break;
    case Mode::Enable:
        // Only a behaviour target can be enabled; with a game object as target this mode does
        // nothing.
        if (Object::op_Implicit(targetBehaviour))
            targetBehaviour->set_enabled(true);
        break;
    case Mode::Animate:
        targetGameObject->get_animation()->Play();
        break;
    case Mode::Deactivate:
        targetGameObject->SetActive(false);
        break;
    }
}

// The collider is ignored, so whatever enters counts alike.
void ActivateTrigger::OnTriggerEnter(Ref<Collider>)
{
    DoActivateTrigger();
}
} // namespace standard_assets

using namespace objrt::attrs;

OBJRT_REGISTER(standard_assets::WaterSimple, "", "WaterSimple")
{
    using T = standard_assets::WaterSimple;
    c.Ctor(&T::ctor);
    c.Method("Update", &T::Update, Private);
}

OBJRT_REGISTER(standard_assets::ActivateTrigger::Mode, "", "Mode")
{
    c.Nested<standard_assets::ActivateTrigger>();
    // These numbers must stay equal to those of the enum in the class.
    c.Enum({{"Trigger", 0}, {"Replace", 1}, {"Activate", 2}, {"Enable", 3}, {"Animate", 4}, {"Deactivate", 5}});
}

OBJRT_REGISTER(standard_assets::ActivateTrigger, "", "ActivateTrigger")
{
    using T = standard_assets::ActivateTrigger;
    c.Field("action", &T::action, Public);
    c.Field("target", &T::target, Public);
    c.Field("source", &T::source, Public);
    c.Field("triggerCount", &T::triggerCount, Public);
    c.Field("repeatTrigger", &T::repeatTrigger, Public);
    c.Ctor(&T::ctor);
    c.Method("DoActivateTrigger", &T::DoActivateTrigger, Public);
    c.Method("OnTriggerEnter", &T::OnTriggerEnter, Private);
}
