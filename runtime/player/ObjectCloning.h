#pragma once
// Live copies of objects. A game object is copied with its components and all
// its descendants; a component with its game object and that game object's
// descendants; any other object alone. Every copy goes through the object's
// serialized form, then references between the copied objects are redirected to
// the copies. Clones get new run-time ids, no parent, hide flags 0, and the name
// suffix "(Clone)" on the returned object before any clone runs its post-load step.
#include "runtime/core/math/Quaternion.h"
#include "runtime/core/math/Vector.h"
#include "runtime/core/memory/DynamicArray.h"
#include "runtime/objects/Object.h"
#include "runtime/serialize/RemapPPtrsTransfer.h"

class Component;
class GameObject;
class Transform;

// Source id to clone id, ascending by source id, each source once.
class CloneRemapTable
{
public:
    struct Pair
    {
        InstanceID source;
        InstanceID clone;
    };

    CloneRemapTable() : m_Pairs(kMemTempAlloc) {}

    void Reserve(uint32_t count) { m_Pairs.Reserve(count); }
    // Keeps the order; a source already present keeps its clone.
    void InsertSorted(InstanceID source, InstanceID clone);
    // Appends without ordering (shells of one hierarchy); Sort() afterwards.
    void Append(InstanceID source, InstanceID clone) { m_Pairs.PushBack(Pair{source, clone}); }
    void Sort();
    // The clone of the source, or 0.
    InstanceID Find(InstanceID source) const;

    uint32_t Size() const { return m_Pairs.Size(); }
    const Pair& operator[](uint32_t i) const { return m_Pairs[i]; }
    void Free() { m_Pairs.ClearAndFree(); }

private:
    DynamicArray<Pair> m_Pairs;
};

// Redirects references to copied objects to their clones; other references stay.
class RemapFunctorTempRemapTable : public GenerateIDFunctor
{
public:
    explicit RemapFunctorTempRemapTable(const CloneRemapTable& table) : m_Table(table) {}
    InstanceID MapInstanceID(InstanceID instanceID, uint32_t fieldFlags) override;

private:
    const CloneRemapTable& m_Table;
};

Object* CloneObject(Object& source);
Object* InstantiateObject(Object& source, const Vector3f& position, const Quaternionf& rotation);
Object* CloneObjectWithoutAwake(Object& source, CloneRemapTable& table);
Object* InstantiateObjectWithoutAwake(Object& source, const Vector3f& position, const Quaternionf& rotation,
                                      CloneRemapTable& table);
// Clears the clones' hide flags and post-loads them (mode 4) in post-load queue order.
void AwakeClonedObjects(CloneRemapTable& table);

void CollectObjectsToClone(Object& source, CloneRemapTable& table);
// Produces the game object's shell and its components' shells, linked like the
// source, and recursively its children's; the clone's transform, or null.
Transform* CloneGameObjectShells(GameObject& gameObject, Transform* transform, CloneRemapTable& table);
// A new object of the object's class without field values (a script component gets its script).
Object* CloneObjectShell(Object& object);

Component* CastToComponent(Object* object);
Object* ResolveComponentPPtr(InstanceID instanceID);
Object* ResolveObjectPPtrAlt(InstanceID instanceID);
