/*
 * Calls a script method by name on a game object's behaviours and, for the two walks, carries the
 * call on up the parents or down the children. Both walks pass each object they reach to
 * SendMessageToGameObject and merge the results into one flag. Called scripts may destroy or move
 * objects, so the walks keep instance ids between calls and look each object up again before using
 * it.
 */
#include "runtime/scripting/MessagesByName.h"

#include "runtime/objects/GameObject.h"
#include "runtime/objects/Transform.h"
#include "runtime/scripting/RiziBehaviour.h"

#include <vector>

namespace
{
GameObject* FindGameObject(InstanceID id)
{
    Object* object = Object::FindByInstanceID(id);
    return object && object->GetStoredClassID() == kClassGameObject ? static_cast<GameObject*>(object) : nullptr;
}
}

bool SendMessageToGameObject(GameObject& gameObject, const char* methodName, ScriptingObject* argument, int)
{
    // An inactive object takes no message, yet the upward walk still goes on to its parent, which
    // may be active.
    if (!gameObject.IsActiveInHierarchy())
        return false;
    InstanceID id = gameObject.GetInstanceID();
    bool received = false;
    for (int i = 0; i < gameObject.GetComponentCount(); ++i)
    {
        if (gameObject.GetComponentClassIDAtIndex(i) != kClassRiziBehaviour)
            continue;
        auto* behaviour = static_cast<RiziBehaviour*>(gameObject.GetComponentAtIndex(i));
        if (!behaviour || !behaviour->GetInstance())
            continue;
        ScriptingMethodHandle method = behaviour->FindMethod(methodName);
        if (!method)
            continue;
        behaviour->InvokeMaybeCoroutine(method, argument);
        // Set even when the method raised, since InvokeMaybeCoroutine logs the exception and
        // returns: the flag means a method was found and called, not that it succeeded.
        received = true;
        // The receiver may have destroyed the game object.
        if (!FindGameObject(id))
            return true;
    }
    return received;
}

bool SendMessageUpwardsToGameObject(GameObject& gameObject, const char* methodName, ScriptingObject* argument,
                                    int options)
{
    InstanceID id = gameObject.GetInstanceID();
    bool received = SendMessageToGameObject(gameObject, methodName, argument, options);
    GameObject* current = FindGameObject(id);
    Transform* transform = current ? current->GetTransformComponent() : nullptr;
    // Parents are taken by id one step at a time: a receiver may destroy any of them.
    InstanceID parentID = transform && transform->GetParent() ? transform->GetParent()->GetInstanceID() : 0;
    while (parentID != 0)
    {
        Object* object = Object::FindByInstanceID(parentID);
        if (!object || !Object::IsDerivedFrom(object->GetStoredClassID(), kClassTransform))
            break;
        auto* parent = static_cast<Transform*>(object);
        // The grandparent is noted before the call as a fallback. If a receiver on P destroys P,
        // the walk goes on at its former parent G; if it moves P under H, the second lookup turns
        // the walk to H.
        Transform* grandParent = parent->GetParent();
        InstanceID next = grandParent ? grandParent->GetInstanceID() : 0;
        if (GameObject* parentObject = parent->GetGameObjectPtr())
            received |= SendMessageToGameObject(*parentObject, methodName, argument, options);
        if (Object* again = Object::FindByInstanceID(parentID))
        {
            Transform* nowParent = static_cast<Transform*>(again)->GetParent();
            next = nowParent ? nowParent->GetInstanceID() : 0;
        }
        parentID = next;
    }
    return received;
}

bool BroadcastMessageToGameObject(GameObject& gameObject, const char* methodName, ScriptingObject* argument,
                                  int options)
{
    InstanceID id = gameObject.GetInstanceID();
    bool received = SendMessageToGameObject(gameObject, methodName, argument, options);
    GameObject* current = FindGameObject(id);
    Transform* transform = current ? current->GetTransformComponent() : nullptr;
    if (!transform)
        return received;
    // The children are fixed before any of them receives the message.
    std::vector<InstanceID> children;
    children.reserve(static_cast<size_t>(transform->GetChildrenCount()));
    for (int i = 0; i < transform->GetChildrenCount(); ++i)
        if (Transform* child = transform->GetChild(i))
            if (GameObject* childObject = child->GetGameObjectPtr())
                children.push_back(childObject->GetInstanceID());
    // A child destroyed by an earlier sibling's receiver is skipped. Each child's own children are
    // listed only after it has received, so objects it adds below itself are reached too.
    for (InstanceID childID : children)
        if (GameObject* child = FindGameObject(childID))
            received |= BroadcastMessageToGameObject(*child, methodName, argument, options);
    return received;
}
