#pragma once
// Copying objects through their serialized form, and small operations on object
// graphs and layout descriptions built on the transfer visitors.
#include "runtime/core/memory/DynamicArray.h"
#include "runtime/objects/Object.h"
#include "runtime/serialize/TypeTree.h"

#include <cstdint>
#include <set>

// Replaces the buffer's contents with the object's serialized state; logs
// "Error while writing serialized data." when the stream could not be completed.
void WriteObjectToMemory(Object& object, DynamicArray<uint8_t>& buffer, uint32_t flags);
// Fills the object from a buffer written with the same flags; logs
// "Error while reading serialized data." when reading ran past the buffer's end.
void ReadObjectFromMemory(Object& object, DynamicArray<uint8_t>& buffer, uint32_t flags);
// Makes the destination's serialized state equal to the source's (references are
// kept as they are) and post-loads it with mode 4. Objects of different classes, or
// of a class whose layout varies per object with different layouts, log
// "Source and Destination Types do not match" and leave the destination untouched.
void CloneSerializedState(Object& source, Object& destination);

// Rebuilds the tree as the object's layout description.
void GenerateTypeTree(Object& object, TypeTree& tree, uint32_t flags);
// Adds the object's id and the id of every object reachable from it through
// references carrying kMetaCollectReferences (loading them when needed).
void CollectReferencedObjects(Object& object, std::set<InstanceID>& ids);
