#pragma once
// The banner ad: placed in a parent view at a layout position and kept there across
// rotations; the player is paused while the banner's action covers the game, and loads
// and clicks reach scripts through the deferred platform callbacks. Main thread only.
#include "plat/ads.h"
#include "plat/view.h"

#include <memory>

class VantaADBanner : public plat::AdBannerViewDelegate
{
public:
    // layout: -1 manual (the user centre), else bits 0-1 vertical (0 top, 1 bottom,
    // 2 centre, 3 the user centre's y) and bits 2-3 horizontal (medium rectangles only).
    VantaADBanner(plat::View* parent, int layout, int type = plat::kAdTypeBanner);
    ~VantaADBanner() override;
    VantaADBanner(const VantaADBanner&) = delete;
    VantaADBanner& operator=(const VantaADBanner&) = delete;

    void layoutBanner(int layout);
    void positionForUserLayout(plat::Point center);
    void showBanner(bool show);
    plat::AdBannerView* view() const { return m_View.get(); }
    bool adVisible() const { return m_ShowingBanner; }

    float layoutXImpl(const plat::View* parent) const;
    float layoutYImpl(const plat::View* parent) const;
    void layoutBannerImpl();
    // Banners keep their own orientation: nothing to do for a new interface orientation.
    void orientBannerImpl(int) {}

    bool bannerViewActionShouldBegin(plat::AdBannerView* banner, bool willLeaveApplication) override;
    void bannerViewActionDidFinish(plat::AdBannerView* banner) override;
    void bannerViewDidLoadAd(plat::AdBannerView* banner) override;
    void bannerViewDidFailToReceiveAd(plat::AdBannerView* banner, const std::string& error) override;

private:
    bool IsMediumRectangle() const;
    void orientationWillChange();
    void orientationDidChange(const void* vantaView);

    std::unique_ptr<plat::AdBannerView> m_View;
    plat::Point m_UserLayoutCenter;
    int m_BannerLayout = 0;
    bool m_ShowingBanner = false;
    int m_WillRotateObserver = -1;
    int m_DidRotateObserver = -1;
};

// How ads pause and resume the player (tests record it; null restores the shell's).
void SetAdPlayerPauseHookForTests(void (*pause)(bool paused));
void PauseOrResumePlayerForAd(bool paused);
// The application delegate orients the game from its root view controller.
void UpdateOrientationFromRoot();
