#include "runtime/gfx/surface/ScreenManager.h"

#include "runtime/gfx/surface/RenderSurfaceGLES.h"
#include "runtime/gfx/texture/TextureSettings.h"

namespace
{
std::unique_ptr<ScreenManager>& g_ScreenManager = *new std::unique_ptr<ScreenManager>();
void (*g_RotationRequest)() = nullptr;
} // namespace

void ScreenManager::RequestResolution(int width, int height, bool fullscreen, int refreshRate)
{
    m_PendingWidth = width;
    m_PendingHeight = height;
    m_PendingFullscreen = fullscreen ? 1 : 0;
    m_PendingRefreshRate = refreshRate;
}

bool ScreenManager::ApplyPendingRequests()
{
    bool applied = false;
    if (m_PendingWidth > 0 && m_PendingHeight > 0)
    {
        SetResolutionImmediate(m_PendingWidth, m_PendingHeight, m_PendingFullscreen == 1, m_PendingRefreshRate);
        m_PendingWidth = m_PendingHeight = m_PendingFullscreen = m_PendingRefreshRate = -1;
        applied = true;
    }
    else if (m_PendingFullscreen != -1)
    {
        bool fullscreen = m_PendingFullscreen == 1;
        if (fullscreen != IsFullscreen())
        {
            SetResolutionImmediate(GetWidth(), GetHeight(), fullscreen, 0);
            m_Fullscreen = fullscreen;
            applied = true;
        }
        m_PendingFullscreen = -1;
    }
    return applied;
}

void ScreenManager::SetAutorotationAllowed(int bit, bool allowed)
{
    if (allowed)
        m_AutorotationBits |= bit;
    else
        m_AutorotationBits &= ~bit;
    if (g_RotationRequest)
        g_RotationRequest();
}

BlitSourceTexture& ScreenManager::GetBlitTexture()
{
    if (!m_BlitTexture)
    {
        m_BlitTexture = std::make_unique<BlitSourceTexture>();
        m_BlitTexture->textureID = static_cast<int>(CreateTextureID());
    }
    return *m_BlitTexture;
}

void ScreenManager::SetRotationRequestHook(void (*hook)())
{
    g_RotationRequest = hook;
}

ScreenManager* GetScreenManagerPtr()
{
    return g_ScreenManager.get();
}

ScreenManager& GetScreenManager()
{
    return *g_ScreenManager;
}

void SetScreenManager(std::unique_ptr<ScreenManager> manager)
{
    g_ScreenManager = std::move(manager);
}
