#pragma once

// The registered classes of the engine with their fixed ids, names, bases and
// abstract flags (serialized files store the class ids).
struct ClassTableEntry
{
    int classID;
    const char* name;
    int baseClassID; // -1 for Object
    bool isAbstract;
    // The subsystem implementing the class is not built yet: the class is registered
    // with its true id, name and base, and its objects are plain instances of the
    // nearest built base that answer its class id. A subsystem that implements the
    // class clears the flag and registers its own callbacks.
    bool isPlaceholder;
};

constexpr int kClassTableSize = 158;
const ClassTableEntry* GetClassTable();

// Enters the callbacks of the classes the core runtime implements (EditorExtension,
// the manager bases, GameObject, Component, NamedObject, TagManager).
void RegisterCoreClassCallbacks();
// Enters a registration callback for every placeholder class of the table that has
// no callbacks yet.
void RegisterPlaceholderClassCallbacks();
// Hands the callbacks of every engine class to the class registry, once at engine
// start before the registry is built: the core runtime's classes, the player's
// (Transform, behaviours and the loop's managers), the optional modules' classes,
// then stand-ins for every class whose subsystem is not built yet.
void RegisterBuiltinClasses();
