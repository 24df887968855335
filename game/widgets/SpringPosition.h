#pragma once
// Moves its object towards a target with a critically damped spring that is
// the same at any frame rate: each elapsed millisecond covers a fixed share of
// the remaining distance. Close enough, it snaps onto the target, reports to
// its delegate and by a named message, and disables itself.
#include "api/GameObject.h"
#include "api/Transform.h"
#include "api/values/Vector.h"
#include "game/widgets/IgnoreTimeScale.h"
#include "objrt/delegate.h"

namespace game
{
class SpringPosition;
class SpringPositionOnFinished : public objrt::DelegateOf<void(objrt::Ref<SpringPosition>)>
{
    OBJRT_CLASS(SpringPositionOnFinished, objrt::DelegateOf<void(objrt::Ref<SpringPosition>)>)
};

class SpringPosition : public IgnoreTimeScale
{
    OBJRT_CLASS(SpringPosition, IgnoreTimeScale)

public:
    using OnFinished = SpringPositionOnFinished;
    using Vector3 = VantaEngine::Vector3;

    Vector3 target;
    float strength;
    objrt::Bool worldSpace;
    objrt::Bool ignoreTimeScale;
    objrt::Ref<VantaEngine::GameObject> eventReceiver;
    objrt::Ref<System::String> callWhenFinished;
    objrt::Ref<OnFinished> onFinished;
    objrt::Ref<VantaEngine::Transform> mTrans;
    float mThreshold;

    void ctor();
    void Start();
    void Update();
    // Gets or adds the spring on go and sends it to pos; a disabled spring
    // starts a new move (its arrival distance is measured again).
    static objrt::Ref<SpringPosition> Begin(objrt::Ref<VantaEngine::GameObject> go, Vector3 pos, float strength);
};
}
