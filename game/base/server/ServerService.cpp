/*
 * Turns each server operation into one HTTP request and returns the task that HttpService hands
 * back, passing the caller's tag (where it takes one) and callback through unchanged. Account
 * operations mostly run through FormA, which sends an escaped form body built on the device and
 * token set. Game-server operations mostly run through FormB, which wraps an optional parameter
 * set in the JSON envelope. A few build their request by hand because their method, body or log
 * line differs. Credentials are masked in the text that gets logged, while the request itself
 * keeps the real values. Nothing is remembered between calls.
 */
#include "game/base/server/ServerService.h"

#include "api/services/Debug.h"
#include "game/base/D.h"
#include "game/base/Endpoints.h"
#include "game/base/ManagedText.h"
#include "game/base/Wire.h"
#include "game/base/server/LogMask.h"
#include "game/plugins/AppstoreManager.h"
#include "objrt/fmt.h"
#include "game/plugins/PXUtilServiceBinding.h"

#include <cstdlib>
#include <initializer_list>
#include <string>
#include <utility>

namespace UlviBase
{
using objrt::Ref;
using System::String;
using TaskRef = ServerService::TaskRef;
using Str = ServerService::Str;
using Action = ServerService::Action;

namespace
{
using game_text::Utf8;

// Native text crosses into managed strings here, since the parameter sets, the logger and the HTTP
// calls take those.
Ref<String> Text(const std::string& s)
{
    return String::NewUtf8(s);
}

// Plain substitution of "{0}", "{1}", … in a path.
std::string Format(std::string path, std::initializer_list<std::string> values)
{
    // A value's position in the list is its placeholder number, so callers must list values in
    // slot order.
    int index = 0;
    for (const std::string& value : values)
    {
        // "a/{0}/b/{1}" with {"x", "1"} becomes "a/x/b/1". Repeats of one mark are all filled, and
        // the search resumes behind the inserted value, so a value that contains its own mark
        // cannot loop forever. A mark without a value stays in the path.
        std::string mark = "{" + std::to_string(index++) + "}";
        for (size_t at = path.find(mark); at != std::string::npos; at = path.find(mark, at + value.size()))
            path.replace(at, mark.size(), value);
    }
    return path;
}

// A game-server parameter set in the listed order.
Ref<Dict> Params(std::initializer_list<std::pair<const char*, Ref<System::Object>>> entries)
{
    // A null value is added under its key like any other, not skipped. Operations that want an
    // entry left out must build the set themselves, as UpdateFriends does.
    auto set = objrt::New<Dict>();
    for (const auto& [key, value] : entries)
        set->Add(Text(key), value);
    return set;
}

// "facebook" gives "facebook_access_info". IsSecretFormKey recognises these keys by their ending,
// so the suffix must stay the same in both places.
std::string AccessInfoKey(const Ref<String>& networkType)
{
    return Utf8(networkType) + "_access_info";
}

// User id "42" and token "abc" give "42|abc". The token is part of the value, which is why the log
// masks the whole entry.
std::string AccessInfoValue(const Ref<String>& networkUserId, const Ref<String>& networkAccessToken)
{
    return Utf8(networkUserId) + "|" + Utf8(networkAccessToken);
}

// Predicate for logmask::MaskEntriesIf, called with the key text of a form entry. The network name
// in front of the suffix varies, so those keys are matched by their ending and the others exactly.
bool IsSecretFormKey(std::string_view key)
{
    static constexpr std::string_view kSuffix = "_access_info";
    // The length test must come before substr: the subtraction is unsigned and would wrap for a
    // key shorter than the 12-character suffix, making substr throw. "facebook_access_info" has 20
    // characters, so the text from position 8 is compared.
    return key == "ak" || key == "token" || key == "password" ||
           (key.size() >= kSuffix.size() && key.substr(key.size() - kSuffix.size()) == kSuffix);
}

// Log prefixes for the two kinds of login: a ruler of "=" for name and password, one of "*" for a
// network token, so the two can be told apart in a log.
const std::string kLoginUrlLine = std::string(80, '=') + "    URL :";
const std::string kNetworkLoginUrlLine = std::string(80, '*') + "   URL :";

// Envelope flags of a game-server request.
struct Envelope
{
    // Call sites fill these by position, so {true, false, false} means player info alone and {}
    // means player info with file version. Reordering the fields would silently change the
    // requests.
    bool playerInfo = true;
    bool fileVersion = true;
    bool config = false;
};
// Queue flags of a game-server request.
struct Queue
{
    // Also filled by position: {false, false, true} sets only waitMeta, and {} leaves all three
    // off. FormB passes them on as the last three arguments of POST.
    bool retry = false;
    bool showError = false;
    bool waitMeta = false;
};

// The service is looked up on every request instead of being kept in a static.
Ref<HttpService> Http()
{
    return Service::Get<HttpService>();
}

// Account-service request: the device and token set with the operation's entries,
// as a form body. `urlLine` null writes no log lines.
TaskRef FormA(const std::string& path, std::initializer_list<std::pair<std::string, Ref<String>>> entries,
           const std::string* urlLine, int32_t tag, const Action& callback, bool retry = true)
{
    // The path must already have its placeholders filled, because it is appended to the account
    // server's address as it stands.
    std::string url = Utf8(UlviBaseDomain::get_UrlUlviLiveServer()) + path;
    // The operation's own entries join the device and token entries in one set, so an operation
    // with an empty list still identifies the device.
    Ref<StringTable> set = UlviBaseUtilities::GetDeviceAndTokenParams();
    for (const auto& [key, value] : entries)
        set->Add(Text(key), value);
    // Escaping happens once, over the complete set, so callers pass raw names, passwords and
    // tokens.
    Ref<String> body = UlviBaseUtilities::EscapeQueryStringFromDictionary(set);
    if (urlLine)
    {
        // The address is logged unmasked, so a secret belongs in the entries and not in the path
        // given to this helper.
        D::Log(Text(*urlLine + url), false);
        // Masking works on a separate copy of the text; the body that is posted below keeps its
        // real values.
        D::Log(Text("escapedQueryStr :" + logmask::MaskEntriesIf(objrt::ToUtf8(body), IsSecretFormKey)), false);
    }
    // Account requests have showError on and waitMeta off; only retry is left to the caller, and
    // it defaults to true.
    return Http()->POST(Text(url), body, tag, ServerType::UlviLive, callback, retry, true, false);
}

// Game-server request: the parameter set (or none) in the JSON envelope.
TaskRef FormB(const Ref<String>& path, Ref<Dict> set, Envelope envelope, Queue queue, int32_t tag, const Action& callback)
{
    // Unlike FormA, the path arrives as a managed string and has no placeholders filled here.
    Ref<String> url = Text(Utf8(UlviBaseDomain::get_GameServerBaseUrl()) + Utf8(path));
    // A null set is handed on as null, which is how operations without parameters call this. The
    // envelope flags choose what accompanies the set.
    Ref<String> body = UlviBaseUtilities::GetPostData(set, envelope.playerInfo, envelope.fileVersion, envelope.config);
    return Http()->POST(url, body, tag, ServerType::UlviBase, callback, queue.retry, queue.showError,
                        queue.waitMeta);
}

// Parameter sets hold objects, so numbers are boxed. Each helper keeps the width and sign of its
// argument in the boxed type.
Ref<System::Object> I32(int32_t v)
{
    return objrt::Box(v);
}
// Kept unsigned, so a value above 2147483647 does not turn negative on its way into the set.
Ref<System::Object> U32(uint32_t v)
{
    return objrt::Box(v);
}
// Times go through this one; 32 bits could cut them short.
Ref<System::Object> I64(int64_t v)
{
    return objrt::Box(v);
}
// Boxes the underlying byte and not the enum, so the set holds a plain number.
Ref<System::Object> Social(TYPE_SOCIAL v)
{
    return objrt::Box(static_cast<uint8_t>(v));
}
}

// Pastes the name into a getter call: PATH(LoginUrl) becomes UlviBaseDomain::get_LoginUrl(). The
// path is therefore read anew on each request. The macro is undefined again after the last
// operation.
#define PATH(name) UlviBaseDomain::get_##name()

// ---- account service

TaskRef ServerService::LoginToUlviLive(Str networkType, Str userName, Str password, int32_t tag, Action callback)
{
    // The Facebook bind path is used whatever network is given. Its second slot is the flag that
    // BindNetworkOnUlviLive fills from deleteToken; a login sends "0".
    std::string path = Format(Utf8(PATH(BindToUlviLiveForFacebookUrl)), {Utf8(networkType), "0"});
    return FormA(path, {{"username", userName}, {"password", password}}, &kLoginUrlLine, tag, callback);
}

TaskRef ServerService::LoginToUlviLiveForNetwork(Str networkType, Str networkAccessToken, Str networkUserId, int32_t tag,
                                              Action callback)
{
    // Same path and "0" flag as LoginToUlviLive; only the credentials in the body differ.
    std::string path = Format(Utf8(PATH(BindToUlviLiveForFacebookUrl)), {Utf8(networkType), "0"});
    // The key depends on the network: type "facebook", id "42" and token "abc" send
    // facebook_access_info=42|abc, before escaping.
    return FormA(path, {{AccessInfoKey(networkType), Text(AccessInfoValue(networkUserId, networkAccessToken))}},
                 &kNetworkLoginUrlLine, tag, callback);
}

TaskRef ServerService::ResetUlviLivePassword(Str userName, int32_t tag, Action callback)
{
    static const std::string kLine = "URL :";
    // Only the user name is added to the device and token entries.
    return FormA(Utf8(PATH(ResetPasswordUrl)), {{"username", userName}}, &kLine, tag, callback);
}

TaskRef ServerService::LoginToUlviLiveAsGuest(int32_t tag, Action callback)
{
    static const std::string kLine = "URL :";
    // The one account form request sent with retry off. It has no entries of its own, so the
    // device and token set is the entire body.
    return FormA(Utf8(PATH(GuestLoginUrl)), {}, &kLine, tag, callback, false);
}

TaskRef ServerService::CheckGuestAccount(int32_t tag, Action callback)
{
    static const std::string kLine = "URL :";
    // Takes the same empty entry list as the guest login, but keeps the default retry.
    return FormA(Utf8(PATH(CheckGuestAccount)), {}, &kLine, tag, callback);
}

TaskRef ServerService::SignUpToUlviLive(Str networkType, Str userName, Str password, int32_t tag, Action callback)
{
    static const std::string kLine = "URL :";
    // This path has a single slot, the network, and no delete flag, unlike the path used for
    // logins.
    std::string path = Format(Utf8(PATH(BindToUlviLiveForNetworkUrl)), {Utf8(networkType)});
    return FormA(path, {{"username", userName}, {"password", password}}, &kLine, tag, callback);
}

TaskRef ServerService::BindNetworkOnUlviLive(Str networkAccessToken, Str networkType, Str networkUserId, Str userName,
                                          Str password, bool deleteToken, int32_t tag, Action callback)
{
    static const std::string kLine = "URL :";
    std::string network = Utf8(networkType);
    // Only the Facebook path has a slot for deleteToken, sent as "1" or "0". For another network
    // the argument has no effect.
    std::string path =
        network == Utf8(UlviBaseUtilities::GetNetwork(NetworkType::Facebook))
            ? Format(Utf8(PATH(BindToUlviLiveForFacebookUrl)), {network, deleteToken ? "1" : "0"})
            : Format(Utf8(PATH(BindToUlviLiveForNetworkUrl)), {network});
    // The service's own network is bound with name and password, and the network token and user id
    // are ignored. For other networks it is the reverse: the id and token are sent, and name and
    // password are ignored.
    if (network == Utf8(UlviBaseUtilities::GetNetwork(NetworkType::UlviLive)))
        return FormA(path, {{"username", userName}, {"password", password}}, &kLine, tag, callback);
    return FormA(path, {{AccessInfoKey(networkType), Text(AccessInfoValue(networkUserId, networkAccessToken))}},
                 &kLine, tag, callback);
}

TaskRef ServerService::UpdateUlviLiveUserInfo(int32_t tag, Action callback)
{
    // The null line pointer keeps both the address and the body out of the log.
    return FormA(Utf8(PATH(UpdateUlviLiveUserInfo)), {}, nullptr, tag, callback);
}

TaskRef ServerService::RegisterUlviLiveDeviceToken(Str deviceToken, int32_t tag, Action callback)
{
    // Saved info without a token entry (or with a null one) sends the empty token.
    std::string token;
    // Both a null dictionary and an empty one leave the token empty, and the registration is still
    // sent.
    Ref<Dict> info = UlviBaseUtilities::GetUlviAccessInfo();
    if (info && info->get_Count() > 0)
    {
        Ref<String> key = Text(UlviBaseConstants::KEY_ULVI_ACCESS_TOKEN);
        if (info->ContainsKey(key))
            if (Ref<System::Object> value = info->get_Item(key))
                token = Utf8(value->ToString());
    }
    // The pattern is kept unfilled because it is used twice: once with the real values for the
    // request and once with masked ones for the log.
    std::string pattern = Utf8(UlviBaseDomain::get_UrlUlviLiveServer()) + Utf8(PATH(GetUlviLiveDeviceTokenRegisterUrl));
    std::string platform = Utf8(UlviBaseUtilities::get_Platform());
    // Slot order is app key, access token, platform, device token. The masked line below must
    // follow the same order.
    std::string url = Format(pattern, {Utf8(UlviBaseDomain::get_ClientAppKey()), token, platform, Utf8(deviceToken)});
    // The app key and access token are masked whole. A 64-character device token shows its first
    // four characters and its length, so registrations can still be matched up.
    std::string shown = Format(pattern, {logmask::kMask, logmask::kMask, platform, logmask::ShortToken(Utf8(deviceToken))});
    D::Log(Text("PXUtilService---->remote url is " + shown), false);
    // All the data travels in the address, so the body is empty. The flags equal FormA's defaults:
    // retry and showError on, waitMeta off.
    return Http()->POST(Text(url), String::Empty(), tag, ServerType::UlviLive, callback, true, true, false);
}

// ---- game server: session and social

TaskRef ServerService::SendFeedback(Str subject, Str message, Str encodedFile, Str filename, int32_t tag, Action callback)
{
    // Assembled here and not through FormB because the finished body is also needed for the log
    // line.
    Ref<Dict> set = Params({{"subject", subject}, {"message", message}, {"file_encoded", encodedFile},
                            {"file_name", filename}});
    Ref<String> url = Text(Utf8(UlviBaseDomain::get_GameServerBaseUrl()) + Utf8(PATH(FeedbackUrl)));
    // These flags match a default Envelope: player info and file version, no config.
    Ref<String> body = UlviBaseUtilities::GetPostData(set, true, true, false);
    // The masking parses the body and writes out a new text, so the posted body keeps its session
    // token.
    VantaEngine::Debug::Log(Text("Feedback data is " + logmask::MaskSessionToken(objrt::ToUtf8(body))));
    return Http()->POST(url, body, tag, ServerType::UlviBase, callback, false, false, false);
}

TaskRef ServerService::GetTime(int32_t tag, Action callback)
{
    // A GET without parameters or envelope. It is filed under ServerType::GameServer, whereas the
    // game-server POSTs use ServerType::UlviBase.
    Ref<String> url = Text(Utf8(UlviBaseDomain::get_GameServerBaseUrl()) + Utf8(PATH(GetTimeUrl)));
    return Http()->GET(url, tag, ServerType::GameServer, callback, false, false, false);
}

TaskRef ServerService::Login(int32_t tag, int64_t time, Action callback)
{
    // Sends player info but no file version, unlike the default envelope.
    return FormB(PATH(LoginUrl), Params({{"time", I64(time)}}), {true, false, false}, {}, tag, callback);
}

TaskRef ServerService::Connect(int32_t tag, Action callback)
{
    // Asks for the full envelope, config included, and sets waitMeta. There is no parameter set.
    return FormB(PATH(ConnectUrl), nullptr, {true, true, true}, {false, false, true}, tag, callback);
}

TaskRef ServerService::Session(int32_t tag, Action callback)
{
    // Same envelope and queue flags as Connect; only the path differs.
    return FormB(PATH(SessionUrl), nullptr, {true, true, true}, {false, false, true}, tag, callback);
}

TaskRef ServerService::MapSocial(Str name, Str social_id, TYPE_SOCIAL social_type, int32_t tag, Action callback)
{
    // The only operation that leaves the player info out of its envelope.
    return FormB(PATH(MapSocialUrl),
                 Params({{"name", name}, {"social_id", social_id}, {"social_type", Social(social_type)}}),
                 {false, true, false}, {}, tag, callback);
}

TaskRef ServerService::MigrateSocial(Str name, Str social_id, TYPE_SOCIAL social_type, int32_t tag, Action callback)
{
    // Sends the same three entries as MapSocial, but with the default envelope and so with player
    // info.
    return FormB(PATH(MigrateSocialUrl),
                 Params({{"name", name}, {"social_id", social_id}, {"social_type", Social(social_type)}}), {}, {},
                 tag, callback);
}

// The first argument is accepted but not sent; the lookup uses the social id and type alone.
TaskRef ServerService::GetBySocial(Str, Str social_id, TYPE_SOCIAL social_type, int32_t tag, Action callback)
{
    return FormB(PATH(GetBySocialUrl), Params({{"social_id", social_id}, {"social_type", Social(social_type)}}), {},
                 {}, tag, callback);
}

TaskRef ServerService::MigrateDevice(int32_t tag, Action callback)
{
    return FormB(PATH(MigrateDeviceUrl), nullptr, {}, {}, tag, callback);
}

TaskRef ServerService::UpdateFriends(Ref<StringList> addedFriends, Ref<StringList> deletedFriends, int32_t tag,
                                  Action callback)
{
    // Stays null when neither list is given, so the request then carries no parameter set at all.
    Ref<Dict> set = nullptr;
    if (addedFriends || deletedFriends)
    {
        // Only the lists that are present get an entry. An empty but non-null list is still sent,
        // which differs from leaving it out.
        set = objrt::New<Dict>();
        if (addedFriends)
            set->Add(Text("add_friend_key"), addedFriends);
        if (deletedFriends)
            set->Add(Text("del_friend_key"), deletedFriends);
    }
    return FormB(PATH(GetFriendUpdateUrl), set, {}, {}, tag, callback);
}

TaskRef ServerService::GetStrangers(int32_t tag, Action callback)
{
    return FormB(PATH(GetStrangersUrl), nullptr, {}, {}, tag, callback);
}

TaskRef ServerService::GetFriendRequests(uint32_t count, int64_t lastExpiryTime, int32_t tag, Action callback)
{
    // The count is boxed unsigned and the time as 64 bits, matching the argument types.
    return FormB(PATH(GetFriendRequestsUrl),
                 Params({{"friend_request_number", U32(count)}, {"friend_request_time", I64(lastExpiryTime)}}), {},
                 {}, tag, callback);
}

TaskRef ServerService::AcceptRejectFriendRequests(uint32_t count, int64_t lastExpiryTime, Str friendKey, int32_t tag,
                                               Action callback)
{
    // Repeats the count and time of GetFriendRequests and adds the key of the friend concerned.
    return FormB(PATH(GetFriendAcceptRejectRequestsUrl),
                 Params({{"friend_request_number", U32(count)},
                         {"friend_request_time", I64(lastExpiryTime)},
                         {"friend_key", friendKey}}),
                 {}, {}, tag, callback);
}

TaskRef ServerService::SearchFriendByPlayerKey(Str playerKey, int32_t tag, Action callback)
{
    // The player key travels as "friend_key", the same entry name that AcceptRejectFriendRequests
    // uses.
    return FormB(PATH(GetFriendSearchPlayerKeyUrl), Params({{"friend_key", playerKey}}), {}, {}, tag, callback);
}

TaskRef ServerService::SearchFriendBySocialID(Str socialId, TYPE_SOCIAL social_type, int32_t tag, Action callback)
{
    return FormB(PATH(GetFriendSearchSocialIdUrl),
                 Params({{"social_id", socialId}, {"social_type", Social(social_type)}}), {}, {}, tag, callback);
}

TaskRef ServerService::RedeemCode(Str code, int32_t tag, Action callback)
{
    return FormB(PATH(RedeemCodeURL), Params({{"code", code}}), {}, {}, tag, callback);
}

TaskRef ServerService::GetIAPPackages(int32_t tag, Str dob, Action callback)
{
    // The payment type is fixed at 1, as in ReportPurchase. With an empty date of birth this stays
    // the only entry, and the country is not sent either.
    Ref<Dict> set = Params({{"payment_type", I32(1)}});
    // A null date of birth differs from the empty text: it is sent, as JSON null.
    if (!dob || !dob->View().empty())
    {
        set->Add(Text("dob"), dob);
        // Without a country code from the device the entry is left out.
        if (Ref<String> locale = game::PXUtilServiceBinding::_getCurrenDeviceLocale())
        {
            std::string country = objrt::ToUtf8(locale);
            // Upper-cases ASCII letters only, independent of the C locale: "us" becomes "US", and
            // other bytes pass unchanged.
            for (char& c : country)
                if (c >= 'a' && c <= 'z')
                    c = static_cast<char>(c - 'a' + 'A');
            // Must follow the upper-casing, or a device reporting "jp" would miss this test. "jp"
            // is thus sent as "JA".
            if (country == "JP")
                country = "JA";
            set->Add(Text("country"), Text(country));
        }
    }
    return FormB(PATH(GetIAPPackagesUrl), set, {}, {}, tag, callback);
}

namespace
{
// The price as its shortest decimal text reads (0.99, not 0.9900000095...).
double PriceOf(float price)
{
    // Widening 0.99f directly would carry its rounding error into the double. Formatting it to
    // "0.99" and parsing that text gives the double nearest to 0.99.
    return std::strtod(Utf8(objrt::fmt::ToString(price)).c_str(), nullptr);
}
}

// The third argument is not used. There is no tag parameter, so the request goes out with tag 0.
TaskRef ServerService::ReportPurchase(bool firstTimePromo, Ref<game::AppstoreItem> item, Ref<System::Object>,
                                      Action callback)
{
    // Both the item and its paymentTransaction are dereferenced without a check, so the caller
    // must pass an item whose transaction is already set.
    Ref<Dict> set = Params({{"payment_type", I32(1)},
                            {"pack_id", I32(item->ID)},
                            {"currency_type", item->currency},
                            {"currency_paid", objrt::Box(PriceOf(item->price))},
                            {"transaction_id", item->paymentTransaction->transactionIdentifier},
                            {"eligible_first_time_promo", I32(firstTimePromo ? 1 : 0)}});
    return FormB(PATH(PurchaseTopupUrl), set, {}, {}, 0, callback);
}

// ---- game server: game requests

TaskRef ServerService::GetGachaData(int32_t tag, Action callback)
{
    return FormB(PATH(GetGachaDataUrl), nullptr, {}, {}, tag, callback);
}

TaskRef ServerService::DoGacha(int32_t gachaID, bool playerHasDLC, int32_t gachaSeq, int32_t tag, Action callback)
{
    // The DLC flag travels as the number 1 or 0 under "gacha_state".
    return FormB(PATH(DoGachaOnlineUrl),
                 Params({{"gacha_type_id", I32(gachaID)},
                         {"gacha_state", I32(playerHasDLC ? 1 : 0)},
                         {"gacha_seq", I32(gachaSeq)}}),
                 {}, {}, tag, callback);
}

TaskRef ServerService::GetInboxData(int32_t tag, Action callback)
{
    return FormB(PATH(GetInboxDataUrl), nullptr, {}, {}, tag, callback);
}

TaskRef ServerService::SendInboxGift(Ref<Dict> api_params, int32_t tag, Action callback)
{
    // The caller's dictionary becomes the parameter set as it is, so its entry names are the
    // caller's responsibility. The event operations taking api_params work the same way.
    return FormB(PATH(GetInboxSendGiftUrl), api_params, {}, {}, tag, callback);
}

TaskRef ServerService::UpdateServerInboxData(Ref<IntList> viewedInboxBroadcast, Ref<IntList> viewedInboxPlayer,
                                          Ref<IntList> claimedInboxBroadcast, Ref<IntList> claimedInboxPlayer,
                                          int32_t tag, Action callback)
{
    // All four entries are present in each request; a null list is stored as null, whereas
    // UpdateFriends drops it.
    return FormB(PATH(UpdateServerInboxDataUrl),
                 Params({{"viewed_broadcast_message", viewedInboxBroadcast},
                         {"viewed_player_message", viewedInboxPlayer},
                         {"claimed_broadcast_message", claimedInboxBroadcast},
                         {"claimed_player_message", claimedInboxPlayer}}),
                 {}, {}, tag, callback);
}

TaskRef ServerService::ClaimInboxGems(bool isBroadCast, int32_t msgId, int32_t tag, Action callback)
{
    // The flag is sent as the text "1" or "0", not as a number like the flags of DoGacha and
    // ReportPurchase.
    return FormB(PATH(ClaimInboxGemUrl),
                 Params({{"is_broadcast", Text(isBroadCast ? "1" : "0")}, {"message_id", I32(msgId)}}), {}, {}, tag,
                 callback);
}

TaskRef ServerService::GetEventData(int32_t tag, Action callback, bool bWaitMeta)
{
    // The caller decides whether waitMeta is set; retry and showError stay off.
    return FormB(PATH(GetEventMainUrl), nullptr, {}, {false, false, bWaitMeta}, tag, callback);
}

TaskRef ServerService::StartEvent(Ref<Dict> api_params, int32_t tag, Action callback)
{
    return FormB(PATH(GetStartEventUrl), api_params, {}, {}, tag, callback);
}

TaskRef ServerService::ContinueEvent(Ref<Dict> api_params, int32_t tag, Action callback)
{
    return FormB(PATH(GetContinueEventUrl), api_params, {}, {}, tag, callback);
}

TaskRef ServerService::EventProgress(Ref<Dict> api_params, int32_t tag, Action callback)
{
    return FormB(PATH(GetEventProgressUrl), api_params, {}, {}, tag, callback);
}

TaskRef ServerService::EventEnd(Ref<Dict> api_params, int32_t tag, Action callback)
{
    // Ending an event is queued with retry on, unlike starting, continuing or reporting progress.
    return FormB(PATH(GetEventEndUrl), api_params, {}, {true, false, false}, tag, callback);
}

TaskRef ServerService::RefillArenaEnergy(int32_t tag, Action callback)
{
    // Queued with both retry and showError on.
    return FormB(PATH(GetRefillEnergyUrl), nullptr, {}, {true, true, false}, tag, callback);
}

TaskRef ServerService::GetShopData(int32_t tag, Action callback)
{
    // Retry is on here, while GetShopPromotion below uses the default queue with it off.
    return FormB(PATH(GetShopUrl), nullptr, {}, {true, false, false}, tag, callback);
}

TaskRef ServerService::GetShopPromotion(int32_t tag, Action callback)
{
    return FormB(PATH(GetShopPromoUrl), nullptr, {}, {}, tag, callback);
}

TaskRef ServerService::SendShopSubscriptionAck(int32_t tag, int32_t diamondPackID, int32_t salesPromoID, Action callback)
{
    // Adds the server offset to the local clock to get server time: an offset of 5 and a local
    // time of 1000 give 1005. The sum stays a double, so fractions are kept.
    double ackTime = UlviBaseUtilities::GetCurrentServerTimeDiff() + UlviBaseUtilities::GetCurrentTime();
    return FormB(PATH(GetSubscriptionAckUrl),
                 Params({{"diamond_pack_id", I32(diamondPackID)},
                         {"sales_promo_id", I32(salesPromoID)},
                         {"ack_time", objrt::Box(ackTime)}}),
                 {}, {true, false, false}, tag, callback);
}

TaskRef ServerService::RefillQuestEnergy(int32_t tag, Action callback)
{
    return FormB(PATH(GetQuestEnergyRefillUrl), nullptr, {}, {}, tag, callback);
}

TaskRef ServerService::RetryBattle(int32_t tag, Action callback)
{
    return FormB(PATH(GetRetryBattleUrl), nullptr, {}, {}, tag, callback);
}

TaskRef ServerService::InventoryExtensionPurchase(int32_t tag, uint32_t itemIndex, Action callback)
{
    // The index is sent as "purchase_id". The friend and item extensions below send the same
    // entry, so only the path tells the three purchases apart.
    return FormB(PATH(GetInventoryExtensionPurchaseUrl), Params({{"purchase_id", U32(itemIndex)}}), {}, {}, tag,
                 callback);
}

TaskRef ServerService::FriendExtensionPurchase(int32_t tag, uint32_t itemIndex, Action callback)
{
    return FormB(PATH(GetFriendExtensionPurchaseUrl), Params({{"purchase_id", U32(itemIndex)}}), {}, {}, tag,
                 callback);
}

TaskRef ServerService::ItemExtensionPurchase(int32_t tag, uint32_t itemIndex, Action callback)
{
    return FormB(PATH(GetItemExtensionPurchaseUrl), Params({{"purchase_id", U32(itemIndex)}}), {}, {}, tag,
                 callback);
}

TaskRef ServerService::GetS3GameStateAuthenticationDetails(bool forceRefresh, Action callback)
{
    // Only a forced refresh sends a parameter; the plain request omits the entry instead of
    // sending 0. The forced form uses the default envelope, the plain one drops the file version.
    if (forceRefresh)
        return FormB(PATH(GetS3GameStateAuthenticationUrl), Params({{"force_refresh", I32(1)}}), {}, {}, 0,
                     callback);
    return FormB(PATH(GetS3GameStateAuthenticationUrl), nullptr, {true, false, false}, {}, 0, callback);
}

TaskRef ServerService::GetS3CMSAuthenticationDetails(bool forceRefresh, Action callback)
{
    // The envelopes are the other way round from the game-state request: here the forced form
    // drops the file version and the plain one keeps it. Both use tag 0.
    if (forceRefresh)
        return FormB(PATH(GetS3CMSAuthenticationUrl), Params({{"force_refresh", I32(1)}}), {true, false, false}, {},
                     0, callback);
    return FormB(PATH(GetS3CMSAuthenticationUrl), nullptr, {}, {}, 0, callback);
}

TaskRef ServerService::GetBundleData(int32_t tag, Action callback)
{
    return FormB(PATH(GetBundleURL), nullptr, {}, {}, tag, callback);
}

TaskRef ServerService::GetDailyLoginReward(int32_t tag, Action callback)
{
    return FormB(PATH(GetDailyLoginUrl), nullptr, {}, {}, tag, callback);
}

TaskRef ServerService::GetFreeDiamonds(int32_t tag, uint32_t diamondAmount, Action callback)
{
    return FormB(PATH(GetFreeDiamondUrl), Params({{"add_amount", U32(diamondAmount)}}), {}, {}, tag, callback);
}

TaskRef ServerService::ConvertGemToResources(int32_t tag, uint32_t vipLevel, int32_t resType, Action callback)
{
    // The VIP level is boxed unsigned and the resource type signed, following the argument types.
    return FormB(PATH(GemConverterUrl), Params({{"vip_level", U32(vipLevel)}, {"res_type", I32(resType)}}), {}, {},
                 tag, callback);
}

TaskRef ServerService::GetPeddlerItems(int32_t tag, int32_t shopType, Action callback)
{
    return FormB(PATH(GetPeddlerItemsUrl), Params({{"shop_type", I32(shopType)}}), {}, {}, tag, callback);
}

TaskRef ServerService::BuyPeddlerItem(int32_t tag, int32_t spDataId, Action callback)
{
    return FormB(PATH(BuyPeddlerItemUrl), Params({{"shop_data_id", I32(spDataId)}}), {}, {}, tag, callback);
}

TaskRef ServerService::RefreshPeddlerItems(int32_t tag, Action callback)
{
    // Passes an empty dictionary and not null, so the envelope builder receives a parameter set
    // without entries.
    return FormB(PATH(RefreshPeddlerItemsUrl), objrt::New<Dict>(), {}, {}, tag, callback);
}

TaskRef ServerService::RefillEliteTries(int32_t tag, Action callback, int32_t triesMade)
{
    // The number of tries is sent as "refill_count", with retry and showError on as in
    // RefillArenaEnergy.
    return FormB(PATH(GetEliteTriesUrl), Params({{"refill_count", I32(triesMade)}}), {}, {true, true, false}, tag,
                 callback);
}

TaskRef ServerService::GetTutorialGem(int32_t tag, Action callback)
{
    return FormB(PATH(GetTutorialGemUrl), nullptr, {}, {}, tag, callback);
}
#undef PATH
}

using namespace objrt::attrs;

// Makes the service's operations available to the runtime by name. An operation added to the class
// needs its own line below to be registered.
OBJRT_REGISTER(UlviBase::ServerService, "UlviBase", "ServerService")
{
    using T = UlviBase::ServerService;
    c.Ctor<void()>(&T::ctor);
// The name is both turned into text and used as the member, so the registered name cannot drift
// from the C++ one. An overloaded method would not work here, as its address would be ambiguous.
#define SERVER_OPERATION(name) c.Method(#name, &T::name, Public);
    SERVER_OPERATION(LoginToUlviLive)
    SERVER_OPERATION(LoginToUlviLiveForNetwork)
    SERVER_OPERATION(ResetUlviLivePassword)
    SERVER_OPERATION(LoginToUlviLiveAsGuest)
    SERVER_OPERATION(CheckGuestAccount)
    SERVER_OPERATION(SignUpToUlviLive)
    SERVER_OPERATION(BindNetworkOnUlviLive)
    SERVER_OPERATION(UpdateUlviLiveUserInfo)
    SERVER_OPERATION(RegisterUlviLiveDeviceToken)
    SERVER_OPERATION(SendFeedback)
    SERVER_OPERATION(ReportPurchase)
    SERVER_OPERATION(GetTime)
    SERVER_OPERATION(Login)
    SERVER_OPERATION(Connect)
    SERVER_OPERATION(Session)
    SERVER_OPERATION(MapSocial)
    SERVER_OPERATION(MigrateSocial)
    SERVER_OPERATION(GetBySocial)
    SERVER_OPERATION(MigrateDevice)
    SERVER_OPERATION(UpdateFriends)
    SERVER_OPERATION(GetStrangers)
    SERVER_OPERATION(GetFriendRequests)
    SERVER_OPERATION(AcceptRejectFriendRequests)
    SERVER_OPERATION(SearchFriendByPlayerKey)
    SERVER_OPERATION(SearchFriendBySocialID)
    SERVER_OPERATION(RedeemCode)
    SERVER_OPERATION(GetIAPPackages)
    SERVER_OPERATION(GetGachaData)
    SERVER_OPERATION(DoGacha)
    SERVER_OPERATION(GetInboxData)
    SERVER_OPERATION(SendInboxGift)
    SERVER_OPERATION(UpdateServerInboxData)
    SERVER_OPERATION(ClaimInboxGems)
    SERVER_OPERATION(GetEventData)
    SERVER_OPERATION(StartEvent)
    SERVER_OPERATION(ContinueEvent)
    SERVER_OPERATION(EventProgress)
    SERVER_OPERATION(EventEnd)
    SERVER_OPERATION(RefillArenaEnergy)
    SERVER_OPERATION(GetShopData)
    SERVER_OPERATION(GetShopPromotion)
    SERVER_OPERATION(SendShopSubscriptionAck)
    SERVER_OPERATION(RefillQuestEnergy)
    SERVER_OPERATION(RetryBattle)
    SERVER_OPERATION(InventoryExtensionPurchase)
    SERVER_OPERATION(FriendExtensionPurchase)
    SERVER_OPERATION(ItemExtensionPurchase)
    SERVER_OPERATION(GetS3GameStateAuthenticationDetails)
    SERVER_OPERATION(GetS3CMSAuthenticationDetails)
    SERVER_OPERATION(GetBundleData)
    SERVER_OPERATION(GetDailyLoginReward)
    SERVER_OPERATION(GetFreeDiamonds)
    SERVER_OPERATION(ConvertGemToResources)
    SERVER_OPERATION(GetPeddlerItems)
    SERVER_OPERATION(BuyPeddlerItem)
    SERVER_OPERATION(RefreshPeddlerItems)
    SERVER_OPERATION(RefillEliteTries)
    SERVER_OPERATION(GetTutorialGem)
#undef SERVER_OPERATION
}
