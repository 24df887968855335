#pragma once
// The project's player options chosen at build time (manager slot 0): identity,
// default screen and orientation, auto-rotation, rendering path and colour space,
// display buffers and the options of other platforms, carried along unchanged.
#include "runtime/core/math/Vector.h"
#include "runtime/objects/GameManager.h"
#include "runtime/serialize/PPtr.h"

#include <cstdint>
#include <string>

// Indexed by aspect: 0 "Others", 1 "4:3", 2 "5:4", 3 "16:10", 4 "16:9".
struct AspectRatios
{
    static constexpr int kCount = 5;
    bool enabled[kCount] = {true, true, true, true, true};

    static const char* GetTypeString() { return "AspectRatios"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer);
};

class PlayerSettings : public GlobalGameManager
{
public:
    using Super = GlobalGameManager;
    static constexpr int kClassID = 129;

    PlayerSettings(MemoryLabel label, int mode) : GlobalGameManager(label, mode) {}
    void CheckConsistency() override;
    // Read from a file (modes 1 and 2) while a graphics device exists: the default
    // cursor is applied.
    void PostLoad(int mode) override;
    // Makes `defaultCursor`, when it is a 2D texture, the default and current cursor
    // with `cursorHotspot`.
    void ApplyDefaultCursor();
    int GetClassID() const override { return kClassID; }
    DECLARE_OBJECT_TRANSFER_SLOTS()
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer);
    static void RegisterClass();
    // The fields stored under their old names.
    static void InitializeClass();
    // Graphics start-up: the settings in slot 0 apply their default cursor.
    static void InitializeGraphics();

    // 0 portrait, 1 upside down, 2 landscape right, 3 landscape left; anything else
    // logs "orientation out of range" and gives false.
    bool GetAutorotationAllowed(int orientation) const;
    // The stored colour space when the device reads and writes sRGB, else 0 (gamma).
    int GetActiveColorSpace() const;
    int GetRenderingPath() const { return m_MobileRenderingPath; }

    bool AndroidProfiler = false;
    int32_t defaultScreenOrientation = 4;
    int32_t targetDevice = 2;
    int32_t targetGlesGraphics = 1;
    int32_t targetIOSGraphics = -1;
    int32_t targetResolution = 0;
    int32_t accelerometerFrequency = 60;
    std::string companyName;
    std::string productName;
    PPtr<Object> defaultCursor;
    Vector2f cursorHotspot{0.0f, 0.0f};
    int32_t defaultScreenWidth = 1024;
    int32_t defaultScreenHeight = 768;
    int32_t defaultScreenWidthWeb = 960;
    int32_t defaultScreenHeightWeb = 600;
    int32_t m_RenderingPath = 1;
    int32_t m_MobileRenderingPath = 1;
    int32_t m_ActiveColorSpace = 0;
    bool m_MTRendering = true;
    bool m_MobileMTRendering = false;
    bool m_UseDX11 = true;
    bool m_Stereoscopic3D = false;
    int32_t iosShowActivityIndicatorOnLoading = -1;
    int32_t androidShowActivityIndicatorOnLoading = -1;
    int32_t displayResolutionDialog = 1;
    bool allowedAutorotateToPortrait = true;
    bool allowedAutorotateToPortraitUpsideDown = true;
    bool allowedAutorotateToLandscapeRight = true;
    bool allowedAutorotateToLandscapeLeft = true;
    bool useOSAutorotation = true;
    bool use32BitDisplayBuffer = true;
    bool use24BitDepthBuffer = true;
    bool defaultIsFullScreen = true;
    bool defaultIsNativeResolution = true;
    bool runInBackground = false;
    bool captureSingleScreen = false;
    bool overrideIPodMusic = false;
    bool prepareIOSForRecording = false;
    bool enableHWStatistics = true;
    bool usePlayerLog = true;
    bool stripPhysics = false;
    bool forceSingleInstance = false;
    bool resizableWindow = false;
    bool m_ReservedFlag = false;
    bool gpuSkinning = false;
    bool xboxPIXTextureCapture = false;
    bool xboxEnableAvatar = false;
    bool xboxEnableKinect = false;
    bool xboxEnableKinectAutoTracking = false;
    bool xboxEnableFitness = false;
    bool visibleInBackground = false;
    int32_t macFullscreenMode = 2;
    int32_t d3d9FullscreenMode = 1;
    bool d3d11ForceExclusiveMode = false;
    uint32_t xboxSpeechDB = 0;
    bool xboxEnableHeadOrientation = false;
    bool xboxEnableGuest = false;
    int32_t videoMemoryForVertexBuffers = 0;
    AspectRatios m_SupportedAspectRatios;
    std::string iPhoneBundleIdentifier = "com.Company.ProductName";
    bool metroEnableIndependentInputSource = false;
    bool metroEnableLowLatencyPresentationAPI = false;
};

// The manager in slot 0 when it is player settings, else null.
// The manager in slot 0 (there must be one), or the same or null.
PlayerSettings& GetPlayerSettings();
PlayerSettings* GetPlayerSettingsPtr();

// Whether the graphics device reads and writes sRGB textures. By default the OpenGL ES
// capability record answers (a device without one never does); null restores that.
void SetSRGBReadWriteQuery(bool (*query)());
