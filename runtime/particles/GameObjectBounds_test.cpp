/*
 * Checks which source answers for a game object's bounds, and in which space, by moving the same
 * object in and out of the scene. Objects start inactive, so their renderers are passed over and
 * the mesh or sprite answers; calling Activate brings the renderer in. The fixture gives each
 * object an offset and a scale, which makes a box in world space differ from the same box as
 * stored.
 */
#include "runtime/gfx/sprites/Sprite.h"
#include "runtime/particles/GameObjectBounds.h"
#include "runtime/particles/ParticlesTestSupport.h"
#include "runtime/render/Mesh.h"
#include "runtime/render/MeshFilter.h"
#include "runtime/render/MeshRenderer.h"
#include "runtime/render/SpriteRenderer.h"

#include <gtest/gtest.h>

namespace
{
class GameObjectBoundsTest : public particles_test::ParticleFixture
{
protected:
    template <class T>
    T* Add(GameObject* gameObject)
    {
        auto* component = static_cast<T*>(Object::Produce(T::kClassID, 0, kMemBaseObject, 0));
        component->Reset();
        gameObject->AddComponentInternal(component);
        return component;
    }
    GameObject* NewObject(const char* name)
    {
        GameObject* gameObject = objects_test::NewGameObjectWithTransform(name);
        m_Objects.push_back(gameObject->GetInstanceID());
        Transform* transform = gameObject->GetTransformComponent();
        // Offset 10 and scale 2 turn a stored centre x of c into 10 + 2c and double each extent,
        // so a missing or repeated transform shows up in the numbers.
        transform->SetLocalPosition(Vector3f(10, 0, 0));
        transform->SetLocalScale(Vector3f(2, 2, 2));
        return gameObject;
    }
    Mesh* NewMesh()
    {
        auto* mesh = static_cast<Mesh*>(Object::Produce(Mesh::kClassID, 0, kMemBaseObject, 0));
        m_Objects.insert(m_Objects.begin(), mesh->GetInstanceID());
        // Three different extents and a centre off the origin let the checks notice swapped axes
        // or a lost centre.
        mesh->SetLocalAABB(AABB(Vector3f(1, 0, 0), Vector3f(1, 2, 3)));
        return mesh;
    }
};

TEST_F(GameObjectBoundsTest, RendererThenMeshThenNothing)
{
    // A mesh filter alone (its renderer's game object inactive): the mesh's bounds.
    GameObject* meshOnly = NewObject("mesh only");
    Add<MeshFilter>(meshOnly)->SetSharedMesh(PPtr<Mesh>(NewMesh()));
    // The object is not active yet, so this renderer must be ignored and the mesh must answer.
    Add<MeshRenderer>(meshOnly);
    AABB box;
    ASSERT_TRUE(GetGameObjectWorldAABB(*meshOnly, box));
    // 10 + 2 * 1 = 12 for the centre, and (1, 2, 3) * 2 = (2, 4, 6) for the extent.
    EXPECT_EQ(box.m_Center, Vector3f(12, 0, 0));
    EXPECT_EQ(box.m_Extent, Vector3f(2, 4, 6));
    ASSERT_TRUE(GetGameObjectLocalAABB(*meshOnly, box));
    EXPECT_EQ(box.m_Center, Vector3f(1, 0, 0));
    EXPECT_EQ(box.m_Extent, Vector3f(1, 2, 3));

    // Active, the renderer's bounds answer; local bounds come back through the transform.
    meshOnly->Activate();
    ASSERT_TRUE(GetGameObjectWorldAABB(*meshOnly, box));
    EXPECT_EQ(box.m_Center, Vector3f(12, 0, 0));
    EXPECT_EQ(box.m_Extent, Vector3f(2, 4, 6));
    ASSERT_TRUE(GetGameObjectLocalAABB(*meshOnly, box));
    // Compared with a tolerance because this box has passed through a matrix and an inverse,
    // unlike the stored mesh box above.
    EXPECT_NEAR(box.m_Center.x, 1.0f, 1e-5f);
    EXPECT_NEAR(box.m_Extent.z, 3.0f, 1e-5f);

    GameObject* empty = NewObject("nothing");
    // A non-zero box to begin with, so the zero centre below proves that the failing call wrote
    // its output.
    box = AABB(Vector3f(5, 5, 5), Vector3f(5, 5, 5));
    EXPECT_FALSE(GetGameObjectWorldAABB(*empty, box));
    EXPECT_EQ(box.m_Center, Vector3f(0, 0, 0));
    EXPECT_FALSE(GetGameObjectLocalAABB(*empty, box));
    GetRendererBoundsForScript(box, *empty);
    EXPECT_EQ(box.m_Extent, Vector3f(0, 0, 0));
}

TEST_F(GameObjectBoundsTest, ASpriteHasWorldBoundsButNoLocalOnes)
{
    // Never activated in this test, so the answer has to come from the sprite branch and not from
    // a renderer in the scene.
    GameObject* gameObject = NewObject("sprite");
    auto* sprite = static_cast<Sprite*>(Object::Produce(Sprite::kClassID, 0, kMemBaseObject, 0));
    m_Objects.insert(m_Objects.begin(), sprite->GetInstanceID());
    Add<SpriteRenderer>(gameObject)->SetSprite(PPtr<Sprite>(sprite));
    AABB box;
    ASSERT_TRUE(GetGameObjectWorldAABB(*gameObject, box));
    EXPECT_EQ(box.m_Center.x, 10.0f);
    // The sprite's stored half depth of 0.1, doubled by the scale.
    EXPECT_NEAR(box.m_Extent.z, 0.2f, 1e-6f);
    EXPECT_FALSE(GetGameObjectLocalAABB(*gameObject, box));
}

// A renderer's bounds as script code reads them: the renderer's world box while it is in
// the scene; out of it the mesh's or the sprite's box as stored, not moved by the
// transform (a mesh filter answers before a sprite).
using RendererScriptBoundsTest = GameObjectBoundsTest;

TEST_F(RendererScriptBoundsTest, OutOfTheSceneTheyAreTheStoredBoxes)
{
    GameObject* meshed = NewObject("meshed");
    Add<MeshFilter>(meshed)->SetSharedMesh(PPtr<Mesh>(NewMesh()));
    Add<MeshRenderer>(meshed);
    AABB box;
    GetRendererBoundsForScript(box, *meshed);
    EXPECT_EQ(box.m_Center, Vector3f(1, 0, 0));
    EXPECT_EQ(box.m_Extent, Vector3f(1, 2, 3));
    meshed->Activate();
    GetRendererBoundsForScript(box, *meshed);
    // The same object now answers with its world box: the centre goes from 1 to 12 and the extent
    // doubles.
    EXPECT_EQ(box.m_Center, Vector3f(12, 0, 0));
    EXPECT_EQ(box.m_Extent, Vector3f(2, 4, 6));

    GameObject* sprited = NewObject("sprited");
    auto* sprite = static_cast<Sprite*>(Object::Produce(Sprite::kClassID, 0, kMemBaseObject, 0));
    m_Objects.insert(m_Objects.begin(), sprite->GetInstanceID());
    Add<SpriteRenderer>(sprited)->SetSprite(PPtr<Sprite>(sprite));
    GetRendererBoundsForScript(box, *sprited);
    // Compared with the sprite's own bounds, which shows that neither the offset nor the scale was
    // applied.
    EXPECT_EQ(box.m_Center, sprite->GetBounds().m_Center);
    EXPECT_EQ(box.m_Extent, sprite->GetBounds().m_Extent);
    EXPECT_NEAR(box.m_Extent.z, 0.1f, 1e-6f);
    ASSERT_TRUE(GetGameObjectWorldAABB(*sprited, box));
    EXPECT_EQ(box.m_Center.x, 10.0f) << "the world box is still moved";
}
} // namespace
