#pragma once
// Small components of battle scenes and prefabs: a start-up log of the
// object's renderer material (UserTest), the editor's drawing hooks
// (CustomGizmos), and the immersive-mode switch, which has nothing to do on
// this platform (ImmersiveModeEnabler).
#include "api/Behaviours.h"

namespace game
{
class UserTest : public VantaEngine::RiziBehaviour
{
    OBJRT_CLASS(UserTest, VantaEngine::RiziBehaviour)

public:
    void ctor() { VantaEngine::RiziBehaviour::ctor(); }
    // Warns "~~~~~~renderer.material is " and the material ("null" without a renderer).
    void Start();
    void Update() {}
};

class CustomGizmos : public VantaEngine::RiziBehaviour
{
    OBJRT_CLASS(CustomGizmos, VantaEngine::RiziBehaviour)

public:
    void ctor() { VantaEngine::RiziBehaviour::ctor(); }
    void OnDrawGizmos() {}
    void OnDrawGizmosSelected() {}
};

class ImmersiveModeEnabler : public VantaEngine::RiziBehaviour
{
    OBJRT_CLASS(ImmersiveModeEnabler, VantaEngine::RiziBehaviour)

public:
    void ctor() { VantaEngine::RiziBehaviour::ctor(); }
};
}
