#pragma once
// Scenes built in code with shaders made from text for the camera tests: a camera at the
// origin looking down +z, mesh renderers of the test quad with materials of those
// shaders, lights. The device is the recording one unless a test makes another current.
#include "runtime/gfx/programs/GpuProgram.h"
#include "runtime/gfx/surface/SurfaceServices.h"
#include "runtime/objects/GameObject.h"
#include "runtime/player/ObjectDestruction.h"
#include "runtime/render/CameraCullOutput.h"
#include "runtime/render/CameraRegistry.h"
#include "runtime/render/CameraRenderLoop.h"
#include "runtime/render/MeshFilter.h"
#include "runtime/render/MeshRenderer.h"
#include "runtime/render/SceneTestFixture.h"
#include "runtime/render/culling/CullingScene.h"
#include "runtime/render/lighting/Light.h"
#include "runtime/shaders/Material.h"
#include "runtime/shaders/PropertySheet.h"
#include "runtime/shaders/RuntimeShader.h"
#include "runtime/shaders/Shader.h"
#include "runtime/render/UnlitColorShaderText.h"
#include "runtime/shaders/ShaderKeywords.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace scene_test
{
// A device program standing in for a compiled one on the recording device.
class StandInProgram : public GpuProgram
{
public:
    StandInProgram() { m_ProgramType = 6; }
    void ApplyGpuProgram(const GpuProgramParamList&, const uint8_t*) override {}
};

// The shared scene fixture with shaders: the shader globals reset around each test,
// stand-in programs on the recording device, materials of shaders made from text and
// lights. Windows of 128 x 128 pixels.
class SceneFixture : public render_test::SceneFixture
{
protected:
    void SetUp() override
    {
        render_test::SceneFixture::SetUp();
        static int combinersObject;
        device.combinersAnswer.object = &combinersObject; // passes are accepted
        m_SavedCreators = GetGpuProgramCreators();
        GetGpuProgramCreators().createGlsl = [](const std::string&, CreateGpuProgramOutput&) -> GpuProgram* {
            return new StandInProgram();
        };
        ShaderLang::ResetGlobalsForTests();
        ShaderLang::InitializeGlobals();
        RegisterRenderLoopKeywords(); // as the start-up does for the fresh keyword registry
        g_GlobalShaderKeywords.Reset();
        SetCameraWindowRect(Rectf(0, 0, 128, 128));
    }
    void TearDown() override
    {
        render_test::SceneFixture::TearDown();
        ShaderLang::ResetGlobalsForTests();
        RegisterRenderLoopKeywords();
        g_GlobalShaderKeywords.Reset();
        GetGpuProgramCreators() = m_SavedCreators;
    }

    Shader* MakeShader(const std::string& text)
    {
        auto* shader = static_cast<Shader*>(Object::Produce(Shader::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        m_Objects.push_back(shader->GetInstanceID());
        EXPECT_TRUE(shader->SetScriptText(text, false)) << text;
        return shader;
    }
    Vanta::Material* MakeMaterial(Shader* shader, const ColorRGBAf& color, int customQueue = -1)
    {
        auto* material = static_cast<Vanta::Material*>(
            Object::Produce(Vanta::Material::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        m_Objects.push_back(material->GetInstanceID());
        material->Reset();
        material->SetShader(shader);
        material->SetCustomRenderQueue(customQueue);
        material->SetColor(FastPropertyName("_Color"), color);
        return material;
    }
    // A renderer of the quad at the position, on the layer, with one material.
    MeshRenderer* MakeRenderer(const char* name, const Vector3f& position, Vanta::Material* material, int layer = 0)
    {
        const std::vector<Vanta::Material*> materials = {material};
        return render_test::SceneFixture::MakeRenderer(name, position, layer, &materials);
    }
    Light* MakeLight(const char* name, int type, const Vector3f& position, float range = 10.0f)
    {
        GameObject* gameObject = NewObject(name, position);
        Light* light = Add<Light>(*gameObject);
        light->SetType(type);
        light->SetRange(range);
        gameObject->Activate();
        return light;
    }

    GpuProgramCreators m_SavedCreators;
};
} // namespace scene_test
