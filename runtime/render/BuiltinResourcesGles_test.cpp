// The engine's built-in resource file (written from content/builtin/default_resources.txt
// by the content tool) on the OpenGL ES 2 and 3 devices: each primitive mesh loads by
// name with its size and with triangles that face the way their normals do, the cube
// drawn by a camera shows the face turned towards it, and the default font's material
// draws the quad mesh with the soft spot texture's alpha times its colour; sprite
// renderers made from code take the default sprite material, which draws the sprite's
// texture times the renderer's colour.
#include "runtime/assets/BuiltinResourceFileTestSupport.h"
#include "runtime/assets/BuiltinResources.h"
#include "runtime/gfx/texture/BuiltinTextures.h"
#include "runtime/gfx/texture/Texture2D.h"
#include "runtime/player/EngineModules.h"
#include "runtime/render/RenderSettings.h"
#include "runtime/render/SpriteRenderer.h"
#include "runtime/render/GlesSceneTestSupport.h"
#include "runtime/serialize/PersistentManager.h"
#include "runtime/shaders/RuntimeShader.h"
#include "runtime/shaders/Shader.h"
#include "tests/support/TempDir.h"
#include "tools/serialized/SerializedFileWriter.h"

#include <cmath>
#include <fstream>
#include <sstream>

namespace
{
using namespace gles_scene_test;

// Culls back faces and shows the normal as a colour (n * 0.5 + 0.5).
const char kNormalColorShader[] = R"(Shader "Test/Normal Color" {
    SubShader {
        Pass {
            Program "vp" {
                SubProgram "gles " {
                    Bind "vertex" Vertex
                    Bind "normal" Normal
                    "!!GLES
#ifdef VERTEX
attribute vec4 _glesVertex;
attribute vec3 _glesNormal;
uniform highp mat4 glstate_matrix_mvp;
varying lowp vec3 color;
void main() { gl_Position = glstate_matrix_mvp * _glesVertex; color = _glesNormal * 0.5 + 0.5; }
#endif
#ifdef FRAGMENT
varying lowp vec3 color;
void main() { gl_FragColor = vec4(color, 1.0); }
#endif
"
                }
                SubProgram "gles3 " {
                    Bind "vertex" Vertex
                    Bind "normal" Normal
                    "!!GLES3
#ifdef VERTEX
in vec4 _glesVertex;
in vec3 _glesNormal;
uniform highp mat4 glstate_matrix_mvp;
out lowp vec3 color;
void main() { gl_Position = glstate_matrix_mvp * _glesVertex; color = _glesNormal * 0.5 + 0.5; }
#endif
#ifdef FRAGMENT
in lowp vec3 color;
out mediump vec4 _glesFragColor;
void main() { _glesFragColor = vec4(color, 1.0); }
#endif
"
                }
            }
        }
    }
    Fallback Off
})";

class BuiltinResourcesOnGles : public SceneOnGles
{
protected:
    void SetUp() override
    {
        SceneOnGles::SetUp();
        if (HasFatalFailure())
            return;
        ASSERT_TRUE(assets_test::InstallBuiltinResourceFile(m_Dir / "vanta default resources"));
        InitializeBuiltinResources();
    }
    void ReleaseDeviceObjects() override
    {
        assets_test::UnloadBuiltinResources();
    }
    static Mesh* BuiltinMesh(const char* name)
    {
        Object* object = GetBuiltinResourceStore().GetResource(Mesh::kClassID, name);
        return object && object->GetStoredClassID() == Mesh::kClassID ? static_cast<Mesh*>(object) : nullptr;
    }

    vanta::test::TempDir m_Dir;
};

// Channel 0 positions, 1 normals.
Vector3f ChannelValue(const Mesh& mesh, int channel, uint32_t index)
{
    const VertexStrideIterator<Vector3f> it = mesh.GetVertexData().MakeVector3Iterator(channel);
    return *reinterpret_cast<const Vector3f*>(it.pointer + static_cast<size_t>(it.stride) * index);
}
Vector3f Vertex(const Mesh& mesh, uint32_t index)
{
    return ChannelValue(mesh, 0, index);
}
} // namespace

TEST_P(BuiltinResourcesOnGles, EachMeshLoadsWithItsSizeAndFacesTheWayOfItsNormals)
{
    struct Case
    {
        const char* name;
        Vector3f centre, extent;
        bool closed; // normals point away from the centre
    };
    const float ico = 1.0f; // the light volumes reach at least a unit from their centre
    const Case cases[] = {
        {"Cube.fbx", {0, 0, 0}, {0.5f, 0.5f, 0.5f}, true},
        {"Sphere.fbx", {0, 0, 0}, {0.5f, 0.5f, 0.5f}, true},
        {"New-Sphere.fbx", {0, 0, 0}, {0.5f, 0.5f, 0.5f}, true},
        {"Cylinder.fbx", {0, 0, 0}, {0.5f, 1, 0.5f}, true},
        {"New-Cylinder.fbx", {0, 0, 0}, {0.5f, 1, 0.5f}, true},
        {"Capsule.fbx", {0, 0, 0}, {0.5f, 1, 0.5f}, true},
        {"New-Capsule.fbx", {0, 0, 0}, {0.5f, 1, 0.5f}, true},
        {"Plane.fbx", {0, 0, 0}, {5, 0, 5}, false},
        {"New-Plane.fbx", {0, 0, 0}, {5, 0, 5}, false},
        {"Quad.fbx", {0, 0, 0}, {0.5f, 0.5f, 0}, false},
        {"icosphere.fbx", {0, 0, 0}, {ico, ico, ico}, true},
        {"icosahedron.fbx", {0, 0, 0}, {ico, ico, ico}, true},
        {"pyramid.fbx", {0, 0, 0.5f}, {1, 1, 0.5f}, true},
    };
    vanta::test::LogCapture log;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Mesh* mesh = BuiltinMesh(c.name);
        ASSERT_NE(mesh, nullptr);
        ASSERT_EQ(mesh->GetSubMeshCount(), 1);
        const uint32_t vertexCount = mesh->GetVertexCount();
        ASSERT_GT(vertexCount, 0u);
        EXPECT_TRUE(mesh->GetVertexData().HasChannel(1)) << "normals";
        EXPECT_TRUE(mesh->GetVertexData().HasChannel(3)) << "texture coordinates";
        EXPECT_TRUE(mesh->GetVertexData().HasChannel(5)) << "tangents";

        const AABB& bounds = mesh->GetLocalAABB();
        const bool lightVolume = std::string(c.name).find("ico") == 0;
        for (int axis = 0; axis < 3; ++axis)
        {
            EXPECT_NEAR(bounds.m_Center[axis], c.centre[axis], 1e-5f) << axis;
            if (lightVolume)
                EXPECT_GE(bounds.m_Extent[axis], c.extent[axis]) << axis;
            else
                EXPECT_NEAR(bounds.m_Extent[axis], c.extent[axis], 1e-5f) << axis;
        }

        const uint16_t* indices = mesh->GetSubMeshIndexData(0);
        const uint32_t indexCount = mesh->GetSubMesh(0).indexCount;
        ASSERT_NE(indices, nullptr);
        ASSERT_EQ(indexCount % 3, 0u);
        int wrongWay = 0, inward = 0;
        for (uint32_t i = 0; i < indexCount; i += 3)
        {
            ASSERT_LT(indices[i], vertexCount);
            ASSERT_LT(indices[i + 1], vertexCount);
            ASSERT_LT(indices[i + 2], vertexCount);
            const Vector3f a = Vertex(*mesh, indices[i]), b = Vertex(*mesh, indices[i + 1]),
                           d = Vertex(*mesh, indices[i + 2]);
            const Vector3f facing = Cross(b - a, d - a);
            Vector3f normal(0, 0, 0);
            for (int k = 0; k < 3; ++k)
                normal += ChannelValue(*mesh, 1, indices[i + k]);
            if (Dot(facing, normal) <= 0)
                ++wrongWay;
            if (c.closed && Dot(normal, (a + b + d) / 3.0f - bounds.m_Center) <= 0)
                ++inward;
            if (lightVolume)
            {
                // The face's plane lies at least a unit from the centre.
                const Vector3f n = Normalize(facing);
                EXPECT_GE(Dot(n, a), 1.0f) << "triangle " << i / 3;
            }
        }
        EXPECT_EQ(wrongWay, 0);
        EXPECT_EQ(inward, 0);
    }
    for (const auto& message : log.Messages())
        ADD_FAILURE() << message.text;
}

TEST_P(BuiltinResourcesOnGles, TheCubeDrawsTheFaceTurnedTowardsTheCamera)
{
    Mesh* cube = BuiltinMesh("Cube.fbx");
    ASSERT_NE(cube, nullptr);
    Shader* shader = MakeShader(kNormalColorShader);
    ASSERT_TRUE(shader->IsSupported());
    MeshRenderer* renderer = MakeRenderer("cube", Vector3f(0, 0, 3), MakeMaterial(shader, ColorRGBAf(1, 1, 1, 1)));
    auto* filter = static_cast<MeshFilter*>(renderer->GetGameObject().FindComponentOfExactClass(MeshFilter::kClassID));
    ASSERT_NE(filter, nullptr);
    filter->SetSharedMesh(cube);
    ASSERT_NO_FATAL_FAILURE(DrawWithCameraOnBlack(1));

    // The near face at depth 2.5 spans half a unit each way: about 22 pixels.
    const float halfWidth = 0.5f * 64.0f / (2.5f * 0.57735027f);
    struct Probe
    {
        int x, y;
        Pixel expected;
    };
    const Pixel towards = {128, 128, 0, 255}; // normal (0, 0, -1)
    const Probe probes[] = {
        {64, 64, towards},
        {64 + static_cast<int>(halfWidth) - 3, 64 + static_cast<int>(halfWidth) - 3, towards},
        {64 - static_cast<int>(halfWidth) - 4, 64, {0, 0, 0, 255}},
        {64, 64 + static_cast<int>(halfWidth) + 4, {0, 0, 0, 255}},
    };
    for (const Probe& probe : probes)
    {
        SCOPED_TRACE(testing::Message() << "pixel " << probe.x << ", " << probe.y);
        const Pixel got = At(probe.x, probe.y);
        EXPECT_TRUE(Near(got, probe.expected, 2)) << got[0] << " " << got[1] << " " << got[2] << " " << got[3];
    }
}

TEST_P(BuiltinResourcesOnGles, TheFontMaterialDrawsTheTextureAlphaTimesItsColour)
{
    vanta::test::LogCapture log;
    Object* found = GetBuiltinResourceStore().GetResource(Vanta::Material::kClassID, "Arial.ttf");
    ASSERT_NE(found, nullptr);
    ASSERT_EQ(found->GetStoredClassID(), Vanta::Material::kClassID);
    auto* material = static_cast<Vanta::Material*>(found);
    Shader* shader = material->GetShader();
    ASSERT_NE(shader, nullptr);
    EXPECT_STREQ(shader->GetName(), "GUI/Text Shader");
    EXPECT_EQ(shader, GetBuiltinResourceStore().GetResource(Shader::kClassID, "Font.shader"));
    ASSERT_TRUE(shader->IsSupported());
    EXPECT_EQ(material->GetColor(FastPropertyName("_Color")), ColorRGBAf(1, 1, 1, 1));
    EXPECT_EQ(material->GetRenderQueue(), 3000); // drawn over what is there
    Object* soft = GetBuiltinResourceStore().GetResource(Texture2D::kClassID, "Soft.psd");
    ASSERT_NE(soft, nullptr);
    ASSERT_EQ(soft->GetStoredClassID(), Texture2D::kClassID);
    EXPECT_EQ(static_cast<Texture2D*>(soft)->GetDataWidth(), 64);
    Mesh* quad = BuiltinMesh("Quad.fbx");
    ASSERT_NE(quad, nullptr);

    material->SetTexture(FastPropertyName("_MainTex"), static_cast<Texture*>(soft));
    material->SetColor(FastPropertyName("_Color"), ColorRGBAf(1, 0, 0, 1));
    MeshRenderer* renderer = MakeRenderer("text", Vector3f(0, 0, 2), material);
    auto* filter = static_cast<MeshFilter*>(renderer->GetGameObject().FindComponentOfExactClass(MeshFilter::kClassID));
    ASSERT_NE(filter, nullptr);
    filter->SetSharedMesh(quad);
    ASSERT_NO_FATAL_FAILURE(DrawWithCameraOnBlack(1));
    for (const auto& message : log.Messages())
        ADD_FAILURE() << message.text;

    // The quad's half unit at depth 2 is about 28 pixels. The spot's alpha is 1 in the
    // middle, one half halfway out (a smooth step) and nothing at the rim; blended over
    // the opaque background, alpha a leaves a * a + (1 - a) in the target's alpha.
    const float halfWidth = 0.5f * 64.0f / (2.0f * 0.57735027f);
    struct Probe
    {
        int x;
        Pixel expected;
        int tolerance;
    };
    const Probe probes[] = {
        {64, {255, 0, 0, 255}, 3},
        {64 + static_cast<int>(halfWidth * 0.5f), {128, 0, 0, 191}, 12},
        {64 + static_cast<int>(halfWidth) - 1, {0, 0, 0, 255}, 6},
        {64 + static_cast<int>(halfWidth) + 6, {0, 0, 0, 255}, 0},
    };
    for (const Probe& probe : probes)
    {
        SCOPED_TRACE(testing::Message() << "pixel " << probe.x);
        const Pixel got = At(probe.x, 64);
        EXPECT_TRUE(Near(got, probe.expected, probe.tolerance)) << got[0] << " " << got[1] << " " << got[2] << " " << got[3];
    }
}

TEST_P(BuiltinResourcesOnGles, SpriteRenderersDrawTheirTextureTimesTheirColourWithTheDefaultMaterial)
{
    vanta::test::LogCapture log;
    // The graphics start on this device: the classes' graphics callbacks (the render
    // settings make the built-in textures for it), then the graphics-started list.
    GetClassCallbacks(RenderSettings::kClassID)->graphicsInit();
    GetEngineCallbackTable()[kGraphicsInitializedCallbacks].Remove(&InitializeBuiltinResources);
    GetEngineCallbackTable()[kGraphicsInitializedCallbacks].InvokeAll();
    const PPtr<Vanta::Material> material = SpriteRenderer::GetDefaultSpriteMaterial();
    ASSERT_NE(material.Get(), nullptr);
    ASSERT_TRUE(material->GetShader() && material->GetShader()->IsSupported());
    Texture2D* white = CreateBuiltinTexture2D(4, 4, 4 /* RGBA32 */, [](uint8_t* texel, int, int, int, int) {
        texel[0] = texel[1] = texel[2] = texel[3] = 255;
    }, false);
    ASSERT_NE(white, nullptr);
    m_Objects.push_back(white->GetInstanceID());
    auto* sprite = static_cast<Sprite*>(Object::Produce(Sprite::kClassID, 0, kMemBaseObject, 0));
    m_Objects.push_back(sprite->GetInstanceID());
    sprite->Initialize(Rectf(0, 0, 64, 64), Vector2f(0, 0), Vector4f(0, 0, 0, 0), 64, white);
    SpriteRenderData& rd = sprite->GetRenderDataForWriting();
    rd.vertices = {{Vector3f(-0.5f, -0.5f, 0), Vector2f(0, 0)},
                   {Vector3f(0.5f, -0.5f, 0), Vector2f(1, 0)},
                   {Vector3f(-0.5f, 0.5f, 0), Vector2f(0, 1)},
                   {Vector3f(0.5f, 0.5f, 0), Vector2f(1, 1)}};
    rd.indices = {0, 2, 1, 1, 2, 3};
    // Two renderers side by side: one batch of the sprite routine.
    const ColorRGBAf colors[2] = {ColorRGBAf(0, 0, 1, 1), ColorRGBAf(0, 1, 0, 1)};
    for (int i = 0; i < 2; ++i)
    {
        GameObject* gameObject = NewObject("sprite", Vector3f(i == 0 ? -0.6f : 0.6f, 0, 2));
        auto* renderer = Add<SpriteRenderer>(*gameObject);
        renderer->ResetWithContext(); // as a component added from code
        ASSERT_EQ(renderer->GetMaterialCount(), 1);
        EXPECT_EQ(renderer->GetMaterial(0), material);
        renderer->SetSprite(PPtr<Sprite>(sprite));
        renderer->SetColor(colors[i]);
        gameObject->Activate();
    }
    ASSERT_NO_FATAL_FAILURE(DrawWithCameraOnBlack(2));
    for (const auto& message : log.Messages())
        ADD_FAILURE() << message.text;
    // Each sprite's middle, 0.6 units from the centre at depth 2 (about 33 pixels).
    const int offset = static_cast<int>(0.6f * 64.0f / (2.0f * 0.57735027f));
    EXPECT_TRUE(Near(At(64 - offset, 64), Pixel{0, 0, 255, 255}, 3)) << At(64 - offset, 64)[2];
    EXPECT_TRUE(Near(At(64 + offset, 64), Pixel{0, 255, 0, 255}, 3)) << At(64 + offset, 64)[1];
    EXPECT_TRUE(Near(At(64, 120), Pixel{0, 0, 0, 255}, 0));
    // The built-in textures go while their device lives.
    CleanupBuiltinTextures();
}

// The error shader's state goes with the error shader, while the device that made its
// programs is current: loading the built-in resources again (as every suite on these
// devices does) makes one state instead of adding one, and a shader that stood on the
// state it replaces takes the new one.
TEST_P(BuiltinResourcesOnGles, TheErrorStateGoesWithItsShaderAndALoadAgainMakesOneInItsPlace)
{
    ASSERT_NE(GetErrorShaderState(), nullptr);
    auto* broken = static_cast<Shader*>(Object::Produce(Shader::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    m_Objects.push_back(broken->GetInstanceID());
    {
        vanta::test::LogCapture quiet;
        EXPECT_FALSE(broken->SetScriptText("Shader \"Test/Broken\" { SubShader { Pass { ", false));
    }
    ASSERT_EQ(broken->GetRuntime(), GetErrorShaderState());
    const int loaded = ShaderLangShader::LiveCount();
    for (int round = 0; round < 3; ++round)
    {
        SCOPED_TRACE(testing::Message() << "load " << round + 2);
        assets_test::UnloadBuiltinResources();
        EXPECT_EQ(GetErrorShaderState(), nullptr);
        EXPECT_EQ(broken->GetRuntime(), nullptr);
        EXPECT_TRUE(broken->NeedsParse());
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR)) << "the state's programs were its device's";
        InitializeBuiltinResources();
        ASSERT_NE(GetErrorShaderState(), nullptr);
        {
            vanta::test::LogCapture quiet;
            broken->ParseIfNeeded();
        }
        EXPECT_EQ(broken->GetRuntime(), GetErrorShaderState());
        EXPECT_FALSE(broken->IsSupported());
        EXPECT_EQ(ShaderLangShader::LiveCount(), loaded) << "one error state is alive";
    }
}

INSTANTIATE_TEST_SUITE_P(Devices, BuiltinResourcesOnGles, ::testing::Values(2, 3), VersionName);

// Spot lights of a scene without its own spot cookie take the built-in soft texture.
class SpotCookieOnGles : public BuiltinResourcesOnGles
{
};

TEST_P(SpotCookieOnGles, SettingsWithoutACookieGiveTheBuiltinSoftTexture)
{
    auto* settings = static_cast<RenderSettings*>(Object::Produce(RenderSettings::kClassID, 0, kMemBaseObject, 0));
    settings->Reset();
    Object* soft = GetBuiltinResourceStore().GetResource(Texture2D::kClassID, "Soft.psd");
    ASSERT_NE(soft, nullptr);
    EXPECT_EQ(settings->GetSpotCookie(), soft);
    EXPECT_EQ(settings->GetSpotCookie(), soft) << "the kept id resolves again";
    DestroyObjectImmediate(settings);
}

INSTANTIATE_TEST_SUITE_P(Devices, SpotCookieOnGles, ::testing::Values(2, 3), VersionName);
