// Internal calls of VantaEngine.Graphics: the blits behind Graphics.Blit and
// Graphics.BlitMultiTap.
#include "runtime/core/files/Log.h"
#include "runtime/gfx/rendertexture/RenderTexture.h"
#include "runtime/gfx/texture/Texture.h"
#include "runtime/render/ImageFilters.h"
#include "runtime/scripting/ScriptingApi.h"
#include "runtime/scripting/ScriptingRuntime.h"
#include "runtime/scripting/ScriptingWrappers.h"
#include "runtime/scripting/bindings/Bindings.h"
#include "runtime/shaders/Material.h"

namespace
{
// Turns a null script object into a null engine pointer instead of raising, so a blit can be asked
// for without a source or a destination. What null means there is left to the blit that receives
// it.
template <class T>
T* Optional(ScriptingObject* object)
{
    return object ? ScriptingObjectToEngineObject<T>(object) : nullptr;
}

// Both ends are optional and are handed on as they resolve; no material is involved, so nothing is
// rejected here.
void Graphics_Blit(ScriptingObject* source, ScriptingObject* destination)
{
    BlitCopy(Optional<Texture>(source), Optional<RenderTexture>(destination));
}

void Graphics_Internal_BlitMaterial(ScriptingObject* source, ScriptingObject* destination, ScriptingObject* material,
                                    int32_t pass, bool setTarget)
{
    // The material is the one argument that must resolve; it is tested before the textures are
    // looked at.
    Vanta::Material* resolved = Optional<Vanta::Material>(material);
    if (!resolved)
    {
        // The failure is logged and not raised, so the calling script runs on after a blit that
        // did not happen.
        ErrorString("Graphics.Blit: material is null");
        return;
    }
    BlitMaterial(Optional<Texture>(source), Optional<RenderTexture>(destination), resolved, pass, setTarget);
}

void Graphics_Internal_BlitMultiTap(ScriptingObject* source, ScriptingObject* destination, ScriptingObject* material,
                                    ScriptingArray* offsets)
{
    Vanta::Material* resolved = Optional<Vanta::Material>(material);
    if (!resolved)
    {
        ErrorString("Graphics.BlitMultiTap: material is null");
        return;
    }
    const int count = offsets ? ScriptingArrayGetLength(offsets) : 0;
    // Element 0 is addressed only when the array has one. The offsets are read in place, one
    // Vector2f after another, without a copy.
    const auto* first =
        count > 0 ? static_cast<const Vector2f*>(ScriptingArrayElementAddress(offsets, 0, sizeof(Vector2f))) : nullptr;
    // Count and pointer agree: four offsets pass 4 and the first address, a null or empty array
    // passes 0 and null.
    BlitMultiTap(Optional<Texture>(source), Optional<RenderTexture>(destination), resolved, first ? count : 0, first);
}
} // namespace

void RegisterGraphicsBindings()
{
    RegisterInternalCall("VantaEngine.Graphics::Blit", &Graphics_Blit);
    RegisterInternalCall("VantaEngine.Graphics::Internal_BlitMaterial", &Graphics_Internal_BlitMaterial);
    RegisterInternalCall("VantaEngine.Graphics::Internal_BlitMultiTap", &Graphics_Internal_BlitMultiTap);
}
