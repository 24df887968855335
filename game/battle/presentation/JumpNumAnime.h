#pragma once
// The animation components of the battle's floating numbers (JumpNumAnime) and
// texts (DamageTextAnime): each hands its animation out as a task. The base
// components have no animation and answer no task.
#include "api/Behaviours.h"
#include "api/GameObject.h"
#include "game/base/Task.h"
#include "game/battle/tasks/JumpingNumberTask.h"

namespace game
{
class JumpNumAnime : public VantaEngine::RiziBehaviour
{
    OBJRT_CLASS(JumpNumAnime, VantaEngine::RiziBehaviour)

public:
    void ctor() { VantaEngine::RiziBehaviour::ctor(); }
    virtual objrt::Ref<UlviBase::Task> generateTask(JumpingNumType type, float scale, int32_t num,
                                                    objrt::Ref<VantaEngine::GameObject> target,
                                                    VantaEngine::Vector3 relativePos);
};

class DamageTextAnime : public VantaEngine::RiziBehaviour
{
    OBJRT_CLASS(DamageTextAnime, VantaEngine::RiziBehaviour)

public:
    void ctor() { VantaEngine::RiziBehaviour::ctor(); }
    virtual objrt::Ref<UlviBase::Task> generateTask(objrt::Ref<VantaEngine::GameObject> target,
                                                    VantaEngine::Vector3 relativePos);
    // Shows the localized text of the key on the first label under the object.
    void setText(objrt::Ref<System::String> text);
};
}
