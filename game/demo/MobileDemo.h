#pragma once
// The mobile-controls bundle's script, on the player. On the joystick level it logs
// "Player at (x, y, z)" at 1.0 and 3.0 s after the level starts, and at 5.0 s the highest
// the player has been ("Peak height <y>") and "Ball at (x, y, z)". On the tap-control
// level (the player has tap control) it logs "Player at (x, y, z)" at 4.0 s and the
// camera's requested zoom ("Zoom <zoom>") at 6.0 s. On the camera-helpers level (on the
// camera that drags bodies) it logs when Time.time first reaches 3.0 "Spark gone, Ember
// kept" (when Spark is destroyed and Ember is a root) and "Water offset (x, y)", and at
// 4.0 s "Crate at (x, y, z)", "Watcher off by <degrees>", "Trailer distance <d>" and
// "Found Rigidbody dragger" when the dragger exists. One decimal throughout.
#include "api/Behaviours.h"
#include "objrt/prelude.h"

namespace game
{
class MobileDemo : public VantaEngine::RiziBehaviour
{
    OBJRT_CLASS(MobileDemo, VantaEngine::RiziBehaviour)

public:
    void Start();
    void Update();

    float m_Elapsed = 0.0f;
    float m_Peak = 0.0f;
    int32_t m_Reported = 0;
    bool m_TapLevel = false;
    bool m_HelperLevel = false;

private:
    void HelperReports();
};
}
