#pragma once
// Ad stand-ins: banner views sized by their type (standard 320 x 50, medium rectangle
// 300 x 250) and full-screen interstitial ads. A request loads after a number of
// host passes or fails with a text (AdFake's settings); the script's "ad click" taps
// the banner shown last, whose action (staying in the application) ends some passes
// later; an interstitial is presented as a modal controller and closed by the
// script's dismiss. Main thread only.
#include "plat/view.h"

#include <memory>
#include <string>
#include <vector>

namespace plat
{
class AdBannerView;
class InterstitialAd;

class AdBannerViewDelegate
{
public:
    virtual ~AdBannerViewDelegate() = default;
    virtual bool bannerViewActionShouldBegin(AdBannerView* banner, bool willLeaveApplication) = 0;
    virtual void bannerViewActionDidFinish(AdBannerView* banner) = 0;
    virtual void bannerViewDidLoadAd(AdBannerView* banner) = 0;
    virtual void bannerViewDidFailToReceiveAd(AdBannerView* banner, const std::string& error) = 0;
};

class InterstitialAdDelegate
{
public:
    virtual ~InterstitialAdDelegate() = default;
    virtual bool interstitialAdActionShouldBegin(InterstitialAd* ad, bool willLeaveApplication) = 0;
    virtual void interstitialAdDidFail(InterstitialAd* ad, const std::string& error) = 0;
    virtual void interstitialAdDidUnload(InterstitialAd* ad) = 0;
    virtual void interstitialAdActionDidFinish(InterstitialAd* ad) = 0;
    virtual void interstitialAdDidLoad(InterstitialAd* ad) = 0;
};

inline constexpr int kAdTypeBanner = 0;
inline constexpr int kAdTypeMediumRectangle = 1;

struct AdSettings
{
    int loadPasses = 1;       // passes until a request answers
    std::string failure;      // not empty: every request fails with this text
    int actionPasses = 1;     // passes a banner's action lasts
};

class AdBannerView : public View
{
public:
    // Banners know their type from system 6.0 on (the type initialiser and query).
    static bool HasAdTypes();
    explicit AdBannerView(int adType = kAdTypeBanner);
    ~AdBannerView() override;
    int AdType() const { return m_AdType; }
    // The banner's size whatever the space offered.
    Size SizeThatFits(Size) const;
    void SetDelegate(AdBannerViewDelegate* delegate) { m_Delegate = delegate; }
    AdBannerViewDelegate* Delegate() const { return m_Delegate; }
    bool IsHidden() const { return m_Hidden; }
    void SetHidden(bool hidden) { m_Hidden = hidden; }
    Point Center() const { return m_Center; }
    void SetCenter(Point center) { m_Center = center; }
    // The view it is placed in (views here keep no subview lists).
    View* Superview() const { return m_Superview; }
    void SetSuperview(View* superview) { m_Superview = superview; }
    bool IsLoaded() const { return m_Loaded; }

private:
    friend class AdFake;
    int m_AdType;
    AdBannerViewDelegate* m_Delegate = nullptr;
    bool m_Hidden = false;
    Point m_Center;
    View* m_Superview = nullptr;
    bool m_Loaded = false;
    int m_PassesToLoad = 0;
    int m_ActionPassesLeft = 0;
};

class InterstitialAd
{
public:
    InterstitialAd();
    ~InterstitialAd();
    InterstitialAd(const InterstitialAd&) = delete;
    InterstitialAd& operator=(const InterstitialAd&) = delete;
    void SetDelegate(InterstitialAdDelegate* delegate) { m_Delegate = delegate; }
    InterstitialAdDelegate* Delegate() const { return m_Delegate; }
    bool IsLoaded() const { return m_Loaded; }
    // Presents the ad over the controller when it has loaded; false otherwise.
    bool PresentFromViewController(ViewController* controller);
    bool IsPresented() const;

private:
    friend class AdFake;
    class AdController;
    InterstitialAdDelegate* m_Delegate = nullptr;
    bool m_Loaded = false;
    int m_PassesToLoad = 0;
    std::unique_ptr<AdController> m_Controller;
    ViewController* m_Presenter = nullptr;
};

class AdFake
{
public:
    static AdFake& Get();
    AdSettings settings;
    // One host pass: answers the requests and ends the actions that are due.
    void Update();
    // The script's "ad click": the banner made last that is loaded and not hidden.
    void Click();
    // Default settings (tests).
    void Reset() { settings = AdSettings(); }

private:
    friend class AdBannerView;
    friend class InterstitialAd;
    std::vector<AdBannerView*> m_Banners;
    std::vector<InterstitialAd*> m_Interstitials;
};
} // namespace plat
