#pragma once
// The internal-call registry as the engine uses it, and the start-up of the
// scripting layer.
//
// Script code reaches the engine through internal calls: native functions registered
// by script name ("VantaEngine.Transform::INTERNAL_get_position", no parameter list).
// Script code asks with the parameter list appended; the lookup retries without it.
#include "objrt/icalls.h"

#include <cstdint>
#include <string>
#include <vector>

using ScriptingInternalCall = void (*)();

// Adds the function under the name (copied); a repeated name replaces the function.
// The function's type is registered with it: a script stub that declares another
// signature for the name fails when it resolves the call, not when it calls it.
void RegisterInternalCallWithSignature(const char* name, ScriptingInternalCall function, uint32_t signature);
template <class R, class... A>
void RegisterInternalCall(const char* name, R (*function)(A...))
{
    RegisterInternalCallWithSignature(name, reinterpret_cast<ScriptingInternalCall>(function),
                                      objrt::icalls::SigId<R(A...)>());
}
// The function of the exact name, else of the part before the first "("; null when neither.
ScriptingInternalCall ResolveInternalCall(const char* name);

// One engine area's registration function: it calls RegisterInternalCall once per
// internal call of the area. Areas add theirs to the list at start-up, before
// InitScriptingRuntime; a function added twice runs once.
void AddInternalCallRegistration(void (*registerArea)());
// Runs every area's registration in the order added, then every optional module's
// hook (the module table is built on first use).
void RegisterAllInternalCalls();
// The names registered through RegisterInternalCall, in registration order.
const std::vector<std::string>& GetRegisteredInternalCallNames();

// The start-up of the scripting layer, once, after the command line is recorded and
// before the application starts: registers every internal call, starts the object
// runtime with its root domain (which adds the class library's own internal calls),
// hands it the absent start-up setting and the command line.
void InitScriptingRuntime();
bool IsScriptingRuntimeInitialized();
// The folder of the compiled script assemblies (the runtime keeps a copy); true.
bool SetScriptingDataDirectory(const char* path);

// Everything the scripting layer installs in the engine below it before the engine
// starts: the script registry's class registration, the player's scripting start-up
// hooks, the script-object hooks of the object layer, the fonts' call into script
// code and the object runtime's log sink.
void InstallScriptingHooks();

// Runs the finalisers of the script objects found unreachable (the player loop's
// end-of-frame service; main thread).
void RunScriptFinalizers();
// At shutdown, once the engine's objects are destroyed: drops the script classes'
// static fields and collects until no finaliser is pending (at most a few rounds), so
// that the native memory script objects own (curves, web requests, notifications,
// load operations) goes back before the process ends. Main thread; no script runs
// after it.
void ReleaseScriptObjectsAtExit();

// Calls the parameterless static method of the engine's script class
// ("VantaEngine.<className>"); a missing class or method does nothing, an exception
// is logged.
void InvokeStaticScriptMethod(const char* className, const char* methodName);
