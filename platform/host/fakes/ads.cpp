/*
 * Plays the part of an ad network for banners and full-screen ads, with time measured in calls of
 * AdFake::Update instead of seconds. Ads enter themselves in AdFake's lists when built and leave
 * them when destroyed. Each Update counts the listed ads down and tells their delegates of a load,
 * a failure or the end of a banner's action. Click starts such an action, and a later Update ends
 * it.
 */
#include "plat/ads.h"

#include "plat/profile.h"
#include "plat/version.h"

#include <algorithm>

namespace plat
{
namespace
{
template <class T>
void Remove(std::vector<T*>& list, T* item)
{
    // Drops the pointer only; the ad itself belongs to someone else. An item that isn't listed
    // changes nothing.
    list.erase(std::remove(list.begin(), list.end(), item), list.end());
}

Size AdSize(int adType)
{
    return adType == kAdTypeMediumRectangle ? Size{300.0f, 250.0f} : Size{320.0f, 50.0f};
}
} // namespace

// The full-screen ad's controller: the person closes it (the script's dismiss).
class InterstitialAd::AdController : public ViewController
{
public:
    explicit AdController(InterstitialAd* ad) : m_Ad(ad) {}
    void UserDismiss() override
    {
        // Copied out first, so that nothing of this controller is read once it has been dismissed.
        InterstitialAd* ad = m_Ad;
        DismissViewController(true);
        if (ad->m_Delegate)
            ad->m_Delegate->interstitialAdActionDidFinish(ad);
    }

private:
    InterstitialAd* m_Ad;
};

bool AdBannerView::HasAdTypes()
{
    // Systems before 6.0 know no ad types, and the constructor then treats any requested type as a
    // plain banner.
    return CompareVersions(CurrentProfile().systemVersion, "6.0") >= 0;
}

AdBannerView::AdBannerView(int adType) : View(AdSize(HasAdTypes() ? adType : kAdTypeBanner))
{
    // Worked out a second time because the base View needs its size before this member exists.
    m_AdType = HasAdTypes() ? adType : kAdTypeBanner;
    // At least one pass, so a setting of 0 still loads in an Update and not during construction,
    // before a delegate can be set. A counter at 0 means the wait is over.
    m_PassesToLoad = std::max(AdFake::Get().settings.loadPasses, 1);
    AdFake::Get().m_Banners.push_back(this);
}

AdBannerView::~AdBannerView()
{
    Remove(AdFake::Get().m_Banners, this);
}

Size AdBannerView::SizeThatFits(Size) const
{
    return AdSize(m_AdType);
}

InterstitialAd::InterstitialAd()
{
    m_PassesToLoad = std::max(AdFake::Get().settings.loadPasses, 1);
    AdFake::Get().m_Interstitials.push_back(this);
}

InterstitialAd::~InterstitialAd()
{
    Remove(AdFake::Get().m_Interstitials, this);
    // The controller dies with this ad, so a presenter still showing it must let go first. If it
    // shows something else by now, it is left alone.
    if (m_Controller && m_Presenter && m_Presenter->GetPresentedViewController() == m_Controller.get())
        m_Presenter->DismissViewController(false);
}

bool InterstitialAd::PresentFromViewController(ViewController* controller)
{
    if (!m_Loaded || !controller)
        return false;
    // The ad owns the controller; the presenter is given a bare pointer.
    m_Controller = std::make_unique<AdController>(this);
    m_Presenter = controller;
    return controller->PresentViewController(m_Controller.get(), true);
}

bool InterstitialAd::IsPresented() const
{
    // Asks the presenter instead of keeping a flag: m_Controller stays set after a dismissal, but
    // the presenter no longer shows it.
    return m_Controller && m_Presenter && m_Presenter->GetPresentedViewController() == m_Controller.get();
}

AdFake& AdFake::Get()
{
    // Never destroyed, so ads that are freed during program exit can still take themselves off the
    // lists.
    static AdFake& fake = *new AdFake();
    return fake;
}

void AdFake::Update()
{
    // Callbacks may make or free ads: walk copies and check each is still there.
    std::vector<AdBannerView*> banners = m_Banners;
    for (AdBannerView* banner : banners)
    {
        if (std::find(m_Banners.begin(), m_Banners.end(), banner) == m_Banners.end())
            continue;
        // With 3 passes, two Updates only count and the third reports. The test for > 0 keeps the
        // report from coming again.
        if (banner->m_PassesToLoad > 0 && --banner->m_PassesToLoad == 0 && banner->m_Delegate)
        {
            if (settings.failure.empty())
            {
                banner->m_Loaded = true;
                banner->m_Delegate->bannerViewDidLoadAd(banner);
            }
            else
                banner->m_Delegate->bannerViewDidFailToReceiveAd(banner, settings.failure);
        }
        else if (banner->m_ActionPassesLeft > 0 && --banner->m_ActionPassesLeft == 0 && banner->m_Delegate)
            banner->m_Delegate->bannerViewActionDidFinish(banner);
    }
    // Copied only after the banners' callbacks, so a full-screen ad made in one of them is already
    // counted in this pass.
    std::vector<InterstitialAd*> ads = m_Interstitials;
    for (InterstitialAd* ad : ads)
    {
        if (std::find(m_Interstitials.begin(), m_Interstitials.end(), ad) == m_Interstitials.end())
            continue;
        if (ad->m_PassesToLoad > 0 && --ad->m_PassesToLoad == 0 && ad->m_Delegate)
        {
            if (settings.failure.empty())
            {
                ad->m_Loaded = true;
                ad->m_Delegate->interstitialAdDidLoad(ad);
            }
            else
                ad->m_Delegate->interstitialAdDidFail(ad, settings.failure);
        }
    }
}

void AdFake::Click()
{
    // From the newest banner to the oldest; the first that is loaded, visible and has a delegate
    // takes the click.
    for (auto it = m_Banners.rbegin(); it != m_Banners.rend(); ++it)
    {
        AdBannerView* banner = *it;
        if (!banner->m_Loaded || banner->m_Hidden || !banner->m_Delegate)
            continue;
        // A delegate that refuses starts no action, yet the click is used up and no older banner
        // is asked.
        if (banner->m_Delegate->bannerViewActionShouldBegin(banner, false))
            banner->m_ActionPassesLeft = std::max(settings.actionPasses, 1);
        return;
    }
}
} // namespace plat
