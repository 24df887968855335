#pragma once
// The shake of the battle view: the camera container moved through small offsets
// around the place it had when the shaking began, each offset reached by a short
// named tween. A single vibration plays a list once as a task; a running
// vibration loops over the list's leading shakes until a stop, then plays the
// list's finish shakes to settle the container.
#include "api/Behaviours.h"
#include "api/GameObject.h"
#include "api/values/Vector.h"
#include "game/base/CompositeTasks.h"
#include "game/tween/HashTween.h"
#include "objrt/coro.h"
#include "System/Collections/Generic/List.h"

namespace game
{
class SingleShake : public System::Object
{
    OBJRT_CLASS(SingleShake, System::Object)

public:
    VantaEngine::Vector3 m_position;
    float m_duration;
    HashTween::EaseType m_easeType;

    void ctor() { System::Object::ctor(); }
    void ctor(VantaEngine::Vector3 position, float duration, HashTween::EaseType easeType)
    {
        System::Object::ctor();
        m_position = position;
        m_duration = duration;
        m_easeType = easeType;
    }
    VantaEngine::Vector3 get_position() { return m_position; }
    float get_duration() { return m_duration; }
    HashTween::EaseType get_easeType() { return m_easeType; }
};

class CameraVibration : public VantaEngine::RiziBehaviour
{
    OBJRT_CLASS(CameraVibration, VantaEngine::RiziBehaviour)

public:
    using ShakeList = System::Collections::Generic::List<objrt::Ref<SingleShake>>;

    int32_t m_finishShakeCount;
    objrt::Ref<ShakeList> m_shakeList;
    VantaEngine::Vector3 m_originPos;
    objrt::Bool m_shaking;
    objrt::Bool m_stopShake;
    objrt::Ref<UlviBase::LinkListTask> m_mainTask;
    objrt::Ref<ShakeList> m_tmpShakeList;
    // Single vibrations under way: one that starts during another keeps its origin.
    int32_t m_singleCount;

    // Two finish shakes and the default list of eight.
    void ctor();
    void Start() {}
    void Update() {}

    // An unstarted task playing the default list once at scale 1.
    objrt::Ref<UlviBase::Task> generateSingleVibrationTask();
    // Starts a running vibration (default list, or the given one), then one frame.
    objrt::Coro startVibrationFlow(float scale);
    objrt::Coro startVibrationFlow(float scale, objrt::Ref<ShakeList> shakeList);
    // Asks the running vibration to stop and waits until it has settled; with
    // no vibration ever started it ends at once.
    objrt::Coro stopVibrationFlow();
    // The shake tween's completion, called by name.
    void onShakeComplete() { m_shaking = false; }

    bool get_isRunning() { return m_mainTask && m_mainTask->get_Running(); }

    void startVibration(float scale, objrt::Ref<ShakeList> shakeList);
    void endVibration() { m_stopShake = true; }
    objrt::Coro singleVibrationFlow(objrt::Ref<UlviBase::LinkListTask> task);
    objrt::Coro endSingleVibrationFlow();
    objrt::Coro findNextShakeFlow(float scale);
    objrt::Coro shakeFlow(int32_t index, float scale);

private:
    objrt::Ref<UlviBase::Task> ShakeTask(int32_t index, float scale);
    void RegisterWithBattlePool(const objrt::Ref<UlviBase::Task>& task);
};
}
