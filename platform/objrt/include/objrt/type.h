#pragma once
// System.Type: the script-visible type object of a class, one per class and
// never collected.
#include "objrt/class.h"
#include "objrt/object.h"

namespace System
{
class Type : public Object
{
    OBJRT_CLASS(Type, Object)

public:
    objrt::ClassInfo* Class() const { return m_TypeClass; }
    objrt::Ref<String> get_Name();
    objrt::Ref<String> get_Namespace();
    objrt::Ref<String> get_FullName();
    objrt::Ref<String> get_AssemblyQualifiedName();
    bool get_IsValueType();
    bool get_IsEnum();
    bool get_IsInterface();
    bool get_IsAbstract();
    bool get_IsPrimitive();
    bool get_IsArray();
    objrt::Ref<Type> get_BaseType();
    bool IsSubclassOf(objrt::Ref<Type> other);        // strict: not the type itself
    bool IsAssignableFrom(objrt::Ref<Type> other);
    objrt::Ref<Type> GetElementType();
    objrt::Ref<String> ToString() override;
    // Type.GetType(name): full or assembly-qualified name; null when not found.
    static objrt::Ref<Type> GetType(objrt::Ref<String> name);

private:
    friend class objrt::ClassInfo;
    objrt::ClassInfo* m_TypeClass;   // native metadata, not a managed reference
};
}

namespace objrt
{
template <class T> inline Ref<System::Type> TypeOf()
{
    return Ref<System::Type>(ClassOf<T>()->SystemType());
}
}
