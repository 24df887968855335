#pragma once
// The first run's choice between the social-network login and playing as a guest.
#include "api/Behaviours.h"
#include "game/plugins/UlviAction.h"

namespace game
{
class UILabel;

class FacebookLoginPopupHandler : public VantaEngine::RiziBehaviour
{
    OBJRT_CLASS(FacebookLoginPopupHandler, VantaEngine::RiziBehaviour)

public:
    struct Statics
    {
        // Not raised by the popup: for listeners of the two choices.
        objrt::Ref<UlviAction> OnFacebookLoginClickedEvent;
        objrt::Ref<UlviAction> OnGuestPlayClickedEvent;
        static void Init(Statics&) {}
    };
    static Statics& S() { return objrt::StaticsOf<FacebookLoginPopupHandler>(); }

    objrt::Ref<UILabel> m_titleLabel;
    objrt::Ref<UILabel> m_facebookOrGuestLabel;
    objrt::Ref<UILabel> m_facebookLoginBtnLabel;
    objrt::Ref<UILabel> m_facebookLoginDescriptionLabel;
    objrt::Ref<UILabel> m_orLabel;
    objrt::Ref<UILabel> m_playAsGuestBtnLabel;
    objrt::Ref<UILabel> m_playAsGuestDescriptionLabel;

    // Sets the captions.
    void Init();
    void OnFacebookLoginClicked();
    void OnGuestPlayClicked();
};
}
