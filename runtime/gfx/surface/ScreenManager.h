#pragma once
// The screen manager base: pending resolution and fullscreen requests, the
// autorotation permissions and the requested orientation. A platform's screen
// manager derives from it and answers the screen's size; the engine keeps one.
#include "runtime/gfx/surface/SurfaceServices.h"

#include <memory>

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
    virtual ~ScreenManager() = default;
    ScreenManager(const ScreenManager&) = delete;
    ScreenManager& operator=(const ScreenManager&) = delete;

    // Stores the four request values (applied by ApplyPendingRequests).
    virtual void RequestResolution(int width, int height, bool fullscreen, int refreshRate);
    virtual bool SetResolutionImmediate(int width, int height, bool fullscreen, int refreshRate) = 0;
    virtual ScreenResolution GetCurrentResolution() const = 0;
    virtual int GetSleepTimeout() const { return -1; }
    virtual void SetSleepTimeout(int) {}
    virtual int GetWidth() const = 0;
    virtual int GetHeight() const = 0;
    virtual float GetDPI() const { return 0.0f; }
    virtual void RequestOrientation(int orientation) { m_RequestedOrientation = orientation; }
    virtual int GetScreenOrientation() const { return m_ScreenOrientation; }
    virtual void SetScreenOrientation(int orientation) { m_ScreenOrientation = orientation; }

    // With a pending width and height, SetResolutionImmediate with them; else with a
    // pending fullscreen value that differs, SetResolutionImmediate with the current
    // size. Clears what it applied; true when anything was applied.
    bool ApplyPendingRequests();
    void RequestFullscreen(bool fullscreen) { m_PendingFullscreen = fullscreen ? 1 : 0; }
    bool IsFullscreen() const { return m_Fullscreen; }

    // Sets or clears the bit, then asks the platform to rotate to the device's
    // orientation (the hook below).
    void SetAutorotationAllowed(int bit, bool allowed);
    bool IsAutorotationAllowed(int bit) const { return (m_AutorotationBits & bit) != 0; }
    int GetAutorotationBits() const { return m_AutorotationBits; }
    int GetRequestedOrientationField() const { return m_RequestedOrientation; }

    int GetPendingWidth() const { return m_PendingWidth; }
    int GetPendingHeight() const { return m_PendingHeight; }

    // The texture used as the blit source of a stretch to the screen, made on first use.
    BlitSourceTexture& GetBlitTexture();

    // Installed by the platform layer at start-up: rotate to the device's orientation.
    static void SetRotationRequestHook(void (*hook)());

protected:
    int m_PendingWidth = -1;
    int m_PendingHeight = -1;
    int m_PendingFullscreen = -1;
    int m_PendingRefreshRate = -1;
    int m_AutorotationBits = 0;
    int m_RequestedOrientation = 0;
    int m_ScreenOrientation = 0;
    bool m_Fullscreen = true;
    std::unique_ptr<BlitSourceTexture> m_BlitTexture;
};

// The engine's one screen manager (null until set).
ScreenManager* GetScreenManagerPtr();
ScreenManager& GetScreenManager();
void SetScreenManager(std::unique_ptr<ScreenManager> manager);
