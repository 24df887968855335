/*
 * Start looks at the components beside the script to choose one of three report schedules, and
 * Update then works through it as time passes. On the two player levels m_Reported is an index
 * into a table of times; on the helper level HelperReports uses it as a stage number from 0 to 2.
 * It only grows, so a report whose objects are absent is passed over and not tried again.
 */
#include "game/demo/MobileDemo.h"

#include "api/GameObject.h"
#include "api/Transform.h"
#include "api/services/Debug.h"
#include "api/services/Time.h"
#include "api/Material.h"
#include "api/Renderer.h"
#include "api/standard-assets/mobile/TapControl.h"
#include "api/standard-assets/utility/DragRigidbody.h"
#include "api/values/Vector.h"

#include <cmath>

#include <algorithm>
#include <cstdio>

namespace game
{
using System::String;
using VantaEngine::Vector3;

namespace
{
// snprintf cuts a line that is too long for the buffer instead of writing past its end.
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
    m_HelperLevel = VantaEngine::Object::op_Implicit(GetComponent<standard_assets::DragRigidbody>());
    // Starting from the real height and not from 0 keeps the peak right for a player who starts
    // below zero and never rises.
    m_Peak = get_transform()->get_position().y;
}

void MobileDemo::Update()
{
    m_Elapsed += VantaEngine::Time::get_deltaTime();
    // This level is tested first, so a drag component decides the schedule even if tap control is
    // present too.
    if (m_HelperLevel)
    {
        HelperReports();
        return;
    }
    const Vector3 position = get_transform()->get_position();
    m_Peak = std::max(m_Peak, position.y);
    // The moments to report, in order; m_Reported counts those already logged.
    static const float kJoystickTimes[] = {1.0f, 3.0f, 5.0f};
    static const float kTapTimes[] = {4.0f, 6.0f};
    const float* times = m_TapLevel ? kTapTimes : kJoystickTimes;
    // The count must match the length of the chosen table, because it bounds the index below.
    const int32_t count = m_TapLevel ? 2 : 3;
    // The count is tested before the table is read, so a finished schedule never reads past its
    // end. One report at most is made per frame: if the first frame on the joystick level took 6
    // s, the three would follow on three successive frames.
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

void MobileDemo::HelperReports()
{
    using VantaEngine::GameObject;
    using VantaEngine::Object;
    auto find = [](const char* name) { return GameObject::Find(String::NewUtf8(name)); };
    // This stage goes by the engine's time, the next one by m_Elapsed, which counts only the
    // frames this script has updated.
    if (m_Reported == 0 && VantaEngine::Time::get_time() >= 3.0f)
    {
        m_Reported = 1;
        objrt::Ref<GameObject> ember = find("Ember");
        // Ember's existence is tested before its parent is read; a missing Ember gives no message.
        if (!Object::op_Implicit(find("Spark")) && Object::op_Implicit(ember) &&
            !Object::op_Implicit(ember->get_transform()->get_parent()))
            VantaEngine::Debug::Log(String::NewUtf8("Spark gone, Ember kept"));
        objrt::Ref<GameObject> water = find("Water");
        if (Object::op_Implicit(water))
        {
            const VantaEngine::Vector2 offset = water->get_renderer()->get_material()->get_mainTextureOffset();
            char text[64];
            std::snprintf(text, sizeof(text), "Water offset (%.1f, %.1f)", offset.x, offset.y);
            VantaEngine::Debug::Log(String::NewUtf8(text));
        }
    }
    // Not an else branch: if m_Elapsed has already reached 4 when the first stage runs, both
    // stages report in the same call.
    if (m_Reported != 1 || m_Elapsed < 4.0f)
        return;
    m_Reported = 2;
    objrt::Ref<GameObject> crate = find("Crate");
    if (!Object::op_Implicit(crate))
        return;
    const Vector3 at = crate->get_transform()->get_position();
    LogPlace("Crate", at);
    if (objrt::Ref<GameObject> watcher = find("Watcher"); Object::op_Implicit(watcher))
    {
        const Vector3 to = (at - watcher->get_transform()->get_position()).get_normalized();
        // Rounding can push the dot product of two unit vectors slightly past 1, where acos gives
        // NaN, hence the clamp. A forward of (0, 0, 1) and a direction of (0.6, 0, 0.8) give 0.8,
        // logged as 36.9 degrees.
        const float cosine = std::max(-1.0f, std::min(1.0f, Vector3::Dot(watcher->get_transform()->get_forward(), to)));
        LogValue("Watcher off by", std::acos(cosine) * 57.29578f);
    }
    if (objrt::Ref<GameObject> trailer = find("Trailer"); Object::op_Implicit(trailer))
    {
        const Vector3 p = trailer->get_transform()->get_position();
        // Height is left out: a trailer 3 away in x and 4 in z logs 5.0 however high it is.
        LogValue("Trailer distance", VantaEngine::Vector2(p.x - at.x, p.z - at.z).get_magnitude());
    }
    if (Object::op_Implicit(find("Rigidbody dragger")))
        VantaEngine::Debug::Log(String::NewUtf8("Found Rigidbody dragger"));
}
}

using namespace objrt::attrs;

// The fields are run state and marked as not serialized, so the level type is found anew by Start.
OBJRT_REGISTER(game::MobileDemo, "", "MobileDemo")
{
    using T = game::MobileDemo;
    c.Field("m_Elapsed", &T::m_Elapsed, static_cast<uint16_t>(Private | NotSerialized));
    c.Field("m_Peak", &T::m_Peak, static_cast<uint16_t>(Private | NotSerialized));
    c.Field("m_Reported", &T::m_Reported, static_cast<uint16_t>(Private | NotSerialized));
    c.Field("m_TapLevel", &T::m_TapLevel, static_cast<uint16_t>(Private | NotSerialized));
    c.Field("m_HelperLevel", &T::m_HelperLevel, static_cast<uint16_t>(Private | NotSerialized));
    c.Method("Start", &T::Start, Private);
    c.Method("Update", &T::Update, Private);
}
