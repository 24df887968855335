#pragma once
// Small pointers of the battle HUD: the proceed button's arrow that fades in when
// shown and out on request (PointingArrowAnimator), the avatar button's swipe
// hint that slides and fades over and over (SwipeArrowIndicator), and the icon
// on a portrait that shows stun and silence in turn (PotraitStatusIconHandler).
#include "api/Behaviours.h"
#include "api/GameObject.h"
#include "api/KeptLookups.h"
#include "api/values/Vector.h"
#include "game/base/CompositeTasks.h"
#include "game/tween/HashTween.h"
#include "game/widgets/UISprite.h"
#include "objrt/coro.h"

namespace game
{

class PointingArrowAnimator : public VantaEngine::RiziBehaviour
{
    OBJRT_CLASS(PointingArrowAnimator, VantaEngine::RiziBehaviour)

public:
    static constexpr float FADE_TIME = 0.5f;

    VantaEngine::Vector3 displacement;
    float elapseTime;
    HashTween::EaseType m_easeType;
    VantaEngine::Vector3 startPosition;
    objrt::Bool m_isMoving;

    void ctor();
    void Start();
    void OnEnable();
    void OnDisable() { updateAlpha(0.0f); }
    // Fades the arrow out over FADE_TIME.
    objrt::Coro HideArrow();
    objrt::Coro mainFlow();
    objrt::Coro fadeFlow();
    objrt::Coro movementFlow();
    // Forever: the fade run as a task of this component and waited for (nothing
    // here starts it).
    objrt::Coro changeAlphaFlow();
    void updateAlpha(float alpha);
    void onMovementComplete() { m_isMoving = false; }
};

class SwipeArrowIndicator : public VantaEngine::RiziBehaviour
{
    OBJRT_CLASS(SwipeArrowIndicator, VantaEngine::RiziBehaviour)

public:
    float m_interval;
    VantaEngine::Vector3 m_offset;
    objrt::Ref<UISprite> m_sprite;
    objrt::Ref<UlviBase::LinkListTask> m_mainTask;
    VantaEngine::Vector3 m_originPos;

    void ctor() { VantaEngine::RiziBehaviour::ctor(); }
    void Start();
    // Shows or hides the arrow's sprite, writing only a change; the slides go on
    // underneath. Inline: the avatar button asks at every MP change.
    void enableIndicator(bool flag)
    {
        if (objrt::Ref<UISlicedSprite> sprite = m_keptSprite.On(this))
            if (sprite->get_enabled() != flag)
                sprite->set_enabled(flag);
    }
    void reset();
    objrt::Ref<UlviBase::Task> generateOnRunTask();
    objrt::Coro mainFlow(objrt::Ref<UlviBase::LinkListTask> parentTask);
    objrt::Coro moveFlow();

private:
    // The sprite enableIndicator switches, kept: the avatar button asks at every MP change.
    VantaEngine::KeptComponent<UISlicedSprite> m_keptSprite;
};

class PotraitStatusIconHandler : public VantaEngine::RiziBehaviour
{
    OBJRT_CLASS(PotraitStatusIconHandler, VantaEngine::RiziBehaviour)

public:
    float m_stayDuration;
    objrt::Ref<UISprite> m_sprite;
    objrt::Ref<VantaEngine::GameObject> m_player;

    void ctor();
    // Follows the unit of the component, stun then silence, for ever.
    void init(objrt::Ref<VantaEngine::Component> unit);
    objrt::Coro mainFlow();
    objrt::Coro stunFlow();
    objrt::Coro silenceFlow();
    bool noEffect();

private:
    objrt::Coro statusFlow(bool stunned, const char* spriteName);
};
}
