/*
 * Finds a box around a game object by trying its sources in a fixed order and stopping at the
 * first that answers: a renderer in the scene, then a mesh filter's mesh, then, except for local
 * bounds, a sprite. The entry points share the helpers for the first two lookups and differ in the
 * space of the result. When no source answers, the output is still written, as a zero box.
 */
#include "runtime/particles/GameObjectBounds.h"

#include "runtime/core/math/Intersection.h"
#include "runtime/gfx/sprites/Sprite.h"
#include "runtime/objects/GameObject.h"
#include "runtime/objects/Transform.h"
#include "runtime/render/Mesh.h"
#include "runtime/render/MeshFilter.h"
#include "runtime/render/Renderer.h"
#include "runtime/render/SpriteRenderer.h"

namespace
{
const AABB kZeroBox(Vector3f(0, 0, 0), Vector3f(0, 0, 0));

// The first renderer of an active game object that is in the scene.
Renderer* SceneRenderer(GameObject& gameObject)
{
    auto* renderer = static_cast<Renderer*>(gameObject.FindComponentDerivedFrom(Renderer::kClassID));
    // An inactive object's renderer, or one outside the scene, counts as absent, which sends the
    // callers on to the mesh or sprite.
    if (!renderer || !gameObject.IsActiveInHierarchy() || !renderer->GetSceneFlag())
        return nullptr;
    return renderer;
}

Mesh* FilterMesh(GameObject& gameObject)
{
    auto* filter = static_cast<MeshFilter*>(gameObject.FindComponentDerivedFrom(MeshFilter::kClassID));
    return filter ? filter->GetSharedMesh().Get() : nullptr;
}

Matrix4x4f LocalToWorld(GameObject& gameObject)
{
    // Identity is the fallback: without a transform the stored box is used as if local and world
    // space were the same.
    Matrix4x4f matrix = Matrix4x4f::Identity();
    if (Transform* transform = gameObject.GetTransformComponent())
        transform->ComputeLocalToWorld(matrix);
    return matrix;
}
} // namespace

bool GetGameObjectWorldAABB(GameObject& gameObject, AABB& out)
{
    if (Renderer* renderer = SceneRenderer(gameObject))
    {
        renderer->GetWorldAABB(out);
        return true;
    }
    if (Mesh* mesh = FilterMesh(gameObject))
    {
        out = TransformAABB(mesh->GetLocalAABB(), LocalToWorld(gameObject));
        return true;
    }
    auto* sprite = static_cast<SpriteRenderer*>(gameObject.FindComponentOfExactClass(SpriteRenderer::kClassID));
    if (sprite)
    {
        if (Sprite* asset = sprite->GetSprite().Get())
        {
            out = TransformAABB(asset->GetBounds(), LocalToWorld(gameObject));
            return true;
        }
    }
    out = kZeroBox;
    return false;
}

bool GetGameObjectLocalAABB(GameObject& gameObject, AABB& out)
{
    if (Renderer* renderer = SceneRenderer(gameObject))
    {
        // Called for its effect on the transform info read next; the box it puts in out is
        // replaced below.
        if (renderer->IsTransformDirty() || renderer->IsBoundsDirty())
            renderer->GetWorldAABB(out);
        const TransformInfo& info = renderer->GetTransformInfo();
        Matrix4x4f worldToLocal = Matrix4x4f::Identity();
        if (Transform* transform = gameObject.GetTransformComponent())
            worldToLocal = transform->GetWorldToLocalMatrix();
        // The renderer's matrix takes its local box to world space and the transform's inverse
        // brings it back. Where the two matrices cancel, the box is unchanged; any difference
        // between them stays in the result.
        out = TransformAABB(info.localAABB, worldToLocal * info.worldMatrix);
        return true;
    }
    if (Mesh* mesh = FilterMesh(gameObject))
    {
        out = mesh->GetLocalAABB();
        return true;
    }
    out = kZeroBox;
    return false;
}

void GetRendererBoundsForScript(AABB& out, GameObject& gameObject)
{
    // The renderer's world box while it is in the scene; else the boxes of the mesh or
    // the sprite as they are stored, in their own space (not moved by the transform).
    if (Renderer* renderer = SceneRenderer(gameObject))
    {
        renderer->GetWorldAABB(out);
        return;
    }
    if (Mesh* mesh = FilterMesh(gameObject))
    {
        out = mesh->GetLocalAABB();
        return;
    }
    if (auto* sprite = static_cast<SpriteRenderer*>(gameObject.FindComponentOfExactClass(SpriteRenderer::kClassID)))
    {
        if (Sprite* asset = sprite->GetSprite().Get())
        {
            out = asset->GetBounds();
            return;
        }
    }
    out = kZeroBox;
}
