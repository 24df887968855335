/*
 * Holds the base behaviour of the screen manager and the one global instance. Resolution and
 * full-screen requests are only stored in the pending fields, where -1 means none, until
 * ApplyPendingRequests passes them to the virtual SetResolutionImmediate. Orientation and
 * autorotation calls take effect at once, and a change of permission also runs the rotation hook
 * if one is installed. The blit texture is made on demand and tracked by instance id, so it may be
 * destroyed elsewhere without leaving a dangling pointer.
 */
#include "runtime/gfx/surface/ScreenManager.h"

#include "runtime/gfx/surface/RenderSurfaceGLES.h"
#include "runtime/gfx/texture/TextureSettings.h"

#include <new>

namespace
{
// The unique_ptr itself is on the heap and is not deleted, so static destruction at exit does not
// run the manager's destructor.
std::unique_ptr<ScreenManager>& g_ScreenManager = *new std::unique_ptr<ScreenManager>();
void (*g_RotationRequest)() = nullptr;
} // namespace

// The last request wins: it also overwrites a full-screen value left by RequestFullscreen.
void ScreenManager::RequestResolution(int width, int height, bool fullscreen, int refreshRate)
{
    m_PendingWidth = width;
    m_PendingHeight = height;
    m_PendingFullscreen = fullscreen ? 1 : 0;
    m_PendingRefreshRate = refreshRate;
}

ScreenManager::~ScreenManager()
{
    // The engine's shutdown may have destroyed it with every other object.
    if (m_BlitTextureID != 0)
        DestroyObjectNow(Object::FindByInstanceID(m_BlitTextureID));
}

bool ScreenManager::ApplyPendingRequests()
{
    bool applied = false;
    if (m_PendingWidth != -1 && m_PendingHeight != -1)
    {
        SetResolutionImmediate(m_PendingWidth, m_PendingHeight, m_PendingFullscreen == 1, m_PendingRefreshRate);
        // Clearing the full-screen value here too keeps the next block from applying the same
        // request twice.
        m_PendingWidth = m_PendingHeight = m_PendingFullscreen = m_PendingRefreshRate = -1;
        applied = true;
    }
    if (m_PendingFullscreen != -1)
    {
        const bool fullscreen = m_PendingFullscreen == 1;
        if (fullscreen != GetIsFullscreen())
            SetResolutionImmediate(GetWidth(), GetHeight(), fullscreen, 0);
        m_PendingFullscreen = -1;
        applied = true;
    }
    return applied;
}

void ScreenManager::SetScreenSize(float width, float height)
{
    m_Width = static_cast<int>(width + 0.5f);
    m_Height = static_cast<int>(height + 0.5f);
}

// Landscape right comes before left in the arguments. Flags (true, false, false, true) give bits 1
// | 4 = 5, and an installed hook runs four times, once per flag.
void ScreenManager::SetupAutorotationFromPlayerSettings(bool portrait, bool portraitUpsideDown, bool landscapeRight,
                                                        bool landscapeLeft)
{
    SetAutorotationAllowed(kAutorotateToPortrait, portrait);
    SetAutorotationAllowed(kAutorotateToPortraitUpsideDown, portraitUpsideDown);
    SetAutorotationAllowed(kAutorotateToLandscapeRight, landscapeRight);
    SetAutorotationAllowed(kAutorotateToLandscapeLeft, landscapeLeft);
}

void ScreenManager::RequestDefaultOrientation(int defaultOrientation)
{
    // Orientation numbers, not the permission bits: setting 2 requests 4 and setting 3 requests 3.
    static constexpr int kOrientations[4] = {1, 2, 4, 3};
    if (defaultOrientation >= 0 && defaultOrientation < 4)
        RequestOrientation(kOrientations[defaultOrientation]);
}

void ScreenManager::SetAllowCursorLock(bool allow)
{
    m_AllowCursorLock = allow;
    // Withdrawing the permission also releases a lock in force; granting it does not lock the
    // cursor.
    if (!allow)
        SetLockCursor(false);
}

void ScreenManager::SetAutorotationAllowed(int bit, bool allowed)
{
    if (allowed)
        m_AutorotationBits |= bit;
    else
        m_AutorotationBits &= ~bit;
    // The bits are updated first, so the hook sees the new permissions. It runs even if the bit
    // did not change.
    if (g_RotationRequest)
        g_RotationRequest();
}

LowerResBlitTexture* ScreenManager::GetLowerResBlitTexture()
{
    // A stored id whose object is gone falls through, and a new texture is made.
    if (m_BlitTextureID != 0)
        if (Object* texture = Object::FindByInstanceID(m_BlitTextureID))
            return static_cast<LowerResBlitTexture*>(texture);
    void* memory = AllocateForObject(sizeof(LowerResBlitTexture), kMemBaseObject, 16, __FILE__, __LINE__);
    auto* texture = ::new (memory) LowerResBlitTexture(kMemBaseObject, kCreateObjectDefault);
    Object::AssignNewInstanceID(texture);
    texture->Reset();
    texture->PostLoad(4);
    texture->SetHideFlags(13);
    m_BlitTextureID = texture->GetInstanceID();
    return texture;
}

void ScreenManager::SetRotationRequestHook(void (*hook)())
{
    g_RotationRequest = hook;
}

ScreenManager* GetScreenManagerPtr()
{
    return g_ScreenManager.get();
}

// Requires a manager to have been set; GetScreenManagerPtr is the form that can be tested for
// null.
ScreenManager& GetScreenManager()
{
    return *g_ScreenManager;
}

// Takes ownership; a manager held before is destroyed, and its blit texture with it.
void SetScreenManager(std::unique_ptr<ScreenManager> manager)
{
    g_ScreenManager = std::move(manager);
}
