#pragma once
// The tutorial's touch blocker: a box collider over the screen that the tutorial
// switches on to hold the player's touches. It is switched off again in the next
// frame unless the debug cheat layer is open, which clears the active flag instead.
#include "api/Behaviours.h"

namespace VantaEngine
{
class BoxCollider;
}

namespace game
{
class TutorialBlockerLayerHandler : public VantaEngine::RiziBehaviour
{
    OBJRT_CLASS(TutorialBlockerLayerHandler, VantaEngine::RiziBehaviour)

public:
    objrt::Ref<VantaEngine::BoxCollider> m_tutorialBlockerCollider;
    objrt::Bool m_activateBlocker;
    objrt::Bool m_forceActivateBlocker;

    void ctor() { VantaEngine::RiziBehaviour::ctor(); }
    void ActivateTutorialBlocker();
    void DeactivateTutorialBlocker();
    bool get_IsActive() { return m_activateBlocker; }
    void set_IsActive(bool value) { m_activateBlocker = value; }
    bool get_ForceActivate() { return m_forceActivateBlocker; }
    void set_ForceActivate(bool value) { m_forceActivateBlocker = value; }
    void Update();
};
}
