#pragma once
// One other player in detail: a friend, a requester, the player found by a key
// search or the player's own record. The popup first makes sure the leader unit's
// content is on the device, then shows the name, key, last login and the leader
// unit's name, level, class, stars, base statistics and icon, with the buttons of
// its kind: delete and (un)favourite for a friend, OK for a requester or oneself,
// add for a found player. Its changes are the player data's on the device; the hub
// hears of them through the static events.
#include "api/Behaviours.h"
#include "api/GameObject.h"
#include "game/base/Downloader.h"
#include "game/plugins/UlviAction.h"
#include "objrt/coro.h"

#include <cstdint>
#include <string>

namespace game
{
class SocialPlayer;
class UILabel;
class UITexture;

// The tabs of the friend hub and the kinds of the friend popup.
enum class SocialTabType : int32_t
{
    FRIENDS = 0,
    REQUEST = 1,
    INFO = 2,
    ADD_FRIENDS = 3,
};

// "{0} {1}" of the largest non-zero unit of the time since `lastLogin` (seconds
// since 1970, UTC) with its localized unit: whole days, else the hours, minutes or
// seconds part; empty when all are zero or the login lies ahead.
std::string SocialElapsedText(int64_t lastLogin, int64_t now);

class SocialFriendPopupHandler : public VantaEngine::RiziBehaviour, public UlviBase::IMultiDownloader
{
    OBJRT_CLASS(SocialFriendPopupHandler, VantaEngine::RiziBehaviour)

public:
    using Args = objrt::Ref<objrt::Array<objrt::Ref<System::Object>>>;
    using GO = objrt::Ref<VantaEngine::GameObject>;
    using Label = objrt::Ref<UILabel>;
    struct Statics
    {
        objrt::Ref<UlviAction> OnDeleteFriendComplete;
        objrt::Ref<UlviAction> OnFavouriteFriendComplete;
        objrt::Ref<UlviAction> OnDeleteFriendConfirm;
        objrt::Ref<UlviAction> OnDeleteFriendCancel;
        objrt::Ref<UlviAction> OnDLCDownloadComplete;
        static void Init(Statics&) {}
    };
    static Statics& S() { return objrt::StaticsOf<SocialFriendPopupHandler>(); }

    // Stars are copies of the template, this far apart along x.
    static constexpr float kStarSpacing = 20.0f;

    Label m_hpLabel;
    Label m_atkLabel;
    Label m_defLabel;
    Label m_recLabel;
    Label m_messageLabel;
    Label m_playerIDLabel;
    Label m_lastLoginLabel;
    Label m_playernameValue;
    Label m_playerIDValue;
    Label m_lastLoginValue;
    Label m_unitNameValue;
    Label m_unitLevelValue;
    Label m_unitClassTypeValue;
    Label m_hpValue;
    Label m_atkValue;
    Label m_defValue;
    Label m_recValue;
    objrt::Ref<UITexture> m_unitAvatarTexture;
    GO m_unitStarTemplate;
    GO m_addButton;
    GO m_favouriteButton;
    GO m_unFavouriteButton;
    GO m_deleteButton;
    GO m_okButton;

    objrt::Ref<SocialPlayer> m_playerData;
    objrt::Ref<SocialPlayer> m_friendData;
    SocialTabType m_popupType;
    objrt::Ref<System::String> m_friendExistTitleText;
    objrt::Ref<System::String> m_friendExistMessageText;
    objrt::Ref<UlviBase::MultiDownloader> m_downloader;
    int32_t m_retryCount;
    objrt::Ref<UlviAction> m_onConfirmDelete;
    objrt::Ref<UlviAction> m_onCancelDelete;
    objrt::Ref<UlviAction> m_onDLCComplete;

    void ctor();
    void OnEnable();
    void OnDisable();
    void InitPopupWithData(SocialTabType popupType, objrt::Ref<SocialPlayer> playerData);
    void InitLocalizedText();
    objrt::Coro CheckResources();
    void OnDLCComplete(Args);
    void InitUIData();
    void CreateStar(int32_t count);
    static objrt::Ref<System::String> FormatTimeText(int64_t lastLogin);
    void SetFavouriteFriend(bool favourite);

    void OnFavouriteClicked() { SetFavouriteFriend(true); }
    void OnUnfavouriteClicked() { SetFavouriteFriend(false); }
    void OnDeleteClicked();
    void OnConfirmDeleteComplete(Args);
    void OnCancelDeleteComplete(Args) {}
    void OnAddClicked();
    void OnOkClicked();
    void OnCloseClicked() { OnOkClicked(); }
    void OnCopyClicked() {}

    void SingleDownloadSuccess(objrt::Ref<UlviBase::Downloader> downloader, objrt::Ref<VantaEngine::WWW>,
                               objrt::Ref<System::String>) override;
    void SingleDownloadFailed(objrt::Ref<UlviBase::Downloader>, objrt::Ref<VantaEngine::WWW>) override {}
    void AllDownloadComplete(int32_t failCount) override;
    void DownloadProgress(int32_t, int32_t, int32_t) override {}
};
}
