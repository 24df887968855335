// Internal calls of VantaEngine.LayerMask, VantaEngine.Profiler and VantaEngine.Gizmos:
// layer names and numbers from the tag manager; the profiler's used heap, which the
// player does not measure; gizmos, which it does not draw.
#include "runtime/core/math/Vector.h"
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

// Gizmos draw nothing in the player.
namespace
{
void Gizmos_DrawLine(const Vector3f*, const Vector3f*) {}
void Gizmos_DrawCube(const Vector3f*, const Vector3f*) {}
void Gizmos_set_color(const float*) {}
void Gizmos_set_matrix(const float*) {}
} // namespace

void RegisterGizmoBindings()
{
    RegisterInternalCall("VantaEngine.Gizmos::INTERNAL_CALL_DrawLine", &Gizmos_DrawLine);
    RegisterInternalCall("VantaEngine.Gizmos::INTERNAL_CALL_DrawWireCube", &Gizmos_DrawCube);
    RegisterInternalCall("VantaEngine.Gizmos::INTERNAL_CALL_DrawCube", &Gizmos_DrawCube);
    RegisterInternalCall("VantaEngine.Gizmos::INTERNAL_set_color", &Gizmos_set_color);
    RegisterInternalCall("VantaEngine.Gizmos::INTERNAL_set_matrix", &Gizmos_set_matrix);
}
