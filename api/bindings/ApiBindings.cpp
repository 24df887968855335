#include "api/bindings/ApiBindings.h"

#include "runtime/scripting/ScriptingRuntime.h"
#include "runtime/scripting/bindings/Bindings.h"

void RegisterApiBindings()
{
    RegisterMathBindings();
    RegisterTimeBindings();
    RegisterRandomBindings();
    RegisterPlayerPrefsBindings();
}

namespace
{
// The script API library is linked whole, so this runs in every program that uses
// it; it records the function only, the registration itself runs with all others.
const bool s_ApiBindingsAdded = (AddInternalCallRegistration(&RegisterApiBindings), true);
// The bridge's calls behind the shader, material, compute-buffer, render-texture and
// graphics classes of this library.
const bool s_MaterialBindingsAdded = (AddInternalCallRegistration(&RegisterMaterialBindings), true);
const bool s_RenderTextureBindingsAdded = (AddInternalCallRegistration(&RegisterRenderTextureBindings), true);
const bool s_GraphicsBindingsAdded = (AddInternalCallRegistration(&RegisterGraphicsBindings), true);
} // namespace
