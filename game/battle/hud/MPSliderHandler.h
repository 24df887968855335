#pragma once
// An animated MP gauge: a bar scaled on its y axis to the MP share, a glow that
// pulses while it grows and loops while it is full. Changes are queued and
// played one after another in the order they were asked for.
#include "api/Behaviours.h"
#include "api/GameObject.h"
#include "game/base/CompositeTasks.h"
#include "objrt/coro.h"

namespace game
{
class MPSliderHandler : public VantaEngine::RiziBehaviour
{
    OBJRT_CLASS(MPSliderHandler, VantaEngine::RiziBehaviour)

public:
    objrt::Ref<VantaEngine::GameObject> m_bar;
    objrt::Ref<VantaEngine::GameObject> m_overLay;
    float m_maxGlowAlpha;
    float m_currentPercent;
    float m_speed;
    float m_loopGlowOneCycleDuration;
    objrt::Ref<UlviBase::LinkListTask> m_mainTask;
    objrt::Ref<UlviBase::Task> m_loopGlowTask;

    void ctor();
    void Start() {}
    void Update() {}
    // Queues a change of the gauge to the share.
    void updateMP(float share);
    // Starts the full-gauge glow; it runs until the next decrease.
    void onMPFull();
    objrt::Coro updateMpFlow(float target);
    objrt::Coro increaseMpFlow(float target);
    objrt::Coro decreaseFlow(float target);
    objrt::Coro mpFillGlowFlow(float target);
    objrt::Coro loopGlowFlow();

private:
    void SetGlow(float alpha);
};

// On the gauge's bar: reports the end of a growth tween.
class MPBarHandler : public VantaEngine::RiziBehaviour
{
    OBJRT_CLASS(MPBarHandler, VantaEngine::RiziBehaviour)

public:
    objrt::Bool m_isIncreaseRunning;

    void ctor() { VantaEngine::RiziBehaviour::ctor(); }
    bool get_isIncreaseRunning() { return m_isIncreaseRunning; }
    void set_isIncreaseRunning(bool value) { m_isIncreaseRunning = value; }
    void onIncreaseComplete() { m_isIncreaseRunning = false; }
    void Start() {}
    void Update() {}
};
}
