/*
 * Keeps a pool of inactive copies for each prefab, made ahead of use so that showing an effect
 * later needs no instantiation. The component that awoke last is held in a static, and the static
 * operations work on it. Start fills the pool from two parallel arrays, and GetNextObject then
 * hands the copies out in rotation. Two dictionaries keyed by the prefab's instance ID hold the
 * copies and the position of the next one; an ID enters and leaves both together. A prefab has to
 * be preloaded before it is first requested.
 */
#include "api/standard-assets/effect-pack/SpawnSystem.h"

#include "api/VantaObject.h"
#include "api/services/Debug.h"
#include "api/standard-assets/effect-pack/EffectLifetime.h"

#include <string>

namespace effect_pack
{
using namespace VantaEngine;
using objrt::Ref;
using System::String;
using System::Collections::Generic::Dictionary;

namespace
{
// Converts the managed name to UTF-8 so that it can be joined with std::string in the log
// messages.
std::string NameOf(Ref<GameObject> object)
{
    return objrt::ToUtf8(object->get_name());
}
} // namespace

// The arrays start empty rather than null, and both dictionaries must exist before the first
// preload, because addObjectToPool looks the prefab up in them at once.
void EFX_SpawnSystem::ctor()
{
    RiziBehaviour::ctor();
    objectsToPreload = objrt::Array<Ref<GameObject>>::New(0);
    objectsToPreloadTimes = objrt::Array<int32_t>::New(0);
    instantiatedObjects = objrt::New<Dictionary<int32_t, Ref<Copies>>>();
    poolCursors = objrt::New<Dictionary<int32_t, int32_t>>();
}

// The test asks whether the earlier object is still alive, so a reference left by a destroyed
// component gives no warning. A second live component is reported but still takes over, and from
// then on its pool is the one in use.
void EFX_SpawnSystem::Awake()
{
    if (Object::op_Implicit(S().instance))
        Debug::LogWarning(String::NewUtf8("EFX_SpawnSystem: There should only be one instance of EFX_SpawnSystem per Scene!"));
    S().instance = this;
}

// Relies on Awake having set the instance, because PreloadObject goes through the static and not
// through this object. The flag turns true after the last prefab, so it stays false if an
// exception ends the loop early.
void EFX_SpawnSystem::Start()
{
    allObjectsLoaded = false;
    const int32_t count = objectsToPreload ? objectsToPreload->Length() : 0;
    const int32_t times = objectsToPreloadTimes ? objectsToPreloadTimes->Length() : 0;
    for (int32_t i = 0; i < count; ++i)
    {
        // A prefab without its count (a shorter count array) gets one copy; a count from
        // the scene is held to 0 ... kMaxSceneCopies.
        int32_t copies = i < times ? (*objectsToPreloadTimes)[i] : 1;
        copies = copies < 0 ? 0 : (copies > kMaxSceneCopies ? kMaxSceneCopies : copies);
        PreloadObject((*objectsToPreload)[i], copies);
    }
    allObjectsLoaded = true;
}

// Creates the prefab's entry on first use and appends after that: calls with 5 and then 3 leave 8
// copies. A number of 0 still creates an empty entry, which GetNextObject reports in the same way
// as a missing one.
void EFX_SpawnSystem::addObjectToPool(Ref<GameObject> sourceObject, int32_t number)
{
    const int32_t id = sourceObject->GetInstanceID();
    if (!instantiatedObjects->ContainsKey(id))
    {
        instantiatedObjects->Add(id, objrt::New<Copies>());
        poolCursors->Add(id, 0);
    }
    Ref<Copies> copies = instantiatedObjects->get_Item(id);
    for (int32_t n = 0; n < number; ++n)
    {
        Ref<GameObject> copy = Object::Instantiate(sourceObject).As<GameObject>();
        if (!Object::op_Implicit(copy))
            objrt::ThrowNullReference();
        copy->SetActive(false);
        // The copy is already inactive at this point, so true is passed to take in components on
        // inactive objects. The flags are changed on the copy, and the prefab keeps its own
        // settings.
        Ref<objrt::Array<Ref<EFX_AutoDestructParticles>>> destructs =
            copy->GetComponentsInChildren<EFX_AutoDestructParticles>(true);
        for (int32_t i = 0; destructs && i < destructs->Length(); ++i)
            (*destructs)[i]->OnlyDeactivate = true;
        Ref<objrt::Array<Ref<EFX_LightIntensityFade>>> fades =
            copy->GetComponentsInChildren<EFX_LightIntensityFade>(true);
        for (int32_t i = 0; fades && i < fades->Length(); ++i)
            (*fades)[i]->autodestruct = false;
        copies->Add(copy);
        if (hideObjectsInHierarchy)
            copy->set_hideFlags(HideFlags::HideInHierarchy);
    }
}

void EFX_SpawnSystem::removeObjectsFromPool(Ref<GameObject> sourceObject)
{
    const int32_t id = sourceObject->GetInstanceID();
    Ref<Copies> copies;
    if (!instantiatedObjects->TryGetValue(id, copies))
    {
        Debug::LogWarning(String::NewUtf8(
            "[EFX_SpawnSystem.removeObjectsFromPool()] There aren't any preloaded object for: " + NameOf(sourceObject) +
            " (ID:" + std::to_string(id) + ")"));
        return;
    }
    // Going from the end means that RemoveAt shifts no entry still to be visited. Copies that were
    // handed out earlier are still in the list, so they are destroyed too.
    for (int32_t i = copies->get_Count() - 1; i >= 0; --i)
    {
        Ref<GameObject> copy = copies->get_Item(i);
        copies->RemoveAt(i);
        Object::Destroy(copy);
    }
    instantiatedObjects->Remove(id);
    poolCursors->Remove(id);
}

// Returns the copy at the cursor and moves the cursor on, whether or not that copy is still active
// from an earlier request. With 3 copies and the cursor at 2, copy 2 is returned and the cursor
// goes back to 0. The result is null, with an error logged, when the pool is missing or empty.
Ref<GameObject> EFX_SpawnSystem::GetNextObject(Ref<GameObject> sourceObj, bool activateObject)
{
    Ref<EFX_SpawnSystem> pool = S().instance;
    if (!pool)
        objrt::ThrowNullReference();
    const int32_t id = sourceObj->GetInstanceID();
    int32_t cursor = 0;
    Ref<Copies> copies;
    auto notPreloaded = [&] {
        Debug::LogError(String::NewUtf8("[EFX_SpawnSystem.GetNextPoolObject()] Object hasn't been preloaded: " +
                                        NameOf(sourceObj) + " (ID:" + std::to_string(id) + ")"));
        return Ref<GameObject>();
    };
    if (!pool->poolCursors->TryGetValue(id, cursor) || !pool->instantiatedObjects->TryGetValue(id, copies))
        return notPreloaded();
    // A copy destroyed by other code is dropped, and the next live one handed out; an
    // empty pool hands out nothing.
    for (;;)
    {
        const int32_t count = copies->get_Count();
        if (count == 0)
            return notPreloaded();
        if (cursor >= count)
            cursor = 0;
        Ref<GameObject> result = copies->get_Item(cursor);
        if (!Object::op_Implicit(result))
        {
            // The cursor stays put, since the following entry moves into the freed place. If the
            // last of 3 copies is dead, the count falls to 2, the cursor of 2 wraps to 0 and copy
            // 0 is tried. Each round removes one entry, so the loop ends.
            copies->RemoveAt(cursor);
            continue;
        }
        const int32_t next = cursor + 1 >= count ? 0 : cursor + 1;
        pool->poolCursors->set_Item(id, next);
        if (activateObject)
            result->SetActive(true);
        return result;
    }
}

void EFX_SpawnSystem::PreloadObject(Ref<GameObject> sourceObj, int32_t poolSize)
{
    if (!S().instance)
        objrt::ThrowNullReference();
    S().instance->addObjectToPool(sourceObj, poolSize);
}

void EFX_SpawnSystem::UnloadObjects(Ref<GameObject> sourceObj)
{
    if (!S().instance)
        objrt::ThrowNullReference();
    S().instance->removeObjectsFromPool(sourceObj);
}

bool EFX_SpawnSystem::get_AllObjectsLoaded()
{
    if (!S().instance)
        objrt::ThrowNullReference();
    return S().instance->allObjectsLoaded;
}
} // namespace effect_pack

using namespace objrt::attrs;

OBJRT_REGISTER(effect_pack::EFX_SpawnSystem, "", "EFX_SpawnSystem")
{
    using T = effect_pack::EFX_SpawnSystem;
    c.StaticField("instance", &T::Statics::instance, Public);
    c.Field("objectsToPreload", &T::objectsToPreload, Public);
    c.Field("objectsToPreloadTimes", &T::objectsToPreloadTimes, Public);
    c.Field("hideObjectsInHierarchy", &T::hideObjectsInHierarchy, Public);
    c.Field("allObjectsLoaded", &T::allObjectsLoaded, Private | NotSerialized);
    c.Field("instantiatedObjects", &T::instantiatedObjects, Private | NotSerialized);
    c.Field("poolCursors", &T::poolCursors, Private | NotSerialized);
    c.Ctor(&T::ctor);
    c.Method("Awake", &T::Awake, Private);
    c.Method("Start", &T::Start, Private);
    c.Method("addObjectToPool", &T::addObjectToPool, Private);
    c.Method("removeObjectsFromPool", &T::removeObjectsFromPool, Private);
    // The method has two overloads, so the signature is spelled out to select the one with the
    // activateObject argument.
    c.Method<objrt::Ref<VantaEngine::GameObject>(objrt::Ref<VantaEngine::GameObject>, bool)>(
        "GetNextObject", &T::GetNextObject, Public | Static);
    c.Method("PreloadObject", &T::PreloadObject, Public | Static);
    c.Method("UnloadObjects", &T::UnloadObjects, Public | Static);
    c.Method("get_AllObjectsLoaded", &T::get_AllObjectsLoaded, Public | Static);
}
