/*
 * Gives the engine plain functions over the objrt runtime for classes, methods, objects, strings,
 * arrays, fields, GC handles, threads and reachability. Calls mostly go straight through; what is
 * added is null handling, flag trimming and conversion between the two sides' types. Null is dealt
 * with only where a function tests for it; elsewhere the argument is dereferenced or handed on
 * unchecked. The last part works in the other direction: a table of hooks through which the engine
 * reaches GC handles and wrapper fields, registered by InstallScriptingRuntimeHooks.
 */
#include "runtime/scripting/ScriptingApi.h"

#include "objrt/box.h"
#include "objrt/gc.h"
#include "objrt/reflection.h"
#include "objrt/threads.h"
#include "runtime/core/files/Log.h"
#include "runtime/scripting/RiziManager.h"
#include "runtime/scripting/ScriptingExceptions.h"

#include <cstring>

// ---------------------------------------------------------------------------
// Classes

const char* ScriptingClassGetName(ScriptingClass* klass)
{
    return klass->Name();
}

const char* ScriptingClassGetNamespace(ScriptingClass* klass)
{
    return klass->Namespace();
}

ScriptingClass* ScriptingClassGetParent(ScriptingClass* klass)
{
    return klass->parent;
}

ScriptingImage* ScriptingClassGetImage(ScriptingClass* klass)
{
    return klass->image;
}

// A class without an image gives an empty string, not null.
const char* ScriptingClassGetImageName(ScriptingClass* klass)
{
    return klass->image ? klass->image->FileName() : "";
}

// The result points into the class itself, so it is not to be freed and is valid only as long as
// the class is.
const ScriptingType* ScriptingClassGetType(ScriptingClass* klass)
{
    return &klass->byValType;
}

ScriptingObject* ScriptingClassGetSystemType(ScriptingClass* klass)
{
    return klass ? reinterpret_cast<ScriptingObject*>(klass->SystemType()) : nullptr;
}

const ScriptingType* ScriptingClassGetElementType(ScriptingClass* klass)
{
    // Null for anything that is not an array, and also for an array class whose element class is
    // missing or is the class itself, so a caller walking down element types cannot loop on one
    // class.
    if (!klass->isArray || klass->elementClass == nullptr || klass->elementClass == klass)
        return nullptr;
    return &klass->elementClass->byValType;
}

int ScriptingClassGetValueSize(ScriptingClass* klass)
{
    return klass->valueSize;
}

int ScriptingClassGetInstanceSize(ScriptingClass* klass)
{
    return klass->instanceSize;
}

uint32_t ScriptingClassGetFlags(ScriptingClass* klass)
{
    return klass->typeAttrs;
}

bool ScriptingClassIsEnum(ScriptingClass* klass)
{
    return klass->isEnum;
}

bool ScriptingClassIsAbstract(ScriptingClass* klass)
{
    return klass->IsAbstract();
}

bool ScriptingClassIsInterface(ScriptingClass* klass)
{
    return klass->IsInterfaceOrGenericParam();
}

bool ScriptingClassIsGeneric(ScriptingClass* klass)
{
    return klass->isGenericDef;
}

bool ScriptingClassIsSubclassOf(ScriptingClass* klass, ScriptingClass* other)
{
    return klass->IsSubclassOf(other);
}

// The second argument is ignored; the array class depends on the element class alone.
ScriptingClass* ScriptingClassGetArrayClass(ScriptingClass* element, int)
{
    return objrt::ClassInfo::ArrayClassOf(element);
}

bool ScriptingClassHasAttribute(ScriptingClass* klass, ScriptingClass* attributeClass)
{
    return klass->HasAttribute(attributeClass);
}

bool ScriptingFieldHasAttribute(const ScriptingField* field, ScriptingClass* attributeClass)
{
    return field->HasAttribute(attributeClass);
}

bool ScriptingMethodHasAttribute(ScriptingMethodHandle method, ScriptingClass* attributeClass)
{
    return method.method->HasAttribute(attributeClass);
}

ScriptingClass* ScriptingClassFromName(ScriptingImage* image, const char* nameSpace, const char* name)
{
    return image ? image->FindClass(nameSpace, name) : nullptr;
}

// Appends to out without clearing it, and takes only the methods listed on klass itself; parents
// are not walked here.
void ScriptingGetMethods(ScriptingClass* klass, std::vector<ScriptingMethodHandle>& out)
{
    for (const ScriptingMethod* method : klass->methods)
        out.push_back(ScriptingMethodHandleFromMethod(method));
}

void ScriptingGetFields(ScriptingClass* klass, std::vector<const ScriptingField*>& out)
{
    out.insert(out.end(), klass->fields.begin(), klass->fields.end());
}

const ScriptingField* ScriptingClassGetField(ScriptingClass* klass, const char* name)
{
    return klass->FindField(name);
}

// ---------------------------------------------------------------------------
// Methods

ScriptingMethodHandle ScriptingMethodHandleFromMethod(const ScriptingMethod* method)
{
    // A handle made straight from a method carries flags 0, unlike those from ScriptingFindMethod,
    // which keep the flags of the search.
    return ScriptingMethodHandle{method, 0};
}

const char* ScriptingMethodGetName(ScriptingMethodHandle method)
{
    return method.method->name.c_str();
}

int ScriptingMethodGetParamCount(ScriptingMethodHandle method)
{
    return method.method->ParamCount();
}

const ScriptingType* ScriptingMethodGetParamType(ScriptingMethodHandle method, int index)
{
    // For a method with two parameters, 0 and 1 are valid; -1 and 2 give null.
    if (index < 0 || index >= method.method->ParamCount())
        return nullptr;
    return &method.method->params[static_cast<size_t>(index)].type;
}

const ScriptingType* ScriptingMethodGetReturnType(ScriptingMethodHandle method)
{
    return &method.method->ret;
}

bool ScriptingMethodIsInstance(ScriptingMethodHandle method)
{
    return method.method->IsInstance();
}

ScriptingClass* ScriptingMethodGetClass(ScriptingMethodHandle method)
{
    return method.method->klass;
}

// The override found for the object's class keeps the flags of the handle passed in. The result is
// returned and, if out is given, stored there as well.
ScriptingMethodHandle ScriptingObjectGetVirtualMethod(ScriptingObject* object, ScriptingMethodHandle method,
                                                      ScriptingMethodHandle* out)
{
    ScriptingMethodHandle result{objrt::reflection::GetVirtualMethod(object, method.method), method.flags};
    if (out)
        *out = result;
    return result;
}

ScriptingMethodHandle ScriptingFindMethod(ScriptingClass* klass, const char* name, int paramCount, int flags)
{
    // The runtime's lookup applies the same filter: name, count, no generic method
    // definitions, then flags 1, 2, 4 and 8.
    const ScriptingMethod* method = objrt::reflection::FindMethod(klass, name, paramCount, flags & 0xF);
    // The search sees only the low four bits of flags, while the handle keeps the low eight: 0x13
    // searches with 3 and stores 0x13. No match gives the empty handle.
    return method ? ScriptingMethodHandle{method, static_cast<uint8_t>(flags)} : kEmptyScriptingMethod;
}

// An unknown class and an unknown method both give the empty handle, so the caller cannot tell
// them apart.
ScriptingMethodHandle ScriptingFindMethodInClassByName(const char* nameSpace, const char* className,
                                                       const char* methodName, int flags)
{
    ScriptingClass* klass = ScriptingFindClass("", nameSpace, className);
    return klass ? ScriptingFindMethod(klass, methodName, -1, flags) : kEmptyScriptingMethod;
}

// Appends to out without clearing it. The filter and the stored flags are cut down as in
// ScriptingFindMethod, and every handle gets the same flags.
void ScriptingCollectMethods(ScriptingClass* klass, std::vector<ScriptingMethodHandle>& out, int flags)
{
    std::vector<const ScriptingMethod*> methods;
    objrt::reflection::CollectMethods(klass, methods, flags & 0xF);
    for (const ScriptingMethod* method : methods)
        out.push_back(ScriptingMethodHandle{method, static_cast<uint8_t>(flags)});
}

// ---------------------------------------------------------------------------
// Objects

ScriptingClass* ScriptingObjectGetClass(ScriptingObject* object)
{
    return object->klass();
}

ScriptingObject* ScriptingObjectNew(ScriptingClass* klass)
{
    return klass->NewRaw();
}

ScriptingObject* ScriptingBoxInt32(int32_t value)
{
    return objrt::Box(value).Raw();
}

ScriptingObject* ScriptingBoxSingle(float value)
{
    return objrt::Box(value).Raw();
}

// No size is passed, so data must point to a complete value of valueClass.
ScriptingObject* ScriptingValueBox(ScriptingClass* valueClass, const void* data)
{
    return objrt::BoxBytes(valueClass, data);
}

// The cast is unchecked: the object must really be a boxed value, as made by the boxing functions
// above.
void* ScriptingValueBoxData(ScriptingObject* box)
{
    return static_cast<objrt::BoxedObject*>(box)->Payload();
}

void ScriptingObjectRunDefaultConstructor(ScriptingObject* object, ScriptingObject** exception)
{
    *exception = nullptr;
    // The result was cleared first, so a value left in the caller's variable cannot be mistaken
    // for an exception from this constructor.
    objrt::reflection::RunDefaultCtor(object, exception);
}

// For callers that cannot handle a script exception: it is logged and goes no further, and they
// are not told that the constructor stopped early. A null object is ignored.
void ScriptingObjectConstruct(ScriptingObject* object)
{
    if (object == nullptr)
        return;
    ScriptingObject* exception = nullptr;
    ScriptingObjectRunDefaultConstructor(object, &exception);
    if (exception)
        LogScriptingException(exception, 0, "");
}

// ---------------------------------------------------------------------------
// Strings

ScriptingString* ScriptingStringNew(const char* utf8)
{
    // Null text gives an empty script string, not a null one.
    return System::String::NewUtf8(utf8 ? utf8 : "").Get();
}

ScriptingString* ScriptingStringNewWithLength(const char* utf8, size_t byteCount)
{
    // With null text the count is forced to 0 too; otherwise byteCount bytes would be read from
    // the empty literal.
    return System::String::NewUtf8(utf8 ? utf8 : "", utf8 ? byteCount : 0).Get();
}

// A null string and an empty one both come out empty; a caller that must tell them apart has to
// test the pointer first.
std::string ScriptingStringToUTF8(ScriptingString* string)
{
    return string ? string->ToUtf8() : std::string();
}

// The argument is the address of a string reference, so null is possible at two levels; both give
// an empty string. ScriptingStringArgIsNull tells such a null from a string that is really empty.
std::string ScriptingStringArgToUTF8(ScriptingString* const* argument)
{
    return argument ? ScriptingStringToUTF8(*argument) : std::string();
}

bool ScriptingStringArgIsNull(ScriptingString* const* argument)
{
    return argument == nullptr || *argument == nullptr;
}

// ---------------------------------------------------------------------------
// Arrays

ScriptingArray* ScriptingArrayNew(ScriptingClass* elementClass, int, int length)
{
    // The middle argument is ignored; only the element class and the length reach the runtime.
    return objrt::ArrayObject::New(elementClass, length);
}

// Takes the same arguments as ScriptingArrayNew, but the caller must write every element before
// anything reads the array.
ScriptingArray* ScriptingArrayNewFilledByCaller(ScriptingClass* elementClass, int, int length)
{
    return objrt::ArrayObject::NewUncleared(elementClass, length);
}

ScriptingArray* ScriptingArrayEmpty(ScriptingClass* elementClass)
{
    return objrt::ArrayObject::Empty(elementClass);
}

// A null array counts as length 0, so a loop bounded by this does not touch it.
int ScriptingArrayGetLength(ScriptingArray* array)
{
    return array ? array->Length() : 0;
}

void* ScriptingArrayElementAddress(ScriptingArray* array, int index, int elementSize)
{
    // Index 3 with 8-byte elements lies 24 bytes past the start of the data. Both factors are
    // widened before multiplying, so on a 64-bit platform a large array's offset does not overflow
    // int. Neither the index nor elementSize is checked; a wrong size gives an address inside some
    // other element.
    return reinterpret_cast<char*>(array) + objrt::kArrayDataOffset +
           static_cast<ptrdiff_t>(index) * static_cast<ptrdiff_t>(elementSize);
}

ScriptingObject** ScriptingArrayPtrElementAddress(ScriptingArray* array, int index)
{
    // For arrays of references only, where each element is one pointer wide; an array of values
    // needs ScriptingArrayElementAddress with its own element size.
    return static_cast<ScriptingObject**>(ScriptingArrayElementAddress(array, index, sizeof(void*)));
}

ScriptingObject* ScriptingArrayGetPtrElement(ScriptingArray* array, int index)
{
    return *ScriptingArrayPtrElementAddress(array, index);
}

// Neither the index nor the value's class is checked against the array, so the caller must ensure
// both fit.
void ScriptingArraySetPtrElement(ScriptingArray* array, int index, ScriptingObject* value)
{
    *ScriptingArrayPtrElementAddress(array, index) = value;
}

// ---------------------------------------------------------------------------
// Fields and types

const char* ScriptingFieldGetName(const ScriptingField* field)
{
    // The text belongs to the field's own name string; copy it if it must outlive the field.
    return field->name.c_str();
}

const ScriptingType* ScriptingFieldGetType(const ScriptingField* field)
{
    return &field->type;
}

ScriptingClass* ScriptingFieldGetClass(const ScriptingField* field)
{
    return field->parent;
}

int ScriptingFieldGetOffset(const ScriptingField* field)
{
    return field->offset;
}

int ScriptingFieldGetAttributes(const ScriptingField* field)
{
    return field->attrs;
}

int ScriptingTypeGetKind(const ScriptingType* type)
{
    return static_cast<int>(type->kind);
}

ScriptingClass* ScriptingTypeGetClass(const ScriptingType* type)
{
    return type->klass;
}

ScriptingClass* ScriptingTypeGetElementClass(const ScriptingType* type)
{
    return type->ElementClass();
}

std::string ScriptingTypeGetName(const ScriptingType* type)
{
    return type->FullName();
}

bool ScriptingClassIsGenericList(ScriptingClass* klass)
{
    // An instance such as List<int> is judged by its generic definition; the definition itself
    // also passes. The image test keeps out a class of the same name defined outside the core
    // library.
    ScriptingClass* definition = klass->isGenericInst && klass->genericDef ? klass->genericDef : klass;
    return definition->name == "List`1" && klass->image && klass->image->isCorlib;
}

const ScriptingField* ScriptingGetListItemsField(ScriptingClass* klass)
{
    // The field is picked by position, not by name, so this relies on the order of the fields in
    // the runtime's list class. The size test keeps index 1 in range.
    if (!ScriptingClassIsGenericList(klass) || klass->fields.size() < 2)
        return nullptr;
    return klass->fields[1];
}

ScriptingClass* ScriptingGetListElementClass(ScriptingClass* klass)
{
    // The null test must come first because ScriptingClassIsGenericList dereferences the class.
    // The bare definition, which that function accepts, is refused here since it has no element
    // type: List<int> gives the class of int, List<T> itself gives null.
    if (!klass || !klass->isGenericInst || !ScriptingClassIsGenericList(klass) || klass->genericArgs.size() != 1)
        return nullptr;
    return klass->genericArgs[0].klass;
}

bool ScriptingFieldIsPublic(int fieldAttributes)
{
    // The low four bits are compared as one value, not tested as separate flags: 0x16 gives 6 and
    // is public, while 0x17 gives 7 and is not, although it contains the bits of 6.
    return (fieldAttributes & 0xF) == 6;
}

std::string FormatUnsupportedEnumFieldMessage(const ScriptingField* field)
{
    return FormatUnsupportedEnumFieldMessage(field, field->type.FullName());
}

// Lets the caller supply the type name shown; the shorter overload uses the field type's full
// name. A field without a parent class gets an empty class name.
std::string FormatUnsupportedEnumFieldMessage(const ScriptingField* field, const std::string& typeName)
{
    return FormatString("Unsupported enum type '%s' used for field '%s' in class '%s'", typeName.c_str(),
                        field->name.c_str(), field->parent ? field->parent->Name() : "");
}

// ---------------------------------------------------------------------------
// GC handles, domain, threads, reachability

ScriptingGCHandle ScriptingGCHandleNewStrong(ScriptingObject* object)
{
    // A strong handle keeps its object alive, so each one needs a ScriptingGCHandleRelease or the
    // object is never collected.
    return objrt::gc::NewHandle(object, objrt::gc::HandleKind::Strong);
}

ScriptingObject* ScriptingGCHandleTarget(ScriptingGCHandle handle)
{
    return objrt::gc::HandleTarget(handle);
}

void ScriptingGCHandleRelease(ScriptingGCHandle handle)
{
    objrt::gc::FreeHandle(handle);
}

objrt::Domain* ScriptingGetRootDomain()
{
    return objrt::Domain::Get();
}

ScriptingImage* ScriptingGetCorlibImage()
{
    return objrt::Domain::Get()->Corlib();
}

ScriptingObject* ScriptingThreadAttach()
{
    return objrt::threads::Attach();
}

void ScriptingThreadDetach(ScriptingObject* thread)
{
    // The cast is unchecked: pass only the object that ScriptingThreadAttach returned.
    objrt::threads::Detach(static_cast<System::Threading::Thread*>(thread));
}

struct ScriptingLivenessState
{
};

// Starts a reachability pass. The returned state goes to the FromStatics and FromRoot calls and
// finally to ScriptingLivenessEnd; filter, capacity, callback and userData reach the runtime
// unchanged.
ScriptingLivenessState* ScriptingLivenessBegin(ScriptingClass* filter, int capacity, ScriptingLivenessCallback callback,
                                               void* userData)
{
    return reinterpret_cast<ScriptingLivenessState*>(objrt::liveness::Begin(filter, capacity, callback, userData));
}

void ScriptingLivenessFromStatics(ScriptingLivenessState* state)
{
    objrt::liveness::FromStatics(reinterpret_cast<objrt::liveness::State*>(state));
}

void ScriptingLivenessFromRoot(ScriptingObject* root, ScriptingLivenessState* state)
{
    objrt::liveness::FromRoot(root, reinterpret_cast<objrt::liveness::State*>(state));
}

// Comes last in a pass; the state must not be used afterwards.
void ScriptingLivenessEnd(ScriptingLivenessState* state)
{
    objrt::liveness::End(reinterpret_cast<objrt::liveness::State*>(state));
}

// ---------------------------------------------------------------------------
// The engine's hooks

namespace
{

ScriptingGCHandle HookHandleNew(ScriptingObjectPtr object, ScriptingGCHandleKind kind)
{
    // Any kind other than weak gives a strong handle, which keeps the object alive until it is
    // freed.
    return objrt::gc::NewHandle(ToScriptingObject(object),
                                kind == kGCHandleWeak ? objrt::gc::HandleKind::Weak : objrt::gc::HandleKind::Strong);
}

void HookHandleFree(ScriptingGCHandle handle)
{
    objrt::gc::FreeHandle(handle);
}

ScriptingObjectPtr HookHandleTarget(ScriptingGCHandle handle)
{
    return ToEngineScriptingObject(objrt::gc::HandleTarget(handle));
}

int32_t HookGetInstanceID(ScriptingObjectPtr object)
{
    return ScriptingWrapperGetInstanceID(ToScriptingObject(object));
}

void* HookGetCachedPtr(ScriptingObjectPtr object)
{
    return ScriptingWrapperGetCachedPtr(ToScriptingObject(object));
}

void HookSetCachedPtr(ScriptingObjectPtr object, void* nativeObject)
{
    // Copies the pointer itself, not what it points to, into the wrapper's memory at a fixed byte
    // offset. The object must not be null, and the offset must match the layout of the script-side
    // wrapper class.
    std::memcpy(reinterpret_cast<char*>(object) + kWrapperCachedPtrOffset, &nativeObject, sizeof nativeObject);
}
} // namespace

void InstallScriptingRuntimeHooks()
{
    // Static, so the table stays valid after this function returns, since only its address is
    // handed over. The entries are matched by position and must follow the member order of
    // ScriptingRuntimeHooks.
    static const ScriptingRuntimeHooks kHooks = {&HookHandleNew,     &HookHandleFree,   &HookHandleTarget,
                                                 &HookGetInstanceID, &HookGetCachedPtr, &HookSetCachedPtr};
    SetScriptingRuntimeHooks(&kHooks);
}
