#pragma once
// The game loader and the game-state saver. The loader takes the client from a
// cold start to a loaded game (master data from disk, server time, login or
// session resume, configuration checks) and reports each step to the game's
// IGameLoader. The saver owns the current player record, writes it to the local
// state file whenever it is dirty and holds the default request block.
#include "game/base/Records.h"
#include "game/base/Response.h"
#include "game/base/Service.h"
#include "game/base/Task.h"
#include "game/base/Wire.h"
#include "game/plugins/UlviAction.h"
#include "objrt/coro.h"
#include "objrt/interfaces.h"

namespace Amazon
{
class AmazonS3Client;
class AmazonServiceResult;
}

#include <string>
#include <string_view>

namespace UlviBase
{
class HttpResponse;

enum class GameLoadingStatus : int32_t
{
    None = 0,
    Configured = 1,
    Initializing = 2,
    GetTime = 3,
    Login = 4,
    Connect = 5,
    Connected_As_Guest = 6,
    Connected_As_FB_User = 7,
    Fetched_User_Data = 8,
};

// The game's player handler.
class IGameState : public objrt::Interface
{
    OBJRT_INTERFACE(IGameState)

public:
    virtual objrt::Ref<Player> GetPlayer() = 0;
};

// The game's side of the load: what the loader asks for and what it reports.
class IGameLoader : public objrt::Interface
{
    OBJRT_INTERFACE(IGameLoader)

public:
    virtual void CurrentProgress(GameLoadingStatus status) = 0;
    virtual void LoadingFailed(GameLoadingStatus status, objrt::Ref<ResponseStatus> error) = 0;
    virtual objrt::Ref<IGameState> GetGamePlayerHandler() = 0;
    virtual objrt::Ref<System::String> GetClientAppKey() = 0;
    virtual objrt::Ref<System::String> GetGameServerClientId() = 0;
    virtual objrt::Ref<System::String> GetLogType() = 0;
    virtual objrt::Ref<System::String> GetGameServerBaseUrl() = 0;
    virtual objrt::Ref<System::Type> GetGameMetaManager() = 0;
    virtual void StartGame() = 0;
    virtual void SaveSocialDetails() = 0;
    virtual void ShowPopup(StatusCode code) = 0;
    virtual void GameInitializingProgress(GameLoadingStatus status, int32_t current, int32_t total) = 0;
};

// Where the game state lives in cloud storage (the credentials request's answer).
// The client signs in through the identity pool: the three key fields are not used.
class S3CredentialsResponse : public System::Object
{
    OBJRT_CLASS(S3CredentialsResponse, System::Object)

public:
    objrt::Ref<System::String> access_key;
    objrt::Ref<System::String> secret_key;
    objrt::Ref<System::String> session_token;
    objrt::Ref<System::String> region;
    objrt::Ref<System::String> bucket_name;
    objrt::Ref<System::String> save_path;
    int64_t expire_time;
    void ctor() { System::Object::ctor(); }
};

class PostingToS3RestrictionCheck : public objrt::DelegateOf<void()>
{
    OBJRT_CLASS(PostingToS3RestrictionCheck, objrt::DelegateOf<void()>)
};
class OnAuthenticationDone : public objrt::DelegateOf<void(bool)>
{
    OBJRT_CLASS(OnAuthenticationDone, objrt::DelegateOf<void(bool)>)
};
class OnGameStatePostedToS3 : public objrt::DelegateOf<void(bool)>
{
    OBJRT_CLASS(OnGameStatePostedToS3, objrt::DelegateOf<void(bool)>)
};

class GameStateManager : public CSingleton
{
    OBJRT_CLASS(GameStateManager, CSingleton)

public:
    static constexpr float SYNC_INTERVAL = 60.0f;

    struct Statics
    {
        objrt::Ref<UlviAction> OnRestoreGameStateFail;
        objrt::Ref<OnGameStatePostedToS3> OnStatePosted;
        static void Init(Statics&) {}
    };
    static Statics& S() { return objrt::StaticsOf<GameStateManager>(); }

    objrt::Ref<PostingToS3RestrictionCheck> postingToS3RestrictionCheck;
    objrt::Ref<game::UB_DEFAULT> m_UB_DEFAULT;
    objrt::Ref<Player> m_player;
    // The one loop that saves a dirty player; a new player restarts it.
    objrt::Ref<Task> m_dirtyCheck;
    objrt::Bool is_writing;
    objrt::Bool is_corrupt;
    float m_tLastSync;
    objrt::Bool _isDestroying;
    objrt::Ref<Amazon::AmazonS3Client> _amazonClient;
    objrt::Ref<S3CredentialsResponse> _credentials;
    objrt::Bool _gettingCredentials;
    objrt::Ref<OnAuthenticationDone> onAuthenticationDone;
    objrt::Ref<UlviAction> OnGameStateFetchedFromS3;
    objrt::Bool m_tokenSent;

    // Makes a new default request block.
    void Awake();
    // The periodic post, every SYNC_INTERVAL seconds of game time.
    void Update();
    void OnApplicationPause(bool paused);
    void OnApplicationQuit();
    void OnDestroy();
    static void add_OnStatePosted(objrt::Ref<OnGameStatePostedToS3> handler);
    static void remove_OnStatePosted(objrt::Ref<OnGameStatePostedToS3> handler);

    // Posts the current copy and the day's backup (or runs the restriction hook).
    void PostGameStateOnS3();
    void PostGameStateOnS3(bool ok);
    void PostGameStateOnS3WithoutAdditionalConditions() { PostCopy(false); }
    void PostGameStateBackupOnS3WithoutAdditionalConditions() { PostCopy(true); }
    void RestoreGameStateFromS3();
    void RestoreGameStateFromS3(bool ok);
    void FetchGameStateOnS3();
    void FetchGameStateOnS3(bool ok);
    void FetchGameStateOnS3(objrt::Ref<UlviAction> listener);
    void RestoreComplete(bool ok);
    void FetchComplete(bool ok);
    void GetS3AuthenticationDetails(bool forceRefresh);
    void PostReportStatus(bool ok);
    // The object key of the current copy (or the local day's backup) of the
    // player's state; null without credentials, player id or player token.
    objrt::Ref<System::String> ObjectKey(bool backup);

    void PostCopy(bool backup);
    void PostObjectCallback(objrt::Ref<Amazon::AmazonServiceResult> result);
    void GetObjectCallback(objrt::Ref<Amazon::AmazonServiceResult> result);
    void FetchGameStateCallback(objrt::Ref<Amazon::AmazonServiceResult> result);
    void CredentialsReceived(objrt::Ref<objrt::Array<objrt::Ref<System::Object>>> args);
    void AuthenticationDone(bool ok);
    objrt::Ref<game::UB_DEFAULT> get_UBDefault();
    void set_UBDefault(objrt::Ref<game::UB_DEFAULT> block) { m_UB_DEFAULT = block; }
    objrt::Ref<Player> get_GamePlayer() { return m_player; }
    // Stores the record and starts a dirty-check loop for it.
    void set_GamePlayer(objrt::Ref<Player> player);
    bool get_IsCorrupt() { return is_corrupt; }
    void set_IsCorrupt(bool value) { is_corrupt = value; }
    void UpdateLanguage(uint8_t language) { get_UBDefault()->language = language; }
    // Starts watching, as a task on this component, for the device token of the
    // registration for remote notifications.
    void CheckPushNotificationStatus();
    // Each second until the token was seen: marks it seen once the platform has one.
    objrt::Coro CheckPushToken();
    // The handler on the utility manager's remoteRegistrationDidSucceed (subscribed
    // on waking, removed when destroyed): nothing to do, the token is watched above.
    void PushTokenRecieved(objrt::Ref<System::String> deviceToken);
    objrt::Ref<System::Action<objrt::Ref<System::String>>> PushTokenHandler();

    // The state file's full path: the state folder + "gameState" (in development
    // builds + "_" + the chosen server's name).
    static objrt::Ref<System::String> get_GameStatePath();
    static objrt::Ref<System::String> GameStateFileName();

    // Starts one more dirty-check loop as a task on this component.
    void StartDirtyCheck();
    // Each second: writes the record when it is dirty, not being written and
    // saving is allowed; ends when there is no player.
    objrt::Coro CheckDirtyData();
    // Writes the state file now, whole (a temporary file, then a rename).
    virtual void PersistData();

    // The state file's bytes for a record: encrypted Base64 of the gzip of the
    // JSON of its ToDict.
    static std::string EncodeState(objrt::Ref<Player> player);
    // The JSON text in state-file bytes; raises for bytes that are not one.
    static std::string DecodeState(std::string_view bytes);
};

// The pending social-mapping request, kept for a later social migration.
class MapSocialRequest : public System::Object
{
    OBJRT_CLASS(MapSocialRequest, System::Object)

public:
    objrt::Ref<System::String> name;
    objrt::Ref<System::String> social_id;
    TYPE_SOCIAL social_type;
    void ctor() { System::Object::ctor(); }
};

// A plain answer record of the account service.
class UlviLiveResponse : public System::Object
{
    OBJRT_CLASS(UlviLiveResponse, System::Object)

public:
    objrt::Ref<System::String> status;
    objrt::Ref<System::String> info;
    int32_t status_no;
    objrt::Ref<System::String> token;  // never logged
    objrt::Ref<System::String> game_user_id;
    void ctor() { System::Object::ctor(); }
};

// The account service's login answer and the access info kept on the device.
class UlviLiveLoginResponse : public System::Object
{
    OBJRT_CLASS(UlviLiveLoginResponse, System::Object)

public:
    objrt::Ref<System::String> status;
    objrt::Ref<System::String> game_user_id;
    objrt::Ref<System::String> token;  // never logged
    objrt::Ref<System::String> status_no;
    NetworkType m_networkType;
    objrt::Ref<Dict> _ulviAccessInfo;

    void ctor();
    objrt::Ref<Dict> get_ulvi_access_Info() { return _ulviAccessInfo; }
    void UpdateUlviAccessInfo(NetworkType network);
    objrt::Ref<Dict> GetUlviAccessInfo();
    bool get_IsUserGuest();
};

class GameLoader : public System::Object
{
    OBJRT_CLASS(GameLoader, System::Object)

public:
    struct Statics
    {
        objrt::Ref<GameLoader> s_instance;
        objrt::Ref<UlviAction> OnRestoreGameStateDone;
        objrt::Ref<UlviAction> OnRestoreGameStateFail;
        static void Init(Statics&) {}
    };
    static Statics& S() { return objrt::StaticsOf<GameLoader>(); }

    objrt::Bool m_isConfigured;
    objrt::Ref<IGameLoader> m_gameLoader;
    GameLoadingStatus m_loadingStatus;
    objrt::Ref<GameStateManager> m_gameStateManager;
    objrt::Ref<MetaManager> m_metaDataManager;
    objrt::Ref<UlviLiveLoginResponse> m_ulviResponse;
    objrt::Ref<MapSocialRequest> _currentSocialRequestData;

    void ctor();
    objrt::Ref<MapSocialRequest> get_CurrentSocialRequestData() { return _currentSocialRequestData; }
    objrt::Ref<UlviLiveLoginResponse> get_UlviLiveResponse() { return m_ulviResponse; }

    // Binds the account to a social identity; a refusal because the identity is
    // bound elsewhere asks the game (152), which may then migrate.
    void MapSocial(objrt::Ref<System::String> name, objrt::Ref<System::String> social_id, TYPE_SOCIAL social_type);
    // Switches this device to the account bound to the pending request's identity;
    // without a pending request nothing is sent.
    void MigrateSocial();
    // Moves the account's play rights to this device.
    void MigrateDevice();
    void MapSocialRequestCompleted(objrt::Ref<objrt::Array<objrt::Ref<System::Object>>> args);
    void MigrateSocialRequestCompleted(objrt::Ref<objrt::Array<objrt::Ref<System::Object>>> args);
    void MigrateDeviceRequestCompleted(objrt::Ref<objrt::Array<objrt::Ref<System::Object>>> args);
    void LoginToUlviLiveRequestCompleted(objrt::Ref<objrt::Array<objrt::Ref<System::Object>>> args);
    void UserInfoRequestCompleted(objrt::Ref<objrt::Array<objrt::Ref<System::Object>>>) {}
    // The loader, made on first use.
    static objrt::Ref<GameLoader> get_Instance();
    static void set_Instance(objrt::Ref<GameLoader> loader) { S().s_instance = loader; }
    objrt::Ref<GameStateManager> get_GameStateManager() { return m_gameStateManager; }
    objrt::Ref<MetaManager> get_MetaDataManager() { return m_metaDataManager; }
    void set_MetaDataManager(objrt::Ref<MetaManager> manager) { m_metaDataManager = manager; }
    GameLoadingStatus get_CurrentLoadingStatus() { return m_loadingStatus; }
    objrt::Ref<IGameLoader> get_M_gameLoader() { return m_gameLoader; }

    void Configure(objrt::Ref<IGameLoader> loader);
    void InternalLoadingProgress(int32_t current, int32_t total);
    void LoadGame();
    void retry();
    void RestoreGameStateRequestCompleted(bool success);

    // The steps' callbacks (the server calls' completions).
    void GetTimeRequestCompleted(objrt::Ref<objrt::Array<objrt::Ref<System::Object>>> args);
    void LoginRequestCompleted(objrt::Ref<objrt::Array<objrt::Ref<System::Object>>> args);
    void SessionRequestCompleted(objrt::Ref<objrt::Array<objrt::Ref<System::Object>>> args);
    // The session step on an answer (what its completion runs).
    void OnSessionAnswer(objrt::Ref<HttpResponse> response);

    // The pieces of the answers the steps read. Answers are untrusted: these
    // refuse what does not fit rather than raise.
    // The "time" of a time answer's text, in whole seconds.
    static bool ReadServerTime(std::string_view raw, int64_t* seconds);
    // The login record of a decoded answer; null without one (no block, a block
    // that does not decode, no player key).
    static objrt::Ref<LoginResponse> ReadLoginRecord(objrt::Ref<HttpResponse> response);
    // What the app's version against the live version asks for: FORCE_UPDATE when
    // the major number is lower, PROMPT_UPDATE when the minor one is, else SUCCESS
    // (also for texts that are not dotted versions).
    static StatusCode VersionCheck(std::string_view bundle, std::string_view live);

private:
    // The reports to the game, each also logged as one line ("GameInitializingProgress
    // <status> <current>/<total>", "CurrentProgress <status>", "LoadingFailed <status>
    // <code>", "ShowPopup <code>"), whichever boot scene listens.
    void Failed(StatusCode code);
    void Failed(objrt::Ref<ResponseStatus> status);
    void Failed(objrt::Ref<HttpResponse> response);
    void Progress(int32_t current, int32_t total);
    void Reached(GameLoadingStatus status);
    void AskPopup(StatusCode code);
    void RequestTime();
    void RequestSession();
    objrt::Ref<Player> SaverPlayer();
};
}
