/*
 * Turns a rendered frame into one with blurred out-of-focus areas, running a chain of full-screen
 * blits through numbered passes of dofHdrMaterial. OnRenderImage prepares the materials, clamps
 * the settings, works out the focal distance and then hands the frame to GatherFrame or
 * ComputeFrame. Both call WriteCoc on the source before they shrink or blur it. The paths share
 * internalBlurWidth and focalDistance01, which OnRenderImage sets anew for a frame before anything
 * reads them. Temporaries are borrowed through FrameTextures, while materials and compute buffers
 * live from first use until OnDisable.
 */
#include "api/standard-assets/effects/DepthOfFieldScatter.h"
#include "api/standard-assets/effects/SceneValues.h"

#include "api/Attributes.h"
#include "api/Camera.h"
#include "api/Graphics.h"
#include "api/Transform.h"
#include "api/values/Mathf.h"

#include <initializer_list>

namespace standard_assets
{
using namespace VantaEngine;
using objrt::Ref;
using System::String;

namespace
{
constexpr int32_t kPointCount = 90000;
// Bytes per point; the bokeh shader's point structure has to have this size. With kPointCount the
// buffer takes 90000 * 28 = 2,520,000 bytes.
constexpr int32_t kPointStride = 28;

// The temporaries one frame takes, handed back together.
struct FrameTextures
{
    // Slots 0 to count - 1 hold the textures still on loan; Give keeps them packed.
    Ref<RenderTexture> items[8];
    int count = 0;
    // Goes false at the first failed Take and stays so, which lets a caller take several textures
    // and test once afterwards.
    bool complete = true;
    // Sizes go through AtLeastOne because callers halve them: a source 1 pixel wide gives 1 >> 1 =
    // 0. Returns null on failure, so a caller must check the result or complete before drawing.
    Ref<RenderTexture> Take(int32_t width, int32_t height, RenderTextureFormat format)
    {
        // Full, a texture would go untracked and never back to the pool: refused.
        Ref<RenderTexture> rt =
            count < 8 ? RenderTexture::GetTemporary(AtLeastOne(width), AtLeastOne(height), 0, format) : nullptr;
        if (!rt)
            complete = false;
        else
            items[count++] = rt;
        return rt;
    }
    // Returns one texture early so that the pool can lend it again within the frame. A texture
    // that is not in the list is left alone.
    void Give(Ref<RenderTexture> rt)
    {
        for (int i = 0; i < count; ++i)
            if (items[i] == rt)
            {
                RenderTexture::ReleaseTemporary(rt);
                // The last entry fills the gap: giving back A from A, B, C leaves C, B and a count
                // of 2. The emptied slot is cleared so that it holds no reference.
                items[i] = items[--count];
                items[count] = nullptr;
                return;
            }
    }
    // Covers each early return in the frame code: whatever was not given back by hand is released
    // here.
    ~FrameTextures()
    {
        for (int i = 0; i < count; ++i)
            RenderTexture::ReleaseTemporary(items[i]);
    }
};

Ref<String> Name(const char* text)
{
    return String::NewUtf8(text);
}
} // namespace

// The nine float settings from focalLength to dx11BokehIntensity have the same numbers here as the
// last arguments of the Finite calls in OnRenderImage; change both together.
void DepthOfFieldScatter::ctor()
{
    PostEffectsBase::ctor();
    visualizeFocus = false;
    focalLength = 10.0f;
    focalSize = 0.05f;
    aperture = 11.5f;
    maxBlurSize = 2.0f;
    highResolution = false;
    blurType = BlurType::DiscBlur;
    blurSampleCount = BlurSampleCount::High;
    nearBlur = false;
    foregroundOverlap = 1.0f;
    dx11BokehThreshhold = 0.5f;
    dx11SpawnHeuristic = 0.0875f;
    dx11BokehScale = 1.2f;
    dx11BokehIntensity = 2.5f;
    focalDistance01 = 10.0f;
    internalBlurWidth = 1.0f;
    supportHDRTextures = true;
    isSupported = true;
}

// Runs on each frame from OnRenderImage, so a blurType changed at run time gets its material and
// buffers on the next frame. They are made only for the DX11 type on a device that supports it.
bool DepthOfFieldScatter::CheckResources()
{
    CheckSupport(true);
    dofHdrMaterial = CheckShaderAndCreateMaterial(dofHdrShader, dofHdrMaterial);
    if (supportDX11 && blurType == BlurType::DX11)
    {
        dx11bokehMaterial = CheckShaderAndCreateMaterial(dx11BokehShader, dx11bokehMaterial);
        CreateComputeResources();
    }
    if (!isSupported)
        ReportAutoDisable();
    return isSupported;
}

void DepthOfFieldScatter::OnEnable()
{
    Ref<Camera> camera = get_camera();
    // The bit is added to the camera's present mode so that textures requested by other effects
    // stay requested.
    camera->set_depthTextureMode(camera->get_depthTextureMode() | DepthTextureMode::Depth);
}

void DepthOfFieldScatter::OnDisable()
{
    ReleaseComputeResources();
    if (dofHdrMaterial)
        Object::DestroyImmediate(dofHdrMaterial);
    // Cleared after the destroy, so that the next CheckResources passes null rather than a
    // destroyed material.
    dofHdrMaterial = nullptr;
    if (dx11bokehMaterial)
        Object::DestroyImmediate(dx11bokehMaterial);
    dx11bokehMaterial = nullptr;
}

// Nulling each field after its release makes a second call do nothing and lets
// CreateComputeResources build new buffers later.
void DepthOfFieldScatter::ReleaseComputeResources()
{
    if (cbDrawArgs)
        cbDrawArgs->Release();
    cbDrawArgs = nullptr;
    if (cbPoints)
        cbPoints->Release();
    cbPoints = nullptr;
}

// Makes only the buffers that are null, so calling it on each frame costs two tests once they
// exist.
void DepthOfFieldScatter::CreateComputeResources()
{
    if (!cbDrawArgs)
    {
        // One record of four 32-bit integers, 16 bytes, in the layout of an indirect draw: vertex
        // count, instance count, first vertex, first instance.
        cbDrawArgs = objrt::New<ComputeBuffer>(1, 16, ComputeBufferType::DrawIndirect);
        Ref<objrt::Array<int32_t>> args = objrt::Array<int32_t>::New(4);
        // The vertex count starts at 0, so nothing would be drawn before ComputeFrame copies the
        // real number of points over it. The instance count has to stay 1.
        args->Data()[0] = 0;
        args->Data()[1] = 1;
        args->Data()[2] = 0;
        args->Data()[3] = 0;
        cbDrawArgs->SetData(args);
    }
    if (!cbPoints)
        cbPoints = objrt::New<ComputeBuffer>(kPointCount, kPointStride, ComputeBufferType::Append);
}

// Converts a distance in world units to a fraction of the clip range. The point is placed
// worldDist - near along the view direction, and its viewport z is its depth in world units. With
// near 0.3, far 1000.3 and worldDist 10.3 the depth is 10, and 10 / 1000 gives 0.01.
float DepthOfFieldScatter::FocalDistance01(float worldDist)
{
    Ref<Camera> camera = get_camera();
    Ref<Transform> t = camera->get_transform();
    const float near = camera->get_nearClipPlane();
    const Vector3 point = t->get_position() + t->get_forward() * (worldDist - near);
    return camera->WorldToViewportPoint(point).z / (camera->get_farClipPlane() - near);
}

// Writes the circle of confusion into the texture itself. With nearBlur and fgDilate it first
// builds a half-size foreground mask, spreads it down and then across, and feeds it to pass 13 as
// _FgOverlap. internalBlurWidth must already be set, as it scales the spread: an overlap of 1 and
// a blur width of 2 give 2.
void DepthOfFieldScatter::WriteCoc(Ref<RenderTexture> fromTo, bool fgDilate)
{
    // Drops the mask of an earlier frame, so that pass 0 does not sample a texture that has since
    // gone back to the pool.
    dofHdrMaterial->SetTexture(Name("_FgOverlap"), nullptr);
    if (!nearBlur || !fgDilate)
    {
        Graphics::Blit(fromTo, fromTo, dofHdrMaterial, 0);
        return;
    }
    const int32_t w = fromTo->get_width() / 2, h = fromTo->get_height() / 2;
    const float width = foregroundOverlap * internalBlurWidth;
    const RenderTextureFormat format = fromTo->get_format();
    FrameTextures textures;
    Ref<RenderTexture> temp2 = textures.Take(w, h, format);
    if (!temp2)
    {
        Graphics::Blit(fromTo, fromTo, dofHdrMaterial, 0);
        return;
    }
    Graphics::Blit(fromTo, temp2, dofHdrMaterial, 4);
    dofHdrMaterial->SetVector(Name("_Offsets"), Vector4(0.0f, width, 0.0f, width));
    Ref<RenderTexture> temp1 = textures.Take(w, h, format);
    if (!temp1)
        return;
    Graphics::Blit(temp2, temp1, dofHdrMaterial, 2);
    // The first half of the blur has consumed temp2, so it goes back before the next Take, which
    // can then be served by the same texture. No more than two are on loan at once.
    textures.Give(temp2);
    dofHdrMaterial->SetVector(Name("_Offsets"), Vector4(width, 0.0f, 0.0f, width));
    temp2 = textures.Take(w, h, format);
    if (!temp2)
        return;
    Graphics::Blit(temp1, temp2, dofHdrMaterial, 2);
    textures.Give(temp1);
    dofHdrMaterial->SetTexture(Name("_FgOverlap"), temp2);
    // The next blit draws into fromTo, which already holds the picture, so its contents are
    // declared as wanted before it becomes the target again.
    fromTo->MarkRestoreExpected();
    Graphics::Blit(fromTo, fromTo, dofHdrMaterial, 13);
}

void DepthOfFieldScatter::OnRenderImage(Ref<RenderTexture> source, Ref<RenderTexture> destination)
{
    SceneValues("DepthOfFieldScatter")
        .Finite("focalLength", focalLength, 10.0f)
        .Finite("focalSize", focalSize, 0.05f)
        .Finite("aperture", aperture, 11.5f)
        .Finite("maxBlurSize", maxBlurSize, 2.0f)
        .Finite("foregroundOverlap", foregroundOverlap, 1.0f)
        .Finite("dx11BokehThreshhold", dx11BokehThreshhold, 0.5f)
        .Finite("dx11SpawnHeuristic", dx11SpawnHeuristic, 0.0875f)
        .Finite("dx11BokehScale", dx11BokehScale, 1.2f)
        .Finite("dx11BokehIntensity", dx11BokehIntensity, 2.5f);
    if (!CheckResources() || !Alive(dofHdrMaterial) || !Alive(source))
    {
        PassThrough(source, destination);
        return;
    }
    // The clamps write back into the public fields, so a script that sets aperture to -1 reads 0
    // after the next frame.
    if (aperture < 0.0f)
        aperture = 0.0f;
    if (maxBlurSize < 0.1f)
        maxBlurSize = 0.1f;
    focalSize = Mathf::Clamp(focalSize, 0.0f, 2.0f);
    // Reset from maxBlurSize on each frame because GatherFrame may double it: 2 becomes 4 on every
    // high-resolution frame instead of growing to 8, 16 and on.
    internalBlurWidth = Mathf::Max(maxBlurSize, 0.0f);
    Ref<Camera> camera = get_camera();
    // A living focalTransform takes precedence over focalLength, so the focus follows that object
    // as it or the camera moves.
    if (Alive(focalTransform))
        focalDistance01 = camera->WorldToViewportPoint(focalTransform->get_position()).z / camera->get_farClipPlane();
    else
        focalDistance01 = FocalDistance01(focalLength);
    // Must be set before any WriteCoc call, which depends on these values. The default aperture of
    // 11.5 arrives as 1.15.
    dofHdrMaterial->SetVector(Name("_CurveParams"), Vector4(1.0f, focalSize, aperture / 10.0f, focalDistance01));
    // Shows the focus through pass 16 and ends the frame before either blur, whatever blurType
    // says.
    if (visualizeFocus)
    {
        WriteCoc(source, true);
        Graphics::Blit(source, destination, dofHdrMaterial, 16);
        return;
    }
    // The material exists only if CheckResources could make it, so a device without compute
    // support falls back to the gather blur even when DX11 is chosen.
    if (blurType == BlurType::DX11 && Alive(dx11bokehMaterial))
        ComputeFrame(source, destination);
    else
        GatherFrame(source, destination);
}

// At high resolution one blur pass goes straight to the destination. Otherwise the source is
// reduced to half size, blurred there, and combined with the full-size source in a last pass.
void DepthOfFieldScatter::GatherFrame(Ref<RenderTexture> source, Ref<RenderTexture> destination)
{
    source->set_filterMode(FilterMode::Bilinear);
    // Doubled before WriteCoc, so the foreground spread grows along with the blur.
    if (highResolution)
        internalBlurWidth *= 2.0f;
    WriteCoc(source, true);
    const int32_t w = source->get_width() >> 1, h = source->get_height() >> 1;
    FrameTextures textures;
    Ref<RenderTexture> rtLow = textures.Take(w, h, source->get_format());
    Ref<RenderTexture> rtLow2 = textures.Take(w, h, source->get_format());
    if (!textures.complete)
    {
        PassThrough(source, destination);
        return;
    }
    // High and Medium share blur pass 17 and Low uses 11. The last pass divides them differently:
    // only High takes 18, so Medium runs 17 and then 12.
    const int32_t blurPass = blurSampleCount == BlurSampleCount::High || blurSampleCount == BlurSampleCount::Medium ? 17 : 11;
    if (highResolution)
    {
        dofHdrMaterial->SetVector(Name("_Offsets"), Vector4(0.0f, internalBlurWidth, 0.025f, internalBlurWidth));
        Graphics::Blit(source, destination, dofHdrMaterial, blurPass);
        return;
    }
    dofHdrMaterial->SetVector(Name("_Offsets"), Vector4(0.0f, internalBlurWidth, 0.1f, internalBlurWidth));
    Graphics::Blit(source, rtLow, dofHdrMaterial, 6);
    Graphics::Blit(rtLow, rtLow2, dofHdrMaterial, blurPass);
    dofHdrMaterial->SetTexture(Name("_LowRez"), rtLow2);
    // With nearBlur, WriteCoc left its mask bound here, but that texture returned to the pool when
    // WriteCoc ended and may by now be one of this method's own.
    dofHdrMaterial->SetTexture(Name("_FgOverlap"), nullptr);
    // Rescales the blur width by the ratio of the two widths: for a source of 1920, a half of 960
    // and a blur of 2, s is 4.
    const float s = internalBlurWidth * (1.0f * source->get_width()) / (1.0f * rtLow2->get_width());
    dofHdrMaterial->SetVector(Name("_Offsets"), Vector4(s, s, s, s));
    Graphics::Blit(source, destination, dofHdrMaterial, blurSampleCount == BlurSampleCount::High ? 18 : 12);
}

// Pass 0 of the bokeh material draws the picture while appending points to cbPoints; the remaining
// picture is blurred, and the points are then drawn over it as sprites. The high-resolution branch
// does this at full size, the other at half size with a final combine. CheckResources must have
// created both buffers.
void DepthOfFieldScatter::ComputeFrame(Ref<RenderTexture> source, Ref<RenderTexture> destination)
{
    Ref<Material> bokeh = dx11bokehMaterial;
    const Vector4 params(dx11BokehScale, dx11BokehIntensity, Mathf::Clamp(dx11BokehThreshhold, 0.005f, 4.0f),
                         internalBlurWidth);
    bokeh->SetTexture(Name("_MainTex"), dx11BokehTexture);
    bokeh->SetBuffer(Name("pointBuffer"), cbPoints);
    const RenderTextureFormat format = source->get_format();
    const int32_t w = source->get_width(), h = source->get_height();
    FrameTextures textures;
    if (highResolution)
    {
        if (internalBlurWidth < 0.1f)
            internalBlurWidth = 0.1f;
        const float fg = internalBlurWidth * foregroundOverlap;
        Ref<RenderTexture> tmp = textures.Take(w, h, format);
        Ref<RenderTexture> dest2 = textures.Take(w, h, format);
        // No foreground spread is asked for, since this method builds its own mask from pass 4
        // further down.
        WriteCoc(source, false);
        Ref<RenderTexture> rtLow = textures.Take(w >> 1, h >> 1, format);
        Ref<RenderTexture> rtLow2 = textures.Take(w >> 1, h >> 1, format);
        if (!textures.complete)
        {
            PassThrough(source, destination);
            return;
        }
        Graphics::Blit(source, rtLow, dofHdrMaterial, 15);
        dofHdrMaterial->SetVector(Name("_Offsets"), Vector4(0.0f, 1.5f, 0.0f, 1.5f));
        Graphics::Blit(rtLow, rtLow2, dofHdrMaterial, 19);
        dofHdrMaterial->SetVector(Name("_Offsets"), Vector4(1.5f, 0.0f, 0.0f, 1.5f));
        // The second blur step ends in rtLow, which leaves rtLow2 free for the foreground mask.
        Graphics::Blit(rtLow2, rtLow, dofHdrMaterial, 19);
        if (nearBlur)
            Graphics::Blit(source, rtLow2, dofHdrMaterial, 4);
        bokeh->SetTexture(Name("_BlurredColor"), rtLow);
        bokeh->SetFloat(Name("_SpawnHeuristic"), dx11SpawnHeuristic);
        bokeh->SetVector(Name("_BokehParams"), params);
        bokeh->SetTexture(Name("_FgCocMask"), nearBlur ? rtLow2 : nullptr);
        Graphics::SetRandomWriteTarget(1, cbPoints);
        Graphics::Blit(source, tmp, bokeh, 0);
        // The points must be unbound for writing before the sprite draw reads them, as a buffer
        // cannot be bound for both at once.
        Graphics::ClearRandomWriteTargets();
        if (nearBlur)
        {
            dofHdrMaterial->SetVector(Name("_Offsets"), Vector4(0.0f, fg, 0.0f, fg));
            // rtLow can be overwritten now because the bokeh pass has already read the blurred
            // colour from it.
            Graphics::Blit(rtLow2, rtLow, dofHdrMaterial, 2);
            dofHdrMaterial->SetVector(Name("_Offsets"), Vector4(fg, 0.0f, 0.0f, fg));
            Graphics::Blit(rtLow, rtLow2, dofHdrMaterial, 2);
            Graphics::Blit(rtLow2, tmp, dofHdrMaterial, 3);
        }
        Graphics::Blit(tmp, dest2, dofHdrMaterial, 20);
        dofHdrMaterial->SetVector(Name("_Offsets"), Vector4(internalBlurWidth, 0.0f, 0.0f, internalBlurWidth));
        // From here source serves as scratch space for the horizontal step; its original picture
        // is not needed again in this branch.
        Graphics::Blit(tmp, source, dofHdrMaterial, 5);
        dofHdrMaterial->SetVector(Name("_Offsets"), Vector4(0.0f, internalBlurWidth, 0.0f, internalBlurWidth));
        Graphics::Blit(source, dest2, dofHdrMaterial, 21);
        Graphics::SetRenderTarget(dest2);
        // Has to come after the points are appended and before the indirect draw. It overwrites
        // the first integer of the arguments: 1200 points turn 0, 1, 0, 0 into 1200, 1, 0, 0.
        ComputeBuffer::CopyCount(cbPoints, cbDrawArgs, 0);
        bokeh->SetBuffer(Name("pointBuffer"), cbPoints);
        // The blit through this material put its own source into _MainTex, so the sprite texture
        // is set again.
        bokeh->SetTexture(Name("_MainTex"), dx11BokehTexture);
        bokeh->SetVector(Name("_Screen"), Vector4(1.0f / (1.0f * w), 1.0f / (1.0f * h), internalBlurWidth, 0.0f));
        // Activates the pass with the values set above, so it follows them and directly precedes
        // the draw. Pass 2 serves the full-size target, pass 1 the half-size one.
        bokeh->SetPass(2);
        Graphics::DrawProceduralIndirect(MeshTopology::Points, cbDrawArgs, 0);
        RenderTexture::set_active(nullptr); // the sprite target goes back to the pool with this frame
        Graphics::Blit(dest2, destination);
        return;
    }
    Ref<RenderTexture> rtLow = textures.Take(w >> 1, h >> 1, format);
    Ref<RenderTexture> rtLow2 = textures.Take(w >> 1, h >> 1, format);
    if (!textures.complete)
    {
        PassThrough(source, destination);
        return;
    }
    WriteCoc(source, false);
    source->set_filterMode(FilterMode::Bilinear);
    Graphics::Blit(source, rtLow, dofHdrMaterial, 6);
    const int32_t lw = rtLow->get_width() >> 1, lh = rtLow->get_height() >> 1;
    Ref<RenderTexture> rtSuperLow1 = textures.Take(lw, lh, rtLow->get_format());
    Ref<RenderTexture> rtSuperLow2 = textures.Take(lw, lh, rtLow->get_format());
    // Without nearBlur, Take is not called at all: the null here is intended and must not clear
    // complete. Both later bindings of rtLow3 then receive null.
    Ref<RenderTexture> rtLow3 = nearBlur ? textures.Take(w >> 1, h >> 1, format) : nullptr;
    if (!textures.complete)
    {
        PassThrough(source, destination);
        return;
    }
    Graphics::Blit(rtLow, rtSuperLow1, dofHdrMaterial, 15);
    dofHdrMaterial->SetVector(Name("_Offsets"), Vector4(0.0f, 1.5f, 0.0f, 1.5f));
    Graphics::Blit(rtSuperLow1, rtSuperLow2, dofHdrMaterial, 19);
    dofHdrMaterial->SetVector(Name("_Offsets"), Vector4(1.5f, 0.0f, 0.0f, 1.5f));
    Graphics::Blit(rtSuperLow2, rtSuperLow1, dofHdrMaterial, 19);
    if (nearBlur)
        Graphics::Blit(source, rtLow3, dofHdrMaterial, 4);
    bokeh->SetTexture(Name("_BlurredColor"), rtSuperLow1);
    bokeh->SetFloat(Name("_SpawnHeuristic"), dx11SpawnHeuristic);
    bokeh->SetVector(Name("_BokehParams"), params);
    bokeh->SetTexture(Name("_FgCocMask"), rtLow3);
    Graphics::SetRandomWriteTarget(1, cbPoints);
    // Points are gathered from the half-size picture here, so each stands for a larger area than
    // in the branch above.
    Graphics::Blit(rtLow, rtLow2, bokeh, 0);
    Graphics::ClearRandomWriteTargets();
    textures.Give(rtSuperLow1);
    textures.Give(rtSuperLow2);
    if (nearBlur)
    {
        const float fg = foregroundOverlap * internalBlurWidth;
        dofHdrMaterial->SetVector(Name("_Offsets"), Vector4(0.0f, fg, 0.0f, fg));
        Graphics::Blit(rtLow3, rtLow, dofHdrMaterial, 2);
        dofHdrMaterial->SetVector(Name("_Offsets"), Vector4(fg, 0.0f, 0.0f, fg));
        Graphics::Blit(rtLow, rtLow3, dofHdrMaterial, 2);
        Graphics::Blit(rtLow3, rtLow2, dofHdrMaterial, 3);
    }
    dofHdrMaterial->SetVector(Name("_Offsets"), Vector4(internalBlurWidth, 0.0f, 0.0f, internalBlurWidth));
    Graphics::Blit(rtLow2, rtLow, dofHdrMaterial, 5);
    dofHdrMaterial->SetVector(Name("_Offsets"), Vector4(0.0f, internalBlurWidth, 0.0f, internalBlurWidth));
    Graphics::Blit(rtLow, rtLow2, dofHdrMaterial, 5);
    Graphics::SetRenderTarget(rtLow2);
    ComputeBuffer::CopyCount(cbPoints, cbDrawArgs, 0);
    bokeh->SetBuffer(Name("pointBuffer"), cbPoints);
    bokeh->SetTexture(Name("_MainTex"), dx11BokehTexture);
    bokeh->SetVector(Name("_Screen"), Vector4(1.0f / (1.0f * rtLow2->get_width()), 1.0f / (1.0f * rtLow2->get_height()),
                                              internalBlurWidth, 0.0f));
    bokeh->SetPass(1);
    Graphics::DrawProceduralIndirect(MeshTopology::Points, cbDrawArgs, 0);
    // rtLow2 is sampled by the last pass and then returned to the pool, so it must not remain the
    // active target.
    RenderTexture::set_active(nullptr);
    dofHdrMaterial->SetTexture(Name("_LowRez"), rtLow2);
    dofHdrMaterial->SetTexture(Name("_FgOverlap"), rtLow3);
    const float s = internalBlurWidth * (1.0f * source->get_width()) / (1.0f * rtLow2->get_width());
    dofHdrMaterial->SetVector(Name("_Offsets"), Vector4(s, s, s, s));
    Graphics::Blit(source, destination, dofHdrMaterial, 9);
}
} // namespace standard_assets

using namespace objrt::attrs;

// The numbers must agree with the enum in the class, as both describe the same stored value.
OBJRT_REGISTER(standard_assets::DepthOfFieldScatter::BlurType, "", "BlurType")
{
    c.Nested<standard_assets::DepthOfFieldScatter>();
    c.Enum({{"DiscBlur", 0}, {"DX11", 1}});
}
OBJRT_REGISTER(standard_assets::DepthOfFieldScatter::BlurSampleCount, "", "BlurSampleCount")
{
    c.Nested<standard_assets::DepthOfFieldScatter>();
    c.Enum({{"Low", 0}, {"Medium", 1}, {"High", 2}});
}

// The required Camera is what lets the methods use get_camera without a null test.
OBJRT_REGISTER(standard_assets::DepthOfFieldScatter, "", "DepthOfFieldScatter")
{
    using T = standard_assets::DepthOfFieldScatter;
    c.ClassAttr<VantaEngine::ExecuteInEditMode>();
    c.ClassAttr<VantaEngine::RequireComponent>(
        [] { return objrt::New<VantaEngine::RequireComponent>(objrt::TypeOf<VantaEngine::Camera>()); });
    c.ClassAttr<VantaEngine::AddComponentMenu>([] {
        return objrt::New<VantaEngine::AddComponentMenu>(
            System::String::NewUtf8("Image Effects/Camera/Depth of Field (Lens Blur, Scatter, DX11)"));
    });
    c.Field("visualizeFocus", &T::visualizeFocus, Public);
    c.Field("focalLength", &T::focalLength, Public);
    c.Field("focalSize", &T::focalSize, Public);
    c.Field("aperture", &T::aperture, Public);
    c.Field("focalTransform", &T::focalTransform, Public);
    c.Field("maxBlurSize", &T::maxBlurSize, Public);
    c.Field("highResolution", &T::highResolution, Public);
    c.Field("blurType", &T::blurType, Public);
    c.Field("blurSampleCount", &T::blurSampleCount, Public);
    c.Field("nearBlur", &T::nearBlur, Public);
    c.Field("foregroundOverlap", &T::foregroundOverlap, Public);
    c.Field("dofHdrShader", &T::dofHdrShader, Public);
    // Private, unserialized fields hold state that is rebuilt at run time: materials, buffers and
    // per-frame numbers.
    c.Field("dofHdrMaterial", &T::dofHdrMaterial, Private | NotSerialized);
    c.Field("dx11BokehShader", &T::dx11BokehShader, Public);
    c.Field("dx11bokehMaterial", &T::dx11bokehMaterial, Private | NotSerialized);
    c.Field("dx11BokehThreshhold", &T::dx11BokehThreshhold, Public);
    c.Field("dx11SpawnHeuristic", &T::dx11SpawnHeuristic, Public);
    c.Field("dx11BokehTexture", &T::dx11BokehTexture, Public);
    c.Field("dx11BokehScale", &T::dx11BokehScale, Public);
    c.Field("dx11BokehIntensity", &T::dx11BokehIntensity, Public);
    c.Field("focalDistance01", &T::focalDistance01, Private | NotSerialized);
    c.Field("cbDrawArgs", &T::cbDrawArgs, Private | NotSerialized);
    c.Field("cbPoints", &T::cbPoints, Private | NotSerialized);
    c.Field("internalBlurWidth", &T::internalBlurWidth, Private | NotSerialized);
    c.Ctor(&T::ctor);
    c.Method("CheckResources", &T::CheckResources, Public | Virtual);
    c.Method("OnEnable", &T::OnEnable, Public | Virtual);
    c.Method("OnDisable", &T::OnDisable, Public | Virtual);
    c.Method("ReleaseComputeResources", &T::ReleaseComputeResources, Public);
    c.Method("CreateComputeResources", &T::CreateComputeResources, Public);
    c.Method("FocalDistance01", &T::FocalDistance01, Public);
    c.Method("WriteCoc", &T::WriteCoc, Public);
    c.Method("OnRenderImage", &T::OnRenderImage, Public | Virtual);
}
