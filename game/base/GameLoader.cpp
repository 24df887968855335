#include "game/base/GameLoader.h"

#include "api/services/Debug.h"
#include "api/services/PlayerPrefs.h"
#include "api/services/Time.h"
#include "game/base/D.h"
#include "game/base/Encryption.h"
#include "game/base/Endpoints.h"
#include "game/base/Http.h"
#include "game/base/Json.h"
#include "game/base/server/ServerService.h"
#include "game/data/meta/TableFile.h"
#include "game/plugins/UtilityBinding.h"
#include "game/ui/Extensions.h"
#include "objrt/exceptions.h"
#include "objrt/reflection.h"
#include "objrt/text.h"

#include <rapidjson/document.h>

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
bool IsEmpty(const Ref<String>& s)
{
    return !s || s->Length() == 0;
}

std::string Utf8(const Ref<String>& s)
{
    return s ? objrt::ToUtf8(s) : std::string();
}

bool SameText(const Ref<String>& a, const Ref<String>& b)
{
    if (!a || !b)
        return !a && !b;
    return a->View() == b->View();
}

Ref<String> MessageOf(const objrt::ManagedException& error)
{
    Ref<System::Exception> exception = Ref<System::Exception>(error.Object());
    return exception ? exception->get_Message() : String::NewUtf8("");
}

Ref<HttpResponse> ResponseOf(const Ref<Args>& args)
{
    return args && args->Length() > 0 ? (*args)[0].As<HttpResponse>() : nullptr;
}

// The numbers of a dotted version; empty when a component is not a number.
std::vector<long> VersionParts(const std::string& text)
{
    std::vector<long> parts;
    size_t start = 0;
    while (start <= text.size())
    {
        size_t end = text.find('.', start);
        if (end == std::string::npos)
            end = text.size();
        long value = 0;
        auto [p, ec] = std::from_chars(text.data() + start, text.data() + end, value);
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
    Ref<String> decoded = nullptr;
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
    if (!r || IsEmpty(r->player_key))
        return nullptr;
    return r;
}

Ref<UlviAction> Step(GameLoader* loader, void (GameLoader::*method)(Ref<Args>))
{
    return objrt::NewDelegate<UlviAction>(Ref<GameLoader>(loader), method);
}
}

// ---- saver

void GameStateManager::Awake()
{
    is_writing = false;
    get_UBDefault();
    m_tLastSync = VantaEngine::Time::get_time();
}

Ref<game::UB_DEFAULT> GameStateManager::get_UBDefault()
{
    if (!m_UB_DEFAULT)
        m_UB_DEFAULT = objrt::New<game::UB_DEFAULT>();
    return m_UB_DEFAULT;
}

void GameStateManager::set_GamePlayer(Ref<Player> player)
{
    m_player = player;
    StartDirtyCheck();
}

Ref<String> GameStateManager::GameStateFileName()
{
    Ref<String> name = String::NewUtf8("gameState");
    if (VantaEngine::Debug::get_isDebugBuild())
    {
        Ref<String> server = VantaEngine::PlayerPrefs::GetString(String::NewUtf8("curr-server"));
        if (!IsEmpty(server))
            return String::NewUtf8("gameState_" + objrt::ToUtf8(server));
    }
    return name;
}

Ref<String> GameStateManager::get_GameStatePath()
{
    return String::NewUtf8(Utf8(LocalPath::get_GameStatePath()) + Utf8(GameStateFileName()));
}

void GameStateManager::StartDirtyCheck()
{
    Task::Create(Ref<VantaEngine::RiziBehaviour>(this), CheckDirtyData(), true);
}

objrt::Coro GameStateManager::CheckDirtyData()
{
    while (m_player)
    {
        Ref<Player> player = m_player;
        if (player->is_dirty && !is_writing && !player->isSaveDisable)
            PersistData();
        co_yield objrt::New<VantaEngine::WaitForSeconds>(1.0f);
    }
}

std::string GameStateManager::EncodeState(Ref<Player> player)
{
    std::string json = Utf8(Json::Serialize(player->ToDict()));
    Ref<String> sealed = VantaExtensions::EncryptionExtensions::Encrypt(game::tablefile::Encode(json));
    return Utf8(sealed);
}

std::string GameStateManager::DecodeState(std::string_view bytes)
{
    Ref<String> plain = VantaExtensions::EncryptionExtensions::Decrypt(String::NewUtf8(bytes));
    return game::tablefile::Decode(plain);
}

void GameStateManager::PersistData()
{
    Ref<Player> player = m_player;
    if (!player)
        return;
    player->is_dirty = false;
    std::string path = Utf8(get_GameStatePath());
    std::error_code ec;
    std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ec);
    VantaEngine::Debug::Log(String::NewUtf8("final path for saving stream data is" + path));
    try
    {
        std::string content = EncodeState(player);
        // Written whole: a reader never sees a half-written state file.
        is_writing = true;
        std::string temp = path + ".tmp";
        bool written = false;
        {
            std::ofstream out(temp, std::ios::binary | std::ios::trunc);
            out.write(content.data(), static_cast<std::streamsize>(content.size()));
            out.flush();
            written = static_cast<bool>(out);
        }
        if (written)
            std::filesystem::rename(temp, path, ec);
        is_writing = false;
        if (!written || ec)
        {
            std::filesystem::remove(temp, ec);
            VantaEngine::Debug::Log(String::NewUtf8("Exception occoured while writing " + path));
        }
    }
    catch (const objrt::ManagedException& error)
    {
        is_writing = false;
        VantaEngine::Debug::Log(objrt::text::Concat(String::NewUtf8("Exception occoured while writing"),
                                                    MessageOf(error)));
    }
}

// ---- loader

void GameLoader::ctor()
{
    System::Object::ctor();
    m_isConfigured = false;
    m_loadingStatus = GameLoadingStatus::None;
    m_gameStateManager = Service::Get<GameStateManager>();
}

Ref<GameLoader> GameLoader::get_Instance()
{
    if (!S().s_instance)
        S().s_instance = objrt::New<GameLoader>();
    return S().s_instance;
}

Ref<Player> GameLoader::SaverPlayer()
{
    return m_gameStateManager ? m_gameStateManager->get_GamePlayer() : nullptr;
}

void GameLoader::Failed(StatusCode code)
{
    if (m_gameLoader)
        m_gameLoader->LoadingFailed(m_loadingStatus, objrt::New<ResponseStatus>(code, String::Empty()));
}

void GameLoader::Failed(Ref<HttpResponse> response)
{
    if (!m_gameLoader)
        return;
    Ref<ResponseStatus> status = response ? response->status_data : nullptr;
    if (!status)
        status = objrt::New<ResponseStatus>(StatusCode::UNKNOWN, String::Empty());
    m_gameLoader->LoadingFailed(m_loadingStatus, status);
}

void GameLoader::Progress(int32_t current, int32_t total)
{
    if (m_gameLoader)
        m_gameLoader->GameInitializingProgress(m_loadingStatus, current, total);
}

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
    if (klass != nullptr && !klass->IsAbstract())
    {
        Ref<System::Object> made(klass->NewRaw());
        System::Object* exc = nullptr;
        objrt::reflection::RunDefaultCtor(made.Raw(), &exc);
        if (exc == nullptr)
            manager = made.As<MetaManager>();
    }
    if (!manager)
        objrt::ThrowArgument("GetGameMetaManager does not name a master-data manager.");
    m_metaDataManager = manager;
    m_metaDataManager->LoadFromDisk();
}

void GameLoader::InternalLoadingProgress(int32_t current, int32_t total)
{
    if (m_loadingStatus == GameLoadingStatus::None && current == total)
        m_isConfigured = true;
    Progress(current, total);
}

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
            m_gameStateManager->set_GamePlayer(handler->GetPlayer());
            Ref<String> stored = game::UtilityBinding::getPlayerKey();
            Ref<Player> player = SaverPlayer();
            Ref<String> id = player ? player->game_user_id : nullptr;
            if (!IsEmpty(stored) && !IsEmpty(id) && !SameText(stored, id))
            {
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
    m_loadingStatus = GameLoadingStatus::GetTime;
    Service::Get<ServerService>()->GetTime(0, Step(this, &GameLoader::GetTimeRequestCompleted));
}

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
    bool found = false;
    if (!IsEmpty(raw))
    {
        std::string text = objrt::ToUtf8(raw);
        rapidjson::Document doc;
        doc.Parse(text.c_str(), text.size());
        if (!doc.HasParseError() && doc.IsObject())
            if (auto it = doc.FindMember("time"); it != doc.MemberEnd() && it->value.IsNumber())
            {
                found = true;
                t = it->value.IsInt64() ? it->value.GetInt64() : WholeSeconds(it->value.GetDouble());
            }
    }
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
    player->previous_online_time = player->last_online_time;
    player->last_online_time = t;
    player->set_server_time(static_cast<double>(t));

    if (player->game_user_id)
    {
        Ref<game::UB_DEFAULT> block = m_gameStateManager->get_UBDefault();
        block->player_key = player->game_user_id;
        block->server_identifier = player->server_identifier;
        block->account_type = objrt::Box(player->account_type)->ToString();
        RequestSession();
        return;
    }
    player->previous_online_time = t;
    m_loadingStatus = GameLoadingStatus::Login;
    Service::Get<ServerService>()->Login(1, t, Step(this, &GameLoader::LoginRequestCompleted));
    Progress(1, 3);
}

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
    game::UtilityBinding::storePlayerToken(r->player_key, r->player_token);
    game::UtilityBinding::storeSessionToken(r->player_key, r->session_token);

    RequestSession();
    if (m_gameLoader)
        m_gameLoader->CurrentProgress(GameLoadingStatus::Connect);
}

void GameLoader::SessionRequestCompleted(Ref<Args> args)
{
    OnSessionAnswer(ResponseOf(args));
}

void GameLoader::OnSessionAnswer(Ref<HttpResponse> response)
{
    if (!response || !response->IsSuccess())
    {
        if (response && response->get_Status() == StatusCode::PLAYING_FROM_OTHER_DEVICE)
        {
            if (m_gameLoader)
                m_gameLoader->ShowPopup(StatusCode::PLAYING_FROM_OTHER_DEVICE);
        }
        else
            Failed(response);
        return;
    }
    Ref<LoginResponse> r = LoginRecordOf(response);
    Ref<game::ConfigData> config = response->GetConfigData();
    Ref<Player> player = SaverPlayer();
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
    if (r->reset_data == 1)
    {
        if (m_gameLoader)
            m_gameLoader->ShowPopup(StatusCode::GAME_STATE_RESET);
        return;
    }
    if (!IsEmpty(config->live_version))
    {
        std::vector<long> live = VersionParts(Utf8(config->live_version));
        std::vector<long> app = VersionParts(Utf8(game::UtilityBinding::getBundleVersion()));
        if (!live.empty() && !app.empty() && app < live)
        {
            long appMinor = app.size() > 1 ? app[1] : -1;
            long liveMinor = live.size() > 1 ? live[1] : -1;
            if (app[0] < live[0])
            {
                if (m_gameLoader)
                    m_gameLoader->ShowPopup(StatusCode::FORCE_UPDATE);
                return;
            }
            if (app[0] == live[0] && appMinor < liveMinor)
                if (m_gameLoader)
                    m_gameLoader->ShowPopup(StatusCode::PROMPT_UPDATE);
        }
    }
    if (!IsEmpty(config->languages))
        VantaEngine::PlayerPrefs::SetString(String::NewUtf8("language_enable"), config->languages);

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
    m_loadingStatus = GameLoadingStatus::Fetched_User_Data;
    Progress(3, 3);
    if (m_gameLoader)
        m_gameLoader->CurrentProgress(GameLoadingStatus::Fetched_User_Data);
}

void GameLoader::retry()
{
    switch (m_loadingStatus)
    {
    case GameLoadingStatus::None: LoadGame(); break;
    case GameLoadingStatus::GetTime:
    case GameLoadingStatus::Login: RequestTime(); break;
    case GameLoadingStatus::Connect: RequestSession(); break;
    default: break;
    }
}

void GameLoader::RestoreGameStateRequestCompleted(bool success)
{
    VantaEngine::Debug::Log(String::NewUtf8(std::string("RestoreGameStateRequestCompleted ") +
                                            (success ? "True" : "False")));
    if (!success)
    {
        Failed(StatusCode::GAME_STATE_NOT_LOADED);
        VantaExtensions::DelegateExtensions::InvokeEvent(S().OnRestoreGameStateFail);
        return;
    }
    try
    {
        Ref<IGameState> handler = m_gameLoader ? m_gameLoader->GetGamePlayerHandler() : nullptr;
        if (handler)
        {
            Ref<Player> p = handler->GetPlayer();
            Ref<Player> current = SaverPlayer();
            if (current && p && SameText(p->game_user_id, current->game_user_id))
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
    m_loadingStatus = GameLoadingStatus::None;
    LoadGame();
    VantaExtensions::DelegateExtensions::InvokeEvent(S().OnRestoreGameStateDone);
}
}

using namespace objrt::attrs;

OBJRT_REGISTER(UlviBase::GameLoadingStatus, "UlviBase", "GameLoadingStatus")
{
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
    c.Method("GetPlayer", &T::GetPlayer, Public | Virtual | Abstract);
}

OBJRT_REGISTER(UlviBase::IGameLoader, "UlviBase", "IGameLoader")
{
    using T = UlviBase::IGameLoader;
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

OBJRT_REGISTER(UlviBase::GameStateManager, "UlviBase", "GameStateManager")
{
    using T = UlviBase::GameStateManager;
    c.Field("m_UB_DEFAULT", &T::m_UB_DEFAULT, Public);
    c.Field("m_player", &T::m_player, Private);
    c.Field("is_writing", &T::is_writing, Private);
    c.Field("is_corrupt", &T::is_corrupt, Private);
    c.Field("m_tLastSync", &T::m_tLastSync, Private);
    c.Field("_isDestroying", &T::_isDestroying, Private);
    c.Method("Awake", &T::Awake, Private);
    c.Method("PersistData", &T::PersistData, Public);
    c.Method("UpdateLanguage", &T::UpdateLanguage, Public);
    c.Property("GamePlayer", &T::get_GamePlayer, &T::set_GamePlayer, Public);
    c.Property("IsCorrupt", &T::get_IsCorrupt, &T::set_IsCorrupt, Public);
    c.Property("GameStatePath", &T::get_GameStatePath, nullptr, Public);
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
    c.Field("m_gameStateManager", &T::m_gameStateManager, Private);
    c.Field("m_metaDataManager", &T::m_metaDataManager, Private);
    c.Ctor<void()>(&T::ctor);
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
