#pragma once
// Cameras in game objects for the render layer's tests: the object model started with
// the render classes, cameras made as components of active game objects, and the
// record of the cameras that received "OnPreCull" (culled by the render step).
#include "runtime/gfx/rendertexture/RenderTexture.h"
#include "runtime/gfx/surface/SurfaceServices.h"
#include "runtime/gfx/texture/Texture.h"
#include "runtime/objects/GameObject.h"
#include "runtime/objects/MessageRegistry.h"
#include "runtime/objects/ObjectModelTestSupport.h"
#include "runtime/objects/Transform.h"
#include "runtime/player/ObjectDestruction.h"
#include "runtime/player/PlayerStartup.h"
#include "runtime/render/Camera.h"
#include "runtime/render/CameraRegistry.h"
#include "runtime/render/RenderServices.h"
#include "runtime/shaders/ProgramTextAsset.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace render_test
{
inline std::vector<InstanceID>& Culled()
{
    static std::vector<InstanceID> culled;
    return culled;
}

inline void RecordPreCull(Object* receiver, int, MessageData&)
{
    Culled().push_back(receiver->GetInstanceID());
}

class CameraFixture : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        AddClassRegistration(&RegisterGraphicsClasses);
        AddClassRegistration(&RegisterShaderClasses);
        AddClassRegistration(&RegisterRenderClasses);
        objects_test::StartObjectModel(&RegisterBuiltinClasses);
    }
    void SetUp() override
    {
        objects_test::RebuildMessageRegistry(
            [] { RegisterMessageHandler(Camera::kClassID, kOnPreCull, &RecordPreCull, 0); });
        Culled().clear();
        ASSERT_NE(GetCameraRegistryPtr(), nullptr);
        m_SavedWindow = GetWindowRect();
        SetCameraWindowRect(Rectf(0, 0, 100, 100));
    }
    void TearDown() override
    {
        for (auto it = m_Objects.rbegin(); it != m_Objects.rend(); ++it)
            if (Object* object = Object::FindByInstanceID(*it))
                DestroyObjectImmediate(object);
        m_Objects.clear();
        // The registry back to empty for the next test.
        DestroyCameraRegistry();
        CreateCameraRegistry();
        SetCameraRegistryHooks(nullptr);
        SetCameraWindowRect(m_SavedWindow);
    }

    // A camera (reset to its defaults) in a new active game object.
    Camera* MakeCamera(const char* name, float depth = 0.0f, bool active = true)
    {
        GameObject* gameObject = objects_test::NewGameObjectWithTransform(name);
        m_Objects.push_back(gameObject->GetInstanceID());
        auto* camera = static_cast<Camera*>(Object::Produce(Camera::kClassID, 0, kMemBaseObject, 0));
        camera->Reset();
        camera->SetDepth(depth);
        gameObject->AddComponentInternal(camera);
        if (active)
            gameObject->Activate();
        return camera;
    }

    // A render texture of the size (not created), destroyed with the test.
    RenderTexture* MakeRenderTexture(int width, int height)
    {
        auto* texture = static_cast<RenderTexture*>(Object::Produce(RenderTexture::kClassID, 0, kMemBaseObject, 0));
        m_Objects.insert(m_Objects.begin(), texture->GetInstanceID());
        texture->SetWidth(width);
        texture->SetHeight(height);
        return texture;
    }

    static std::vector<InstanceID> Ids(std::initializer_list<Camera*> cameras)
    {
        std::vector<InstanceID> ids;
        for (Camera* camera : cameras)
            ids.push_back(camera->GetInstanceID());
        return ids;
    }

    std::vector<InstanceID> m_Objects;
    Rectf m_SavedWindow{};
};
} // namespace render_test
