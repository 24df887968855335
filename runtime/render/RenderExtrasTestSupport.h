#pragma once
// The set-up of the line, trail, flare, halo and GUI texture tests: the mesh tests'
// object model and recording device, a camera in its own game object made current in
// the camera registry, components made from code in game objects, and the strip
// vertices the recording device drew.
#include "runtime/gfx/programs/ShaderChannels.h"
#include "runtime/gfx/surface/SurfaceServices.h"
#include "runtime/render/LineRenderer.h"
#include "runtime/render/MeshTestFixture.h"
#include "runtime/render/CameraRegistry.h"
#include "runtime/objects/GameObject.h"

#include <cstring>
#include <vector>

namespace extras_test
{
class ExtrasFixture : public mesh_test::MeshFixture
{
protected:
    void SetUp() override
    {
        MeshFixture::SetUp();
        m_SavedWindow = GetWindowRect();
        SetCameraWindowRect(Rectf(0, 0, 100, 100));
        m_Channels.Bind(kShaderChannelVertex, 0);
        m_Channels.Bind(kShaderChannelColor, 1);
        m_Channels.Bind(kShaderChannelTexCoord0, 2);
        m_CameraObject = NewObject("Camera", true);
        m_Camera = static_cast<Camera*>(Object::Produce(Camera::kClassID, 0, kMemBaseObject, 0));
        m_Camera->Reset();
        m_CameraObject->AddComponentInternal(m_Camera);
        GetCameraRegistry().SetCurrentCamera(m_Camera);
    }
    void TearDown() override
    {
        if (GetCameraRegistryPtr())
            GetCameraRegistry().SetCurrentCamera(nullptr);
        MeshFixture::TearDown();
        SetCameraWindowRect(m_SavedWindow);
    }

    // A game object with a transform, destroyed with the test (before the assets).
    GameObject* NewObject(const char* name, bool active = false)
    {
        GameObject* gameObject = objects_test::NewGameObjectWithTransform(name);
        m_Objects.insert(m_Objects.begin(), gameObject->GetInstanceID());
        if (active)
            gameObject->Activate();
        return gameObject;
    }
    // A component made from code (Reset run) on a new inactive game object.
    template <class T>
    T* NewComponent(const char* name = "Holder")
    {
        GameObject* gameObject = NewObject(name);
        auto* component = static_cast<T*>(Object::Produce(T::kClassID, 0, kMemBaseObject, 0));
        component->Reset();
        gameObject->AddComponentInternal(component);
        return component;
    }

    gfx_test::RecordingDynamicVBO& VBO() { return static_cast<gfx_test::RecordingDynamicVBO&>(device.GetDynamicVBO()); }
    // The vertices of the last drawn chunk, read as strip vertices.
    std::vector<StripVertex> LastStrip()
    {
        std::vector<StripVertex> out;
        if (VBO().drawn.empty())
            return out;
        const auto& chunk = VBO().drawn.back();
        out.resize(chunk.vertices.size() / sizeof(StripVertex));
        std::memcpy(out.data(), chunk.vertices.data(), out.size() * sizeof(StripVertex));
        return out;
    }

    VertexChannelMap m_Channels;
    GameObject* m_CameraObject = nullptr;
    Camera* m_Camera = nullptr;
    Rectf m_SavedWindow{};
};
} // namespace extras_test
