/*
 * Turns a native design resolution, the screen size and a zoom into the projection of an engine
 * camera. Upgrade first converts old scene data. UpdateCameraMatrix then finds the root of the
 * settings chain and, for an orthographic view, picks the first matching resolution override and
 * derives a scale, an offset and the matrix from it. The same pass stores the extents that
 * get_resolution and get_ScaledResolution read, so they show the last update. A static list of
 * cameras serves CameraForLayer. The registrations at the end describe the types to the runtime.
 */
#include "game/sprites/sk2dCamera.h"

#include "api/GameObject.h"
#include "api/Screen.h"
#include "api/services/Application.h"
#include "api/values/Quaternion.h"
#include "api/services/Debug.h"
#include "api/values/Mathf.h"
#include "game/sprites/sk2dTextMesh.h"
#include "objrt/text.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace game
{
using objrt::Ref;
using System::String;
namespace VE = VantaEngine;
using Vector2 = VE::Vector2;
using Rect = VE::Rect;
using Matrix4x4 = VE::Matrix4x4;
using Settings = sk2dCameraSettings;
using Override = sk2dCameraResolutionOverride;

namespace
{
constexpr float kDefaultNativeWidth = 960.0f;
constexpr float kDefaultNativeHeight = 640.0f;
constexpr float kDefaultPixelsPerMeter = 100.0f;
constexpr float kDefaultAspectNumerator = 4.0f;

const Rect kUnitRect(0, 0, 1, 1);

// Halves away from zero.
float RoundHalfAway(float v)
{
    return std::round(v);
}
} // namespace

void sk2dCameraSettings::ctor()
{
    System::Object::ctor();
    projection = ProjectionType::Orthographic;
    orthographicSize = 10.0f;
    orthographicPixelsPerMeter = 100.0f;
    orthographicOrigin = OrthographicOrigin::Center;
    orthographicType = OrthographicType::PixelsPerMeter;
    transparencySortMode = VE::TransparencySortMode::Default;
    fieldOfView = 60.0f;
    rect = kUnitRect;
}

void sk2dCameraResolutionOverride::ctor()
{
    System::Object::ctor();
    matchBy = MatchByType::Resolution;
    aspectRatioNumerator = 4.0f;
    aspectRatioDenominator = 3.0f;
    scale = 1.0f;
    autoScaleMode = AutoScaleMode::None;
    fitMode = FitMode::Constant;
}

// The aspect test predicts the height from the width: at 4:3, a width of 1024 gives 1024 * 3 / 4 =
// 768, so 1024 x 768 matches and 1024 x 600 does not.
bool sk2dCameraResolutionOverride::Match(int32_t pixelWidth, int32_t pixelHeight)
{
    switch (matchBy)
    {
    case MatchByType::Wildcard:
        return true;
    case MatchByType::Resolution:
        return width == pixelWidth && height == pixelHeight;
    case MatchByType::AspectRatio:
    {
        // The numerator divides, so 4 replaces a zero. There is no camera here to report through;
        // get_CurrentResolutionOverride does that before it calls.
        const float numerator = aspectRatioNumerator != 0.0f ? aspectRatioNumerator : kDefaultAspectNumerator;
        return VE::Mathf::Approximately(static_cast<float>(pixelWidth) * aspectRatioDenominator / numerator,
                                        static_cast<float>(pixelHeight));
    }
    default:
        return false;
    }
}

// In version 0 the size alone says what an entry matches: -1 x -1 or 0 x 0 is any screen, while a
// mixed pair such as -1 x 640 stays an exact resolution. matchBy is overwritten, so a repeated
// call with 0 would lose a later choice of AspectRatio.
void sk2dCameraResolutionOverride::Upgrade(int32_t version)
{
    if (version != 0)
        return;
    const bool any = (width == -1 && height == -1) || (width == 0 && height == 0);
    matchBy = any ? MatchByType::Wildcard : MatchByType::Resolution;
}

// Builds a new object on each call, so cameras do not share one default entry and can be edited
// separately.
Ref<sk2dCameraResolutionOverride> sk2dCameraResolutionOverride::get_DefaultOverride()
{
    Ref<Override> o = objrt::New<Override>();
    o->name = OBJRT_STR("Override");
    o->matchBy = MatchByType::Wildcard;
    o->autoScaleMode = AutoScaleMode::FitVisible;
    o->fitMode = FitMode::Center;
    return o;
}

void sk2dCamera::Statics::Init(Statics& s)
{
    s.allCameras = objrt::New<Cameras>();
}

void sk2dCamera::ctor()
{
    VE::RiziBehaviour::ctor();
    cameraSettings = objrt::New<Settings>();
    resolutionOverride = Overrides::New(1);
    (*resolutionOverride)[0] = Override::get_DefaultOverride();
    nativeResolutionWidth = 960;
    nativeResolutionHeight = 640;
    viewportRegion = Vector4(0, 0, 100, 100);
    zoomFactor = 1.0f;
    forceResolution = Vector2(960, 640);
    unitRect = kUnitRect;
}

// The matrix is rebuilt before each cull, so without the flag the message would return every time.
// The name logged is that of the camera doing the calculation, which may have inherited the zero
// from its root.
void sk2dCamera::ReportZeroDivisor()
{
    if (reportedZeroDivisor)
        return;
    reportedZeroDivisor = true;
    VE::Debug::LogError(objrt::text::Concat(
        OBJRT_STR("sk2dCamera '"), get_gameObject()->get_name(),
        OBJRT_STR("' - a native resolution, pixels per meter or aspect ratio of 0: 960 x 640, 100 and 4 stand in")));
}

// The result is used as a divisor, so a zero is never returned. The field itself keeps its value.
float sk2dCamera::NativeWidthOf(const Ref<sk2dCamera>& root)
{
    if (root->nativeResolutionWidth != 0)
        return static_cast<float>(root->nativeResolutionWidth);
    ReportZeroDivisor();
    return kDefaultNativeWidth;
}

float sk2dCamera::NativeHeightOf(const Ref<sk2dCamera>& root)
{
    if (root->nativeResolutionHeight != 0)
        return static_cast<float>(root->nativeResolutionHeight);
    ReportZeroDivisor();
    return kDefaultNativeHeight;
}

float sk2dCamera::PixelsPerMeterOf(const Ref<Settings>& settings)
{
    if (settings->orthographicPixelsPerMeter != 0.0f)
        return settings->orthographicPixelsPerMeter;
    ReportZeroDivisor();
    return kDefaultPixelsPerMeter;
}

// get_SettingsRoot returns its cache without looking at inheritSettings again, so the cache has to
// be dropped when the link changes.
void sk2dCamera::set_InheritConfig(Ref<sk2dCamera> value)
{
    if (value.Get() != inheritSettings.Get())
    {
        inheritSettings = value;
        _settingsRoot = nullptr;
    }
}

// Looks up the engine camera on first use and keeps it. A failed lookup is not remembered: each
// later call searches and logs again, and callers must expect null.
Ref<VE::Camera> sk2dCamera::get_VantaCamera()
{
    if (!_vantaCamera)
    {
        _vantaCamera = get_gameObject()->GetComponent<VE::Camera>();
        if (!_vantaCamera)
            VE::Debug::LogError(OBJRT_STR("A vanta camera must be attached to the sk2dCamera script"));
    }
    return _vantaCamera;
}

// Chooses the camera whose pixel size stands for the screen. A clipped camera covers only a part,
// so the inherited one is used if its rect is the full screen.
Ref<VE::Camera> sk2dCamera::get_ScreenCamera()
{
    if (viewportClippingEnabled && inheritSettings)
    {
        Ref<VE::Camera> inherited = inheritSettings->get_VantaCamera();
        if (inherited && inherited->get_rect() == unitRect)
            return inherited;
    }
    return get_VantaCamera();
}

// Follows inheritSettings to the end of the chain and caches the result. If A inherits from B and
// B from C, the root of A is C; a camera that inherits from nothing or from itself is its own
// root.
Ref<sk2dCamera> sk2dCamera::get_SettingsRoot()
{
    if (_settingsRoot)
        return _settingsRoot;
    if (!inheritSettings || inheritSettings.Get() == this)
        _settingsRoot = this;
    else
    {
        // A cycle of inherited settings ends at the camera that closes it.
        Ref<sk2dCamera> walk = inheritSettings;
        // The test against this catches only cycles that lead back here. For one further along,
        // such as A to B to C to B, the counter ends the walk after 63 moves.
        int32_t steps = 0;
        while (walk->inheritSettings && walk->inheritSettings.Get() != walk.Get() &&
               walk->inheritSettings.Get() != this && ++steps < 64)
            walk = walk->inheritSettings;
        _settingsRoot = walk;
    }
    return _settingsRoot;
}

Vector2 sk2dCamera::get_NativeResolution()
{
    return Vector2(static_cast<float>(nativeResolutionWidth), static_cast<float>(nativeResolutionHeight));
}

// World distance from the native area's lower-left corner to the screen's. With a lower-left
// origin, 960 x 640 centred on 1136 x 640 at 100 pixels per meter gives x = -88 / 100 = -0.88.
Vector2 sk2dCamera::get_ScreenOffset()
{
    return Vector2(_screenExtents.get_xMin() - _nativeScreenExtents.get_xMin(),
                   _screenExtents.get_yMin() - _nativeScreenExtents.get_yMin());
}

// This is the upper-right corner, not the size: for a centred view 9.6 units wide x is 4.8, while
// get_ScaledResolution gives 9.6.
Vector2 sk2dCamera::get_resolution()
{
    return Vector2(_screenExtents.get_xMax(), _screenExtents.get_yMax());
}

Vector2 sk2dCamera::get_ScaledResolution()
{
    return Vector2(_screenExtents.get_width(), _screenExtents.get_height());
}

void sk2dCamera::set_ZoomFactor(float value)
{
    zoomFactor = std::max(0.01f, value);
}

float sk2dCamera::get_zoomScale()
{
    return 1.0f / std::max(0.001f, zoomFactor);
}

// Stores the inverse: a scale of 0.5 is a zoom of 2. Zero or a negative value counts as 0.001 and
// stores 1000; 200 would give 0.005 and is raised to 0.01.
void sk2dCamera::set_zoomScale(float value)
{
    zoomFactor = std::max(0.01f, 1.0f / std::max(0.001f, value));
}

// The first match wins, so array order is priority and a wildcard hides the entries after it. The
// size tested is that of the root's screen camera, or 0 x 0 without one. Null means no match and
// leads to scale 1 and no offset.
Ref<sk2dCameraResolutionOverride> sk2dCamera::get_CurrentResolutionOverride()
{
    Ref<sk2dCamera> root = get_SettingsRoot();
    Ref<VE::Camera> screen = root->get_ScreenCamera();
    if (!root->resolutionOverride)
        return nullptr;
    const int32_t w = screen ? static_cast<int32_t>(screen->get_pixelWidth()) : 0;
    const int32_t h = screen ? static_cast<int32_t>(screen->get_pixelHeight()) : 0;
    for (int32_t i = 0; i < root->resolutionOverride->Length(); ++i)
    {
        Ref<Override> ov = (*root->resolutionOverride)[i];
        if (!ov)
            continue;
        if (ov->matchBy == Override::MatchByType::AspectRatio && ov->aspectRatioNumerator == 0.0f)
            ReportZeroDivisor();
        if (ov->Match(w, h))
            return ov;
    }
    return nullptr;
}

// Returns the device pixels covered by one native pixel, per axis. For 2048 x 1536 over 960 x 640
// the ratios are 2.133 and 2.4: FitVisible takes 2.133 to show the whole native area, Fill takes
// 2.4 and crops the width, StretchToFit uses both.
Vector2 sk2dCamera::GetScaleForOverride(Ref<sk2dCamera> settings, Ref<Override> ov, float W, float H)
{
    if (!ov)
        return Vector2(1, 1);
    const float nW = NativeWidthOf(settings), nH = NativeHeightOf(settings);
    // This is the smaller ratio: a screen wider in shape than the native area is limited by its
    // height, any other by its width.
    const auto fitVisible = [&] { return W / H >= nW / nH ? H / nH : W / nW; };
    float s = 1.0f;
    switch (ov->autoScaleMode)
    {
    case Override::AutoScaleMode::FitWidth:
        s = W / nW;
        break;
    case Override::AutoScaleMode::FitHeight:
        s = H / nH;
        break;
    case Override::AutoScaleMode::FitVisible:
        s = fitVisible();
        break;
    case Override::AutoScaleMode::StretchToFit:
        return Vector2(W / nW, H / nH);
    case Override::AutoScaleMode::ClosestMultipleOfTwo:
        s = fitVisible();
        // Above 1 the scale drops to a whole number, 3.4 to 3; otherwise to a power of two, 0.7 to
        // 0.5. Rounding down keeps the native area on screen.
        s = s > 1.0f ? std::floor(s) : std::pow(2.0f, std::floor(std::log2(s)));
        break;
    case Override::AutoScaleMode::PixelPerfect:
        s = 1.0f;
        break;
    case Override::AutoScaleMode::Fill:
        s = std::max(W / nW, H / nH);
        break;
    default:
        s = ov->scale;
        break;
    }
    return Vector2(s, s);
}

Vector2 sk2dCamera::GetOffsetForOverride(Ref<sk2dCamera> settings, Ref<Override> ov, Vector2 scale, float W, float H)
{
    if (!ov)
        return Vector2(0, 0);
    if (ov->fitMode == Override::FitMode::Center)
    {
        // Centring from a lower-left origin shifts the view by half the spare space: (960 - 1136)
        // * 0.5 = -88 leaves 88 pixels on each side. Rounding keeps the shift on whole device
        // pixels. A centred origin is already symmetric and needs none.
        if (settings->cameraSettings->orthographicOrigin == Settings::OrthographicOrigin::BottomLeft)
            return Vector2(RoundHalfAway((scale.x * NativeWidthOf(settings) - W) * 0.5f),
                           RoundHalfAway((scale.y * NativeHeightOf(settings) - H) * 0.5f));
        return Vector2(0, 0);
    }
    // The sign flips because the view moves, not the content: an offset of 10 starts the view at
    // -10, so content appears 10 device pixels further right.
    return Vector2(-ov->offsetPixels.x, -ov->offsetPixels.y);
}

// Takes bounds that still include the scale and applies it in the two diagonal terms. With bounds
// of -9.6 and 9.6 and scale 2, world x = 4.8 maps to 4.8 * 2 * 2 / 19.2 = 1, the right edge.
// Opposite bounds must differ, as their difference divides.
Matrix4x4 sk2dCamera::OrthoOffCenter(Vector2 scale, float left, float right, float bottom, float top, float near,
                                     float far)
{
    Matrix4x4 m = Matrix4x4::get_zero();
    m.set_Item(0, 0, scale.x * 2.0f / (right - left));
    m.set_Item(0, 3, -(right + left) / (right - left));
    m.set_Item(1, 1, scale.y * 2.0f / (top - bottom));
    m.set_Item(1, 3, -(top + bottom) / (top - bottom));
    m.set_Item(2, 2, -2.0f / (far - near));
    m.set_Item(2, 3, -(far + near) / (far - near));
    m.set_Item(3, 3, 1.0f);
    return m;
}

// Works out the view rectangle in device pixels, then converts it to world units. Scale and origin
// come from settings, the root, while zoom and viewport region are this camera's own. It also
// writes the engine camera's rect, so calling it has an effect beyond the returned values.
Matrix4x4 sk2dCamera::GetProjectionMatrixForOverride(Ref<sk2dCamera> settings, Ref<Override> ov, float W, float H,
                                                     bool halfTexelOffset, Rect& screenExtents,
                                                     Rect& unscaledScreenExtents)
{
    (void)halfTexelOffset; // the half-texel offset is for platforms this player is not
    const Vector2 scale = GetScaleForOverride(settings, ov, W, H);
    const Vector2 offset = GetOffsetForOverride(settings, ov, scale, W, H);
    const Ref<Settings>& S = settings->cameraSettings;
    const bool centre = S->orthographicOrigin == Settings::OrthographicOrigin::Center;
    float left = offset.x, bottom = offset.y, right = offset.x + W, top = offset.y + H;
    float gx = 0.0f, gy = 0.0f;
    Ref<VE::Camera> cam = get_VantaCamera();
    if (!viewportClippingEnabled || !inheritSettings)
    {
        if (cam && cam->get_rect() != cameraSettings->rect)
            cam->set_rect(cameraSettings->rect);
        if (centre)
        {
            gx = -0.5f * static_cast<float>(nativeResolutionWidth);
            gy = -0.5f * static_cast<float>(nativeResolutionHeight);
            // Both halves are taken before an edge moves, since they depend on the edges. A range
            // of 0 to 1920 becomes -960 to 960.
            const float halfW = (right - left) / 2.0f, halfH = (top - bottom) / 2.0f;
            left -= halfW;
            right -= halfW;
            bottom -= halfH;
            top -= halfH;
        }
    }
    else
    {
        const float rNW = NativeWidthOf(settings), rNH = NativeHeightOf(settings);
        const float vx = std::trunc(viewportRegion.x), vy = std::trunc(viewportRegion.y);
        const float vw = std::trunc(viewportRegion.z), vh = std::trunc(viewportRegion.w);
        // Native pixels times scale over screen size give a fraction of the screen: a width of 100
        // at scale 2 on 1920 is 0.104. Subtracting the offset moves the region along with the
        // native area.
        float nx = vx / (W / scale.x) - offset.x / W;
        float ny = vy / (H / scale.y) - offset.y / H;
        const float nw = vw / (W / scale.x), nh = vh / (H / scale.y);
        if (centre)
        {
            // GetOffsetForOverride gives no centring offset for a centred origin, so the margin is
            // added here: (1136 - 960) / 1136 * 0.5 = 0.077.
            nx += (W - scale.x * rNW) / W * 0.5f;
            ny += (H - scale.y * rNH) / H * 0.5f;
        }
        const Rect viewport(nx, ny, nw, nh);
        if (cam && cam->get_rect() != viewport)
            cam->set_rect(viewport);
        // The region is cut at the right and top screen edges: one that starts at 0.8 with width
        // 0.5 keeps 0.2.
        float cw = std::min(1.0f - nx, nw), ch = std::min(1.0f - ny, nh);
        left = scale.x * vx;
        bottom = scale.y * vy;
        if (centre)
        {
            left -= scale.x * rNW * 0.5f;
            bottom -= scale.y * rNH * 0.5f;
        }
        // A region starting left of the screen loses that part: with nx = -0.1 and nw = 0.5 the
        // edge moves in by a tenth of the screen and 0.4 remains.
        if (nx < 0.0f)
        {
            left -= nx * W;
            cw = nx + nw;
        }
        if (ny < 0.0f)
        {
            bottom -= ny * H;
            ch = ny + nh;
        }
        right = left + cw * W;
        top = bottom + ch * H;
    }
    // World size of one native pixel at zoom 1: 1 / 100 = 0.01, or for an orthographic size of 10
    // over 640 pixels, 20 / 640 = 0.03125.
    const float u = S->orthographicType == Settings::OrthographicType::PixelsPerMeter
                        ? 1.0f / PixelsPerMeterOf(S)
                        : 2.0f * S->orthographicSize / NativeHeightOf(settings);
    // The setters keep the zoom at 0.01 or more, but scene data can fill the field too, so it is
    // bounded again before dividing.
    const float z = std::max(0.001f, zoomFactor);
    const float k = (1.0f / z) * u;
    const float h = 0.0f;
    // Dividing by the scale turns device pixels into native ones. A centred 1920-pixel screen at
    // scale 2 and k = 0.01 starts at -960 * 0.01 / 2 = -4.8 and is 9.6 wide.
    screenExtents = Rect(left * k / scale.x, bottom * k / scale.y, (right - left) * k / scale.x,
                         (top - bottom) * k / scale.y);
    unscaledScreenExtents = Rect(gx * k, gy * k, static_cast<float>(nativeResolutionWidth) * k,
                                 static_cast<float>(nativeResolutionHeight) * k);
    const float near = cam ? cam->get_nearClipPlane() : 0.3f, far = cam ? cam->get_farClipPlane() : 1000.0f;
    // The bounds are not divided by the scale, because OrthoOffCenter multiplies by it. With h at
    // zero the matrix shows the same area as screenExtents.
    return OrthoOffCenter(scale, (left + h) * u * (1.0f / z), (right + h) * u * (1.0f / z),
                          (bottom - h) * u * (1.0f / z), (top - h) * u * (1.0f / z), near, far);
}

Vector2 sk2dCamera::GetScreenPixelDimensions()
{
    Ref<VE::Camera> screen = get_ScreenCamera();
    return screen ? Vector2(screen->get_pixelWidth(), screen->get_pixelHeight()) : Vector2(0, 0);
}

// Runs on enabling and before each cull, so the rect, field of view and matrix are compared first
// and written only on a change.
void sk2dCamera::UpdateCameraMatrix()
{
    Upgrade();
    if (!viewportClippingEnabled)
        S().inst = this;
    Ref<VE::Camera> cam = get_VantaCamera();
    if (!cam)
        return;
    Ref<sk2dCamera> root = get_SettingsRoot();
    const Ref<Settings>& settings = root->cameraSettings;
    // A clipped pass leaves its viewport on the camera. The configured rect goes back before the
    // pixel size is read, so one pass does not feed into the next.
    if (cam->get_rect() != cameraSettings->rect)
        cam->set_rect(cameraSettings->rect);
    _targetResolution = GetScreenPixelDimensions();
    if (settings->projection == Settings::ProjectionType::Perspective)
    {
        if (cam->get_orthographic())
            cam->set_orthographic(false);
        // Zoom narrows the angle: 60 degrees at zoom 2 becomes 30. At zoom 0.1 it would be 600, so
        // it is held below 180, where a perspective projection breaks down.
        const float fov = std::min(179.9f, settings->fieldOfView / std::max(0.001f, zoomFactor));
        if (cam->get_fieldOfView() != fov)
            cam->set_fieldOfView(fov);
        const float a = cam->get_aspect();
        // Native pixels play no part in this mode. Both extents get the same centred rectangle,
        // two units high, so get_ScreenOffset returns zero.
        _screenExtents = Rect(-a, -1.0f, 2.0f * a, 2.0f);
        _nativeScreenExtents = _screenExtents;
        cam->ResetProjectionMatrix();
        return;
    }
    if (!cam->get_orthographic())
        cam->set_orthographic(true);
    Ref<Override> ov = root->get_CurrentResolutionOverride();
    Matrix4x4 m = GetProjectionMatrixForOverride(root, ov, _targetResolution.x, _targetResolution.y, true,
                                                 _screenExtents, _nativeScreenExtents);
    // That phone platform turns a landscape screen itself: the projection is turned back.
    if (VE::Application::get_platform() == VE::RuntimePlatform::WP8Player)
    {
        const VE::ScreenOrientation orientation = VE::Screen::get_orientation();
        if (orientation == VE::ScreenOrientation::LandscapeLeft || orientation == VE::ScreenOrientation::LandscapeRight)
        {
            const float degrees = orientation == VE::ScreenOrientation::LandscapeLeft ? -90.0f : 90.0f;
            // The rotation stands on the left, so it turns the projected coordinates, not the
            // world. The extents are already stored and stay unturned.
            m = Matrix4x4::TRS(VE::Vector3(0.0f, 0.0f, 0.0f), VE::Quaternion::Euler(0.0f, 0.0f, degrees),
                               VE::Vector3(1.0f, 1.0f, 1.0f)) *
                m;
        }
    }
    if (!(cam->get_projectionMatrix() == m))
        cam->set_projectionMatrix(m);
}

// Returns the world size of one native pixel, leaving zoom out. In perspective it grows with
// distance: 60 degrees at distance 10 over 640 pixels gives tan(30) * 10 * 2 / 640, about 0.018.
// In orthographic mode distance has no effect.
float sk2dCamera::GetSizeAtDistance(float distance)
{
    Ref<sk2dCamera> root = get_SettingsRoot();
    const Ref<Settings>& S = root->cameraSettings;
    switch (S->projection)
    {
    case Settings::ProjectionType::Perspective:
        return std::tan(cameraSettings->fieldOfView * 0.017453292f * 0.5f) * distance * 2.0f / NativeHeightOf(root);
    case Settings::ProjectionType::Orthographic:
        if (S->orthographicType == Settings::OrthographicType::PixelsPerMeter)
            return 1.0f / PixelsPerMeterOf(S);
        if (S->orthographicType == Settings::OrthographicType::OrthographicSize)
            return S->orthographicSize * 2.0f / NativeHeightOf(root);
        return 1.0f;
    default:
        return 1.0f;
    }
}

// Returns the first registered camera whose culling mask has the layer's bit, or null. Layer 8
// tests 1 << 8 = 256; the number wraps at 32, so 32 tests the same bit as 0. A camera object
// without an engine camera is passed over without a log entry.
Ref<sk2dCamera> sk2dCamera::CameraForLayer(int32_t layer)
{
    Ref<Cameras> all = S().allCameras;
    const uint32_t bit = 1u << (static_cast<uint32_t>(layer) & 31u);
    for (int32_t i = 0; i < all->get_Count(); ++i)
    {
        Ref<sk2dCamera> c = all->get_Item(i);
        if (!c)
            continue;
        if (!c->_vantaCamera)
            c->_vantaCamera = c->get_gameObject()->GetComponent<VE::Camera>();
        if (c->_vantaCamera && (static_cast<uint32_t>(c->_vantaCamera->get_cullingMask()) & bit) != 0)
            return c;
    }
    return nullptr;
}

// Converts version 0 data once; the version number ends later calls early, as each matrix update
// makes one. Version 0 is read as one world unit per pixel from the lower-left corner, so those
// values replace what the settings hold.
void sk2dCamera::Upgrade()
{
    if (version == CURRENT_VERSION)
        return;
    const int32_t old = version;
    if (version == 0)
    {
        cameraSettings->orthographicPixelsPerMeter = 1.0f;
        cameraSettings->orthographicOrigin = Settings::OrthographicOrigin::BottomLeft;
        cameraSettings->orthographicType = Settings::OrthographicType::PixelsPerMeter;
        cameraSettings->projection = Settings::ProjectionType::Orthographic;
        for (int32_t i = 0; resolutionOverride && i < resolutionOverride->Length(); ++i)
            if (Ref<Override> ov = (*resolutionOverride)[i])
                ov->Upgrade(0);
        Ref<VE::Camera> cam = get_gameObject()->GetComponent<VE::Camera>();
        if (cam)
        {
            cameraSettings->rect = cam->get_rect();
            if (!cam->get_orthographic())
            {
                cameraSettings->projection = Settings::ProjectionType::Perspective;
                // UpdateCameraMatrix divides by the zoom, so multiplying here keeps the visible
                // angle: 60 at zoom 2 is stored as 120 and shown as 60.
                cameraSettings->fieldOfView = cam->get_fieldOfView() * zoomFactor;
            }
            cam->set_hideFlags(static_cast<VE::HideFlags>(3));
        }
    }
    VE::Debug::Log(objrt::text::Concat(objrt::text::Concat(OBJRT_STR("sk2dCamera '"), get_gameObject()->get_name()),
                                       OBJRT_STR("' - Upgraded from version "),
                                       String::NewUtf8(std::to_string(old))));
    version = CURRENT_VERSION;
}

// Upgrade comes first because it can change the projection type tested below. The sort mode is
// applied only here and only in perspective, so a later change to the setting is not passed on by
// this class.
void sk2dCamera::Awake()
{
    Upgrade();
    // The Contains test keeps one entry per camera. OnDestroy relies on that, since Remove takes
    // out a single entry.
    Ref<Cameras> all = S().allCameras;
    if (!all->Contains(this))
        all->Add(this);
    Ref<sk2dCamera> root = get_SettingsRoot();
    if (root->cameraSettings->projection == Settings::ProjectionType::Perspective)
        if (Ref<VE::Camera> cam = get_VantaCamera())
            cam->set_transparencySortMode(root->cameraSettings->transparencySortMode);
}

void sk2dCamera::OnEnable()
{
    // Without an engine camera there is nothing to project (the lookup reports it), but
    // the camera is still the kit's main camera and registered.
    if (get_VantaCamera())
        UpdateCameraMatrix();
    if (!viewportClippingEnabled)
        S().inst = this;
    Ref<Cameras> all = S().allCameras;
    if (!all->Contains(this))
        all->Add(this);
}

// Only destruction takes a camera off the list, so CameraForLayer can still return a disabled one.
void sk2dCamera::OnDestroy()
{
    S().allCameras->Remove(this);
}

// Queued updates are flushed and the matrix refreshed before the engine culls, so that culling
// works with current content and the current view.
void sk2dCamera::OnPreCull()
{
    sk2dUpdateManager::FlushQueues();
    UpdateCameraMatrix();
}
} // namespace game

using namespace objrt::attrs;

// The numbers repeat the values of the enum class in the header and must change together with
// them.
OBJRT_REGISTER(game::sk2dCameraSettings::ProjectionType, "", "ProjectionType")
{
    c.Nested<game::sk2dCameraSettings>();
    c.Enum({{"Orthographic", 0}, {"Perspective", 1}});
}

OBJRT_REGISTER(game::sk2dCameraSettings::OrthographicOrigin, "", "OrthographicOrigin")
{
    c.Nested<game::sk2dCameraSettings>();
    c.Enum({{"BottomLeft", 0}, {"Center", 1}});
}

OBJRT_REGISTER(game::sk2dCameraSettings::OrthographicType, "", "OrthographicType")
{
    c.Nested<game::sk2dCameraSettings>();
    c.Enum({{"PixelsPerMeter", 0}, {"OrthographicSize", 1}});
}

OBJRT_REGISTER(game::sk2dCameraSettings, "", "sk2dCameraSettings")
{
    using T = game::sk2dCameraSettings;
    c.Serializable();
    c.Field("projection", &T::projection, Public);
    c.Field("orthographicSize", &T::orthographicSize, Public);
    c.Field("orthographicPixelsPerMeter", &T::orthographicPixelsPerMeter, Public);
    c.Field("orthographicOrigin", &T::orthographicOrigin, Public);
    c.Field("orthographicType", &T::orthographicType, Public);
    c.Field("transparencySortMode", &T::transparencySortMode, Public);
    c.Field("fieldOfView", &T::fieldOfView, Public);
    c.Field("rect", &T::rect, Public);
    c.Ctor(&T::ctor);
}

OBJRT_REGISTER(game::sk2dCameraResolutionOverride::MatchByType, "", "MatchByType")
{
    c.Nested<game::sk2dCameraResolutionOverride>();
    c.Enum({{"Resolution", 0}, {"AspectRatio", 1}, {"Wildcard", 2}});
}

OBJRT_REGISTER(game::sk2dCameraResolutionOverride::AutoScaleMode, "", "AutoScaleMode")
{
    c.Nested<game::sk2dCameraResolutionOverride>();
    c.Enum({{"None", 0},
            {"FitWidth", 1},
            {"FitHeight", 2},
            {"FitVisible", 3},
            {"StretchToFit", 4},
            {"ClosestMultipleOfTwo", 5},
            {"PixelPerfect", 6},
            {"Fill", 7}});
}

OBJRT_REGISTER(game::sk2dCameraResolutionOverride::FitMode, "", "FitMode")
{
    c.Nested<game::sk2dCameraResolutionOverride>();
    c.Enum({{"Constant", 0}, {"Center", 1}});
}

OBJRT_REGISTER(game::sk2dCameraResolutionOverride, "", "sk2dCameraResolutionOverride")
{
    using T = game::sk2dCameraResolutionOverride;
    c.Serializable();
    c.Field("name", &T::name, Public);
    c.Field("matchBy", &T::matchBy, Public);
    c.Field("width", &T::width, Public);
    c.Field("height", &T::height, Public);
    c.Field("aspectRatioNumerator", &T::aspectRatioNumerator, Public);
    c.Field("aspectRatioDenominator", &T::aspectRatioDenominator, Public);
    c.Field("scale", &T::scale, Public);
    c.Field("offsetPixels", &T::offsetPixels, Public);
    c.Field("autoScaleMode", &T::autoScaleMode, Public);
    c.Field("fitMode", &T::fitMode, Public);
    c.Ctor(&T::ctor);
    c.Method("Match", &T::Match);
    c.Method("Upgrade", &T::Upgrade);
    c.Property("DefaultOverride", &T::get_DefaultOverride, nullptr);
}

// A SerializeField line follows each private field that holds scene data. Results and caches such
// as _screenExtents and _settingsRoot are NotSerialized and are worked out again after loading.
OBJRT_REGISTER(game::sk2dCamera, "", "sk2dCamera")
{
    using T = game::sk2dCamera;
    c.Const("CURRENT_VERSION", T::CURRENT_VERSION);
    c.Field("version", &T::version, Private);
    c.Attr<VantaEngine::SerializeField>();
    c.Field("cameraSettings", &T::cameraSettings, Private);
    c.Attr<VantaEngine::SerializeField>();
    c.Field("resolutionOverride", &T::resolutionOverride, Public);
    c.Field("inheritSettings", &T::inheritSettings, Private);
    c.Attr<VantaEngine::SerializeField>();
    c.Field("nativeResolutionWidth", &T::nativeResolutionWidth, Public);
    c.Field("nativeResolutionHeight", &T::nativeResolutionHeight, Public);
    c.Field("_vantaCamera", &T::_vantaCamera, Private);
    c.Attr<VantaEngine::SerializeField>();
    c.Field("viewportClippingEnabled", &T::viewportClippingEnabled, Public);
    c.Field("viewportRegion", &T::viewportRegion, Public);
    c.Field("_targetResolution", &T::_targetResolution, Private | NotSerialized);
    c.Field("zoomFactor", &T::zoomFactor, Private);
    c.Attr<VantaEngine::SerializeField>();
    c.Field("forceResolutionInEditor", &T::forceResolutionInEditor, Public);
    c.Field("forceResolution", &T::forceResolution, Public);
    c.Field("_screenExtents", &T::_screenExtents, Private | NotSerialized);
    c.Field("_nativeScreenExtents", &T::_nativeScreenExtents, Private | NotSerialized);
    c.Field("unitRect", &T::unitRect, Private | NotSerialized);
    c.Field("_settingsRoot", &T::_settingsRoot, Private | NotSerialized);
    c.Field("reportedZeroDivisor", &T::reportedZeroDivisor, Private | NotSerialized);
    c.Ctor(&T::ctor);
    c.Property("CameraSettings", &T::get_CameraSettings, nullptr);
    c.Property("CurrentResolutionOverride", &T::get_CurrentResolutionOverride, nullptr);
    c.Property("InheritConfig", &T::get_InheritConfig, &T::set_InheritConfig);
    c.Property("VantaCamera", &T::get_VantaCamera, nullptr);
    c.Property("Instance", &T::get_Instance, nullptr);
    c.Property("ScreenExtents", &T::get_ScreenExtents, nullptr);
    c.Property("NativeScreenExtents", &T::get_NativeScreenExtents, nullptr);
    c.Property("TargetResolution", &T::get_TargetResolution, nullptr);
    c.Property("NativeResolution", &T::get_NativeResolution, nullptr);
    c.Property("ScreenOffset", &T::get_ScreenOffset, nullptr);
    c.Property("resolution", &T::get_resolution, nullptr);
    c.Property("ScreenResolution", &T::get_ScreenResolution, nullptr);
    c.Property("ScaledResolution", &T::get_ScaledResolution, nullptr);
    c.Property("ZoomFactor", &T::get_ZoomFactor, &T::set_ZoomFactor);
    c.Property("zoomScale", &T::get_zoomScale, &T::set_zoomScale);
    c.Property("ScreenCamera", &T::get_ScreenCamera, nullptr);
    c.Property("SettingsRoot", &T::get_SettingsRoot, nullptr);
    c.Method("CameraForLayer", &T::CameraForLayer);
    c.Method("GetSizeAtDistance", &T::GetSizeAtDistance);
    c.Method("UpdateCameraMatrix", &T::UpdateCameraMatrix);
    c.Method("Upgrade", &T::Upgrade);
    c.Method("Awake", &T::Awake, Private);
    c.Method("OnEnable", &T::OnEnable, Private);
    c.Method("OnDestroy", &T::OnDestroy, Private);
    c.Method("OnPreCull", &T::OnPreCull, Private);
}
