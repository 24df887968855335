#pragma once
// A demo script that swings its object about its start pose: each frame the local
// rotation is the start rotation times a turn of `rotationDegrees` sin φ about z, and
// the local position the start position plus `offset` sin φ, with φ = 2π time / `period`
// (the game time, so runs on the virtual clock repeat exactly).
#include "api/Behaviours.h"
#include "api/values/Quaternion.h"
#include "api/values/Vector.h"
#include "objrt/prelude.h"

namespace game
{
class DemoMotion : public VantaEngine::RiziBehaviour
{
    OBJRT_CLASS(DemoMotion, VantaEngine::RiziBehaviour)

public:
    // The stored fields below; a behaviour without them starts with zeros (no swing).
    // The swing's amplitude about z, in degrees.
    float rotationDegrees;
    // The swing's amplitude along each axis, in units.
    VantaEngine::Vector3 offset;
    // The swing's period in seconds; zero or less keeps the start pose.
    float period;

    void Start();
    void Update();

private:
    VantaEngine::Quaternion m_StartRotation;
    VantaEngine::Vector3 m_StartPosition;
    bool m_Started;
};
}
