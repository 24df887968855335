/*
 * Runs each press as one coroutine. Start settles the camera, sprite, collider and audio source;
 * Update then watches for a new touch or click and hands it to coHandleButtonPress, which follows
 * that pointer to its release. buttonDown is the lock between them: it is set when the coroutine
 * begins and cleared when it ends, and Update does nothing in the meantime. HitsButton serves
 * both, strictly for starting a press and loosely for holding it. Scaling and waiting are nested
 * coroutines that the press yields on.
 */
#include "game/sprites/sk2dButton.h"

#include "api/Physics.h"
#include "api/Transform.h"
#include "api/services/Input.h"
#include "api/services/Time.h"
#include "api/values/Mathf.h"
#include "game/sprites/sk2dCamera.h"
#include "objrt/text.h"

namespace game
{
using objrt::Ref;
using System::String;
namespace VE = VantaEngine;
using Vector3 = VE::Vector3;

void sk2dButton::ctor()
{
    VE::RiziBehaviour::ctor();
    buttonDownSprite = OBJRT_STR("button_down");
    buttonUpSprite = OBJRT_STR("button_up");
    buttonPressedSprite = OBJRT_STR("button_up");
    // -1 stands for no sprite: ShowSprite ignores it, so a state without an id keeps the sprite
    // already shown.
    buttonDownSpriteId = -1;
    buttonUpSpriteId = -1;
    buttonPressedSpriteId = -1;
    messageName = String::Empty();
    targetScale = 1.1f;
    scaleTime = 0.05f;
    pressedWaitTime = 0.3f;
}

void sk2dButton::Start()
{
    // A camera assigned beforehand wins. Otherwise the search takes the nearest one on this object
    // or its ancestors, then the sk2dCamera instance's, then the main camera.
    if (!viewCamera)
    {
        for (Ref<VE::Transform> node = get_transform(); node && !viewCamera; node = node->get_parent())
            viewCamera = node->get_gameObject()->GetComponent<VE::Camera>();
        if (!viewCamera)
        {
            Ref<sk2dCamera> kit = sk2dCamera::get_Instance();
            if (kit)
                viewCamera = kit->get_VantaCamera();
        }
        if (!viewCamera)
            viewCamera = VE::Camera::get_main();
    }
    sprite = get_gameObject()->GetComponent<sk2dBaseSprite>();
    if (sprite)
        UpdateSpriteIds();
    if (!get_gameObject()->GetComponent<VE::Collider>())
    {
        Ref<VE::BoxCollider> box = get_gameObject()->AddComponent<VE::BoxCollider>();
        const Vector3 size = box->get_size();
        // The new box keeps its own width and height; only the depth is replaced with a thin 0.2.
        box->set_size(Vector3(size.x, size.y, 0.2f));
    }
    // An audio source is added only when there is a sound to play and none exists yet. Clips are
    // played on demand, so it must not start by itself.
    if ((buttonDownSound || buttonUpSound || buttonPressedSound) && !get_gameObject()->GetComponent<VE::AudioSource>())
        get_gameObject()->AddComponent<VE::AudioSource>()->set_playOnAwake(false);
}

// Needs sprite to be set, which Start checks before calling. Names are read only here, so a name
// changed later has no effect until this runs again.
void sk2dButton::UpdateSpriteIds()
{
    auto idOf = [this](const Ref<String>& name) {
        return objrt::text::IsNullOrEmpty(name) ? -1 : sprite->GetSpriteIdByName(name);
    };
    buttonDownSpriteId = idOf(buttonDownSprite);
    buttonUpSpriteId = idOf(buttonUpSprite);
    buttonPressedSpriteId = idOf(buttonPressedSprite);
}

void sk2dButton::OnEnable()
{
    // Deactivating the object stops its coroutines, so a press cut off that way never clears the
    // lock itself; without this reset Update would ignore every later press.
    buttonDown = false;
}

bool sk2dButton::HitsButton(Vector3 screenPoint, bool unblocked)
{
    if (!viewCamera)
        return false;
    Ref<VE::Collider> collider = get_gameObject()->GetComponent<VE::Collider>();
    if (!collider)
        return false;
    const VE::Ray ray = viewCamera->ScreenPointToRay(screenPoint);
    VE::RaycastHit hit{};
    // Tests this collider alone, so other objects play no part yet. A held pointer has no distance
    // limit.
    if (!collider->Raycast(ray, hit, unblocked ? 1.0e8f : VE::Physics::kInfinity))
        return false;
    if (!unblocked)
        return true;
    // The second ray stops 0.01 short of the hit so that the button's own collider does not count
    // as an obstacle: for a hit at 10 it searches up to 9.99.
    VE::RaycastHit front{};
    return !VE::Physics::Raycast(ray, front, hit.get_distance() - 0.01f);
}

void sk2dButton::Update()
{
    if (buttonDown)
        return;
    if (VE::Input::get_multiTouchEnabled())
    {
        const int32_t count = VE::Input::get_touchCount();
        for (int32_t i = 0; i < count; ++i)
        {
            VE::Touch touch = VE::Input::GetTouch(i);
            if (touch.m_Phase != VE::TouchPhase::Began)
                continue;
            const VE::Vector2 p = touch.get_position();
            if (HitsButton(Vector3(p.x, p.y, 0), true))
            {
                // The coroutine runs up to its first yield inside StartCoroutine, so buttonDown is
                // already true on return. Leaving here keeps the mouse check below from starting a
                // second press for the same touch.
                StartCoroutine(coHandleButtonPress(touch.get_fingerId()));
                return;
            }
        }
    }
    if (VE::Input::GetMouseButtonDown(0) && HitsButton(VE::Input::get_mousePosition(), true))
        StartCoroutine(coHandleButtonPress(-1));
}

void sk2dButton::Raise(const Ref<ButtonHandlerDelegate>& handlers)
{
    if (handlers)
        handlers->Invoke(this);
}

void sk2dButton::ShowSprite(int32_t id)
{
    if (id != -1 && sprite)
        sprite->set_spriteId(id);
}

void sk2dButton::PlaySound(Ref<VE::AudioClip> source)
{
    if (!source)
        return;
    if (Ref<VE::AudioSource> audio = get_gameObject()->GetComponent<VE::AudioSource>())
        audio->PlayOneShot(source);
}

// buttonPressed records whether the pointer is currently on the button. Down and up events
// alternate with it: sliding off raises the up event at once, and a release raises it only if the
// pointer was still on.
objrt::Coro sk2dButton::coHandleButtonPress(int32_t fingerId)
{
    buttonDown = true;
    bool buttonPressed = true;
    // Taken before any scaling and used as the base of every later one, so sliding on and off
    // repeatedly does not compound: the target stays 1.1 times the rest size and never becomes
    // 1.21.
    const Vector3 defaultScale = get_transform()->get_localScale();
    if (targetScale != 1.0f)
        co_yield StartCoroutine(coScale(defaultScale, 1.0f, targetScale));
    PlaySound(buttonDownSound);
    ShowSprite(buttonDownSpriteId);
    Raise(ButtonDownEvent);
    while (true)
    {
        Vector3 cursor(0, 0, 0);
        // Stays false when the finger is no longer in the touch list, which ends the press just as
        // an ended or cancelled touch does.
        bool active = false;
        if (fingerId == -1)
        {
            cursor = VE::Input::get_mousePosition();
            active = VE::Input::GetMouseButton(0);
        }
        else
        {
            const int32_t count = VE::Input::get_touchCount();
            for (int32_t i = 0; i < count; ++i)
            {
                VE::Touch touch = VE::Input::GetTouch(i);
                if (touch.get_fingerId() != fingerId)
                    continue;
                if (touch.m_Phase == VE::TouchPhase::Ended || touch.m_Phase == VE::TouchPhase::Canceled)
                    break;
                const VE::Vector2 p = touch.get_position();
                cursor = Vector3(p.x, p.y, 0);
                active = true;
                break;
            }
        }
        if (!active)
            break;
        // The loose test: once a press has begun, a collider moving in front does not interrupt
        // it.
        const bool hit = HitsButton(cursor, false);
        if (buttonPressed && !hit)
        {
            if (targetScale != 1.0f)
                co_yield StartCoroutine(coScale(defaultScale, targetScale, 1.0f));
            PlaySound(buttonUpSound);
            ShowSprite(buttonUpSpriteId);
            Raise(ButtonUpEvent);
            buttonPressed = false;
        }
        else if (!buttonPressed && hit)
        {
            if (targetScale != 1.0f)
                co_yield StartCoroutine(coScale(defaultScale, 1.0f, targetScale));
            PlaySound(buttonDownSound);
            ShowSprite(buttonDownSpriteId);
            Raise(ButtonDownEvent);
            buttonPressed = true;
        }
        // Raised on each pass with the pointer on the button, starting with the pass right after
        // the down event.
        if (buttonPressed)
            Raise(ButtonAutoFireEvent);
        co_yield nullptr;
    }
    if (buttonPressed)
    {
        if (targetScale != 1.0f)
            co_yield StartCoroutine(coScale(defaultScale, targetScale, 1.0f));
        PlaySound(buttonPressedSound);
        ShowSprite(buttonPressedSpriteId);
        if (targetObject)
            targetObject->SendMessage(messageName);
        Raise(ButtonUpEvent);
        Raise(ButtonPressedEvent);
        // The message or a handler may have deactivated this object, and a coroutine cannot be
        // started on an inactive one; the wait is then skipped.
        if (get_gameObject()->get_activeInHierarchy())
            co_yield StartCoroutine(LocalWaitForSeconds(pressedWaitTime));
        ShowSprite(buttonUpSpriteId);
    }
    // Comes after the wait, so no new press is accepted while the pressed sprite is showing.
    buttonDown = false;
}

objrt::Coro sk2dButton::coScale(Vector3 defaultScale, float startScale, float endScale)
{
    const float t0 = VE::Time::get_realtimeSinceStartup();
    Ref<VE::Transform> t = get_transform();
    while (true)
    {
        const float e = VE::Time::get_realtimeSinceStartup() - t0;
        // With a scaleTime of 0 the loop ends here, before the division below.
        if (!(e < scaleTime))
            break;
        const float s = VE::Mathf::Lerp(startScale, endScale, VE::Mathf::Clamp01(e / scaleTime));
        t->set_localScale(defaultScale * s);
        co_yield nullptr;
    }
    // The last step in the loop falls short of the end, so the exact final scale is set here.
    t->set_localScale(defaultScale * endScale);
}

// Checks once a frame, so it ends on the first frame at or past the given time; zero or less ends
// it without yielding.
objrt::Coro sk2dButton::LocalWaitForSeconds(float seconds)
{
    const float t0 = VE::Time::get_realtimeSinceStartup();
    while (VE::Time::get_realtimeSinceStartup() - t0 < seconds)
        co_yield nullptr;
}
} // namespace game

using namespace objrt::attrs;

// Registers the members under their names. Settings are Public, while the resolved ids, the
// sprite, the press lock and the events are marked NotSerialized: they are state of the running
// object, and Start looks up the ids and sprite again.
OBJRT_REGISTER(game::sk2dButton, "", "sk2dButton")
{
    using T = game::sk2dButton;
    c.Field("viewCamera", &T::viewCamera, Public);
    c.Field("buttonDownSprite", &T::buttonDownSprite, Public);
    c.Field("buttonUpSprite", &T::buttonUpSprite, Public);
    c.Field("buttonPressedSprite", &T::buttonPressedSprite, Public);
    c.Field("buttonDownSpriteId", &T::buttonDownSpriteId, Private | NotSerialized);
    c.Field("buttonUpSpriteId", &T::buttonUpSpriteId, Private | NotSerialized);
    c.Field("buttonPressedSpriteId", &T::buttonPressedSpriteId, Private | NotSerialized);
    c.Field("buttonDownSound", &T::buttonDownSound, Public);
    c.Field("buttonUpSound", &T::buttonUpSound, Public);
    c.Field("buttonPressedSound", &T::buttonPressedSound, Public);
    c.Field("targetObject", &T::targetObject, Public);
    c.Field("messageName", &T::messageName, Public);
    c.Field("sprite", &T::sprite, Private | NotSerialized);
    c.Field("buttonDown", &T::buttonDown, Private | NotSerialized);
    c.Field("targetScale", &T::targetScale, Public);
    c.Field("scaleTime", &T::scaleTime, Public);
    c.Field("pressedWaitTime", &T::pressedWaitTime, Public);
    c.Field("ButtonPressedEvent", &T::ButtonPressedEvent, Private | NotSerialized);
    c.Field("ButtonAutoFireEvent", &T::ButtonAutoFireEvent, Private | NotSerialized);
    c.Field("ButtonDownEvent", &T::ButtonDownEvent, Private | NotSerialized);
    c.Field("ButtonUpEvent", &T::ButtonUpEvent, Private | NotSerialized);
    c.Ctor(&T::ctor);
    c.Method("add_ButtonPressedEvent", &T::add_ButtonPressedEvent);
    c.Method("remove_ButtonPressedEvent", &T::remove_ButtonPressedEvent);
    c.Method("add_ButtonAutoFireEvent", &T::add_ButtonAutoFireEvent);
    c.Method("remove_ButtonAutoFireEvent", &T::remove_ButtonAutoFireEvent);
    c.Method("add_ButtonDownEvent", &T::add_ButtonDownEvent);
    c.Method("remove_ButtonDownEvent", &T::remove_ButtonDownEvent);
    c.Method("add_ButtonUpEvent", &T::add_ButtonUpEvent);
    c.Method("remove_ButtonUpEvent", &T::remove_ButtonUpEvent);
    c.Method("Start", &T::Start, Private);
    c.Method("OnEnable", &T::OnEnable, Private);
    c.Method("Update", &T::Update, Private);
    c.Method("UpdateSpriteIds", &T::UpdateSpriteIds);
    c.Method("coHandleButtonPress", &T::coHandleButtonPress, Private);
    c.Method("coScale", &T::coScale, Private);
    c.Method("LocalWaitForSeconds", &T::LocalWaitForSeconds, Private);
    c.Method("PlaySound", &T::PlaySound);
}
