#pragma once
// The camera effects' fixture on a real OpenGL ES 3 device over headless EGL: every
// effect shader of the content folder loaded under its name (and one with a program
// for another device only), the device facts the shell answers in the player with the
// half-float and depth formats switchable, the pools and registries the effects use,
// and helpers that make, fill and read back render textures.
#include "api/Camera.h"
#include "api/GL.h"
#include "api/GameObject.h"
#include "api/Graphics.h"
#include "api/Material.h"
#include "api/Textures.h"
#include "api/Transform.h"
#include "objrt/gc.h"
#include "runtime/assets/BuiltinResourceFileTestSupport.h"
#include "runtime/assets/BuiltinResources.h"
#include "objrt/icalls.h"
#include "runtime/gfx/rendertexture/RenderTexture.h"
#include "runtime/gfx/rendertexture/TempRenderTexturePool.h"
#include "runtime/gfx/texture/Texture2D.h"
#include "runtime/player/ObjectDestruction.h"
#include "runtime/player/PlayerTestSupport.h"
#include "runtime/render/GlesSceneTestSupport.h"
#include "runtime/render/RenderServices.h"
#include "runtime/player/GameObjectUtility.h"
#include "runtime/scripting/RiziBehaviour.h"
#include "runtime/scripting/RiziManager.h"
#include "runtime/scripting/RiziScript.h"
#include "runtime/shaders/ScriptMapper.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TempDir.h"
#include "api/standard-assets/effects/PostEffectsBase.h"
#include "api/standard-assets/effects/tests/EffectShaderFiles.h"
#include "runtime/shaders/Material.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace effects_test
{
using namespace gles_scene_test;
using objrt::Ref;
namespace VE = VantaEngine;
namespace SA = standard_assets;
using System::String;

inline std::string ShaderFile(const char* file)
{
    return effects_support::EffectShaderText(file);
}

// A pass for another device only: no program this device can run.
inline const char kOtherDeviceOnly[] = R"(Shader "Test/Other Device Only" {
    SubShader {
        Pass {
            Program "vp" {
                SubProgram "metal " {
                    "metal_vs
void main() {}
"
                }
            }
        }
    }
    Fallback Off
})";

constexpr int kSide = 64;

// The device facts the shell answers in the player, from the graphics capabilities,
// with the half-float and depth formats switchable by the tests.
struct DeviceFacts
{
    bool halfTextures = true;
    bool depthTextures = true;
    bool imageEffects = true;
    bool renderTextures = true;
    bool compute = false;  // compute shaders (with shader level 50) for the compute paths
};
inline DeviceFacts g_Facts;
inline bool FactsImageEffects()
{
    return g_Facts.imageEffects && GetGraphicsCaps().hasRenderToTexture;
}
inline bool FactsRenderTextures()
{
    return g_Facts.renderTextures && GetGraphicsCaps().hasRenderToTexture;
}
inline bool FactsFormat(int32_t format)
{
    if (format == 2)
        return g_Facts.halfTextures;
    if (format == 1)
        return g_Facts.depthTextures;
    return format >= 0 && format < kRTFormatCount && GetGraphicsCaps().supportsRenderTextureFormat[format];
}
inline int32_t FactsShaderLevel()
{
    return g_Facts.compute ? 50 : GetGraphicsCaps().shaderLevel;
}
inline bool FactsVolumeTextures()
{
    return GetGraphicsCaps().hasVolumeTextures;
}
inline bool FactsCompute()
{
    return g_Facts.compute;
}
template <class F> inline void StandIn(const char* name, F* fn)
{
    objrt::icalls::Fn current = objrt::icalls::Resolve(name);
    if (current == nullptr || current == reinterpret_cast<objrt::icalls::Fn>(fn))
        objrt::icalls::Add(name, fn);
}

// A record of the script blits and temporaries the effects ask for, kept while a test
// turns it on: the internal calls behind Graphics.Blit with a material and behind
// RenderTexture.GetTemporary pass through it (installed before the first call of the
// process, since each call site resolves its function once).
struct BlitRecord
{
    InstanceID material;
    int pass;
    ColorRGBAf watched; // the material's watched vector as the blit began
};
struct CallRecorder
{
    bool on = false;
    std::string watch = "_MainTex_TexelSize";
    std::vector<BlitRecord> blits;
    std::vector<std::pair<int, int>> temporaries;
    void (*blit)(void*, void*, void*, int32_t, bool) = nullptr;
    void* (*temporary)(int32_t, int32_t, int32_t, int32_t, int32_t, int32_t) = nullptr;
};
inline CallRecorder g_Calls;
inline void RecordedBlit(void* source, void* destination, void* material, int32_t pass, bool setTarget)
{
    if (g_Calls.on && material)
    {
        const InstanceID id =
            static_cast<VantaEngine::Object*>(static_cast<System::Object*>(material))->GetInstanceID();
        ColorRGBAf watched(0, 0, 0, 0);
        if (auto* native = dynamic_cast<Vanta::Material*>(Object::FindByInstanceID(id)))
            watched = native->GetColor(FastPropertyName(g_Calls.watch.c_str()));
        g_Calls.blits.push_back({id, pass, watched});
    }
    g_Calls.blit(source, destination, material, pass, setTarget);
}
inline void* RecordedTemporary(int32_t width, int32_t height, int32_t depth, int32_t format, int32_t readWrite,
                               int32_t antiAliasing)
{
    if (g_Calls.on)
        g_Calls.temporaries.emplace_back(width, height);
    return g_Calls.temporary(width, height, depth, format, readWrite, antiAliasing);
}
inline void InstallCallRecorder()
{
    static const bool installed = [] {
        g_Calls.blit = reinterpret_cast<void (*)(void*, void*, void*, int32_t, bool)>(
            objrt::icalls::Resolve("VantaEngine.Graphics::Internal_BlitMaterial"));
        g_Calls.temporary = reinterpret_cast<void* (*)(int32_t, int32_t, int32_t, int32_t, int32_t, int32_t)>(
            objrt::icalls::Resolve("VantaEngine.RenderTexture::GetTemporary"));
        if (!g_Calls.blit || !g_Calls.temporary)
            return false;
        objrt::icalls::Add("VantaEngine.Graphics::Internal_BlitMaterial",
                           reinterpret_cast<objrt::icalls::Fn>(&RecordedBlit));
        objrt::icalls::Add("VantaEngine.RenderTexture::GetTemporary",
                           reinterpret_cast<objrt::icalls::Fn>(&RecordedTemporary));
        return true;
    }();
    (void)installed;
}
// Turns the record on for a scope, empty.
struct Recording
{
    explicit Recording(const char* watch = "_MainTex_TexelSize")
    {
        g_Calls = CallRecorder{true, watch, {}, {}, g_Calls.blit, g_Calls.temporary};
    }
    ~Recording() { g_Calls.on = false; }
    // The passes blitted with the material, in order.
    std::vector<int> Passes(InstanceID material) const
    {
        std::vector<int> passes;
        for (const BlitRecord& b : g_Calls.blits)
            if (b.material == material)
                passes.push_back(b.pass);
        return passes;
    }
};

class EffectsOnGles : public SceneOnGles
{
protected:
    void SetUp() override
    {
        SceneOnGles::SetUp();
        if (HasFatalFailure())
            return;
        objrt::ResetStatics();
        // The built-in copy shader draws the plain blits.
        ASSERT_TRUE(assets_test::InstallBuiltinResourceFile(m_Dir / "vanta default resources"));
        InitializeBuiltinResources();
        InstallRenderServices();
        if (!GetTempRenderTexturePool())
        {
            CreateTempRenderTexturePool();
            m_OwnPool = true;
        }
        m_Player = std::make_unique<player_test::PlayerFixture>();
        m_Registry = static_cast<RiziManager*>(
            Object::Produce(RiziManager::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        m_Registry->SetAssemblyNames({"VantaEngine.dll", "VantaEngine.StandardAssets.dll"});
        m_Registry->PostLoad(0);
        m_Mapper = player_test::CreateManagerFromCode<ScriptMapper>(kScriptMapperSlot);
        // Every effect shader, found by the name its text declares.
        for (const auto& entry : std::filesystem::directory_iterator(VANTA_EFFECT_SHADERS))
        {
            const std::string file = entry.path().filename().string();
            if (entry.path().extension() != ".shader")
                continue;
            const std::string text = ShaderFile(file.c_str());
            const size_t open = text.find('"'), close = text.find('"', open + 1);
            ASSERT_NE(close, std::string::npos) << file;
            m_Mapper->GetShaders().objectToName[PPtr<Shader>(MakeShader(text))] = text.substr(open + 1, close - open - 1);
        }
        {
            // Refused by the device: made without the fixture's expectation that it loads.
            vanta::test::LogCapture quiet;
            auto* other =
                static_cast<Shader*>(Object::Produce(Shader::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
            m_Objects.push_back(other->GetInstanceID());
            other->SetScriptText(kOtherDeviceOnly, false);
            m_Mapper->GetShaders().objectToName[PPtr<Shader>(other)] = "Test/Other Device Only";
        }
        m_Mapper->RebuildNameIndex();
        g_Facts = DeviceFacts{};
        StandIn("VantaEngine.SystemInfo::get_supportsImageEffects", &FactsImageEffects);
        StandIn("VantaEngine.SystemInfo::get_supportsRenderTextures", &FactsRenderTextures);
        StandIn("VantaEngine.SystemInfo::SupportsRenderTextureFormat", &FactsFormat);
        StandIn("VantaEngine.SystemInfo::get_graphicsShaderLevel", &FactsShaderLevel);
        StandIn("VantaEngine.SystemInfo::get_supportsComputeShaders", &FactsCompute);
        StandIn("VantaEngine.SystemInfo::get_supports3DTextures", &FactsVolumeTextures);
        InstallCallRecorder();
        m_PoolBaseline = GetTempRenderTexturePool()->GetHandedOutCount();
    }
    void ReleaseDeviceObjects() override
    {
        SA::Quads::Cleanup();
        SA::Triangles::Cleanup();
        for (int classID : {GameObject::kClassID, Vanta::Material::kClassID, Mesh::kClassID, Texture2D::kClassID,
                            RenderTexture::kClassID})
        {
            std::vector<Object*> left;
            Object::FindObjectsOfClass(classID, &left, 0);
            std::vector<InstanceID> ids;
            for (Object* object : left)
                ids.push_back(object->GetInstanceID());
            for (InstanceID id : ids)
                if (Object* object = Object::FindByInstanceID(id))
                    classID == GameObject::kClassID ? DestroyObjectImmediate(object) : DestroyObjectNow(object);
        }
        if (m_Mapper)
            DestroyObjectNow(m_Mapper);
        if (RiziManager* registry = GetRiziManagerPtr())
            DestroyObjectNow(registry);
        m_Player.reset();
        if (m_OwnPool)
            DestroyTempRenderTexturePool();
        else if (GetTempRenderTexturePool())
            GetTempRenderTexturePool()->ReleaseAll();
        assets_test::UnloadBuiltinResources();
        objrt::ResetStatics();
        objrt::gc::Collect();
        objrt::gc::RunPendingFinalizers();
    }

    static Ref<VE::Shader> Find(const char* name) { return VE::Shader::Find(String::NewUtf8(name)); }

    // A camera object carrying the effect.
    template <class T> Ref<T> Effect()
    {
        Ref<VE::GameObject> go = objrt::New<VE::GameObject>(String::NewUtf8("Effects"));
        go->AddComponent<VE::Camera>();
        return go->AddComponent<T>();
    }

    // A render texture filled from a picture: black with a white square of side `spot`
    // in the middle (the whole image white when spot is the side).
    Ref<VE::RenderTexture> Picture(int spot)
    {
        Ref<VE::Texture2D> texture = objrt::New<VE::Texture2D>(kSide, kSide);
        Ref<objrt::Array<VE::Color>> pixels = objrt::Array<VE::Color>::New(kSide * kSide);
        const int lo = (kSide - spot) / 2, hi = lo + spot;
        for (int y = 0; y < kSide; ++y)
            for (int x = 0; x < kSide; ++x)
            {
                const bool in = x >= lo && x < hi && y >= lo && y < hi;
                pixels->Data()[y * kSide + x] = in ? VE::Color(1, 1, 1, 1) : VE::Color(0, 0, 0, 1);
            }
        texture->SetPixels(pixels);
        texture->Apply();
        Ref<VE::RenderTexture> rt = objrt::New<VE::RenderTexture>(kSide, kSide, 0, VE::RenderTextureFormat::ARGB32);
        VE::Graphics::Blit(texture, rt);
        return rt;
    }
    Ref<VE::RenderTexture> Target()
    {
        Ref<VE::RenderTexture> rt = objrt::New<VE::RenderTexture>(kSide, kSide, 0, VE::RenderTextureFormat::ARGB32);
        VE::Graphics::SetRenderTarget(rt);
        VE::GL::Clear(false, true, VE::Color(0, 0, 1, 1));
        return rt;
    }
    // The red channel of the render texture's pixels, 0 ... 255.
    std::vector<int> Red(Ref<VE::RenderTexture> rt)
    {
        VE::RenderTexture::set_active(rt);
        Ref<VE::Texture2D> read = objrt::New<VE::Texture2D>(kSide, kSide);
        read->ReadPixels(VE::Rect(0, 0, kSide, kSide), 0, 0);
        Ref<objrt::Array<VE::Color>> pixels = read->GetPixels();
        std::vector<int> red(kSide * kSide);
        for (int i = 0; i < kSide * kSide; ++i)
            red[i] = static_cast<int>(std::lround(pixels->Data()[i].r * 255));
        VE::RenderTexture::set_active(nullptr);
        return red;
    }
    static std::string All(const vanta::test::LogCapture& log)
    {
        std::string text;
        for (const std::string& line : log.Texts())
            text += line + "\n";
        return text;
    }
    size_t HandedOut() const { return GetTempRenderTexturePool()->GetHandedOutCount() - m_PoolBaseline; }

    vanta::test::TempDir m_Dir;
    bool m_OwnPool = false;
    std::unique_ptr<player_test::PlayerFixture> m_Player;
    RiziManager* m_Registry = nullptr;
    ScriptMapper* m_Mapper = nullptr;
    size_t m_PoolBaseline = 0;
};

} // namespace effects_test
