/*
 * Runs one interstitial through the platform's delegate calls and pauses the player while the ad
 * hides the main view. A show request sets the shared InterstitialShowState to 1, the main view's
 * disappearance pauses the player and sets 2, and its return resumes the player and sets 0.
 * Failures, unloads and finished actions replace or drop the ad object.
 */
#include "Classes/Vanta/Interstitial.h"

#include "Classes/Vanta/AdBanner.h"
#include "Classes/Vanta/PlatformUtils.h"
#include "plat/notify.h"

#include <cstdio>

int InterstitialShowState = 0;

VantaInterstitialAd::VantaInterstitialAd(plat::ViewController* presentController, bool autoReload)
    : m_View(std::make_unique<plat::InterstitialAd>()), m_PresentController(presentController),
      m_AutoReload(autoReload)
{
    plat::NotificationCenter& center = plat::NotificationCenter::Default();
    // Both observers capture this, so the destructor has to remove them before the object goes
    // away.
    m_DisappearObserver =
        center.AddObserver("kVantaMainViewDidDisappear", nullptr, [this](const plat::Notification&) { viewDidDisappear(); });
    m_AppearObserver =
        center.AddObserver("kVantaMainViewWillAppear", nullptr, [this](const plat::Notification&) { viewWillAppear(); });
    m_View->SetDelegate(this);
}

VantaInterstitialAd::~VantaInterstitialAd()
{
    plat::NotificationCenter& center = plat::NotificationCenter::Default();
    center.RemoveObserver(m_DisappearObserver);
    center.RemoveObserver(m_AppearObserver);
    if (m_View)
        m_View->SetDelegate(nullptr);
}

void VantaInterstitialAd::show()
{
    // Set before presenting, so that a disappearance reported during the call already counts as
    // the ad's.
    InterstitialShowState = 1;
    if (m_View)
        m_View->PresentFromViewController(m_PresentController);
}

void VantaInterstitialAd::unloadAD()
{
    if (m_View)
        m_View->SetDelegate(nullptr);
    m_View.reset();
}

void VantaInterstitialAd::reloadAD()
{
    unloadAD();
    m_View = std::make_unique<plat::InterstitialAd>();
    m_View->SetDelegate(this);
}

bool VantaInterstitialAd::interstitialAdActionShouldBegin(plat::InterstitialAd*, bool)
{
    return true;
}

void VantaInterstitialAd::interstitialAdDidFail(plat::InterstitialAd*, const std::string& error)
{
    std::printf("ADInterstitialAd error: %s\n", error.c_str());
    std::fflush(stdout);
    // Reloads whatever m_AutoReload says; that flag decides only after an unload or a finished
    // action.
    reloadAD();
}

void VantaInterstitialAd::interstitialAdDidUnload(plat::InterstitialAd*)
{
    UpdateOrientationFromRoot();
    if (m_AutoReload)
        reloadAD();
    else
        unloadAD();
}

void VantaInterstitialAd::interstitialAdActionDidFinish(plat::InterstitialAd* ad)
{
    interstitialAdDidUnload(ad);
}

void VantaInterstitialAd::interstitialAdDidLoad(plat::InterstitialAd*)
{
    RequestInterstitialWasLoadedCallback();
}

void VantaInterstitialAd::viewDidDisappear()
{
    // In state 0 no ad was requested, and in state 2 the player is already paused.
    if (InterstitialShowState == 1)
    {
        PauseOrResumePlayerForAd(true);
        InterstitialShowState = 2;
    }
}

void VantaInterstitialAd::viewWillAppear()
{
    if (InterstitialShowState == 2)
    {
        PauseOrResumePlayerForAd(false);
        InterstitialShowState = 0;
    }
}
