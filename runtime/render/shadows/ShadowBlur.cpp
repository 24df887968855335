/*
 * Softens a screen-space shadow texture by drawing one full-target quad through a blur material
 * into a temporary render texture. BlurScreenSpaceShadows picks the material, publishes the
 * distance fade in the global property sheet, scales the eight taps by ShadowBlurRadius and then
 * trades the source for the target. The early exits return the source still owned by the caller;
 * only a finished blur gives it back to the pool. The two material ids are static and shared by
 * every call.
 */
#include "runtime/render/shadows/ShadowBlur.h"

#include "runtime/assets/BuiltinResources.h"
#include "runtime/gfx/device/GfxDevice.h"
#include "runtime/gfx/device/GfxDrawing.h"
#include "runtime/gfx/rendertexture/RenderTexture.h"
#include "runtime/gfx/rendertexture/TempRenderTexturePool.h"
#include "runtime/render/DrawingHelpers.h"
#include "runtime/shaders/Material.h"
#include "runtime/shaders/PropertySheet.h"
#include "runtime/shaders/ScriptMapper.h"
#include "runtime/shaders/Shader.h"

#include <algorithm>

namespace
{
constexpr int kHideAndDontSave = 13;

// Tap positions before scaling, in units of the blur radius. They are not all within length 1:
// (-0.799, 0.953) is about 1.24 long, so a tap can land beyond the radius.
const float kTaps[8][2] = {
    {-0.957152f, -0.387798f}, {-0.799006f, 0.953368f}, {0.940856f, 0.726248f},  {0.59923f, -0.8810998f},
    {-0.288248f, -0.8555254f}, {0.038728f, 0.890072f}, {0.9541f, -0.130284f},   {-0.455428f, 0.317178f},
};

// A blur material made on first use from the shader of that name, looked up again while
// the shader is missing; kept for the program's lifetime.
Vanta::Material* BlurMaterial(InstanceID& id, const char* shaderName, const char* resourceName)
{
    // An id is kept instead of a pointer, so a material destroyed in the meantime is simply not
    // found and gets made again.
    if (auto* material = dynamic_cast<Vanta::Material*>(Object::FindByInstanceID(id)))
        return material;
    id = 0;
    Shader* shader = nullptr;
    if (ScriptMapper* mapper = GetScriptMapper())
        shader = mapper->FindShader(shaderName);
    if (!shader)
        shader = dynamic_cast<Shader*>(GetBuiltinResourceStore().GetResource(Shader::kClassID, resourceName));
    if (!shader)
        return nullptr;
    Vanta::Material* material = Vanta::Material::CreateWithShader(shader, kHideAndDontSave);
    id = material ? material->GetInstanceID() : 0;
    return material;
}
} // namespace

float ShadowBlurRadius(int screenWidth, int screenHeight, float softness, bool rotated)
{
    // The two factors are 1/640 and 1/480. At 800 x 600 k is 1.25 x 1.25 = 1.5625, so a softness
    // of 4 gives 6.25 texels, or 5 when rotated; at 1280 x 720 k is 3 and is held at 2.
    const float k = (float(screenWidth) * 0.0015625f) * float(screenHeight) * 0.0020833334f;
    const float factor = k < 1.0f ? 1.0f : std::min(k, 2.0f);
    return (rotated ? softness * 0.8f : softness) * factor;
}

RenderTexture* BlurScreenSpaceShadows(RenderTexture* source, float farClip, float softness, float softnessFade)
{
    if (!source)
        return nullptr;
    static InstanceID plainID = 0, rotatedID = 0;
    Vanta::Material* plain = BlurMaterial(plainID, "Hidden/Shadow-ScreenBlur", "Shadow-ScreenBlur.shader");
    TempRenderTexturePool* pool = GetTempRenderTexturePool();
    // The plain material is required even when the rotated one would end up being used.
    if (!plain || !pool)
        return source;
    Vanta::Material* rotated =
        BlurMaterial(rotatedID, "Hidden/Shadow-ScreenBlurRotated", "Shadow-ScreenBlurRotated.shader");
    const bool useRotated = rotated && rotated->GetShader() && rotated->GetShader()->IsSupported();
    Vanta::Material* material = useRotated ? rotated : plain;

    GfxDevice& device = CurrentGfxDevice();
    const FastPropertyName kParams("vanta_ShadowBlurParams"); // a fresh registry gives other ids
    // A far clip of 100 with a fade of 1 gives 0.002 and 0.04; a far clip of 0 gives zeros instead
    // of a division by zero.
    if (ShaderLang::PropertySheet* global = ShaderLang::GlobalProperties())
        global->SetVectorComponents(kParams, farClip != 0.0f ? 0.2f / farClip : 0.0f,
                                    farClip != 0.0f ? 4.0f * softnessFade / farClip : 0.0f, 0.0f, 0.0f);
    source->SetFilterMode(0);
    source->ApplySettings();
    RenderTexture* target = pool->GetTemporary(source->GetWidth(), source->GetHeight(), kDepthFormatNone,
                                               kRTFormatARGB32, 0, kRTReadWriteDefault, 1);
    if (!target)
        return source;
    if (!target->IsCreated() && !target->Create())
    {
        // The unused target must go back to the pool here, as the caller only learns about the
        // source.
        pool->Release(target);
        return source;
    }
    // The target is still the active render texture when the function returns.
    RenderTexture::SetActive(target);
    // The quad must be filled even in wireframe mode. No return lies between here and the restore
    // at the end.
    const bool wireframe = device.GetWireframe();
    device.SetWireframe(false);

    const float radius = ShadowBlurRadius(source->GetWidth(), source->GetHeight(), softness, useRotated);
    const float texelX = source->GetWidth() > 0 ? 1.0f / float(source->GetWidth()) : 0.0f;
    const float texelY = source->GetHeight() > 0 ? 1.0f / float(source->GetHeight()) : 0.0f;
    static const char* const kOffsets[8] = {"_BlurOffsets0", "_BlurOffsets1", "_BlurOffsets2", "_BlurOffsets3",
                                            "_BlurOffsets4", "_BlurOffsets5", "_BlurOffsets6", "_BlurOffsets7"};
    // Offsets are stored in texture coordinates: with a radius of 5 on a 1000 texel wide source,
    // tap 0 moves x by -0.957152 x 5 / 1000, about -0.0048.
    for (int i = 0; i < 8; ++i)
        material->SetColor(FastPropertyName(kOffsets[i]),
                           ColorRGBAf(kTaps[i][0] * radius * texelX, kTaps[i][1] * radius * texelY, 0, 0));
    material->SetTexture(FastPropertyName("_MainTex"), source);
    const VertexChannelMap* channels = material->SetPass(0);
    {
        DeviceMatrixScope matrices(device);
        static const float kClear[4] = {1, 0, 1, 0};
        ClearRenderTarget(kClearAll, kClear, 1.0f, 0);
        LoadUnitOrthoMatrix(-1.0f, 100.0f, false, device);
        if (channels)
        {
            device.ImmediateBegin(kPrimitiveQuads);
            static const float kCorners[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
            for (const auto& corner : kCorners)
            {
                device.ImmediateTexCoord(0, corner[0], corner[1], 0.0f);
                device.ImmediateVertex(corner[0], corner[1], 0.0f);
            }
            device.ImmediateEnd();
        }
    }
    // Released only after the draw, which still samples it.
    pool->Release(source);
    device.SetWireframe(wireframe);
    return target;
}
