#include "game/demo/NavigationDemo.h"

#include "api/GameObject.h"
#include "api/Navigation.h"
#include "api/Transform.h"
#include "api/services/Debug.h"
#include "api/services/Time.h"

#include <cmath>

namespace game
{
using System::String;
using VantaEngine::NavMeshAgent;
using VantaEngine::Vector3;

namespace
{
const Vector3 kIsland(4.0f, 0.0f, 4.0f);

objrt::Ref<NavMeshAgent> AgentOf(const char* name)
{
    objrt::Ref<VantaEngine::GameObject> gameObject = VantaEngine::GameObject::Find(String::NewUtf8(name));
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
    if (!m_DestinationSet)
    {
        if (VantaEngine::Time::get_time() < 0.5f)
            return;
        m_DestinationSet = true;
        agent->SetDestination(kIsland);
        // The blue agents swap places along the corridor.
        Send("BlueAgentWest", Vector3(1.0f, 0.0f, -0.5f));
        Send("BlueAgentEast", Vector3(-3.0f, 0.0f, -0.5f));
        VantaEngine::Debug::Log(String::NewUtf8("NavigationDemo destination set"));
        return;
    }
    if (m_Arrived)
        return;
    const Vector3 at = get_transform()->get_position();
    const float dx = at.x - kIsland.x, dz = at.z - kIsland.z;
    if (agent->get_remainingDistance() < 0.2f && std::sqrt(dx * dx + dz * dz) < 0.5f)
    {
        m_Arrived = true;
        VantaEngine::Debug::Log(String::NewUtf8("NavigationDemo arrived"));
    }
}
}

using namespace objrt::attrs;

OBJRT_REGISTER(game::NavigationDemo, "", "NavigationDemo")
{
    using T = game::NavigationDemo;
    c.Field("m_DestinationSet", &T::m_DestinationSet, Private | NotSerialized);
    c.Field("m_Arrived", &T::m_Arrived, Private | NotSerialized);
    c.Method("Update", &T::Update, Private);
}
