#pragma once
// Reflection over registered metadata: method and field lookup, virtual
// resolution, default construction and custom attributes.
#include <vector>

#include "objrt/class.h"

namespace objrt
{
class ArrayObject;
template <class E> class Array;
}

namespace objrt::reflection
{
// Flags of FindMethod and CollectMethods.
inline constexpr int kInstanceOnly = 1;
inline constexpr int kStaticOnly = 2;
inline constexpr int kNoParameters = 4;
inline constexpr int kDeclaredOnly = 8;

// Whether any of the flags 1, 2 and 4 restricts a method search.
constexpr bool MethodFilterIsActive(int flags)
{
    return (flags & (kInstanceOnly | kStaticOnly | kNoParameters)) != 0;
}
// Whether a method of that kind and parameter count passes the flags 1, 2 and 4: not an
// instance method under kStaticOnly, not a static one under kInstanceOnly, and none with
// parameters under kNoParameters.
constexpr bool MethodMatchesFilter(int flags, bool isInstance, int paramCount)
{
    if ((flags & kStaticOnly) && isInstance)
        return false;
    if ((flags & kInstanceOnly) && !isInstance)
        return false;
    if ((flags & kNoParameters) && paramCount > 0)
        return false;
    return true;
}

// The first method of that name (and parameter count, unless -1) declared by
// the class that passes the flags; then its parent's, up the chain unless
// kDeclaredOnly. Null when none.
const MethodInfo* FindMethod(const ClassInfo* klass, const char* name, int paramCount = -1, int flags = 0);
// Every method passing the flags, the class's own first, then (unless kDeclaredOnly) its parents'.
void CollectMethods(const ClassInfo* klass, std::vector<const MethodInfo*>& out, int flags = 0);
// The implementation a virtual call of `method` on `obj` runs: for virtual
// and interface methods the most-derived registered method with the same
// name and signature, else `method` itself.
const MethodInfo* GetVirtualMethod(const System::Object* obj, const MethodInfo* method);
bool SameSignature(const MethodInfo* a, const MethodInfo* b);
// Field and property lookup including inherited ones.
const FieldInfo* FindFieldInHierarchy(const ClassInfo* klass, const char* name);
const PropertyInfo* FindPropertyInHierarchy(const ClassInfo* klass, const char* name);

// Runs the parameterless constructor: the class's own ".ctor" without
// parameters, or, when the class declares no constructor at all, the nearest
// base class's. Never throws: an exception is returned in *exc (the object
// is kept). Nothing for null or value types.
void RunDefaultCtor(System::Object* obj, System::Object** exc);

// New instances of the attributes of that class (or derived; null: all) on
// a record, as a managed object[] (the instances must stay where the
// collector sees them).
Ref<Array<Ref<System::Object>>> GetCustomAttributes(const std::vector<AttributeEntry>& attributes, const ClassInfo* attrClass);
// A class's attributes; with `inherit` also those of its base classes.
Ref<Array<Ref<System::Object>>> GetClassAttributes(const ClassInfo* klass, const ClassInfo* attrClass, bool inherit);

// BindingFlags as script code passes them (308 = InvokeMethod | NonPublic |
// Public | Instance, 312 = the same with Static).
namespace binding
{
inline constexpr int IgnoreCase = 1;
inline constexpr int DeclaredOnly = 2;
inline constexpr int Instance = 4;
inline constexpr int Static = 8;
inline constexpr int Public = 16;
inline constexpr int NonPublic = 32;
inline constexpr int FlattenHierarchy = 64;
inline constexpr int InvokeMethod = 256;
inline constexpr int CreateInstance = 512;
inline constexpr int GetField = 1024;
inline constexpr int SetField = 2048;
inline constexpr int GetProperty = 4096;
inline constexpr int SetProperty = 8192;
inline constexpr int Default = Instance | Static | Public;
}

// True when a member with these attributes, declared by `declaring` and
// looked up from `klass`, passes the binding flags (access, instance/static,
// declared-only, inherited statics only with FlattenHierarchy, inherited
// private members never).
bool PassesBinding(uint16_t memberAttrs, const ClassInfo* declaring, const ClassInfo* klass, int bindingFlags);

// The method of that name whose parameter types are exactly `argTypes`,
// searching the class and then its bases; failing that, the first whose
// parameters accept those types (a derived class for a base parameter, the
// primitive flag equal). Null when none.
const MethodInfo* FindMethodByArgTypes(const ClassInfo* klass, const char* name,
                                       const std::vector<const ClassInfo*>& argTypes, int bindingFlags);

// Field values as objects: values boxed, references as they are. Static
// fields ignore `obj`; literal fields give their constant.
System::Object* FieldGetValue(const FieldInfo* field, System::Object* obj);
// Stores a value converted to the field's type (exact type, primitive
// widening, reference assignability; null gives a value field its default).
// ArgumentException when it cannot be converted.
void FieldSetValue(const FieldInfo* field, System::Object* obj, System::Object* value);
System::Object* PropertyGetValue(const PropertyInfo* property, System::Object* obj);
void PropertySetValue(const PropertyInfo* property, System::Object* obj, System::Object* value);

// Invokes a method with boxed arguments, converting each to its parameter
// type as FieldSetValue does. Raises TargetParameterCountException for a
// wrong count, ArgumentException for an argument that does not convert,
// TargetException for a missing or mismatched target; an exception thrown by
// the method propagates as it is. By-reference arguments are written back.
// The result is boxed (null for void).
System::Object* Invoke(const MethodInfo* method, System::Object* target, ArrayObject* args);

// Finds the member by name and binding flags and invokes, reads or writes
// it. Methods are chosen by the small binder: candidates with the argument
// count, each argument of the exact type, a primitive widening or an
// assignable reference (null fits every parameter); the lowest total cost
// wins, the most derived first on ties. MissingMethodException (or
// MissingFieldException-like MissingMemberException for fields and
// properties) when nothing fits.
System::Object* InvokeMember(const ClassInfo* klass, const char* name, int bindingFlags, System::Object* target,
                             ArrayObject* args);

// Argument conversion as Invoke uses it: the cost of passing `arg` to a
// parameter of that type (0 exact or null, 1 widening or a derived
// reference), or -1 when it does not convert.
int ConversionCost(const TypeRecord& param, const System::Object* arg);
}
