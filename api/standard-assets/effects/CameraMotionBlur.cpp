/*
 * Blurs the picture according to how the camera moved since the previous frame. OnRenderImage
 * drives it: it checks resources, takes a velocity buffer and two tile buffers from the pool,
 * hands the current and previous view-projection matrices to the material, runs the passes chosen
 * by filterType and releases the buffers. The CameraMotion filter skips the velocity pass and
 * sends one packed blur vector, worked out from the transform. The history lives in
 * prevViewProjMat and the prevFrame fields; Remember overwrites it, so it must run after
 * CalculateViewProjection and after the old values have been used. OnDisable destroys the
 * materials and the hidden camera, which are made again on demand.
 */
#include "api/standard-assets/effects/CameraMotionBlur.h"
#include "api/standard-assets/effects/SceneValues.h"

#include "api/Attributes.h"
#include "api/Camera.h"
#include "api/GL.h"
#include "api/GameObject.h"
#include "api/Graphics.h"
#include "api/Transform.h"
#include "api/services/Time.h"
#include "api/values/Quaternion.h"

#include <cmath>

namespace standard_assets
{
using namespace VantaEngine;
using objrt::Ref;
using System::String;

namespace
{
// The smallest normal float, used as the threshold below which a distance or scale counts as zero.
constexpr float kSmallestNormal = 1.17549435e-38f;

// Accepts null, so the failure path can call it without knowing whether the tile buffer was
// obtained.
void MotionRelease(Ref<RenderTexture> rt)
{
    if (rt)
        RenderTexture::ReleaseTemporary(rt);
}
} // namespace

void CameraMotionBlur::ctor()
{
    PostEffectsBase::ctor();
    filterType = MotionBlurFilter::Reconstruction;
    preview = false;
    previewScale = Vector3(1.0f, 1.0f, 1.0f);
    // Zero switches off the part of the blur that comes from a change of position; this scale and
    // rotationScale are read by the CameraMotion filter alone.
    movementScale = 0.0f;
    rotationScale = 1.0f;
    maxVelocity = 8.0f;
    minVelocity = 0.1f;
    velocityScale = 0.375f;
    softZDistance = 0.005f;
    velocityDownsample = 1;
    excludeLayers = LayerMask{0};
    jitter = 0.05f;
    showVelocity = false;
    showVelocityScale = 1.0f;
    prevFrameCount = 0;
    wasActive = false;
    prevFrameForward = Vector3(0.0f, 0.0f, 1.0f);
    prevFrameRight = Vector3(1.0f, 0.0f, 0.0f);
    prevFrameUp = Vector3(0.0f, 1.0f, 0.0f);
    prevFramePos = Vector3(0.0f, 0.0f, 0.0f);
    supportHDRTextures = true;
    isSupported = true;
}

void CameraMotionBlur::CalculateViewProjection()
{
    // The matrices apply from right to left: world to camera first, then projection. The true asks
    // for the projection as used when rendering into a texture; the preview branch of
    // OnRenderImage passes the same, as the two matrices are combined there.
    Ref<Camera> camera = get_camera();
    currentViewProjMat = GL::GetGPUProjectionMatrix(camera->get_projectionMatrix(), true) *
                         camera->get_worldToCameraMatrix();
}

void CameraMotionBlur::Start()
{
    CheckResources();
    wasActive = get_gameObject()->get_activeInHierarchy();
    // Must precede Remember, which copies the matrix calculated here.
    CalculateViewProjection();
    Remember();
    wasActive = false; // the first rendered frame takes a fresh previous state
}

void CameraMotionBlur::OnEnable()
{
    // The flag is added with OR so that depth modes already requested on this camera stay set.
    Ref<Camera> camera = get_camera();
    camera->set_depthTextureMode(camera->get_depthTextureMode() | DepthTextureMode::Depth);
}

void CameraMotionBlur::OnDisable()
{
    // The references are cleared as well as the objects destroyed, because OnRenderImage
    // recognises a missing DX11 material by a null reference.
    if (motionBlurMaterial)
    {
        Object::DestroyImmediate(motionBlurMaterial);
        motionBlurMaterial = nullptr;
    }
    if (dx11MotionBlurMaterial)
    {
        Object::DestroyImmediate(dx11MotionBlurMaterial);
        dx11MotionBlurMaterial = nullptr;
    }
    // GetTmpCam finds or creates the object again when excluded layers next need it.
    if (tmpCam)
    {
        Object::DestroyImmediate(tmpCam);
        tmpCam = nullptr;
    }
}

// OnRenderImage calls this on each render, so a filterType changed at run time gets its material
// without a restart. The existing materials are passed in along with their shaders.
bool CameraMotionBlur::CheckResources()
{
    CheckSupport(true, true);
    motionBlurMaterial = CheckShaderAndCreateMaterial(shader, motionBlurMaterial);
    // Where DX11 is not supported the material is not made here, and OnRenderImage falls back to
    // the ordinary reconstruction.
    if (supportDX11 && filterType == MotionBlurFilter::ReconstructionDX11)
        dx11MotionBlurMaterial = CheckShaderAndCreateMaterial(dx11MotionBlurShader, dx11MotionBlurMaterial);
    if (!isSupported)
        ReportAutoDisable();
    return isSupported;
}

// Stores the present state as the previous one. The axes and position are read from the transform
// now, but the matrix is merely copied, so CalculateViewProjection must have run for this frame.
void CameraMotionBlur::Remember()
{
    prevViewProjMat = currentViewProjMat;
    Ref<Transform> t = get_transform();
    prevFrameForward = t->get_forward();
    prevFrameRight = t->get_right();
    prevFrameUp = t->get_up();
    prevFramePos = t->get_position();
}

Ref<Camera> CameraMotionBlur::GetTmpCam()
{
    Ref<Camera> camera = get_camera();
    if (!Alive(tmpCam))
    {
        // The name is built from the camera's, for example "_Main_MotionBlurTmpCam" for a camera
        // called Main. Searching by it first reuses an object left over from when the reference
        // was lost, instead of adding another.
        const Ref<String> name = String::NewUtf8("_" + objrt::ToUtf8(camera->get_name()) + "_MotionBlurTmpCam");
        Ref<GameObject> found = GameObject::Find(name);
        if (Alive(found))
            tmpCam = found;
        else
        {
            tmpCam = objrt::New<GameObject>(name);
            tmpCam->AddComponent<Camera>();
        }
    }
    tmpCam->set_hideFlags(HideFlags::DontSave);
    // Done on each call, since the hidden camera is not a child and would not follow by itself.
    Ref<Transform> from = get_transform(), to = tmpCam->get_transform();
    to->set_position(from->get_position());
    to->set_rotation(from->get_rotation());
    to->set_localScale(from->get_localScale());
    Ref<Camera> hidden = tmpCam->GetComponent<Camera>();
    if (!Alive(hidden))
        hidden = tmpCam->AddComponent<Camera>(); // an object of that name without a camera
    // CopyFrom has to come before the settings below, or it would overwrite them with those of the
    // real camera.
    hidden->CopyFrom(camera);
    // Disabled, so it does not render on its own but just when RenderWithShader is called.
    hidden->set_enabled(false);
    hidden->set_depthTextureMode(DepthTextureMode::None);
    // Clearing nothing keeps the velocities already in the target wherever the excluded layers
    // draw nothing.
    hidden->set_clearFlags(CameraClearFlags::Nothing);
    return hidden;
}

// Moves the remembered position three quarters of the way to the current one, which shortens the
// movement the blur sees. From (4, 0, 0) to (8, 0, 0) it becomes (7, 0, 0), leaving a distance of
// 1 instead of 4. Slerp works on direction and length from the world origin, so the path is
// straight only when both positions lie on one line through it.
void CameraMotionBlur::StartFrame()
{
    prevFramePos = Vector3::Slerp(prevFramePos, get_transform()->get_position(), 0.75f);
}

// Integer division rounded up, so a partly covered last tile still counts: 1000 by 16 gives 63.
// The divisor must be at least 1, which the callers ensure.
int32_t CameraMotionBlur::divRoundUp(int32_t x, int32_t d)
{
    return (x + d - 1) / d;
}

void CameraMotionBlur::OnRenderImage(Ref<RenderTexture> source, Ref<RenderTexture> destination)
{
    // The last argument of each line repeats the constructor's default; keep the two in step.
    SceneValues("CameraMotionBlur")
        .Finite("previewScale", previewScale, Vector3(1, 1, 1))
        .Finite("movementScale", movementScale, 0.0f)
        .Finite("rotationScale", rotationScale, 1.0f)
        .Finite("maxVelocity", maxVelocity, 8.0f)
        .Finite("minVelocity", minVelocity, 0.1f)
        .Finite("velocityScale", velocityScale, 0.375f)
        .Finite("softZDistance", softZDistance, 0.005f)
        .Finite("jitter", jitter, 0.05f)
        .Finite("showVelocityScale", showVelocityScale, 1.0f);
    // Returning here needs no cleanup, as no temporary has been taken yet.
    if (!CheckResources() || !Alive(motionBlurMaterial) || !Alive(source))
    {
        PassThrough(source, destination);
        return;
    }
    // Has to run before the blur vector is worked out below, which measures the distance from
    // prevFramePos.
    if (filterType == MotionBlurFilter::CameraMotion)
        StartFrame();
    // Two half-float channels are preferred; the four-channel format is the substitute on devices
    // that lack them.
    const RenderTextureFormat format =
        SystemInfo::SupportsRenderTextureFormat(static_cast<int32_t>(RenderTextureFormat::RGHalf))
            ? RenderTextureFormat::RGHalf
            : RenderTextureFormat::ARGBHalf;
    // A reduction from a scene below 1 would divide by zero: it counts as 1.
    const int32_t downsample = velocityDownsample < 1 ? 1 : velocityDownsample;
    // Rounded up, so a width of 1279 at a reduction of 2 gives 640 and no column is lost.
    const int32_t velocityWidth = AtLeastOne(divRoundUp(source->get_width(), downsample));
    const int32_t velocityHeight = AtLeastOne(divRoundUp(source->get_height(), downsample));
    Ref<RenderTexture> velBuffer = RenderTexture::GetTemporary(velocityWidth, velocityHeight, 0, format);
    if (!velBuffer)
    {
        PassThrough(source, destination);
        return;
    }
    // NaN from a scene compares false both ways: it becomes 2 as any value below 2.
    maxVelocity = maxVelocity >= 2.0f ? maxVelocity : 2.0f;
    // The DX11 filter without its material runs as Reconstruction, including that filter's radius
    // limit.
    const bool fallback = filterType == MotionBlurFilter::ReconstructionDX11 && !dx11MotionBlurMaterial;
    // The limit is written back to the public field, so a larger setting does not return when the
    // filter is changed later. LocalBlur, CameraMotion and a working DX11 filter are not limited
    // by MAX_RADIUS.
    if (filterType == MotionBlurFilter::Reconstruction || fallback ||
        filterType == MotionBlurFilter::ReconstructionDisc)
        maxVelocity = std::fmin(maxVelocity, static_cast<float>(S().MAX_RADIUS));
    // Large values from a scene: the tile side stays within the buffer's width.
    const float side = std::fmin(maxVelocity, static_cast<float>(velocityWidth));
    // At least 1, because maxVelocity is at least 2 and the buffer at least one pixel wide; the
    // divisions below rely on that. The fraction is dropped: 7.5 gives tiles of 7.
    const int32_t k = static_cast<int32_t>(side);
    const int32_t tileWidth = divRoundUp(velocityWidth, k), tileHeight = divRoundUp(velocityHeight, k);
    // The limit is taken back from the tile count so that it agrees with the real tiles. For a
    // width of 1280, a maxVelocity of 8 gives 160 tiles and a limit of 8, while 7.5 gives 183
    // tiles and, after integer division, a limit of 6.
    const float effectiveMax = static_cast<float>(velocityWidth / tileWidth);
    Ref<RenderTexture> tileMax = RenderTexture::GetTemporary(tileWidth, tileHeight, 0, format);
    // Requested only when tileMax was obtained, so one null test covers both buffers.
    Ref<RenderTexture> neighbourMax = tileMax ? RenderTexture::GetTemporary(tileWidth, tileHeight, 0, format) : nullptr;
    if (!neighbourMax)
    {
        MotionRelease(tileMax);
        RenderTexture::ReleaseTemporary(velBuffer);
        PassThrough(source, destination);
        return;
    }
    // Point filtering keeps neighbouring velocities from being averaged into a motion that no
    // pixel has.
    velBuffer->set_filterMode(FilterMode::Point);
    tileMax->set_filterMode(FilterMode::Point);
    neighbourMax->set_filterMode(FilterMode::Point);
    if (Alive(noiseTexture))
        noiseTexture->set_filterMode(FilterMode::Point);
    // With clamping, a tap beyond the border reads the edge pixel and not the opposite side of the
    // picture.
    source->set_wrapMode(TextureWrapMode::Clamp);
    velBuffer->set_wrapMode(TextureWrapMode::Clamp);
    neighbourMax->set_wrapMode(TextureWrapMode::Clamp);
    tileMax->set_wrapMode(TextureWrapMode::Clamp);

    CalculateViewProjection();
    const bool active = get_gameObject()->get_activeInHierarchy();
    // On becoming active the history is replaced by the present state. Previous and current
    // matrices are then equal, so the first frame shows no motion instead of a jump from an old
    // position.
    if (active && !wasActive)
        Remember();
    wasActive = active;

    // The inverse leads from the current clip space back to the world; multiplied by the previous
    // matrix it leads on to where the point was a frame ago. For a camera at rest the product is
    // the identity.
    const Matrix4x4 invViewPrj = Matrix4x4::Inverse(currentViewProjMat);
    Ref<Material> m = motionBlurMaterial;
    m->SetMatrix(String::NewUtf8("_InvViewProj"), invViewPrj);
    m->SetMatrix(String::NewUtf8("_PrevViewProj"), prevViewProjMat);
    m->SetMatrix(String::NewUtf8("_ToPrevViewProjCombined"), prevViewProjMat * invViewPrj);
    m->SetFloat(String::NewUtf8("_MaxVelocity"), effectiveMax);
    m->SetFloat(String::NewUtf8("_MaxRadiusOrKInPaper"), effectiveMax);
    m->SetFloat(String::NewUtf8("_MinVelocity"), minVelocity);
    m->SetFloat(String::NewUtf8("_VelocityScale"), velocityScale);
    m->SetFloat(String::NewUtf8("_Jitter"), jitter);
    m->SetTexture(String::NewUtf8("_NoiseTex"), noiseTexture);
    m->SetTexture(String::NewUtf8("_VelTex"), velBuffer);
    m->SetTexture(String::NewUtf8("_NeighbourMaxTex"), neighbourMax);
    m->SetTexture(String::NewUtf8("_TileTexDebug"), tileMax);

    Ref<Camera> camera = get_camera();
    // The preview invents a previous camera offset by a third of previewScale, so the blur can be
    // judged while the camera stands still. The two matrices that depend on it are set again
    // because the real ones were handed over above.
    if (preview)
    {
        const Matrix4x4 offset =
            Matrix4x4::TRS(previewScale * 0.3333f, Quaternion::get_identity(), Vector3(1.0f, 1.0f, 1.0f));
        prevViewProjMat = GL::GetGPUProjectionMatrix(camera->get_projectionMatrix(), true) * offset *
                          camera->get_worldToCameraMatrix();
        m->SetMatrix(String::NewUtf8("_PrevViewProj"), prevViewProjMat);
        m->SetMatrix(String::NewUtf8("_ToPrevViewProjCombined"), prevViewProjMat * invViewPrj);
    }

    if (filterType != MotionBlurFilter::CameraMotion)
    {
        // Pass 0 writes the velocity buffer that the tile passes read later.
        Graphics::Blit(source, velBuffer, m, 0);
        // The excluded layers are drawn over the finished velocities, so this must follow pass 0,
        // which would otherwise overwrite them. An empty mask avoids creating the hidden camera at
        // all.
        if (excludeLayers.m_Mask != 0)
        {
            Ref<Camera> hidden = GetTmpCam();
            if (Alive(hidden) && Alive(replacementClear) && replacementClear->get_isSupported())
            {
                // Set after GetTmpCam, which copies the real camera's settings into the hidden one
                // on each call.
                hidden->set_targetTexture(velBuffer);
                hidden->set_cullingMask(excludeLayers.m_Mask);
                hidden->RenderWithShader(replacementClear, String::NewUtf8(""));
            }
        }
    }

    if (filterType == MotionBlurFilter::CameraMotion)
    {
        Vector4 blurVector(0.0f, 0.0f, 0.0f, 0.0f);
        Ref<Transform> t = get_transform();
        const float w = static_cast<float>(source->get_width());
        const float fov = camera->get_fieldOfView();
        // The cosine between the camera's up axis and the world's: 1 for a level camera, 0 when it
        // looks straight up or down. It divides the turn of the forward axis between y and z.
        const float lookUpDown = Vector3::Dot(t->get_up(), Vector3::get_up());
        const Vector3 distance = prevFramePos - t->get_position();
        const float distMag = distance.get_magnitude();
        const float forwardAngle = Vector3::Angle(t->get_forward(), prevFrameForward);
        // Angles are in degrees and measured against the field of view. With a rotationScale of 1,
        // a turn of 3 at a field of view of 60 and a width of 1000 gives 3 / 60 * 750 = 37.5.
        blurVector.x = rotationScale * Vector3::Angle(t->get_up(), prevFrameUp) / fov * (w * 0.75f);
        blurVector.y = rotationScale * lookUpDown * forwardAngle / fov * (w * 0.75f);
        blurVector.z = rotationScale * (1.0f - lookUpDown) * forwardAngle / fov * (w * 0.75f);
        // A movementScale that is zero or negative adds nothing. Otherwise the distance is split
        // along the camera's axes: forward into w, up into x and right into y. As it runs from the
        // present position to the earlier one, moving forward gives a negative w.
        if (distMag > kSmallestNormal && movementScale > kSmallestNormal)
        {
            blurVector.w = movementScale * Vector3::Dot(t->get_forward(), distance) * (w * 0.5f);
            blurVector.x += movementScale * Vector3::Dot(t->get_up(), distance) * (w * 0.5f);
            blurVector.y += movementScale * Vector3::Dot(t->get_right(), distance) * (w * 0.5f);
        }
        // A fixed vector takes the place of the measured one: each previewScale component times
        // half the field of view, with x and y exchanged.
        if (preview)
        {
            const float s = 0.5f * fov;
            m->SetVector(String::NewUtf8("_BlurDirectionPacked"),
                         Vector4(previewScale.y * s, previewScale.x * s, 0.0f, previewScale.z * s));
        }
        else
            m->SetVector(String::NewUtf8("_BlurDirectionPacked"), blurVector);
    }
    // The effect can render more than once in a frame; without the count a second render would
    // compare the frame with itself and lose the blur. It comes after the matrices and the vector
    // have been handed over, since Remember overwrites the history. The preview leaves the history
    // out, as its previous matrix is invented.
    if (!preview && Time::get_frameCount() != prevFrameCount)
    {
        prevFrameCount = Time::get_frameCount();
        Remember();
    }

    source->set_filterMode(FilterMode::Bilinear);
    // Keeps the softness above zero, also for a zero or negative setting.
    const float softZ = std::fmax(0.00025f, softZDistance);
    // The velocity display takes precedence over whichever filter is selected.
    if (showVelocity)
    {
        m->SetFloat(String::NewUtf8("_DisplayVelocityScale"), showVelocityScale);
        Graphics::Blit(velBuffer, destination, m, 1);
    }
    else if (filterType == MotionBlurFilter::ReconstructionDX11 && !fallback)
    {
        // This material gets its own copies of the settings, but no matrices: the velocities were
        // already written by pass 0 of the other material.
        Ref<Material> d = dx11MotionBlurMaterial;
        d->SetFloat(String::NewUtf8("_MinVelocity"), minVelocity);
        d->SetFloat(String::NewUtf8("_VelocityScale"), velocityScale);
        d->SetFloat(String::NewUtf8("_Jitter"), jitter);
        d->SetTexture(String::NewUtf8("_NoiseTex"), noiseTexture);
        d->SetTexture(String::NewUtf8("_VelTex"), velBuffer);
        d->SetTexture(String::NewUtf8("_NeighbourMaxTex"), neighbourMax);
        d->SetFloat(String::NewUtf8("_SoftZDistance"), softZ);
        d->SetFloat(String::NewUtf8("_MaxRadiusOrKInPaper"), effectiveMax);
        Graphics::Blit(velBuffer, tileMax, d, 0);
        Graphics::Blit(tileMax, neighbourMax, d, 1);
        Graphics::Blit(source, destination, d, 2);
    }
    else if (filterType == MotionBlurFilter::Reconstruction || fallback)
    {
        m->SetFloat(String::NewUtf8("_SoftZDistance"), softZ);
        // The order matters: the tile pass reads the velocities, the neighbour pass reads the
        // tiles, and the final pass finds its result through _NeighbourMaxTex, bound earlier.
        Graphics::Blit(velBuffer, tileMax, m, 2);
        Graphics::Blit(tileMax, neighbourMax, m, 3);
        Graphics::Blit(source, destination, m, 4);
    }
    else if (filterType == MotionBlurFilter::CameraMotion)
        Graphics::Blit(source, destination, m, 6);
    else if (filterType == MotionBlurFilter::ReconstructionDisc)
    {
        // The same tile passes as Reconstruction, but with pass 7 at the end. LocalBlur is what
        // remains for the last branch, pass 5, which needs no tiles.
        m->SetFloat(String::NewUtf8("_SoftZDistance"), softZ);
        Graphics::Blit(velBuffer, tileMax, m, 2);
        Graphics::Blit(tileMax, neighbourMax, m, 3);
        Graphics::Blit(source, destination, m, 7);
    }
    else
        Graphics::Blit(source, destination, m, 5);
    // Every path past the allocation checks ends here with the three buffers held, so a return
    // added above must release them too.
    RenderTexture::ReleaseTemporary(velBuffer);
    RenderTexture::ReleaseTemporary(tileMax);
    RenderTexture::ReleaseTemporary(neighbourMax);
}
} // namespace standard_assets

using namespace objrt::attrs;

OBJRT_REGISTER(standard_assets::CameraMotionBlur::MotionBlurFilter, "", "MotionBlurFilter")
{
    c.Nested<standard_assets::CameraMotionBlur>();
    // The names and numbers are written out by hand, so a change to the C++ enum has to be
    // repeated here.
    c.Enum({{"CameraMotion", 0},
            {"LocalBlur", 1},
            {"Reconstruction", 2},
            {"ReconstructionDX11", 3},
            {"ReconstructionDisc", 4}});
}

OBJRT_REGISTER(standard_assets::CameraMotionBlur, "", "CameraMotionBlur")
{
    using T = standard_assets::CameraMotionBlur;
    c.ClassAttr<VantaEngine::ExecuteInEditMode>();
    // The methods use get_camera without testing for null, relying on a camera being on the same
    // object.
    c.ClassAttr<VantaEngine::RequireComponent>(
        [] { return objrt::New<VantaEngine::RequireComponent>(objrt::TypeOf<VantaEngine::Camera>()); });
    c.ClassAttr<VantaEngine::AddComponentMenu>([] {
        return objrt::New<VantaEngine::AddComponentMenu>(System::String::NewUtf8("Image Effects/Camera/Camera Motion Blur"));
    });
    c.StaticField("MAX_RADIUS", &T::Statics::MAX_RADIUS, Public);
    c.Field("filterType", &T::filterType, Public);
    c.Field("preview", &T::preview, Public);
    c.Field("previewScale", &T::previewScale, Public);
    c.Field("movementScale", &T::movementScale, Public);
    c.Field("rotationScale", &T::rotationScale, Public);
    c.Field("maxVelocity", &T::maxVelocity, Public);
    c.Field("minVelocity", &T::minVelocity, Public);
    c.Field("velocityScale", &T::velocityScale, Public);
    c.Field("softZDistance", &T::softZDistance, Public);
    c.Field("velocityDownsample", &T::velocityDownsample, Public);
    c.Field("excludeLayers", &T::excludeLayers, Public);
    c.Field("tmpCam", &T::tmpCam, Private | NotSerialized);
    c.Field("shader", &T::shader, Public);
    c.Field("dx11MotionBlurShader", &T::dx11MotionBlurShader, Public);
    c.Field("replacementClear", &T::replacementClear, Public);
    c.Field("motionBlurMaterial", &T::motionBlurMaterial, Private | NotSerialized);
    c.Field("dx11MotionBlurMaterial", &T::dx11MotionBlurMaterial, Private | NotSerialized);
    c.Field("noiseTexture", &T::noiseTexture, Public);
    c.Field("jitter", &T::jitter, Public);
    c.Field("showVelocity", &T::showVelocity, Public);
    c.Field("showVelocityScale", &T::showVelocityScale, Public);
    // The history is not saved with the scene; Start and the first active render fill it afresh.
    c.Field("currentViewProjMat", &T::currentViewProjMat, Private | NotSerialized);
    c.Field("prevViewProjMat", &T::prevViewProjMat, Private | NotSerialized);
    c.Field("prevFrameCount", &T::prevFrameCount, Private | NotSerialized);
    c.Field("wasActive", &T::wasActive, Private | NotSerialized);
    c.Field("prevFrameForward", &T::prevFrameForward, Private | NotSerialized);
    c.Field("prevFrameRight", &T::prevFrameRight, Private | NotSerialized);
    c.Field("prevFrameUp", &T::prevFrameUp, Private | NotSerialized);
    c.Field("prevFramePos", &T::prevFramePos, Private | NotSerialized);
    c.Ctor(&T::ctor);
    c.Method("CalculateViewProjection", &T::CalculateViewProjection, Private);
    c.Method("Start", &T::Start, Public | Virtual);
    c.Method("OnEnable", &T::OnEnable, Public | Virtual);
    c.Method("OnDisable", &T::OnDisable, Public | Virtual);
    c.Method("CheckResources", &T::CheckResources, Public | Virtual);
    c.Method("OnRenderImage", &T::OnRenderImage, Public | Virtual);
    c.Method("Remember", &T::Remember, Private);
    c.Method("GetTmpCam", &T::GetTmpCam, Private);
    c.Method("StartFrame", &T::StartFrame, Private);
    c.Method("divRoundUp", &T::divRoundUp, Private);
}
