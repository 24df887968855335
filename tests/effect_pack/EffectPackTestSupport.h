#pragma once
// The scene around an effect-pack test: the mobile-controls shell (a 320 x 480 point
// view over a 640 x 960 pixel screen, the player loop on the virtual clock, physics)
// with particle systems and lights, and helpers that make meshes, materials, particle
// effects and lights.
#include "api/Light.h"
#include "api/Material.h"
#include "api/Mesh.h"
#include "api/ParticleSystem.h"
#include "api/Renderer.h"
#include "api/standard-assets/effect-pack/DemoControls.h"
#include "api/standard-assets/effect-pack/SpawnSystem.h"
#include "runtime/particles/ParticleSystem.h"
#include "runtime/render/lighting/Light.h"
#include "runtime/shaders/Material.h"
#include "runtime/shaders/Shader.h"
#include "runtime/text/Font.h"
#include "runtime/assets/BuiltinResourceFileTestSupport.h"
#include "runtime/assets/BuiltinResources.h"
#include "runtime/imgui/GUIStyle.h"
#include "runtime/text/TextGeneratorCache.h"
#include "tests/support/TempDir.h"
#include "tests/mobile_controls/MobileControlsTestSupport.h"

#include <vector>


namespace effect_pack_test
{
using namespace mobile_test;
namespace EP = effect_pack;

class EffectPackTest : public MobileControlsTest
{
protected:
    static void SetUpTestSuite()
    {
        MobileControlsTest::SetUpTestSuite();
        AddClassRegistration(&RegisterParticleClasses);
        AddClassRegistration(&RegisterLightClass);
        AddClassRegistration(&RegisterTextClasses);
    }
    void SetUp() override
    {
        MobileControlsTest::SetUp();
        // The fixture cleared the loop's hooks: the particle steps put back.
        InstallParticleServices();
        // The default skin and the built-in font for the demos' immediate-mode rows.
        ASSERT_TRUE(assets_test::InstallBuiltinResourceFile(m_Dir / "vanta default resources"));
        InitializeBuiltinResources();
        m_Registry->SetAssemblyNames({"VantaEngine.dll", "VantaEngine.UI.dll", "VantaEngine.StandardAssets.dll",
                                      TestImage()});
        EP::EFX_SpawnSystem::S().instance = nullptr;
        EP::EFX_Demo_RotateCamera::S().rotating = true;
    }
    void TearDown() override
    {
        EP::EFX_SpawnSystem::S().instance = nullptr;
        EP::EFX_Demo_RotateCamera::S().rotating = true;
        MobileControlsTest::TearDown();
        TextGeneratorCache::FlushAll();
        for (Vanta::Material* material : {GetGUIStyleBackgroundMaterial(), GetGUIStyleTextMaterial()})
            if (material)
                DestroyObjectNow(material);
        CleanupGUIStyles();
        assets_test::UnloadBuiltinResources();
        for (InstanceID id : m_Assets)
            if (Object* asset = Object::FindByInstanceID(id))
                DestroyObjectNow(asset);
    }
    const char* TestImage() const override { return "effect-pack-tests.dll"; }

    // A material of a shader without passes, named.
    Ref<VE::Material> NewMaterial(const char* name)
    {
        auto* shader = static_cast<Shader*>(Object::Produce(Shader::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        shader->SetScriptText("Shader \"Test/Plain\" { SubShader { Pass { } } }", false);
        m_Assets.push_back(shader->GetInstanceID());
        Ref<VE::Material> material =
            objrt::New<VE::Material>(Ref<VE::Shader>::FromRaw(GetScriptingWrapper(shader)));
        material->set_name(System::String::NewUtf8(name));
        m_Assets.push_back(material->GetInstanceID());
        return material;
    }
    // A particle system on the object: emitting `rate` a second for `length` seconds,
    // particles living `lifetime` seconds, playing on awake.
    static ::ParticleSystem* Particles(::GameObject* gameObject, float length, float rate, float lifetime, bool loop)
    {
        auto* system = AddNative<::ParticleSystem>(gameObject);
        system->GetSettings().lengthInSec = length;
        system->GetSettings().looping = loop;
        system->GetEmissionModule().rate.scalar = rate;
        system->GetInitialModule().startLifetime.scalar = lifetime;
        system->Play();
        return system;
    }
    static ::Light* LightOn(::GameObject* gameObject, float intensity)
    {
        auto* light = AddNative<::Light>(gameObject);
        Script(gameObject)->get_light()->set_intensity(intensity);
        return light;
    }

    std::vector<InstanceID> m_Assets;
    vanta::test::TempDir m_Dir;
};
} // namespace effect_pack_test
