/*
 * Records the start pose once and computes each frame's pose from it, not from the previous frame,
 * so rounding errors do not add up.
 */
#include "game/demo/DemoMotion.h"

#include "api/Transform.h"
#include "api/services/Time.h"

#include <cmath>

namespace game
{
using VantaEngine::Quaternion;
using VantaEngine::Vector3;

void DemoMotion::Start()
{
    auto transform = get_transform();
    m_StartRotation = transform->get_localRotation();
    m_StartPosition = transform->get_localPosition();
    m_Started = true;
}

void DemoMotion::Update()
{
    // Before Start the stored pose is not yet filled in and would misplace the object.
    if (!m_Started)
        return;
    const double kTwoPi = 6.283185307179586;
    // With a period of 2 s, time 0.5 gives a phase of π/2 and the full swing, and time 1 brings
    // the object back to its start pose. A period of zero would otherwise divide by zero.
    const double phase = period > 0.0f ? kTwoPi * VantaEngine::Time::get_time() / period : 0.0;
    const float swing = static_cast<float>(std::sin(phase));
    auto transform = get_transform();
    transform->set_localRotation(m_StartRotation *
                                 Quaternion::AngleAxis(rotationDegrees * swing, Vector3(0.0f, 0.0f, 1.0f)));
    transform->set_localPosition(m_StartPosition + offset * swing);
}
}

using namespace objrt::attrs;

OBJRT_REGISTER(game::DemoMotion, "", "DemoMotion")
{
    using T = game::DemoMotion;
    c.Field("rotationDegrees", &T::rotationDegrees, Public);
    c.Field("offset", &T::offset, Public);
    c.Field("period", &T::period, Public);
    c.Method("Start", &T::Start, Private);
    c.Method("Update", &T::Update, Private);
}
