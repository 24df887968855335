// The demo level's two drawing scripts on a real OpenGL ES device over headless EGL,
// outside the player: RenderDemo builds its triangle and turns its own copy of the red
// material purple in Start (run by the player's loop), GLDemo draws the teal quad after
// the camera rendered; the back buffer reads back both colours where they were drawn,
// and the clear colour around them.
#include "game/demo/DemoRendering.h"
#include "runtime/player/GameObjectUtility.h"
#include "runtime/player/PlayerTestSupport.h"
#include "runtime/render/GlesSceneTestSupport.h"
#include "runtime/scripting/RiziBehaviour.h"
#include "runtime/scripting/RiziManager.h"
#include "runtime/scripting/RiziScript.h"
#include "runtime/shaders/ScriptMapper.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace
{
using namespace gles_scene_test;

// The demo's "Demo/Unlit Color": `_Color`, back faces culled.
const char kDemoUnlitColor[] = R"(Shader "Demo/Unlit Color" {
    Properties { _Color ("Color", Color) = (1, 1, 1, 1) }
    SubShader {
        Tags { "RenderType" = "Opaque" }
        Pass {
            Program "vp" {
                SubProgram "gles " {
                    Bind "vertex" Vertex
                    "!!GLES
#ifdef VERTEX
attribute vec4 _glesVertex;
uniform highp mat4 glstate_matrix_mvp;
void main() { gl_Position = glstate_matrix_mvp * _glesVertex; }
#endif
#ifdef FRAGMENT
uniform lowp vec4 _Color;
void main() { gl_FragColor = _Color; }
#endif
"
                }
                SubProgram "gles3 " {
                    Bind "vertex" Vertex
                    "!!GLES3
#ifdef VERTEX
in vec4 _glesVertex;
uniform highp mat4 glstate_matrix_mvp;
void main() { gl_Position = glstate_matrix_mvp * _glesVertex; }
#endif
#ifdef FRAGMENT
uniform lowp vec4 _Color;
out mediump vec4 _glesFragColor;
void main() { _glesFragColor = _Color; }
#endif
"
                }
            }
        }
    }
    Fallback Off
})";

class DemoScriptsOnGles : public SceneOnGles
{
protected:
    void SetUp() override
    {
        SceneOnGles::SetUp();
        if (HasFatalFailure())
            return;
        m_Player = std::make_unique<player_test::PlayerFixture>();
        m_Registry = static_cast<RiziManager*>(
            Object::Produce(RiziManager::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        m_Registry->SetAssemblyNames({"VantaEngine.dll", "Morva.dll"});
        m_Registry->PostLoad(0);
        m_Mapper = player_test::CreateManagerFromCode<ScriptMapper>(kScriptMapperSlot);
    }
    void ReleaseDeviceObjects() override
    {
        // The scripts' own materials and meshes hold device programs and buffers.
        for (int classID : {RiziScript::kClassID, Vanta::Material::kClassID, Mesh::kClassID})
        {
            std::vector<Object*> left;
            Object::FindObjectsOfClass(classID, &left, 0);
            for (Object* object : left)
                DestroyObjectNow(object);
        }
        if (m_Mapper)
            DestroyObjectNow(m_Mapper);
        if (RiziManager* registry = GetRiziManagerPtr())
            DestroyObjectNow(registry);
        m_Player.reset();
    }

    void AddScript(GameObject& gameObject, objrt::ClassInfo* klass)
    {
        CreateRiziScriptForClass(klass);
        std::string error;
        EXPECT_NE(AddComponentWithRequirements(gameObject, kClassRiziBehaviour,
                                               reinterpret_cast<ScriptingClassPtr>(klass), &error),
                  nullptr)
            << error;
    }

    std::unique_ptr<player_test::PlayerFixture> m_Player;
    RiziManager* m_Registry = nullptr;
    ScriptMapper* m_Mapper = nullptr;
};

TEST_P(DemoScriptsOnGles, TheScriptTriangleAndTheGLQuadReadBackInTheirColours)
{
    Shader* shader = MakeShader(kDemoUnlitColor);
    m_Mapper->GetShaders().objectToName[PPtr<Shader>(shader)] = "Demo/Unlit Color";
    m_Mapper->RebuildNameIndex();
    Vanta::Material* red = MakeMaterial(shader, ColorRGBAf(1, 0, 0, 1));

    // "Script Mesh" at the origin: a filter without a mesh, a renderer with the red material.
    GameObject* holder = NewObject("Script Mesh", Vector3f(0, 0, 0));
    Add<MeshFilter>(*holder);
    MeshRenderer* renderer = Add<MeshRenderer>(*holder);
    renderer->SetMaterialCount(1);
    renderer->SetMaterialAt(0, PPtr<Vanta::Material>(red));
    AddScript(*holder, game::RenderDemo::StaticClass());
    holder->Activate();

    // The camera looks down +z at the triangle's middle and clears to white.
    Camera* camera = MakeCamera();
    camera->GetGameObject().GetTransformComponent()->SetPosition(Vector3f(0, 3.75f, -5));
    camera->SetClearFlags(kClearSolidColor);
    camera->SetBackgroundColor(ColorRGBAf(1, 1, 1, 1));
    AddScript(camera->GetGameObject(), game::GLDemo::StaticClass());

    // The loop's first frame runs Start: the triangle and the purple copy.
    ASSERT_TRUE(m_Player->Frame());
    ASSERT_NE(renderer->GetMaterial(0), PPtr<Vanta::Material>(red)) << "the renderer's own copy";
    FlushRendererUpdates();
    CameraCullOutput output;
    camera->Cull(output);
    ASSERT_EQ(output.visibleNodes.Size(), 1u);
    camera->Render(output, kRenderFlagFullSetup);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));

    const Pixel white = {255, 255, 255, 255}, purple = {128, 0, 128, 255}, teal = {0, 128, 128, 255};
    // The triangle's centroid (0, 3.5, 0) is a little below the middle; the quad covers
    // 0.62-0.68 across and 0.60-0.68 up the viewport.
    EXPECT_TRUE(Near(At(64, 58), purple, 2)) << At(64, 58)[0] << " " << At(64, 58)[1] << " " << At(64, 58)[2];
    EXPECT_TRUE(Near(At(83, 82), teal, 2)) << At(83, 82)[0] << " " << At(83, 82)[1] << " " << At(83, 82)[2];
    // Outside both: the clear colour, below the triangle's base and left of the quad.
    EXPECT_EQ(At(64, 40), white);
    EXPECT_EQ(At(74, 82), white);
    for (int x : {0, kSize - 1})
        for (int y : {0, kSize - 1})
            EXPECT_EQ(At(x, y), white) << x << ", " << y;
}

INSTANTIATE_TEST_SUITE_P(Devices, DemoScriptsOnGles, ::testing::Values(2, 3), VersionName);
} // namespace
