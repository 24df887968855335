/*
 * Looks at the colliders of a built tile map from three sides: the objects under its chunks, a 3D
 * ray cast, and 2D contacts. The start and update methods need a tile map on the same object and
 * return without one, so on a plain body only the contact callback has an effect. The ray is cast
 * once, guarded by a flag.
 */
#include "game/demo/TileCollidersDemo.h"

#include "api/GameObject.h"
#include "api/Physics.h"
#include "api/Transform.h"
#include "api/services/Debug.h"
#include "api/services/Time.h"
#include "game/sprites/tilemap/sk2dTileMap.h"

#include <limits>
#include <string>

namespace game
{
using objrt::Ref;
using System::String;
namespace VE = VantaEngine;

void TileCollidersDemo::Start()
{
    Ref<sk2dTileMap> map = GetComponent<sk2dTileMap>();
    if (!VE::Object::op_Implicit(map) || !map->layers)
        return;
    for (int32_t i = 0; i < map->layers->Length(); ++i)
    {
        // Each layer entry must have a sprite channel with a chunk array by this point; only the
        // chunks inside it are tested for null.
        Ref<objrt::Array<Ref<sk2dRuntime::TileMap::SpriteChunk>>> chunks = (*map->layers)[i]->spriteChannel->chunks;
        for (int32_t c = 0; c < chunks->Length(); ++c)
        {
            // A null chunk and a chunk without a live object are both skipped.
            Ref<VE::GameObject> chunk = (*chunks)[c] ? (*chunks)[c]->gameObject : nullptr;
            if (!VE::Object::op_Implicit(chunk))
                continue;
            Ref<VE::Transform> t = chunk->get_transform();
            // Only direct children are listed; anything nested deeper does not appear.
            for (int32_t k = 0; k < t->get_childCount(); ++k)
                VE::Debug::Log(String::NewUtf8(t->GetChild(k)->get_gameObject()->get_name()->ToUtf8() + " under " +
                                               chunk->get_name()->ToUtf8()));
        }
    }
}

void TileCollidersDemo::Update()
{
    // The component lookup comes last, so it is no longer made once the flag is set. On an object
    // without a tile map the flag stays false.
    if (m_Done || VE::Time::get_time() < 1.0f || !VE::Object::op_Implicit(GetComponent<sk2dTileMap>()))
        return;
    m_Done = true;
    VE::RaycastHit hit{};
    // A collider that lies wholly above y -10 cannot be hit, because the ray starts there and goes
    // down.
    if (!VE::Physics::Raycast(VE::Vector3(1, -10, 0), VE::Vector3(0, -1, 0), hit,
                              std::numeric_limits<float>::infinity(), -1))
    {
        VE::Debug::Log(OBJRT_STR("Raycast hit nothing"));
        return;
    }
    Ref<VE::Collider> collider = hit.get_collider();
    const std::string name =
        VE::Object::op_Implicit(collider) ? collider->get_gameObject()->get_name()->ToUtf8() : "nothing";
    VE::Debug::Log(String::NewUtf8("Raycast hit " + name));
}

void TileCollidersDemo::OnCollisionEnter2D(Ref<VE::Collision2D> collision)
{
    Ref<VE::GameObject> other = collision ? collision->get_gameObject() : nullptr;
    VE::Debug::Log(String::NewUtf8("OnCollisionEnter2D " +
                                   (VE::Object::op_Implicit(other) ? other->get_name()->ToUtf8() : std::string("nothing"))));
}
} // namespace game

using namespace objrt::attrs;

OBJRT_REGISTER(game::TileCollidersDemo, "", "TileCollidersDemo")
{
    using T = game::TileCollidersDemo;
    c.Field("m_Done", &T::m_Done, static_cast<uint16_t>(Private | NotSerialized));
    // The flag is not serialized, so its starting value comes from ctor.
    c.Ctor<void()>(&T::ctor);
    c.Method("Start", &T::Start, Private);
    c.Method("Update", &T::Update, Private);
    c.Method("OnCollisionEnter2D", &T::OnCollisionEnter2D, Private);
}
