// Internal calls of VantaEngine.RenderTexture: creation from scripts, the temporary pool,
// the description's setters, discarding contents and the active target.
#include "runtime/gfx/rendertexture/RenderTexture.h"
#include "runtime/gfx/rendertexture/TempRenderTexturePool.h"
#include "runtime/objects/Object.h"
#include "runtime/scripting/ScriptingApi.h"
#include "runtime/scripting/ScriptingExceptions.h"
#include "runtime/scripting/ScriptingRuntime.h"
#include "runtime/scripting/ScriptingWrappers.h"
#include "runtime/scripting/bindings/Bindings.h"

namespace
{
RenderTexture& Self(ScriptingObject* self)
{
    return *ScriptingObjectToEngineObjectOrRaise<RenderTexture>(self);
}

RenderTexture* Optional(ScriptingObject* texture)
{
    return texture ? ScriptingObjectToEngineObject<RenderTexture>(texture) : nullptr;
}

void Internal_CreateRenderTexture(ScriptingObject* self)
{
    if (!self)
        return;
    // A stand-in when the graphics classes are not registered: nothing is bound.
    Object* object = Object::Produce(RenderTexture::kClassID, 0, kMemBaseObject, kCreateObjectDefault);
    auto* texture = dynamic_cast<RenderTexture*>(object);
    if (!texture)
    {
        if (object)
            DestroyObjectNow(object);
        return;
    }
    texture->SetCreatedFromScript(true);
    texture->Reset();
    {
        ObjectRegistryLock lock;
        ScriptingObjectSetCachedPtr(ToEngineScriptingObject(self), texture);
        ScriptingObjectSetInstanceID(self, texture->GetInstanceID());
        texture->SetManagedWrapper(ToEngineScriptingObject(self));
    }
    texture->PostLoad(4);
}

ScriptingObject* GetTemporary(int32_t width, int32_t height, int32_t depth, int32_t format, int32_t readWrite,
                              int32_t antiAliasing)
{
    TempRenderTexturePool* pool = GetTempRenderTexturePool();
    RenderTexture* texture = pool ? pool->GetTemporary(width, height, DepthBitsToFormat(depth), format,
                                                       kTempRTFromScript, readWrite, antiAliasing)
                                  : nullptr;
    return texture ? GetScriptingWrapper(texture) : nullptr;
}

void ReleaseTemporary(ScriptingObject* texture)
{
    if (TempRenderTexturePool* pool = GetTempRenderTexturePool())
        pool->Release(Optional(texture));
}

int32_t Internal_GetWidth(ScriptingObject* texture)
{
    return Self(texture).GetWidth();
}
void Internal_SetWidth(ScriptingObject* texture, int32_t width)
{
    Self(texture).SetWidth(width);
}
int32_t Internal_GetHeight(ScriptingObject* texture)
{
    return Self(texture).GetHeight();
}
void Internal_SetHeight(ScriptingObject* texture, int32_t height)
{
    Self(texture).SetHeight(height);
}
void Internal_SetSRGBReadWrite(ScriptingObject* texture, bool sRGB)
{
    Self(texture).SetSRGBReadWrite(sRGB);
}
void set_depth(ScriptingObject* self, int32_t bits)
{
    Self(self).SetDepthFormat(DepthBitsToFormat(bits));
}
int32_t get_format(ScriptingObject* self)
{
    return Self(self).GetColorFormat();
}
void set_format(ScriptingObject* self, int32_t format)
{
    Self(self).SetColorFormat(format);
}
void DiscardContents(ScriptingObject* self)
{
    Self(self).DiscardContents();
}
void MarkRestoreExpected(ScriptingObject* self)
{
    Self(self).MarkRestoreExpected();
}
void set_active(ScriptingObject* texture)
{
    RenderTexture* native = Optional(texture);
    RenderTexture::SetActive(native, 0, -1, 0);
    UpdateSRGBWriteForTarget(native);
}
} // namespace

void RegisterRenderTextureBindings()
{
    RegisterInternalCall("VantaEngine.RenderTexture::Internal_CreateRenderTexture", &Internal_CreateRenderTexture);
    RegisterInternalCall("VantaEngine.RenderTexture::GetTemporary", &GetTemporary);
    RegisterInternalCall("VantaEngine.RenderTexture::ReleaseTemporary", &ReleaseTemporary);
    RegisterInternalCall("VantaEngine.RenderTexture::Internal_GetWidth", &Internal_GetWidth);
    RegisterInternalCall("VantaEngine.RenderTexture::Internal_SetWidth", &Internal_SetWidth);
    RegisterInternalCall("VantaEngine.RenderTexture::Internal_GetHeight", &Internal_GetHeight);
    RegisterInternalCall("VantaEngine.RenderTexture::Internal_SetHeight", &Internal_SetHeight);
    RegisterInternalCall("VantaEngine.RenderTexture::Internal_SetSRGBReadWrite", &Internal_SetSRGBReadWrite);
    RegisterInternalCall("VantaEngine.RenderTexture::set_depth", &set_depth);
    RegisterInternalCall("VantaEngine.RenderTexture::get_format", &get_format);
    RegisterInternalCall("VantaEngine.RenderTexture::set_format", &set_format);
    RegisterInternalCall("VantaEngine.RenderTexture::INTERNAL_CALL_DiscardContents", &DiscardContents);
    RegisterInternalCall("VantaEngine.RenderTexture::INTERNAL_CALL_MarkRestoreExpected", &MarkRestoreExpected);
    RegisterInternalCall("VantaEngine.RenderTexture::set_active", &set_active);
}
