#include "game/demo/MobileDemo.h"

#include "api/GameObject.h"
#include "api/Transform.h"
#include "api/services/Debug.h"
#include "api/services/Time.h"
#include "api/standard-assets/mobile/TapControl.h"

#include <algorithm>
#include <cstdio>

namespace game
{
using System::String;
using VantaEngine::Vector3;

namespace
{
void LogPlace(const char* what, Vector3 p)
{
    char text[96];
    std::snprintf(text, sizeof(text), "%s at (%.1f, %.1f, %.1f)", what, p.x, p.y, p.z);
    VantaEngine::Debug::Log(String::NewUtf8(text));
}
void LogValue(const char* what, float value)
{
    char text[64];
    std::snprintf(text, sizeof(text), "%s %.1f", what, value);
    VantaEngine::Debug::Log(String::NewUtf8(text));
}
} // namespace

void MobileDemo::Start()
{
    m_TapLevel = VantaEngine::Object::op_Implicit(GetComponent<standard_assets::tapcontrol>());
    m_Peak = get_transform()->get_position().y;
}

void MobileDemo::Update()
{
    m_Elapsed += VantaEngine::Time::get_deltaTime();
    const Vector3 position = get_transform()->get_position();
    m_Peak = std::max(m_Peak, position.y);
    // The moments to report, in order; m_Reported counts those already logged.
    static const float kJoystickTimes[] = {1.0f, 3.0f, 5.0f};
    static const float kTapTimes[] = {4.0f, 6.0f};
    const float* times = m_TapLevel ? kTapTimes : kJoystickTimes;
    const int32_t count = m_TapLevel ? 2 : 3;
    if (m_Reported >= count || m_Elapsed < times[m_Reported])
        return;
    const int32_t moment = m_Reported++;
    if (m_TapLevel && moment == 1)
    {
        objrt::Ref<standard_assets::tapcontrol> tap = GetComponent<standard_assets::tapcontrol>();
        if (VantaEngine::Object::op_Implicit(tap) && VantaEngine::Object::op_Implicit(tap->zoomCamera))
            LogValue("Zoom", tap->zoomCamera->zoom);
        return;
    }
    if (!m_TapLevel && moment == 2)
    {
        LogValue("Peak height", m_Peak);
        objrt::Ref<VantaEngine::GameObject> ball = VantaEngine::GameObject::Find(String::NewUtf8("Ball"));
        if (VantaEngine::Object::op_Implicit(ball))
            LogPlace("Ball", ball->get_transform()->get_position());
        return;
    }
    LogPlace("Player", position);
}
}

using namespace objrt::attrs;

OBJRT_REGISTER(game::MobileDemo, "", "MobileDemo")
{
    using T = game::MobileDemo;
    c.Field("m_Elapsed", &T::m_Elapsed, static_cast<uint16_t>(Private | NotSerialized));
    c.Field("m_Peak", &T::m_Peak, static_cast<uint16_t>(Private | NotSerialized));
    c.Field("m_Reported", &T::m_Reported, static_cast<uint16_t>(Private | NotSerialized));
    c.Field("m_TapLevel", &T::m_TapLevel, static_cast<uint16_t>(Private | NotSerialized));
    c.Method("Start", &T::Start, Private);
    c.Method("Update", &T::Update, Private);
}
