#pragma once
// The bridge's vocabulary over the object runtime. Engine code below the bridge
// sees script objects only as the opaque handles of runtime/objects/ScriptingHandles.h;
// the bridge and the script-side classes speak these types.
#include "objrt/array.h"
#include "objrt/class.h"
#include "objrt/string.h"
#include "runtime/objects/ScriptingHandles.h"

#include <cstdint>

using ScriptingObject = System::Object;
using ScriptingClass = objrt::ClassInfo;
using ScriptingField = objrt::FieldInfo;
using ScriptingType = objrt::TypeRecord;
using ScriptingImage = objrt::Image;
using ScriptingString = System::String;
using ScriptingArray = objrt::ArrayObject;
using ScriptingMethod = objrt::MethodInfo;

// A method with the lookup flags it was found with; the empty handle (no method) is
// the value of every failed lookup.
struct ScriptingMethodHandle
{
    const ScriptingMethod* method = nullptr;
    uint8_t flags = 0;

    explicit operator bool() const { return method != nullptr; }
    bool operator==(const ScriptingMethodHandle& other) const { return method == other.method; }
};

inline constexpr ScriptingMethodHandle kEmptyScriptingMethod{};

// Between the engine's opaque script-object pointer and the runtime's object.
inline ScriptingObject* ToScriptingObject(ScriptingObjectPtr object)
{
    return reinterpret_cast<ScriptingObject*>(object);
}
inline ScriptingObjectPtr ToEngineScriptingObject(ScriptingObject* object)
{
    return reinterpret_cast<ScriptingObjectPtr>(object);
}
