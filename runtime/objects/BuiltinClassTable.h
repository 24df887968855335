#pragma once
#include "runtime/core/memory/MemoryManager.h"
#include "runtime/objects/Object.h"

#include <new>

// The registered classes of the engine with their fixed ids, names, bases and
// abstract flags (serialized files store the class ids).
struct ClassTableEntry
{
    int classID;
    const char* name;
    int baseClassID; // -1 for Object
    bool isAbstract;
    // Set until the subsystem implementing the class registers it: a program that does
    // not link that subsystem (a test program of a few modules, a tool) registers the
    // class with its true id, name and base, and its objects are plain instances of
    // the nearest registered base that answer its class id. The subsystem clears the
    // flag and registers its own callbacks.
    bool isPlaceholder;
};

constexpr int kClassTableSize = 158;
const ClassTableEntry* GetClassTable();

// Enters the callbacks of the classes the object layer implements (EditorExtension,
// the manager bases, GameObject, Component, NamedObject, TagManager, Transform and
// RectTransform) and registers its placeholder bases. Each subsystem registers its
// own classes the same way; the player assembles them at engine start.
void RegisterObjectClasses();
// Enters a registration callback for every class of the table that has none yet:
// a stand-in for a class whose subsystem the program did not register.
void RegisterPlaceholderClassCallbacks();

// Placeholder objects: an instance of the nearest registered base that answers the
// placeholder's class id. A subsystem registers its classes that placeholder classes
// derive from.
template <class Base>
class PlaceholderObject final : public Base
{
public:
    PlaceholderObject(MemoryLabel label, int mode, int classID) : Base(label, mode), m_ClassID(classID) {}
    int GetClassID() const override { return m_ClassID; }
    bool IsPlaceholder() const override { return true; }

private:
    int m_ClassID;
};

using PlaceholderFactory = Object* (*)(MemoryLabel label, int mode, int classID);
void RegisterPlaceholderBase(int classID, PlaceholderFactory create, int instanceSize);

template <class Base>
Object* CreatePlaceholderObject(MemoryLabel label, int mode, int classID)
{
    using Type = PlaceholderObject<Base>;
    void* memory = AllocateForObject(sizeof(Type), label, 16, __FILE__, __LINE__);
    if (!memory)
        return nullptr;
    return ::new (memory) Type(label, mode, classID);
}

// Registers Base (answering Base::kClassID, or the given id) as a placeholder base.
template <class Base>
void RegisterPlaceholderBaseOf(int classID = Base::kClassID)
{
    RegisterPlaceholderBase(classID, &CreatePlaceholderObject<Base>,
                            static_cast<int>(sizeof(PlaceholderObject<Base>)));
}
