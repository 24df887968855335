#pragma once
// VantaEngine.Gizmos: debug lines and boxes that scripts draw from their gizmo
// messages. The player draws none: the internal calls accept and drop them. Each
// internal call is resolved on its first use and kept; a debug view that installs its
// own calls later calls ResetGizmoInternalCalls so that the next call resolves anew.
#include "api/values/Color.h"
#include "api/values/Matrix4x4.h"
#include "api/values/Vector.h"
#include "objrt/core_types.h"
#include "objrt/register.h"

namespace VantaEngine
{
class Gizmos : public System::Object
{
    OBJRT_CLASS(Gizmos, System::Object)

public:
    static void DrawLine(Vector3 from, Vector3 to) { INTERNAL_CALL_DrawLine(&from, &to); }
    static void DrawWireCube(Vector3 center, Vector3 size) { INTERNAL_CALL_DrawWireCube(&center, &size); }
    static void DrawCube(Vector3 center, Vector3 size) { INTERNAL_CALL_DrawCube(&center, &size); }
    static void set_color(Color value) { INTERNAL_set_color(&value); }
    static void set_matrix(Matrix4x4 value) { INTERNAL_set_matrix(&value); }

    // The values travel by address.
    static void INTERNAL_CALL_DrawLine(Vector3* from, Vector3* to);
    static void INTERNAL_CALL_DrawWireCube(Vector3* center, Vector3* size);
    static void INTERNAL_CALL_DrawCube(Vector3* center, Vector3* size);
    static void INTERNAL_set_color(Color* value);
    static void INTERNAL_set_matrix(Matrix4x4* value);
};

// Drops the resolved gizmo internal calls: the next call of each looks its name up again.
void ResetGizmoInternalCalls();
}
