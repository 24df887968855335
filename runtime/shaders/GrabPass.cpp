/*
 * Copies the pixels of the camera being rendered into a pooled render texture and publishes it as
 * a global shader texture, with a matrix that turns eye-space positions into texture coordinates.
 * The unnamed grab is captured anew on each request, while a named one is captured once and reused
 * until the grabs are released or forgotten. Both kinds are remembered by instance id in file-wide
 * state, which GrabIntoTexture fills.
 */
#include "runtime/shaders/GrabPass.h"

#include "runtime/core/memory/DynamicArray.h"
#include "runtime/gfx/device/GfxDevice.h"
#include "runtime/gfx/rendertexture/RenderTexture.h"
#include "runtime/gfx/rendertexture/TempRenderTexturePool.h"
#include "runtime/shaders/PropertySheet.h"
#include "runtime/shaders/TexEnvState.h"

#include <cstring>

namespace
{
// Kept by instance id: a grab texture destroyed by other code (the pool's shut-down
// release) simply stops resolving.
struct NamedGrab
{
    FastPropertyName name;
    InstanceID texture;
};
InstanceID s_UnnamedGrab = 0;
DynamicArray<NamedGrab> s_NamedGrabs{kMemDynamicArray};
// The unnamed grab's texture property, set up at static initialisation: its id is made
// once, at the first grab, and again only after the name registry was cleaned up (an id
// from before a clean-up names nothing afterwards).
const CachedPropertyName s_GrabTextureName("_GrabTexture");


// out = a x b, column-major 4 x 4.
void Multiply(const float a[16], const float b[16], float out[16])
{
    // Element (row, column) sits at column * 4 + row, so out[13] is row 1 of column 3. The result
    // is written while a and b are still being read, so out must not be the same array as either.
    for (int column = 0; column < 4; ++column)
        for (int row = 0; row < 4; ++row)
        {
            float sum = 0.0f;
            for (int k = 0; k < 4; ++k)
                sum += a[k * 4 + row] * b[column * 4 + k];
            out[column * 4 + row] = sum;
        }
}
} // namespace

ShaderLang::TexEnvState* SetGlobalShaderProperty(RenderTexture* texture, FastPropertyName name)
{
    ShaderLang::PropertySheet* global = ShaderLang::GlobalProperties();
    if (!global)
        return nullptr;
    ShaderLang::TexEnvState* env = global->SetTexture(name, texture);
    if (!env)
        return nullptr;
    // The property may carry a matrix and placement from earlier use, so all of it goes back to
    // neutral; a caller that wants its own matrix sets it on the returned environment afterwards,
    // as GrabIntoTexture does.
    env->matrixProperty = -1;
    static const float kIdentity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    std::memcpy(env->matrix, kIdentity, sizeof(kIdentity));
    env->identity = true;
    env->SetScale(1.0f, 1.0f);
    env->SetOffset(0.0f, 0.0f);
    return env;
}

RenderTexture* GetGrabTexture(FastPropertyName name)
{
    if (name.index == -1)
        return ResolveRenderTexturePPtr(s_UnnamedGrab);
    for (const NamedGrab& grab : s_NamedGrabs)
        if (grab.name == name)
            return ResolveRenderTexturePPtr(grab.texture);
    return nullptr;
}

void GrabIntoTexture(FastPropertyName name)
{
    RenderingCameraInfo camera;
    GfxDevice* device = CurrentGfxDevicePtr();
    TempRenderTexturePool* pool = GetTempRenderTexturePool();
    if (!device || !pool || !GetRenderingCamera(camera))
        return;
    int width, height;
    if (RenderTexture* active = device->GetActiveRenderTexture())
    {
        width = active->GetWidth();
        height = active->GetHeight();
    }
    else
    {
        // Adding 0.5 before the cut rounds to the nearest pixel: 1279.6 becomes 1280 and 1279.4
        // becomes 1279.
        width = static_cast<int>(static_cast<unsigned>(camera.pixelRect[2] + 0.5f));
        height = static_cast<int>(static_cast<unsigned>(camera.pixelRect[3] + 0.5f));
    }
    const int colorFormat = camera.hdr ? kRTFormatDefaultHDR : kRTFormatDefault;
    RenderTexture* texture = nullptr;
    bool fresh = false;
    if (name.index == -1)
    {
        // The previous unnamed grab goes back to the pool before the next is requested, so at most
        // one is held at a time.
        pool->Release(ResolveRenderTexturePPtr(s_UnnamedGrab));
        texture = pool->GetTemporary(width, height, kDepthFormat24, colorFormat, 0, 0, 1);
        s_UnnamedGrab = texture ? texture->GetInstanceID() : 0;
        fresh = true;
    }
    else if (!(texture = GetGrabTexture(name)))
    {
        texture = pool->GetTemporary(width, height, kDepthFormat24, colorFormat, 0, 0, 1);
        if (texture)
            s_NamedGrabs.PushBack({name, texture->GetInstanceID()});
        fresh = true;
    }
    if (!texture)
        return;
    // A named grab found again keeps its first pixels, but the property and matrix below are still
    // set, since they follow the current camera.
    if (fresh)
    {
        texture->GrabPixels(camera.renderRect[0], camera.renderRect[1], camera.renderRect[2], camera.renderRect[3]);
        texture->CorrectVerticalTexelSize(false);
    }
    texture->SetFilterMode(kTextureFilterBilinear);
    ShaderLang::TexEnvState* env =
        SetGlobalShaderProperty(texture, name.index == -1 ? s_GrabTextureName.Get() : name);
    if (!env)
        return;
    // Maps clip coordinates from -1..1 to 0..1, with v = s * y + 0.5 * w. With s = 0.5 and w = 1,
    // y = -1 gives 0 and y = 1 gives 1; with s = -0.5 the two ends swap.
    const float s = device->GetInvertProjectionMatrix() || device->IsTextureOriginAtBottom() ? 0.5f : -0.5f;
    const float scaleAndOffset[16] = {0.5f, 0, 0, 0, 0, s, 0, 0, 0, 0, 0.5f, 0, 0.5f, 0.5f, 0.5f, 1};
    float matrix[16];
    Multiply(scaleAndOffset, camera.projection, matrix);
    env->SetMatrix(matrix);
    env->SetTexGenMode(kTexGenEyeLinear);
}

void ReleaseGrabTextures()
{
    if (TempRenderTexturePool* pool = GetTempRenderTexturePool())
    {
        pool->Release(ResolveRenderTexturePPtr(s_UnnamedGrab));
        for (const NamedGrab& grab : s_NamedGrabs)
            pool->Release(ResolveRenderTexturePPtr(grab.texture));
    }
    // The ids are dropped even without a pool, so the next camera starts with no grabs.
    s_UnnamedGrab = 0;
    s_NamedGrabs.Clear();
}

void ForgetGrabTextures()
{
    s_UnnamedGrab = 0;
    s_NamedGrabs.Clear();
}

void CollectTempRenderTexturesAfterLevelLoad()
{
    if (TempRenderTexturePool* pool = GetTempRenderTexturePool())
        pool->GarbageCollect(0);
}
