#pragma once
// The player's profile: name, rank, level and experience, player id and avatar, and the
// way to the player's own menus (avatar, name, language, settings, credits, FAQ and
// contact, the two web links) and to binding the account to the social network. The
// social-account popup explains the binding and starts the login.
#include "api/Behaviours.h"
#include "game/plugins/UlviAction.h"

namespace UlviBase
{
class SeriesTasks;
}

namespace game
{
class UILabel;
class UISlider;
class UITexture;
class UIButton;
class ArenaRecordListHandler;
class OverallRecordListHandler;
class FBResult;
class FacebookDelegate;

class PlayerProfileSettingsHandler : public VantaEngine::RiziBehaviour
{
    OBJRT_CLASS(PlayerProfileSettingsHandler, VantaEngine::RiziBehaviour)

public:
    using Args = objrt::Ref<objrt::Array<objrt::Ref<System::Object>>>;

    objrt::Ref<UILabel> m_playerNameLabel;
    objrt::Ref<UILabel> m_vipLevelLabel;
    objrt::Ref<UILabel> m_levelLabel, m_playerIDLabel, m_guildLabel, m_guildIDLabel;
    objrt::Ref<UILabel> m_levelValueLabel, m_playerIDValueLabel;
    objrt::Ref<UILabel> m_guildValueLabel, m_guildIDValueLabel;
    objrt::Ref<UILabel> m_expValueLabel;
    objrt::Ref<UISlider> m_expSlider;
    objrt::Ref<UITexture> m_avatarImage;
    objrt::Ref<UIButton> m_facebookBtn;
    objrt::Ref<UILabel> m_facebookBtnLabel;
    objrt::Ref<UILabel> m_languageBtnLabel, m_communityBtnLabel, m_settingBtnLabel, m_faqBtnLabel,
        m_contactusBtnLabel, m_creditsBtnLabel, m_editBtnlabel, m_editNameBtnlabel;
    // The player's arena and overall records, filled with the player.
    objrt::Ref<ArenaRecordListHandler> m_arenaRecordList;
    objrt::Ref<OverallRecordListHandler> m_overallRecordList;
    objrt::Ref<UlviBase::SeriesTasks> m_avatarTasks;
    objrt::Ref<System::Action<>> m_backAction;
    objrt::Ref<UlviAction> m_restoreDone, m_restoreFail;
    objrt::Ref<UlviAction> m_avatarChanged, m_nameEdited, m_facebookLogin;

    void Awake();
    void OnEnable();
    void OnDisable();
    void OnCloseClicked();
    void OnEditChangeAvatarClicked();
    void OnEditNameClicked();
    void OnLanguageClicked();
    void OnSettingsClicked();
    void OnCreditsClicked();
    void OnContactUsClicked();
    void OnCommunityClicked();
    void OnFaqClicked();
    void OnFacebookClicked();
    void OnAvatarChanged(Args args);
    void UpdatePlayerName(Args args);
    void OnFacebookLogin(Args args);
    void OnRestoreGameStateDone(Args args);
    void OnRestoreGameStateFail(Args args);
    void OnFacebookLoginComplete(objrt::Ref<FBResult> result);
    // The binding button: on only while the SDK is logged out and no account is bound.
    void UpdateFacebookButton();
    void ReloadAvatar();
    // Opens the link of the localized key when it is an http or https URL; logs
    // anything else.
    static bool OpenLink(const char* key);
    static bool IsWebLink(const std::string& url);

private:
    void ShowCaptions();
    void ShowPlayer();
    // One row per record of each list, over the player's record.
    void ShowRecords();
    void EnableFacebookButton();
};

class FacebookAccountPopupHandler : public VantaEngine::RiziBehaviour
{
    OBJRT_CLASS(FacebookAccountPopupHandler, VantaEngine::RiziBehaviour)

public:
    objrt::Ref<UILabel> m_titleLabel;
    objrt::Ref<UILabel> m_accountTitleLabel;
    objrt::Ref<UILabel> m_accountBodyLabel;
    objrt::Ref<UILabel> m_fbloginOutBtnLabel;
    // Called with the login's result.
    objrt::Ref<FacebookDelegate> loginCallback;

    void Awake();
    void OnFacebookClicked();
    void OnCloseClicked();
};
}
