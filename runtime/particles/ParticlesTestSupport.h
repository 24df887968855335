#pragma once
// Particle systems in game objects for the particle tests: the object model started
// with the render and particle classes, a fixed frame clock, the frames the player
// loop would run, and the quality level's raycast budget.
#include "runtime/assets/AssetLoading.h"
#include "runtime/assets/QualitySettings.h"
#include "runtime/core/threads/JobScheduler.h"
#include "runtime/gfx/texture/Texture.h"
#include "runtime/objects/GameObject.h"
#include "runtime/objects/ManagerSlots.h"
#include "runtime/objects/ObjectModelTestSupport.h"
#include "runtime/objects/Transform.h"
#include "runtime/particles/ParticleSystem.h"
#include "runtime/player/ObjectDestruction.h"
#include "runtime/player/PlayerStartup.h"
#include "runtime/render/Camera.h"
#include "runtime/shaders/ProgramTextAsset.h"

#include <gtest/gtest.h>

#include <vector>

namespace particles_test
{
class ParticleFixture : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        static bool s_Added = false;
        if (!s_Added)
        {
            AddClassRegistration(&RegisterGraphicsClasses);
            AddClassRegistration(&RegisterShaderClasses);
            AddClassRegistration(&RegisterAssetClasses);
            AddClassRegistration(&RegisterRenderClasses);
            AddClassRegistration(&RegisterParticleClasses);
            s_Added = true;
        }
        objects_test::StartObjectModel(&RegisterBuiltinClasses);
    }
    void SetUp() override
    {
        ResetParticleSeedCounter();
        SetParticleFixedFrameDelta(&m_Delta);
        SetParticleJobScheduler(nullptr);
        m_SavedQuality = GetManagerInSlot(kQualitySettingsSlot);
    }
    void TearDown() override
    {
        ParticleSystem::SyncJobs(1.0f);
        for (auto it = m_Objects.rbegin(); it != m_Objects.rend(); ++it)
            if (Object* object = Object::FindByInstanceID(*it))
            {
                if (object->GetClassID() == kClassGameObject)
                    objects_test::DestroyHierarchy(static_cast<GameObject*>(object));
                else
                    DestroyObjectImmediate(object);
            }
        m_Objects.clear();
        SetManagerInSlot(kQualitySettingsSlot, m_SavedQuality);
        SetParticleFixedFrameDelta(nullptr);
        SetParticleJobScheduler(nullptr);
        GetActiveParticleSystemList().updatePending = false;
    }

    // A particle system in a new game object (activated unless asked otherwise); its
    // defaults are those of a system made in code, with the given seed.
    ParticleSystem* MakeSystem(const char* name = "System", bool active = true, uint32_t seed = 1)
    {
        GameObject* gameObject = objects_test::NewGameObjectWithTransform(name);
        m_Objects.push_back(gameObject->GetInstanceID());
        auto* system = static_cast<ParticleSystem*>(Object::Produce(ParticleSystem::kClassID, 0, kMemBaseObject, 0));
        system->GetSettings().randomSeed = seed;
        gameObject->AddComponentInternal(system);
        if (active)
            gameObject->Activate();
        return system;
    }

    // One frame as the player loop runs it: begin, then end.
    void RunFrame(float delta)
    {
        m_Delta = delta;
        ParticleSystem::BeginUpdateAll();
        ParticleSystem::EndUpdateAll();
    }

    // A quality settings manager whose current level has the budget.
    void SetRaycastBudget(int budget)
    {
        auto* settings = static_cast<QualitySettings*>(Object::Produce(QualitySettings::kClassID, 0, kMemBaseObject, 0));
        m_Objects.insert(m_Objects.begin(), settings->GetInstanceID());
        QualitySetting level;
        level.particleRaycastBudget = budget;
        settings->m_QualitySettings = {level};
        settings->m_CurrentQuality = 0;
        SetManagerInSlot(kQualitySettingsSlot, settings);
    }

    float m_Delta = 1.0f / 60.0f;
    std::vector<InstanceID> m_Objects;
    Object* m_SavedQuality = nullptr;
};
} // namespace particles_test
