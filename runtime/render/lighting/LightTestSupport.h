#pragma once
// Lights in game objects for the lighting tests: the render and asset classes started,
// the light registry made for each test and destroyed after it, a quality level with
// a shadow distance, and lights made as components of active game objects.
#include "runtime/assets/AssetLoading.h"
#include "runtime/assets/QualitySettings.h"
#include "runtime/gfx/texture/Texture.h"
#include "runtime/objects/ManagerSlots.h"
#include "runtime/render/RenderTestSupport.h"
#include "runtime/render/lighting/Light.h"
#include "runtime/render/lighting/LightRegistry.h"
#include "runtime/shaders/ShaderKeywords.h"

namespace light_test
{
inline int& ColorSpace()
{
    static int space = 0;
    return space;
}

class LightFixture : public render_test::CameraFixture
{
protected:
    static void SetUpTestSuite()
    {
        AddClassRegistration(&RegisterAssetClasses);
        CameraFixture::SetUpTestSuite();
    }
    void SetUp() override
    {
        CameraFixture::SetUp();
        LightRegistry::Create();
        m_SavedKeywords = g_GlobalShaderKeywords;
        m_SavedQuality = GetManagerInSlot(kQualitySettingsSlot);
        m_Quality = static_cast<QualitySettings*>(Object::Produce(QualitySettings::kClassID, 0, kMemBaseObject, 0));
        QualitySetting level;
        level.pixelLightCount = 2;
        level.shadowDistance = 50.0f;
        level.shadowProjection = 0;
        m_Quality->m_QualitySettings = {level};
        m_Quality->m_CurrentQuality = 0;
        SetManagerInSlot(kQualitySettingsSlot, m_Quality);
        SetLinearColorSpace(false);
    }
    void TearDown() override
    {
        CameraFixture::TearDown();
        LightRegistry::Destroy();
        SetManagerInSlot(kQualitySettingsSlot, m_SavedQuality);
        DestroyObjectImmediate(m_Quality);
        SetTextureSystemHooks(nullptr);
        SetLightEffectHooks(nullptr);
        SetLightSettingsHooks(nullptr);
        g_GlobalShaderKeywords = m_SavedKeywords;
    }

    QualitySetting& Quality() { return m_Quality->m_QualitySettings[0]; }

    static void SetLinearColorSpace(bool linear)
    {
        ColorSpace() = linear ? 1 : 0;
        TextureSystemHooks hooks;
        hooks.getActiveColorSpace = [] { return ColorSpace(); };
        SetTextureSystemHooks(&hooks);
    }

    // A light reset to its defaults, of the type, at the position, in a new game object
    // (active unless asked otherwise).
    Light* MakeLight(int type, const Vector3f& position = Vector3f(0, 0, 0), bool active = true,
                     const char* name = "light")
    {
        GameObject* gameObject = objects_test::NewGameObjectWithTransform(name);
        m_Objects.push_back(gameObject->GetInstanceID());
        gameObject->GetTransformComponent()->SetPosition(position);
        auto* light = static_cast<Light*>(Object::Produce(Light::kClassID, 0, kMemBaseObject, 0));
        light->Reset();
        light->SetType(type);
        gameObject->AddComponentInternal(light);
        if (active)
            gameObject->Activate();
        return light;
    }

    // Registry order as a list.
    static std::vector<Light*> Registered()
    {
        std::vector<Light*> lights;
        if (LightRegistry* registry = GetLightRegistryPtr())
            registry->ForEach([&](Light& light) { lights.push_back(&light); });
        return lights;
    }

    QualitySettings* m_Quality = nullptr;
    Object* m_SavedQuality = nullptr;
    ShaderKeywordSet m_SavedKeywords;
};
} // namespace light_test
