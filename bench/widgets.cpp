// The widget toolkit's batching: one frame of a panel of 1,000 sprites of one atlas
// whose parent moved (the change scan, 1,000 geometry re-transforms, the refill of
// the one material and the mesh upload) beside a plain C++ loop that transforms the
// same 4,000 vertices by the same matrix and sets them, their texture coordinates,
// colours and indices on a mesh.
#include "api/GameObject.h"
#include "api/Material.h"
#include "api/Mesh.h"
#include "api/Textures.h"
#include "api/Transform.h"
#include "game/widgets/UIPanel.h"
#include "game/widgets/UISprite.h"
#include "objrt/gc.h"
#include "objrt/icalls.h"
#include "runtime/core/threads/Thread.h"
#include "runtime/gfx/device/GfxDeviceTestSupport.h"
#include "runtime/gfx/programs/GpuProgram.h"
#include "runtime/gfx/surface/ScreenManager.h"
#include "runtime/gfx/texture/Texture.h"
#include "runtime/player/PlayerStartup.h"
#include "runtime/player/PlayerTestSupport.h"
#include "runtime/render/Camera.h"
#include "runtime/scripting/RiziManager.h"
#include "runtime/scripting/ScriptingRuntime.h"
#include "runtime/shaders/ProgramTextAsset.h"
#include "runtime/shaders/PropertySheet.h"
#include "runtime/shaders/ScriptMapper.h"
#include "runtime/shaders/Shader.h"
#include "runtime/shaders/ShaderKeywords.h"

#include "bench/support/RatioReporter.h"

#include <cstdio>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

namespace
{
using objrt::Ref;
namespace VE = VantaEngine;

constexpr int kSprites = 1000;
constexpr int kVertices = 4 * kSprites;

// The toolkit's widget shader, from its bundle's sources.
std::string ShaderText()
{
    std::ifstream in(std::string(VANTA_WIDGET_SHADERS) + "/TransparentColored.shader", std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

class StandInProgram : public GpuProgram
{
public:
    StandInProgram() { m_ProgramType = 6; }
    void ApplyGpuProgram(const GpuProgramParamList&, const uint8_t*) override {}
};

// Keeping objects across level loads belongs to level switching, which the
// benchmark does not run.
void KeepAcrossLoads(System::Object*) {}

int32_t ScreenWidth()
{
    return 720;
}
int32_t ScreenHeight()
{
    return 1280;
}

struct Scene
{
    std::unique_ptr<player_test::PlayerFixture> player;
    Ref<VE::GameObject> parent;
    Ref<game::UIPanel> panel;
    Ref<VE::Material> material;
    Ref<VE::Mesh> mesh;
};

Scene& TheScene()
{
    static Scene* s_Scene = [] {
        auto* scene = new Scene();
        scene->player = std::make_unique<player_test::PlayerFixture>();
        auto* registry = static_cast<RiziManager*>(
            Object::Produce(RiziManager::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        registry->SetAssemblyNames({"VantaEngine.dll", "MorvaKits.dll", "Morva.dll"});
        registry->PostLoad(0);
        SetScreenManager(std::make_unique<ScreenManager>());
        GetScreenManager().SetScreenSize(720, 1280);
        objrt::icalls::Add("VantaEngine.Screen::get_width", &ScreenWidth);
        objrt::icalls::Add("VantaEngine.Screen::get_height", &ScreenHeight);
        if (objrt::icalls::Resolve("VantaEngine.Object::DontDestroyOnLoad(VantaEngine.Object)") == nullptr)
            objrt::icalls::Add("VantaEngine.Object::DontDestroyOnLoad(VantaEngine.Object)", &KeepAcrossLoads);
        auto* mapper = player_test::CreateManagerFromCode<ScriptMapper>(kScriptMapperSlot);
        auto* shader = static_cast<Shader*>(Object::Produce(Shader::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        shader->SetScriptText(ShaderText(), false);
        mapper->GetShaders().objectToName[PPtr<Shader>(shader)] = "Unlit/Transparent Colored";
        mapper->RebuildNameIndex();

        scene->material =
            objrt::New<VE::Material>(VE::Shader::Find(System::String::NewUtf8("Unlit/Transparent Colored")));
        scene->material->set_name(System::String::NewUtf8("Atlas"));
        scene->material->set_mainTexture(objrt::New<VE::Texture2D>(256, 256));
        Ref<game::UIAtlas> atlas = objrt::New<VE::GameObject>(System::String::NewUtf8("Atlas"))->AddComponent<game::UIAtlas>();
        atlas->material = scene->material;
        Ref<game::UIAtlas::Sprite> sprite = objrt::New<game::UIAtlas::Sprite>();
        sprite->name = System::String::NewUtf8("cell");
        sprite->outer = VE::Rect(0, 0, 32, 32);
        sprite->inner = VE::Rect(0, 0, 32, 32);
        atlas->sprites->Add(sprite);

        Ref<VE::GameObject> root = objrt::New<VE::GameObject>(System::String::NewUtf8("Root"));
        Ref<VE::GameObject> panelObject = objrt::New<VE::GameObject>(System::String::NewUtf8("Panel"));
        panelObject->get_transform()->set_parent(root->get_transform());
        scene->panel = panelObject->AddComponent<game::UIPanel>();
        scene->parent = objrt::New<VE::GameObject>(System::String::NewUtf8("Parent"));
        scene->parent->get_transform()->set_parent(panelObject->get_transform());
        for (int i = 0; i < kSprites; ++i)
        {
            Ref<VE::GameObject> go = objrt::New<VE::GameObject>(System::String::NewUtf8("Sprite"));
            go->get_transform()->set_parent(scene->parent->get_transform());
            go->get_transform()->set_localPosition(VE::Vector3(float(i % 40) * 12.0f, float(i / 40) * 12.0f, 0));
            go->get_transform()->set_localScale(VE::Vector3(10, 10, 1));
            Ref<game::UISprite> s = go->AddComponent<game::UISprite>();
            s->set_atlas(atlas);
        }
        for (int i = 0; i < 3; ++i)
            scene->player->Frame();
        if (!scene->material->get_mainTexture())
            std::fprintf(stderr, "bench_widgets: the atlas material has no texture\n");
        scene->mesh = objrt::New<VE::Mesh>();
        return scene;
    }();
    return *s_Scene;
}

void BM_PanelRebuild(benchmark::State& state)
{
    Scene& scene = TheScene();
    Ref<VE::Transform> parent = scene.parent->get_transform();
    float x = 0;
    for (auto _ : state)
    {
        x = x == 0 ? 1.0f : 0.0f;
        parent->set_localPosition(VE::Vector3(x, 0, 0));
        scene.panel->LateUpdate();
    }
    state.SetItemsProcessed(state.iterations() * kSprites);
}

void BM_Baseline_PlainFill(benchmark::State& state)
{
    Scene& scene = TheScene();
    using VE::Vector2;
    using VE::Vector3;
    Ref<objrt::Array<Vector3>> local = objrt::Array<Vector3>::New(kVertices);
    for (int i = 0; i < kSprites; ++i)
    {
        const Vector3 p(float(i % 40) * 12.0f - 5.0f, float(i / 40) * 12.0f + 5.0f, 0);
        local->Data()[4 * i + 0] = p + Vector3(10, 0, 0);
        local->Data()[4 * i + 1] = p + Vector3(10, -10, 0);
        local->Data()[4 * i + 2] = p + Vector3(0, -10, 0);
        local->Data()[4 * i + 3] = p;
    }
    Ref<objrt::Array<Vector3>> verts = objrt::Array<Vector3>::New(kVertices);
    Ref<objrt::Array<Vector2>> uvs = objrt::Array<Vector2>::New(kVertices);
    Ref<objrt::Array<VE::Color32>> cols = objrt::Array<VE::Color32>::New(kVertices);
    Ref<objrt::Array<int32_t>> indices = objrt::Array<int32_t>::New(kVertices / 2 * 3);
    for (int v = 0, at = 0; v < kVertices; v += 4)
        for (int d : {0, 1, 2, 2, 3, 0})
            indices->Data()[at++] = v + d;
    Ref<VE::Transform> parent = scene.parent->get_transform();
    float x = 0;
    for (auto _ : state)
    {
        x = x == 0 ? 1.0f : 0.0f;
        parent->set_localPosition(VE::Vector3(x, 0, 0));
        const VE::Matrix4x4 m = parent->get_localToWorldMatrix();
        for (int i = 0; i < kVertices; ++i)
        {
            verts->Data()[i] = m.MultiplyPoint3x4(local->Data()[i]);
            uvs->Data()[i] = Vector2(float(i & 1), float((i >> 1) & 1));
            cols->Data()[i] = VE::Color32(255, 255, 255, 255);
        }
        scene.mesh->set_vertices(verts);
        scene.mesh->set_uv(uvs);
        scene.mesh->set_colors32(cols);
        scene.mesh->set_triangles(indices);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kSprites);
}
} // namespace

BENCHMARK(BM_PanelRebuild)->Name("PanelRebuild/1000");
BENCHMARK(BM_Baseline_PlainFill)->Name("Baseline/PanelRebuild/plain_transform_and_mesh_set_4000_vertices");

int main(int argc, char** argv)
{
    Thread::SetCurrentThreadAsMainThread();
    AddClassRegistration(&RegisterGraphicsClasses);
    AddClassRegistration(&RegisterShaderClasses);
    AddClassRegistration(&RegisterRenderClasses);
    InstallScriptingHooks();
    InitScriptingRuntime();
    static gfx_test::RecordingGfxDevice device;
    static int combinersObject;
    device.combinersAnswer.object = &combinersObject;
    SetCurrentGfxDevice(&device);
    GetGpuProgramCreators().createGlsl = [](const std::string&, CreateGpuProgramOutput&) -> GpuProgram* {
        return new StandInProgram();
    };
    ShaderLang::InitializeGlobals();
    vanta::bench::RunWithBaselines(argc, argv, "Widget panel relative to its baseline:",
                                   {{"PanelRebuild/1000", "Baseline/PanelRebuild/plain_transform_and_mesh_set_4000_vertices"}});
    return 0;
}
