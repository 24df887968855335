#include "runtime/player/ObjectDestruction.h"

#include "runtime/core/files/Log.h"
#include "runtime/core/memory/MemoryManager.h"
#include "runtime/objects/GameObject.h"
#include "runtime/player/GameObjectUtility.h"
#include "runtime/objects/Transform.h"
#include "runtime/serialize/PersistentManager.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace
{
constexpr int kClassAssetBundle = 142;

constexpr const char* kMultipleTimes =
    "Destroying object multiple times. Don't use DestroyImmediate on the same object in OnDisable or OnDestroy.";
constexpr const char* kGameObjectActivating = "Cannot destroy GameObject while it is being activated or deactivated.";

bool StillResolvesTo(InstanceID id, Object* object)
{
    return Object::FindByInstanceID(id) == object;
}

void DestroyComponentImmediate(Component& component, bool skipDependencyCheck)
{
    const ComponentScriptHooks* hooks = GetComponentScriptHooks();
    if (Object::IsDerivedFrom(component.GetStoredClassID(), kClassRiziBehaviour) && hooks && hooks->isBeingDestroyed &&
        hooks->isBeingDestroyed(&component))
    {
        ErrorString(kMultipleTimes);
        return;
    }

    GameObject* gameObject = component.GetGameObjectPtr();
    if (!gameObject)
    {
        component.WillDestroyGameObject();
        DestroyObjectNow(&component);
        return;
    }
    if (IsImmediateDestroyForbidden())
    {
        ErrorStringObject("Destroying components immediately is not permitted during physics trigger/contact, "
                          "animation event callbacks or OnValidate. You must use Destroy instead.",
                          &component);
        return;
    }
    if (gameObject->IsBeingDestroyed())
    {
        ErrorString(kMultipleTimes);
        return;
    }
    if (gameObject->IsActivating())
    {
        ErrorStringObject("Cannot destroy Component while GameObject is being activated or deactivated.", gameObject);
        return;
    }
    if (!skipDependencyCheck)
    {
        std::string error;
        if (!CanRemoveComponent(component, &error))
        {
            ErrorStringObject(error.c_str(), &component);
            return;
        }
    }
    if (component.GetStoredClassID() == kClassRectTransform)
    {
        ErrorStringObject(FormatString("Can't destroy RectTransform component of '%s'. If you want to destroy the game "
                                       "object, please call 'Destroy' on the game object instead. Destroying the "
                                       "RectTransform component is not allowed.",
                                       gameObject->GetName())
                              .c_str(),
                          &component);
        return;
    }

    InstanceID id = component.GetInstanceID();
    if (gameObject->IsActiveInHierarchy())
    {
        component.Deactivate(2);
        if (!StillResolvesTo(id, &component))
            return;
    }
    component.WillDestroyGameObject();
    if (!StillResolvesTo(id, &component))
        return;

    int index = gameObject->IndexOfComponent(&component);
    if (index == -1)
        ErrorString("Component Removing internal failure");
    else
        gameObject->RemoveComponentAtIndex(index);
    DestroyObjectNow(&component);
}

// Game objects seen while listing one parent's children: open addressing over one
// table sized for all of them, so a parent of thousands of children costs one
// allocation rather than one a child.
class SeenGameObjects
{
public:
    explicit SeenGameObjects(size_t count)
    {
        size_t slots = 32;
        while (slots < 2 * count)
            slots <<= 1;
        m_Slots.assign(slots, nullptr);
        m_Mask = slots - 1;
    }
    // False when the game object was seen before.
    bool Insert(GameObject* gameObject)
    {
        const uint64_t scattered = (reinterpret_cast<uintptr_t>(gameObject) >> 4) * 0x9E3779B97F4A7C15ull;
        size_t i = static_cast<size_t>(scattered >> 32) & m_Mask;
        while (m_Slots[i])
        {
            if (m_Slots[i] == gameObject)
                return false;
            i = (i + 1) & m_Mask;
        }
        m_Slots[i] = gameObject;
        return true;
    }

private:
    std::vector<GameObject*> m_Slots;
    size_t m_Mask = 0;
};

// The game objects of the children of every transform component of the game object.
// Damaged data can leave a game object with a second transform (one attached by a
// component's own consistency check after the batch repair merged transforms); its
// children go with the game object too, so that none keeps pointing at a destroyed parent.
// A game object listed twice (by two transforms or twice by one) is taken once, where
// it is first listed; a few children are compared with each other, more go through a
// table, so a parent of many children costs one pass (and a leaf no allocation).
std::vector<GameObject*> ChildGameObjects(GameObject& gameObject)
{
    constexpr size_t kFewChildren = 16;
    std::vector<GameObject*> children;
    for (int c = 0; c < gameObject.GetComponentCount(); ++c)
    {
        if (!Object::IsDerivedFrom(gameObject.GetComponentClassIDAtIndex(c), kClassTransform))
            continue;
        // The entry's class is checked against the component's own (an entry of a list
        // not yet repaired may name another class), as the game object does.
        Component* component = gameObject.GetComponentAtIndex(c);
        if (!component || !Object::IsDerivedFrom(component->GetStoredClassID(), kClassTransform))
            continue;
        auto* transform = static_cast<Transform*>(component);
        const int count = transform->GetChildrenCount();
        if (count <= 0)
            continue;
        children.reserve(children.size() + static_cast<size_t>(count));
        for (int i = 0; i < count; ++i)
        {
            Transform* child = transform->GetChild(i);
            if (GameObject* childObject = child ? child->GetGameObjectPtr() : nullptr)
                children.push_back(childObject);
        }
    }
    size_t kept = 0;
    if (children.size() <= kFewChildren)
    {
        for (GameObject* child : children)
            if (std::find(children.begin(), children.begin() + static_cast<std::ptrdiff_t>(kept), child) ==
                children.begin() + static_cast<std::ptrdiff_t>(kept))
                children[kept++] = child;
    }
    else
    {
        SeenGameObjects seen(children.size());
        for (GameObject* child : children)
            if (seen.Insert(child))
                children[kept++] = child;
    }
    children.resize(kept);
    return children;
}

// Depth first, parent before children; returns false when the game object is being activated.
void PrepareHierarchyForDestruction(GameObject& gameObject, uint32_t& counter)
{
    if (gameObject.IsActivating())
    {
        ErrorStringObject(kGameObjectActivating, &gameObject);
        return;
    }
    gameObject.InvokeWillDestroyHook();
    gameObject.BeginDestruction();
    counter += static_cast<uint32_t>(gameObject.GetComponentCount()) + 1;
    for (GameObject* child : ChildGameObjects(gameObject))
        PrepareHierarchyForDestruction(*child, counter);
}

void AppendToDestroyList(Object* object, DestroyList& list)
{
    if (object->IsPersistent())
        GetPersistentManager().MakeObjectNonPersistent(object->GetInstanceID(), 1);
    if (list.count < list.capacity)
        list.items[list.count++] = object;
}

// Children first, then the components in list order, then the game object.
void CollectHierarchyForDestruction(GameObject& gameObject, DestroyList& list)
{
    Transform* transform = gameObject.GetTransformComponent();
    if (gameObject.IsActivating())
    {
        // Left out of the preparation pass together with its subtree: the subtree
        // stays alive as a hierarchy of its own rather than under a deleted parent.
        if (transform)
            transform->RemoveFromParent(1);
        ErrorStringObject(kGameObjectActivating, &gameObject);
        return;
    }
    // A child may leave the list while it is visited (see above): walk a copy.
    for (GameObject* child : ChildGameObjects(gameObject))
        CollectHierarchyForDestruction(*child, list);
    for (int i = 0; i < gameObject.GetComponentCount(); ++i)
        if (Component* component = gameObject.GetComponentAtIndex(i))
            AppendToDestroyList(component, list);
    AppendToDestroyList(&gameObject, list);
}
}

void DestroyObjectImmediate(Object* object, bool skipDependencyCheck)
{
    if (!object)
        return;
    int classID = object->GetStoredClassID();
    if (Object::IsDerivedFrom(classID, kClassComponent))
    {
        DestroyComponentImmediate(*static_cast<Component*>(object), skipDependencyCheck);
        return;
    }
    if (Object::IsDerivedFrom(classID, kClassGameObject))
    {
        auto& gameObject = *static_cast<GameObject*>(object);
        if (IsImmediateDestroyForbidden())
        {
            ErrorStringObject("Destroying GameObjects immediately is not permitted during physics trigger/contact, "
                              "animation event callbacks or OnValidate. You must use Destroy instead.",
                              object);
            return;
        }
        if (gameObject.IsBeingDestroyed())
        {
            ErrorString(kMultipleTimes);
            return;
        }
        if (gameObject.IsActivating())
        {
            ErrorStringObject(kGameObjectActivating, object);
            return;
        }
        if (Transform* transform = gameObject.GetTransformComponent())
            if (Transform* parent = transform->GetParent())
                if (GameObject* parentObject = parent->GetGameObjectPtr(); parentObject && parentObject->IsActivating())
                {
                    ErrorStringObject(kGameObjectActivating, object);
                    return;
                }
        DestroyGameObjectHierarchy(gameObject);
        return;
    }
    if (Object::IsDerivedFrom(classID, kClassAssetBundle))
    {
        ErrorStringObject("Destroying AssetBundle directly is not permitted.\nUse AssetBundle.UnloadBundle to destroy an "
                          "asset bundle.",
                          object);
        return;
    }
    DestroyObjectNow(object);
}

void DestroyGameObjectHierarchy(GameObject& gameObject)
{
    gameObject.Deactivate(3);

    uint32_t counter = 0;
    PrepareHierarchyForDestruction(gameObject, counter);

    // Every transform of the game object leaves its parent (see ChildGameObjects).
    for (int c = 0; c < gameObject.GetComponentCount(); ++c)
        if (Object::IsDerivedFrom(gameObject.GetComponentClassIDAtIndex(c), kClassTransform))
            if (auto* transform = dynamic_cast<Transform*>(gameObject.GetComponentAtIndex(c)))
                transform->RemoveFromParent(1);

    DestroyList list;
    list.capacity = counter;
    if (counter > 0)
        list.items = static_cast<Object**>(
            AllocateWithLabel(sizeof(Object*) * counter, 16, kMemTempAlloc, 0, __FILE__, __LINE__));
    CollectHierarchyForDestruction(gameObject, list);
    DestroyObjectList(list);
}

void DestroyObjectsByInstanceID(const InstanceID* instanceIDs, int count)
{
    if (count <= 0)
        return;
    DestroyList list;
    list.capacity = static_cast<uint32_t>(count);
    list.items = static_cast<Object**>(
        AllocateWithLabel(sizeof(Object*) * list.capacity, 16, kMemTempAlloc, 0, __FILE__, __LINE__));
    for (int i = 0; i < count; ++i)
        list.items[list.count++] = Object::FindByInstanceID(instanceIDs[i]);
    DestroyObjectList(list);
}

void DestroyObjectList(DestroyList& list)
{
    LockObjectRegistry();
    for (uint32_t i = 0; i < list.count; ++i)
    {
        Object* object = list.items[i];
        if (!object)
            continue;
        Object::UnregisterInstance(object);
        Object::DeleteWithoutUnregister(object);
    }
    UnlockObjectRegistry();
    if (list.items)
        FreeWithLabel(list.items, kMemTempAlloc);
    list.items = nullptr;
    list.count = 0;
    list.capacity = 0;
}
