#pragma once
// Serialization of the fields of script objects through the four visitors
// (ReadTransfer, WriteTransfer, TypeTreeTransfer, RemapPPtrsTransfer).
//
// The field layout of a script class is compiled once into four flat command
// lists, one per visitor; a transfer runs the list of its visitor against the
// script instance. The lists of a class are built together on its first transfer,
// on whichever thread runs it (loading threads included), and published once with
// a compare-and-swap; after that they never change and are shared by all threads.
//
// The caller passes the slot that keeps a class's lists; RiziBehaviour and the other
// callers use the table keyed by the script class.
#include "runtime/core/memory/DynamicArray.h"
#include "runtime/scripting/ScriptingTypes.h"

#include <atomic>
#include <cstdint>

class ReadTransfer;
class WriteTransfer;
class TypeTreeTransfer;
class RemapPPtrsTransfer;
class Object;

// Visitor kinds as command keys name them.
enum ScriptFieldVisitorKind : uint8_t
{
    kScriptFieldRead = 1,
    kScriptFieldWrite = 3,
    kScriptFieldTypeTree = 6,
    kScriptFieldRemap = 7,
};

// Selects one command list: the visitor, and whether only commands that can hold an
// object reference are kept. The lists in use: (1,0), (3,0), (6,0) and (7,1).
struct SerializationCommandKey
{
    uint8_t visitor = 0;
    uint8_t referencesOnly = 0;
};

// What commands work on: a script object (with its header), or the raw data of a
// struct held in place inside another object, struct or array.
struct InstanceRef
{
    uint8_t isObject = 1;
    void* instance = nullptr;
    ScriptingClass* klass = nullptr;
};

// The array a field's array command works on: for T[] the array and its length,
// for List<T> its `_items` and `_size`. Count -1: the field holds nothing.
struct ScriptingArrayRef
{
    ScriptingArray* array = nullptr;
    int32_t count = -1;
};

struct SerializationCommand;
struct CommandRunContext;
struct ScriptFieldCommandData;
using SerializationCommandHandler = void (*)(const ScriptFieldCommandData& data, CommandRunContext& context);
using ScriptArrayElementHandler = void (*)(const ScriptFieldCommandData& data, CommandRunContext& context,
                                           ScriptingArrayRef& array);
struct ScriptValueCodec;

// The data of one command. Field commands fill the field entries; hook commands only
// the method and the two flags. What reading and writing look at comes first, so that
// running a list touches as few of its lines as it can.
struct ScriptFieldCommandData
{
    int32_t offset = 0;               // inside a boxed instance, counting the object header
    uint32_t typeCode = 0;            // element type code of the field's type
    ScriptingClass* klass = nullptr;  // scalar fields: the type class; arrays: the element class
    ScriptingClass* typeClass = nullptr;
    ScriptArrayElementHandler elementHandler = nullptr;
    const ScriptValueCodec* codec = nullptr;    // engine value types: their byte form
    uint32_t subCommandCount = 0;     // commands directly following that belong to this one
    // Structs in place (fields, and array elements that fill their whole size) made only
    // of 4-byte numbers and flat engine values lying one after another: the bytes they
    // take, alike in the stream and in memory (0: any other struct).
    uint32_t plainSize = 0;
    int32_t nativeOffset = 0;         // curves, gradients, rect offsets, GUI styles: where klass keeps `m_Ptr` (-1: none)
    // List<T> fields: where the list keeps its storage and its count, found when the
    // command is built (-1: looked up from typeClass when the command runs).
    int32_t listItemsOffset = -1;
    int32_t listSizeOffset = -1;
    // Array commands: whether reading the elements can run script code (constructors,
    // hooks), which may store into the field being read.
    uint8_t elementsRunCode = 0;
    // Hook commands.
    uint8_t isBefore = 0;
    uint8_t isAfter = 0;
    uint32_t metaFlags = 0;           // given to the visitor when the field is opened
    ScriptingMethodHandle method;
    const char* name = nullptr;       // the field's name (owned by the runtime)
    const char* typeName = nullptr;   // name of the field type's class
    const char* elementTypeName = nullptr;      // arrays of nested classes: the element class's name
    const ScriptingField* field = nullptr;      // the field transferred (null for hook commands)
    uint32_t valueKind = 0;           // element type code of klass: the field's, or its elements'
};

struct SerializationCommand
{
    SerializationCommandHandler handler = nullptr;
    ScriptFieldCommandData data;
};

// A run over a list or a sub-range of it. A command that owns the commands after it
// moves the run past them.
struct CommandIterator
{
    const SerializationCommand* first = nullptr;
    const SerializationCommand* current = nullptr; // the next to run
    const SerializationCommand* end = nullptr;
    uint32_t left = 0;  // commands left after the one running
    uint32_t total = 0;

    static CommandIterator Over(const SerializationCommand* first, const SerializationCommand* end)
    {
        CommandIterator run;
        run.first = run.current = first;
        run.end = end;
        run.total = run.left = static_cast<uint32_t>(end - first);
        return run;
    }
};

struct CommandRunContext
{
    InstanceRef instance;
    CommandIterator* iterator = nullptr;
    void* visitor = nullptr;
};

// One fetch of the objects a list is about to visit, worked out with the list. The
// base is the instance (`from` -1) or the object an earlier step reached; a pointer
// step fetches `lines` cache lines of the object whose address the base holds at
// `offset`; an elements step fetches the first line of the objects the first
// elements of the array at the base point to, and an element-field step the objects
// those elements hold at `offset`. Every object the steps follow lives elsewhere in
// the heap, so fetching them together, before the commands run, waits for their
// misses once rather than one after another.
struct ScriptFieldPrefetchStep
{
    enum Kind : uint8_t
    {
        kPointer,
        kElements,
        kElementField,
    };
    int16_t from = -1;
    Kind kind = kPointer;
    uint8_t lines = 1;
    int32_t offset = 0;
};

// The four lists of one script class, in the order read, write, type tree, remap.
struct SerializationCommandCache
{
    static constexpr int kEntryCount = 4;
    struct Entry
    {
        SerializationCommandKey key;
        DynamicArray<SerializationCommand> commands;
        // Run before the commands on an instance that is an object.
        DynamicArray<ScriptFieldPrefetchStep> prefetch;
        // The neighbour fetch: how many of the first steps (all from the instance) it
        // follows in the next object, and the bytes of an instance their words lie in.
        uint32_t neighbourSteps = 0;
        uint32_t neighbourExtent = 0;
    };
    uint32_t count = 0;
    Entry entries[kEntryCount];
};

// Where a class's lists are published: null until the first transfer.
using SerializationCommandCacheSlot = std::atomic<SerializationCommandCache*>;

// The list for the key, building and publishing the lists of the class when the slot
// is still empty; null for a null class or a key that is not in use. `limitReported`
// is set when a build logged the depth message (and keeps it from being logged again).
const DynamicArray<SerializationCommand>* GetSerializationCommands(SerializationCommandCacheSlot& slot,
                                                                   ScriptingClass* klass,
                                                                   SerializationCommandKey key,
                                                                   bool& limitReported);
// The same, with the rest of the list's entry.
const SerializationCommandCache::Entry* GetSerializationCommandEntry(SerializationCommandCacheSlot& slot,
                                                                     ScriptingClass* klass,
                                                                     SerializationCommandKey key, bool& limitReported);
// The slot of a class in the table keyed by script class (created on first use, kept
// for the life of the process: script classes are never unloaded).
SerializationCommandCacheSlot& GetScriptFieldCommandSlot(ScriptingClass* klass);
// Releases a published cache (the lists, then the block).
void DestroySerializationCommandCache(SerializationCommandCache* cache);

// Runs a list against an instance, after its prefetch steps.
void ExecuteSerializationCommands(const SerializationCommandCache::Entry& entry, void* visitor,
                                  const InstanceRef& instance);

// The entry points a script component's or scriptable object's transfer calls after
// its own fields: the serializable fields of `instance` (of class `klass`) through the
// visitor. A null instance or class transfers nothing. The first form keeps the lists
// in the slot given, the second in the table keyed by the class.
void TransferScriptFields(ScriptingObject* instance, ScriptingClass* klass, SerializationCommandCacheSlot& slot,
                          ReadTransfer& transfer);
void TransferScriptFields(ScriptingObject* instance, ScriptingClass* klass, SerializationCommandCacheSlot& slot,
                          WriteTransfer& transfer);
void TransferScriptFields(ScriptingObject* instance, ScriptingClass* klass, SerializationCommandCacheSlot& slot,
                          TypeTreeTransfer& transfer);
void TransferScriptFields(ScriptingObject* instance, ScriptingClass* klass, SerializationCommandCacheSlot& slot,
                          RemapPPtrsTransfer& transfer);
template <class TransferFunction>
void TransferScriptFields(ScriptingObject* instance, ScriptingClass* klass, TransferFunction& transfer)
{
    if (klass)
        TransferScriptFields(instance, klass, GetScriptFieldCommandSlot(klass), transfer);
}

// The type name of an object-reference field: "PPtr<$" + class name + ">".
std::string MakeScriptPPtrTypeName(ScriptingClass* klass);

// Where the serializer finds the engine's script classes (Object, RiziBehaviour,
// ScriptableObject, the value types, AnimationCurve, Gradient, RectOffset, GUIStyle,
// SerializeField, SerializePrivateVariables, ISerializationCallbackReceiver): by this
// namespace and their names ("VantaEngine" unless set). Lists already built keep the
// classes they were built with.
void SetScriptFieldEngineNamespace(const char* nameSpace);

// How an object reference read from a stream becomes a script object: the wrapper of
// the engine object with that id. The default resolves the id (on the loading thread,
// bit 23 of the transfer flags, by a lookup under the registry lock, else through
// ResolveObjectPPtr) and answers the object's current wrapper; the scripting bridge
// installs the form that makes a wrapper when the object has none. Null restores the
// default.
// The id comes from a file: an object whose script class does not derive from the
// class the field holds (`fieldClass`; null accepts any) reads as null, so a field
// never holds an object of another class.
// An object being read (not yet registered) is answered with its current script
// wrapper (null before it has one) while the read lasts, so that references between
// such objects, and to themselves, never read them a second time.
class ScriptFieldReadScope
{
public:
    ScriptFieldReadScope(int32_t instanceID, Object* object);
    ~ScriptFieldReadScope();
    ScriptFieldReadScope(const ScriptFieldReadScope&) = delete;
    ScriptFieldReadScope& operator=(const ScriptFieldReadScope&) = delete;
};
// Whether this thread is reading the object of that id (inside a ScriptFieldReadScope).
bool IsObjectBeingReadOnThisThread(int32_t instanceID);
using ScriptFieldWrapperHook = ScriptingObject* (*)(Object* object);
void SetScriptFieldWrapperHook(ScriptFieldWrapperHook hook);
ScriptingObject* InstanceIDToScriptingObject(int32_t instanceID, uint32_t transferFlags, ScriptingClass* fieldClass);
