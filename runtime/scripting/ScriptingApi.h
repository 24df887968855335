#pragma once
// Handles and queries over the object runtime: the one vocabulary that the bridge,
// the script-field serializer and the internal-call families use. Most functions
// forward to one runtime operation; method lookup by name with filter flags, the
// UTF-8 conversions and array element addressing add the engine's conventions.
// Queries on a null class, method or field are not allowed except where a null
// argument is stated.
#include "objrt/type.h"
#include "runtime/scripting/ScriptingTypes.h"

#include <cstring>
#include <string>
#include <vector>

// A wrapper of an engine object starts with {int32 instanceID, pointer cachedPtr}
// right after the object header (asserted by the script-side Object class). The
// bridge reads them in place; code below it goes through the runtime hooks.
inline constexpr std::size_t kWrapperInstanceIDOffset = objrt::kObjectHeaderSize;
inline constexpr std::size_t kWrapperCachedPtrOffset = objrt::kObjectHeaderSize + sizeof(void*);

inline int32_t ScriptingWrapperGetInstanceID(const ScriptingObject* wrapper)
{
    int32_t id;
    std::memcpy(&id, reinterpret_cast<const char*>(wrapper) + kWrapperInstanceIDOffset, sizeof id);
    return id;
}

inline void* ScriptingWrapperGetCachedPtr(const ScriptingObject* wrapper)
{
    void* pointer;
    std::memcpy(&pointer, reinterpret_cast<const char*>(wrapper) + kWrapperCachedPtrOffset, sizeof pointer);
    return pointer;
}

// Flags of ScriptingFindMethod and ScriptingCollectMethods.
enum ScriptingMethodLookupFlags
{
    kScriptingMethodInstanceOnly = 1,
    kScriptingMethodStaticOnly = 2,
    kScriptingMethodNoParameters = 4,
    kScriptingMethodDeclaredOnly = 8, // the class itself, not its parents
};

// ---------------------------------------------------------------------------
// Classes

const char* ScriptingClassGetName(ScriptingClass* klass);
const char* ScriptingClassGetNamespace(ScriptingClass* klass);
ScriptingClass* ScriptingClassGetParent(ScriptingClass* klass);
ScriptingImage* ScriptingClassGetImage(ScriptingClass* klass);
const char* ScriptingClassGetImageName(ScriptingClass* klass);
const ScriptingType* ScriptingClassGetType(ScriptingClass* klass);
// The class's System.Type object; null for a null class.
ScriptingObject* ScriptingClassGetSystemType(ScriptingClass* klass);
// Arrays: the element type; null when the class is its own element class.
const ScriptingType* ScriptingClassGetElementType(ScriptingClass* klass);
// Size of one value as a field or array element (references: the pointer size; -1
// for kinds that cannot be stored).
int ScriptingClassGetValueSize(ScriptingClass* klass);
int ScriptingClassGetInstanceSize(ScriptingClass* klass);
// The declared type attributes (0x20 interface, 0x80 abstract, 0x2000 serializable).
uint32_t ScriptingClassGetFlags(ScriptingClass* klass);
bool ScriptingClassIsEnum(ScriptingClass* klass);
bool ScriptingClassIsAbstract(ScriptingClass* klass);
// An interface, or a generic parameter.
bool ScriptingClassIsInterface(ScriptingClass* klass);
bool ScriptingClassIsGeneric(ScriptingClass* klass);
// True when klass is other, derives from it, implements it, or other is System.Object.
bool ScriptingClassIsSubclassOf(ScriptingClass* klass, ScriptingClass* other);
// The class behind a System.Type object; null for null.
inline ScriptingClass* ScriptingClassFromSystemType(ScriptingObject* systemType)
{
    // Type objects are of class System.Type itself; anything else takes the general test.
    if (systemType && systemType->klass() == System::Type::StaticClass())
        return static_cast<System::Type*>(systemType)->Class();
    return objrt::ClassFromSystemType(systemType);
}
ScriptingClass* ScriptingClassGetArrayClass(ScriptingClass* element, int rank);
bool ScriptingClassHasAttribute(ScriptingClass* klass, ScriptingClass* attributeClass);
bool ScriptingFieldHasAttribute(const ScriptingField* field, ScriptingClass* attributeClass);
bool ScriptingMethodHasAttribute(ScriptingMethodHandle method, ScriptingClass* attributeClass);
// The class of that exact namespace and name in the image, or null.
ScriptingClass* ScriptingClassFromName(ScriptingImage* image, const char* nameSpace, const char* name);
// Appends the methods (fields) the class itself declares, in the runtime's order.
void ScriptingGetMethods(ScriptingClass* klass, std::vector<ScriptingMethodHandle>& out);
void ScriptingGetFields(ScriptingClass* klass, std::vector<const ScriptingField*>& out);
// The declared field of that name, or null.
const ScriptingField* ScriptingClassGetField(ScriptingClass* klass, const char* name);

// ---------------------------------------------------------------------------
// Methods

ScriptingMethodHandle ScriptingMethodHandleFromMethod(const ScriptingMethod* method);
const char* ScriptingMethodGetName(ScriptingMethodHandle method);
int ScriptingMethodGetParamCount(ScriptingMethodHandle method);
// Null when the index is out of range.
const ScriptingType* ScriptingMethodGetParamType(ScriptingMethodHandle method, int index);
const ScriptingType* ScriptingMethodGetReturnType(ScriptingMethodHandle method);
bool ScriptingMethodIsInstance(ScriptingMethodHandle method);
ScriptingClass* ScriptingMethodGetClass(ScriptingMethodHandle method);
// The implementation a virtual call of the method on the object runs (the method
// itself when it is not virtual); also stored into *out when given.
ScriptingMethodHandle ScriptingObjectGetVirtualMethod(ScriptingObject* object, ScriptingMethodHandle method,
                                                      ScriptingMethodHandle* out = nullptr);
// The first method of that name (and parameter count, unless -1) that passes the
// flags, declared by the class, then (unless kScriptingMethodDeclaredOnly) by its
// parents; never a generic method definition. The empty handle when none.
ScriptingMethodHandle ScriptingFindMethod(ScriptingClass* klass, const char* name, int paramCount = -1,
                                          int flags = 0);
// The class by ScriptingFindClass, then the method (any parameter count).
ScriptingMethodHandle ScriptingFindMethodInClassByName(const char* nameSpace, const char* className,
                                                       const char* methodName, int flags = 0);
// Every method passing the flags: the class's own, then (unless flag 8) its parents'.
void ScriptingCollectMethods(ScriptingClass* klass, std::vector<ScriptingMethodHandle>& out, int flags = 0);

// ---------------------------------------------------------------------------
// Objects

ScriptingClass* ScriptingObjectGetClass(ScriptingObject* object);
// A new zero-filled object; no constructor runs.
ScriptingObject* ScriptingObjectNew(ScriptingClass* klass);
// Boxed System.Int32 and System.Single values.
ScriptingObject* ScriptingBoxInt32(int32_t value);
ScriptingObject* ScriptingBoxSingle(float value);
// A box of a value of a value class, its bytes copied from `data`; the box's bytes
// (the value a method called on the box works on).
ScriptingObject* ScriptingValueBox(ScriptingClass* valueClass, const void* data);
void* ScriptingValueBoxData(ScriptingObject* box);
// Runs the parameterless constructor; its exception is returned in *exception (null when none).
void ScriptingObjectRunDefaultConstructor(ScriptingObject* object, ScriptingObject** exception);
// The same, logging a thrown exception without context; nothing for null.
void ScriptingObjectConstruct(ScriptingObject* object);
inline ScriptingObject* ScriptingNullObject()
{
    return nullptr;
}

// ---------------------------------------------------------------------------
// Strings (null gives the empty text)

ScriptingString* ScriptingStringNew(const char* utf8);
ScriptingString* ScriptingStringNewWithLength(const char* utf8, size_t byteCount);
std::string ScriptingStringToUTF8(ScriptingString* string);
// A string argument passed by reference.
std::string ScriptingStringArgToUTF8(ScriptingString* const* argument);
bool ScriptingStringArgIsNull(ScriptingString* const* argument);

// ---------------------------------------------------------------------------
// Arrays (elements at a fixed offset after the header; no bounds checks)

// The element size argument is not used: the runtime knows it from the class.
ScriptingArray* ScriptingArrayNew(ScriptingClass* elementClass, int elementSize, int length);
// The same for an array whose every element the caller writes before it returns the
// array to script code: arrays of numbers and plain values are not cleared first.
ScriptingArray* ScriptingArrayNewFilledByCaller(ScriptingClass* elementClass, int elementSize, int length);
// The shared array of length 0 of the element class (never collected; nothing can be
// stored in it), for answers that find nothing.
ScriptingArray* ScriptingArrayEmpty(ScriptingClass* elementClass);
// 0 for null.
int ScriptingArrayGetLength(ScriptingArray* array);
void* ScriptingArrayElementAddress(ScriptingArray* array, int index, int elementSize);
ScriptingObject** ScriptingArrayPtrElementAddress(ScriptingArray* array, int index);
ScriptingObject* ScriptingArrayGetPtrElement(ScriptingArray* array, int index);
void ScriptingArraySetPtrElement(ScriptingArray* array, int index, ScriptingObject* value);

// ---------------------------------------------------------------------------
// Fields and types

const char* ScriptingFieldGetName(const ScriptingField* field);
const ScriptingType* ScriptingFieldGetType(const ScriptingField* field);
ScriptingClass* ScriptingFieldGetClass(const ScriptingField* field);
// Byte offset from the object start, header included.
int ScriptingFieldGetOffset(const ScriptingField* field);
// The declared field attributes (ECMA-335 codes).
int ScriptingFieldGetAttributes(const ScriptingField* field);
// The element type code (2 boolean, 8 int32, 12 float, 14 string, 17 value type, 18 class ...).
int ScriptingTypeGetKind(const ScriptingType* type);
ScriptingClass* ScriptingTypeGetClass(const ScriptingType* type);
ScriptingClass* ScriptingTypeGetElementClass(const ScriptingType* type);
std::string ScriptingTypeGetName(const ScriptingType* type);

// Queries of the script-field serializer.
// True for the core library's List`1 instances.
bool ScriptingClassIsGenericList(ScriptingClass* klass);
// Their element storage (the second declared field, `_items`); null for other classes.
const ScriptingField* ScriptingGetListItemsField(ScriptingClass* klass);
// The element class of a List`1 instance; null for other classes.
ScriptingClass* ScriptingGetListElementClass(ScriptingClass* klass);
// Public access in the field attributes.
bool ScriptingFieldIsPublic(int fieldAttributes);
// "Unsupported enum type '%s' used for field '%s' in class '%s'": the field's type
// name (or the type name given), the field's name, the declaring class's name.
std::string FormatUnsupportedEnumFieldMessage(const ScriptingField* field);
std::string FormatUnsupportedEnumFieldMessage(const ScriptingField* field, const std::string& typeName);

// ---------------------------------------------------------------------------
// GC handles, domain, threads, reachability

// A strong handle (the pinned kind: the heap never moves objects).
ScriptingGCHandle ScriptingGCHandleNewStrong(ScriptingObject* object);
ScriptingObject* ScriptingGCHandleTarget(ScriptingGCHandle handle);
void ScriptingGCHandleRelease(ScriptingGCHandle handle);

objrt::Domain* ScriptingGetRootDomain();
ScriptingImage* ScriptingGetCorlibImage();
// Attaches the calling thread; returns its managed thread object.
ScriptingObject* ScriptingThreadAttach();
void ScriptingThreadDetach(ScriptingObject* thread);

using ScriptingLivenessCallback = void (*)(ScriptingObject** objects, int count, void* userData);
struct ScriptingLivenessState;
ScriptingLivenessState* ScriptingLivenessBegin(ScriptingClass* filter, int capacity, ScriptingLivenessCallback callback,
                                               void* userData);
void ScriptingLivenessFromStatics(ScriptingLivenessState* state);
void ScriptingLivenessFromRoot(ScriptingObject* root, ScriptingLivenessState* state);
void ScriptingLivenessEnd(ScriptingLivenessState* state);

// The hooks of the engine's script-object view (runtime/objects/ScriptingHandles.h):
// GC handles and the two fields every wrapper of an engine object starts with.
void InstallScriptingRuntimeHooks();
