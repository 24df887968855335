#pragma once
// The widget toolkit's running player (graphics stand-ins, the kits' image)
// with helpers that build sprite collections of plain quads, materials and PNG
// atlases for the sprite kit's tests.
#include "api/TextAsset.h"
#include "api/Textures.h"
#include "game/sprites/sk2dSpriteCollectionData.h"
#include "game/widgets/WidgetTestSupport.h"
#include "runtime/assets/AssetLoading.h"
#include "runtime/player/TextAsset.h"
#include "runtime/scripting/ScriptingWrappers.h"

#include <initializer_list>
#include <string>
#include <vector>

namespace sprites_test
{
using objrt::Ref;
using System::String;
namespace VE = VantaEngine;

inline Ref<String> S(const std::string& text)
{
    return String::NewUtf8(text);
}
using objrt::ToUtf8;

inline int CountContaining(const vanta::test::LogCapture& log, const std::string& text)
{
    int n = 0;
    for (const auto& m : log.Messages())
        n += m.text.find(text) != std::string::npos ? 1 : 0;
    return n;
}

class SpriteFixture : public widgets_test::WidgetFixture
{
protected:
    static void SetUpTestSuite()
    {
        WidgetFixture::SetUpTestSuite();
        AddClassRegistration(&RegisterAssetClasses);
    }
    void SetUp() override
    {
        WidgetFixture::SetUp();
        // The material shader of generated sprite collections, from the sprite kit's bundle.
        AddShader("sk2d/BlendVertexColor", widgets_test::ShaderText("../../sprites/shaders/BlendVertexColor.shader"));
        // A shader of the geometry queue, for materials drawn before the transparent ones.
        AddShader("sk2d/Opaque Test", R"(Shader "sk2d/Opaque Test" { SubShader { Pass { } } })");
    }
    void TearDown() override
    {
        for (InstanceID id : m_Assets)
            if (Object* asset = Object::FindByInstanceID(id))
                DestroyObjectNow(asset);
        m_Assets.clear();
        WidgetFixture::TearDown();
    }

    // A quad centred on the origin, w × h local units, texture coordinates
    // (u0, v0)–(u1, v1), vertices lower-left, lower-right, upper-left, upper-right.
    static Ref<game::sk2dSpriteDefinition> Quad(const std::string& name, float w = 1, float h = 1, float u0 = 0,
                                                float v0 = 0, float u1 = 1, float v1 = 1)
    {
        using V3 = VE::Vector3;
        Ref<game::sk2dSpriteDefinition> d = objrt::New<game::sk2dSpriteDefinition>();
        d->name = S(name);
        d->positions = objrt::Array<V3>::New(4);
        (*d->positions)[0] = V3(-w / 2, -h / 2, 0);
        (*d->positions)[1] = V3(w / 2, -h / 2, 0);
        (*d->positions)[2] = V3(-w / 2, h / 2, 0);
        (*d->positions)[3] = V3(w / 2, h / 2, 0);
        d->uvs = objrt::Array<VE::Vector2>::New(4);
        (*d->uvs)[0] = VE::Vector2(u0, v0);
        (*d->uvs)[1] = VE::Vector2(u1, v0);
        (*d->uvs)[2] = VE::Vector2(u0, v1);
        (*d->uvs)[3] = VE::Vector2(u1, v1);
        d->boundsData = objrt::Array<V3>::New(2);
        (*d->boundsData)[1] = V3(w, h, 0);
        d->untrimmedBoundsData = objrt::Array<V3>::New(2);
        (*d->untrimmedBoundsData)[1] = V3(w, h, 0);
        return d;
    }
    // A collection of quads of those names on an object of its own.
    Ref<game::sk2dSpriteCollectionData> Collection(std::initializer_list<std::string> names)
    {
        Ref<game::sk2dSpriteCollectionData> c = Collection(static_cast<int32_t>(names.size()));
        int32_t i = 0;
        for (const std::string& name : names)
            (*c->spriteDefinitions)[i++] = Quad(name);
        return c;
    }
    // The same with those definitions (an initializer list lives on the stack,
    // where the collector sees it; a std::vector's elements it would not).
    Ref<game::sk2dSpriteCollectionData> Collection(std::initializer_list<Ref<game::sk2dSpriteDefinition>> defs)
    {
        Ref<game::sk2dSpriteCollectionData> c = Collection(static_cast<int32_t>(defs.size()));
        int32_t i = 0;
        for (const Ref<game::sk2dSpriteDefinition>& d : defs)
            (*c->spriteDefinitions)[i++] = d;
        return c;
    }
    // A collection of `count` empty definition slots.
    Ref<game::sk2dSpriteCollectionData> Collection(int32_t count)
    {
        Ref<game::sk2dSpriteCollectionData> c = Make("Collection")->AddComponent<game::sk2dSpriteCollectionData>();
        c->version = game::sk2dSpriteCollectionData::CURRENT_VERSION;
        c->spriteDefinitions = objrt::Array<Ref<game::sk2dSpriteDefinition>>::New(count);
        return c;
    }
    static Ref<VE::Material> NewMaterial(const char* name = "Atlas") { return MakeMaterial(name, 0, 0); }
    // A text asset holding the PNG file of a w × h image.
    Ref<VE::TextAsset> PngAsset(int32_t w, int32_t h)
    {
        Ref<VE::Texture2D> image = objrt::New<VE::Texture2D>(w, h);
        Ref<objrt::Array<uint8_t>> png = image->EncodeToPNG();
        VE::Object::DestroyImmediate(image);
        auto* asset =
            static_cast<::TextAsset*>(Object::Produce(::TextAsset::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        asset->SetScriptText(std::string(reinterpret_cast<const char*>(png->Data()), png->Length()), false);
        m_Assets.push_back(asset->GetInstanceID());
        return Ref<VE::TextAsset>::FromRaw(GetScriptingWrapper(asset));
    }

    std::vector<InstanceID> m_Assets;
};
} // namespace sprites_test
