/*
 * Turns the wind around a tree into a shader property each time the tree is about to be drawn.
 * InitializeClass registers TreeWillRender for the will-render message, and that handler forwards
 * to OnWillRenderObject, which does the work.
 */
#include "runtime/terrain/Tree.h"

#include "runtime/gfx/device/PropertyBlock.h"
#include "runtime/gfx/programs/ShaderPropertyName.h"
#include "runtime/objects/ClassRegistration.h"
#include "runtime/objects/GameObject.h"
#include "runtime/objects/MessageRegistry.h"
#include "runtime/objects/Transform.h"
#include "runtime/render/MeshRenderer.h"
#include "runtime/render/WindZone.h"
#include "runtime/serialize/TransferUtility.h"

namespace
{
const FastPropertyName& WindProperty()
{
    static const FastPropertyName property("_Wind");
    return property;
}

void TreeWillRender(Object* receiver, int, MessageData&)
{
    static_cast<Tree*>(receiver)->OnWillRenderObject();
}

} // namespace

void Tree::OnWillRenderObject()
{
    GameObject* gameObject = GetGameObjectPtr();
    if (!gameObject)
        return;
    MeshRenderer* renderer = nullptr;
    // Takes the first component with exactly this class ID; a derived renderer class does not
    // match.
    for (int i = 0; i < gameObject->GetComponentCount(); ++i)
        if (gameObject->GetComponentClassIDAtIndex(i) == MeshRenderer::kClassID)
        {
            renderer = static_cast<MeshRenderer*>(gameObject->GetComponentAtIndex(i));
            break;
        }
    if (!renderer)
        return;
    AABB bounds;
    renderer->GetWorldAABB(bounds);
    Vector4f wind = ComputeWindAtBounds(GetWindZoneList(), bounds);
    if (Transform* transform = gameObject->GetTransformComponent())
    {
        // The conjugate undoes the rotation, taking world to local: if the tree's local +z points
        // along world +x, wind along world +x becomes local +z. The w component is not a direction
        // and passes through unchanged.
        const Vector3f local = RotateVectorByQuat(Conjugate(transform->GetRotation()), Vector3f(wind.x, wind.y, wind.z));
        wind = Vector4f(local.x, local.y, local.z, wind.w);
    }
    PropertyBlock& block = renderer->GetOrCreatePropertyBlock();
    // Clearing drops the block's other properties too, leaving just the wind. The hash is updated
    // last, once the block has its new content.
    block.Clear();
    block.AddVector(WindProperty().index, wind);
    renderer->UpdatePropertyBlockHash();
}

IMPLEMENT_OBJECT_SERIALIZE(Tree)

void Tree::RegisterClass()
{
    RegisterClassRecordOf<Tree>("Tree", false);
}

void Tree::InitializeClass()
{
    RegisterMessageHandler(kClassID, kOnWillRenderObject, &TreeWillRender, 0);
}
