#pragma once
// The full-screen interstitial ad: loaded, presented from a view controller, reloaded
// when asked; the player is paused while the ad covers the game's main view. Main
// thread only.
#include "plat/ads.h"
#include "plat/view.h"

#include <memory>
#include <string>

// 0 idle, 1 presentation requested, 2 the main view has gone behind the ad and the
// player is paused; shared by every interstitial.
extern int InterstitialShowState;

class VantaInterstitialAd : public plat::InterstitialAdDelegate
{
public:
    VantaInterstitialAd(plat::ViewController* presentController, bool autoReload);
    ~VantaInterstitialAd() override;
    VantaInterstitialAd(const VantaInterstitialAd&) = delete;
    VantaInterstitialAd& operator=(const VantaInterstitialAd&) = delete;

    void show();
    void unloadAD();
    void reloadAD();
    plat::InterstitialAd* view() const { return m_View.get(); }

    bool interstitialAdActionShouldBegin(plat::InterstitialAd* ad, bool willLeaveApplication) override;
    void interstitialAdDidFail(plat::InterstitialAd* ad, const std::string& error) override;
    void interstitialAdDidUnload(plat::InterstitialAd* ad) override;
    void interstitialAdActionDidFinish(plat::InterstitialAd* ad) override;
    void interstitialAdDidLoad(plat::InterstitialAd* ad) override;
    // The main view's notifications.
    void viewDidDisappear();
    void viewWillAppear();

private:
    std::unique_ptr<plat::InterstitialAd> m_View;
    plat::ViewController* m_PresentController;
    bool m_AutoReload;
    int m_DisappearObserver = -1;
    int m_AppearObserver = -1;
};
