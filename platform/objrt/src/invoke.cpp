// Support of the invoker thunks.
#include <string>

#include "internal.h"
#include "objrt/register.h"

namespace objrt::detail
{
void StoreException(System::Object** exc) noexcept
{
    if (exc != nullptr)
        *exc = nullptr;
}

void ThrowTargetMismatch(const System::Object* self, const ClassInfo* expected)
{
    std::string message = "Object of type '" + self->klass()->FullName() + "' does not match the target type '" +
                          expected->FullName() + "'.";
    Ref<System::Reflection::TargetException> e = New<System::Reflection::TargetException>(System::String::NewUtf8(message));
    Throw(e);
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
