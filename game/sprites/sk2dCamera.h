/*
 * Declares the camera component and the two data classes that feed it. A camera reads view
 * settings and overrides through get_SettingsRoot, so several cameras can share one set, while
 * zoom, viewport region and engine camera stay its own. UpdateCameraMatrix writes
 * _targetResolution and both extents, and their getters return what it last stored.
 */
#pragma once
// The pixel-perfect 2D camera: takes over its engine camera's projection so
// that 2D content is laid out in pixels of a native design resolution, with a
// zoom, resolution overrides chosen by screen size or aspect, an origin at the
// lower-left corner or the centre, viewport clipping against an inherited
// camera and a plain perspective mode. It keeps the registry of 2D cameras and
// flushes the text-mesh commits before each render.
#include "System/Collections/Generic/List.h"
#include "api/Behaviours.h"
#include "api/Camera.h"
#include "api/values/Geometry.h"
#include "api/values/Matrix4x4.h"
#include "api/values/Vector.h"

namespace game
{
class sk2dCameraSettings : public System::Object
{
    OBJRT_CLASS(sk2dCameraSettings, System::Object)

public:
    enum class ProjectionType : int32_t
    {
        Orthographic = 0,
        Perspective = 1,
    };
    enum class OrthographicOrigin : int32_t
    {
        BottomLeft = 0,
        Center = 1,
    };
    enum class OrthographicType : int32_t
    {
        PixelsPerMeter = 0,
        OrthographicSize = 1,
    };

    ProjectionType projection;
    // Half the world height that the native height covers at zoom 1: a value of 10 spans 20 units.
    float orthographicSize;
    // Native pixels per world unit; 100 replaces a zero when it is read.
    float orthographicPixelsPerMeter;
    OrthographicOrigin orthographicOrigin;
    OrthographicType orthographicType;
    VantaEngine::TransparencySortMode transparencySortMode;
    // Degrees at zoom 1; UpdateCameraMatrix divides this by the zoom.
    float fieldOfView;
    // Viewport in fractions of the screen, taken from the camera's own settings even when it
    // inherits the others.
    VantaEngine::Rect rect;

    void ctor();
};

// One rule in an ordered list: which screens it applies to, and how the native area is scaled and
// placed on them.
class sk2dCameraResolutionOverride : public System::Object
{
    OBJRT_CLASS(sk2dCameraResolutionOverride, System::Object)

public:
    enum class MatchByType : int32_t
    {
        Resolution = 0,
        AspectRatio = 1,
        Wildcard = 2,
    };
    enum class AutoScaleMode : int32_t
    {
        None = 0,
        FitWidth = 1,
        FitHeight = 2,
        FitVisible = 3,
        StretchToFit = 4,
        ClosestMultipleOfTwo = 5,
        PixelPerfect = 6,
        Fill = 7,
    };
    enum class FitMode : int32_t
    {
        Constant = 0,
        Center = 1,
    };

    objrt::Ref<System::String> name;
    MatchByType matchBy;
    // Width and height are device pixels, and Match reads them only for Resolution.
    int32_t width;
    int32_t height;
    float aspectRatioNumerator;
    float aspectRatioDenominator;
    // Device pixels per native pixel, used when autoScaleMode is None.
    float scale;
    // Device pixels by which content moves right and up; ignored when fitMode is Center.
    VantaEngine::Vector2 offsetPixels;
    AutoScaleMode autoScaleMode;
    FitMode fitMode;

    void ctor();
    bool Match(int32_t pixelWidth, int32_t pixelHeight);
    void Upgrade(int32_t version);
    static objrt::Ref<sk2dCameraResolutionOverride> get_DefaultOverride();
};

class sk2dCamera : public VantaEngine::RiziBehaviour
{
    OBJRT_CLASS(sk2dCamera, VantaEngine::RiziBehaviour)

public:
    using Vector2 = VantaEngine::Vector2;
    using Vector4 = VantaEngine::Vector4;
    using Rect = VantaEngine::Rect;
    using Matrix4x4 = VantaEngine::Matrix4x4;
    using Overrides = objrt::Array<objrt::Ref<sk2dCameraResolutionOverride>>;
    using Cameras = System::Collections::Generic::List<objrt::Ref<sk2dCamera>>;
    static constexpr int32_t CURRENT_VERSION = 1;

    struct Statics
    {
        // The unclipped camera that was enabled or updated last.
        objrt::Ref<sk2dCamera> inst;
        // Holds each camera once, in order of registration, which is also the search order of
        // CameraForLayer.
        objrt::Ref<Cameras> allCameras;
        static void Init(Statics& s);
    };
    static Statics& S() { return objrt::StaticsOf<sk2dCamera>(); }

    // Layout of the stored data; Upgrade converts 0 and then sets CURRENT_VERSION.
    int32_t version;
    objrt::Ref<sk2dCameraSettings> cameraSettings;
    objrt::Ref<Overrides> resolutionOverride;
    // Next camera in the settings chain, or null. Change it through set_InheritConfig, which also
    // drops the cached root.
    objrt::Ref<sk2dCamera> inheritSettings;
    int32_t nativeResolutionWidth;
    int32_t nativeResolutionHeight;
    objrt::Ref<VantaEngine::Camera> _vantaCamera;
    objrt::Bool viewportClippingEnabled;
    // Holds x, y, width and height in native pixels, measured from the native area's lower-left
    // corner. It counts only with clipping on and a camera to inherit from.
    Vector4 viewportRegion;
    Vector2 _targetResolution;
    // Values above 1 enlarge the content.
    float zoomFactor;
    objrt::Bool forceResolutionInEditor;
    Vector2 forceResolution;
    // In orthographic mode, the visible rectangle in world units relative to the camera.
    Rect _screenExtents;
    // In orthographic mode, the native area in world units, before it is fitted to the screen.
    Rect _nativeScreenExtents;
    Rect unitRect;
    objrt::Ref<sk2dCamera> _settingsRoot;

    void ctor();

    objrt::Ref<sk2dCameraSettings> get_CameraSettings() { return cameraSettings; }
    objrt::Ref<sk2dCameraResolutionOverride> get_CurrentResolutionOverride();
    objrt::Ref<sk2dCamera> get_InheritConfig() { return inheritSettings; }
    void set_InheritConfig(objrt::Ref<sk2dCamera> value);
    objrt::Ref<VantaEngine::Camera> get_VantaCamera();
    static objrt::Ref<sk2dCamera> get_Instance() { return S().inst; }
    Rect get_ScreenExtents() { return _screenExtents; }
    Rect get_NativeScreenExtents() { return _nativeScreenExtents; }
    Vector2 get_TargetResolution() { return _targetResolution; }
    Vector2 get_NativeResolution();
    Vector2 get_ScreenOffset();
    Vector2 get_resolution();
    Vector2 get_ScreenResolution() { return get_resolution(); }
    Vector2 get_ScaledResolution();
    float get_ZoomFactor() { return zoomFactor; }
    void set_ZoomFactor(float value);
    float get_zoomScale();
    void set_zoomScale(float value);
    objrt::Ref<VantaEngine::Camera> get_ScreenCamera();
    objrt::Ref<sk2dCamera> get_SettingsRoot();

    static objrt::Ref<sk2dCamera> CameraForLayer(int32_t layer);
    float GetSizeAtDistance(float distance);
    // Without an engine camera this still upgrades the data and updates the shared instance, then
    // returns.
    void UpdateCameraMatrix();
    void Upgrade();

    void Awake();
    void OnEnable();
    void OnDestroy();
    void OnPreCull();

private:
    Vector2 GetScaleForOverride(objrt::Ref<sk2dCamera> settings, objrt::Ref<sk2dCameraResolutionOverride> ov,
                                float pixelWidth, float pixelHeight);
    // The scale must be the one GetScaleForOverride gave for the same override and screen size, or
    // the centring offset will not fit.
    Vector2 GetOffsetForOverride(objrt::Ref<sk2dCamera> settings, objrt::Ref<sk2dCameraResolutionOverride> ov,
                                 Vector2 scale, float pixelWidth, float pixelHeight);
    Matrix4x4 GetProjectionMatrixForOverride(objrt::Ref<sk2dCamera> settings,
                                             objrt::Ref<sk2dCameraResolutionOverride> ov, float pixelWidth,
                                             float pixelHeight, bool halfTexelOffset, Rect& screenExtents,
                                             Rect& unscaledScreenExtents);
    static Matrix4x4 OrthoOffCenter(Vector2 scale, float left, float right, float bottom, float top, float near,
                                    float far);
    Vector2 GetScreenPixelDimensions();
    // The root's native size and pixels per metre, the defaults standing in for
    // a zero divisor from scene data (reported once per camera).
    float NativeWidthOf(const objrt::Ref<sk2dCamera>& root);
    float NativeHeightOf(const objrt::Ref<sk2dCamera>& root);
    float PixelsPerMeterOf(const objrt::Ref<sk2dCameraSettings>& settings);
    void ReportZeroDivisor();

public:
    objrt::Bool reportedZeroDivisor;
};
} // namespace game
