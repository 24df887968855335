/*
 * Finds the live objects of a script type for script code, and destroys or unloads single objects
 * on its behalf. A search gathers instance ids by native class, or by script class for script
 * behaviours, then filters them by mode and by the class of their wrapper. A search that finds no
 * fitting script class leaves its empty answer in the thread's memo, which the inline caller
 * probes first. Destruction disables behaviours through script callbacks, so it works from ids and
 * finds its objects again after those calls.
 */
#include "runtime/scripting/ObjectSearch.h"

#include "runtime/core/files/Log.h"
#include "runtime/objects/GameObject.h"
#include "runtime/objects/Transform.h"
#include "runtime/player/Behaviour.h"
#include "runtime/player/DelayedDestruction.h"
#include "runtime/player/ObjectDestruction.h"
#include "runtime/scripting/RiziBehaviour.h"
#include "runtime/scripting/ScriptingApi.h"
#include "runtime/scripting/ScriptingWrappers.h"

#include <algorithm>
#include <cstdint>
#include <vector>

namespace
{
bool IsCandidate(Object& object, int mode)
{
    if ((object.GetHideFlags() & kDontSave) && mode != kFindAllObjects)
        return false;
    if (mode == kFindAllObjects)
        return true;
    if (object.IsPersistent())
        return false;
    int classID = object.GetStoredClassID();
    if (Object::IsDerivedFrom(classID, kClassGameObject))
        return static_cast<GameObject&>(object).IsActiveInHierarchy();
    if (Object::IsDerivedFrom(classID, kClassComponent))
    {
        // A scriptable object is stored as a behaviour but needs no game object, so it must pass
        // here; the game object test below would turn it away.
        if (classID == kClassRiziBehaviour && static_cast<RiziBehaviour&>(object).GetScriptKind() == kScriptKindScriptableObject)
            return true;
        GameObject* gameObject = static_cast<Component&>(object).GetGameObjectPtr();
        return gameObject && gameObject->IsActiveInHierarchy();
    }
    return true;
}

// Matches the callback form of the RiziBehaviour class index, with the wanted class passed as
// data. It runs while the index mutex is held, so it must not create or release behaviours:
// SetCache takes the same mutex.
bool IsScriptSubclassOf(ScriptingClass* candidate, void* wanted)
{
    return ScriptingClassIsSubclassOf(candidate, static_cast<ScriptingClass*>(wanted));
}

// OnDisable is script code and may destroy anything, this game object included: the
// behaviours are taken by instance id first and each is looked up again before it is
// disabled.
void DisableBehaviours(InstanceID gameObjectID)
{
    auto* gameObject = dynamic_cast<GameObject*>(Object::FindByInstanceID(gameObjectID));
    if (!gameObject)
        return;
    std::vector<InstanceID> behaviours;
    for (int i = 0; i < gameObject->GetComponentCount(); ++i)
        if (Object::IsDerivedFrom(gameObject->GetComponentClassIDAtIndex(i), kClassBehaviour))
            if (Component* component = gameObject->GetComponentAtIndex(i))
                behaviours.push_back(component->GetInstanceID());
    for (InstanceID id : behaviours)
        if (auto* behaviour = dynamic_cast<Behaviour*>(Object::FindByInstanceID(id)))
            behaviour->SetEnabled(false);
}
}

namespace scripting_detail
{
constinit thread_local NoScriptClassEntry t_NoScriptClassMemo[kNoScriptClassMemoSize] = {};
}

ScriptingArray* SearchAllObjectsOfType(ScriptingObject* systemType, int mode)
{
    // Read before the search, so that a change during it makes the memo entry stale rather than
    // wrong. If 7 is read here and a class gets its first behaviour meanwhile, the entry is stored
    // under 7 and no longer matches the current generation.
    const uint32_t generation = Object::GetClassAnswerGeneration();
    ScriptingClass* klass = ScriptingClassFromSystemType(systemType);
    if (!klass)
    {
        ErrorString("FindAllObjectsOfType: Invalid Type");
        return nullptr;
    }
    int classID = ScriptingClassToClassID(klass);
    if (classID < 0)
    {
        std::string message = std::string("FindAllObjectsOfType: The type has to be derived from VantaEngine.Object. "
                                          "Type is ") + ScriptingClassGetName(klass) + ".";
        ErrorString(message.c_str());
        return nullptr;
    }
    std::vector<InstanceID> ids;
    if (classID == kClassRiziBehaviour)
    {
        // A script type: only the behaviours of its classes can match (a behaviour's
        // script object is of its script class), not every script behaviour alive.
        if (!RiziBehaviour::AnyScriptClassOf(&IsScriptSubclassOf, klass))
        {
            using namespace scripting_detail;
            // The mode is not part of the memo entry: with no behaviour to filter, both modes give
            // the same empty array.
            ScriptingArray* none = ScriptingArrayEmpty(klass);
            // Only the class's own type object is kept (the one object that names it).
            if (klass->linked && systemType == klass->systemType.load(std::memory_order_acquire))
                t_NoScriptClassMemo[NoScriptClassSlot(systemType)] = NoScriptClassEntry{systemType, none, generation};
            return none;
        }
        // Also reached when a matching class has lost all its behaviours, because its list stays
        // in the index. The result is then empty, but nothing is put in the memo.
        std::vector<RiziBehaviour*> behaviours;
        RiziBehaviour::CollectOfScriptClasses(&IsScriptSubclassOf, klass, behaviours);
        ids.reserve(behaviours.size());
        for (RiziBehaviour* behaviour : behaviours)
            ids.push_back(behaviour->GetInstanceID());
    }
    else
        Object::FindObjectIDsOfClass(classID, &ids, 0);
    // The script class index keeps its behaviours in no order, so the ascending order of the
    // result comes from this sort.
    std::sort(ids.begin(), ids.end());
    std::vector<ScriptingObject*> taken;
    for (InstanceID id : ids)
    {
        Object* object = Object::FindByInstanceID(id);
        if (!object || !IsCandidate(*object, mode))
            continue;
        // The native class id can cover more than the wanted type, so the class of the wrapper
        // decides; an object without a wrapper is left out.
        ScriptingObject* wrapper = GetScriptingWrapper(object);
        if (wrapper && ScriptingClassIsSubclassOf(ScriptingObjectGetClass(wrapper), klass))
            taken.push_back(wrapper);
    }
    if (taken.empty())
        return ScriptingArrayEmpty(klass);
    ScriptingArray* array = ScriptingArrayNew(klass, sizeof(void*), static_cast<int>(taken.size()));
    for (size_t i = 0; i < taken.size(); ++i)
        ScriptingArraySetPtrElement(array, static_cast<int>(i), taken[i]);
    return array;
}

void ScriptingDestroy(InstanceID instanceID, float delay)
{
    if (!IsPlayModeActive())
    {
        ErrorString("Destroy may not be called from edit mode! Use DestroyImmediate instead.\nAlso think twice if you "
                    "really want to destroy something in edit mode. Since this will destroy objects permanently.");
        return;
    }
    Object* object = instanceID != 0 ? ResolveObjectPPtr(instanceID) : nullptr;
    if (!object)
        return;
    // With a delay of 0 the behaviours are disabled before this function returns; with a delay of
    // 2 they stay enabled and the object is only handed to DestroyObjectDelayed.
    if (delay <= 0.0f)
    {
        // Disabling runs OnDisable, which may destroy the object (or its parts) at
        // once: everything is found again by instance id after each call.
        int classID = object->GetStoredClassID();
        if (Object::IsDerivedFrom(classID, kClassBehaviour))
            static_cast<Behaviour*>(object)->SetEnabled(false);
        else if (Object::IsDerivedFrom(classID, kClassGameObject))
        {
            DisableBehaviours(instanceID);
            // One level down: the children's game objects, not deeper.
            std::vector<InstanceID> children;
            // The children are listed after the object's own behaviours are disabled, so any that
            // OnDisable removed or added are accounted for.
            if (auto* gameObject = dynamic_cast<GameObject*>(Object::FindByInstanceID(instanceID)))
                if (Transform* transform = gameObject->GetTransformComponent())
                    for (int i = 0; i < transform->GetChildrenCount(); ++i)
                        if (Transform* child = transform->GetChild(i))
                            if (GameObject* childObject = child->GetGameObjectPtr())
                                children.push_back(childObject->GetInstanceID());
            for (InstanceID child : children)
                DisableBehaviours(child);
        }
        // The earlier pointer may dangle after the calls above; if OnDisable already destroyed the
        // object, nothing is left to schedule.
        object = Object::FindByInstanceID(instanceID);
        if (!object)
            return;
    }
    DestroyObjectDelayed(object, delay);
}

// Unlike ScriptingDestroy, this neither checks for play mode nor disables behaviours itself first.
void ScriptingDestroyImmediate(Object* object)
{
    if (object)
        DestroyObjectImmediate(object, false);
}

void ScriptingUnloadAsset(Object* object)
{
    if (!object)
        return;
    // Deleting a game object or a component behind its hierarchy's back would leave the
    // hierarchy pointing at freed memory: only assets are unloaded.
    int classID = object->GetStoredClassID();
    // A component counts as attached only with a game object, so a scriptable object without one
    // can still be unloaded.
    bool attached = Object::IsDerivedFrom(classID, kClassComponent) &&
                    static_cast<Component*>(object)->GetGameObjectPtr() != nullptr;
    if (Object::IsDerivedFrom(classID, kClassGameObject) || attached)
    {
        ErrorStringObject("UnloadAsset can only unload assets, not game objects or components.", object);
        return;
    }
    // Taken after the refusals and held until the function returns, so it covers the whole
    // deletion.
    ObjectRegistryLock lock;
    Object::DeleteInternal(object);
}
