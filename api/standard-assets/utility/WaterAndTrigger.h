#pragma once
// Simple water that scrolls the two wave maps of its material, and a trigger that does
// one thing to a target object when something enters it, once or every time.
#include "api/Behaviours.h"
#include "api/GameObject.h"
#include "objrt/prelude.h"

namespace standard_assets
{
class WaterSimple : public VantaEngine::RiziBehaviour
{
    OBJRT_CLASS(WaterSimple, VantaEngine::RiziBehaviour)

public:
    void ctor() { VantaEngine::RiziBehaviour::ctor(); }
    void Update();
};

class ActivateTrigger : public VantaEngine::RiziBehaviour
{
    OBJRT_CLASS(ActivateTrigger, VantaEngine::RiziBehaviour)

public:
    enum class Mode : int32_t
    {
        Trigger = 0,
        Replace = 1,
        Activate = 2,
        Enable = 3,
        Animate = 4,
        Deactivate = 5,
    };

    Mode action;
    objrt::Ref<VantaEngine::Object> target;
    objrt::Ref<VantaEngine::GameObject> source;
    int32_t triggerCount;
    objrt::Bool repeatTrigger;

    void ctor();
    void DoActivateTrigger();
    void OnTriggerEnter(objrt::Ref<VantaEngine::Collider> other);
};
} // namespace standard_assets
