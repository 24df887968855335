/*
 * Builds small scenes for rendering tests and takes them down again. Objects are made inactive,
 * given their components and activated last, and their ids are kept so that TearDown can destroy
 * them in reverse order. The culling scene, the camera registry and the window rectangle are
 * global state, so SetUp and TearDown replace or restore them around each test. A derived fixture
 * that overrides either must call it here too.
 */
#pragma once
// A scene built in code on the recording device: game objects at positions, mesh
// renderers of one quad with their materials, perspective cameras at the origin looking
// down +z; a fresh culling scene and camera registry per test.
#include "runtime/gfx/surface/SurfaceServices.h"
#include "runtime/objects/GameObject.h"
#include "runtime/player/ObjectDestruction.h"
#include "runtime/render/CameraRegistry.h"
#include "runtime/render/MeshFilter.h"
#include "runtime/render/MeshRenderer.h"
#include "runtime/render/MeshTestFixture.h"
#include "runtime/render/culling/CullingScene.h"
#include "runtime/shaders/Material.h"

#include <vector>

namespace render_test
{
class SceneFixture : public mesh_test::MeshFixture
{
protected:
    void SetUp() override
    {
        MeshFixture::SetUp();
        Renderer::ClearPendingRenderers();
        DestroyCullingScene();
        CreateCullingScene();
        m_SavedWindow = GetWindowRect();
        // A square window of fixed size, so that results do not depend on what an earlier test
        // left.
        SetCameraWindowRect(Rectf(0, 0, 100, 100));
    }
    void TearDown() override
    {
        // Objects go first, while the registry that their cameras may be listed in still exists.
        // Ids are looked up instead of pointers being kept, so an object the test has destroyed
        // itself is skipped.
        for (auto it = m_GameObjects.rbegin(); it != m_GameObjects.rend(); ++it)
            if (Object* object = Object::FindByInstanceID(*it))
                DestroyObjectImmediate(object);
        m_GameObjects.clear();
        Renderer::ClearPendingRenderers();
        DestroyCameraRegistry();
        CreateCameraRegistry();
        // Set after the registry is recreated, as a new registry would not have the saved window.
        SetCameraWindowRect(m_SavedWindow);
        MeshFixture::TearDown();
    }

    GameObject* NewObject(const char* name, const Vector3f& position, int layer = 0)
    {
        GameObject* gameObject = objects_test::NewGameObjectWithTransform(name);
        m_GameObjects.push_back(gameObject->GetInstanceID());
        gameObject->GetTransformComponent()->SetPosition(position);
        gameObject->SetLayer(layer);
        return gameObject;
    }
    template <class T>
    static T* Add(GameObject& gameObject)
    {
        // The cast is unchecked: T::kClassID must be the class id of T itself. Reset runs before
        // the component is attached.
        auto* component = static_cast<T*>(Object::Produce(T::kClassID, 0, kMemBaseObject, 0));
        component->Reset();
        gameObject.AddComponentInternal(component);
        return component;
    }
    // An active renderer of the quad; with materials, one slot each (null: an empty slot).
    MeshRenderer* MakeRenderer(const char* name, const Vector3f& position, int layer = 0,
                               const std::vector<Vanta::Material*>* materials = nullptr)
    {
        GameObject* gameObject = NewObject(name, position, layer);
        // One quad is made on first use and shared by all renderers, so a test that edits m_Quad
        // changes every object drawn with it.
        Add<MeshFilter>(*gameObject)->SetSharedMesh(m_Quad ? m_Quad : (m_Quad = Quad()));
        MeshRenderer* renderer = Add<MeshRenderer>(*gameObject);
        if (materials)
        {
            renderer->SetMaterialCount(static_cast<int>(materials->size()));
            for (size_t i = 0; i < materials->size(); ++i)
                renderer->SetMaterialAt(static_cast<int>(i), PPtr<Vanta::Material>((*materials)[i]));
        }
        // Activated only once the mesh and the materials are in place.
        gameObject->Activate();
        return renderer;
    }
    Camera* MakeCamera()
    {
        GameObject* gameObject = NewObject("camera", Vector3f(0, 0, 0));
        Camera* camera = Add<Camera>(*gameObject);
        gameObject->Activate();
        return camera;
    }

    Mesh* m_Quad = nullptr;
    std::vector<InstanceID> m_GameObjects;
    Rectf m_SavedWindow{};
};
} // namespace render_test
