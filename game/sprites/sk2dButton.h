#pragma once
// A push button made of a sprite and a collider: a touch or click that hits the
// collider with nothing in front starts a press that scales the object up, shows
// the down sprite and raises events while the pointer stays on, follows it
// sliding off and back on, and on a release over the button shows the pressed
// sprite, sends its message to the target, waits a moment and returns to the up
// sprite. Its animations run on real time, so they finish at a time scale of 0.
#include "api/Audio.h"
#include "objrt/coro.h"
#include "api/Behaviours.h"
#include "api/Camera.h"
#include "api/GameObject.h"
#include "game/sprites/sk2dBaseSprite.h"

namespace game
{
class sk2dButton : public VantaEngine::RiziBehaviour
{
    OBJRT_CLASS(sk2dButton, VantaEngine::RiziBehaviour)

public:
    using ButtonHandlerDelegate = System::Action<objrt::Ref<sk2dButton>>;
    using Vector3 = VantaEngine::Vector3;

    objrt::Ref<VantaEngine::Camera> viewCamera;
    objrt::Ref<System::String> buttonDownSprite;
    objrt::Ref<System::String> buttonUpSprite;
    objrt::Ref<System::String> buttonPressedSprite;
    int32_t buttonDownSpriteId;
    int32_t buttonUpSpriteId;
    int32_t buttonPressedSpriteId;
    objrt::Ref<VantaEngine::AudioClip> buttonDownSound;
    objrt::Ref<VantaEngine::AudioClip> buttonUpSound;
    objrt::Ref<VantaEngine::AudioClip> buttonPressedSound;
    objrt::Ref<VantaEngine::GameObject> targetObject;
    objrt::Ref<System::String> messageName;
    objrt::Ref<sk2dBaseSprite> sprite;
    objrt::Bool buttonDown;
    float targetScale;
    float scaleTime;
    float pressedWaitTime;
    objrt::Ref<ButtonHandlerDelegate> ButtonPressedEvent;
    objrt::Ref<ButtonHandlerDelegate> ButtonAutoFireEvent;
    objrt::Ref<ButtonHandlerDelegate> ButtonDownEvent;
    objrt::Ref<ButtonHandlerDelegate> ButtonUpEvent;

    void ctor();

    void add_ButtonPressedEvent(objrt::Ref<ButtonHandlerDelegate> h) { objrt::AddHandler(ButtonPressedEvent, h); }
    void remove_ButtonPressedEvent(objrt::Ref<ButtonHandlerDelegate> h)
    {
        objrt::RemoveHandler(ButtonPressedEvent, h);
    }
    void add_ButtonAutoFireEvent(objrt::Ref<ButtonHandlerDelegate> h) { objrt::AddHandler(ButtonAutoFireEvent, h); }
    void remove_ButtonAutoFireEvent(objrt::Ref<ButtonHandlerDelegate> h)
    {
        objrt::RemoveHandler(ButtonAutoFireEvent, h);
    }
    void add_ButtonDownEvent(objrt::Ref<ButtonHandlerDelegate> h) { objrt::AddHandler(ButtonDownEvent, h); }
    void remove_ButtonDownEvent(objrt::Ref<ButtonHandlerDelegate> h) { objrt::RemoveHandler(ButtonDownEvent, h); }
    void add_ButtonUpEvent(objrt::Ref<ButtonHandlerDelegate> h) { objrt::AddHandler(ButtonUpEvent, h); }
    void remove_ButtonUpEvent(objrt::Ref<ButtonHandlerDelegate> h) { objrt::RemoveHandler(ButtonUpEvent, h); }

    void Start();
    void OnEnable();
    void Update();
    void UpdateSpriteIds();
    objrt::Coro coHandleButtonPress(int32_t fingerId);
    objrt::Coro coScale(Vector3 defaultScale, float startScale, float endScale);
    // A member, not a static: clang at -O1 with the sanitizers cannot emit a static
    // member coroutine of this class.
    objrt::Coro LocalWaitForSeconds(float seconds);
    void PlaySound(objrt::Ref<VantaEngine::AudioClip> source);

private:
    // Whether a ray through the screen point hits this object's collider; with
    // `unblocked`, within 1e8 units and with no collider in front.
    bool HitsButton(Vector3 screenPoint, bool unblocked);
    void Raise(const objrt::Ref<ButtonHandlerDelegate>& handlers);
    void ShowSprite(int32_t id);
};
} // namespace game
