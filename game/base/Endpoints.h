/*
 * Two X-macro lists hold the relative server paths and the shared key names, and the two classes
 * below expand them into members. UlviBaseDomain turns each path into a getter that returns a
 * runtime string, while UlviBaseConstants turns each key into a compile-time C string. Values that
 * depend on the game, such as the app key, client id, log type and game server URL, live in each
 * class's Statics and are set by GameLoader::Configure before requests are made. Adding a path
 * means adding one list entry; its declaration, definition and registration follow from it.
 */
#pragma once
// The endpoint table of the account service and the game server (UlviBaseDomain)
// and the names shared by requests, answers and local files (UlviBaseConstants).
// A request URL is a base URL followed directly by one of the relative paths.
#include "objrt/prelude.h"
#include "objrt/register.h"

namespace UlviBase
{
// Which server a request goes to, and so which wire rules apply.
enum class ServerType : int32_t
{
    // The numbers are repeated in the enum's registration in Endpoints.cpp, so a change here has
    // to be made there too. This value is also the one the statics start with.
    UlviLive = 0,
    UlviBase = 1,
    GameServer = 2,
};

// Relative paths of the server operations, exactly as the servers expect them.
#define ULVI_ENDPOINT_PATHS(X) \
    X(ResetPasswordUrl, "accounts/generate_reset_password_link/") \
    X(GuestLoginUrl, "accounts/login/guest/?") \
    X(CheckGuestAccount, "accounts/guest/get/") \
    X(BindToUlviLiveForFacebookUrl, "accounts/{0}/bind_or_login/?delete_guest_acc={1}") \
    X(BindToUlviLiveForNetworkUrl, "accounts/bind/{0}/") \
    X(UpdateUlviLiveUserInfo, "accounts/game_user/update/") \
    X(GetUlviLiveDeviceTokenRegisterUrl, "push_notification/bind_device/?ak={0}&token={1}&platform_type={2}&device_token={3}") \
    X(GetPushNotificationRegisterUrl, "push_notification/bind_device/?ak={0}&token={1}&platform_type={2}&device_token=%@") \
    X(GetUploadedImageUrl, "sns_agent/{0}/upload_image/") \
    X(GetTimeUrl, "base/time/?") \
    X(LoginUrl, "base/player/login/?") \
    X(ConnectUrl, "base/player/connect/?") \
    X(SessionUrl, "base/player/session/?") \
    X(GetIAPPackagesUrl, "base/shop/diamond/?") \
    X(PurchaseTopupUrl, "base/shop/topup/?") \
    X(MapSocialUrl, "base/player/map_social/?") \
    X(MigrateSocialUrl, "base/player/migrate_social/?") \
    X(GetBySocialUrl, "base/player/get_by_social/?") \
    X(RedeemCodeURL, "base/player/redeem_code/?") \
    X(MigrateDeviceUrl, "base/player/migrate_device/?") \
    X(GetWorldUrl, "base/quest/worlds/?") \
    X(GetBattleUrl, "base/quest/worlds/?") \
    X(GetMainArenaUrl, "base/arena/main/?") \
    X(SetArenaFormation, "base/arena/update_formation/?") \
    X(GetRefillEnergyUrl, "base/arena/reover_arena_energy_full/?") \
    X(GetArenaUrl, "base/arena/get_arena_matching/?") \
    X(GetStartBattleUrl, "base/arena/start_battle/?") \
    X(GetEndBattleUrl, "base/arena/end_battle/?") \
    X(GetBattleRecordUrl, "base/arena/record/?") \
    X(GetArenaFriendRankingUrl, "base/arena/get_arena_friends_ranking/?") \
    X(GetArenaOverallRankingUrl, "base/arena/get_arena_overall_ranking/?") \
    X(GetRankingRewardListUrl, "base/arena/ranking_reward_list/?") \
    X(GetArenaBattleLogUrl, "/base/arena/battle_log/?") \
    X(GetFriendUpdateUrl, "base/friend/update/?") \
    X(GetStrangersUrl, "base/friend/get_stranger/?") \
    X(GetFriendRequestsUrl, "base/friend/get_request/?") \
    X(GetFriendAcceptRejectRequestsUrl, "base/friend/accept_reject/?") \
    X(GetFriendSearchPlayerKeyUrl, "base/friend/search_by_playerkey/?") \
    X(GetFriendSearchSocialIdUrl, "base/friend/search_by_socialid/?") \
    X(GetS3CMSAuthenticationUrl, "base/aws/get_cms_temp_key/?") \
    X(GetS3GameStateAuthenticationUrl, "base/aws/get_game_state_temp_key/?") \
    X(GetGachaDataUrl, "base/gacha/main/?") \
    X(DoGachaUrl, "base/gacha/do/?") \
    X(DoGachaOnlineUrl, "base/gacha/do_online/?") \
    X(GetInboxDataUrl, "base/inbox/main/?") \
    X(GetInboxSendGiftUrl, "base/inbox/send_player/?") \
    X(UpdateServerInboxDataUrl, "base/inbox/update/?") \
    X(GetEventMainUrl, "base/event/main/?") \
    X(GetStartEventUrl, "base/event/start/?") \
    X(GetContinueEventUrl, "base/event/continue/?") \
    X(GetEventProgressUrl, "base/event/progress/?") \
    X(GetEventEndUrl, "base/event/end/?") \
    X(GetShopUrl, "base/shop/main/?") \
    X(GetShopPromoUrl, "base/promo/main/?") \
    X(GetSubscriptionAckUrl, "base/promo/subscription_ack/?") \
    X(GetEarlyBirdURL, "base/bundle/early/?") \
    X(GetBundleURL, "base/bundle/main/?") \
    X(GetDailyLoginUrl, "base/daily_login/main_bonus/?") \
    X(GetDailyLoginClaimUrl, "base/daily_login/main_claim/?") \
    X(GetDailyLoginMainUrl, "base/daily_login/main/?") \
    X(GetQuestEnergyRefillUrl, "base/quest/recover_quest_energy_full/?") \
    X(GetRetryBattleUrl, "base/quest/retry_battle/?") \
    X(ClaimInboxGemUrl, "base/inbox/update_currency/?") \
    X(GetInventoryExtensionPurchaseUrl, "base/shop/purchase_inventory_extension/?") \
    X(GetFriendExtensionPurchaseUrl, "base/shop/purchase_friends_extension/?") \
    X(GetItemExtensionPurchaseUrl, "base/shop/purchase_items_extension/?") \
    X(FeedbackUrl, "base/user_feedback/send/?") \
    X(GemConverterUrl, "base/gem_converter/do/?") \
    X(BuyPeddlerItemUrl, "base/shop_peddler/buy/?") \
    X(RefreshPeddlerItemsUrl, "base/shop_peddler/refresh/?") \
    X(GetPeddlerItemsUrl, "base/shop_peddler/main/?") \
    X(GetEliteTriesUrl, "base/quest/recover_elite_tries/?") \
    X(GetTutorialGemUrl, "/base/tutorial/offline_premium_curreny_reward/?") \
    X(GetFreeDiamondUrl, "base/test/free_gem/?")

// The constant names of request bodies, answers, device parameters and files.
#define ULVI_BASE_CONSTANTS(X) \
    X(KEY_ULVI_ACCESS_TOKEN, "ulviAccessToken") \
    X(KEY_ULVI_USER_ID, "game_user_id") \
    X(KEY_ULVI_LAST_BIND_NETWORK, "ulviLastBindNetwork") \
    X(KEY_DEVICE_NAME, "dn") \
    X(KEY_DEVICE_MODEL, "v") \
    X(KEY_DEVICE_TYPE, "dp") \
    X(KEY_DEVICE_UUID, "vid") \
    X(KEY_DEVICE_UNIQUE_IDENTIFIER, "altvid") \
    X(KEY_CLIENT_APP_KEY, "ak") \
    X(KEY_GAME_SERVER_CLIENT_ID, "client_id") \
    X(KEY_TOKEN, "token") \
    X(KEY_REQUIRED_PARAM, "UB_REQUIRED_PARAM") \
    X(KEY_CHECKSUM, "UB_CHECKSUM") \
    X(KEY_UB_DEFAULT, "UB_DEFAULT") \
    X(KEY_UB_DEFAULT_SERVER_ID, "server_identifier") \
    X(KEY_UB_DEFAULT_PLAYER_KEY, "player_key") \
    X(KEY_UB_DEFAULT_DEVICE_TOKEN, "device_token") \
    X(KEY_UB_DEFAULT_DEVICE_TYPE, "device_type") \
    X(KEY_UB_DEFAULT_LANGUAGE, "language") \
    X(KEY_UB_DEFAULT_CLIENT_TIME, "client_time") \
    X(KEY_UB_DEFAULT_GAME_CONFIGS, "game_configs") \
    X(KEY_UB_DEFAULT_PUBLISHER_ID, "publisher_id") \
    X(KEY_UB_DEFAULT_SESSION_TOKEN, "session_token") \
    X(KEY_UB_DEFAULT_ACCOUNT_TYPE, "account_type") \
    X(KEY_UB_DEFAULT_CLIENT_VERSION, "client_version") \
    X(KEY_UB_API_PARAMS, "UB_API_PARAMS") \
    X(KEY_UB_FILES_VERSION, "UB_FILES_VERSION") \
    X(KEY_UB_PLAYER_INFO, "UB_PLAYER_INFO") \
    X(KEY_UB_PLAYER_INFO_NAME, "name") \
    X(KEY_UB_PLAYER_INFO_EXP, "exp") \
    X(KEY_UB_PLAYER_INFO_LEVEL, "level") \
    X(KEY_UB_PLAYER_INFO_PRIMARY_CURRENCY, "primary_currency") \
    X(KEY_UB_PLAYER_INFO_RESOURCES, "resources") \
    X(KEY_UB_PLAYER_INFO_UL_ID, "ulvi_live_id") \
    X(KEY_UB_PLAYER_INFO_UL_TOKEN, "ulvi_live_token") \
    X(KEY_UB_PLAYER_SEQ_SPENDING_TRANS, "seq_spending_transaction") \
    X(KEY_TABLE_HASH, "key") \
    X(KEY_TABLE_DATA, "data") \
    X(KEY_META_FILES, "files_data") \
    X(KEY_CALL_DATA, "call_data") \
    X(KEY_STATUS_DATA, "status_data") \
    X(KEY_STATUS_MESSAGE, "status_message") \
    X(KEY_STATUS_NUMBER, "status_no") \
    X(META_HASH_FILE_NAME, "hash") \
    X(GAME_STATE_FILE, "gameState") \
    X(DEFAULT_GAME_STATE_PATH, "DefaultState/") \
    X(TRANSACTION_HISTORY, "thistory") \
    X(KEY_ASSET_TYPE, "ass-t")

// Static members only: the class serves as a namespace that reflection can see. Its paths are
// constant, while the base URLs and app key are process-wide state, so a setter call changes what
// all later callers read.
class UlviBaseDomain : public System::Object
{
    OBJRT_CLASS(UlviBaseDomain, System::Object)

public:
    // Init in Endpoints.cpp gives each field a value, so none of the strings starts out null: a
    // setting that is absent and a value not yet configured both read as empty text.
    struct Statics
    {
        ServerType s_serverType;
        // The field names tell where the value is read from, not when it is used:
        // get_UrlUlviLiveServer returns this one for ServerType::UlviLive.
        objrt::Ref<System::String> s_urlUlviLiveDevelopment;
        // Returned for ServerType::GameServer.
        objrt::Ref<System::String> s_urlUlviLiveProduction;
        objrt::Ref<System::String> s_clientAppKey;
        objrt::Ref<System::String> s_gameServerBaseUrl;
        static void Init(Statics& s);
    };
    // Access to the static fields goes through here, so the getters and setters below share one
    // Statics instance.
    static Statics& S() { return objrt::StaticsOf<UlviBaseDomain>(); }

    // The server choice is kept apart from the URLs: changing it rewrites no string, it only
    // alters which one get_UrlUlviLiveServer returns next.
    static ServerType get_ConnectServer() { return S().s_serverType; }
    static void set_ConnectServer(ServerType value) { S().s_serverType = value; }
    static objrt::Ref<System::String> get_UrlUlviLiveServer();
    static objrt::Ref<System::String> get_ClientAppKey() { return S().s_clientAppKey; }
    static void set_ClientAppKey(objrt::Ref<System::String> value) { S().s_clientAppKey = value; }
    // Held separately from the account service URLs and not affected by the server type; it is
    // whatever IGameLoader::GetGameServerBaseUrl supplied.
    static objrt::Ref<System::String> get_GameServerBaseUrl() { return S().s_gameServerBaseUrl; }
    static void set_GameServerBaseUrl(objrt::Ref<System::String> value) { S().s_gameServerBaseUrl = value; }
    // The page getter gives the base text, and the terms and policy getters append a file name to
    // it, so changing the one setting moves all three.
    static objrt::Ref<System::String> get_UlviPageUrl();
    static objrt::Ref<System::String> get_UlviTermsUrl();
    static objrt::Ref<System::String> get_UlviPolicyUrl();

#define ULVI_DECLARE_PATH(name, path) static objrt::Ref<System::String> get_##name();
    // Paths are returned as templates. Numbered marks such as {0} are left for the caller to fill
    // by position, and a path that ends in "?" expects the query text straight after it.
    // GetPushNotificationRegisterUrl ends in %@, the Objective-C object mark, where
    // GetUlviLiveDeviceTokenRegisterUrl has {3}, so numbered formatting fills just its first three
    // values.
    ULVI_ENDPOINT_PATHS(ULVI_DECLARE_PATH)
#undef ULVI_DECLARE_PATH
};

// Holds key and file names plus two configured values. The keys are plain C strings, so code that
// needs a runtime string wraps them with String::NewUtf8, as UlviLiveLoginResponse does for its
// dictionary keys.
class UlviBaseConstants : public System::Object
{
    OBJRT_CLASS(UlviBaseConstants, System::Object)

public:
    // Init is empty, so both references stay null until GameLoader::Configure sets them. This
    // differs from UlviBaseDomain, whose strings start empty, so readers here must expect null.
    struct Statics
    {
        objrt::Ref<System::String> s_gameServerClientId;
        objrt::Ref<System::String> s_logType;
        static void Init(Statics&) {}
    };
    static Statics& S() { return objrt::StaticsOf<UlviBaseConstants>(); }

// Being constexpr, each value is fixed at compile time and needs no Statics. The name on the left
// is for C++ code; the text on the right is what ends up in requests, answers and files, so
// changing it changes the data format.
#define ULVI_DECLARE_CONSTANT(name, value) static constexpr const char* name = value;
    // GAME_STATE_FILE has the same text as the literal in GameStateManager::GameStateFileName,
    // which does not use this constant. Changing the local state file's name means changing both.
    ULVI_BASE_CONSTANTS(ULVI_DECLARE_CONSTANT)
#undef ULVI_DECLARE_CONSTANT

    static objrt::Ref<System::String> get_GameServerClientId() { return S().s_gameServerClientId; }
    // Stores the value as given, null included.
    static void set_GameServerClientId(objrt::Ref<System::String> value) { S().s_gameServerClientId = value; }
    static objrt::Ref<System::String> get_LogType() { return S().s_logType; }
    static void set_LogType(objrt::Ref<System::String> value) { S().s_logType = value; }
    // A bare file name without a folder; the caller joins it to a path. A new string is built on
    // each call, as in the getters below.
    static objrt::Ref<System::String> get_TokenFileName() { return System::String::NewUtf8("user.sss"); }
    static objrt::Ref<System::String> get_VersionInfoFileName() { return System::String::NewUtf8("versionInfo.sss"); }
    static objrt::Ref<System::String> get_LocalizationVersionFileName()
    {
        return System::String::NewUtf8("localizationVer.sss");
    }
    // A relative path like those in ULVI_ENDPOINT_PATHS, but kept outside that list, so it has its
    // own registration line in Endpoints.cpp.
    static objrt::Ref<System::String> get_LogDeviceUrl() { return System::String::NewUtf8("live_log/"); }
};
}
