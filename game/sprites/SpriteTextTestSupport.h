#pragma once
// Fonts, text meshes and 2D cameras for the sprite kit's text and camera tests:
// an array font whose glyphs are all alike, text-mesh objects with their mesh
// filter and renderer, and cameras on a screen of a chosen pixel size.
#include "game/sprites/SpriteTestSupport.h"
#include "game/sprites/sk2dCamera.h"
#include "game/sprites/sk2dFontData.h"
#include "game/sprites/sk2dTextMesh.h"

#include "api/Camera.h"
#include "api/Mesh.h"
#include "api/Renderer.h"
#include "runtime/render/Camera.h"
#include "runtime/gfx/surface/SurfaceServices.h"
#include "runtime/render/CameraRegistry.h"

namespace sprites_test
{
using game::sk2dCamera;
using game::sk2dFontChar;
using game::sk2dFontData;
using game::sk2dTextMesh;
using VE::Color32;
using VE::Vector2;
using VE::Vector3;

class SpriteTextFixture : public SpriteFixture
{
protected:
    void SetUp() override
    {
        SpriteFixture::SetUp();
        m_SavedWindow = GetWindowRect();
    }
    void TearDown() override
    {
        SetCameraWindowRect(m_SavedWindow);
        SpriteFixture::TearDown();
    }

    // A glyph whose quad runs from (0, 0) to (w, h) with texture coordinates
    // (0, 0)-(1, 1).
    static Ref<sk2dFontChar> Glyph(float advance, float w = 10, float h = 20)
    {
        Ref<sk2dFontChar> g = objrt::New<sk2dFontChar>();
        g->p0 = Vector3(0, 0, 0);
        g->p1 = Vector3(w, h, 0);
        g->uv0 = Vector3(0, 0, 0);
        g->uv1 = Vector3(1, 1, 0);
        g->advance = advance;
        return g;
    }
    // An array font of `count` glyphs (codes 0..count-1), each `advance` wide,
    // line height 20, texel size 1, version 2, drawn with a material of its own.
    Ref<sk2dFontData> MonoFont(int32_t count = 128, float advance = 10, float p1x = 10)
    {
        Ref<sk2dFontData> font = Make("Font")->AddComponent<sk2dFontData>();
        font->version = sk2dFontData::CURRENT_VERSION;
        font->lineHeight = 20;
        font->texelSize = Vector2(1, 1);
        font->chars = sk2dFontData::Chars::New(count);
        for (int32_t i = 0; i < count; ++i)
            (*font->chars)[i] = Glyph(advance, p1x);
        font->material = NewMaterial("FontMaterial");
        return font;
    }
    // A text mesh on an object with a mesh filter and renderer, on that font.
    Ref<sk2dTextMesh> NewText(const Ref<sk2dFontData>& font, const std::string& text = "")
    {
        Ref<VE::GameObject> go = Make("Text");
        go->AddComponent<VE::MeshFilter>();
        go->AddComponent<VE::MeshRenderer>();
        Ref<sk2dTextMesh> t = go->AddComponent<sk2dTextMesh>();
        t->set_font(font);
        t->set_text(S(text));
        t->Commit();
        return t;
    }
    // The screen the cameras draw to, in pixels.
    static void Screen(int width, int height)
    {
        SetCameraWindowRect(Rectf(0, 0, static_cast<float>(width), static_cast<float>(height)));
    }
    // A 2D camera at the current version (so that it keeps its defaults) on an
    // engine camera at z -10 that renders the layers of the mask.
    Ref<sk2dCamera> NewCamera(uint32_t cullingMask = ~0u, const char* name = "Camera2D")
    {
        Ref<VE::GameObject> go = Make(name);
        go->get_transform()->set_position(Vector3(0, 0, -10));
        Ref<VE::Camera> camera = go->AddComponent<VE::Camera>();
        camera->set_cullingMask(static_cast<int32_t>(cullingMask));
        Ref<sk2dCamera> c = go->AddComponent<sk2dCamera>();
        // A camera made in code starts at version 0, which its Awake upgraded:
        // start again from the current defaults.
        c->version = sk2dCamera::CURRENT_VERSION;
        c->cameraSettings = objrt::New<game::sk2dCameraSettings>();
        return c;
    }

    Rectf m_SavedWindow;
};
} // namespace sprites_test
