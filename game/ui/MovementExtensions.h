#pragma once
// Coroutines that move, fly, turn or fade a game object over a given time, and a
// sleep in frame time. A method only builds the coroutine: its set-up runs at the
// first step, and every step reads the frame time. The caller runs it on a
// component's scheduler or as a task.
#include "api/Behaviours.h"
#include "api/GameObject.h"
#include "api/values/Vector.h"
#include "objrt/coro.h"

namespace VantaExtensions
{
class UlviMovementExtensions : public System::Object
{
    OBJRT_CLASS(UlviMovementExtensions, System::Object)

public:
    // Starts a sleep as a task on the host and returns the coroutine that waits for it.
    static objrt::Ref<VantaEngine::Coroutine> sleepTask(objrt::Ref<VantaEngine::RiziBehaviour> host, float sleepTime);
    // Yields until the frame times add up to the sleep time.
    static objrt::Coro ulviSleep(float sleepTime);
    // Moves along the world x by the offset, speeding up from rest to the target
    // speed or slowing down from it to rest. A target speed of 0 ends at once.
    static objrt::Coro MoveByWithAcceleration(objrt::Ref<VantaEngine::GameObject> obj, float offset, float targetSpeed,
                                              bool isAccelerate);
    // The object's own label from transparent to opaque.
    static objrt::Coro ulviFadeInFlow(objrt::Ref<VantaEngine::GameObject> obj, float totalTime);
    // The first label in the object or below it from opaque to transparent.
    static objrt::Coro ulviFadeOutFlow(objrt::Ref<VantaEngine::GameObject> obj, float totalTime);
    // The object's own label from its alpha to the given one.
    static objrt::Coro ulviFadeTo(objrt::Ref<VantaEngine::GameObject> obj, float alpha, float totalTime);
    // A ballistic path: constant velocity in x and z, constant acceleration in y.
    static objrt::Coro fly(objrt::Ref<VantaEngine::GameObject> obj, VantaEngine::Vector3 startSpeed, float yAcceleration,
                           float totalTime);
    // Moves a camera to the point the distance behind the target while swinging it by
    // the degrees about the world x axis around a pivot that slides onto the target.
    // A total time of 0 or less ends at once.
    static objrt::Coro CamreaZoomIn(objrt::Ref<VantaEngine::GameObject> obj, VantaEngine::Vector3 targetPos,
                                    float distance, float degree, float totalTime);
    // Turns about the object's own z axis by the degrees over the time, or on at
    // that rate when looping. A looping turn with a time of 0 or less ends at once.
    static objrt::Coro rotateBy2D(objrt::Ref<VantaEngine::GameObject> obj, float degree, float time, bool isloop);
    // Moves the local position by exactly the offset over the time.
    static objrt::Coro MoveBy(objrt::Ref<VantaEngine::GameObject> obj, VantaEngine::Vector3 offset, float time);
    // Moves to the target (local or world) one fixed step at a time, ending on it.
    static objrt::Coro moveToFlow(objrt::Ref<VantaEngine::GameObject> obj, VantaEngine::Vector3 targetPos, float time,
                                  bool isLocal);
};
}
