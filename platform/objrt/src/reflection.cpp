// Method and field lookup, virtual resolution, default construction and
// custom attributes.
#include "internal.h"
#include "objrt/reflection.h"

namespace objrt::reflection
{
namespace
{
bool Passes(const MethodInfo* m, const char* name, int paramCount, int flags)
{
    if (name && m->name != name)
        return false;
    if (paramCount != -1 && m->ParamCount() != paramCount)
        return false;
    if (m->IsGeneric() && !m->IsInflated())
        return false;
    if ((flags & kInstanceOnly) && m->IsStatic())
        return false;
    if ((flags & kStaticOnly) && !m->IsStatic())
        return false;
    if ((flags & kNoParameters) && m->ParamCount() != 0)
        return false;
    return true;
}
}

const MethodInfo* FindMethod(const ClassInfo* klass, const char* name, int paramCount, int flags)
{
    for (const ClassInfo* k = klass; k; k = k->parent)
    {
        for (const MethodInfo* m : k->methods)
            if (Passes(m, name, paramCount, flags))
                return m;
        if (flags & kDeclaredOnly)
            break;
    }
    return nullptr;
}

void CollectMethods(const ClassInfo* klass, std::vector<const MethodInfo*>& out, int flags)
{
    for (const ClassInfo* k = klass; k; k = k->parent)
    {
        for (const MethodInfo* m : k->methods)
            if (Passes(m, nullptr, -1, flags))
                out.push_back(m);
        if (flags & kDeclaredOnly)
            break;
    }
}

bool SameSignature(const MethodInfo* a, const MethodInfo* b)
{
    if (a->params.size() != b->params.size() || a->ret.klass != b->ret.klass)
        return false;
    for (std::size_t i = 0; i < a->params.size(); ++i)
        if (a->params[i].type.klass != b->params[i].type.klass || a->params[i].type.byRef != b->params[i].type.byRef)
            return false;
    return true;
}

const MethodInfo* GetVirtualMethod(const System::Object* obj, const MethodInfo* method)
{
    if (obj == nullptr || method == nullptr)
        return method;
    if (!method->IsVirtual() && !method->klass->isInterface)
        return method;
    for (const ClassInfo* k = obj->klass(); k; k = k->parent)
    {
        if (k == method->klass)
            return method;
        for (const MethodInfo* m : k->methods)
            if (!m->IsStatic() && m->name == method->name && SameSignature(m, method) &&
                (m->IsVirtual() || method->klass->isInterface))
                return m;
    }
    return method;
}

const FieldInfo* FindFieldInHierarchy(const ClassInfo* klass, const char* name)
{
    for (const ClassInfo* k = klass; k; k = k->parent)
        if (const FieldInfo* f = k->FindField(name))
            return f;
    return nullptr;
}

const PropertyInfo* FindPropertyInHierarchy(const ClassInfo* klass, const char* name)
{
    for (const ClassInfo* k = klass; k; k = k->parent)
        if (const PropertyInfo* p = k->FindProperty(name))
            return p;
    return nullptr;
}

void RunDefaultCtor(System::Object* obj, System::Object** exc)
{
    if (exc)
        *exc = nullptr;
    if (obj == nullptr || obj->klass()->isValueType)
        return;
    // A class without constructors of its own has the implicit one, which
    // runs the base class's parameterless constructor.
    for (const ClassInfo* k = obj->klass(); k; k = k->parent)
    {
        bool declaresCtor = false;
        for (const MethodInfo* m : k->methods)
        {
            if (m->name != ".ctor" || m->IsStatic())
                continue;
            declaresCtor = true;
            if (m->ParamCount() == 0)
            {
                System::Object* e = nullptr;
                m->invoker(m, obj, nullptr, &e);
                if (exc)
                    *exc = e;
                return;
            }
        }
        if (declaresCtor)
            return;
    }
}

std::vector<System::Object*> GetCustomAttributes(const std::vector<AttributeEntry>& attributes,
                                                 const ClassInfo* attrClass)
{
    std::vector<System::Object*> out;
    for (const AttributeEntry& a : attributes)
        if (a.factory && (attrClass == nullptr || a.attrClass->IsSubclassOf(attrClass)))
            out.push_back(a.factory());
    return out;
}
}
