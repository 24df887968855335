/*
 * Inspects a built tile map and later edits it. The start method walks the layers and logs the
 * object tree; the update method waits, finds a layer and a sprite by name, and repaints one tile.
 * The two share no results: each fetches the map again and makes its own checks.
 */
#include "game/demo/TileMapDemo.h"

#include "api/GameObject.h"
#include "api/Transform.h"
#include "api/services/Debug.h"
#include "api/services/Time.h"
#include "game/sprites/tilemap/sk2dTileMap.h"

#include <string>

namespace game
{
using objrt::Ref;
using System::String;
namespace VE = VantaEngine;

void TileMapDemo::Start()
{
    Ref<sk2dTileMap> map = GetComponent<sk2dTileMap>();
    // The render data is needed for its name, which begins every line below. Any one of the three
    // missing gives the same message.
    if (!VE::Object::op_Implicit(map) || !map->layers || !VE::Object::op_Implicit(map->renderData))
    {
        VE::Debug::Log(OBJRT_STR("The tile map has no render data"));
        return;
    }
    const std::string root = map->renderData->get_name()->ToUtf8();
    for (int32_t i = 0; i < map->layers->Length(); ++i)
    {
        Ref<VE::GameObject> layer = (*map->layers)[i]->gameObject;
        if (!VE::Object::op_Implicit(layer))
            continue;
        // A layer L with chunks A and B under root R gives "R/L: A, B"; a layer without children
        // gives just "R/L:".
        std::string line = root + "/" + layer->get_name()->ToUtf8() + ":";
        Ref<VE::Transform> t = layer->get_transform();
        for (int32_t k = 0; k < t->get_childCount(); ++k)
            line += (k == 0 ? " " : ", ") + t->GetChild(k)->get_gameObject()->get_name()->ToUtf8();
        VE::Debug::Log(String::NewUtf8(line));
    }
}

void TileMapDemo::Update()
{
    if (m_Done || VE::Time::get_time() < 2.0f)
        return;
    // Set before the checks, so a map without the layer or sprite is reported once and not
    // retried.
    m_Done = true;
    Ref<sk2dTileMap> map = GetComponent<sk2dTileMap>();
    if (!VE::Object::op_Implicit(map) || !VE::Object::op_Implicit(map->data))
        return;
    int32_t decor = -1;
    Ref<objrt::Array<Ref<sk2dRuntime::TileMap::LayerInfo>>> infos = map->data->get_Layers();
    // The loop ends at the first match, so of two layers with this name the lower index wins.
    // Unnamed layers are passed over, and -1 remains when none fits.
    for (int32_t i = 0; i < infos->Length() && decor < 0; ++i)
        if ((*infos)[i]->name && (*infos)[i]->name->ToUtf8() == "Decor")
            decor = i;
    Ref<sk2dSpriteCollectionData> sprites = map->get_SpriteCollectionInst();
    // A missing sprite collection and an unknown sprite name both give -1, so one test below
    // covers them.
    const int32_t water = VE::Object::op_Implicit(sprites) ? sprites->GetSpriteIdByName(OBJRT_STR("water"), -1) : -1;
    if (decor < 0 || water < 0)
    {
        VE::Debug::Log(OBJRT_STR("The tile map has no Decor layer or no water sprite"));
        return;
    }
    map->SetTile(10, 6, decor, water);
    // Has to follow SetTile, so that the rebuilt chunk contains the new tile.
    map->Build();
    VE::Debug::Log(OBJRT_STR("Set tile (10, 6) water"));
}
} // namespace game

using namespace objrt::attrs;

OBJRT_REGISTER(game::TileMapDemo, "", "TileMapDemo")
{
    using T = game::TileMapDemo;
    c.Field("m_Done", &T::m_Done, static_cast<uint16_t>(Private | NotSerialized));
    c.Ctor<void()>(&T::ctor);
    c.Method("Start", &T::Start, Private);
    c.Method("Update", &T::Update, Private);
}
