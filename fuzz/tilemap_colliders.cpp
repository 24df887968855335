// Sprite collider shapes from outside (box vertex counts, mesh vertices with indices
// past them or negative, edge and polygon outlines that are missing, pointless, NaN
// or huge, thousands of edges) on the tiles of one chunk with their flags, built by
// the 2D and the 3D collider builders and the prefab pass, forced and incrementally.
// Managed errors are answers; welding and merging stay inside their arrays for any
// coordinates.
//
// Input: per sprite (four) a flags byte (bits 0-1 the collider type, bit 2 2D physics,
// bit 3 a prefab for this sprite), a vertex count (0..15) and the vertices (signed
// bytes / 4, 0x80 NaN, 0x7F huge), an index count (0..31) and the indices (signed), an
// edge-outline count (0..3) and a polygon-outline count (0..3), each outline a length
// byte (0xFF: no outline, 0xFE: no points, else its low six bits, times 4 up to 64
// when bit 6 is set) and its first points (the rest around a circle); then the 8 x 8 chunk's raw
// tiles (a byte each: 0xF0 and above empty, else sprite and flag bits); then
// operations.
#include <cmath>
#include <cstdint>
#include <limits>

#include "api/Resources.h"
#include "fuzz/support/Check.h"
#include "fuzz/support/GuiWorld.h"
#include "fuzz/support/SmallValues.h"
#include "game/sprites/tilemap/BuilderUtil.h"
#include "game/sprites/tilemap/ColliderBuilder2D.h"
#include "game/sprites/tilemap/ColliderBuilder3D.h"
#include "game/sprites/tilemap/sk2dTileMap.h"
#include "objrt/exceptions.h"
#include "runtime/objects/ManagerSlots.h"
#include "runtime/physics2d/Physics2DSettings.h"
#include "runtime/physics2d/Physics2DWorld.h"
#include "runtime/render/Camera.h"

namespace
{
using objrt::Ref;
using vanta::fuzz::Check;
using vanta::fuzz::Try;
namespace VE = VantaEngine;
namespace TM = game::sk2dRuntime::TileMap;
using Def = game::sk2dSpriteDefinition;
using Reader = vanta::fuzz::SmallValues<4>;

void RegisterClasses()
{
    RegisterPhysics2DClasses();
}

float Coord(Reader& in)
{
    const uint8_t b = in.U8();
    if (b == 0x80)
        return std::numeric_limits<float>::quiet_NaN();
    if (b == 0x7F)
        return 3.0e38f;
    return static_cast<int8_t>(b) / 4.0f;
}

Ref<objrt::Array<Ref<game::sk2dCollider2DData>>> Outlines(Reader& in, int count)
{
    auto list = objrt::Array<Ref<game::sk2dCollider2DData>>::New(count);
    for (int o = 0; o < count; ++o)
    {
        const uint8_t len = in.U8();
        if (len == 0xFF)
            continue;
        Ref<game::sk2dCollider2DData> outline = objrt::New<game::sk2dCollider2DData>();
        if (len == 0xFE)
            outline->points = nullptr;
        else
        {
            // Long outlines repeat a short pattern of read points around a circle.
            const int n = (len & 0x40) ? std::min(64, (len & 0x3F) * 4) : len % 64;
            outline->points = objrt::Array<VE::Vector2>::New(n);
            const int read = std::min(n, 8);
            for (int k = 0; k < read; ++k)
                (*outline->points)[k] = VE::Vector2(Coord(in), Coord(in));
            for (int k = read; k < n; ++k)
            {
                const float a = 6.2831853f * static_cast<float>(k) / static_cast<float>(n);
                (*outline->points)[k] = VE::Vector2(0.5f * std::cos(a), 0.5f * std::sin(a));
            }
        }
        (*list)[o] = outline;
    }
    return list;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static vanta::fuzz::GuiWorld* world = []
    {
        auto* w = new vanta::fuzz::GuiWorld();
        vanta::fuzz::StartScriptPlayer(*w, "MorvaKits.dll", &RegisterClasses, nullptr);
        StartPhysics2DModule();
        auto* settings = static_cast<Physics2DSettings*>(
            Object::Produce(Physics2DSettings::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        settings->Reset();
        settings->PostLoad(0);
        SetManagerInSlot(kPhysics2DSettingsSlot, settings);
        return w;
    }();
    if (size > 4096)
        return 0;
    Reader in{data, size};

    Ref<VE::GameObject> holder = objrt::New<VE::GameObject>(System::String::NewUtf8("Sheet"));
    Ref<game::sk2dSpriteCollectionData> sheet = holder->AddComponent<game::sk2dSpriteCollectionData>();
    sheet->spriteDefinitions = objrt::Array<Ref<Def>>::New(4);
    sheet->materials = objrt::Array<Ref<VE::Material>>::New(1);
    sheet->materialIdsValid = true;
    bool prefab[4] = {};
    for (int i = 0; i < 4; ++i)
    {
        Ref<Def> d = objrt::New<Def>();
        d->name = System::String::NewUtf8("s" + std::to_string(i));
        const uint8_t flags = in.U8();
        d->colliderType = static_cast<Def::ColliderType>(flags & 3);
        d->physicsEngine = (flags & 4) ? Def::PhysicsEngine::Physics2D : Def::PhysicsEngine::Physics3D;
        prefab[i] = (flags & 8) != 0;
        const int nv = in.U8() % 16;
        d->colliderVertices = objrt::Array<VE::Vector3>::New(nv);
        for (int k = 0; k < nv; ++k)
            (*d->colliderVertices)[k] = VE::Vector3(Coord(in), Coord(in), Coord(in));
        const int ni = in.U8() % 32;
        d->colliderIndicesFwd = objrt::Array<int32_t>::New(ni);
        for (int k = 0; k < ni; ++k)
            (*d->colliderIndicesFwd)[k] = in.S8();
        const int edges = in.U8() % 4, polygons = in.U8() % 4;
        d->edgeCollider2D = Outlines(in, edges);
        d->polygonCollider2D = Outlines(in, polygons);
        d->positions = objrt::Array<VE::Vector3>::New(0);
        d->uvs = objrt::Array<VE::Vector2>::New(0);
        d->indices = objrt::Array<int32_t>::New(0);
        (*sheet->spriteDefinitions)[i] = d;
    }

    Ref<VE::GameObject> go = objrt::New<VE::GameObject>(System::String::NewUtf8("Map"));
    go->SetActive(false);
    Ref<game::sk2dTileMap> map = go->AddComponent<game::sk2dTileMap>();
    map->width = map->height = 8;
    map->partitionSizeX = map->partitionSizeY = 8;
    map->set_Editor__SpriteCollection(sheet);
    Ref<game::sk2dTileMapData> asset = VE::ScriptableObject::CreateInstance<game::sk2dTileMapData>();
    asset->tileSize = VE::Vector3(1, 1, 0);
    asset->tileOrigin = VE::Vector3(-0.5f, -0.5f, 0);
    map->data = asset;
    Ref<VE::GameObject> coin = objrt::New<VE::GameObject>(System::String::NewUtf8("Coin"));
    Try([&] { TM::BuilderUtil::InitDataStore(map); });
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x)
        {
            const uint8_t b = in.U8();
            if (b < 0xF0)
                map->SetTile(x, y, 0, (b & 3) | (static_cast<int32_t>(b >> 2) << 24));
        }
    Try([&] { go->SetActive(true); });
    Try(
        [&]
        {
            for (int i = 0; i < 4; ++i)
                if (prefab[i])
                    (*asset->tilePrefabs)[i] = coin;
        });
    while (!in.Done())
    {
        const uint8_t op = in.U8();
        Try(
            [&]
            {
                switch (op % 6)
                {
                case 0:
                    map->ForceBuild();
                    break;
                case 1:
                    map->SetTile(in.U8() % 8, in.U8() % 8, 0, in.U8() % 5);
                    map->Build();
                    break;
                case 2:
                    // The other physics for every sprite: the other builder.
                    for (int i = 0; i < 4; ++i)
                    {
                        Ref<Def> d = (*sheet->spriteDefinitions)[i];
                        d->physicsEngine = d->physicsEngine == Def::PhysicsEngine::Physics2D
                                               ? Def::PhysicsEngine::Physics3D
                                               : Def::PhysicsEngine::Physics2D;
                    }
                    map->ForceBuild();
                    break;
                case 3:
                    map->SetTileFlags(in.U8() % 8, in.U8() % 8, 0, static_cast<game::sk2dTileFlags>(in.U8() << 24));
                    map->Build();
                    break;
                case 4:
                    TM::ColliderBuilder2D::BuildForChunk(map, (*map->layers)[0]->GetChunk(0, 0), 0, 0);
                    TM::ColliderBuilder3D::BuildForChunk(map, (*map->layers)[0]->GetChunk(0, 0), 0, 0);
                    break;
                default:
                    if (map->GetTilePrefabsListCount() > 0)
                    {
                        int32_t x = 0, y = 0, layer = 0;
                        Ref<VE::GameObject> inst = nullptr;
                        map->GetTilePrefabsListItem(0, x, y, layer, inst);
                        VE::Object::DestroyImmediate(inst);
                    }
                    map->ForceBuild();
                    break;
                }
            });
        Check(map->GetTilePrefabsListCount() <= 64);
    }
    Try([&] { VE::Object::DestroyImmediate(go); });
    if (map->renderData)
        VE::Object::DestroyImmediate(map->renderData);
    for (const Ref<VE::GameObject>& o : {holder, coin})
        VE::Object::DestroyImmediate(o);
    VE::Object::DestroyImmediate(asset);
    world->player->Frame();
    return 0;
}
