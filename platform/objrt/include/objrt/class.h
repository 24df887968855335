#pragma once
// Metadata of managed classes: images, classes, type records, fields,
// methods, properties and custom attributes.
#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

#include "objrt/object.h"

namespace objrt
{
class Image;
struct MethodInfo;
struct StaticsSlot;

// ECMA-335 element types (CorElementType), as type records report them.
enum class ElementType : uint8_t
{
    End = 0x00,
    Void = 0x01,
    Boolean = 0x02,
    Char = 0x03,
    I1 = 0x04,
    U1 = 0x05,
    I2 = 0x06,
    U2 = 0x07,
    I4 = 0x08,
    U4 = 0x09,
    I8 = 0x0a,
    U8 = 0x0b,
    R4 = 0x0c,
    R8 = 0x0d,
    String = 0x0e,
    Ptr = 0x0f,
    ByRef = 0x10,
    ValueType = 0x11,
    Class = 0x12,
    Var = 0x13,
    Array = 0x14,
    GenericInst = 0x15,
    TypedByRef = 0x16,
    I = 0x18,
    U = 0x19,
    FnPtr = 0x1b,
    Object = 0x1c,
    SzArray = 0x1d,
    MVar = 0x1e,
};

// Attribute bits as ECMA-335 codes them.
namespace attrs
{
// Field and method access (mask 0x7).
inline constexpr uint16_t AccessMask = 0x0007;
inline constexpr uint16_t Private = 0x0001;
inline constexpr uint16_t Assembly = 0x0003;
inline constexpr uint16_t Family = 0x0004;
inline constexpr uint16_t Public = 0x0006;
inline constexpr uint16_t Static = 0x0010;
// Fields.
inline constexpr uint16_t InitOnly = 0x0020;
inline constexpr uint16_t Literal = 0x0040;
inline constexpr uint16_t NotSerialized = 0x0080;
// Methods.
inline constexpr uint16_t Final = 0x0020;
inline constexpr uint16_t Virtual = 0x0040;
inline constexpr uint16_t HideBySig = 0x0080;
inline constexpr uint16_t Abstract = 0x0400;
inline constexpr uint16_t SpecialName = 0x0800;
}

// TypeAttributes bits.
namespace typeattrs
{
inline constexpr uint32_t Public = 0x00000001;
inline constexpr uint32_t NestedPublic = 0x00000002;
inline constexpr uint32_t Interface = 0x00000020;
inline constexpr uint32_t Abstract = 0x00000080;
inline constexpr uint32_t Sealed = 0x00000100;
inline constexpr uint32_t Serializable = 0x00002000;
}

// The type of a field, parameter or return value.
struct TypeRecord
{
    ElementType kind = ElementType::End;
    bool byRef = false;
    int16_t genericParam = -1;       // kind Var: index into the instance's generic arguments;
                                     // kind SzArray with no class: an array of that argument
    ClassInfo* klass = nullptr;

    // The element class of an array type (null otherwise).
    ClassInfo* ElementClass() const;
    // The full name ("System.Collections.Generic.List`1[System.Int32]", "System.Int32[]").
    std::string FullName() const;
};

// One custom attribute on a class, field, method or property. The instance
// is made by the factory on request (GetCustomAttributes).
struct AttributeEntry
{
    ClassInfo* attrClass = nullptr;
    System::Object* (*factory)() = nullptr;
};

struct FieldInfo
{
    std::string name;
    TypeRecord type;
    ClassInfo* parent = nullptr;     // declaring class
    int32_t offset = 0;              // counts the object header; statics: offset in the statics block
    uint16_t attrs = 0;
    int64_t literal = 0;             // value of a literal (const) field
    std::vector<AttributeEntry> attributes;

    bool IsStatic() const { return (attrs & attrs::Static) != 0; }
    bool IsPublic() const { return (attrs & attrs::AccessMask) == attrs::Public; }
    bool HasAttribute(const ClassInfo* attrClass) const;
    // Address of the field's storage in an object (instance fields) or in the
    // class's statics block (static fields; runs the class initialiser).
    void* Address(System::Object* obj) const;
};

struct ParamInfo
{
    std::string name;
    TypeRecord type;
};

// The invoker thunk of a method: calls it with the argument pointers (one per
// parameter: value types and primitives by address, references as the object
// pointer, by-reference parameters as the address of the slot), returns the
// result (boxed for values, null for void) and never lets an exception
// escape: a thrown exception is stored in *exc and the result is null.
using Invoker = System::Object* (*)(const MethodInfo* method, System::Object* self, void** args,
                                    System::Object** exc);
// The same call writing the result unboxed to `result`: a value type's bytes
// (a boolean as one byte 0 or 1), a reference as the object pointer, nothing
// for void. On an exception *exc is set and `result` is left as it was.
using ValueInvoker = void (*)(const MethodInfo* method, System::Object* self, void** args, void* result,
                              System::Object** exc);

// A method's direct entry: a `void ()` method of a managed class called as a plain
// function of the object, without the invocation's thunk. It does none of the
// thunk's work: the caller passes an instance of the method's class (never null)
// and catches what the call throws (exceptions::FromCurrentException converts it),
// so that no exception reaches code that does not expect one.
using DirectEntry = void (*)(System::Object* self);

// A method's typed entry: the registered C++ function called with its arguments as C++
// values, `R (*)(const MethodInfo*, System::Object* self, A...)` with references (in
// the arguments and the result) as `System::Object*`, for the signature that the
// method's `typedSig` names (detail::TypedKey<R(A...)>()). It checks the target as the
// invoker does, skips the argument array and the boxing, and raises what the call
// raises as a managed exception (a C++ one converted as the invoker converts it).
using TypedEntry = void (*)();

struct MethodInfo
{
    std::string name;                // ".ctor", "get_X", "Update"
    ClassInfo* klass = nullptr;      // declaring class
    uint16_t attrs = 0;
    std::vector<ParamInfo> params;
    TypeRecord ret;
    Invoker invoker = nullptr;
    ValueInvoker valueInvoker = nullptr;     // null for methods not registered from C++ signatures
    const MethodInfo* overrides = nullptr;   // the base method this one overrides (same name and signature)
    std::vector<AttributeEntry> attributes;
    // The C++ function the thunk calls (a member-function or function pointer).
    alignas(16) unsigned char fn[16] = {};
    // The direct entry: the function's address, or for a virtual function its offset
    // in the object's vtable plus one (the ABI's member-pointer form); 0 without one.
    uintptr_t direct = 0;
    // The typed entry and the key of its signature; null for methods with by-reference
    // parameters or results of custom types.
    TypedEntry typedEntry = nullptr;
    const void* typedSig = nullptr;
    // Beside a typed entry, for a member function of a managed class that needs no
    // adjustment of the object pointer and whose arguments and result pass as the typed
    // entry's do: the function's address, or for a virtual one its vtable offset plus
    // one. TypedDirectFor(self) is then `TypedArg<R> (*)(System::Object* self,
    // TypedArg<A>...)`, callable on an instance of the method's class (never null, not
    // checked) and raising what the function raises, unconverted.
    uintptr_t typedDirect = 0;

    bool IsStatic() const { return (attrs & attrs::Static) != 0; }
    bool IsInstance() const { return !IsStatic(); }
    bool IsVirtual() const { return (attrs & attrs::Virtual) != 0; }
    int ParamCount() const { return static_cast<int>(params.size()); }
    // Registered methods are never generic method definitions.
    bool IsGeneric() const { return false; }
    bool IsInflated() const { return false; }
    bool HasAttribute(const ClassInfo* attrClass) const;
    // Invoke through the thunk.
    System::Object* Invoke(System::Object* self, void** args, System::Object** exc) const
    {
        return invoker(this, self, args, exc);
    }
    bool HasDirectEntry() const { return direct != 0; }
    // The function `self` runs for this method (for a virtual one, the final overrider
    // of self's C++ class); only when HasDirectEntry().
    DirectEntry DirectEntryFor(const System::Object* self) const { return DirectEntryOf(direct, self); }
    // The same from a copy of a method's nonzero `direct` word (callers that keep the
    // word beside other data they read, to save the load of the method record).
    static DirectEntry DirectEntryOf(uintptr_t direct, const System::Object* self)
    {
        if (direct & 1)
        {
            const char* vtable = *reinterpret_cast<const char* const*>(self);
            return *reinterpret_cast<const DirectEntry*>(vtable + (direct - 1));
        }
        return reinterpret_cast<DirectEntry>(direct);
    }
    TypedEntry TypedDirectFor(const System::Object* self) const
    {
        return reinterpret_cast<TypedEntry>(DirectEntryOf(typedDirect, self));
    }
    // Invoke without boxing the result (see ValueInvoker); `result` holds at
    // least the size of the return type as a value (a pointer for references).
    void InvokeInto(System::Object* self, void** args, void* result, System::Object** exc) const;
};

struct PropertyInfo
{
    std::string name;
    MethodInfo* getter = nullptr;
    MethodInfo* setter = nullptr;
    TypeRecord type;
    ClassInfo* parent = nullptr;
    std::vector<AttributeEntry> attributes;
    bool HasAttribute(const ClassInfo* attrClass) const;
};

// The offset recorded for an interface a value type implements: its box holds the
// value's bytes only, with no C++ interface subobject, so an interface method called on
// the box runs the value type's own method of that name and signature.
inline constexpr int32_t kBoxedValueInterface = -2;

struct InterfaceEntry
{
    ClassInfo* iface;
    int32_t offset;                  // of the C++ interface subobject from the object start; kBoxedValueInterface
};

struct EnumValue
{
    std::string name;
    int64_t value;
};

// A class's static fields: one block per class, allocated on first access
// and initialised by the class initialiser.
struct StaticsInfo
{
    uint32_t size = 0;
    void (*init)(void* block) = nullptr;
    StaticsSlot* slot = nullptr;
    // The block (initialised on first call).
    void* Get() const;
};

class ClassInfo
{
public:
    static constexpr uint32_t kMagic = 0x4b4c5353;   // "SSLK"

    uint32_t magic = kMagic;
    std::string name;                // "List`1"; nested classes: own name only
    std::string nameSpace;           // empty for nested classes
    ClassInfo* declaringClass = nullptr;
    Image* image = nullptr;
    ClassInfo* parent = nullptr;
    int32_t depth = 0;
    std::vector<ClassInfo*> ancestors;               // root .. self
    std::vector<InterfaceEntry> interfaces;          // flattened: declared, inherited and their bases

    uint32_t typeAttrs = typeattrs::Public;
    ElementType kind = ElementType::Class;
    bool isValueType = false;
    bool isEnum = false;
    bool isInterface = false;
    bool isGenericDef = false;
    bool isGenericInst = false;
    bool isDelegate = false;
    bool isException = false;
    bool isPrimitive = false;
    bool isArray = false;
    bool pointerFree = false;        // instances hold no references (allocated atomic)
    bool hasFinalizer = false;
    bool customNull = false;
    bool linked = false;
    bool built = false;              // its registration body has run

    ClassInfo* elementClass = nullptr;   // arrays: element class; enums: underlying class
    ClassInfo* genericDef = nullptr;
    std::vector<TypeRecord> genericArgs;
    int32_t genericParamCount = 0;

    int32_t instanceSize = 0;        // boxed/instance size in bytes, header included
    int32_t valueSize = 0;           // as an array element or field; -1 when it cannot be stored
    int32_t align = 1;

    std::vector<FieldInfo*> fields;
    std::vector<MethodInfo*> methods;
    std::vector<PropertyInfo*> properties;
    std::vector<AttributeEntry> attributes;
    std::vector<EnumValue> enumValues;
    StaticsInfo statics;

    TypeRecord byValType;
    std::atomic<System::Type*> systemType{nullptr};
    std::atomic<ClassInfo*> arrayClass{nullptr};
    // Array classes: the shared array of length 0 (uncollectable, made on first use).
    std::atomic<System::Object*> emptyArray{nullptr};

    System::Object* (*newRaw)(ClassInfo* klass) = nullptr;   // null for abstract classes and interfaces
    void (*thrower)(System::Object* exception) = nullptr;   // throws the exception's C++ carrier
    std::string cppTypeName;         // demangled C++ name, for stack traces
    // Generic definitions whose instances' layout depends on the arguments
    // (value types such as KeyValuePair`2): sets the new instance's sizes and
    // field offsets before it is linked.
    void (*instanceLayout)(ClassInfo* instance) = nullptr;
    // The class library's equality, hashing and ordering of the class's values (set on first use).
    std::atomic<const void*> valueOps{nullptr};

    // Queries.
    const char* Name() const { return name.c_str(); }
    const char* Namespace() const { return nameSpace.c_str(); }
    bool IsAbstract() const { return (typeAttrs & typeattrs::Abstract) != 0; }
    bool IsSerializable() const { return (typeAttrs & typeattrs::Serializable) != 0; }
    // Interface test as the bridge asks it: interfaces and generic parameters.
    bool IsInterfaceOrGenericParam() const
    {
        return isInterface || kind == ElementType::Var || kind == ElementType::MVar;
    }
    // True when this class is `other`, derives from it, implements it, or
    // `other` is System.Object.
    bool IsSubclassOf(const ClassInfo* other) const;
    // True when `other` (a class, not an interface) is this class or a base in its chain
    // of ancestors: IsSubclassOf's test of classes, inline for the callers that need it fast.
    bool HasAncestor(const ClassInfo* other) const
    {
        const auto at = static_cast<std::size_t>(other->depth);
        return other->depth <= depth && at < ancestors.size() && ancestors[at] == other;
    }
    // Offset of an implemented interface's subobject; -1 when not implemented,
    // kBoxedValueInterface when a value type implements it.
    int32_t InterfaceOffset(const ClassInfo* iface) const;
    const FieldInfo* FindField(const char* fieldName) const;           // declared only
    const PropertyInfo* FindProperty(const char* propertyName) const;  // declared only
    bool HasAttribute(const ClassInfo* attrClass) const;               // declared on the class itself
    std::string FullName() const;                  // "Ns.Outer+Inner", "Ns.List`1[System.Int32]"
    std::string AssemblyQualifiedName() const;     // "Ns.Name, Assembly, Version=0.0.0.0, ..."

    // A new object of the class, zero-filled, no constructor run. Raises
    // System.MissingMethodException for abstract classes and interfaces.
    System::Object* NewRaw();
    // The script-visible System.Type of the class (one per class, never collected).
    System::Type* SystemType();
    // The rank-1 array class of an element class (created on first use).
    static ClassInfo* ArrayClassOf(ClassInfo* element);
};

// An assembly image: the classes one C++ module registers under a file name.
class Image
{
public:
    std::string fileName;            // "Morva.dll"
    std::string assemblyName;        // "Morva"
    bool isCorlib = false;
    std::vector<ClassInfo*> classes;

    // The class of that exact namespace and name (nested classes: "Outer/Inner"), or null.
    ClassInfo* FindClass(const char* nameSpace, const char* className) const;
    const char* FileName() const { return fileName.c_str(); }
};

// Image file names used by the modules that register classes.
inline constexpr const char* kCorlibImage = "corlib.dll";
inline constexpr const char* kEngineImage = "VantaEngine.dll";
inline constexpr const char* kEngineUIImage = "VantaEngine.UI.dll";
inline constexpr const char* kKitsImage = "MorvaKits.dll";
inline constexpr const char* kGameImage = "Morva.dll";

// The application domain: one per process, named at start-up.
class Domain
{
public:
    static Domain* Get();
    const char* Name() const { return m_Name.c_str(); }
    // The image registered under the file name (the name may carry a folder); null when absent.
    Image* OpenAssembly(const char* fileName) const;
    Image* Corlib() const { return m_Corlib; }
    const std::vector<Image*>& Images() const { return m_Images; }

    std::string m_Name;
    std::vector<Image*> m_Images;
    Image* m_Corlib = nullptr;
};

// Class lookup across images.
ClassInfo* FindClass(const char* nameSpace, const char* className);
// Lookup by full or assembly-qualified name ("Ns.Name", "Ns.Name, Assembly, Version=..."),
// "Ns.Outer+Inner", generic instances ("Ns.List`1[[System.Int32, corlib]]") and arrays ("T[]").
// Version, culture and token are ignored; the named assembly is tried first, then every image.
// Null when not found.
ClassInfo* FindClassByName(const char* fullName);
// The generic instance of a definition for the arguments (created on first use).
ClassInfo* MakeGenericInstance(ClassInfo* genericDef, const std::vector<TypeRecord>& args);
// The class behind a System.Type object; null for null.
ClassInfo* ClassFromSystemType(const System::Object* type);
// The class for a demangled C++ type name (stack traces); null when not registered.
ClassInfo* ClassFromCppName(const std::string& cppName);
// The type record of a class used by value ("int" -> I4, string -> String, T[] -> SzArray ...).
TypeRecord TypeRecordOf(ClassInfo* klass, bool byRef = false);
// The value size of the class as a field or element (8 for references on 64-bit).
int32_t ValueSizeOf(const ClassInfo* klass);
}
