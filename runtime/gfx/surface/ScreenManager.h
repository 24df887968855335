#pragma once
// The screen manager base: pending resolution and fullscreen requests, the
// autorotation permissions and the requested orientation. A platform's screen
// manager derives from it and answers the screen's size; the engine keeps one.
#include "runtime/gfx/surface/SurfaceServices.h"
#include "runtime/gfx/texture/Texture.h"

#include <memory>
#include <vector>

// Stands for a render target the shell makes outside the engine (the lower-resolution
// drawing surface), so that the shell can blit it to the screen through the engine's
// copy blit. The shell sets its size and texel size and maps its texture id.
class LowerResBlitTexture : public Texture
{
public:
    LowerResBlitTexture(MemoryLabel label, int mode) : Texture(label, mode) {}
    int GetDimension() const override { return 2; }
    int GetDataWidth() const override { return m_Width; }
    int GetDataHeight() const override { return m_Height; }
    bool HasMipMap() const override { return false; }
    int GetMipCount() const override { return 1; }
    void ApplySettings() override {}
    void UnloadFromGfxDevice(bool) override {}
    void UploadToGfxDevice() override {}
    int GetStorageFormat() const { return 0; }

    void SetSize(int width, int height)
    {
        m_Width = width;
        m_Height = height;
    }
    void SetBlitTexelSize(float x, float y) { SetTexelSize(x, y); }

private:
    int m_Width = 0;
    int m_Height = 0;
};

struct ScreenResolution
{
    int width = 0;
    int height = 0;
    int refreshRate = 0;
};

class ScreenManager
{
public:
    // Autorotation permission bits.
    enum
    {
        kAutorotateToPortrait = 1,
        kAutorotateToPortraitUpsideDown = 2,
        kAutorotateToLandscapeLeft = 4,
        kAutorotateToLandscapeRight = 8,
    };

    ScreenManager() = default;
    virtual ~ScreenManager();
    ScreenManager(const ScreenManager&) = delete;
    ScreenManager& operator=(const ScreenManager&) = delete;

    // Stores the four request values (applied by ApplyPendingRequests).
    virtual void RequestResolution(int width, int height, bool fullscreen, int refreshRate);
    virtual bool SetResolutionImmediate(int, int, bool, int) { return false; }
    virtual std::vector<ScreenResolution> GetResolutions() const { return {}; }
    virtual ScreenResolution GetCurrentResolution() const { return {GetWidth(), GetHeight(), 0}; }
    virtual bool GetShowCursor() const { return true; }
    virtual void SetShowCursor(bool) {}
    virtual bool GetLockCursor() const { return false; }
    virtual void SetLockCursor(bool) {}
    virtual bool GetPlatformFlagA() const { return true; }
    virtual void SetPlatformFlagA(bool) {}
    virtual int GetSleepTimeout() const { return -1; }
    virtual void SetSleepTimeout(int) {}
    virtual bool GetPlatformFlagB() const { return true; }
    virtual void SetPlatformFlagB(bool) {}
    virtual bool GetCursorInsideWindow() const { return m_CursorInsideWindow; }
    virtual void SetCursorInsideWindow(bool inside)
    {
        m_CursorInsideWindow = inside;
        SetShowCursor(GetShowCursor());
    }
    virtual int GetWidth() const { return m_Width; }
    virtual int GetHeight() const { return m_Height; }
    virtual float GetDPI() const { return 0.0f; }
    virtual bool GetIsFullscreen() const { return m_Fullscreen; }
    virtual int GetPlatformValueC() const { return 0; }
    virtual int GetPlatformValueD() const { return 0; }
    virtual void RequestOrientation(int orientation) { m_RequestedOrientation = orientation; }
    virtual int GetScreenOrientation() const { return m_ScreenOrientation; }
    virtual void SetScreenOrientation(int orientation) { m_ScreenOrientation = orientation; }
    // The size plus 0.5, truncated.
    virtual void SetScreenSize(float width, float height);

    // With a pending width and height (neither -1), SetResolutionImmediate with them and
    // every request cleared; else with a pending full-screen value that differs from the
    // current state, SetResolutionImmediate with the current size. True when a size was
    // applied or any full-screen request was pending.
    bool ApplyPendingRequests();
    void RequestFullscreen(bool fullscreen) { m_PendingFullscreen = fullscreen ? 1 : 0; }
    bool IsFullscreen() const { return GetIsFullscreen(); }
    int GetPendingFullscreen() const { return m_PendingFullscreen; }

    bool IsOrientationAllowed(int mask) const { return (m_AutorotationBits & mask) != 0; }
    // The player settings' autorotation flags: portrait, upside down, landscape right, left.
    void SetupAutorotationFromPlayerSettings(bool portrait, bool portraitUpsideDown, bool landscapeRight,
                                             bool landscapeLeft);
    // Player-settings default orientation 0..3 → Portrait, PortraitUpsideDown,
    // LandscapeLeft, LandscapeRight; other values do nothing.
    void RequestDefaultOrientation(int defaultOrientation);
    void SetAllowCursorLock(bool allow);
    bool GetAllowCursorLock() const { return m_AllowCursorLock; }

    // Sets or clears the bit, then asks the platform to rotate to the device's
    // orientation (the hook below).
    void SetAutorotationAllowed(int bit, bool allowed);
    bool IsAutorotationAllowed(int bit) const { return (m_AutorotationBits & bit) != 0; }
    int GetAutorotationBits() const { return m_AutorotationBits; }
    int GetRequestedOrientationField() const { return m_RequestedOrientation; }

    int GetPendingWidth() const { return m_PendingWidth; }
    int GetPendingHeight() const { return m_PendingHeight; }

    // The texture used as the blit source of a stretch to the screen, made on first use
    // (hidden and never saved) and destroyed with the manager.
    LowerResBlitTexture* GetLowerResBlitTexture();

    // Installed by the platform layer at start-up: rotate to the device's orientation.
    static void SetRotationRequestHook(void (*hook)());

protected:
    int m_PendingWidth = -1;
    int m_PendingHeight = -1;
    int m_PendingFullscreen = -1;
    int m_PendingRefreshRate = -1;
    bool m_AllowCursorLock = true;
    bool m_CursorInsideWindow = false;
    bool m_Fullscreen = false;
    int m_Width = 0;
    int m_Height = 0;
    int m_AutorotationBits = 0;
    int m_ScreenOrientation = 1;
    int m_RequestedOrientation = 0;
    // Held by instance id: the engine's shutdown destroys it with every other object.
    InstanceID m_BlitTextureID = 0;
};

// The engine's one screen manager (null until set).
ScreenManager* GetScreenManagerPtr();
ScreenManager& GetScreenManager();
void SetScreenManager(std::unique_ptr<ScreenManager> manager);
