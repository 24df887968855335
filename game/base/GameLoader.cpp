/*
 * Carries a player's saved state between memory, an encrypted local file and S3, and walks the
 * boot sequence that signs the player in. LoadGame takes the player from the game's handler; then
 * each server answer starts the next step: time, login for a player without an id, session, and at
 * last Fetched_User_Data. The saver polls the player's dirty flag to write the file, and uploads
 * that file once it holds credentials. A restore replaces the file and enters the loader again,
 * which repeats LoadGame. m_loadingStatus records the step under way, and retry and the failure
 * reports depend on it.
 */
#include "game/base/GameLoader.h"
#include "plat/files.h"
#include "plat/json.h"

#include "api/services/Debug.h"
#include "api/services/Application.h"
#include "api/services/Notifications.h"
#include "api/services/PlayerPrefs.h"
#include "api/services/Time.h"
#include "game/base/AnalyticsFileManager.h"
#include "game/base/D.h"
#include "game/base/DeploymentSettings.h"
#include "game/base/Encryption.h"
#include "game/base/Endpoints.h"
#include "game/base/Http.h"
#include "game/base/Json.h"
#include "game/base/server/LogMask.h"
#include "game/base/server/ServerService.h"
#include "game/content/SqlText.h"
#include "game/data/meta/TableFile.h"
#include "game/plugins/cloud/AmazonS3.h"
#include "game/plugins/PXUtilServiceManager.h"
#include "game/plugins/UtilityBinding.h"
#include "game/ui/Extensions.h"
#include "game/ui/PopupService.h"
#include "objrt/exceptions.h"
#include "objrt/reflection.h"
#include "objrt/text.h"
#include "System/DateTime.h"
#include "game/base/ManagedText.h"

#include <rapidjson/document.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <charconv>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <vector>

namespace UlviBase
{
using objrt::Ref;
using System::String;
using Args = objrt::Array<Ref<System::Object>>;

namespace
{
using game_text::IsEmpty;
using game_text::Utf8;

// Compares by content, not by reference. Two nulls are equal, but null and an empty text are not,
// so callers test IsEmpty first where that difference matters.
bool SameText(const Ref<String>& a, const Ref<String>& b)
{
    if (!a || !b)
        return !a && !b;
    return a->View() == b->View();
}

// Gives an empty text when the error carries no System::Exception, so the log lines can append the
// result directly.
Ref<String> MessageOf(const objrt::ManagedException& error)
{
    Ref<System::Exception> exception = Ref<System::Exception>(error.Object());
    return exception ? exception->get_Message() : String::NewUtf8("");
}

// Request callbacks receive a loose argument array whose first item is the answer. A null array,
// an empty one or a first item of another type all come back as null, which the callers treat as a
// failed request.
Ref<HttpResponse> ResponseOf(const Ref<Args>& args)
{
    return args && args->Length() > 0 ? (*args)[0].As<HttpResponse>() : nullptr;
}

// The numbers of a dotted version; empty when a component is not a number.
std::vector<long> VersionParts(std::string_view text)
{
    // The length limit rejects oversized text before any parsing. An empty result means "no usable
    // version", and VersionCheck then asks for no update.
    if (text.empty() || text.size() > 64)
        return {};
    std::vector<long> parts;
    size_t start = 0;
    // The bound is <= so that a trailing dot is noticed: for "1.2." the last pass starts at index
    // 4, finds no digits and rejects the whole text. For "1.2" the final start becomes 4, past the
    // size of 3, and the loop ends with {1, 2}.
    while (start <= text.size())
    {
        size_t end = text.find('.', start);
        if (end == std::string_view::npos)
            end = text.size();
        long value = 0;
        auto [p, ec] = std::from_chars(text.data() + start, text.data() + end, value);
        // Rejects a component with no digits, one that overflows, one followed by other characters
        // ("2b") and a negative one, since from_chars accepts a minus sign.
        if (ec != std::errc() || p != text.data() + end || value < 0)
            return {};
        parts.push_back(value);
        start = end + 1;
    }
    return parts;
}

// The login record of a decoded answer; null when the answer carries none (no
// block, a block that does not decode, or one without a player key).
Ref<LoginResponse> LoginRecordOf(const Ref<HttpResponse>& response)
{
    if (!response)
        return nullptr;
    Ref<String> decoded = nullptr;
    // A decoding error is folded into the null result, so callers have one case to handle instead
    // of an exception in a network callback.
    try
    {
        decoded = response->GetDecodedResponse();
    }
    catch (const objrt::ManagedException&)
    {
        return nullptr;
    }
    if (IsEmpty(decoded))
        return nullptr;
    Ref<LoginResponse> r = Json::Read<LoginResponse>(objrt::ToUtf8(decoded));
    // The player key identifies the account in everything that follows, from the stored tokens to
    // the S3 key, so a record without it counts as no record.
    if (!r || IsEmpty(r->player_key))
        return nullptr;
    return r;
}

// Binds a completion method to the loader, so an answer comes back to the same instance whose
// m_loadingStatus describes the step.
Ref<UlviAction> Step(GameLoader* loader, void (GameLoader::*method)(Ref<Args>))
{
    return objrt::NewDelegate<UlviAction>(Ref<GameLoader>(loader), method);
}
}

// ---- saver

void GameStateManager::Awake()
{
    is_writing = false;
    m_UB_DEFAULT = objrt::New<game::UB_DEFAULT>();
    // Starting from the current time delays the first periodic upload by a full SYNC_INTERVAL
    // instead of sending one on the first frame.
    m_tLastSync = VantaEngine::Time::get_time();
    game::PXUtilServiceManager::add_remoteRegistrationDidSucceed(PushTokenHandler());
}

// Builds a new delegate on each call, with the same target and method. Awake and OnDestroy both
// use it so that the handler removed matches the one added.
Ref<System::Action<Ref<String>>> GameStateManager::PushTokenHandler()
{
    return objrt::NewDelegate<System::Action<Ref<String>>>(Ref<GameStateManager>(this),
                                                           &GameStateManager::PushTokenRecieved);
}

void GameStateManager::PushTokenRecieved(Ref<String>)
{
    // The token is read from the platform by CheckPushToken; the utility manager binds it.
}

// Creates the block on demand, so callers may write its fields without a null check even if Awake
// has not run.
Ref<game::UB_DEFAULT> GameStateManager::get_UBDefault()
{
    if (!m_UB_DEFAULT)
        m_UB_DEFAULT = objrt::New<game::UB_DEFAULT>();
    return m_UB_DEFAULT;
}

// Replacing the player also starts a save loop. Passing null is how LoadGame drops a player: the
// loops read m_player on each pass and end once it is null.
void GameStateManager::set_GamePlayer(Ref<Player> player)
{
    m_player = player;
    StartDirtyCheck();
}

Ref<String> GameStateManager::GameStateFileName()
{
    Ref<String> name = String::NewUtf8("gameState");
    // Debug builds keep one state file per chosen server, so switching servers does not overwrite
    // another server's progress: with "curr-server" set to "eu" the name is "gameState_eu".
    // Without a choice, and in other builds, it is "gameState".
    if (VantaEngine::Debug::get_isDebugBuild())
    {
        Ref<String> server = VantaEngine::PlayerPrefs::GetString(String::NewUtf8("curr-server"));
        if (!IsEmpty(server))
            return String::NewUtf8("gameState_" + objrt::ToUtf8(server));
    }
    return name;
}

// Folder and name are joined without a separator, so LocalPath::get_GameStatePath has to end in
// one. FetchGameStateCallback relies on the same thing.
Ref<String> GameStateManager::get_GameStatePath()
{
    return String::NewUtf8(Utf8(LocalPath::get_GameStatePath()) + Utf8(GameStateFileName()));
}

void GameStateManager::StartDirtyCheck()
{
    // Every start adds a loop; the loops share the is_writing guard, so a dirty record is
    // written once whichever loop sees it.
    m_dirtyCheck = Task::Create(Ref<VantaEngine::RiziBehaviour>(this), CheckDirtyData(), true);
}

// Polls about once a second, so several changes within one second cost a single write. The flag is
// read from the current player on each pass, so a replaced player is picked up without restarting
// the loop.
objrt::Coro GameStateManager::CheckDirtyData()
{
    while (m_player)
    {
        Ref<Player> player = m_player;
        // A player with isSaveDisable set keeps its dirty flag, so its changes are written once
        // saving is allowed again.
        if (player->is_dirty && !is_writing && !player->isSaveDisable)
            PersistData();
        co_yield objrt::New<VantaEngine::WaitForSeconds>(1.0f);
    }
}

void GameStateManager::CheckPushNotificationStatus()
{
    Task::Create(Ref<VantaEngine::RiziBehaviour>(this), CheckPushToken(), true);
}

// Looks for the device token once a second until the platform has one. m_tokenSent then ends the
// loop and makes later calls of CheckPushNotificationStatus finish after their log line.
objrt::Coro GameStateManager::CheckPushToken()
{
    D::Log(String::NewUtf8("PXUtilServiceManager CheckPushToken"), false);
    while (!m_tokenSent)
    {
        if (VantaEngine::NotificationServices::get_deviceToken())
            m_tokenSent = true;
        co_yield objrt::New<VantaEngine::WaitForSeconds>(1.0f);
    }
}

// Player to dictionary, to JSON text, to the table file encoding, and last to encrypted text.
// DecodeState undoes the last two steps in reverse order, so a change to either step here needs
// its counterpart there, and existing files would no longer read.
std::string GameStateManager::EncodeState(Ref<Player> player)
{
    std::string json = Utf8(Json::Serialize(player->ToDict()));
    Ref<String> sealed = VantaExtensions::EncryptionExtensions::Encrypt(game::tablefile::Encode(json));
    return Utf8(sealed);
}

// Decrypts first and then removes the table file encoding. The result is the JSON text; building a
// player from it is left to the caller.
std::string GameStateManager::DecodeState(std::string_view bytes)
{
    Ref<String> plain = VantaExtensions::EncryptionExtensions::Decrypt(String::NewUtf8(bytes));
    return game::tablefile::Decode(plain);
}

// Writes the current player to the local file in one blocking call. It does not upload anything:
// PostCopy later reads the file this method leaves behind.
void GameStateManager::PersistData()
{
    Ref<Player> player = m_player;
    if (!player)
        return;
    // Cleared before the state is encoded, so a change made after this point marks the record
    // again and is caught by the next pass of the loop.
    player->is_dirty = false;
    std::string path = Utf8(get_GameStatePath());
    std::error_code ec;
    // The error code is not tested here, since a folder that could not be made shows up as a
    // failure of the write below.
    std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ec);
    // The game's own log (the log file; the console only under VANTA_GAME_LOG): every save
    // would repeat it on the console.
    ::D::Log(String::NewUtf8("final path for saving stream data is" + path), false);
    try
    {
        std::string content = EncodeState(player);
        // Written whole: a reader never sees a half-written state file.
        is_writing = true;
        std::string failure;
        const bool written = plat::ReplaceFile(path, content, failure);
        is_writing = false;
        if (!written)
        {
            plat::ReportWriteError(failure);
            VantaEngine::Debug::Log(String::NewUtf8("Exception occoured while writing" + failure));
        }
    }
    catch (const objrt::ManagedException& error)
    {
        is_writing = false;
        VantaEngine::Debug::Log(objrt::text::Concat(String::NewUtf8("Exception occoured while writing"),
                                                    MessageOf(error)));
    }
}

// ---- saver: lifecycle and cloud copies

namespace
{
// Wraps a saver method as the callback the S3 client expects, so the answer reaches this saver.
Ref<Amazon::AmazonServiceCallback> SaverCallback(GameStateManager* saver,
                                                 void (GameStateManager::*method)(Ref<Amazon::AmazonServiceResult>))
{
    return objrt::NewDelegate<Amazon::AmazonServiceCallback>(Ref<GameStateManager>(saver), method);
}

// An empty text stands for both no result and a result without an exception, so it cannot be used
// to tell success from failure; the callbacks test the result itself.
Ref<String> ErrorText(const Ref<Amazon::AmazonServiceResult>& result)
{
    return result && result->Exception ? result->Exception->get_Message() : String::Empty();
}

// The argument list of the restore events: empty.
Ref<objrt::Array<Ref<System::Object>>> NoArguments()
{
    return objrt::Array<Ref<System::Object>>::New(0);
}

// Raises the saver's own static event. GameLoader has a separate event with the same name, raised
// from its own methods, so a listener has to choose the right one.
void RaiseRestoreFail()
{
    VantaExtensions::DelegateExtensions::InvokeEvent(GameStateManager::S().OnRestoreGameStateFail, NoArguments());
}
}

// Uploads periodically. The interval restarts after each attempt whatever its outcome, so a failed
// or skipped upload is tried again one full SYNC_INTERVAL later, not on the next frame.
void GameStateManager::Update()
{
    if (VantaEngine::Time::get_time() > m_tLastSync + SYNC_INTERVAL)
    {
        PostGameStateOnS3();
        m_tLastSync = VantaEngine::Time::get_time();
    }
}

void GameStateManager::OnApplicationPause(bool paused)
{
    // Uploading before Fetched_User_Data could send a state the server has not yet confirmed for
    // this session, so a pause during boot uploads nothing. The stored key must also exist,
    // because without it there is no account to upload for.
    if (paused && !IsEmpty(game::UtilityBinding::getPlayerKey()) &&
        GameLoader::get_Instance()->get_CurrentLoadingStatus() == GameLoadingStatus::Fetched_User_Data)
        PostGameStateOnS3();
}

// Quitting is treated as a pause, so both take the same conditions for the last upload.
void GameStateManager::OnApplicationQuit()
{
    OnApplicationPause(true);
}

void GameStateManager::OnDestroy()
{
    game::PXUtilServiceManager::remove_remoteRegistrationDidSucceed(PushTokenHandler());
    // Set before the upload below, because PostCopy reads it: a saver on its way out may use
    // credentials it already has, but must not request new ones whose answer would arrive too
    // late.
    _isDestroying = true;
    // At shutdown the host is switched off before it goes, and its coroutines cannot
    // start: the quit has posted the state already.
    Ref<VantaEngine::GameObject> host = get_gameObject();
    if (host && host->get_activeInHierarchy())
        PostGameStateOnS3();
}

void GameStateManager::add_OnStatePosted(Ref<OnGameStatePostedToS3> handler)
{
    objrt::AddHandler(S().OnStatePosted, handler);
}

void GameStateManager::remove_OnStatePosted(Ref<OnGameStatePostedToS3> handler)
{
    objrt::RemoveHandler(S().OnStatePosted, handler);
}

// The handler is copied to a local first, so the null test and the call act on the same delegate
// even if a listener unsubscribes meanwhile.
void GameStateManager::PostReportStatus(bool ok)
{
    if (Ref<OnGameStatePostedToS3> posted = S().OnStatePosted)
        posted->Invoke(ok);
}

void GameStateManager::PostGameStateOnS3()
{
    // An installed check takes over the decision: it is invoked and nothing is uploaded by this
    // call. The bool overload comes through here too, so an upload resumed after authentication
    // meets the same check.
    if (postingToS3RestrictionCheck)
    {
        postingToS3RestrictionCheck->Invoke();
        return;
    }
    // Two uploads of the same file: one under the account's plain key, which restores read, and
    // one under a key that carries the day.
    PostCopy(false);
    PostCopy(true);
}

// Listener for the end of authentication: it resumes the upload that was waiting for credentials,
// or reports that upload as failed.
void GameStateManager::PostGameStateOnS3(bool ok)
{
    if (ok)
        PostGameStateOnS3();
    else
        PostReportStatus(false);
}

// Builds "<save_path>/<token>/<id>". With save_path "saves", token "t1" and id "42" the key is
// "saves/t1/42". Null means that some part is not known yet, and callers then send no request.
Ref<String> GameStateManager::ObjectKey(bool backup)
{
    Ref<Player> player = m_player;
    // A saved state that did not load leaves no player: the device's account is the key's.
    Ref<String> id = player && !IsEmpty(player->game_user_id) ? player->game_user_id : game::UtilityBinding::getPlayerKey();
    if (!_credentials || IsEmpty(id))
        return nullptr;
    Ref<String> token = game::UtilityBinding::getPlayerToken(id);
    if (IsEmpty(token))
        return nullptr;
    std::string key = Utf8(_credentials->save_path) + "/" + Utf8(token) + "/" + Utf8(id);
    // Adds an underscore and the current day as eight digits. Backups made on one day share a key,
    // so the last of them is the one kept, while each new day starts another object.
    if (backup)
        key += Utf8(System::DateTime::get_Now().ToString(u"_yyyyMMdd"));
    return String::NewUtf8(key);
}

// Sends one copy of the saved file, or first asks for credentials. The tests run from the cheapest
// to the most specific: network, credentials, matching account, object key, and last the file
// itself.
void GameStateManager::PostCopy(bool backup)
{
    if (UlviBaseUtilities::IsNetworkNotAvailable())
    {
        PostReportStatus(false);
        return;
    }
    Ref<String> key = game::UtilityBinding::getPlayerKey();
    if (!_credentials)
    {
        if (!_isDestroying && !IsEmpty(key))
        {
            // The upload is not dropped while credentials are fetched: it waits in
            // onAuthenticationDone and is resumed through the bool overload. The cast is needed to
            // choose that overload from those with the same name.
            objrt::AddHandler(onAuthenticationDone,
                              objrt::NewDelegate<OnAuthenticationDone>(
                                  Ref<GameStateManager>(this),
                                  static_cast<void (GameStateManager::*)(bool)>(&GameStateManager::PostGameStateOnS3)));
            GetS3AuthenticationDetails(false);
        }
        return;
    }
    Ref<Player> player = m_player;
    // The player in memory must belong to the account stored on the device. Otherwise one
    // account's progress could be written to the place of another.
    if (!player || IsEmpty(player->game_user_id) || !SameText(player->game_user_id, key))
        return;
    Ref<String> objectKey = ObjectKey(backup);
    if (!objectKey || !_amazonClient)
        return;
    // The bytes come from the disk, already encrypted by EncodeState. Changes still waiting for
    // the save loop are therefore not in this upload.
    std::ifstream in(Utf8(get_GameStatePath()), std::ios::binary);
    if (!in)
        return;
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ::D::Log(String::NewUtf8("Going to make PutObjectRequest with Stream " + std::to_string(bytes.size())), false);
    try
    {
        auto request = objrt::New<Amazon::PostObjectRequest>();
        request->Bucket = _credentials->bucket_name;
        request->Key = objectKey;
        // The request takes a runtime array with a 32-bit length, so the file is copied into it
        // byte by byte.
        request->InputStream = objrt::Array<uint8_t>::New(static_cast<int32_t>(bytes.size()));
        for (size_t i = 0; i < bytes.size(); ++i)
            (*request->InputStream)[static_cast<int32_t>(i)] = static_cast<uint8_t>(bytes[i]);
        _amazonClient->PostObjectAsync(request, SaverCallback(this, &GameStateManager::PostObjectCallback), nullptr);
    }
    catch (const objrt::ManagedException& error)
    {
        VantaEngine::Debug::LogError(objrt::text::Concat(String::NewUtf8("Amazon Exception catched = "), MessageOf(error)));
        PostReportStatus(false);
    }
}

// Runs once for each PostObjectAsync, so a full PostGameStateOnS3 can report success twice: once
// for the plain copy and once for the backup.
void GameStateManager::PostObjectCallback(Ref<Amazon::AmazonServiceResult> result)
{
    if (result && !result->Exception)
    {
        // The one sign that an upload ended: a scripted run waits on it before it quits,
        // so that the store holds the state it then reads back.
        VantaEngine::Debug::Log(String::NewUtf8("S3 Upload Object done"));
        PostReportStatus(true);
    }
    else
        VantaEngine::Debug::LogError(objrt::text::Concat(String::NewUtf8("S3 Upload Object fail "), ErrorText(result)));
}

// Lets just one request run at a time. Callers that add a listener while one is under way are
// served by the same answer, because AuthenticationDone calls the whole list.
void GameStateManager::GetS3AuthenticationDetails(bool forceRefresh)
{
    if (_gettingCredentials)
        return;
    // Set before the request goes out, so that an answer arriving during the call would still find
    // the flag set and clear it last.
    _gettingCredentials = true;
    Ref<UlviAction> done = objrt::NewDelegate<UlviAction>(Ref<GameStateManager>(this), &GameStateManager::CredentialsReceived);
    // Without a network nothing is queued and no answer comes: ask again next time.
    if (!Service::Get<ServerService>()->GetS3GameStateAuthenticationDetails(forceRefresh, done))
        _gettingCredentials = false;
}

void GameStateManager::AuthenticationDone(bool ok)
{
    // The list is taken and cleared before anything is invoked. A listener that needs to wait
    // again can add itself to the new list, and none is called twice for one answer.
    Ref<OnAuthenticationDone> listeners = onAuthenticationDone;
    onAuthenticationDone = nullptr;
    if (listeners)
        listeners->Invoke(ok);
}

void GameStateManager::CredentialsReceived(Ref<objrt::Array<Ref<System::Object>>> args)
{
    // Cleared first, ahead of the checks, so that a refused or unreadable answer does not block
    // the next request.
    _gettingCredentials = false;
    Ref<HttpResponse> response = ResponseOf(args);
    Ref<S3CredentialsResponse> credentials = nullptr;
    // An unsuccessful answer, an empty one and one that fails to decode all leave credentials null
    // and end in the single failure branch below.
    if (response && response->IsSuccess())
    {
        try
        {
            Ref<String> decoded = response->GetDecodedResponse();
            if (!IsEmpty(decoded))
                credentials = Json::Read<S3CredentialsResponse>(objrt::ToUtf8(decoded));
        }
        catch (const objrt::ManagedException&)
        {
            credentials = nullptr;
        }
    }
    // The answer is untrusted: it must name where the state goes.
    if (!credentials || IsEmpty(credentials->bucket_name) || IsEmpty(credentials->region) ||
        IsEmpty(credentials->save_path))
    {
        AuthenticationDone(false);
        return;
    }
    // Kept for later uploads and restores, which skip the request while this is set. It is
    // assigned before the listeners run, since they test it to see whether they can go ahead.
    _credentials = credentials;
    Ref<game::ConfigData> config = UlviBaseUtilities::getConfigData();
    // The pool id comes from the server's configuration when it has one, otherwise from the
    // deployment settings.
    Ref<String> pool = config && !IsEmpty(config->cognito_pool_id) ? config->cognito_pool_id
                                                                   : DeploymentSettings::Get("DefaultIdentityPoolId");
    // Two regions are in play: the identity pool is addressed in US East 1, while the S3 client
    // uses the region named in the answer.
    auto identity = objrt::New<Amazon::CognitoAWSCredentials>(pool, Amazon::RegionEndpoint::get_USEast1());
    _amazonClient = objrt::New<Amazon::AmazonS3Client>(identity,
                                                       Amazon::RegionEndpoint::GetBySystemName(credentials->region));
    AuthenticationDone(true);
}

// Starts the download of the account's state, using the player key and token stored on the device.
// MigrateSocialRequestCompleted therefore stores the new account's values before it calls this.
// With credentials in hand the result arrives in GetObjectCallback.
void GameStateManager::RestoreGameStateFromS3()
{
    Ref<String> key = game::UtilityBinding::getPlayerKey();
    // The credentials the restore asks for are the account's: their request names it by
    // the request block's player key. The loader names the account there only once the
    // saved state has loaded, so the restore the boot offers for a state that did not
    // load would be refused its credentials for good; the device's key names it.
    if (Ref<game::UB_DEFAULT> block = get_UBDefault(); block && IsEmpty(block->player_key) && !IsEmpty(key))
        block->player_key = key;
    if (_credentials)
    {
        // The plain key is used, not the dated one, so a restore always reads the latest upload
        // rather than a backup.
        Ref<String> objectKey = ObjectKey(false);
        if (!objectKey || !_amazonClient)
        {
            // Without the player's id and token there is nothing to restore.
            RaiseRestoreFail();
            RestoreComplete(false);
            return;
        }
        _amazonClient->GetObjectAsync(_credentials->bucket_name, objectKey,
                                      SaverCallback(this, &GameStateManager::GetObjectCallback), nullptr);
        return;
    }
    if (!IsEmpty(key))
    {
        objrt::AddHandler(onAuthenticationDone,
                          objrt::NewDelegate<OnAuthenticationDone>(
                              Ref<GameStateManager>(this),
                              static_cast<void (GameStateManager::*)(bool)>(&GameStateManager::RestoreGameStateFromS3)));
        GetS3AuthenticationDetails(false);
    }
    RaiseRestoreFail();
}

void GameStateManager::RestoreGameStateFromS3(bool ok)
{
    if (ok)
        RestoreGameStateFromS3();
    else
        // No credentials: the restore cannot run. The loader is told, as after a failed
        // download: the boot's restore popup closed when its button was pressed, and with
        // nothing more the boot would wait for good; the loader's popup offers another try.
        RestoreComplete(false);
}

void GameStateManager::GetObjectCallback(Ref<Amazon::AmazonServiceResult> result)
{
    // A response of another type becomes null through As and is handled like a failed download.
    Ref<Amazon::GetObjectResponse> response = result ? result->Response.As<Amazon::GetObjectResponse>() : nullptr;
    if (!result || result->Exception || !response)
    {
        VantaEngine::Debug::Log(ErrorText(result));
        VantaEngine::Debug::LogError(objrt::text::Concat(String::NewUtf8("S3 Download Object fail "), ErrorText(result)));
        RaiseRestoreFail();
        // The loader is told too: the boot's restore popup closed when its button was
        // pressed and nothing else ends its wait; the loader's popup offers another try.
        RestoreComplete(false);
        return;
    }
    std::string path = Utf8(get_GameStatePath());
    std::error_code ec;
    std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ec);
    try
    {
        // The download goes to a ".rs" file first, so a transfer that breaks off leaves the
        // current state file untouched. For "gameState" the order is: write "gameState.rs", move
        // "gameState" to "gameState.bk", then move "gameState.rs" to "gameState".
        response->WriteResponseStreamToFile(String::NewUtf8(path + ".rs"));
        // The replaced file is kept as ".bk"; with no file there is nothing to keep.
        if (std::filesystem::exists(path, ec))
            std::filesystem::rename(path, path + ".bk", ec);
        if (!ec)
            std::filesystem::rename(path + ".rs", path, ec);
        // The renames report through ec and do not throw. Raising an exception here sends their
        // failures down the same path as a failed write.
        if (ec)
            objrt::ThrowOf<System::IO::IOException>(("Unable to replace " + path).c_str());
    }
    catch (const objrt::ManagedException& error)
    {
        response->Dispose();
        VantaEngine::Debug::LogError(objrt::text::Concat(String::NewUtf8("S3 Download Object fail "), MessageOf(error)));
        RaiseRestoreFail();
        RestoreComplete(false);
        return;
    }
    // Disposed before the loader is told, because RestoreComplete leads straight into reading the
    // new file and starting the boot again.
    response->Dispose();
    RestoreComplete(true);
}

// Hands the outcome to the loader, which reloads the player on success or reports the failure to
// the game.
void GameStateManager::RestoreComplete(bool ok)
{
    GameLoader::get_Instance()->RestoreGameStateRequestCompleted(ok);
}

// Like a restore, but for looking at the uploaded state: the download goes to "gameState.temp" and
// neither the current file nor the player is touched.
void GameStateManager::FetchGameStateOnS3()
{
    Ref<String> key = game::UtilityBinding::getPlayerKey();
    if (_credentials)
    {
        Ref<String> objectKey = ObjectKey(false);
        if (!objectKey || !_amazonClient)
            return;
        _amazonClient->GetObjectAsync(_credentials->bucket_name, objectKey,
                                      SaverCallback(this, &GameStateManager::FetchGameStateCallback), nullptr);
        return;
    }
    if (!IsEmpty(key))
    {
        objrt::AddHandler(onAuthenticationDone,
                          objrt::NewDelegate<OnAuthenticationDone>(
                              Ref<GameStateManager>(this),
                              static_cast<void (GameStateManager::*)(bool)>(&GameStateManager::FetchGameStateOnS3)));
        GetS3AuthenticationDetails(false);
    }
}

// Listener for the end of authentication; without credentials there is nothing to download.
void GameStateManager::FetchGameStateOnS3(bool ok)
{
    if (ok)
        FetchGameStateOnS3();
}

void GameStateManager::FetchGameStateOnS3(Ref<UlviAction> listener)
{
    // There is one slot, not a list: a second call before the download ends replaces the first
    // listener. The slot is kept after use, so a later fetch without a listener calls it again.
    OnGameStateFetchedFromS3 = listener;
    FetchGameStateOnS3();
}

void GameStateManager::FetchGameStateCallback(Ref<Amazon::AmazonServiceResult> result)
{
    Ref<Amazon::GetObjectResponse> response = result ? result->Response.As<Amazon::GetObjectResponse>() : nullptr;
    if (!result || result->Exception || !response)
    {
        VantaEngine::Debug::Log(ErrorText(result));
        VantaEngine::Debug::LogError(
            objrt::text::Concat(String::NewUtf8("FetchGameStateCallback --- S3 Download Object fail "), ErrorText(result)));
        return;
    }
    std::string folder = Utf8(LocalPath::get_GameStatePath());
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    try
    {
        // A fixed name, without the server suffix that GameStateFileName may add. FetchComplete
        // passes the same name on, so the two literals must stay equal.
        response->WriteResponseStreamToFile(String::NewUtf8(folder + "gameState.temp"));
    }
    catch (const objrt::ManagedException& error)
    {
        VantaEngine::Debug::LogError(
            objrt::text::Concat(String::NewUtf8("FetchGameStateCallback --- S3 Download Object fail "), MessageOf(error)));
        return;
    }
    response->Dispose();
    FetchComplete(true);
}

void GameStateManager::FetchComplete(bool ok)
{
    if (!OnGameStateFetchedFromS3)
        return;
    // The listener gets three values by position: the success flag, the folder and the file name.
    // Folder and name are separate, so the listener has to join them.
    Ref<Args> list = Args::New(3);
    (*list)[0] = objrt::Box(ok);
    (*list)[1] = LocalPath::get_GameStatePath();
    (*list)[2] = String::NewUtf8("gameState.temp");
    OnGameStateFetchedFromS3->Invoke(list);
}

// ---- loader

void GameLoader::ctor()
{
    System::Object::ctor();
    m_isConfigured = false;
    m_loadingStatus = GameLoadingStatus::None;
    // The saver is fetched once and kept. SaverPlayer still tolerates a null one, but the request
    // steps use it directly.
    m_gameStateManager = Service::Get<GameStateManager>();
}

// Created on first use and kept in the statics, so the saver and the game reach the same loader
// and the same m_loadingStatus.
Ref<GameLoader> GameLoader::get_Instance()
{
    if (!S().s_instance)
        S().s_instance = objrt::New<GameLoader>();
    return S().s_instance;
}

// Reads the player from the saver on each call instead of caching it, because a restore or a key
// mismatch can replace or clear it between two answers.
Ref<Player> GameLoader::SaverPlayer()
{
    return m_gameStateManager ? m_gameStateManager->get_GamePlayer() : nullptr;
}

namespace
{
// Each report to the game is one line of the log: "<report> <status> [<details>]".
void ReportLine(const char* report, GameLoadingStatus status, const std::string& details)
{
    std::string line = std::string(report) + " " + objrt::ToUtf8(objrt::Box(status)->ToString());
    if (!details.empty())
        line += " " + details;
    VantaEngine::Debug::Log(String::NewUtf8(line));
}
}

// The three overloads form a chain: a bare code is wrapped in a status with an empty message, an
// answer gives its own status, and both end in the overload that reports to the game.
void GameLoader::Failed(StatusCode code)
{
    Failed(objrt::New<ResponseStatus>(code, String::Empty()));
}

void GameLoader::Failed(Ref<ResponseStatus> status)
{
    // Without a game loader there is nobody to tell, so the failure is dropped without a log line.
    // Configure(nullptr) brings this state about.
    if (!m_gameLoader)
        return;
    ReportLine("LoadingFailed", m_loadingStatus, std::to_string(static_cast<int32_t>(status->status_no)));
    m_gameLoader->LoadingFailed(m_loadingStatus, status);
}

void GameLoader::Failed(Ref<HttpResponse> response)
{
    // No answer, or one without a status block, is reported as UNKNOWN, so the game always
    // receives a status it can read.
    Ref<ResponseStatus> status = response ? response->status_data : nullptr;
    if (!status)
        status = objrt::New<ResponseStatus>(StatusCode::UNKNOWN, String::Empty());
    Failed(status);
}

void GameLoader::Progress(int32_t current, int32_t total)
{
    if (!m_gameLoader)
        return;
    // The master data's files are many: their load is one line, at its end.
    if (m_loadingStatus != GameLoadingStatus::None || current == total)
        ReportLine("GameInitializingProgress", m_loadingStatus, std::to_string(current) + "/" + std::to_string(total));
    m_gameLoader->GameInitializingProgress(m_loadingStatus, current, total);
}

// Uses m_gameLoader without a test, so callers check it first. AskPopup has the same precondition.
void GameLoader::Reached(GameLoadingStatus status)
{
    ReportLine("CurrentProgress", status, "");
    m_gameLoader->CurrentProgress(status);
}

void GameLoader::AskPopup(StatusCode code)
{
    VantaEngine::Debug::Log(String::NewUtf8("ShowPopup " + std::to_string(static_cast<int32_t>(code))));
    m_gameLoader->ShowPopup(code);
}

// Must come before LoadGame. It copies the game's identifiers into the endpoint statics, creates
// the game's master-data manager and starts its load. m_isConfigured is not set here but by
// InternalLoadingProgress, once that load reports its end.
void GameLoader::Configure(Ref<IGameLoader> loader)
{
    m_gameLoader = loader;
    if (!loader)
        return;
    UlviBaseDomain::set_ClientAppKey(loader->GetClientAppKey());
    UlviBaseConstants::set_GameServerClientId(loader->GetGameServerClientId());
    UlviBaseConstants::set_LogType(loader->GetLogType());
    UlviBaseDomain::set_GameServerBaseUrl(loader->GetGameServerBaseUrl());
    Ref<System::Type> type = loader->GetGameMetaManager();
    objrt::ClassInfo* klass = type ? type->Class() : nullptr;
    Ref<MetaManager> manager = nullptr;
    // The game names its manager as a runtime type, so it is built by reflection. An abstract
    // class cannot be created, and a type that is not a MetaManager gives null from As; both end
    // in the exception below.
    if (klass != nullptr && !klass->IsAbstract())
    {
        Ref<System::Object> made(klass->NewRaw());
        System::Object* exc = nullptr;
        objrt::reflection::RunDefaultCtor(made.Raw(), &exc);
        // An object whose constructor failed is not taken over, so a half-built manager never
        // becomes the current one.
        if (exc == nullptr)
            manager = made.As<MetaManager>();
    }
    // Thrown before m_metaDataManager is assigned, so an earlier manager stays in place. The game
    // loader and identifiers set above keep their new values.
    if (!manager)
        objrt::ThrowArgument("GetGameMetaManager does not name a master-data manager.");
    m_metaDataManager = manager;
    m_metaDataManager->LoadFromDisk();
}

void GameLoader::InternalLoadingProgress(int32_t current, int32_t total)
{
    // The end of the load is recognised by current == total while the status is still None: 40/40
    // configures the loader and 39/40 does not. Later steps have another status, so their progress
    // cannot set the flag.
    if (m_loadingStatus == GameLoadingStatus::None && current == total)
        m_isConfigured = true;
    Progress(current, total);
}

// Entry point of the boot, also reached from retry and after a restore. It sets the saver's
// player, checks that player against the account stored on the device and then asks for the server
// time, from which the other steps follow.
void GameLoader::LoadGame()
{
    if (!m_isConfigured)
    {
        VantaEngine::Debug::Log(String::NewUtf8("Game Loader is not configured. Please configure it first"));
        Failed(StatusCode::GAME_LOADER_NOT_CONFIGURED);
        return;
    }
    try
    {
        Ref<IGameState> handler = m_gameLoader ? m_gameLoader->GetGamePlayerHandler() : nullptr;
        if (handler)
        {
            // Set before the comparison, because the check below reads the player back through
            // SaverPlayer.
            m_gameStateManager->set_GamePlayer(handler->GetPlayer());
            Ref<String> stored = game::UtilityBinding::getPlayerKey();
            Ref<Player> player = SaverPlayer();
            Ref<String> id = player ? player->game_user_id : nullptr;
            // A mismatch needs both values: a new device has no stored key and a new player has no
            // id, and either may go on. Stored "42" with id "42" passes; stored "42" with id "57"
            // is refused.
            if (!IsEmpty(stored) && !IsEmpty(id) && !SameText(stored, id))
            {
                // Dropping the player makes the save loops end at their next check, so the other
                // account's state is not kept up to date under this device's key.
                m_gameStateManager->set_GamePlayer(nullptr);
                Failed(StatusCode::GAME_STATE_PLAYER_KEY_MISMATCH);
                return;
            }
        }
        if (!UlviBaseUtilities::IsNetworkNotAvailable())
            RequestTime();
        else
            Failed(StatusCode::CONNECTION_PROBLEM);
    }
    catch (const objrt::ManagedException& error)
    {
        VantaEngine::Debug::Log(MessageOf(error));
        m_gameStateManager->set_IsCorrupt(true);
        Failed(StatusCode::GAME_STATE_NOT_LOADED);
    }
}

void GameLoader::RequestTime()
{
    // The status is set before the request, so a failure is reported under this step and retry
    // returns to it. RequestSession follows the same order.
    m_loadingStatus = GameLoadingStatus::GetTime;
    Service::Get<ServerService>()->GetTime(0, Step(this, &GameLoader::GetTimeRequestCompleted));
}

// Shared by the path of a known player, the path after a login and retry. It relies on the request
// block already naming the account.
void GameLoader::RequestSession()
{
    m_loadingStatus = GameLoadingStatus::Connect;
    Service::Get<ServerService>()->Session(1, Step(this, &GameLoader::SessionRequestCompleted));
    Progress(2, 3);
}

void GameLoader::GetTimeRequestCompleted(Ref<Args> args)
{
    Ref<HttpResponse> response = ResponseOf(args);
    Ref<String> raw = response ? response->get_ResponseData() : nullptr;
    int64_t t = 0;
    // Success is judged by a readable "time" value, not by the answer's status. Everything else
    // goes to Failed, which passes on the answer's own status if there is one.
    bool found = !IsEmpty(raw) && ReadServerTime(objrt::ToUtf8(raw), &t);
    if (!found)
    {
        Failed(response);
        return;
    }
    Ref<Player> player = SaverPlayer();
    if (!player)
    {
        // Nothing to log in with: the game gave no handler and no player was set.
        Failed(StatusCode::GAME_STATE_NOT_LOADED);
        return;
    }
    // The old value has to be moved before it is overwritten: with a last time of 100 and a server
    // time of 250, previous becomes 100 and last becomes 250.
    player->previous_online_time = player->last_online_time;
    player->last_online_time = t;
    player->set_server_time(static_cast<double>(t));

    // A player with an id already has an account and goes straight to the session. One without an
    // id needs a login first, which creates the id.
    if (player->game_user_id)
    {
        // The block identifies the account in requests, so it is filled from the saved player
        // before the session request is made.
        Ref<game::UB_DEFAULT> block = m_gameStateManager->get_UBDefault();
        block->player_key = player->game_user_id;
        block->server_identifier = player->server_identifier;
        block->account_type = objrt::Box(player->account_type)->ToString();
        RequestSession();
        return;
    }
    // A new player has no earlier visit, so both times become the server's: with a time of 250 the
    // absence is 0 seconds, not the span since an unset value.
    player->previous_online_time = t;
    m_loadingStatus = GameLoadingStatus::Login;
    Service::Get<ServerService>()->Login(1, t, Step(this, &GameLoader::LoginRequestCompleted));
    Progress(1, 3);
}

// Takes over a newly created account. The request block, the player and the device's stored keys
// are all filled before the session request is sent.
void GameLoader::LoginRequestCompleted(Ref<Args> args)
{
    Ref<HttpResponse> response = ResponseOf(args);
    if (!response || !response->IsSuccess())
    {
        Failed(response);
        return;
    }
    Ref<LoginResponse> r = LoginRecordOf(response);
    Ref<Player> player = SaverPlayer();
    if (!r || !player)
    {
        // A success that carries no login record cannot be taken over.
        Failed(!player ? StatusCode::GAME_STATE_NOT_LOADED : StatusCode::UNKNOWN);
        return;
    }
    Ref<game::UB_DEFAULT> block = m_gameStateManager->get_UBDefault();
    block->player_key = r->player_key;
    block->server_identifier = r->server_identifier;
    player->server_identifier = r->server_identifier;
    player->processServerResponse(r);

    game::UtilityBinding::storePlayerKey(r->player_key);
    // The token is stored under the player key, and ObjectKey looks it up the same way to build
    // the S3 path.
    game::UtilityBinding::storePlayerToken(r->player_key, r->player_token);
    game::UtilityBinding::storeSessionToken(r->player_key, r->session_token);
    Analytics::UlviBaseTracking::TrackInstall();

    RequestSession();
    // RequestSession has already set the status to Connect at this point, so the step reported
    // here matches m_loadingStatus.
    if (m_gameLoader)
        Reached(GameLoadingStatus::Connect);
}

void GameLoader::SessionRequestCompleted(Ref<Args> args)
{
    OnSessionAnswer(ResponseOf(args));
}

// Last step of the boot. Each early return leaves the status at Connect, so retry repeats just the
// session request and not the whole sequence.
void GameLoader::OnSessionAnswer(Ref<HttpResponse> response)
{
    if (!response || !response->IsSuccess())
    {
        // Play on another device is a question for the player and not a loading failure, so it
        // opens a popup and LoadingFailed is not called.
        if (response && response->get_Status() == StatusCode::PLAYING_FROM_OTHER_DEVICE)
        {
            if (m_gameLoader)
                AskPopup(StatusCode::PLAYING_FROM_OTHER_DEVICE);
        }
        else
            Failed(response);
        return;
    }
    Ref<LoginResponse> r = LoginRecordOf(response);
    Ref<game::ConfigData> config = response->GetConfigData();
    Ref<Player> player = SaverPlayer();
    // Both parts are needed: the record updates the player, and the configuration carries the live
    // version, the languages and the identity pool used for S3.
    if (!r || !config)
    {
        Failed(StatusCode::UNKNOWN);
        return;
    }
    if (!player)
    {
        Failed(StatusCode::GAME_STATE_NOT_LOADED);
        return;
    }
    player->processServerResponse(r);
    UlviBaseUtilities::setConfigData(config);
    // The boot stops here until the game has dealt with the reset.
    if (r->reset_data == 1)
    {
        if (m_gameLoader)
            AskPopup(StatusCode::GAME_STATE_RESET);
        return;
    }
    if (!IsEmpty(config->live_version))
    {
        StatusCode update = VersionCheck(Utf8(game::UtilityBinding::getBundleVersion()), Utf8(config->live_version));
        // A suggested update shows its popup and the boot goes on behind it. A forced one ends the
        // boot here, even when there is no game loader to show the popup.
        if (update != StatusCode::SUCCESS && m_gameLoader)
            AskPopup(update);
        if (update == StatusCode::FORCE_UPDATE)
            return;
    }
    if (!IsEmpty(config->languages))
        VantaEngine::PlayerPrefs::SetString(String::NewUtf8("language_enable"), config->languages);
    // The phone's language may be enabled now.
    if (Ref<game::SqlText> texts = Service::Get<game::SqlText>(); !texts->IsInit())
        texts->LoadLanguageSetting();

    // The last check before the game counts as loaded: a player has to be set and the master data
    // has to be in memory. The first condition that fails decides the code.
    StatusCode code = StatusCode::SUCCESS;
    if (!SaverPlayer())
        code = StatusCode::GAME_STATE_NOT_LOADED;
    else if (!m_metaDataManager || !m_metaDataManager->IsMetaDataLoaded())
        code = StatusCode::META_DATA_NOT_LOADED;
    if (code != StatusCode::SUCCESS)
    {
        Failed(code);
        return;
    }
    // From this status on, OnApplicationPause may upload the state and retry does nothing. It is
    // set before the two reports, because Progress passes it on.
    m_loadingStatus = GameLoadingStatus::Fetched_User_Data;
    Progress(3, 3);
    if (m_gameLoader)
        Reached(GameLoadingStatus::Fetched_User_Data);
}

// ---- social mapping and migration

void UlviLiveLoginResponse::ctor()
{
    System::Object::ctor();
    m_networkType = NetworkType::None;
    // Starts with an empty dictionary so that UpdateUlviAccessInfo can clear and fill it without a
    // null check.
    _ulviAccessInfo = objrt::New<Dict>();
}

void UlviLiveLoginResponse::UpdateUlviAccessInfo(NetworkType network)
{
    m_networkType = network;
    // Nothing is saved when both values are empty, so an answer without an account does not wipe
    // the stored access data. One of the two is enough. The network type is remembered in either
    // case.
    if (IsEmpty(token) && IsEmpty(game_user_id))
        return;
    _ulviAccessInfo->Clear();
    _ulviAccessInfo->set_Item(String::NewUtf8(UlviBaseConstants::KEY_ULVI_ACCESS_TOKEN), token);
    _ulviAccessInfo->set_Item(String::NewUtf8(UlviBaseConstants::KEY_ULVI_USER_ID), game_user_id);
    _ulviAccessInfo->set_Item(String::NewUtf8(UlviBaseConstants::KEY_ULVI_LAST_BIND_NETWORK),
                              objrt::Box(static_cast<int32_t>(network)));
    UlviBaseUtilities::SaveUlviAccessInfo(_ulviAccessInfo);
}

// Replaces the dictionary in memory with the stored one. get_IsUserGuest looks only at memory, so
// call this first on a fresh object.
Ref<Dict> UlviLiveLoginResponse::GetUlviAccessInfo()
{
    _ulviAccessInfo = UlviBaseUtilities::GetUlviAccessInfo();
    return _ulviAccessInfo;
}

bool UlviLiveLoginResponse::get_IsUserGuest()
{
    // No data and no recorded network both mean "not a guest"; just an explicit Guest value gives
    // true.
    if (!_ulviAccessInfo || _ulviAccessInfo->get_Count() == 0)
        return false;
    Ref<System::Object> value = nullptr;
    if (!_ulviAccessInfo->TryGetValue(String::NewUtf8(UlviBaseConstants::KEY_ULVI_LAST_BIND_NETWORK), value))
        return false;
    // Matches the way UpdateUlviAccessInfo stores the network, as a boxed 32-bit number and not as
    // the enum.
    return StrictCast<int32_t>(String::NewUtf8(UlviBaseConstants::KEY_ULVI_LAST_BIND_NETWORK), value) ==
           static_cast<int32_t>(NetworkType::Guest);
}

void GameLoader::MapSocial(Ref<String> name, Ref<String> social_id, TYPE_SOCIAL social_type)
{
    auto request = objrt::New<MapSocialRequest>();
    request->name = name;
    request->social_id = social_id;
    request->social_type = social_type;
    // Kept for MigrateSocial. If the social account proves to be bound already, the player can
    // choose to move to it, and the same name, id and type are sent again.
    _currentSocialRequestData = request;
    // The polling indicator shows where the popup service runs; none is made for it.
    Ref<game::PopupService> popups = Service::Find<game::PopupService>();
    if (popups)
        popups->ShowPolling();
    // Each way out without an answer, a request that was not queued or an exception, has to hide
    // the indicator here, since only the completion method would hide it otherwise.
    try
    {
        // Without a network nothing is queued and no answer will hide the indicator.
        if (!Service::Get<ServerService>()->MapSocial(name, social_id, social_type, 0,
                                                      Step(this, &GameLoader::MapSocialRequestCompleted)) &&
            popups)
            popups->HidePolling();
    }
    catch (const objrt::ManagedException& error)
    {
        D::Error(MessageOf(error), false);
        if (popups)
            popups->HidePolling();
    }
}

void GameLoader::MapSocialRequestCompleted(Ref<Args> args)
{
    // Hidden before the answer is looked at, so all the branches below leave the screen free.
    if (Ref<game::PopupService> popups = Service::Find<game::PopupService>())
        popups->HidePolling();
    Ref<HttpResponse> response = ResponseOf(args);
    if (response && response->IsSuccess())
    {
        Ref<LoginResponse> r = LoginRecordOf(response);
        Ref<Player> player = SaverPlayer();
        if (!r || !player)
        {
            Failed(!player ? StatusCode::GAME_STATE_NOT_LOADED : StatusCode::UNKNOWN);
            return;
        }
        player->processServerResponse(r);
        if (m_gameLoader)
        {
            // The social details are saved before the game starts, so StartGame already finds them
            // in place.
            m_gameLoader->SaveSocialDetails();
            m_gameLoader->StartGame();
        }
        return;
    }
    // The popup takes the place of a failure report: the player decides whether to move to the
    // account that is already bound.
    if (response && response->get_Status() == StatusCode::SOCIAL_ALREADY_BOUND)
    {
        if (m_gameLoader)
            AskPopup(StatusCode::SOCIAL_ALREADY_BOUND);
        return;
    }
    Failed(response);
}

void GameLoader::MigrateSocial()
{
    // Needs an earlier MapSocial call, whose data it sends again. Without one it only logs.
    Ref<MapSocialRequest> request = _currentSocialRequestData;
    if (!request)
    {
        VantaEngine::Debug::Log(String::NewUtf8("MigrateSocial without a pending social mapping"));
        return;
    }
    Service::Get<ServerService>()->MigrateSocial(request->name, request->social_id, request->social_type, 0,
                                                 Step(this, &GameLoader::MigrateSocialRequestCompleted));
}

// Moves this device to the account the social id belongs to. The order matters: the stored keys
// come first, then the player and the request block, and last the restore, which reads them to
// find the account's state.
void GameLoader::MigrateSocialRequestCompleted(Ref<Args> args)
{
    Ref<HttpResponse> response = ResponseOf(args);
    Ref<LoginResponse> r = response && response->IsSuccess() ? LoginRecordOf(response) : nullptr;
    Ref<Player> player = SaverPlayer();
    if (!r || !player)
    {
        VantaEngine::Debug::Log(String::NewUtf8("MigrateSocial failed"));
        // An answer that succeeded but could not be used gets a code chosen here, since its own
        // status would say success. One that failed passes its own status on.
        if (response && response->IsSuccess())
            Failed(!player ? StatusCode::GAME_STATE_NOT_LOADED : StatusCode::UNKNOWN);
        else
            Failed(response);
        VantaExtensions::DelegateExtensions::InvokeEvent(S().OnRestoreGameStateFail, NoArguments());
        return;
    }
    std::string decoded = Utf8(response->GetDecodedResponse());
    // The tokens in the answer are masked before the text reaches the log.
    VantaEngine::Debug::Log(String::NewUtf8("MigrateSocial successful response = " + logmask::MaskAnswerTokens(decoded)));
    game::UtilityBinding::storePlayerKey(r->player_key);
    game::UtilityBinding::storePlayerToken(r->player_key, r->player_token);
    game::UtilityBinding::storeSessionToken(r->player_key, r->session_token);
    player->processServerResponse(r);
    player->server_identifier = r->server_identifier;

    // The answer's account with this device's own values.
    Ref<game::UB_DEFAULT> block = Json::Read<game::UB_DEFAULT>(decoded);
    if (!block)
        block = objrt::New<game::UB_DEFAULT>();
    // The device's values are copied from the old block first, and the account fields are written
    // after them, so the new account's key and server win.
    block->SetClientValues(m_gameStateManager->get_UBDefault());
    block->player_key = r->player_key;
    block->server_identifier = r->server_identifier;
    // The answer has a number. Casting it to the enum before boxing gives the same text form that
    // GetTimeRequestCompleted puts into the block.
    block->account_type = objrt::Box(static_cast<AccountType>(r->account_type))->ToString();
    m_gameStateManager->set_UBDefault(block);

    if (m_gameLoader)
        m_gameLoader->SaveSocialDetails();
    m_gameStateManager->RestoreGameStateFromS3();
    player->previous_online_time = player->last_online_time;
    // Marks the player for the save loop, so that the values taken from the answer reach the file.
    player->is_dirty = true;
}

void GameLoader::MigrateDevice()
{
    Service::Get<ServerService>()->MigrateDevice(0, Step(this, &GameLoader::MigrateDeviceRequestCompleted));
}

// Restores the account's state after the server has accepted the device. Unlike the social
// migration it stores no new keys: the restore runs with those already on the device.
void GameLoader::MigrateDeviceRequestCompleted(Ref<Args> args)
{
    Ref<HttpResponse> response = ResponseOf(args);
    Ref<LoginResponse> r = response && response->IsSuccess() ? LoginRecordOf(response) : nullptr;
    Ref<Player> player = SaverPlayer();
    if (!r || !player)
    {
        VantaEngine::Debug::Log(String::NewUtf8("MigrateDevice failed"));
        if (response && response->IsSuccess())
            Failed(!player ? StatusCode::GAME_STATE_NOT_LOADED : StatusCode::UNKNOWN);
        else
            Failed(response);
        return;
    }
    VantaEngine::Debug::Log(
        String::NewUtf8("MigrateDevice successful response " + logmask::MaskAnswerTokens(Utf8(response->GetDecodedResponse()))));
    m_gameStateManager->RestoreGameStateFromS3();
    // Moved before last_online_time is overwritten in the next line; the other way round both
    // would hold the new login time and the length of the absence would be lost.
    player->previous_online_time = player->last_online_time;
    player->last_online_time = r->last_login;
    player->is_dirty = true;
}

// Logs the answer and passes on a failure. A success needs no further step here.
void GameLoader::LoginToUlviLiveRequestCompleted(Ref<Args> args)
{
    Ref<HttpResponse> response = ResponseOf(args);
    std::string raw = response ? Utf8(response->get_ResponseData()) : std::string();
    VantaEngine::Debug::Log(String::NewUtf8("loginToUlviLiveRequestCompleted Response =  " + logmask::MaskAnswerTokens(raw)));
    if (!response || !response->IsSuccess())
        Failed(response);
}

bool GameLoader::ReadServerTime(std::string_view raw, int64_t* seconds)
{
    rapidjson::Document doc;
    // The iterative parser keeps its state on the heap, so a deeply nested answer cannot exhaust
    // the call stack as recursive parsing could.
    doc.Parse<rapidjson::kParseIterativeFlag>(raw.data(), raw.size());
    if (doc.HasParseError() || !doc.IsObject())
        return false;
    auto* it = plat::Member(doc, "time");
    // A number written as text, such as "250", is refused. *seconds is left unwritten whenever the
    // result is false.
    if (!it || !it->IsNumber())
        return false;
    *seconds = it->IsInt64() ? it->GetInt64() : WholeSeconds(it->GetDouble());
    return true;
}

// Gives callers outside the anonymous namespace the same reading of a login record that the
// loader's own steps use.
Ref<LoginResponse> GameLoader::ReadLoginRecord(Ref<HttpResponse> response)
{
    return LoginRecordOf(response);
}

// Only the first two components decide. Bundle "1.9" with live "2.0" forces an update, "1.2.3"
// with "1.3" suggests one, and "1.2.3" with "1.2.5" counts as current. A bundle that is newer than
// the live version, or a version that cannot be read, asks for nothing.
StatusCode GameLoader::VersionCheck(std::string_view bundle, std::string_view live)
{
    std::vector<long> liveParts = VersionParts(live);
    std::vector<long> app = VersionParts(bundle);
    // Vectors compare component by component, and a shorter one that is a prefix counts as
    // smaller. Both are non-empty past this line, so reading index 0 below is valid.
    if (liveParts.empty() || app.empty() || !(app < liveParts))
        return StatusCode::SUCCESS;
    if (app[0] < liveParts[0])
        return StatusCode::FORCE_UPDATE;
    // A version without a minor part ranks below minor 0: bundle "1" with live "1.0" compares -1
    // to 0 and gives PROMPT_UPDATE.
    long appMinor = app.size() > 1 ? app[1] : -1;
    long liveMinor = liveParts.size() > 1 ? liveParts[1] : -1;
    if (app[0] == liveParts[0] && appMinor < liveMinor)
        return StatusCode::PROMPT_UPDATE;
    return StatusCode::SUCCESS;
}

// Starts again at the step that failed. Login goes back to the time request because the login call
// needs a fresh server time, which only GetTimeRequestCompleted supplies.
void GameLoader::retry()
{
    switch (m_loadingStatus)
    {
    case GameLoadingStatus::None: LoadGame(); break;
    case GameLoadingStatus::GetTime:
    case GameLoadingStatus::Login: RequestTime(); break;
    case GameLoadingStatus::Connect: RequestSession(); break;
    // Includes Fetched_User_Data, where the boot is complete and there is nothing to repeat.
    default: break;
    }
}

// Called by the saver when a restore ends. On success the state file has been replaced, so the
// player is read from the game's handler again and the boot starts over.
void GameLoader::RestoreGameStateRequestCompleted(bool success)
{
    VantaEngine::Debug::Log(String::NewUtf8(std::string("RestoreGameStateRequestCompleted ") +
                                            (success ? "True" : "False")));
    if (!success)
    {
        // The game is told first through LoadingFailed and after that through the loader's static
        // event, so listeners of the event find the failure already reported.
        Failed(StatusCode::GAME_STATE_NOT_LOADED);
        VantaExtensions::DelegateExtensions::InvokeEvent(S().OnRestoreGameStateFail, NoArguments());
        return;
    }
    try
    {
        Ref<IGameState> handler = m_gameLoader ? m_gameLoader->GetGamePlayerHandler() : nullptr;
        if (handler)
        {
            Ref<Player> p = handler->GetPlayer();
            Ref<Player> current = SaverPlayer();
            // A state restored after the saved one failed to load has no player to match.
            if (p && (!current || SameText(p->game_user_id, current->game_user_id)))
                m_gameStateManager->set_GamePlayer(p);
            else
                Failed(StatusCode::GAME_STATE_NOT_LOADED);
        }
    }
    catch (const objrt::ManagedException& error)
    {
        VantaEngine::Debug::Log(MessageOf(error));
        m_gameStateManager->set_IsCorrupt(true);
        Failed(StatusCode::GAME_STATE_NOT_LOADED);
        return;
    }
    // Reset before LoadGame, so that a failure in it is reported as None and retry leads back to
    // LoadGame rather than to the step reached before the restore.
    m_loadingStatus = GameLoadingStatus::None;
    LoadGame();
    // Raised once LoadGame returns, which means that the restored state has been handed over and
    // not that the boot is complete: the server's answers are still to come.
    VantaExtensions::DelegateExtensions::InvokeEvent(S().OnRestoreGameStateDone, NoArguments());
}
}

using namespace objrt::attrs;

// Repeats the enum's numbers by hand, so a change to the enum has to be made here as well.
OBJRT_REGISTER(UlviBase::GameLoadingStatus, "UlviBase", "GameLoadingStatus")
{
    // The loader itself moves through None, GetTime, Login, Connect and Fetched_User_Data.
    c.Enum({{"None", 0},
            {"Configured", 1},
            {"Initializing", 2},
            {"GetTime", 3},
            {"Login", 4},
            {"Connect", 5},
            {"Connected_As_Guest", 6},
            {"Connected_As_FB_User", 7},
            {"Fetched_User_Data", 8}});
}

OBJRT_REGISTER(UlviBase::IGameState, "UlviBase", "IGameState")
{
    using T = UlviBase::IGameState;
    // The interface has no code of its own to call: the game supplies GetPlayer, and LoadGame
    // expects it to throw when the saved state cannot be read.
    c.Method("GetPlayer", &T::GetPlayer, Public | Virtual | Abstract);
}

OBJRT_REGISTER(UlviBase::IGameLoader, "UlviBase", "IGameLoader")
{
    using T = UlviBase::IGameLoader;
    // The game implements all of these. Configure calls the identifier getters once and keeps
    // their results, so later changes in the game's answers are not seen until it is configured
    // again.
    c.Method("CurrentProgress", &T::CurrentProgress, Public | Virtual | Abstract);
    c.Method("LoadingFailed", &T::LoadingFailed, Public | Virtual | Abstract);
    c.Method("GetGamePlayerHandler", &T::GetGamePlayerHandler, Public | Virtual | Abstract);
    c.Method("GetClientAppKey", &T::GetClientAppKey, Public | Virtual | Abstract);
    c.Method("GetGameServerClientId", &T::GetGameServerClientId, Public | Virtual | Abstract);
    c.Method("GetLogType", &T::GetLogType, Public | Virtual | Abstract);
    c.Method("GetGameServerBaseUrl", &T::GetGameServerBaseUrl, Public | Virtual | Abstract);
    c.Method("GetGameMetaManager", &T::GetGameMetaManager, Public | Virtual | Abstract);
    c.Method("StartGame", &T::StartGame, Public | Virtual | Abstract);
    c.Method("SaveSocialDetails", &T::SaveSocialDetails, Public | Virtual | Abstract);
    c.Method("ShowPopup", &T::ShowPopup, Public | Virtual | Abstract);
    c.Method("GameInitializingProgress", &T::GameInitializingProgress, Public | Virtual | Abstract);
}

OBJRT_REGISTER(UlviBase::S3CredentialsResponse, "UlviBase", "S3CredentialsResponse")
{
    using T = UlviBase::S3CredentialsResponse;
    // CredentialsReceived insists on region, bucket_name and save_path; the other fields may be
    // empty without the answer being refused.
    c.Field("access_key", &T::access_key, Public);
    c.Field("secret_key", &T::secret_key, Public);
    c.Field("session_token", &T::session_token, Public);
    c.Field("region", &T::region, Public);
    c.Field("bucket_name", &T::bucket_name, Public);
    c.Field("save_path", &T::save_path, Public);
    c.Field("expire_time", &T::expire_time, Public);
    c.Ctor<void()>(&T::ctor);
}

OBJRT_REGISTER(UlviBase::PostingToS3RestrictionCheck, "UlviBase", "PostingToS3RestrictionCheck")
{
    objrt::RegisterDelegateClass(c);
}

OBJRT_REGISTER(UlviBase::OnAuthenticationDone, "UlviBase", "OnAuthenticationDone")
{
    objrt::RegisterDelegateClass(c);
}

OBJRT_REGISTER(UlviBase::OnGameStatePostedToS3, "UlviBase", "OnGameStatePostedToS3")
{
    objrt::RegisterDelegateClass(c);
}

OBJRT_REGISTER(UlviBase::GameStateManager, "UlviBase", "GameStateManager")
{
    using T = UlviBase::GameStateManager;
    // Static, so listeners stay subscribed even when the saver object is replaced.
    c.StaticField("OnRestoreGameStateFail", &T::Statics::OnRestoreGameStateFail, Public);
    c.StaticField("OnStatePosted", &T::Statics::OnStatePosted, Private);
    c.Field("postingToS3RestrictionCheck", &T::postingToS3RestrictionCheck, Public);
    c.Field("m_UB_DEFAULT", &T::m_UB_DEFAULT, Public);
    c.Field("m_player", &T::m_player, Private);
    c.Field("m_dirtyCheck", &T::m_dirtyCheck, Private);
    c.Field("is_writing", &T::is_writing, Private);
    c.Field("is_corrupt", &T::is_corrupt, Private);
    c.Field("m_tLastSync", &T::m_tLastSync, Private);
    c.Field("_isDestroying", &T::_isDestroying, Private);
    c.Field("_amazonClient", &T::_amazonClient, Private);
    c.Field("_credentials", &T::_credentials, Private);
    c.Field("_gettingCredentials", &T::_gettingCredentials, Private);
    c.Field("onAuthenticationDone", &T::onAuthenticationDone, Private);
    c.Field("OnGameStateFetchedFromS3", &T::OnGameStateFetchedFromS3, Private);
    c.Field("m_tokenSent", &T::m_tokenSent, Private);
    c.Method("Update", &T::Update, Private);
    c.Method("OnApplicationPause", &T::OnApplicationPause, Private);
    c.Method("OnApplicationQuit", &T::OnApplicationQuit, Private);
    c.Method("OnDestroy", &T::OnDestroy, Private);
    c.Method("add_OnStatePosted", &T::add_OnStatePosted, Public);
    c.Method("remove_OnStatePosted", &T::remove_OnStatePosted, Public);
    // Three names are overloaded, and a plain member pointer would be ambiguous. Each cast picks
    // one signature, so a new overload needs its own line with its own cast.
    c.Method("PostGameStateOnS3", static_cast<void (T::*)()>(&T::PostGameStateOnS3), Public);
    c.Method("RestoreGameStateFromS3", static_cast<void (T::*)()>(&T::RestoreGameStateFromS3), Public);
    c.Method("FetchGameStateOnS3", static_cast<void (T::*)()>(&T::FetchGameStateOnS3), Public);
    c.Method("PostGameStateOnS3", static_cast<void (T::*)(bool)>(&T::PostGameStateOnS3), Public);
    c.Method("PostGameStateOnS3WithoutAdditionalConditions", &T::PostGameStateOnS3WithoutAdditionalConditions, Public);
    c.Method("PostGameStateBackupOnS3WithoutAdditionalConditions",
             &T::PostGameStateBackupOnS3WithoutAdditionalConditions, Public);
    c.Method("RestoreGameStateFromS3", static_cast<void (T::*)(bool)>(&T::RestoreGameStateFromS3), Public);
    c.Method("FetchGameStateOnS3", static_cast<void (T::*)(bool)>(&T::FetchGameStateOnS3), Public);
    c.Method("FetchGameStateOnS3", static_cast<void (T::*)(objrt::Ref<UlviAction>)>(&T::FetchGameStateOnS3), Public);
    c.Method("RestoreComplete", &T::RestoreComplete, Public);
    c.Method("FetchComplete", &T::FetchComplete, Public);
    c.Method("PostReportStatus", &T::PostReportStatus, Public);
    c.Method("CheckDirtyData", &T::CheckDirtyData, Public);
    c.Method("GetS3AuthenticationDetails", &T::GetS3AuthenticationDetails, Public);
    c.Method("Awake", &T::Awake, Private);
    c.Method("PushTokenRecieved", &T::PushTokenRecieved, Private);
    c.Method("PersistData", &T::PersistData, Public);
    c.Method("UpdateLanguage", &T::UpdateLanguage, Public);
    c.Method("CheckPushNotificationStatus", &T::CheckPushNotificationStatus, Public);
    c.Property("GamePlayer", &T::get_GamePlayer, &T::set_GamePlayer, Public);
    c.Property("IsCorrupt", &T::get_IsCorrupt, &T::set_IsCorrupt, Public);
    c.Property("GameStatePath", &T::get_GameStatePath, nullptr, Public);
}

OBJRT_REGISTER(UlviBase::MapSocialRequest, "UlviBase", "MapSocialRequest")
{
    using T = UlviBase::MapSocialRequest;
    c.Field("name", &T::name, Public);
    c.Field("social_id", &T::social_id, Public);
    c.Field("social_type", &T::social_type, Public);
    c.Ctor<void()>(&T::ctor);
}

OBJRT_REGISTER(UlviBase::UlviLiveResponse, "UlviBase", "UlviLiveResponse")
{
    using T = UlviBase::UlviLiveResponse;
    c.Field("status", &T::status, Public);
    c.Field("info", &T::info, Public);
    c.Field("status_no", &T::status_no, Public);
    c.Field("token", &T::token, Public);
    c.Field("game_user_id", &T::game_user_id, Public);
    c.Ctor<void()>(&T::ctor);
}

OBJRT_REGISTER(UlviBase::UlviLiveLoginResponse, "UlviBase", "UlviLiveLoginResponse")
{
    using T = UlviBase::UlviLiveLoginResponse;
    c.Field("status", &T::status, Public);
    c.Field("game_user_id", &T::game_user_id, Public);
    c.Field("token", &T::token, Public);
    c.Field("status_no", &T::status_no, Public);
    c.Field("m_networkType", &T::m_networkType, Public);
    c.Field("_ulviAccessInfo", &T::_ulviAccessInfo, Private);
    c.Ctor<void()>(&T::ctor);
    c.Property("ulvi_access_Info", &T::get_ulvi_access_Info, nullptr, Public);
    c.Method("UpdateUlviAccessInfo", &T::UpdateUlviAccessInfo, Public);
    c.Method("GetUlviAccessInfo", &T::GetUlviAccessInfo, Public);
    c.Property("IsUserGuest", &T::get_IsUserGuest, nullptr, Public);
}

OBJRT_REGISTER(UlviBase::GameLoader, "UlviBase", "GameLoader")
{
    using T = UlviBase::GameLoader;
    c.StaticField("s_instance", &T::Statics::s_instance, Private);
    c.StaticField("OnRestoreGameStateDone", &T::Statics::OnRestoreGameStateDone, Public);
    c.StaticField("OnRestoreGameStateFail", &T::Statics::OnRestoreGameStateFail, Public);
    c.Field("m_isConfigured", &T::m_isConfigured, Private);
    c.Field("m_gameLoader", &T::m_gameLoader, Private);
    c.Field("m_loadingStatus", &T::m_loadingStatus, Private);
    // The reflected name differs from the C++ member, as it does for m_metaManager below. Code
    // that looks the field up by name has to use the text given here.
    c.Field("m_gamestate", &T::m_gameStateManager, Private);
    c.Field("m_metaManager", &T::m_metaDataManager, Private);
    c.Field("m_ulviResponse", &T::m_ulviResponse, Private);
    c.Field("_currentSocialRequestData", &T::_currentSocialRequestData, Private);
    c.Ctor<void()>(&T::ctor);
    c.Property("CurrentSocialRequestData", &T::get_CurrentSocialRequestData, nullptr, Public);
    c.Property("UlviLiveResponse", &T::get_UlviLiveResponse, nullptr, Public);
    c.Method("MapSocial", &T::MapSocial, Public);
    c.Method("MigrateSocial", &T::MigrateSocial, Public);
    c.Method("MigrateDevice", &T::MigrateDevice, Public);
    c.Method("MapSocialRequestCompleted", &T::MapSocialRequestCompleted, Private);
    c.Method("MigrateSocialRequestCompleted", &T::MigrateSocialRequestCompleted, Private);
    c.Method("MigrateDeviceRequestCompleted", &T::MigrateDeviceRequestCompleted, Private);
    c.Method("LoginToUlviLiveRequestCompleted", &T::LoginToUlviLiveRequestCompleted, Private);
    c.Method("UserInfoRequestCompleted", &T::UserInfoRequestCompleted, Private);
    c.Property("Instance", &T::get_Instance, nullptr, Public);
    c.Property("GameStateManager", &T::get_GameStateManager, nullptr, Public);
    c.Property("MetaDataManager", &T::get_MetaDataManager, &T::set_MetaDataManager, Public);
    c.Property("CurrentLoadingStatus", &T::get_CurrentLoadingStatus, nullptr, Public);
    c.Property("M_gameLoader", &T::get_M_gameLoader, nullptr, Public);
    c.Method("Configure", &T::Configure, Public);
    c.Method("InternalLoadingProgress", &T::InternalLoadingProgress, Public);
    c.Method("LoadGame", &T::LoadGame, Public);
    c.Method("retry", &T::retry, Public);
    c.Method("RestoreGameStateRequestCompleted", &T::RestoreGameStateRequestCompleted, Public);
    c.Method("GetTimeRequestCompleted", &T::GetTimeRequestCompleted, Private);
    c.Method("LoginRequestCompleted", &T::LoginRequestCompleted, Private);
    c.Method("SessionRequestCompleted", &T::SessionRequestCompleted, Private);
}
