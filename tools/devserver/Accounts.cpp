#include "tools/devserver/Accounts.h"

#include "tools/devserver/Wire.h"

#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;

namespace devserver
{
namespace
{
std::string Text(const rapidjson::Value& object, const char* name)
{
    if (!object.IsObject())
        return {};
    auto it = object.FindMember(name);
    return it != object.MemberEnd() && it->value.IsString() ? std::string(it->value.GetString(), it->value.GetStringLength())
                                                            : std::string();
}

int Int(const rapidjson::Value& object, const char* name, int fallback = 0)
{
    if (!object.IsObject())
        return fallback;
    auto it = object.FindMember(name);
    return it != object.MemberEnd() && it->value.IsInt() ? it->value.GetInt() : fallback;
}

const rapidjson::Value& Member(const rapidjson::Value& object, const char* name)
{
    static const rapidjson::Value kNull;
    if (!object.IsObject())
        return kNull;
    auto it = object.FindMember(name);
    return it != object.MemberEnd() ? it->value : kNull;
}

rapidjson::Value Str(const std::string& text, rapidjson::Document::AllocatorType& a)
{
    return rapidjson::Value(text.c_str(), static_cast<rapidjson::SizeType>(text.size()), a);
}
}

Accounts::Accounts(std::string file, std::function<int64_t()> now) : file_(std::move(file)), now_(std::move(now))
{
    config_.SetNull();
}

bool Accounts::Load(std::string* error)
{
    std::lock_guard lock(mutex_);
    std::error_code ec;
    if (!fs::exists(file_, ec))
        return true;
    std::ifstream in(file_, std::ios::binary);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    rapidjson::Document doc;
    if (!NestingWithin(text, 8) || doc.Parse(text.c_str(), text.size()).HasParseError() || !doc.IsObject())
    {
        if (error != nullptr)
            *error = "the account file is not a JSON object: " + file_;
        return false;
    }
    for (auto& m : doc.GetObject())
    {
        if (!m.value.IsObject())
            continue;
        Account a;
        a.playerToken = Text(m.value, "player_token");
        a.sessionToken = Text(m.value, "session_token");
        a.serverIdentifier = Text(m.value, "server_identifier");
        a.name = Text(m.value, "name");
        a.socialId = Text(m.value, "social_id");
        a.socialType = Int(m.value, "social_type");
        a.otherDevice = Member(m.value, "other_device").IsTrue();
        a.resetData = Int(m.value, "reset_data");
        a.primaryCurrency = Int(m.value, "primary_currency");
        const rapidjson::Value& last = Member(m.value, "last_login");
        a.lastLogin = last.IsInt64() ? last.GetInt64() : 0;
        if (a.playerToken.empty() || a.sessionToken.empty())
            continue;
        accounts_[m.name.GetString()] = a;
    }
    return true;
}

void Accounts::SetConfig(const rapidjson::Value& config)
{
    std::lock_guard lock(mutex_);
    config_.CopyFrom(config, config_.GetAllocator());
}

bool Accounts::Handles(const std::string& key)
{
    return key == "base/player/login/" || key == "base/player/session/" ||
           key == "base/player/map_social/" || key == "base/player/migrate_social/" ||
           key == "base/player/migrate_device/" || key == "base/aws/get_game_state_temp_key/" ||
           key == "base/aws/get_cms_temp_key/";
}

int Accounts::Authenticate(const rapidjson::Value& envelope, Account** account, std::string* key)
{
    const rapidjson::Value& block = Member(envelope, "UB_DEFAULT");
    *key = Text(block, "player_key");
    std::string session = Text(block, "session_token");
    if (key->empty())
        return kStatusMissingPlayerKey;
    auto it = accounts_.find(*key);
    if (it == accounts_.end())
        return kStatusInvalidPlayerKey;
    if (session.empty())
        return kStatusMissingSessionToken;
    // Both tokens are random hex of one length; the compare need not hide timing
    // from a local developer tool, but costs nothing to keep constant.
    const std::string& held = it->second.sessionToken;
    unsigned diff = session.size() != held.size() ? 1u : 0u;
    for (size_t i = 0; i < session.size() && i < held.size(); ++i)
        diff |= static_cast<unsigned char>(session[i]) ^ static_cast<unsigned char>(held[i]);
    if (diff != 0)
        return kStatusInvalidSessionToken;
    *account = &it->second;
    return 0;
}

void Accounts::LoginRecord(const std::string& key, const Account& a, bool tokens, rapidjson::Document& parts)
{
    auto& al = parts.GetAllocator();
    rapidjson::Value r(rapidjson::kObjectType);
    r.AddMember("server_identifier", Str(a.serverIdentifier, al), al);
    r.AddMember("last_login", static_cast<int64_t>(a.lastLogin), al);
    r.AddMember("account_type", 1, al);
    r.AddMember("language", 0, al);
    r.AddMember("player_key", Str(key, al), al);
    if (tokens)
    {
        r.AddMember("player_token", Str(a.playerToken, al), al);
        r.AddMember("session_token", Str(a.sessionToken, al), al);
    }
    r.AddMember("name", Str(a.name, al), al);
    r.AddMember("level", 1, al);
    r.AddMember("exp", 0, al);
    r.AddMember("social_id", Str(a.socialId, al), al);
    r.AddMember("social_type", a.socialType, al);
    r.AddMember("country", "", al);
    r.AddMember("age", 0, al);
    r.AddMember("primary_currency", a.primaryCurrency, al);
    r.AddMember("vip_rank", 0, al);
    r.AddMember("seq_spending_transaction", 0, al);
    r.AddMember("primary_currency_free", a.primaryCurrency, al);
    r.AddMember("primary_currency_purchased", 0, al);
    r.AddMember("erc", 0, al);
    r.AddMember("erl", 0, al);
    r.AddMember("nrt", 0.0, al);
    r.AddMember("reset_data", a.resetData, al);
    parts.AddMember("call_data", r, al);
}

int Accounts::Answer(const std::string& key, const rapidjson::Value& envelope, rapidjson::Document& parts)
{
    parts.SetObject();
    auto& al = parts.GetAllocator();
    std::lock_guard lock(mutex_);
    if (key == "base/player/login/")
    {
        Account a;
        std::string playerKey = "pk-" + RandomHex(12);
        a.playerToken = RandomHex(24);
        a.sessionToken = RandomHex(24);
        if (playerKey.size() < 4 || a.playerToken.empty() || a.sessionToken.empty())
            return 1;
        a.serverIdentifier = "local";
        a.name = "Player";
        a.lastLogin = now_();
        accounts_[playerKey] = a;
        Save();
        LoginRecord(playerKey, a, true, parts);
        return 0;
    }

    Account* account = nullptr;
    std::string playerKey;
    if (int refused = Authenticate(envelope, &account, &playerKey); refused != 0)
        return refused;

    if (key == "base/player/session/")
    {
        if (account->otherDevice)
            return kStatusOtherDevice;
        account->lastLogin = now_();
        Save();
        LoginRecord(playerKey, *account, false, parts);
        if (!config_.IsNull())
            parts.AddMember("config_data", rapidjson::Value(config_, al), al);
        rapidjson::Value sync(rapidjson::kObjectType);
        sync.AddMember("primary_currency", account->primaryCurrency, al);
        sync.AddMember("seq_spending_transaction", 0, al);
        sync.AddMember("primary_currency_free", account->primaryCurrency, al);
        sync.AddMember("primary_currency_purchased", 0, al);
        sync.AddMember("vip_rank", 0, al);
        parts.AddMember("sync_data", sync, al);
        return 0;
    }
    const rapidjson::Value& params = Member(envelope, "UB_API_PARAMS");
    if (key == "base/player/map_social/")
    {
        std::string socialId = Text(params, "social_id");
        int socialType = Int(params, "social_type");
        for (auto& [other, a] : accounts_)
            if (other != playerKey && !socialId.empty() && a.socialId == socialId && a.socialType == socialType)
                return kStatusSocialBound;
        account->socialId = socialId;
        account->socialType = socialType;
        account->name = Text(params, "name");
        Save();
        LoginRecord(playerKey, *account, false, parts);
        return 0;
    }
    if (key == "base/player/migrate_social/")
    {
        std::string socialId = Text(params, "social_id");
        int socialType = Int(params, "social_type");
        for (auto& [other, a] : accounts_)
        {
            if (socialId.empty() || a.socialId != socialId || a.socialType != socialType)
                continue;
            // This device takes the bound account over with a session of its own.
            std::string session = RandomHex(24);
            if (session.empty())
                return 1;
            a.sessionToken = session;
            a.otherDevice = false;
            Save();
            LoginRecord(other, a, true, parts);
            return 0;
        }
        return kStatusSocialNotFound;
    }
    if (key == "base/player/migrate_device/")
    {
        account->otherDevice = false;
        int64_t previous = account->lastLogin;
        account->lastLogin = now_();
        Save();
        LoginRecord(playerKey, *account, false, parts);
        parts["call_data"]["last_login"].SetInt64(previous);
        return 0;
    }
    // The credentials request: where the state lives. The client signs in through
    // the identity service, so no key or token travels here.
    rapidjson::Value c(rapidjson::kObjectType);
    c.AddMember("access_key", "", al);
    c.AddMember("secret_key", "", al);
    c.AddMember("session_token", "", al);
    c.AddMember("region", Str(store_.region, al), al);
    c.AddMember("bucket_name", Str(store_.bucket, al), al);
    c.AddMember("save_path", Str(key == "base/aws/get_cms_temp_key/" ? store_.analyticsPath : store_.savePath, al), al);
    c.AddMember("expire_time", static_cast<int64_t>(now_() + 3600), al);
    parts.AddMember("call_data", c, al);
    return 0;
}

bool Accounts::SetFlags(const std::string& playerKey, const std::string& json)
{
    rapidjson::Document doc;
    if (!NestingWithin(json, 4) || doc.Parse(json.c_str(), json.size()).HasParseError() || !doc.IsObject())
        return false;
    std::lock_guard lock(mutex_);
    auto it = accounts_.find(playerKey);
    if (it == accounts_.end())
        return false;
    const rapidjson::Value& other = Member(doc, "other_device");
    if (other.IsBool())
        it->second.otherDevice = other.GetBool();
    const rapidjson::Value& reset = Member(doc, "reset_data");
    if (reset.IsInt())
        it->second.resetData = reset.GetInt() != 0 ? 1 : 0;
    const rapidjson::Value& currency = Member(doc, "primary_currency");
    if (currency.IsInt())
        it->second.primaryCurrency = currency.GetInt();
    Save();
    return true;
}

void Accounts::Save()
{
    rapidjson::Document doc;
    doc.SetObject();
    auto& al = doc.GetAllocator();
    for (const auto& [key, a] : accounts_)
    {
        rapidjson::Value v(rapidjson::kObjectType);
        v.AddMember("player_token", Str(a.playerToken, al), al);
        v.AddMember("session_token", Str(a.sessionToken, al), al);
        v.AddMember("server_identifier", Str(a.serverIdentifier, al), al);
        v.AddMember("name", Str(a.name, al), al);
        v.AddMember("social_id", Str(a.socialId, al), al);
        v.AddMember("social_type", a.socialType, al);
        v.AddMember("last_login", static_cast<int64_t>(a.lastLogin), al);
        v.AddMember("other_device", a.otherDevice, al);
        v.AddMember("reset_data", a.resetData, al);
        v.AddMember("primary_currency", a.primaryCurrency, al);
        doc.AddMember(Str(key, al), v, al);
    }
    rapidjson::StringBuffer buffer;
    rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
    doc.Accept(writer);
    std::string temp = file_ + ".tmp";
    {
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        out.write(buffer.GetString(), static_cast<std::streamsize>(buffer.GetSize()));
        if (!out)
            return;
    }
    std::error_code ec;
    fs::rename(temp, file_, ec);
}
}
