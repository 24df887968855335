// Registration of the core classes: Object, ValueType, Enum, String, Array,
// Type, Void, Attribute and the primitive types.
#include "internal.h"
#include "objrt/array.h"
#include "objrt/core_types.h"
#include "objrt/register.h"
#include "objrt/string.h"
#include "objrt/type.h"

using objrt::kCorlibImage;

OBJRT_REGISTER_IN(kCorlibImage, System::Object, "System", "Object")
{
    using T = System::Object;
    using namespace objrt::attrs;
    c.Class()->kind = objrt::ElementType::Object;
    c.Serializable();
    c.Ctor(&T::ctor);
    c.Method("ToString", &T::ToString, Public | Virtual);
    c.Method("Equals", &T::Equals, Public | Virtual);
    c.Method("GetHashCode", &T::GetHashCode, Public | Virtual);
    c.Method("Finalize", &T::Finalize, Family | Virtual);
    c.Method("GetType", &T::GetType, Public);
}

OBJRT_REGISTER_IN(kCorlibImage, System::ValueType, "System", "ValueType")
{
    c.Abstract().Serializable();
    c.Class()->newRaw = nullptr;
}

OBJRT_REGISTER_IN(kCorlibImage, System::Enum, "System", "Enum")
{
    c.Abstract().Serializable();
    c.Class()->newRaw = nullptr;
}

OBJRT_REGISTER_IN(kCorlibImage, System::Attribute, "System", "Attribute")
{
    c.Abstract().Serializable();
    c.Ctor(&System::Attribute::ctor, objrt::attrs::Family);
}

OBJRT_REGISTER_IN(kCorlibImage, System::String, "System", "String")
{
    using T = System::String;
    using namespace objrt::attrs;
    objrt::ClassInfo* k = c.Class();
    k->kind = objrt::ElementType::String;
    k->pointerFree = true;
    c.Sealed().Serializable();
    c.Property("Length", &T::Length, nullptr, Public);
    c.Method("ToString", &T::ToString, Public | Virtual);
    c.Method("Equals", &T::Equals, Public | Virtual);
    c.Method("GetHashCode", &T::GetHashCode, Public | Virtual);
}

OBJRT_REGISTER_IN(kCorlibImage, objrt::ArrayObject, "System", "Array")
{
    c.Abstract().Serializable();
    c.Class()->newRaw = nullptr;
    c.Property("Length", &objrt::ArrayObject::Length, nullptr, objrt::attrs::Public);
}

OBJRT_REGISTER_IN(kCorlibImage, System::Type, "System", "Type")
{
    using T = System::Type;
    using namespace objrt::attrs;
    c.Serializable();
    c.Class()->newRaw = nullptr;   // one per class, made by the runtime
    c.Property("Name", &T::get_Name, nullptr);
    c.Property("Namespace", &T::get_Namespace, nullptr);
    c.Property("FullName", &T::get_FullName, nullptr);
    c.Property("AssemblyQualifiedName", &T::get_AssemblyQualifiedName, nullptr);
    c.Property("IsValueType", &T::get_IsValueType, nullptr);
    c.Property("IsEnum", &T::get_IsEnum, nullptr);
    c.Property("IsInterface", &T::get_IsInterface, nullptr);
    c.Property("IsAbstract", &T::get_IsAbstract, nullptr);
    c.Property("IsPrimitive", &T::get_IsPrimitive, nullptr);
    c.Property("IsArray", &T::get_IsArray, nullptr);
    c.Property("BaseType", &T::get_BaseType, nullptr);
    c.Method("IsSubclassOf", &T::IsSubclassOf, Public | Virtual);
    c.Method("IsAssignableFrom", &T::IsAssignableFrom, Public | Virtual);
    c.Method("GetElementType", &T::GetElementType, Public | Virtual);
    c.Method("ToString", &T::ToString, Public | Virtual);
    c.Method("GetType", &T::GetType, Public);
}

OBJRT_REGISTER_IN(kCorlibImage, System::Void, "System", "Void")
{
    objrt::ClassInfo* k = c.Class();
    k->kind = objrt::ElementType::Void;
    k->valueSize = -1;
    k->newRaw = nullptr;
}

#define OBJRT_PRIMITIVE(CppType, Name) \
    OBJRT_REGISTER_IN(kCorlibImage, CppType, "System", Name) {}

OBJRT_PRIMITIVE(objrt::Bool, "Boolean")
OBJRT_PRIMITIVE(char16_t, "Char")
OBJRT_PRIMITIVE(int8_t, "SByte")
OBJRT_PRIMITIVE(uint8_t, "Byte")
OBJRT_PRIMITIVE(int16_t, "Int16")
OBJRT_PRIMITIVE(uint16_t, "UInt16")
OBJRT_PRIMITIVE(int32_t, "Int32")
OBJRT_PRIMITIVE(uint32_t, "UInt32")
OBJRT_PRIMITIVE(int64_t, "Int64")
OBJRT_PRIMITIVE(uint64_t, "UInt64")
OBJRT_PRIMITIVE(float, "Single")
OBJRT_PRIMITIVE(double, "Double")
OBJRT_PRIMITIVE(void*, "IntPtr")

namespace objrt::detail
{
void DelegatesAnchor();
void CoroAnchor();
void CorlibAnchor()
{
    // Registration units that nothing else may reference.
    DelegatesAnchor();
    CoroAnchor();
}

ClassInfo* ObjectClass()
{
    return ClassSlot<System::Object>::klass;
}
ClassInfo* StringClass()
{
    return ClassSlot<System::String>::klass;
}
ClassInfo* ArrayClass()
{
    return ClassSlot<ArrayObject>::klass;
}
ClassInfo* VoidClass()
{
    return ClassSlot<System::Void>::klass;
}
ClassInfo* ValueTypeClass()
{
    return ClassSlot<System::ValueType>::klass;
}
ClassInfo* EnumClass()
{
    return ClassSlot<System::Enum>::klass;
}
}

// ---- core interfaces ---------------------------------------------------------

#include "objrt/generic_interfaces.h"
#include "objrt/interfaces.h"

OBJRT_REGISTER_IN(kCorlibImage, System::IDisposable, "System", "IDisposable")
{
    c.Method("Dispose", &System::IDisposable::Dispose, objrt::attrs::Public | objrt::attrs::Virtual | objrt::attrs::Abstract);
}

OBJRT_REGISTER_IN(kCorlibImage, System::IComparable, "System", "IComparable")
{
    c.Method("CompareTo", &System::IComparable::CompareTo, objrt::attrs::Public | objrt::attrs::Virtual | objrt::attrs::Abstract);
}

namespace
{
constexpr uint16_t kAbstractMember = objrt::attrs::Public | objrt::attrs::Virtual | objrt::attrs::Abstract;
}

OBJRT_REGISTER_IN(kCorlibImage, System::Collections::IEnumerator, "System.Collections", "IEnumerator")
{
    using T = System::Collections::IEnumerator;
    c.Method("MoveNext", &T::MoveNext, kAbstractMember);
    c.Property("Current", &T::get_Current, nullptr, kAbstractMember);
    c.Method("Reset", &T::Reset, kAbstractMember);
}

OBJRT_REGISTER_IN(kCorlibImage, System::Collections::IEnumerable, "System.Collections", "IEnumerable")
{
    c.Method("GetEnumerator", &System::Collections::IEnumerable::GetEnumerator, kAbstractMember);
}

OBJRT_REGISTER_IN(kCorlibImage, System::Collections::ICollection, "System.Collections", "ICollection")
{
    c.Implements<System::Collections::IEnumerable>();
    c.Property("Count", &System::Collections::ICollection::get_Count, nullptr, kAbstractMember);
}

OBJRT_REGISTER_IN(kCorlibImage, System::Collections::IList, "System.Collections", "IList")
{
    using T = System::Collections::IList;
    c.Implements<System::Collections::ICollection>();
    c.Method("Add", &T::IList_Add, kAbstractMember);
    c.Property("Item", &T::IList_get_Item, &T::IList_set_Item, kAbstractMember);
    c.Method("Clear", &T::Clear, kAbstractMember);
    c.Method("Contains", &T::IList_Contains, kAbstractMember);
    c.Method("RemoveAt", &T::IList_RemoveAt, kAbstractMember);
}

namespace
{
// The definitions of the generic collection interfaces (their instances are the
// templates of objrt/generic_interfaces.h).
template <int N> class GenericInterfaceDefinitionOf : public objrt::Interface
{
    OBJRT_INTERFACE(GenericInterfaceDefinitionOf)
};
}

namespace System::Collections::Generic::detail
{
objrt::ClassInfo* GenericInterfaceDefinition(GenericInterface which)
{
    switch (which)
    {
    case kIEnumerator: return objrt::ClassOf<GenericInterfaceDefinitionOf<kIEnumerator>>();
    case kIEnumerable: return objrt::ClassOf<GenericInterfaceDefinitionOf<kIEnumerable>>();
    case kICollection: return objrt::ClassOf<GenericInterfaceDefinitionOf<kICollection>>();
    default: return objrt::ClassOf<GenericInterfaceDefinitionOf<kIList>>();
    }
}
}

#define OBJRT_GENERIC_INTERFACE_DEFINITION(N, NAME)                                                                  \
    OBJRT_REGISTER_IN(kCorlibImage, GenericInterfaceDefinitionOf<System::Collections::Generic::detail::N>,         \
                      "System.Collections.Generic", NAME)                                                           \
    {                                                                                                                \
        c.GenericDefinition(1);                                                                                      \
    }
OBJRT_GENERIC_INTERFACE_DEFINITION(kIEnumerator, "IEnumerator`1")
OBJRT_GENERIC_INTERFACE_DEFINITION(kIEnumerable, "IEnumerable`1")
OBJRT_GENERIC_INTERFACE_DEFINITION(kICollection, "ICollection`1")
OBJRT_GENERIC_INTERFACE_DEFINITION(kIList, "IList`1")
#undef OBJRT_GENERIC_INTERFACE_DEFINITION

OBJRT_REGISTER_IN(kCorlibImage, System::Collections::IDictionary, "System.Collections", "IDictionary")
{
    using T = System::Collections::IDictionary;
    c.Implements<System::Collections::ICollection>();
    c.Property("Item", &T::IDictionary_get_Item, &T::IDictionary_set_Item, kAbstractMember);
    c.Method("Add", &T::IDictionary_Add, kAbstractMember);
    c.Method("Contains", &T::IDictionary_Contains, kAbstractMember);
    c.Method("Remove", &T::IDictionary_Remove, kAbstractMember);
    c.Method("Clear", &T::Clear, kAbstractMember);
    c.Property("Keys", &T::IDictionary_get_Keys, nullptr, kAbstractMember);
    c.Property("Values", &T::IDictionary_get_Values, nullptr, kAbstractMember);
}

OBJRT_REGISTER_IN(kCorlibImage, System::Collections::IComparer, "System.Collections", "IComparer")
{
    c.Method("Compare", &System::Collections::IComparer::Compare, kAbstractMember);
}

OBJRT_REGISTER_IN(kCorlibImage, System::Collections::IEqualityComparer, "System.Collections", "IEqualityComparer")
{
    using T = System::Collections::IEqualityComparer;
    c.Method("Equals", &T::KeyEquals, kAbstractMember);
    c.Method("GetHashCode", &T::KeyHashCode, kAbstractMember);
}
