/*
 * Checks the terrain in two ways at the same points: the height the terrain samples, and the
 * height at which a physics ray meets a collider. The update does this once, first at a centre
 * point and then at a rough one, with a shared helper that casts the ray and logs its outcome. A
 * miss at the centre ends the run before the marker and the rough point.
 */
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
    // Set before the terrain is looked up, so that a missing terrain is logged once and not on
    // every frame.
    m_Done = true;
    objrt::Ref<VantaEngine::Terrain> terrain = VantaEngine::Terrain::get_activeTerrain();
    if (!VantaEngine::Object::op_Implicit(terrain))
    {
        VantaEngine::Debug::Log(String::NewUtf8("No active terrain"));
        return;
    }
    const VantaEngine::Vector3 origin = terrain->GetPosition();
    // Offsets are taken from the terrain's own corner: an origin at x -32 and z -32 puts this
    // point at 0, 0. The y given here does not matter to ProbeDown, which sets its own start
    // height.
    const VantaEngine::Vector3 centre{origin.x + 32.0f, 0.0f, origin.z + 32.0f};
    char line[96];
    std::snprintf(line, sizeof line, "SampleHeight %.3f", terrain->SampleHeight(centre));
    VantaEngine::Debug::Log(String::NewUtf8(line));
    objrt::Ref<VantaEngine::TerrainData> data = terrain->get_terrainData();
    // The cast makes the argument an int, as %d requires. Missing terrain data is logged as 0
    // trees.
    std::snprintf(line, sizeof line, "Trees %d",
                  VantaEngine::Object::op_Implicit(data) ? static_cast<int>(data->get_treeInstanceCount()) : 0);
    VantaEngine::Debug::Log(String::NewUtf8(line));

    VantaEngine::RaycastHit hit{};
    if (!ProbeDown(centre, origin.y, hit))
        return;
    objrt::Ref<VantaEngine::GameObject> marker = VantaEngine::GameObject::Find(String::NewUtf8("Marker"));
    // The marker is optional; without it the second probe still runs.
    if (VantaEngine::Object::op_Implicit(marker))
        marker->get_transform()->set_position(hit.get_point());

    // A second probe on the rough patch, in the middle of a cell whose two ways of being
    // split differ by more than 3: the ray meets the height the terrain samples there.
    const VantaEngine::Vector3 rough{origin.x + 9.47f, 0.0f, origin.z + 50.48f};
    std::snprintf(line, sizeof line, "Rough probe at %.2f %.2f", rough.x, rough.z);
    VantaEngine::Debug::Log(String::NewUtf8(line));
    std::snprintf(line, sizeof line, "SampleHeight %.3f", terrain->SampleHeight(rough));
    VantaEngine::Debug::Log(String::NewUtf8(line));
    // The result can be ignored, since ProbeDown logs a hit and a miss alike and nothing follows.
    ProbeDown(rough, origin.y, hit);
}

bool TerrainDemo::ProbeDown(const VantaEngine::Vector3& point, float baseHeight, VantaEngine::RaycastHit& hit)
{
    // A base height of -5 starts the ray at y 995. The surface has to lie below the start, and
    // whatever collider comes first on the way down is the one named.
    const VantaEngine::Vector3 above{point.x, baseHeight + 1000.0f, point.z};
    if (!VantaEngine::Physics::Raycast(above, VantaEngine::Vector3{0.0f, -1.0f, 0.0f}, hit,
                                       std::numeric_limits<float>::infinity(), -1))
    {
        VantaEngine::Debug::Log(String::NewUtf8("Raycast hit nothing"));
        return false;
    }
    objrt::Ref<VantaEngine::Collider> collider = hit.get_collider();
    const std::string name =
        VantaEngine::Object::op_Implicit(collider) ? collider->get_gameObject()->get_name()->ToUtf8() : "nothing";
    char line[96];
    // snprintf stops at 95 characters plus the terminator, so a very long object name would cut
    // off the height behind it.
    std::snprintf(line, sizeof line, "Raycast hit %s at %.3f", name.c_str(), hit.get_point().y);
    VantaEngine::Debug::Log(String::NewUtf8(line));
    return true;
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
