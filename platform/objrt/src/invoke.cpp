// Support of the invoker thunks.
#include <cstring>
#include <string>

#include "internal.h"
#include "objrt/box.h"
#include "objrt/reflection.h"
#include "objrt/register.h"

namespace objrt
{
// Calls methods whose result is wanted as raw bytes, and holds the slow paths of the invoker
// thunks: finding a boxed value's own method for an interface method, and raising the errors for a
// wrong target, a wrong argument or missing arguments. InvokeInto prefers the method's value
// invoker and otherwise unboxes the ordinary invoker's result into the caller's buffer.
void MethodInfo::InvokeInto(System::Object* self, void** args, void* result, System::Object** exc) const
{
    if (valueInvoker != nullptr)
    {
        valueInvoker(this, self, args, result, exc);
        return;
    }
    // A method made without a C++ signature: its boxed result, unboxed here.
    System::Object* boxed = invoker(this, self, args, exc);
    // A raised exception leaves the result buffer unwritten, so the caller must look at exc first.
    if (exc != nullptr && *exc != nullptr)
        return;
    ClassInfo* k = ret.klass;
    if (ret.kind == ElementType::Void || k == nullptr)
        return;
    if (k->isValueType && !ret.byRef)
    {
        // A null box for a value type gives zero bytes rather than an unwritten buffer.
        if (boxed != nullptr)
            std::memcpy(result, static_cast<BoxedObject*>(boxed)->Payload(), static_cast<std::size_t>(k->valueSize));
        else
            std::memset(result, 0, static_cast<std::size_t>(k->valueSize));
        return;
    }
    // Reference and by-ref results are copied as the pointer itself, so the buffer must hold one
    // pointer.
    std::memcpy(result, &boxed, sizeof boxed);
}
}

namespace objrt::detail
{

void ThrowTargetMismatch(const System::Object* self, const ClassInfo* expected)
{
    std::string message = "Object of type '" + self->klass()->FullName() + "' does not match the target type '" +
                          expected->FullName() + "'.";
    Ref<System::Reflection::TargetException> e = New<System::Reflection::TargetException>(System::String::NewUtf8(message));
    Throw(e);
}

const MethodInfo* BoxedValueImplementation(const MethodInfo* interfaceMethod, System::Object* self)
{
    const ClassInfo* k = self->klass();
    // Any offset other than kBoxedValueInterface counts as a mismatch, even one that leads to a
    // real interface pointer.
    if (k->InterfaceOffset(interfaceMethod->klass) != kBoxedValueInterface)
        ThrowTargetMismatch(self, interfaceMethod->klass);
    // Overloads share a name, so the signature has to match too.
    for (const MethodInfo* m : k->methods)
        if (!m->IsStatic() && m->name == interfaceMethod->name && reflection::SameSignature(m, interfaceMethod))
            return m;
    ThrowTargetMismatch(self, interfaceMethod->klass);
}

void ThrowArgumentMismatch(const System::Object* arg, const ClassInfo* expected, int index)
{
    std::string message = "Object of type '" + arg->klass()->FullName() + "' cannot be converted to type '" +
                          expected->FullName() + "' (argument " + std::to_string(index) + ").";
    ThrowArgument(message.c_str());
}

void ThrowMissingArguments(const MethodInfo* method)
{
    std::string message = "Parameter count mismatch calling " + method->klass->FullName() + "::" + method->name + ".";
    Ref<System::Reflection::TargetParameterCountException> e =
        New<System::Reflection::TargetParameterCountException>(System::String::NewUtf8(message));
    Throw(e);
}
}
