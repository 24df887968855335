#pragma once
// Calls from engine code into script code: the method, the object, up to ten typed
// arguments, the engine object on whose behalf the call is made (for log messages)
// and whether a thrown exception is logged. The runtime's invocation catches every
// exception the script code throws: Invoke returns a result or null with the
// exception in its slot, never an unwinding. Invocations are stack objects (their
// argument block holds managed references, which only scanned memory may hold).
#include "runtime/scripting/ScriptingTypes.h"

// Type codes of the pushed arguments.
enum InvocationArgumentType
{
    kInvocationBoolean = 0,
    kInvocationInt = 1,
    kInvocationFloat = 2,
    kInvocationString = 3,
    kInvocationObject = 4,
    kInvocationValueAddress = 5,
    kInvocationArray = 6,
};

struct InvocationArguments
{
    static constexpr int kMaxArguments = 10;

    // Value kinds keep their 4-byte value here; pointers[i] is then &values[i].
    int32_t values[kMaxArguments];
    // The array handed to the runtime, one entry per argument.
    void* pointers[kMaxArguments];
    int32_t types[kMaxArguments];
    int32_t count;

    InvocationArguments();
    // Callers never push an eleventh argument.
    void PushBoolean(bool value); // stored as 0 or 1
    void PushInt(int32_t value);
    void PushFloat(float value);
    void PushString(const char* utf8); // a new managed string
    void PushObject(ScriptingObject* object);
    void PushValueAddress(void* data); // a value type by the address of its data
    void PushArray(ScriptingArray* array);

private:
    void Push(int type, void* pointer);
};

class ScriptingInvocationNoArgs
{
public:
    ScriptingInvocationNoArgs() = default;
    explicit ScriptingInvocationNoArgs(ScriptingMethodHandle method) : method(method) {}
    virtual ~ScriptingInvocationNoArgs() = default;

    // Clears *exception, calls the method on the target (null for a static method);
    // when it throws: keeps the exception in lastException and *exception, logs it
    // with the context instance id when logException is set, and returns null.
    // Otherwise the result (values boxed, null for void). The method must not be empty.
    virtual ScriptingObject* Invoke(ScriptingObject** exception);
    // The same call for a method returning a boolean: true when it did not throw
    // and returned true (the result is not boxed when the method's signature is
    // known to return a boolean).
    virtual bool InvokeReturningBool(ScriptingObject** exception);
    // Whether the call may be made.
    virtual bool Check() const { return true; }

    ScriptingMethodHandle method;
    ScriptingObject* target = nullptr;
    int contextInstanceID = 0;
    bool logException = true;
    ScriptingObject* lastException = nullptr;

protected:
    ScriptingObject* InvokeWith(void** arguments, ScriptingObject** exception);
    bool InvokeReturningBoolWith(void** arguments, ScriptingObject** exception);

private:
    void KeepException(ScriptingObject* exception);
};

class ScriptingInvocation : public ScriptingInvocationNoArgs
{
public:
    explicit ScriptingInvocation(ScriptingMethodHandle method) : ScriptingInvocationNoArgs(method) {}
    // The method of that name (any parameter count) declared by the class or a parent.
    ScriptingInvocation(ScriptingClass* klass, const char* methodName);
    // The class by ScriptingFindClass, then the method as above; empty when either is missing.
    ScriptingInvocation(const char* assemblyName, const char* nameSpace, const char* className,
                        const char* methodName);

    ScriptingObject* Invoke(ScriptingObject** exception) override;
    bool InvokeReturningBool(ScriptingObject** exception) override;
    // The base check, and as many arguments as the method has parameters.
    bool Check() const override;

    InvocationArguments arguments;
};

// Invoke with a local exception slot.
ScriptingObject* InvokeIgnoringException(ScriptingInvocationNoArgs& invocation);
// True when the call did not throw and returned a true boolean.
bool InvokeAndReturnBool(ScriptingInvocationNoArgs& invocation, ScriptingObject** exception);
bool InvokeAndReturnBool(ScriptingInvocationNoArgs& invocation);
// Null without a call when Check fails.
ScriptingObject* InvokeIfChecked(ScriptingInvocationNoArgs& invocation);
// Drops the arguments pushed beyond the method's parameters; returns the parameter count.
int ClampArgumentCount(ScriptingInvocation& invocation);
// The raw call: no invocation object, nothing logged.
ScriptingObject* ScriptingInvokeMethod(ScriptingMethodHandle method, ScriptingObject* target,
                                       InvocationArguments& arguments, ScriptingObject** exception);
