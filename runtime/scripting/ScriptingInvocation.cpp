/*
 * Fills fixed-size argument blocks and runs script methods with them, turning a thrown script
 * exception into a null or false result. The public Invoke forms pick an argument array and hand
 * it to two shared helpers, which clear the caller's exception slot, make the call and pass on
 * what was thrown for keeping and logging. Arguments are pushed in parameter order before the
 * call; their count is compared with the method's parameters only by Check and ClampArgumentCount,
 * not by Invoke.
 */
#include "runtime/scripting/ScriptingInvocation.h"

#include "objrt/box.h"
#include "runtime/scripting/RiziManager.h"
#include "runtime/scripting/ScriptingApi.h"
#include "runtime/scripting/ScriptingExceptions.h"

#include <cstring>

InvocationArguments::InvocationArguments()
{
    // The block has no virtual functions or owning members, so plain zeroing gives a count of 0
    // and null in the entries not yet pushed.
    std::memset(this, 0, sizeof *this);
}

void InvocationArguments::Push(int type, void* pointer)
{
    // An eleventh push is dropped without a report, so count stays at 10.
    if (count >= kMaxArguments)
        return;
    types[count] = type;
    pointers[count] = pointer;
    ++count;
}

void InvocationArguments::PushBoolean(bool value)
{
    if (count < kMaxArguments)
        values[count] = value ? 1 : 0;
    // When the block is full, index 0 only keeps the address inside the array: Push discards it
    // and the first value is untouched. The stored pointer refers to this very block, so a copy of
    // the block would still point at the original's values.
    Push(kInvocationBoolean, &values[count < kMaxArguments ? count : 0]);
}

void InvocationArguments::PushInt(int32_t value)
{
    if (count < kMaxArguments)
        values[count] = value;
    Push(kInvocationInt, &values[count < kMaxArguments ? count : 0]);
}

void InvocationArguments::PushFloat(float value)
{
    // The slot is an integer, so the bits are copied; an assignment would turn 1.5 into 1.
    if (count < kMaxArguments)
        std::memcpy(&values[count], &value, sizeof value);
    Push(kInvocationFloat, &values[count < kMaxArguments ? count : 0]);
}

void InvocationArguments::PushString(const char* utf8)
{
    Push(kInvocationString, ScriptingStringNew(utf8));
}

void InvocationArguments::PushObject(ScriptingObject* object)
{
    Push(kInvocationObject, object);
}

void InvocationArguments::PushValueAddress(void* data)
{
    Push(kInvocationValueAddress, data);
}

void InvocationArguments::PushArray(ScriptingArray* array)
{
    Push(kInvocationArray, array);
}

void ScriptingInvocationNoArgs::KeepException(ScriptingObject* exception)
{
    // Kept before the flag is tested, so an unlogged exception is still found here. A later
    // successful call does not clear it; the caller's slot tells how the latest call ended.
    lastException = exception;
    if (logException)
        LogScriptingException(exception, contextInstanceID, "");
}

ScriptingObject* ScriptingInvocationNoArgs::InvokeWith(void** arguments, ScriptingObject** exception)
{
    *exception = nullptr;
    ScriptingObject* result = method.method->Invoke(target, arguments, exception);
    if (*exception)
    {
        KeepException(*exception);
        return nullptr;
    }
    return result;
}

bool ScriptingInvocationNoArgs::InvokeReturningBoolWith(void** arguments, ScriptingObject** exception)
{
    // InvokeInto below writes an unboxed result into a single byte, which fits only a boolean
    // returned by value. Other return types take the boxed route.
    if (method.method->ret.kind != objrt::ElementType::Boolean || method.method->ret.byRef)
    {
        ScriptingObject* result = InvokeWith(arguments, exception);
        // InvokeWith has already kept and logged the exception; a null result counts as false.
        if (*exception || result == nullptr)
            return false;
        // A boxed boolean: its byte follows the object header.
        return *(reinterpret_cast<const uint8_t*>(result) + objrt::kObjectHeaderSize) != 0;
    }
    *exception = nullptr;
    uint8_t result = 0;
    method.method->InvokeInto(target, arguments, &result, exception);
    if (*exception)
    {
        KeepException(*exception);
        return false;
    }
    return result != 0;
}

ScriptingObject* ScriptingInvocationNoArgs::Invoke(ScriptingObject** exception)
{
    // Ten null entries, as many as a full argument block holds.
    void* none[InvocationArguments::kMaxArguments] = {};
    return InvokeWith(none, exception);
}

bool ScriptingInvocationNoArgs::InvokeReturningBool(ScriptingObject** exception)
{
    void* none[InvocationArguments::kMaxArguments] = {};
    return InvokeReturningBoolWith(none, exception);
}

// A null class gives the empty handle, so test the method before calling Invoke.
ScriptingInvocation::ScriptingInvocation(ScriptingClass* klass, const char* methodName)
    : ScriptingInvocationNoArgs(klass ? ScriptingFindMethod(klass, methodName, -1, 0) : kEmptyScriptingMethod)
{
}

ScriptingInvocation::ScriptingInvocation(const char* assemblyName, const char* nameSpace, const char* className,
                                         const char* methodName)
    : ScriptingInvocation(ScriptingFindClass(assemblyName, nameSpace, className), methodName)
{
}

ScriptingObject* ScriptingInvocation::Invoke(ScriptingObject** exception)
{
    // Only the pointers are handed over, not the count.
    return InvokeWith(arguments.pointers, exception);
}

bool ScriptingInvocation::InvokeReturningBool(ScriptingObject** exception)
{
    return InvokeReturningBoolWith(arguments.pointers, exception);
}

bool ScriptingInvocation::Check() const
{
    // The handle is tested before the parameter count is read through it, so an empty one answers
    // false.
    return ScriptingInvocationNoArgs::Check() && method && arguments.count == method.method->ParamCount();
}

ScriptingObject* InvokeIgnoringException(ScriptingInvocationNoArgs& invocation)
{
    // The local slot is lost on return, but lastException still holds what was thrown. The call is
    // virtual, so a ScriptingInvocation passes its own arguments.
    ScriptingObject* exception = nullptr;
    return invocation.Invoke(&exception);
}

bool InvokeAndReturnBool(ScriptingInvocationNoArgs& invocation, ScriptingObject** exception)
{
    return invocation.InvokeReturningBool(exception);
}

bool InvokeAndReturnBool(ScriptingInvocationNoArgs& invocation)
{
    ScriptingObject* exception = nullptr;
    return InvokeAndReturnBool(invocation, &exception);
}

ScriptingObject* InvokeIfChecked(ScriptingInvocationNoArgs& invocation)
{
    if (!invocation.Check())
        return nullptr;
    return InvokeIgnoringException(invocation);
}

int ClampArgumentCount(ScriptingInvocation& invocation)
{
    int parameters = invocation.method.method->ParamCount();
    // Lowering the count is enough, as the first entries keep their places. Too few arguments are
    // left as they are, and Check still refuses them.
    if (invocation.arguments.count > parameters)
        invocation.arguments.count = parameters;
    return parameters;
}

ScriptingObject* ScriptingInvokeMethod(ScriptingMethodHandle method, ScriptingObject* target,
                                       InvocationArguments& arguments, ScriptingObject** exception)
{
    *exception = nullptr;
    ScriptingObject* result = method.method->Invoke(target, arguments.pointers, exception);
    return *exception ? nullptr : result;
}
