// Method and field lookup, virtual resolution, default construction and
// custom attributes.
#include <cstring>
#include <string>

#include "internal.h"
#include "objrt/array.h"
#include "objrt/box.h"
#include "objrt/exceptions.h"
#include "objrt/reflection.h"
#include "objrt/string.h"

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
    return !MethodFilterIsActive(flags) || MethodMatchesFilter(flags, !m->IsStatic(), m->ParamCount());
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

Ref<Array<Ref<System::Object>>> GetCustomAttributes(const std::vector<AttributeEntry>& attributes, const ClassInfo* attrClass)
{
    int32_t count = 0;
    for (const AttributeEntry& a : attributes)
        if (a.factory && (attrClass == nullptr || a.attrClass->IsSubclassOf(attrClass)))
            ++count;
    auto out = Array<Ref<System::Object>>::New(count);
    int32_t i = 0;
    for (const AttributeEntry& a : attributes)
        if (a.factory && (attrClass == nullptr || a.attrClass->IsSubclassOf(attrClass)))
            out->Data()[i++] = Ref<System::Object>::FromRaw(a.factory());
    return out;
}
}
// ---- binding, conversion and reflective invocation ----------------------------


namespace objrt::reflection
{
Ref<Array<Ref<System::Object>>> GetClassAttributes(const ClassInfo* klass, const ClassInfo* attrClass, bool inherit)
{
    int32_t total = 0;
    for (const ClassInfo* k = klass; k; k = inherit ? k->parent : nullptr)
        for (const AttributeEntry& a : k->attributes)
            total += a.factory && (attrClass == nullptr || a.attrClass->IsSubclassOf(attrClass));
    auto out = Array<Ref<System::Object>>::New(total);
    int32_t i = 0;
    for (const ClassInfo* k = klass; k; k = inherit ? k->parent : nullptr)
    {
        Ref<Array<Ref<System::Object>>> own = GetCustomAttributes(k->attributes, attrClass);
        for (int32_t j = 0; j < own->Length(); ++j)
            out->Data()[i++] = own->Data()[j];
    }
    return out;
}

bool PassesBinding(uint16_t memberAttrs, const ClassInfo* declaring, const ClassInfo* klass, int flags)
{
    const bool isStatic = (memberAttrs & attrs::Static) != 0;
    const bool isPublic = (memberAttrs & attrs::AccessMask) == attrs::Public;
    if (isStatic ? !(flags & binding::Static) : !(flags & binding::Instance))
        return false;
    if (isPublic ? !(flags & binding::Public) : !(flags & binding::NonPublic))
        return false;
    if (declaring != klass)
    {
        if (flags & binding::DeclaredOnly)
            return false;
        if ((memberAttrs & attrs::AccessMask) == attrs::Private)
            return false;
        if (isStatic && !(flags & binding::FlattenHierarchy))
            return false;
    }
    return true;
}

namespace
{
bool NameEquals(const std::string& a, const char* b, bool ignoreCase)
{
    if (!ignoreCase)
        return a == b;
    std::size_t n = std::strlen(b);
    if (a.size() != n)
        return false;
    for (std::size_t i = 0; i < n; ++i)
    {
        char x = a[i], y = b[i];
        if (x >= 'A' && x <= 'Z') x = static_cast<char>(x - 'A' + 'a');
        if (y >= 'A' && y <= 'Z') y = static_cast<char>(y - 'A' + 'a');
        if (x != y)
            return false;
    }
    return true;
}

bool IsReference(const TypeRecord& t)
{
    return t.klass == nullptr || !t.klass->isValueType;
}

// Primitive class of a value class (enums: their underlying class).
const ClassInfo* PrimitiveOf(const ClassInfo* k)
{
    if (k && k->isEnum)
        return k->elementClass;
    return k && k->isPrimitive ? k : nullptr;
}

// Widening conversions of the default binder.
bool Widens(ElementType from, ElementType to)
{
    using E = ElementType;
    switch (from)
    {
    case E::Char: return to == E::U2 || to == E::U4 || to == E::I4 || to == E::U8 || to == E::I8 || to == E::R4 || to == E::R8;
    case E::U1: return to == E::Char || to == E::U2 || to == E::I2 || to == E::U4 || to == E::I4 || to == E::U8 || to == E::I8 || to == E::R4 || to == E::R8;
    case E::I1: return to == E::I2 || to == E::I4 || to == E::I8 || to == E::R4 || to == E::R8;
    case E::U2: return to == E::U4 || to == E::I4 || to == E::U8 || to == E::I8 || to == E::R4 || to == E::R8;
    case E::I2: return to == E::I4 || to == E::I8 || to == E::R4 || to == E::R8;
    case E::U4: return to == E::U8 || to == E::I8 || to == E::R4 || to == E::R8;
    case E::I4: return to == E::I8 || to == E::R4 || to == E::R8;
    case E::U8: case E::I8: return to == E::R4 || to == E::R8;
    case E::R4: return to == E::R8;
    default: return false;
    }
}

bool IsSigned(ElementType k)
{
    return k == ElementType::I1 || k == ElementType::I2 || k == ElementType::I4 || k == ElementType::I8;
}

// Converts a primitive payload to another primitive kind (a widening).
void ConvertPrimitive(const void* src, ElementType from, void* dst, ElementType to)
{
    using E = ElementType;
    int64_t i = 0;
    uint64_t u = 0;
    double d = 0;
    bool isFloat = false;
    switch (from)
    {
    case E::Char: { uint16_t v; std::memcpy(&v, src, 2); u = v; break; }
    case E::U1: { uint8_t v; std::memcpy(&v, src, 1); u = v; break; }
    case E::I1: { int8_t v; std::memcpy(&v, src, 1); i = v; break; }
    case E::U2: { uint16_t v; std::memcpy(&v, src, 2); u = v; break; }
    case E::I2: { int16_t v; std::memcpy(&v, src, 2); i = v; break; }
    case E::U4: { uint32_t v; std::memcpy(&v, src, 4); u = v; break; }
    case E::I4: { int32_t v; std::memcpy(&v, src, 4); i = v; break; }
    case E::U8: { std::memcpy(&u, src, 8); break; }
    case E::I8: { std::memcpy(&i, src, 8); break; }
    case E::R4: { float v; std::memcpy(&v, src, 4); d = v; isFloat = true; break; }
    case E::R8: { std::memcpy(&d, src, 8); isFloat = true; break; }
    default: break;
    }
    if (!isFloat)
    {
        if (IsSigned(from))
            u = static_cast<uint64_t>(i);
        else
            i = static_cast<int64_t>(u);
        d = IsSigned(from) ? static_cast<double>(i) : static_cast<double>(u);
    }
    switch (to)
    {
    case E::Char: case E::U2: case E::I2: { uint16_t v = static_cast<uint16_t>(u); std::memcpy(dst, &v, 2); break; }
    case E::U4: case E::I4: { uint32_t v = static_cast<uint32_t>(u); std::memcpy(dst, &v, 4); break; }
    case E::U8: case E::I8: std::memcpy(dst, &u, 8); break;
    case E::R4: { float v = isFloat ? static_cast<float>(d) : (IsSigned(from) ? static_cast<float>(i) : static_cast<float>(u)); std::memcpy(dst, &v, 4); break; }
    case E::R8: std::memcpy(dst, &d, 8); break;
    default: break;
    }
}

[[noreturn]] void ThrowCannotConvert(const System::Object* arg, const TypeRecord& param)
{
    std::string message = "Object of type '" + arg->klass()->FullName() + "' cannot be converted to type '" +
                          (param.klass ? param.klass->FullName() : std::string("?")) + "'.";
    ThrowArgument(message.c_str());
}

// Storage for one converted argument: a reference, a widened primitive, or
// a private copy of a value (so by-reference parameters never write into the
// caller's box).
struct ArgSlot
{
    System::Object* object;   // references; boxes for values
};

// Prepares argv[i] for a parameter. Values are copied into a new box so that
// writes through by-reference parameters can be returned.
void* PrepareArgument(const TypeRecord& param, System::Object* arg, ArgSlot& slot)
{
    if (IsReference(param))
    {
        if (arg != nullptr && param.klass && !arg->klass()->IsSubclassOf(param.klass))
            ThrowCannotConvert(arg, param);
        slot.object = arg;
        return param.byRef ? static_cast<void*>(&slot.object) : static_cast<void*>(slot.object);
    }
    ClassInfo* k = param.klass;
    BoxedObject* box = static_cast<BoxedObject*>(k->NewRaw());   // zero: the default value
    slot.object = box;
    if (arg != nullptr)
    {
        const ClassInfo* from = arg->klass();
        if (from == k || (from->isValueType && PrimitiveOf(from) && PrimitiveOf(from) == PrimitiveOf(k) &&
                          (from->isEnum || k->isEnum)))
            std::memcpy(box->Payload(), static_cast<const BoxedObject*>(arg)->Payload(),
                        static_cast<std::size_t>(k->valueSize));
        else if (PrimitiveOf(from) && PrimitiveOf(k) && Widens(PrimitiveOf(from)->kind, PrimitiveOf(k)->kind))
            ConvertPrimitive(static_cast<const BoxedObject*>(arg)->Payload(), PrimitiveOf(from)->kind, box->Payload(),
                             PrimitiveOf(k)->kind);
        else
            ThrowCannotConvert(arg, param);
    }
    return box->Payload();
}

const char* MemberKind(int flags)
{
    return (flags & (binding::GetField | binding::SetField)) ? "Field" : (flags & (binding::GetProperty | binding::SetProperty)) ? "Property" : "Method";
}
}

int ConversionCost(const TypeRecord& param, const System::Object* arg)
{
    if (arg == nullptr)
        return 0;
    const ClassInfo* from = arg->klass();
    if (from == param.klass)
        return 0;
    if (IsReference(param))
        return param.klass == nullptr || from->IsSubclassOf(param.klass) ? 1 : -1;
    const ClassInfo* a = PrimitiveOf(from);
    const ClassInfo* b = PrimitiveOf(param.klass);
    if (a && b && a == b && (from->isEnum || param.klass->isEnum))
        return 1;
    if (a && b && Widens(a->kind, b->kind))
        return 2;
    return -1;
}

const MethodInfo* FindMethodByArgTypes(const ClassInfo* klass, const char* name, const std::vector<const ClassInfo*>& argTypes,
                                       int flags)
{
    if (klass == nullptr || name == nullptr)
        return nullptr;
    const bool ignoreCase = (flags & binding::IgnoreCase) != 0;
    auto matches = [&](const MethodInfo* m, bool exact) {
        if (!NameEquals(m->name, name, ignoreCase) || m->params.size() != argTypes.size())
            return false;
        for (std::size_t i = 0; i < argTypes.size(); ++i)
        {
            const ClassInfo* p = m->params[i].type.klass;
            const ClassInfo* a = argTypes[i];
            if (p == a)
                continue;
            if (exact || a == nullptr || p == nullptr || p->isPrimitive != a->isPrimitive || p->isValueType ||
                !a->IsSubclassOf(p))
                return false;
        }
        return true;
    };
    for (int pass = 0; pass < 2; ++pass)
        for (const ClassInfo* k = klass; k; k = k->parent)
        {
            for (const MethodInfo* m : k->methods)
                if (PassesBinding(m->attrs, k, klass, flags) && matches(m, pass == 0))
                    return m;
            if (flags & binding::DeclaredOnly)
                break;
        }
    return nullptr;
}

System::Object* FieldGetValue(const FieldInfo* f, System::Object* obj)
{
    if (f == nullptr)
        ThrowArgumentNull("field");
    ClassInfo* k = f->type.klass;
    if (f->attrs & attrs::Literal)
    {
        if (k && k->isValueType)
        {
            BoxedObject* box = static_cast<BoxedObject*>(k->NewRaw());
            std::memcpy(box->Payload(), &f->literal, static_cast<std::size_t>(k->valueSize) < sizeof f->literal
                                                        ? static_cast<std::size_t>(k->valueSize)
                                                        : sizeof f->literal);
            return box;
        }
        return nullptr;
    }
    if (!f->IsStatic())
    {
        if (obj == nullptr)
            Throw(Ref<System::Exception>::FromRaw(detail::NewExceptionObject(
                System::Reflection::TargetException::StaticClass(), "Non-static field requires a target")));
        if (!obj->klass()->IsSubclassOf(f->parent))
            ThrowArgument("Field is not defined on the target object's class");
    }
    void* addr = f->Address(obj);
    if (IsReference(f->type))
    {
        System::Object* v;
        std::memcpy(&v, addr, sizeof v);
        return v;
    }
    return BoxBytes(k, addr);
}

void FieldSetValue(const FieldInfo* f, System::Object* obj, System::Object* value)
{
    if (f == nullptr)
        ThrowArgumentNull("field");
    if (f->attrs & attrs::Literal)
        Throw(Ref<System::Exception>::FromRaw(
            detail::NewExceptionObject(System::MemberAccessException::StaticClass(), "Cannot set a constant field")));
    if (!f->IsStatic())
    {
        if (obj == nullptr)
            Throw(Ref<System::Exception>::FromRaw(detail::NewExceptionObject(
                System::Reflection::TargetException::StaticClass(), "Non-static field requires a target")));
        if (!obj->klass()->IsSubclassOf(f->parent))
            ThrowArgument("Field is not defined on the target object's class");
    }
    ArgSlot slot{};
    TypeRecord t = f->type;
    t.byRef = false;
    void* p = PrepareArgument(t, value, slot);
    void* addr = f->Address(obj);
    if (IsReference(t))
        std::memcpy(addr, &slot.object, sizeof slot.object);
    else
        std::memcpy(addr, p, static_cast<std::size_t>(t.klass->valueSize));
}

System::Object* Invoke(const MethodInfo* m, System::Object* target, ArrayObject* args)
{
    if (m == nullptr)
        ThrowArgumentNull("method");
    const int32_t n = args ? args->Length() : 0;
    if (n != m->ParamCount())
        ThrowOf<System::Reflection::TargetParameterCountException>("Parameter count mismatch.");
    if (m->IsInstance())
    {
        if (target == nullptr)
            ThrowOf<System::Reflection::TargetException>("Non-static method requires a target.");
        if (!target->klass()->IsSubclassOf(m->klass))
            ThrowOf<System::Reflection::TargetException>("Object does not match target type.");
    }
    else
        target = nullptr;
    // Argument slots live in a managed array so that converted boxes stay visible to the collector.
    auto* slotsArray = ArrayObject::New(detail::ObjectClass(), n);
    auto** objects = static_cast<System::Object**>(slotsArray->Data());
    std::vector<void*> argv(static_cast<std::size_t>(n) + 1, nullptr);
    auto** in = args ? static_cast<System::Object**>(args->Data()) : nullptr;
    std::vector<ArgSlot> slots(static_cast<std::size_t>(n));
    for (int32_t i = 0; i < n; ++i)
    {
        argv[static_cast<std::size_t>(i)] = PrepareArgument(m->params[static_cast<std::size_t>(i)].type, in[i], slots[static_cast<std::size_t>(i)]);
        objects[i] = slots[static_cast<std::size_t>(i)].object;
        if (IsReference(m->params[static_cast<std::size_t>(i)].type) && m->params[static_cast<std::size_t>(i)].type.byRef)
            argv[static_cast<std::size_t>(i)] = &objects[i];   // the slot the method may replace
    }
    System::Object* exc = nullptr;
    System::Object* result = m->invoker(m, target, argv.data(), &exc);
    if (exc != nullptr)
    {
        ClassInfo* ek = exc->klass();
        if (ek->thrower)
            ek->thrower(exc);
        throw Thrown<System::Exception>(exc);
    }
    // By-reference arguments: the box written through, or the replaced reference.
    for (int32_t i = 0; i < n; ++i)
        if (m->params[static_cast<std::size_t>(i)].type.byRef)
            in[i] = objects[i];
    return result;
}

System::Object* PropertyGetValue(const PropertyInfo* p, System::Object* obj)
{
    if (p == nullptr || p->getter == nullptr)
        ThrowArgument("Property has no getter");
    return Invoke(p->getter, obj, nullptr);
}

void PropertySetValue(const PropertyInfo* p, System::Object* obj, System::Object* value)
{
    if (p == nullptr || p->setter == nullptr)
        ThrowArgument("Property has no setter");
    auto* args = ArrayObject::New(detail::ObjectClass(), 1);
    static_cast<System::Object**>(args->Data())[0] = value;
    Invoke(p->setter, obj, args);
}

System::Object* InvokeMember(const ClassInfo* klass, const char* name, int flags, System::Object* target, ArrayObject* args)
{
    if (klass == nullptr || name == nullptr)
        ThrowArgumentNull(klass ? "name" : "type");
    const bool ignoreCase = (flags & binding::IgnoreCase) != 0;
    if ((flags & (binding::Instance | binding::Static)) == 0)
        flags |= binding::Instance | binding::Static;
    if ((flags & (binding::Public | binding::NonPublic)) == 0)
        flags |= binding::Public;
    const int32_t n = args ? args->Length() : 0;
    auto** in = args ? static_cast<System::Object**>(args->Data()) : nullptr;
    auto missing = [&](const char* kind) {
        std::string message = std::string(kind) + " '" + klass->FullName() + "." + name + "' not found.";
        if (std::strcmp(kind, "Method") == 0)
            ThrowMissingMethod(message.c_str());
        Throw(Ref<System::Exception>::FromRaw(
            detail::NewExceptionObject(System::MissingMemberException::StaticClass(), message.c_str())));
    };
    if (flags & (binding::GetField | binding::SetField))
    {
        for (const ClassInfo* k = klass; k; k = k->parent)
            for (const FieldInfo* f : k->fields)
                if (NameEquals(f->name, name, ignoreCase) && PassesBinding(f->attrs, k, klass, flags))
                {
                    if (flags & binding::GetField)
                        return FieldGetValue(f, target);
                    if (n != 1)
                        ThrowArgument("Only the field value can be specified to set a field value.");
                    FieldSetValue(f, target, in[0]);
                    return nullptr;
                }
        missing(MemberKind(flags));
    }
    if (flags & (binding::GetProperty | binding::SetProperty))
    {
        for (const ClassInfo* k = klass; k; k = k->parent)
            for (const PropertyInfo* p : k->properties)
            {
                const MethodInfo* accessor = (flags & binding::GetProperty) ? p->getter : p->setter;
                if (accessor && NameEquals(p->name, name, ignoreCase) && PassesBinding(accessor->attrs, k, klass, flags))
                    return Invoke(accessor, target, args);
            }
        missing(MemberKind(flags));
    }
    // Methods (InvokeMethod, or no member kind given).
    const MethodInfo* best = nullptr;
    int bestCost = 0;
    for (const ClassInfo* k = klass; k; k = k->parent)
    {
        for (const MethodInfo* m : k->methods)
        {
            if (m->ParamCount() != n || !NameEquals(m->name, name, ignoreCase) || !PassesBinding(m->attrs, k, klass, flags))
                continue;
            int cost = 0;
            for (int32_t i = 0; i < n && cost >= 0; ++i)
            {
                int c = ConversionCost(m->params[static_cast<std::size_t>(i)].type, in[i]);
                cost = c < 0 ? -1 : cost + c;
            }
            if (cost >= 0 && (best == nullptr || cost < bestCost))
            {
                best = m;
                bestCost = cost;
            }
        }
        if (flags & binding::DeclaredOnly)
            break;
    }
    if (best == nullptr)
        missing("Method");
    return Invoke(best, best->IsStatic() ? nullptr : target, args);
}
}
