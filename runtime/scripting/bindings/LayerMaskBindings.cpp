// Internal calls of VantaEngine.LayerMask and VantaEngine.Profiler: layer names and
// numbers from the tag manager; the profiler's used heap, which the player does not
// measure.
#include "runtime/objects/TagManager.h"
#include "runtime/scripting/ScriptingApi.h"
#include "runtime/scripting/ScriptingRuntime.h"
#include "runtime/scripting/bindings/Bindings.h"

namespace
{
ScriptingString* LayerMask_LayerToName(int32_t layer)
{
    // Tested unsigned: negative layers are out of range too.
    const std::string& name = LayerToName(static_cast<uint32_t>(layer));
    return ScriptingStringNewWithLength(name.data(), name.size());
}

int32_t LayerMask_NameToLayer(ScriptingString* name)
{
    return NameToLayer(ScriptingStringToUTF8(name));
}

uint32_t Profiler_get_usedHeapSize()
{
    return 0;
}
} // namespace

void RegisterLayerMaskBindings()
{
    RegisterInternalCall("VantaEngine.LayerMask::LayerToName", &LayerMask_LayerToName);
    RegisterInternalCall("VantaEngine.LayerMask::NameToLayer", &LayerMask_NameToLayer);
    RegisterInternalCall("VantaEngine.Profiler::get_usedHeapSize", &Profiler_get_usedHeapSize);
}
