/*
 * Builds the materials, sprites, collection, data asset and map component that tile map tests
 * start from. SetUp makes the sheet before each test, and Map hands that sheet to a new component
 * and creates its stores, so Map depends on SetUp having run. The static helpers reach one chunk,
 * or copy a mesh's arrays into vectors that a test can compare directly.
 */
#pragma once
// A tile map on a collection of unit quads ("brick", "water", "glyph", the
// last on a second material), with a data asset of 1 × 1 tiles whose origin
// puts tile (0, 0)'s centre at the map's origin.
#include "api/Resources.h"
#include "game/sprites/SpriteTestSupport.h"
#include "game/sprites/tilemap/BuilderUtil.h"
#include "game/sprites/tilemap/sk2dTileMap.h"
#include "tests/support/LogCapture.h"

namespace tilemap_test
{
using namespace sprites_test;
using game::sk2dTileFlags;
using game::sk2dTileMap;
using game::sk2dTileMapData;
using game::sk2dRuntime::TileMap::BuilderUtil;
using game::sk2dRuntime::TileMap::ColorChannel;
using game::sk2dRuntime::TileMap::ColorChunk;
using game::sk2dRuntime::TileMap::Layer;
using game::sk2dRuntime::TileMap::LayerInfo;
using game::sk2dRuntime::TileMap::SpriteChunk;
using Vector2 = VE::Vector2;
using Vector3 = VE::Vector3;
using VE::Color;

class TileMapFixture : public SpriteFixture
{
protected:
    void SetUp() override
    {
        SpriteFixture::SetUp();
        m_A = NewMaterial("A");
        m_B = NewMaterial("B");
        Ref<game::sk2dSpriteDefinition> brick = IndexedQuad("brick"), water = IndexedQuad("water"),
                                        glyph = IndexedQuad("glyph");
        brick->material = m_A;
        water->material = m_A;
        glyph->material = m_B;
        m_Sheet = Collection({brick, water, glyph});
        m_Sheet->materials = objrt::Array<Ref<VE::Material>>::New(2);
        (*m_Sheet->materials)[0] = m_A;
        (*m_Sheet->materials)[1] = m_B;
        // Build forces a full build when this key differs from the component's stored
        // spriteCollectionKey, and stores the key when it finishes. A second Build on the same
        // sheet is then no longer forced by the key.
        m_Sheet->buildKey = 7;
    }

    static Ref<game::sk2dSpriteDefinition> IndexedQuad(const std::string& name)
    {
        Ref<game::sk2dSpriteDefinition> d = Quad(name);
        // The two triangles, 0-3-1 and 2-3-0, share the edge between corners 0 and 3.
        d->indices = objrt::Array<int32_t>::New(6);
        const int32_t tri[6] = {0, 3, 1, 2, 3, 0};
        for (int32_t i = 0; i < 6; ++i)
            (*d->indices)[i] = tri[i];
        return d;
    }

    Ref<sk2dTileMapData> Data(std::initializer_list<const char*> layerNames = {"Ground"})
    {
        // Layers get the hashes 1, 2, 3 in the order of their names, so they stay distinct within
        // one data asset. With this size and origin a local x of 2.7 gives (2.7 + 0.5) / 1 = 3.2,
        // which is column 3.
        Ref<sk2dTileMapData> d = VE::ScriptableObject::CreateInstance<sk2dTileMapData>();
        d->tileSize = Vector3(1, 1, 0);
        d->tileOrigin = Vector3(-0.5f, -0.5f, 0);
        int32_t hash = 1;
        for (const char* name : layerNames)
        {
            Ref<LayerInfo> info = objrt::New<LayerInfo>();
            info->name = S(name);
            info->hash = hash++;
            d->tileMapLayers->Add(info);
        }
        return d;
    }

    // An inactive map object with its component set up; activate or Build it.
    Ref<sk2dTileMap> Map(int32_t w, int32_t h, int32_t div, Ref<sk2dTileMapData> data = nullptr,
                         const char* name = "Map")
    {
        Ref<VE::GameObject> go = Make(name);
        // The object is switched off before the component is added, so Awake waits for activation
        // and then finds the sizes, data and collection in place.
        go->SetActive(false);
        Ref<sk2dTileMap> m = go->AddComponent<sk2dTileMap>();
        m->width = w;
        m->height = h;
        m->partitionSizeX = div;
        m->partitionSizeY = div;
        m->data = data ? data : Data();
        m->set_Editor__SpriteCollection(m_Sheet);
        // Comes after the sizes and data are set. It creates the layers, so a test can write tiles
        // before the first Build.
        BuilderUtil::InitDataStore(m);
        return m;
    }

    // cx and cy count chunks, not tiles: with chunks of 4 × 4, tile (5, 1) lies in chunk (1, 0).
    static Ref<SpriteChunk> ChunkOf(const Ref<sk2dTileMap>& m, int32_t layer, int32_t cx, int32_t cy)
    {
        return (*m->layers)[layer]->GetChunk(cx, cy);
    }
    static std::vector<Vector3> Vertices(const Ref<VE::Mesh>& mesh)
    {
        Ref<objrt::Array<Vector3>> v = mesh->get_vertices();
        return std::vector<Vector3>(v->Data(), v->Data() + v->Length());
    }
    static std::vector<int32_t> Triangles(const Ref<VE::Mesh>& mesh, int32_t sub = 0)
    {
        Ref<objrt::Array<int32_t>> t = mesh->GetTriangles(sub);
        return std::vector<int32_t>(t->Data(), t->Data() + t->Length());
    }
    static std::vector<Color> Colors(const Ref<VE::Mesh>& mesh)
    {
        Ref<objrt::Array<Color>> c = mesh->get_colors();
        return std::vector<Color>(c->Data(), c->Data() + c->Length());
    }
    static std::string Name(const Ref<VE::GameObject>& go) { return ToUtf8(go->get_name()); }

    Ref<VE::Material> m_A = nullptr, m_B = nullptr;
    Ref<game::sk2dSpriteCollectionData> m_Sheet = nullptr;
};
} // namespace tilemap_test
