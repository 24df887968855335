#include "game/demo/TerrainDemo.h"

#include "api/GameObject.h"
#include "api/Physics.h"
#include "api/Terrain.h"
#include "api/Transform.h"
#include "api/services/Debug.h"
#include "api/services/Time.h"

#include <cstdio>
#include <limits>
#include <string>

namespace game
{
using System::String;

void TerrainDemo::Update()
{
    if (m_Done || VantaEngine::Time::get_time() < 1.0f)
        return;
    m_Done = true;
    objrt::Ref<VantaEngine::Terrain> terrain = VantaEngine::Terrain::get_activeTerrain();
    if (!VantaEngine::Object::op_Implicit(terrain))
    {
        VantaEngine::Debug::Log(String::NewUtf8("No active terrain"));
        return;
    }
    const VantaEngine::Vector3 origin = terrain->GetPosition();
    const VantaEngine::Vector3 centre{origin.x + 32.0f, 0.0f, origin.z + 32.0f};
    char line[96];
    std::snprintf(line, sizeof line, "SampleHeight %.3f", terrain->SampleHeight(centre));
    VantaEngine::Debug::Log(String::NewUtf8(line));
    objrt::Ref<VantaEngine::TerrainData> data = terrain->get_terrainData();
    std::snprintf(line, sizeof line, "Trees %d",
                  VantaEngine::Object::op_Implicit(data) ? static_cast<int>(data->get_treeInstanceCount()) : 0);
    VantaEngine::Debug::Log(String::NewUtf8(line));

    VantaEngine::RaycastHit hit{};
    const VantaEngine::Vector3 above{centre.x, origin.y + 1000.0f, centre.z};
    if (!VantaEngine::Physics::Raycast(above, VantaEngine::Vector3{0.0f, -1.0f, 0.0f}, hit,
                                       std::numeric_limits<float>::infinity(), -1))
    {
        VantaEngine::Debug::Log(String::NewUtf8("Raycast hit nothing"));
        return;
    }
    objrt::Ref<VantaEngine::Collider> collider = hit.get_collider();
    const std::string name =
        VantaEngine::Object::op_Implicit(collider) ? collider->get_gameObject()->get_name()->ToUtf8() : "nothing";
    std::snprintf(line, sizeof line, "Raycast hit %s at %.3f", name.c_str(), hit.get_point().y);
    VantaEngine::Debug::Log(String::NewUtf8(line));
    objrt::Ref<VantaEngine::GameObject> marker = VantaEngine::GameObject::Find(String::NewUtf8("Marker"));
    if (VantaEngine::Object::op_Implicit(marker))
        marker->get_transform()->set_position(hit.get_point());
}
}

using namespace objrt::attrs;

OBJRT_REGISTER(game::TerrainDemo, "", "TerrainDemo")
{
    using T = game::TerrainDemo;
    c.Field("m_Done", &T::m_Done, static_cast<uint16_t>(Private | NotSerialized));
    c.Ctor<void()>(&T::ctor);
    c.Method("Update", &T::Update, Private);
}
