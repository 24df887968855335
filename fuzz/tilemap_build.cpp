// A tile map whose stored fields come from outside (a scene file's sizes,
// partitions, layer stores with their chunk arrays and tile values, colour chunks,
// the data asset's layers, tile size, type, sort method and flags), built forced
// and incrementally, edited and destroyed. Managed errors are answers; sizes the
// build cannot use are refused before anything is allocated for them.
//
// Input: sizes (width, height, two partitions) each one byte through a table that
// holds zero, negative and huge values; the data asset (tile size and origin as
// signed bytes / 4, a byte 0x80 giving NaN; tile type; sort method as a signed byte;
// flags; a layer count 0..3 and per layer a hash byte, a z and flags); stored layers
// (a flag byte, then per layer its hash, width, height, columns, rows, chunk sizes
// through the table, a chunk count 0..15 and per chunk a length 0..63 and its raw
// tiles, each a byte giving -1, a sprite id or an id with flag bits); a colour
// channel in the same way; the edit-mode flag; then operations one byte each.
#include <cmath>
#include <cstdint>
#include <limits>

#include "fuzz/support/Check.h"
#include "fuzz/support/GuiWorld.h"
#include "fuzz/support/SmallValues.h"
#include "api/Resources.h"
#include "game/sprites/tilemap/BuilderUtil.h"
#include "game/sprites/tilemap/sk2dTileMap.h"
#include "objrt/exceptions.h"
#include "runtime/render/Camera.h"

namespace
{
using objrt::Ref;
using vanta::fuzz::Check;
using vanta::fuzz::Try;
namespace VE = VantaEngine;
namespace TM = game::sk2dRuntime::TileMap;
using Reader = vanta::fuzz::SmallValues<4>;

int32_t Size(Reader& in)
{
    static const int32_t kTable[] = {0, -1, -7, 65537, std::numeric_limits<int32_t>::max(),
                                     std::numeric_limits<int32_t>::min(), 300, 257};
    const uint8_t b = in.U8();
    return b >= 0xF8 ? kTable[b & 7] : b % 40;
}

float Float(Reader& in)
{
    const uint8_t b = in.U8();
    return b == 0x80 ? std::numeric_limits<float>::quiet_NaN() : static_cast<int8_t>(b) / 4.0f;
}

int32_t RawTile(Reader& in)
{
    const uint8_t b = in.U8();
    if (b >= 0xF0)
        return -1;
    if (b >= 0xE0)
        return 0x00FFFFFF;
    return (b & 3) | (static_cast<int32_t>(b >> 2) << 24);
}

Ref<game::sk2dSpriteDefinition> Quad(const char* name, int32_t materialId)
{
    using V3 = VE::Vector3;
    Ref<game::sk2dSpriteDefinition> d = objrt::New<game::sk2dSpriteDefinition>();
    d->name = System::String::NewUtf8(name);
    d->positions = objrt::Array<V3>::New(4);
    (*d->positions)[0] = V3(-0.5f, -0.5f, 0);
    (*d->positions)[1] = V3(0.5f, -0.5f, 0);
    (*d->positions)[2] = V3(-0.5f, 0.5f, 0);
    (*d->positions)[3] = V3(0.5f, 0.5f, 0);
    d->uvs = objrt::Array<VE::Vector2>::New(4);
    d->indices = objrt::Array<int32_t>::New(6);
    const int32_t tri[6] = {0, 3, 1, 2, 3, 0};
    for (int32_t i = 0; i < 6; ++i)
        (*d->indices)[i] = tri[i];
    d->untrimmedBoundsData = objrt::Array<V3>::New(2);
    d->materialId = materialId;
    return d;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static vanta::fuzz::GuiWorld* world = []
    {
        auto* w = new vanta::fuzz::GuiWorld();
        vanta::fuzz::StartScriptPlayer(*w, "MorvaKits.dll", &RegisterRenderClasses, nullptr);
        return w;
    }();
    if (size > 4096)
        return 0;
    Reader in{data, size};

    // A collection of three quads and one definition on a material it does not have.
    Ref<VE::GameObject> holder = objrt::New<VE::GameObject>(System::String::NewUtf8("Sheet"));
    Ref<game::sk2dSpriteCollectionData> sheet = holder->AddComponent<game::sk2dSpriteCollectionData>();
    sheet->spriteDefinitions = objrt::Array<Ref<game::sk2dSpriteDefinition>>::New(4);
    (*sheet->spriteDefinitions)[0] = Quad("a", 0);
    (*sheet->spriteDefinitions)[1] = Quad("b", 0);
    (*sheet->spriteDefinitions)[2] = Quad("c", 0);
    (*sheet->spriteDefinitions)[3] = Quad("d", 3);
    sheet->materials = objrt::Array<Ref<VE::Material>>::New(1);
    sheet->materialIdsValid = true;
    sheet->buildKey = 1;

    Ref<VE::GameObject> go = objrt::New<VE::GameObject>(System::String::NewUtf8("Map"));
    go->SetActive(false);
    Ref<game::sk2dTileMap> map = go->AddComponent<game::sk2dTileMap>();
    map->width = Size(in);
    map->height = Size(in);
    map->partitionSizeX = Size(in);
    map->partitionSizeY = Size(in);
    map->set_Editor__SpriteCollection(sheet);

    Ref<game::sk2dTileMapData> asset = VE::ScriptableObject::CreateInstance<game::sk2dTileMapData>();
    asset->tileSize = VE::Vector3(Float(in), Float(in), 0);
    asset->tileOrigin = VE::Vector3(Float(in), Float(in), 0);
    asset->tileType = static_cast<game::sk2dTileMapData::TileType>(in.U8() % 3);
    asset->sortMethod = static_cast<game::sk2dTileMapData::SortMethod>(in.S8());
    const uint8_t assetFlags = in.U8();
    asset->layersFixedZ = (assetFlags & 1) != 0;
    asset->useSortingLayers = (assetFlags & 2) != 0;
    const int layerInfos = in.U8() % 4;
    for (int i = 0; i < layerInfos; ++i)
    {
        Ref<TM::LayerInfo> info = objrt::New<TM::LayerInfo>();
        info->hash = in.U8() % 4;
        info->z = Float(in);
        const uint8_t f = in.U8();
        info->useColor = (f & 1) != 0;
        info->skipMeshGeneration = (f & 2) != 0;
        info->generateCollider = (f & 4) != 0;
        info->name = (f & 8) ? nullptr : System::String::NewUtf8("L");
        asset->tileMapLayers->Add(info);
    }
    map->data = asset;

    if (in.U8() & 1)
    {
        const int n = in.U8() % 3;
        map->layers = objrt::Array<Ref<TM::Layer>>::New(n);
        for (int i = 0; i < n; ++i)
        {
            Ref<TM::Layer> l = objrt::New<TM::Layer>();
            l->hash = in.U8() % 4;
            l->width = Size(in);
            l->height = Size(in);
            l->numColumns = Size(in);
            l->numRows = Size(in);
            l->divX = Size(in);
            l->divY = Size(in);
            const int chunks = in.U8() % 16;
            l->spriteChannel->chunks = objrt::Array<Ref<TM::SpriteChunk>>::New(chunks);
            for (int c = 0; c < chunks; ++c)
            {
                const uint8_t len = in.U8();
                if (len == 0xFF)
                    continue; // a missing chunk record
                Ref<TM::SpriteChunk> chunk = objrt::New<TM::SpriteChunk>();
                chunk->spriteIds = objrt::Array<int32_t>::New(len % 64);
                for (int k = 0; k < len % 64; ++k)
                    (*chunk->spriteIds)[k] = RawTile(in);
                (*l->spriteChannel->chunks)[c] = chunk;
            }
            (*map->layers)[i] = l;
        }
    }
    if (in.U8() & 1)
    {
        Ref<TM::ColorChannel> ch = objrt::New<TM::ColorChannel>();
        ch->numColumns = Size(in);
        ch->numRows = Size(in);
        ch->divX = Size(in);
        ch->divY = Size(in);
        const int chunks = in.U8() % 16;
        ch->chunks = objrt::Array<Ref<TM::ColorChunk>>::New(chunks);
        for (int c = 0; c < chunks; ++c)
        {
            Ref<TM::ColorChunk> chunk = objrt::New<TM::ColorChunk>();
            const int len = in.U8() % 64;
            chunk->colors = objrt::Array<VE::Color32>::New(len);
            for (int k = 0; k < len; ++k)
                (*chunk->colors)[k] = VE::Color32(in.U8(), in.U8(), 0, 255);
            (*ch->chunks)[c] = chunk;
        }
        map->colorChannel = ch;
    }
    map->_inEditMode = (in.U8() & 1) != 0;

    Try([&] { go->SetActive(true); });
    while (!in.Done())
    {
        const uint8_t op = in.U8();
        Try(
            [&]
            {
                switch (op % 8)
                {
                case 0:
                    map->ForceBuild();
                    break;
                case 1:
                    map->Build();
                    break;
                case 2:
                    map->SetTile(in.S8(), in.S8(), in.U8() % 4 - 1, RawTile(in));
                    break;
                case 3:
                    map->SetTileFlags(in.S8(), in.S8(), in.U8() % 3, static_cast<game::sk2dTileFlags>(RawTile(in)));
                    break;
                case 4:
                    if (map->colorChannel)
                        map->colorChannel->SetColor(in.S8(), in.S8(), VE::Color(1, 0, 0, 1));
                    break;
                case 5:
                    map->GetInterpolatedColorAtPosition(VE::Vector3(Float(in), Float(in), 0));
                    map->GetTileIdAtPosition(VE::Vector3(Float(in), Float(in), 0), 0);
                    break;
                case 6:
                    sheet->buildKey++;
                    map->Build();
                    break;
                default:
                    map->EndEditMode();
                    break;
                }
            });
        // Whatever was refused or raised, the chunk objects stay within the bounds.
        if (map->layers)
            for (int32_t i = 0; i < map->layers->Length(); ++i)
                if ((*map->layers)[i] && (*map->layers)[i]->spriteChannel && (*map->layers)[i]->spriteChannel->chunks)
                    Check((*map->layers)[i]->spriteChannel->chunks->Length() <= TM::kMaxTileMapChunks);
    }
    Try([&] { VE::Object::DestroyImmediate(go); });
    if (map->renderData)
        VE::Object::DestroyImmediate(map->renderData);
    VE::Object::DestroyImmediate(holder);
    VE::Object::DestroyImmediate(asset);
    world->player->Frame();
    return 0;
}
