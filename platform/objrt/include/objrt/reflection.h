#pragma once
// Reflection over registered metadata: method and field lookup, virtual
// resolution, default construction and custom attributes.
#include <vector>

#include "objrt/class.h"

namespace objrt::reflection
{
// Flags of FindMethod and CollectMethods.
inline constexpr int kInstanceOnly = 1;
inline constexpr int kStaticOnly = 2;
inline constexpr int kNoParameters = 4;
inline constexpr int kDeclaredOnly = 8;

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

// New instances of the attributes of that class (or derived) on a record.
std::vector<System::Object*> GetCustomAttributes(const std::vector<AttributeEntry>& attributes,
                                                 const ClassInfo* attrClass);
}
