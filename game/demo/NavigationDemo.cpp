/*
 * Drives the whole level from the red agent's Update, using the engine's time as the only clock.
 * Each frame moves the slider, then the door, then looks at the runner, and last sends or checks
 * the red agent. The flags go from false to true once, and m_DestinationSet holds back both
 * arrival checks until the frame after the destinations were given.
 */
#include "game/demo/NavigationDemo.h"

#include "api/GameObject.h"
#include "api/Navigation.h"
#include "api/Transform.h"
#include "api/services/Debug.h"
#include "api/services/Time.h"

#include <algorithm>
#include <cmath>

namespace game
{
using System::String;
using VantaEngine::NavMeshAgent;
using VantaEngine::Vector3;

namespace
{
const Vector3 kIsland(4.0f, 0.0f, 4.0f);
const Vector3 kRunnerGoal(1.1f, 0.0f, 0.5f);
// The slider crosses the red agent's way at x -1 and goes back: from z -4.7 up to -2.2
// and down again between 0.5 s and 2.5 s.
constexpr float kSlideStart = 0.5f, kSlideEnd = 2.5f;
constexpr float kDoorOpensAt = 4.0f;

objrt::Ref<VantaEngine::GameObject> Named(const char* name)
{
    return VantaEngine::GameObject::Find(String::NewUtf8(name));
}

// Compares on the ground plane only, so the height of an object's origin above the mesh does not
// matter.
bool Near(const Vector3& a, const Vector3& b, float distance)
{
    const float dx = a.x - b.x, dz = a.z - b.z;
    return std::sqrt(dx * dx + dz * dz) < distance;
}

// Gives null for a missing object, which Send and the runner check test before use.
objrt::Ref<NavMeshAgent> AgentOf(const char* name)
{
    objrt::Ref<VantaEngine::GameObject> gameObject = Named(name);
    return VantaEngine::Object::op_Implicit(gameObject) ? gameObject->GetComponent<NavMeshAgent>() : nullptr;
}

void Send(const char* name, const Vector3& target)
{
    objrt::Ref<NavMeshAgent> agent = AgentOf(name);
    if (VantaEngine::Object::op_Implicit(agent))
        agent->SetDestination(target);
}
}

void NavigationDemo::Update()
{
    objrt::Ref<NavMeshAgent> agent = get_gameObject()->GetComponent<NavMeshAgent>();
    if (!VantaEngine::Object::op_Implicit(agent))
        return;
    const float now = VantaEngine::Time::get_time();
    // The extra 0.1 s lets a frame land after the slide's end, where t is held at 1 and the slider
    // is put back exactly on its start.
    if (now >= kSlideStart && now <= kSlideEnd + 0.1f)
    {
        objrt::Ref<VantaEngine::GameObject> slider = Named("Slider");
        if (VantaEngine::Object::op_Implicit(slider))
        {
            const float t = std::min((now - kSlideStart) / (kSlideEnd - kSlideStart), 1.0f);
            // Turns t into a rise and fall, 0 to 1 to 0. At 1.0 s t is 0.25 and up 0.5, so z is
            // -3.45; at 1.5 s up is 1 and z is -2.2.
            const float up = 1.0f - std::fabs(2.0f * t - 1.0f);
            slider->get_transform()->set_position(Vector3(-1.0f, 0.25f, -4.7f + 2.5f * up));
        }
    }
    // The flag is set on the first frame at or after the time, so the door is moved once.
    if (!m_DoorOpened && now >= kDoorOpensAt)
    {
        m_DoorOpened = true;
        objrt::Ref<VantaEngine::GameObject> door = Named("Door");
        if (VantaEngine::Object::op_Implicit(door))
            door->get_transform()->set_position(Vector3(-1.25f, 20.0f, 0.0f));
        VantaEngine::Debug::Log(String::NewUtf8("NavigationDemo door opened"));
    }
    if (m_DestinationSet && !m_RunnerArrived)
    {
        objrt::Ref<NavMeshAgent> runner = AgentOf("Runner");
        // Both tests are needed: the remaining distance runs along the agent's path, which may end
        // short of the goal, while the position alone would accept a runner still on its way
        // through.
        if (VantaEngine::Object::op_Implicit(runner) && runner->get_remainingDistance() < 0.2f &&
            Near(runner->get_transform()->get_position(), kRunnerGoal, 0.3f))
        {
            m_RunnerArrived = true;
            VantaEngine::Debug::Log(String::NewUtf8("NavigationDemo runner arrived"));
        }
    }
    if (!m_DestinationSet)
    {
        // The same moment as kSlideStart, so the agents set off in the frame in which the slider
        // begins to move.
        if (VantaEngine::Time::get_time() < 0.5f)
            return;
        m_DestinationSet = true;
        agent->SetDestination(kIsland);
        // The blue agents swap places along the corridor.
        Send("BlueAgentWest", Vector3(1.0f, 0.0f, -0.5f));
        Send("BlueAgentEast", Vector3(-3.0f, 0.0f, -0.5f));
        Send("Runner", kRunnerGoal);
        VantaEngine::Debug::Log(String::NewUtf8("NavigationDemo destination set"));
        return;
    }
    if (m_Arrived)
        return;
    // The island allows 0.5 around its point, wider than the runner's 0.3.
    if (agent->get_remainingDistance() < 0.2f && Near(get_transform()->get_position(), kIsland, 0.5f))
    {
        m_Arrived = true;
        VantaEngine::Debug::Log(String::NewUtf8("NavigationDemo arrived"));
    }
}
}

using namespace objrt::attrs;

// Only Update is registered; the helpers above are local to the file and reached through it.
OBJRT_REGISTER(game::NavigationDemo, "", "NavigationDemo")
{
    using T = game::NavigationDemo;
    c.Field("m_DestinationSet", &T::m_DestinationSet, Private | NotSerialized);
    c.Field("m_Arrived", &T::m_Arrived, Private | NotSerialized);
    c.Field("m_DoorOpened", &T::m_DoorOpened, Private | NotSerialized);
    c.Field("m_RunnerArrived", &T::m_RunnerArrived, Private | NotSerialized);
    c.Method("Update", &T::Update, Private);
}
