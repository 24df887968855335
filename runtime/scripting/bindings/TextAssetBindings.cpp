// Internal calls of VantaEngine.TextAsset over the engine's text asset: its contents
// as text (UTF-8 decoded) and as raw bytes.
#include "runtime/player/TextAsset.h"
#include "runtime/scripting/RiziManager.h"
#include "runtime/scripting/ScriptingApi.h"
#include "runtime/scripting/ScriptingExceptions.h"
#include "runtime/scripting/ScriptingRuntime.h"
#include "runtime/scripting/ScriptingWrappers.h"
#include "runtime/scripting/bindings/Bindings.h"

#include <cstring>

namespace
{
ScriptingString* TextAsset_get_text(ScriptingObject* self)
{
    // Read as a zero-terminated string: the text ends at the first zero byte (the bytes
    // keep the whole contents).
    const std::string& script = ScriptingObjectToEngineObjectOrRaise<TextAsset>(self)->GetScript();
    return ScriptingStringNewWithLength(script.data(), std::strlen(script.c_str()));
}

ScriptingArray* TextAsset_get_bytes(ScriptingObject* self)
{
    const std::string& script = ScriptingObjectToEngineObjectOrRaise<TextAsset>(self)->GetScript();
    RiziManager* manager = GetRiziManagerPtr();
    ScriptingClass* byteClass = manager ? manager->GetCommonClasses().systemByte : nullptr;
    ScriptingArray* bytes = ScriptingArrayNew(byteClass, 1, static_cast<int>(script.size()));
    if (!script.empty())
        std::memcpy(ScriptingArrayElementAddress(bytes, 0, 1), script.data(), script.size());
    return bytes;
}
} // namespace

void RegisterTextAssetBindings()
{
    RegisterInternalCall("VantaEngine.TextAsset::get_text", &TextAsset_get_text);
    RegisterInternalCall("VantaEngine.TextAsset::get_bytes", &TextAsset_get_bytes);
}
