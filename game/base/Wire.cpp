/*
 * Builds what the client sends to its servers and keeps the small pieces of local data behind it.
 * The identity object becomes one section of the JSON request body, to which player data and file
 * versions are added on demand. Access info is saved as encrypted JSON in a folder per server, and
 * its token is read back for the device parameters and the push address. The rest are text, email,
 * asset and screen-size helpers. GameLoader must be configured before player data, file versions
 * or the server time difference are asked for.
 */
#include "game/base/Wire.h"
#include "plat/files.h"

#include "api/Screen.h"
#include "api/services/Application.h"
#include "api/services/Debug.h"
#include "api/services/PlayerPrefs.h"
#include "api/services/SystemInfo.h"
#include "game/base/D.h"
#include "game/base/Encryption.h"
#include "game/base/GameLoader.h"
#include "game/base/Json.h"
#include "game/plugins/UtilityBinding.h"
#include "objrt/crypto.h"
#include "objrt/enc.h"
#include "objrt/exceptions.h"
#include "objrt/text.h"
#include "System/DateTime.h"

#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace game
{
using objrt::Ref;
using System::String;

// Fills in what the device itself can tell. The player key, server identifier, publisher and
// account type are not set here.
void UB_DEFAULT::ctor()
{
    System::Object::ctor();
    device_token = VantaEngine::SystemInfo::get_deviceUniqueIdentifier();
    device_type = 1;
    // The cast keeps only the low eight bits, so the saved number has to stay within 0 to 255.
    // Without a saved choice the language is 0.
    language = static_cast<uint8_t>(VantaEngine::PlayerPrefs::GetInt(String::NewUtf8("language"), 0));
    client_version = UtilityBinding::getBundleVersion();
}

// Builds a new table on each call, so changing the result does not alter this object. Publisher,
// account type and client version are put in even when null, while the player key and the server
// identifier are left out.
Ref<UlviBase::Dict> UB_DEFAULT::toDictionary(bool config)
{
    auto d = objrt::New<UlviBase::Dict>();
    auto put = [&](const char* key, Ref<System::Object> value) { d->set_Item(String::NewUtf8(key), value); };
    put("device_type", objrt::Box(device_type));
    put("language", objrt::Box(language));
    put("device_token", device_token);
    // The time is read from the clock at this moment; the client_time field is not consulted.
    put("client_time", objrt::Box(UlviBase::UlviBaseUtilities::CurrentTimeStamp()));
    put("publisher_id", publisher_id);
    put("account_type", account_type);
    put("client_version", client_version);
    if (player_key)
    {
        put("player_key", player_key);
        Ref<String> token = UtilityBinding::getSessionToken(player_key);
        // A missing session token is sent as empty text, so session_token is present whenever
        // player_key is.
        put("session_token", token ? token : String::Empty());
    }
    if (server_identifier)
        put("server_identifier", server_identifier);
    // The flag is the text "1", not a number, and the key is absent when no configs are wanted.
    if (config)
        put("game_configs", String::NewUtf8("1"));
    return d;
}

// Takes over the five client values only. The player key, server identifier, account type and
// client_time of this object stay as they were. gbDefault must not be null, as it is read without
// a test.
void UB_DEFAULT::SetClientValues(Ref<UB_DEFAULT> gbDefault)
{
    device_token = gbDefault->device_token;
    device_type = gbDefault->device_type;
    publisher_id = gbDefault->publisher_id;
    client_version = gbDefault->client_version;
    language = gbDefault->language;
}
}

namespace UlviBase
{
using objrt::Ref;
using System::String;

void UlviBaseUtilities::Statics::Init(Statics& s)
{
    // RootHeightFor and RootWidthFor write 640 and 960 out as literals, so a new design size has
    // to be entered there too.
    s.designedWidth = 640;
    s.designedHeight = 960;
}

// Assembles the request body section by section and serialises it at the end. UB_DEFAULT is put in
// on every call; each other section is left out, not sent as null, when it is not asked for or has
// no data.
Ref<String> UlviBaseUtilities::GetPostData(Ref<Dict> gb_api_params, bool playerInfo, bool fileVersion, bool config)
{
    auto body = objrt::New<Dict>();
    // This manager comes from Service, while the optional sections below go through GameLoader. A
    // body without player info and file versions therefore does not touch the loader.
    Ref<GameStateManager> saver = Service::Get<GameStateManager>();
    body->set_Item(String::NewUtf8("UB_DEFAULT"), saver->get_UBDefault()->toDictionary(config));
    if (gb_api_params)
        body->set_Item(String::NewUtf8("UB_API_PARAMS"), gb_api_params);
    if (playerInfo)
    {
        // Without a configured loader this raises, as the callers must configure it first.
        Ref<Player> player = GameLoader::get_Instance()->get_GameStateManager()->get_GamePlayer();
        if (player)
            body->set_Item(String::NewUtf8("UB_PLAYER_INFO"), player->GetCustomData());
    }
    if (fileVersion)
    {
        Ref<MetaManager> meta = GameLoader::get_Instance()->get_MetaDataManager();
        // A missing manager or hash table only drops this section; the request is still built.
        Ref<StringTable> hash = meta ? meta->GetLocalMetaHash() : nullptr;
        if (hash)
            body->set_Item(String::NewUtf8("UB_FILES_VERSION"), hash);
    }
    return Json::Serialize(body);
}

Ref<String> UlviBaseUtilities::calculateServerChecksum(Ref<Bytes> data, Ref<String> salt)
{
    // A null salt is treated as empty text, so both give the same checksum.
    std::string saltText = salt ? objrt::ToUtf8(salt) : std::string();
    return String::NewUtf8(wire::Checksum(wire::View(data), saltText));
}

Ref<String> UlviBaseUtilities::EncodeBytesToBase64(Ref<Bytes> bytes)
{
    return objrt::enc::ToBase64String(bytes);
}

Ref<Bytes> UlviBaseUtilities::DecodeBase64String(Ref<String> text)
{
    return objrt::enc::FromBase64String(text);
}

int64_t UlviBaseUtilities::CurrentTimeStamp()
{
    double seconds = objrt::time::ToUnixSecondsExact(System::DateTime::get_UtcNow());
    // Whole seconds since 1970, with the fraction cut off and not rounded: 1000.9 becomes 1000.
    // GetCurrentTime returns the same clock with its fraction.
    return static_cast<int64_t>(std::trunc(seconds));
}

double UlviBaseUtilities::GetCurrentTime()
{
    return objrt::time::ToUnixSecondsExact(System::DateTime::get_UtcNow());
}

void UlviBaseUtilities::setConfigData(Ref<game::ConfigData> data)
{
    // Null is ignored, so a call without data keeps the configuration that was set before.
    if (data)
        S().config_data = data;
}

bool UlviBaseUtilities::IsNetworkNotAvailable()
{
    return VantaEngine::Application::get_internetReachability() == VantaEngine::NetworkReachability::NotReachable;
}

Ref<String> UlviBaseUtilities::getConnectionType()
{
    switch (VantaEngine::Application::get_internetReachability())
    {
    case VantaEngine::NetworkReachability::ReachableViaLocalAreaNetwork: return String::NewUtf8("Wifi");
    case VantaEngine::NetworkReachability::ReachableViaCarrierDataNetwork: return String::NewUtf8("3G");
    // Having no connection also ends up here, so this text cannot tell whether the device is
    // online; IsNetworkNotAvailable answers that.
    default: return String::NewUtf8("3G/Wifi");
    }
}

Ref<String> UlviBaseUtilities::GetNetwork(NetworkType type)
{
    switch (type)
    {
    case NetworkType::Facebook: return String::NewUtf8("facebook");
    case NetworkType::Twitter: return String::NewUtf8("twitter");
    case NetworkType::Gree: return String::NewUtf8("gree");
    // None, UlviLive and Guest all share this name.
    default: return String::NewUtf8("ulvi");
    }
}

namespace
{
const char* DeviceTypeName(VantaEngine::DeviceType type)
{
    switch (type)
    {
    case VantaEngine::DeviceType::Handheld: return "Handheld";
    case VantaEngine::DeviceType::Console: return "Console";
    case VantaEngine::DeviceType::Desktop: return "Desktop";
    default: return "Unknown";
    }
}

// The name becomes a folder in the path of the access info. Changing a spelling here would make
// access info that is already saved impossible to find.
const char* ServerTypeName(ServerType type)
{
    switch (type)
    {
    case ServerType::UlviLive: return "UlviLive";
    case ServerType::UlviBase: return "UlviBase";
    case ServerType::GameServer: return "GameServer";
    default: return "";
    }
}
}

// Gathers the device description, the client keys and the saved access token into one table.
// Reading the token can raise, since GetUlviAccessInfo decrypts and parses a file.
Ref<StringTable> UlviBaseUtilities::GetDeviceAndTokenParams()
{
    auto params = objrt::New<StringTable>();
    auto add = [&](const char* key, Ref<String> value) { params->Add(String::NewUtf8(key), value); };
    add(UlviBaseConstants::KEY_DEVICE_NAME, VantaEngine::SystemInfo::get_deviceName());
    add(UlviBaseConstants::KEY_DEVICE_MODEL, VantaEngine::SystemInfo::get_deviceModel());
    add(UlviBaseConstants::KEY_DEVICE_TYPE, String::NewUtf8(DeviceTypeName(VantaEngine::SystemInfo::get_deviceType())));
    add(UlviBaseConstants::KEY_DEVICE_UUID, game::UtilityBinding::getUUID());
    add(UlviBaseConstants::KEY_DEVICE_UNIQUE_IDENTIFIER, VantaEngine::SystemInfo::get_deviceUniqueIdentifier());
    add(UlviBaseConstants::KEY_CLIENT_APP_KEY, UlviBaseDomain::get_ClientAppKey());
    add(UlviBaseConstants::KEY_GAME_SERVER_CLIENT_ID, UlviBaseConstants::get_GameServerClientId());
    // Stays null when nothing is saved or the key is absent. The entry is added all the same, and
    // EscapeQueryStringFromDictionary would write it as a key with an empty value.
    Ref<String> token = nullptr;
    Ref<Dict> info = GetUlviAccessInfo();
    if (info && info->get_Count() > 0)
    {
        Ref<String> key = String::NewUtf8(UlviBaseConstants::KEY_ULVI_ACCESS_TOKEN);
        if (info->ContainsKey(key))
            if (Ref<System::Object> value = info->get_Item(key))
                token = value.As<String>() ? value.As<String>() : value->ToString();
    }
    add(UlviBaseConstants::KEY_TOKEN, token);
    return params;
}

// Reads back what SaveUlviAccessInfo wrote for the current server. No file or an empty one gives
// an empty table, so callers test the count. A file that cannot be decrypted, or that is not a
// JSON object, raises.
Ref<Dict> UlviBaseUtilities::GetUlviAccessInfo()
{
    // The closing slash is needed because getDataFromFile joins folder and name directly. With
    // data path "/data/" and GameServer the folder is "/data/GameServer/".
    Ref<String> folder = String::NewUtf8(objrt::ToUtf8(LocalPath::get_DataPath()) +
                                         ServerTypeName(UlviBaseDomain::get_ConnectServer()) + "/");
    Ref<String> text = getDataFromFile(folder, UlviBaseConstants::get_TokenFileName());
    if (!text || text->View().empty())
        return objrt::New<Dict>();
    Ref<Dict> info = Json::Deserialize(text).As<Dict>();
    if (!info)
        objrt::ThrowFormat("The saved access info is not a JSON object.");
    return info;
}

// Stores the access info for the server that is current now. After a switch to another server
// type, GetUlviAccessInfo looks in another folder and does not see this file.
void UlviBaseUtilities::SaveUlviAccessInfo(Ref<Dict> ulviAccessInfo)
{
    // Must be built in the same way as in GetUlviAccessInfo, or the saved info is not found again.
    std::filesystem::path folder = objrt::ToUtf8(LocalPath::get_DataPath()) +
                                   ServerTypeName(UlviBaseDomain::get_ConnectServer()) + "/";
    std::error_code ec;
    // With an error code this call does not throw for a file system error. The code is not looked
    // at, so a folder that could not be made shows up when the file is written.
    std::filesystem::create_directories(folder, ec);
    // Serialising and encrypting come before the write, so if either raises, the file already on
    // disk has not been touched.
    std::string sealed = objrt::ToUtf8(VantaExtensions::EncryptionExtensions::Encrypt(Json::Serialize(ulviAccessInfo)));
    std::filesystem::path path = folder / objrt::ToUtf8(UlviBaseConstants::get_TokenFileName());
    std::string failure;
    if (!plat::ReplaceFile(path.string(), sealed, failure))
    {
        plat::ReportWriteError(failure);
        // The failure is reported first and then raised, so a caller that gets past this method
        // knows the info was written.
        objrt::ThrowOf<System::IO::IOException>("Unable to write the access info.");
    }
}

// Joins the entries in the order the table yields them: a with "1" and b with null become
// "a=1&b=". Null gives empty text. Keys and values are copied as they stand, without
// percent-encoding, so they must already be fit for a URL.
Ref<String> UlviBaseUtilities::EscapeQueryStringFromDictionary(Ref<StringTable> paramsDict)
{
    std::string out;
    if (paramsDict)
        for (auto entry : *paramsDict)
        {
            // Any earlier entry has left at least its "=" in the text, so this test is true for
            // all entries but the first, even if a key is empty.
            if (!out.empty())
                out += '&';
            out += objrt::ToUtf8(entry.key) + "=" + (entry.value ? objrt::ToUtf8(entry.value) : std::string());
        }
    return String::NewUtf8(out);
}

// True only for a regular file inside an existing folder; a folder with that name does not count.
// The error code keeps an unreadable path from throwing, and such a path counts as missing.
bool UlviBaseUtilities::CheckForExists(Ref<String> filePath, Ref<String> fileName)
{
    if (!filePath || !fileName)
        return false;
    std::error_code ec;
    std::string folder = objrt::ToUtf8(filePath);
    return std::filesystem::is_directory(folder, ec) &&
           std::filesystem::is_regular_file(folder + "/" + objrt::ToUtf8(fileName), ec);
}

// A file that is not there is no error, and a failed removal is silent too. A caller that must
// know can ask CheckForExists afterwards.
void UlviBaseUtilities::RemoveFile(Ref<String> filePath, Ref<String> fileName)
{
    if (!CheckForExists(filePath, fileName))
        return;
    std::error_code ec;
    std::filesystem::remove(objrt::ToUtf8(filePath) + "/" + objrt::ToUtf8(fileName), ec);
}

void UlviBaseUtilities::setCurrentServer(Ref<String> server)
{
    VantaEngine::PlayerPrefs::SetString(String::NewUtf8("curr-server"), server);
    // Asks for the preferences to be written now, so the choice does not depend on a later save.
    VantaEngine::PlayerPrefs::Save();
}

// Reads and decrypts a file written by saveDataToFile or SaveUlviAccessInfo. A missing or empty
// file gives empty text, so an exception means the content was there but could not be decrypted.
Ref<String> UlviBaseUtilities::getDataFromFile(Ref<String> filePath, Ref<String> fileName)
{
    if (!CheckForExists(filePath, fileName))
        return String::Empty();
    // No separator is added here, so filePath has to end with a slash. The existence test adds its
    // own, and a doubled slash does no harm.
    std::string path = objrt::ToUtf8(filePath) + objrt::ToUtf8(fileName);
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    // A file that could not be opened also leaves the buffer empty. Returning here keeps empty
    // input away from the decryption.
    if (text.str().empty())
        return String::Empty();
    try
    {
        return VantaExtensions::EncryptionExtensions::Decrypt(String::NewUtf8(text.str()));
    }
    catch (const objrt::ManagedException& failure)
    {
        // The new exception names the path and carries the original one inside, so the cause is
        // not lost.
        objrt::Throw(objrt::New<System::Exception>(String::NewUtf8("Unable to decrypt: " + path),
                                                   Ref<System::Exception>(failure.Object())));
    }
}

System::DateTime UlviBaseUtilities::ConvertFromUnixTimestamp(int64_t timestamp)
{
    // The reverse of CurrentTimeStamp, in UTC: 0 is midnight on 1 January 1970, 86400 the day
    // after, and a negative number an earlier time.
    return System::DateTime::FromTicks(System::DateTime::UnixEpochTicks, System::DateTimeKind::Utc)
        .AddSeconds(static_cast<double>(timestamp));
}

// Encrypts the text and writes it where getDataFromFile looks for it. As there, folder and name
// are joined without a separator, so filePath must end with a slash.
void UlviBaseUtilities::saveDataToFile(Ref<String> filePath, Ref<String> fileName, Ref<String> data)
{
    std::string folder = objrt::ToUtf8(filePath);
    std::string path = folder + objrt::ToUtf8(fileName);
    VantaEngine::Debug::Log(String::NewUtf8("File path is " + path));
    std::error_code ec;
    // With an empty folder the path is the bare file name, and there is nothing to create.
    if (!folder.empty())
        std::filesystem::create_directories(folder, ec);
    std::string sealed = objrt::ToUtf8(VantaExtensions::EncryptionExtensions::Encrypt(data));
    std::string failure;
    if (!plat::ReplaceFile(path, sealed, failure))
    {
        plat::ReportWriteError(failure);
        // Raised after the report, so a failed save is not mistaken for a stored file.
        objrt::ThrowOf<System::IO::IOException>("Unable to write the data file.");
    }
}

Ref<String> UlviBaseUtilities::GameStateFileName() { return GameStateManager::GameStateFileName(); }

Ref<String> UlviBaseUtilities::getCurrentServer()
{
    Ref<String> server = VantaEngine::PlayerPrefs::GetString(String::NewUtf8("curr-server"));
    // Before a server has been chosen the result is empty text and never null.
    return server ? server : String::Empty();
}

Ref<String> UlviBaseUtilities::getPlayerKey() { return game::UtilityBinding::getPlayerKey(); }

namespace
{
// Changes the text one UTF-16 unit at a time, so the length stays the same.
std::u16string LowerText(std::u16string_view text)
{
    std::u16string out(text);
    for (char16_t& c : out)
        c = objrt::text::ToLower(c);
    return out;
}

// The first character upper-cased and the rest lower-cased.
std::u16string Capitalised(std::u16string_view word)
{
    if (word.empty())
        return {};
    std::u16string out = LowerText(word);
    // Taken from the original word, so the first letter is not lowered and then raised again.
    out[0] = objrt::text::ToUpper(word[0]);
    return out;
}

// The dot is missing on purpose from this set: IsValidEmail handles it separately, as its position
// matters.
bool EmailLocalChar(char16_t c)
{
    return (c >= u'0' && c <= u'9') || (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') ||
           std::u16string_view(u"-!#$%&'*+/=?^_{|}~").find(c) != std::u16string_view::npos;
}
bool AsciiLetter(char16_t c) { return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z'); }
bool AsciiLetterOrDigit(char16_t c) { return AsciiLetter(c) || (c >= u'0' && c <= u'9'); }

// A domain label: a letter, then letters and digits with single hyphens between them.
bool EmailLabel(std::u16string_view label)
{
    // Ruling out a hyphen at the end here is also what allows the loop below to look one character
    // ahead.
    if (label.empty() || !AsciiLetter(label[0]) || label.back() == u'-')
        return false;
    for (size_t i = 1; i < label.size(); ++i)
    {
        if (label[i] == u'-')
        {
            // In range, because the last character is not a hyphen. "my-site" passes and
            // "my--site" does not.
            if (label[i + 1] == u'-')
                return false;
        }
        else if (!AsciiLetterOrDigit(label[i]))
            return false;
    }
    return true;
}
}

// Treats the whole text as one word: " hELLO wORLD" becomes "Hello world". Null, empty and blank
// text give empty text.
Ref<String> UlviBaseUtilities::UppercaseFirst(Ref<String> str)
{
    if (!str || str->Length() == 0)
        return String::Empty();
    return objrt::text::FromUtf16(Capitalised(objrt::text::TrimWhiteSpace(str->View())));
}

// Capitalises word by word but leaves words that match a kept prefix in small letters: "war of
// worlds" becomes "War of Worlds". The kept prefixes are matched in lower case only.
Ref<String> UlviBaseUtilities::UppercaseWord(Ref<String> str)
{
    if (!str || str->Length() == 0)
        return String::Empty();
    // Each step handles the first word of what is left. A step that capitalises its
    // remainder lower-cases all of the text after it, which later prefix tests see.
    static constexpr std::u16string_view kKeep[] = {u"a", u"of", u"are", u"is", u"was", u"were"};
    std::u16string out;
    std::u16string_view rest = objrt::text::TrimWhiteSpace(str->View());
    bool lowered = false;
    while (!rest.empty())
    {
        size_t space = rest.find(u' ');
        if (space == std::u16string_view::npos)
        {
            // The last word is capitalised without looking at the kept prefixes, so "made of"
            // becomes "Made Of".
            out += Capitalised(rest);
            break;
        }
        std::u16string_view word = rest.substr(0, space);
        // Four characters are enough for the longest prefix, "were". The test sees the original
        // case until one word has been capitalised: "Is Tom Here" keeps its "Is", while "Tom Is
        // Here" becomes "Tom is Here".
        std::u16string head = lowered ? LowerText(rest.substr(0, std::min<size_t>(rest.size(), 4))) : std::u16string(rest.substr(0, std::min<size_t>(rest.size(), 4)));
        bool keep = false;
        for (std::u16string_view prefix : kKeep)
            keep = keep || std::u16string_view(head).starts_with(prefix);
        if (!keep)
        {
            out += Capitalised(word);
            lowered = true;
        }
        else
            out += lowered ? LowerText(word) : std::u16string(word);
        out += u' ';
        // Trimming again folds a run of spaces into one and keeps the next word from being empty.
        // The rest gets shorter on each turn, so the loop ends.
        rest = objrt::text::TrimWhiteSpace(rest.substr(space + 1));
    }
    return objrt::text::FromUtf16(out);
}

bool UlviBaseUtilities::IsValidEmail(Ref<String> email)
{
    if (!email || email->Length() == 0)
        return false;
    std::u16string_view text = email->View();
    // The end of the text may be followed by one line feed.
    if (text.back() == u'\n')
        text.remove_suffix(1);
    // The split is at the first "@". A second one falls into the domain, where EmailLabel rejects
    // it.
    size_t at = text.find(u'@');
    if (at == std::u16string_view::npos || at == 0)
        return false;
    std::u16string_view local = text.substr(0, at);
    // Besides refusing these addresses, this makes the look-ahead in the loop below valid, as a
    // dot is then never the last character.
    if (local.front() == u'.' || local.back() == u'.')
        return false;
    for (size_t i = 0; i < local.size(); ++i)
    {
        if (local[i] == u'.')
        {
            if (local[i + 1] == u'.')
                return false;
        }
        else if (!EmailLocalChar(local[i]))
            return false;
    }
    std::u16string_view domain = text.substr(at + 1);
    size_t labels = 0;
    while (true)
    {
        size_t dot = domain.find(u'.');
        // Without a dot the count is npos and the whole remainder is taken. A domain that ends in
        // a dot leaves an empty last label, which fails.
        if (!EmailLabel(domain.substr(0, dot)))
            return false;
        ++labels;
        if (dot == std::u16string_view::npos)
            break;
        domain.remove_prefix(dot + 1);
    }
    // One label alone, such as a bare host name, is not enough.
    return labels >= 2;
}

Ref<String> UlviBaseUtilities::URLEncodedString(Ref<String> content)
{
    if (!content)
        objrt::ThrowOf<System::ArgumentNullException>("content");
    // These characters pass unchanged, "=" among them, so a "key=value" pair keeps its shape. A
    // space is not in the set and becomes %20, not "+".
    static constexpr std::u16string_view kKept = u"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_.~=";
    std::u16string_view text = content->View();
    std::string out;
    for (size_t i = 0; i < text.size(); ++i)
    {
        char16_t c = text[i];
        // A carriage return followed by a line feed is dropped as a pair. Either one on its own is
        // encoded as %0D or %0A.
        if (c == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n')
        {
            ++i;
            continue;
        }
        if (kKept.find(c) != std::u16string_view::npos)
        {
            // The kept characters are all ASCII, so narrowing to char loses nothing.
            out += static_cast<char>(c);
            continue;
        }
        // A 16-bit unit needs at most four hex digits, so the percent sign, the digits and the
        // closing zero fit.
        char hex[8];
        std::snprintf(hex, sizeof hex, "%%%02X", static_cast<unsigned>(c));
        out += hex;
    }
    return String::NewUtf8(out);
}

// Only builds the address and sends nothing. The token is looked up as in GetDeviceAndTokenParams,
// and without one the parameter stays empty.
Ref<String> UlviBaseUtilities::RegisterForPushNotification()
{
    Ref<String> token = nullptr;
    Ref<Dict> info = GetUlviAccessInfo();
    if (info && info->get_Count() > 0)
    {
        Ref<String> key = String::NewUtf8(UlviBaseConstants::KEY_ULVI_ACCESS_TOKEN);
        if (info->ContainsKey(key))
            if (Ref<System::Object> value = info->get_Item(key))
                token = value.As<String>() ? value.As<String>() : value->ToString();
    }
    // The server address must end with a slash, since the path is appended directly. The "%@" at
    // the end is left in the result as a placeholder for the device token.
    return String::NewUtf8(objrt::ToUtf8(UlviBaseDomain::get_UrlUlviLiveServer()) +
                           "push_notification/bind_device/?ak=" + objrt::ToUtf8(UlviBaseDomain::get_ClientAppKey()) +
                           "&token=" + (token ? objrt::ToUtf8(token) : std::string()) +
                           "&platform_type=IOS&device_token=%@");
}

double UlviBaseUtilities::GetCurrentServerTimeDiff()
{
    // Without a configured loader this raises, as for the request body.
    Ref<Player> player = GameLoader::get_Instance()->get_GameStateManager()->get_GamePlayer();
    // Without a player the difference is 0, the same as for clocks that agree.
    return player ? static_cast<double>(player->get_server_time_difference()) : 0.0;
}

// An explicit choice wins, and the memory counts only without one. Exactly 512 still gives "_sd";
// 513 gives empty text. Of the choices only "sd", in small letters, selects "_sd".
Ref<String> UlviBaseUtilities::AssetTypeFor(Ref<String> choice, int32_t memoryMB)
{
    if (!choice || choice->View().empty())
        return String::NewUtf8(memoryMB > 512 ? "" : "_sd");
    return String::NewUtf8(choice->View() == u"sd" ? "_sd" : "");
}

Ref<String> UlviBaseUtilities::GetAssetTypeForDevice()
{
    Ref<String> choice = VantaEngine::PlayerPrefs::GetString(String::NewUtf8(UlviBaseConstants::KEY_ASSET_TYPE));
    // The 0 for the memory has no effect, because AssetTypeFor does not read it when a choice is
    // present.
    if (choice && !choice->View().empty())
        return AssetTypeFor(choice, 0);
    int32_t memory = VantaEngine::SystemInfo::get_systemMemorySize();
    VantaEngine::Debug::Log(String::NewUtf8("System Memory size is " + std::to_string(memory)));
    Ref<String> type = AssetTypeFor(nullptr, memory);
    VantaEngine::Debug::Log(String::NewUtf8(type->View().empty() ? "This is a HD Device" : "This is a SD Device"));
    return type;
}

Ref<String> UlviBaseUtilities::GetDeviceTypeKey()
{
    // Worked out once and then kept in the statics, so a later change of the asset preference is
    // not seen while a key is stored. The result is "i" or "i_sd".
    if (!S()._deviceTypeKey)
        S()._deviceTypeKey = String::NewUtf8("i" + objrt::ToUtf8(GetAssetTypeForDevice()));
    return S()._deviceTypeKey;
}

int32_t UlviBaseUtilities::RootHeightFor(int32_t w, int32_t h)
{
    // A screen without size (before the first layout) counts as the design size,
    // rather than dividing by zero into a float that no integer holds.
    if (w <= 0 || h <= 0)
        return 960;
    // Screens up to the design ratio of 1.5 keep the design height: 768 x 1024 gives 960. Taller
    // ones are scaled to a width of 640, so 1080 x 1920 gives 1137.78, rounded down to 1137.
    if (static_cast<float>(h) / static_cast<float>(w) <= 960.0f / 640.0f)
        return 960;
    return static_cast<int32_t>(std::floor(static_cast<float>(h) * (640.0f / static_cast<float>(w))));
}

int32_t UlviBaseUtilities::RootWidthFor(int32_t w, int32_t h)
{
    if (w <= 0 || h <= 0)
        return 640;
    // The mirror of RootHeightFor. 1080 x 1920 is narrow enough and gives 640; 768 x 1024 is wider
    // than the design ratio and gives 768 * 960 / 1024 = 720.
    if (static_cast<float>(w) / static_cast<float>(h) <= 640.0f / 960.0f)
        return 640;
    return static_cast<int32_t>(std::floor(static_cast<float>(w) * (960.0f / static_cast<float>(h))));
}

int32_t UlviBaseUtilities::get_RootScreenHeight()
{
    // The screen is read on each call and nothing is cached, so a changed screen size shows up at
    // the next call.
    return RootHeightFor(VantaEngine::Screen::get_width(), VantaEngine::Screen::get_height());
}

int32_t UlviBaseUtilities::get_RootScreenWidth()
{
    return RootWidthFor(VantaEngine::Screen::get_width(), VantaEngine::Screen::get_height());
}

}

using namespace objrt::attrs;

OBJRT_REGISTER(game::UB_DEFAULT, "", "UB_DEFAULT")
{
    using T = game::UB_DEFAULT;
    // Registered although toDictionary does not read it; the client_time that is sent comes from
    // the clock.
    c.Field("client_time", &T::client_time, Public);
    c.Field("device_token", &T::device_token, Public);
    c.Field("device_type", &T::device_type, Public);
    c.Field("language", &T::language, Public);
    c.Field("player_key", &T::player_key, Public);
    c.Field("server_identifier", &T::server_identifier, Public);
    c.Field("publisher_id", &T::publisher_id, Public);
    c.Field("account_type", &T::account_type, Public);
    c.Field("client_version", &T::client_version, Public);
    c.Ctor<void()>(&T::ctor);
    c.Method("toDictionary", &T::toDictionary, Public);
    c.Method("SetClientValues", &T::SetClientValues, Public);
}


OBJRT_REGISTER(UlviBase::NetworkType, "UlviBase", "NetworkType")
{
    // Names and numbers are written out by hand, so a new network needs an entry here as well as a
    // case in GetNetwork if it is to have its own name.
    c.Enum({{"None", -1}, {"Facebook", 0}, {"Twitter", 1}, {"Gree", 2}, {"UlviLive", 3}, {"Guest", 4}});
}

// The size and asset calculations that take their input as arguments, such as RootHeightFor and
// AssetTypeFor, are not listed; the members that read the device are.
OBJRT_REGISTER(UlviBase::UlviBaseUtilities, "UlviBase", "UlviBaseUtilities")
{
    using T = UlviBase::UlviBaseUtilities;
    c.StaticField("designedWidth", &T::Statics::designedWidth, Public);
    c.StaticField("designedHeight", &T::Statics::designedHeight, Public);
    c.StaticField("config_data", &T::Statics::config_data, Private);
    c.StaticField("_deviceTypeKey", &T::Statics::_deviceTypeKey, Private);
    c.Method("GetPostData", &T::GetPostData, Public);
    c.Method("calculateServerChecksum", &T::calculateServerChecksum, Public);
    c.Method("EncodeBytesToBase64", &T::EncodeBytesToBase64, Public);
    c.Method("DecodeBase64String", &T::DecodeBase64String, Public);
    c.Method("CurrentTimeStamp", &T::CurrentTimeStamp, Public);
    c.Method("GetCurrentTime", &T::GetCurrentTime, Public);
    c.Method("setConfigData", &T::setConfigData, Public);
    c.Method("getConfigData", &T::getConfigData, Public);
    c.Method("IsNetworkNotAvailable", &T::IsNetworkNotAvailable, Public);
    c.Method("getConnectionType", &T::getConnectionType, Public);
    c.Method("GetNetwork", &T::GetNetwork, Public);
    c.Method("GetDeviceAndTokenParams", &T::GetDeviceAndTokenParams, Public);
    c.Method("GetUlviAccessInfo", &T::GetUlviAccessInfo, Public);
    c.Method("SaveUlviAccessInfo", &T::SaveUlviAccessInfo, Public);
    c.Method("EscapeQueryStringFromDictionary", &T::EscapeQueryStringFromDictionary, Public);
    c.Method("CheckForExists", &T::CheckForExists, Public);
    c.Method("RemoveFile", &T::RemoveFile, Public);
    c.Method("setCurrentServer", &T::setCurrentServer, Public);
    c.Method("getDataFromFile", &T::getDataFromFile, Public);
    c.Method("saveDataToFile", &T::saveDataToFile, Public);
    c.Method("GameStateFileName", &T::GameStateFileName, Public);
    c.Method("getCurrentServer", &T::getCurrentServer, Public);
    c.Method("ConvertFromUnixTimestamp", &T::ConvertFromUnixTimestamp, Public);
    c.Method("CurrentDevicePlatform", &T::CurrentDevicePlatform, Public);
    // This and the other properties have no setter, so they are registered as read-only.
    c.Property("AssetSubForder", &T::get_AssetSubForder, nullptr, Public);
    c.Method("getPlayerKey", &T::getPlayerKey, Public);
    c.Method("UppercaseFirst", &T::UppercaseFirst, Public);
    c.Method("UppercaseWord", &T::UppercaseWord, Public);
    c.Method("IsValidEmail", &T::IsValidEmail, Public);
    c.Method("URLEncodedString", &T::URLEncodedString, Public);
    c.Method("RegisterForPushNotification", &T::RegisterForPushNotification, Public);
    c.Method("UnRegisterForPushNotification", &T::UnRegisterForPushNotification, Public);
    c.Property("Platform", &T::get_Platform, nullptr, Public);
    c.Method("GetCurrentServerTimeDiff", &T::GetCurrentServerTimeDiff, Public);
    c.Method("GetAssetTypeForDevice", &T::GetAssetTypeForDevice, Public);
    c.Method("GetDeviceTypeKey", &T::GetDeviceTypeKey, Public);
    c.Method("ResetDeviceTypeKey", &T::ResetDeviceTypeKey, Public);
    c.Property("RootScreenHeight", &T::get_RootScreenHeight, nullptr, Public);
    c.Property("RootScreenWidth", &T::get_RootScreenWidth, nullptr, Public);
    c.Property("RootScreenHRate", &T::get_RootScreenHRate, nullptr, Public);
    c.Property("RootScreenWRate", &T::get_RootScreenWRate, nullptr, Public);
    c.Property("IsHigherScreen", &T::get_IsHigherScreen, nullptr, Public);
    c.Property("IsWiderScreen", &T::get_IsWiderScreen, nullptr, Public);
}
