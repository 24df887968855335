/*
 * Clones an object, or a game object with its components and children, by copying serialized data.
 * A first pass creates empty shells and records each source ID with its clone ID in a table. A
 * second pass writes each source to memory, reads it into its shell and redirects references
 * between cloned objects. Only then are the clones awakened together. Callers of the variants
 * without awake own the table: they pass it to AwakeClonedObjects and free it afterwards.
 */
#include "runtime/player/ObjectCloning.h"

#include "runtime/objects/GameObject.h"
#include "runtime/objects/ComponentSetVersion.h"
#include "runtime/player/GameObjectUtility.h"
#include "runtime/objects/Transform.h"
#include "runtime/serialize/BinaryTransfer.h"
#include "runtime/serialize/PostLoadQueue.h"
#include "runtime/serialize/SerializeTraits.h"

#include <algorithm>

namespace
{
constexpr uint32_t kInitialRemapCapacity = 64;

// Compares the source alone, so a search can use a pair whose clone is 0.
bool BySource(const CloneRemapTable::Pair& a, const CloneRemapTable::Pair& b)
{
    return a.source < b.source;
}

// Adds to the present name, so a clone of "Box(Clone)" becomes "Box(Clone)(Clone)".
void AppendCloneName(Object& clone)
{
    std::string name = clone.GetName();
    name += "(Clone)";
    clone.SetName(name.c_str());
}
}

// Needs a table that is already sorted. A source that is present keeps its first clone.
void CloneRemapTable::InsertSorted(InstanceID source, InstanceID clone)
{
    Pair* it = std::lower_bound(m_Pairs.begin(), m_Pairs.end(), Pair{source, 0}, BySource);
    if (it != m_Pairs.end() && it->source == source)
        return;
    // Kept as an index because PushBack may move the storage and leave the iterator dangling.
    uint32_t index = static_cast<uint32_t>(it - m_Pairs.begin());
    m_Pairs.PushBack(Pair{source, clone});
    // Moves the new last pair into place: adding 20 to 10, 30 gives 10, 30, 20, and rotating from
    // index 1 gives 10, 20, 30.
    std::rotate(m_Pairs.begin() + index, m_Pairs.end() - 1, m_Pairs.end());
}

// Has to run after a series of Append calls and before Find. Being stable, it keeps the first
// appended of two equal sources in front, which is the one Find returns.
void CloneRemapTable::Sort()
{
    std::stable_sort(m_Pairs.begin(), m_Pairs.end(), BySource);
}

// Binary search over the sorted pairs; 0 means that the source has no clone, also for an empty
// table.
InstanceID CloneRemapTable::Find(InstanceID source) const
{
    const Pair* it = std::lower_bound(m_Pairs.begin(), m_Pairs.end(), Pair{source, 0}, BySource);
    return it != m_Pairs.end() && it->source == source ? it->clone : 0;
}

// IDs outside the table come back unchanged, so a clone keeps sharing the objects that were not
// cloned with it.
InstanceID RemapFunctorTempRemapTable::MapInstanceID(InstanceID instanceID, uint32_t)
{
    InstanceID clone = m_Table.Find(instanceID);
    return clone != 0 ? clone : instanceID;
}

Component* CastToComponent(Object* object)
{
    if (!object || !Object::IsDerivedFrom(object->GetStoredClassID(), kClassComponent))
        return nullptr;
    return static_cast<Component*>(object);
}

Object* ResolveComponentPPtr(InstanceID instanceID)
{
    if (instanceID == 0)
        return nullptr;
    return ResolveObjectPPtrAlt(instanceID);
}

// Looks among the objects in memory first and loads only if that fails, so the call can trigger a
// load.
Object* ResolveObjectPPtrAlt(InstanceID instanceID)
{
    if (Object* object = Object::FindByInstanceID(instanceID))
        return object;
    return LoadObjectByInstanceID(instanceID);
}

Object* CloneObjectShell(Object& object)
{
    Object* shell = Object::Produce(object.GetStoredClassID(), 0, kMemBaseObject, kCreateObjectDefault);
    // Script components receive their script here, before CloneObjectWithoutAwake reads the
    // source's data into the shell.
    if (shell && Object::IsDerivedFrom(shell->GetStoredClassID(), kClassRiziBehaviour))
        if (const ComponentScriptHooks* hooks = GetComponentScriptHooks(); hooks && hooks->copyScriptFrom)
            hooks->copyScriptFrom(shell, &object);
    return shell;
}

// Creates the game object, then its components, then recurses into the children. It returns the
// new transform so that the calling level can link it, or null if there is none; the shells stay
// in the table either way.
Transform* CloneGameObjectShells(GameObject& gameObject, Transform* transform, CloneRemapTable& table)
{
    auto* clone = static_cast<GameObject*>(Object::Produce(kClassGameObject, 0, kMemBaseObject, kCreateObjectDefault));
    table.Append(gameObject.GetInstanceID(), clone->GetInstanceID());

    GameObject::Container& sourceList = gameObject.GetComponentContainer();
    GameObject::Container& cloneList = clone->GetComponentContainer();
    ComponentSetVersion::Bump();
    cloneList.Reserve(sourceList.Size());
    for (uint32_t i = 0; i < sourceList.Size(); ++i)
    {
        auto* component =
            static_cast<Component*>(ResolveComponentPPtr(sourceList[i].component.GetInstanceID()));
        // A component that can't be resolved or produced is left out, so the clone may have fewer
        // components than its source.
        if (!component)
            continue;
        Object* shell = CloneObjectShell(*component);
        if (!shell)
            continue;
        auto* componentClone = static_cast<Component*>(shell);
        cloneList.PushBack(GameObject::ComponentPair{sourceList[i].classID, LazyObjectRef<Component>(componentClone)});
        componentClone->SetGameObjectInternal(clone);
        table.Append(component->GetInstanceID(), componentClone->GetInstanceID());
    }

    if (!transform)
        return nullptr;
    // Finds the transform among the components added by the loop above, so it can't be moved
    // before it.
    Transform* cloneTransform = clone->GetTransformComponent();
    if (!cloneTransform)
        return nullptr;
    DynamicArray<LazyObjectRef<Transform>>& cloneChildren = cloneTransform->GetChildrenInternal();
    cloneChildren.Reserve(static_cast<uint32_t>(transform->GetChildrenCount()));
    for (int i = 0; i < transform->GetChildrenCount(); ++i)
    {
        Transform* child = transform->GetChild(i);
        GameObject* childObject = child ? child->GetGameObjectPtr() : nullptr;
        if (!childObject)
            continue;
        Transform* childClone = CloneGameObjectShells(*childObject, child, table);
        if (!childClone)
            continue;
        // The hierarchy is linked in both directions, from child to parent here and from parent to
        // child in the next line.
        childClone->GetParentRef().Set(cloneTransform);
        cloneChildren.PushBack(LazyObjectRef<Transform>(childClone));
    }
    return cloneTransform;
}

// A component leads to its game object, so cloning one component clones the whole object and its
// children. Other objects, and components without a game object, get a single shell.
void CollectObjectsToClone(Object& source, CloneRemapTable& table)
{
    table.Reserve(kInitialRemapCapacity);
    GameObject* gameObject = nullptr;
    if (Object::IsDerivedFrom(source.GetStoredClassID(), kClassGameObject))
        gameObject = static_cast<GameObject*>(&source);
    else if (Component* component = CastToComponent(&source))
        gameObject = component->GetGameObjectPtr();

    if (gameObject)
        CloneGameObjectShells(*gameObject, gameObject->GetTransformComponent(), table);
    else if (Object* shell = CloneObjectShell(source))
        table.InsertSorted(source.GetInstanceID(), shell->GetInstanceID());
    // CloneGameObjectShells appends in hierarchy order, while Find needs the pairs sorted by
    // source.
    table.Sort();
}

Object* CloneObjectWithoutAwake(Object& source, CloneRemapTable& table)
{
    // All shells must exist before the first remap, as an object may refer to one that comes later
    // in the table.
    CollectObjectsToClone(source, table);

    RemapFunctorTempRemapTable functor(table);
    RemapPPtrsTransfer remap(kTransferCopyThroughMemory, true);
    remap.SetGenerateIDFunctor(&functor);
    // One block writer for all the objects: each source is written from position 0, its
    // length fixed by the end of the write, and the clone reads the same blocks back.
    BlockMemoryCacheWriter blocks(kMemTempAlloc);
    for (uint32_t i = 0; i < table.Size(); ++i)
    {
        Object* original = ResolveObjectPPtrAlt(table[i].source);
        Object* clone = ResolveObjectPPtrAlt(table[i].clone);
        if (!original || !clone)
            continue;
        WriteTransfer write(kTransferCopyThroughMemory);
        write.GetCache().InitWrite(blocks);
        original->TransferWrite(write);
        write.GetCache().FinishWriting();

        const size_t length = blocks.GetLength();
        MemoryCacherReadBlocks reader(blocks.GetBlockCount() ? blocks.GetBlocks() : nullptr, length,
                                      BlockMemoryCacheWriter::kBlockSize);
        ReadTransfer read(kTransferCopyThroughMemory);
        read.GetCache().InitRead(reader, 0, length);
        clone->TransferRead(read);
        read.GetCache().EndRead();

        // Must follow the read, which fills the clone with the source's IDs. With the pairs 10 to
        // 50 and 12 to 52, a reference to 12 becomes 52 and one to 99 stays.
        clone->TransferRemapPPtrs(remap);
    }
    // The table may hold a whole hierarchy; this picks the counterpart of the object that was
    // asked for, so a component yields a component.
    InstanceID cloneID = table.Find(source.GetInstanceID());
    return cloneID != 0 ? ResolveObjectPPtr(cloneID) : nullptr;
}

// Queues all clones before running any post-load step, so that each one already has its data and
// remapped references by then.
void AwakeClonedObjects(CloneRemapTable& table)
{
    PostLoadQueue queue(kMemTempAlloc);
    queue.Reserve(table.Size());
    for (uint32_t i = 0; i < table.Size(); ++i)
    {
        Object* clone = ResolveObjectPPtrAlt(table[i].clone);
        if (!clone)
            continue;
        // Hide flags are reset, so the clone does not keep those of its source.
        clone->SetHideFlags(0);
        queue.Add(clone);
    }
    queue.RunPostLoad(4);
    queue.ClearAll();
}

Object* CloneObject(Object& source)
{
    CloneRemapTable table;
    Object* clone = CloneObjectWithoutAwake(source, table);
    if (clone)
        AppendCloneName(*clone);
    // Runs even if the result is null, since the table may still hold other shells. The name is
    // set before this point, so post-load code sees the final one.
    AwakeClonedObjects(table);
    table.Free();
    return clone;
}

Object* InstantiateObjectWithoutAwake(Object& source, const Vector3f& position, const Quaternionf& rotation,
                                      CloneRemapTable& table)
{
    Object* clone = CloneObjectWithoutAwake(source, table);
    if (!clone)
        return nullptr;
    Transform* transform = nullptr;
    if (Component* component = CastToComponent(clone))
    {
        if (GameObject* gameObject = component->GetGameObjectPtr())
            transform = gameObject->GetTransformComponent();
    }
    else if (Object::IsDerivedFrom(clone->GetStoredClassID(), kClassGameObject))
        transform = static_cast<GameObject*>(clone)->GetTransformComponent();

    AppendCloneName(*clone);
    if (transform)
    {
        // A rect transform gets its PostLoad before the position is set; the other transforms wait
        // for the queue.
        if (transform->GetStoredClassID() == kClassRectTransform)
            transform->PostLoad(0);
        // Placed after the data copy, which would overwrite it, and before the awake, which then
        // sees the final position and rotation.
        transform->SetPosition(position);
        transform->SetRotation(rotation);
    }
    return clone;
}

Object* InstantiateObject(Object& source, const Vector3f& position, const Quaternionf& rotation)
{
    CloneRemapTable table;
    Object* clone = InstantiateObjectWithoutAwake(source, position, rotation, table);
    AwakeClonedObjects(table);
    // Freed last, because the awake step still reads the clone IDs from the table.
    table.Free();
    return clone;
}
