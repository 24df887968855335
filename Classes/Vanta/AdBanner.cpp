/*
 * Places a banner ad view inside a parent view and ties the ad's events to the player. Layout,
 * user centre and visibility are stored in members first, then layoutBannerImpl works out the
 * position again from them and the parent's bounds. Notifications about the game view's rotation
 * hide the banner and later place it again. Ad actions pause and resume the player through one
 * replaceable function pointer, while loads and clicks are queued as callbacks for scripts.
 */
#include "Classes/Vanta/AdBanner.h"

#include "Classes/PlayerEntry.h"
#include "Classes/UI/VantaView.h"
#include "Classes/UI/ViewHandling.h"
#include "Classes/Vanta/PlatformUtils.h"
#include "Classes/Vanta/TouchInput.h"
#include "plat/notify.h"

#include <cstdio>

namespace
{
void PausePlayer(bool paused)
{
    SetPlayerPausedFromShell(paused);
}

// Both the pause at the start of an ad action and the resume at its end go through this pointer,
// so a replaced hook sees the pair.
void (*g_PausePlayer)(bool) = &PausePlayer;
} // namespace

void SetAdPlayerPauseHookForTests(void (*pause)(bool))
{
    g_PausePlayer = pause ? pause : &PausePlayer;
}

void PauseOrResumePlayerForAd(bool paused)
{
    g_PausePlayer(paused);
}

void UpdateOrientationFromRoot()
{
    ViewHandling::Get().updateOrientationFromController(GetShellRootViewController());
}

VantaADBanner::VantaADBanner(plat::View* parent, int layout, int type)
    : m_View(std::make_unique<plat::AdBannerView>(type))
{
    m_View->SetContentScaleFactor(plat::Screen::Main().GetScale());
    m_View->SetBounds(parent ? parent->GetBounds() : plat::Size{});
    m_View->SetAutoresizingMask(18);
    m_View->SetDelegate(this);
    m_BannerLayout = layout;
    // Must be false before the first layoutBannerImpl, so that a new banner starts below the
    // parent until showBanner(true).
    m_ShowingBanner = false;
    m_View->SetSuperview(parent);
    orientBannerImpl(plat::GetInterfaceOrientation());
    layoutBannerImpl();
    plat::NotificationCenter& center = plat::NotificationCenter::Default();
    // The handlers capture this, so both observer ids are kept for the destructor to remove; a
    // notification after destruction would otherwise reach a dead object.
    m_WillRotateObserver =
        center.AddObserver("kVantaViewWillRotate", nullptr, [this](const plat::Notification&) { orientationWillChange(); });
    m_DidRotateObserver = center.AddObserver(
        "kVantaViewDidRotate", nullptr, [this](const plat::Notification& n) { orientationDidChange(n.object); });
    SetViewTouchHandling(m_View.get(), 1);
}

VantaADBanner::~VantaADBanner()
{
    plat::NotificationCenter& center = plat::NotificationCenter::Default();
    center.RemoveObserver(m_WillRotateObserver);
    center.RemoveObserver(m_DidRotateObserver);
    RemoveViewTouchHandling(m_View.get());
    m_View->SetDelegate(nullptr);
    m_View->SetSuperview(nullptr);
}

bool VantaADBanner::IsMediumRectangle() const
{
    return plat::AdBannerView::HasAdTypes() && m_View && m_View->AdType() == plat::kAdTypeMediumRectangle;
}

void VantaADBanner::layoutBanner(int layout)
{
    m_BannerLayout = layout;
    layoutBannerImpl();
}

void VantaADBanner::positionForUserLayout(plat::Point center)
{
    m_UserLayoutCenter = center;
    layoutBannerImpl();
}

void VantaADBanner::showBanner(bool show)
{
    // Cleared even for show == false: an unshown banner is kept out of sight by its position, not
    // by the hidden flag.
    m_View->SetHidden(false);
    m_ShowingBanner = show;
    layoutBannerImpl();
}

float VantaADBanner::layoutXImpl(const plat::View* parent) const
{
    const float W = parent ? parent->GetBounds().width : 0.0f;
    const float w = m_View ? m_View->GetBounds().width : 0.0f;
    const bool medium = IsMediumRectangle();
    if (m_BannerLayout == -1)
        return medium ? m_UserLayoutCenter.x : W * 0.5f;
    if (!medium)
        return W * 0.5f;
    // Bits 2-3 pick the horizontal place. Layout 5 (binary 0101) gives 1 here, the right edge: a
    // 300 wide rectangle in a 1024 wide parent is centred at 1024 - 150 = 874.
    switch ((m_BannerLayout >> 2) & 3)
    {
    case 0:
        return w * 0.5f;
    case 1:
        return W - w * 0.5f;
    case 2:
        return W * 0.5f;
    default:
        return m_UserLayoutCenter.x;
    }
}

float VantaADBanner::layoutYImpl(const plat::View* parent) const
{
    const float H = parent ? parent->GetBounds().height : 0.0f;
    const float h = m_View ? m_View->GetBounds().height : 0.0f;
    // Puts the centre a full banner height below the parent's bottom edge: 480 + 50 = 530, so the
    // banner's top is at 505.
    if (!m_ShowingBanner)
        return H + h;
    // Standard banners look at bit 0 alone, so they only reach top and bottom; layout 2 counts as
    // 0 for them.
    const int mask = IsMediumRectangle() ? 3 : 1;
    if (m_BannerLayout == -1)
        return m_UserLayoutCenter.y;
    switch (m_BannerLayout & mask)
    {
    case 0:
        return h * 0.5f;
    case 1:
        return H - h * 0.5f;
    case 2:
        return H * 0.5f;
    default:
        return m_UserLayoutCenter.y;
    }
}

void VantaADBanner::layoutBannerImpl()
{
    plat::View* parent = m_View->Superview();
    const float x = layoutXImpl(parent);
    const float y = layoutYImpl(parent);
    plat::Size bounds = m_View->SizeThatFits(parent ? parent->GetBounds() : plat::Size{});
    m_View->SetCenter({x, y});
    m_View->SetBounds(bounds);
    if (parent)
        parent->layoutSubviews();
}

void VantaADBanner::orientationWillChange()
{
    m_View->SetHidden(true);
}

void VantaADBanner::orientationDidChange(const void* vantaView)
{
    // A banner that was not shown stays hidden after the rotation, until the next showBanner.
    if (m_ShowingBanner)
        m_View->SetHidden(false);
    if (vantaView)
        orientBannerImpl(
            ScreenOrientationToInterfaceOrientation(static_cast<const VantaView*>(vantaView)->contentOrientation()));
    layoutBannerImpl();
}

bool VantaADBanner::bannerViewActionShouldBegin(plat::AdBannerView*, bool willLeaveApplication)
{
    if (!willLeaveApplication)
        PauseOrResumePlayerForAd(true);
    return true;
}

void VantaADBanner::bannerViewActionDidFinish(plat::AdBannerView*)
{
    UpdateOrientationFromRoot();
    g_PausePlayer(false);
    RequestBannerWasClickedCallback();
}

void VantaADBanner::bannerViewDidLoadAd(plat::AdBannerView*)
{
    RequestBannerWasLoadedCallback();
}

void VantaADBanner::bannerViewDidFailToReceiveAd(plat::AdBannerView*, const std::string& error)
{
    std::printf("ADBannerView error: %s\n", error.c_str());
    std::fflush(stdout);
    // Moves the banner below the parent; a later load does not bring it back, only
    // showBanner(true) does.
    m_ShowingBanner = false;
    layoutBannerImpl();
}
