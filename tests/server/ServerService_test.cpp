// Every server operation against the development server: what the server
// recorded (method, path, blocks, parameters in order with their JSON types, form
// bodies) and how the task was queued (kind, tag, retry, error display, waiting
// for master data).
#include "tests/server/ServerTestSupport.h"

#include "game/base/D.h"
#include "game/base/Encryption.h"
#include "game/base/Wire.h"
#include "game/plugins/PXUtilServiceBinding.h"
#include "game/plugins/UtilityBinding.h"
#include "plat/profile.h"
#include "System/Collections/Generic/List.h"
#include "tests/support/LogCapture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>

namespace game_test
{
namespace
{
using objrt::Ref;
using System::String;
using UlviBase::HttpTask;
using UlviBase::ServerService;
using UlviBase::ServerType;
using UlviBase::TYPE_SOCIAL;
using IntList = ServerService::IntList;
using StringList = ServerService::StringList;

// The table's expected strings spell out the values of kPassword and kAccessToken, and a
// registration case spells out kSavedToken, so a change here must be made there too. The texts are
// distinctive because the log checks look for them as plain substrings; a common word could turn
// up in an unrelated line.
constexpr const char* kPassword = "pw-Secret-77";
constexpr const char* kAccessToken = "net-access-4411";
constexpr const char* kSavedToken = "saved-token-9c2";
constexpr const char* kSessionToken = "session-token-e81";

// How one operation must reach the server.
struct Expect
{
    // More than a label. The big test picks the expected status by this name and finds the
    // acknowledgement record by it, so renaming such a row changes what is checked.
    const char* name;
    // Runs the operation with the given callback and returns the queued task, or null when nothing
    // was queued, as the test without a network expects. The lambdas capture nothing, so a row can
    // be run in any test with any server instance.
    std::function<Ref<HttpTask>(ServerService&, const Ref<UlviAction>&)> call;
    const char* method;
    const char* path;  // as received, before any checksum suffix
    // Also decides how the record is read: UlviLive as a form body, GameServer as a request with
    // no body, UlviBase as a JSON envelope with a checksum suffix on the path.
    ServerType kind;
    // The tags differ from row to row, so comparing them by index also shows that the callbacks
    // came back in table order. The exceptions are the four S3 rows, whose operations take no tag
    // and expect 0.
    int tag;
    // Compared with m_forceRetry, m_showError and m_WaitMeta in this order. The rows give them as
    // three bare booleans side by side, so swapping two still compiles.
    bool retry, showError, waitMeta;
    // Game server: the envelope's members in order; "UB_DEFAULT+" when the default
    // block asks for the configuration. Account service: the form's keys in order.
    const char* blocks;
    // Game server: "UB_API_PARAMS" as compact JSON (values and types in order), or
    // its shape ("key:type ...") where a value varies; null without the member.
    // Account service: the form entries after the device and token ones.
    const char* params;
};

// Keeps null apart from empty text, which the operations treat differently: GetIAPPackages with ""
// sends neither "dob" nor "country", while with null it sends "dob":null and the country.
Ref<String> S(const char* text)
{
    return text ? String::NewUtf8(text) : nullptr;
}

// An empty initializer gives an empty list, not null. The UpdateServerInboxData row needs both:
// Ints({}) must arrive as [] and nullptr as null.
Ref<IntList> Ints(std::initializer_list<int32_t> values)
{
    auto list = objrt::New<IntList>();
    for (int32_t v : values)
        list->Add(v);
    return list;
}

// Builds a new list on each call, so rows share no list. To leave a list out altogether a row
// passes nullptr instead, and UpdateFriends then omits that key.
Ref<StringList> Strings(std::initializer_list<const char*> values)
{
    auto list = objrt::New<StringList>();
    for (const char* v : values)
        list->Add(S(v));
    return list;
}

// A caller's own parameter set, holding one number and one text so that a row shows both that
// types survive and that insertion order is kept: it must arrive as {"event_id":31,"deck":"a"}. It
// is built anew per call, so an operation that added to it could not affect another row.
Ref<UlviBase::Dict> Caller()
{
    auto set = objrt::New<UlviBase::Dict>();
    set->Add(S("event_id"), objrt::Box(int32_t{31}));
    set->Add(S("deck"), S("a"));
    return set;
}

// Names are joined by single spaces in body order, exactly as the checking loop joins them, since
// the two are compared as whole strings. Rows that lack the player or the files block write out
// their own list.
const char* const kEnvelope = "UB_DEFAULT UB_API_PARAMS UB_PLAYER_INFO UB_FILES_VERSION";
// For rows whose params are null. A stray UB_API_PARAMS block would fail this comparison as well
// as the explicit check for its absence.
const char* const kEnvelopeNoParams = "UB_DEFAULT UB_PLAYER_INFO UB_FILES_VERSION";
// Eight keys, and SplitForm relies on that number to tell the common entries from those of the
// operation. A key added here needs the limit there raised with it.
const char* const kForm = "dn v dp vid altvid ak client_id token";

// Builds the rows afresh for each test that wants them. Row order is the order of sending, and
// tasks, records and callbacks are later matched to rows by index alone, so a row may go anywhere
// but must queue exactly one request. Variants of one operation get a row each, told apart by a
// suffix in the name.
std::vector<Expect> Table()
{
    using K = ServerType;
    // Short names for the two kinds that nearly all rows use. GetTime is the exception: it names
    // K::GameServer in full and is the one GET, with no blocks and no parameters.
    const K A = K::UlviLive, B = K::UlviBase;
    return {
        // Account service.
        {"LoginToUlviLive", [](ServerService& s, auto cb) { return s.LoginToUlviLive(S("facebook"), S("ann"), S(kPassword), 7, cb); },
         "POST", "/accounts/facebook/bind_or_login/?delete_guest_acc=0", A, 7, true, true, false, kForm,
         "username=ann&password=pw-Secret-77"},
        {"LoginToUlviLiveForNetwork", [](ServerService& s, auto cb) { return s.LoginToUlviLiveForNetwork(S("twitter"), S(kAccessToken), S("uid-3"), 8, cb); },
         "POST", "/accounts/twitter/bind_or_login/?delete_guest_acc=0", A, 8, true, true, false, kForm,
         "twitter_access_info=uid-3|net-access-4411"},
        {"ResetUlviLivePassword", [](ServerService& s, auto cb) { return s.ResetUlviLivePassword(S("ann"), 9, cb); },
         "POST", "/accounts/generate_reset_password_link/", A, 9, true, true, false, kForm, "username=ann"},
        {"LoginToUlviLiveAsGuest", [](ServerService& s, auto cb) { return s.LoginToUlviLiveAsGuest(10, cb); },
         "POST", "/accounts/login/guest/?", A, 10, false, true, false, kForm, ""},
        {"CheckGuestAccount", [](ServerService& s, auto cb) { return s.CheckGuestAccount(11, cb); },
         "POST", "/accounts/guest/get/", A, 11, true, true, false, kForm, ""},
        {"SignUpToUlviLive", [](ServerService& s, auto cb) { return s.SignUpToUlviLive(S("ulvi"), S("bo"), S(kPassword), 12, cb); },
         "POST", "/accounts/bind/ulvi/", A, 12, true, true, false, kForm, "username=bo&password=pw-Secret-77"},
        {"BindNetworkOnUlviLive facebook", [](ServerService& s, auto cb) { return s.BindNetworkOnUlviLive(S(kAccessToken), S("facebook"), S("fb-1"), S("x"), S("y"), true, 13, cb); },
         "POST", "/accounts/facebook/bind_or_login/?delete_guest_acc=1", A, 13, true, true, false, kForm,
         "facebook_access_info=fb-1|net-access-4411"},
        {"BindNetworkOnUlviLive twitter", [](ServerService& s, auto cb) { return s.BindNetworkOnUlviLive(S(kAccessToken), S("twitter"), S("tw-2"), S("x"), S("y"), true, 14, cb); },
         "POST", "/accounts/bind/twitter/", A, 14, true, true, false, kForm, "twitter_access_info=tw-2|net-access-4411"},
        {"BindNetworkOnUlviLive ulvi", [](ServerService& s, auto cb) { return s.BindNetworkOnUlviLive(S(kAccessToken), S("ulvi"), S("u-3"), S("cy"), S(kPassword), false, 15, cb); },
         "POST", "/accounts/bind/ulvi/", A, 15, true, true, false, kForm, "username=cy&password=pw-Secret-77"},
        {"UpdateUlviLiveUserInfo", [](ServerService& s, auto cb) { return s.UpdateUlviLiveUserInfo(16, cb); },
         "POST", "/accounts/game_user/update/", A, 16, true, true, false, kForm, ""},
        // Game server, session and social.
        {"SendFeedback", [](ServerService& s, auto cb) { return s.SendFeedback(S("subj"), S("msg"), S("ZmlsZQ=="), S("f.txt"), 20, cb); },
         "POST", "/base/user_feedback/send/?", B, 20, false, false, false, kEnvelope,
         R"({"subject":"subj","message":"msg","file_encoded":"ZmlsZQ==","file_name":"f.txt"})"},
        {"GetTime", [](ServerService& s, auto cb) { return s.GetTime(21, cb); },
         "GET", "/base/time/?", K::GameServer, 21, false, false, false, "", nullptr},
        {"Login", [](ServerService& s, auto cb) { return s.Login(22, int64_t{5000000000}, cb); },
         "POST", "/base/player/login/?", B, 22, false, false, false, "UB_DEFAULT UB_API_PARAMS UB_PLAYER_INFO",
         R"({"time":5000000000})"},
        {"Connect", [](ServerService& s, auto cb) { return s.Connect(23, cb); },
         "POST", "/base/player/connect/?", B, 23, false, false, true, "UB_DEFAULT+ UB_PLAYER_INFO UB_FILES_VERSION", nullptr},
        {"Session", [](ServerService& s, auto cb) { return s.Session(24, cb); },
         "POST", "/base/player/session/?", B, 24, false, false, true, "UB_DEFAULT+ UB_PLAYER_INFO UB_FILES_VERSION", nullptr},
        {"MapSocial", [](ServerService& s, auto cb) { return s.MapSocial(S("nm"), S("sid"), TYPE_SOCIAL::GAMECENTER, 25, cb); },
         "POST", "/base/player/map_social/?", B, 25, false, false, false, "UB_DEFAULT UB_API_PARAMS UB_FILES_VERSION",
         R"({"name":"nm","social_id":"sid","social_type":2})"},
        {"MigrateSocial", [](ServerService& s, auto cb) { return s.MigrateSocial(S("nm"), S("sid"), TYPE_SOCIAL::GAMECENTER, 26, cb); },
         "POST", "/base/player/migrate_social/?", B, 26, false, false, false, kEnvelope,
         R"({"name":"nm","social_id":"sid","social_type":2})"},
        {"GetBySocial", [](ServerService& s, auto cb) { return s.GetBySocial(S("nm"), S("sid"), TYPE_SOCIAL::FACEBOOK, 27, cb); },
         "POST", "/base/player/get_by_social/?", B, 27, false, false, false, kEnvelope,
         R"({"social_id":"sid","social_type":1})"},
        {"MigrateDevice", [](ServerService& s, auto cb) { return s.MigrateDevice(28, cb); },
         "POST", "/base/player/migrate_device/?", B, 28, false, false, false, kEnvelopeNoParams, nullptr},
        {"UpdateFriends both", [](ServerService& s, auto cb) { return s.UpdateFriends(Strings({"a", "b"}), Strings({"c"}), 29, cb); },
         "POST", "/base/friend/update/?", B, 29, false, false, false, kEnvelope,
         R"({"add_friend_key":["a","b"],"del_friend_key":["c"]})"},
        {"UpdateFriends deleted only", [](ServerService& s, auto cb) { return s.UpdateFriends(nullptr, Strings({"c"}), 30, cb); },
         "POST", "/base/friend/update/?", B, 30, false, false, false, kEnvelope, R"({"del_friend_key":["c"]})"},
        {"UpdateFriends none", [](ServerService& s, auto cb) { return s.UpdateFriends(nullptr, nullptr, 31, cb); },
         "POST", "/base/friend/update/?", B, 31, false, false, false, kEnvelopeNoParams, nullptr},
        {"GetStrangers", [](ServerService& s, auto cb) { return s.GetStrangers(32, cb); },
         "POST", "/base/friend/get_stranger/?", B, 32, false, false, false, kEnvelopeNoParams, nullptr},
        {"GetFriendRequests", [](ServerService& s, auto cb) { return s.GetFriendRequests(4000000000u, int64_t{-9}, 33, cb); },
         "POST", "/base/friend/get_request/?", B, 33, false, false, false, kEnvelope,
         R"({"friend_request_number":4000000000,"friend_request_time":-9})"},
        {"AcceptRejectFriendRequests", [](ServerService& s, auto cb) { return s.AcceptRejectFriendRequests(2u, int64_t{77}, S("fk"), 34, cb); },
         "POST", "/base/friend/accept_reject/?", B, 34, false, false, false, kEnvelope,
         R"({"friend_request_number":2,"friend_request_time":77,"friend_key":"fk"})"},
        {"SearchFriendByPlayerKey", [](ServerService& s, auto cb) { return s.SearchFriendByPlayerKey(S("pk"), 35, cb); },
         "POST", "/base/friend/search_by_playerkey/?", B, 35, false, false, false, kEnvelope, R"({"friend_key":"pk"})"},
        {"SearchFriendBySocialID", [](ServerService& s, auto cb) { return s.SearchFriendBySocialID(S("so"), TYPE_SOCIAL::UNKNOWN, 36, cb); },
         "POST", "/base/friend/search_by_socialid/?", B, 36, false, false, false, kEnvelope,
         R"({"social_id":"so","social_type":0})"},
        {"RedeemCode", [](ServerService& s, auto cb) { return s.RedeemCode(S("CODE1"), 37, cb); },
         "POST", "/base/player/redeem_code/?", B, 37, false, false, false, kEnvelope, R"({"code":"CODE1"})"},
        {"GetIAPPackages no dob", [](ServerService& s, auto cb) { return s.GetIAPPackages(38, S(""), cb); },
         "POST", "/base/shop/diamond/?", B, 38, false, false, false, kEnvelope, R"({"payment_type":1})"},
        {"GetIAPPackages jp", [](ServerService& s, auto cb) { return s.GetIAPPackages(39, S("2000-01-02"), cb); },
         "POST", "/base/shop/diamond/?", B, 39, false, false, false, kEnvelope,
         R"({"payment_type":1,"dob":"2000-01-02","country":"JA"})"},
        {"GetIAPPackages null dob", [](ServerService& s, auto cb) { return s.GetIAPPackages(40, nullptr, cb); },
         "POST", "/base/shop/diamond/?", B, 40, false, false, false, kEnvelope,
         R"({"payment_type":1,"dob":null,"country":"JA"})"},
        // Game server, game requests.
        {"GetGachaData", [](ServerService& s, auto cb) { return s.GetGachaData(41, cb); },
         "POST", "/base/gacha/main/?", B, 41, false, false, false, kEnvelopeNoParams, nullptr},
        {"DoGacha", [](ServerService& s, auto cb) { return s.DoGacha(5, true, 9, 42, cb); },
         "POST", "/base/gacha/do_online/?", B, 42, false, false, false, kEnvelope,
         R"({"gacha_type_id":5,"gacha_state":1,"gacha_seq":9})"},
        {"DoGacha without DLC", [](ServerService& s, auto cb) { return s.DoGacha(5, false, 10, 43, cb); },
         "POST", "/base/gacha/do_online/?", B, 43, false, false, false, kEnvelope,
         R"({"gacha_type_id":5,"gacha_state":0,"gacha_seq":10})"},
        {"GetInboxData", [](ServerService& s, auto cb) { return s.GetInboxData(44, cb); },
         "POST", "/base/inbox/main/?", B, 44, false, false, false, kEnvelopeNoParams, nullptr},
        {"SendInboxGift", [](ServerService& s, auto cb) { return s.SendInboxGift(Caller(), 45, cb); },
         "POST", "/base/inbox/send_player/?", B, 45, false, false, false, kEnvelope, R"({"event_id":31,"deck":"a"})"},
        {"SendInboxGift null", [](ServerService& s, auto cb) { return s.SendInboxGift(nullptr, 46, cb); },
         "POST", "/base/inbox/send_player/?", B, 46, false, false, false, kEnvelopeNoParams, nullptr},
        {"UpdateServerInboxData", [](ServerService& s, auto cb) { return s.UpdateServerInboxData(Ints({1, 2}), nullptr, Ints({}), nullptr, 47, cb); },
         "POST", "/base/inbox/update/?", B, 47, false, false, false, kEnvelope,
         R"({"viewed_broadcast_message":[1,2],"viewed_player_message":null,"claimed_broadcast_message":[],"claimed_player_message":null})"},
        {"ClaimInboxGems broadcast", [](ServerService& s, auto cb) { return s.ClaimInboxGems(true, 12, 48, cb); },
         "POST", "/base/inbox/update_currency/?", B, 48, false, false, false, kEnvelope,
         R"({"is_broadcast":"1","message_id":12})"},
        {"ClaimInboxGems player", [](ServerService& s, auto cb) { return s.ClaimInboxGems(false, 13, 49, cb); },
         "POST", "/base/inbox/update_currency/?", B, 49, false, false, false, kEnvelope,
         R"({"is_broadcast":"0","message_id":13})"},
        {"GetEventData waiting", [](ServerService& s, auto cb) { return s.GetEventData(50, cb, true); },
         "POST", "/base/event/main/?", B, 50, false, false, true, kEnvelopeNoParams, nullptr},
        {"GetEventData", [](ServerService& s, auto cb) { return s.GetEventData(51, cb, false); },
         "POST", "/base/event/main/?", B, 51, false, false, false, kEnvelopeNoParams, nullptr},
        {"StartEvent", [](ServerService& s, auto cb) { return s.StartEvent(Caller(), 52, cb); },
         "POST", "/base/event/start/?", B, 52, false, false, false, kEnvelope, R"({"event_id":31,"deck":"a"})"},
        {"ContinueEvent", [](ServerService& s, auto cb) { return s.ContinueEvent(Caller(), 53, cb); },
         "POST", "/base/event/continue/?", B, 53, false, false, false, kEnvelope, R"({"event_id":31,"deck":"a"})"},
        {"EventProgress", [](ServerService& s, auto cb) { return s.EventProgress(Caller(), 54, cb); },
         "POST", "/base/event/progress/?", B, 54, false, false, false, kEnvelope, R"({"event_id":31,"deck":"a"})"},
        {"EventEnd", [](ServerService& s, auto cb) { return s.EventEnd(Caller(), 55, cb); },
         "POST", "/base/event/end/?", B, 55, true, false, false, kEnvelope, R"({"event_id":31,"deck":"a"})"},
        {"RefillArenaEnergy", [](ServerService& s, auto cb) { return s.RefillArenaEnergy(56, cb); },
         "POST", "/base/arena/reover_arena_energy_full/?", B, 56, true, true, false, kEnvelopeNoParams, nullptr},
        {"GetShopData", [](ServerService& s, auto cb) { return s.GetShopData(57, cb); },
         "POST", "/base/shop/main/?", B, 57, true, false, false, kEnvelopeNoParams, nullptr},
        {"GetShopPromotion", [](ServerService& s, auto cb) { return s.GetShopPromotion(58, cb); },
         "POST", "/base/promo/main/?", B, 58, false, false, false, kEnvelopeNoParams, nullptr},
        {"SendShopSubscriptionAck", [](ServerService& s, auto cb) { return s.SendShopSubscriptionAck(59, 4, 6, cb); },
         "POST", "/base/promo/subscription_ack/?", B, 59, true, false, false, kEnvelope,
         "diamond_pack_id:number sales_promo_id:number ack_time:number "},
        {"RefillQuestEnergy", [](ServerService& s, auto cb) { return s.RefillQuestEnergy(60, cb); },
         "POST", "/base/quest/recover_quest_energy_full/?", B, 60, false, false, false, kEnvelopeNoParams, nullptr},
        {"RetryBattle", [](ServerService& s, auto cb) { return s.RetryBattle(61, cb); },
         "POST", "/base/quest/retry_battle/?", B, 61, false, false, false, kEnvelopeNoParams, nullptr},
        {"InventoryExtensionPurchase", [](ServerService& s, auto cb) { return s.InventoryExtensionPurchase(62, 3000000000u, cb); },
         "POST", "/base/shop/purchase_inventory_extension/?", B, 62, false, false, false, kEnvelope,
         R"({"purchase_id":3000000000})"},
        {"FriendExtensionPurchase", [](ServerService& s, auto cb) { return s.FriendExtensionPurchase(63, 2u, cb); },
         "POST", "/base/shop/purchase_friends_extension/?", B, 63, false, false, false, kEnvelope, R"({"purchase_id":2})"},
        {"ItemExtensionPurchase", [](ServerService& s, auto cb) { return s.ItemExtensionPurchase(64, 3u, cb); },
         "POST", "/base/shop/purchase_items_extension/?", B, 64, false, false, false, kEnvelope, R"({"purchase_id":3})"},
        {"GetS3GameStateAuthenticationDetails", [](ServerService& s, auto cb) { return s.GetS3GameStateAuthenticationDetails(false, cb); },
         "POST", "/base/aws/get_game_state_temp_key/?", B, 0, false, false, false, "UB_DEFAULT UB_PLAYER_INFO", nullptr},
        {"GetS3GameStateAuthenticationDetails forced", [](ServerService& s, auto cb) { return s.GetS3GameStateAuthenticationDetails(true, cb); },
         "POST", "/base/aws/get_game_state_temp_key/?", B, 0, false, false, false, kEnvelope, R"({"force_refresh":1})"},
        {"GetS3CMSAuthenticationDetails", [](ServerService& s, auto cb) { return s.GetS3CMSAuthenticationDetails(false, cb); },
         "POST", "/base/aws/get_cms_temp_key/?", B, 0, false, false, false, kEnvelopeNoParams, nullptr},
        {"GetS3CMSAuthenticationDetails forced", [](ServerService& s, auto cb) { return s.GetS3CMSAuthenticationDetails(true, cb); },
         "POST", "/base/aws/get_cms_temp_key/?", B, 0, false, false, false, "UB_DEFAULT UB_API_PARAMS UB_PLAYER_INFO",
         R"({"force_refresh":1})"},
        {"GetBundleData", [](ServerService& s, auto cb) { return s.GetBundleData(65, cb); },
         "POST", "/base/bundle/main/?", B, 65, false, false, false, kEnvelopeNoParams, nullptr},
        {"GetDailyLoginReward", [](ServerService& s, auto cb) { return s.GetDailyLoginReward(66, cb); },
         "POST", "/base/daily_login/main_bonus/?", B, 66, false, false, false, kEnvelopeNoParams, nullptr},
        {"GetFreeDiamonds", [](ServerService& s, auto cb) { return s.GetFreeDiamonds(67, 500u, cb); },
         "POST", "/base/test/free_gem/?", B, 67, false, false, false, kEnvelope, R"({"add_amount":500})"},
        {"ConvertGemToResources", [](ServerService& s, auto cb) { return s.ConvertGemToResources(68, 4u, -2, cb); },
         "POST", "/base/gem_converter/do/?", B, 68, false, false, false, kEnvelope, R"({"vip_level":4,"res_type":-2})"},
        {"GetPeddlerItems", [](ServerService& s, auto cb) { return s.GetPeddlerItems(69, 2, cb); },
         "POST", "/base/shop_peddler/main/?", B, 69, false, false, false, kEnvelope, R"({"shop_type":2})"},
        {"BuyPeddlerItem", [](ServerService& s, auto cb) { return s.BuyPeddlerItem(70, 17, cb); },
         "POST", "/base/shop_peddler/buy/?", B, 70, false, false, false, kEnvelope, R"({"shop_data_id":17})"},
        {"RefreshPeddlerItems", [](ServerService& s, auto cb) { return s.RefreshPeddlerItems(71, cb); },
         "POST", "/base/shop_peddler/refresh/?", B, 71, false, false, false, kEnvelope, "{}"},
        {"RefillEliteTries", [](ServerService& s, auto cb) { return s.RefillEliteTries(72, cb, 3); },
         "POST", "/base/quest/recover_elite_tries/?", B, 72, true, true, false, kEnvelope, R"({"refill_count":3})"},
        {"GetTutorialGem", [](ServerService& s, auto cb) { return s.GetTutorialGem(73, cb); },
         "POST", "//base/tutorial/offline_premium_curreny_reward/?", B, 73, false, false, false, kEnvelopeNoParams,
         nullptr},
    };
}

// The keys of a form body in order, and the text after the device and token entries.
std::pair<std::string, std::string> SplitForm(const std::string& body, std::map<std::string, std::string>* values)
{
    // Both stay empty for an empty body, since the loop then never runs. The key list would then
    // differ from kForm and the row would fail.
    std::string keys, tail;
    // Counts entries by position, not by key, so an operation's own entry that arrived among the
    // first eight would show up in the key list and fail there.
    int index = 0;
    std::stringstream in(body);
    for (std::string entry; std::getline(in, entry, '&'); ++index)
    {
        // Only the first '=' separates, so a value may itself contain one. An entry without '='
        // becomes a key with an empty value, because substr with npos takes the whole text.
        size_t eq = entry.find('=');
        std::string key = entry.substr(0, eq);
        (*values)[key] = eq == std::string::npos ? "" : entry.substr(eq + 1);
        // Eight is the number of keys in kForm. With "...&token=****&username=ann", token has
        // index 7 and ends the key list, while username has index 8 and starts the tail, which
        // becomes "username=ann". The tail keeps whole entries, the key list only names.
        if (index < 8)
            keys += (keys.empty() ? "" : " ") + key;
        else
            tail += (tail.empty() ? "" : "&") + entry;
    }
    // A key sent twice appears twice in the list, while the map holds just its last value, so
    // duplicates are caught by comparing the list.
    return {keys, tail};
}
}

// Adds to the server fixture what the expected texts depend on: a device in a known country, a
// player with a key and a session token, and a saved account token. The device profile is
// process-wide state, so it is put back after each test.
class ServerServiceTest : public ServerFixture
{
protected:
    // Runs after the base set-up, because it writes into the game state and the player that must
    // exist by then.
    void SetUp() override
    {
        ServerFixture::SetUp();
        // A fatal assertion only leaves the function it is in, so a failed base set-up still
        // returns here. Without this check the lines below would go on to use objects that may not
        // have been created.
        if (HasFatalFailure())
            return;
        plat::DeviceProfile profile = plat::CurrentProfile();
        // The copy is taken before the country is changed; taken afterwards, it would hand "jp" on
        // to later tests.
        m_OldProfile = profile;
        // The GetIAPPackages rows depend on this value: "jp" is sent as "country":"JA".
        profile.country = "jp";
        plat::SetCurrentProfile(profile);
        // After login: the session token goes into every default block.
        auto block = UlviBase::Service::Get<UlviBase::GameStateManager>()->get_UBDefault();
        // The same key is used on the next line to store the session token. The two must agree for
        // the token to belong to this player.
        block->player_key = String::NewUtf8("pk-1");
        game::UtilityBinding::storeSessionToken(String::NewUtf8("pk-1"), String::NewUtf8(kSessionToken));
        // Device registration does not read its token from here: with no access info saved its
        // query carries an empty token, although this field is set.
        m_GamePlayer->ulviLiveToken = String::NewUtf8(kSavedToken);
        D::S().s_enabled = true;
    }
    void TearDown() override
    {
        // Restores the profile from before SetUp, which also undoes the countries a test body has
        // set since. It comes before the base tear-down, the reverse of the order in SetUp.
        plat::SetCurrentProfile(m_OldProfile);
        ServerFixture::TearDown();
    }
    // Writes the account access info the way a log-in saves it.
    void SaveAccessInfo(const std::string& json)
    {
        // The path is built by plain concatenation, so the data path has to end in a separator.
        // Creating a folder that already exists is no error, and a test may therefore call this
        // repeatedly.
        std::string folder = objrt::ToUtf8(UlviBase::LocalPath::get_DataPath()) + "UlviLive/";
        std::filesystem::create_directories(folder);
        // Opening the stream truncates the file, so a second call replaces the earlier info. The
        // stream is a temporary that closes at the end of the statement, which means the file is
        // complete before the next operation can read it. The content is encrypted, not plain
        // JSON.
        std::ofstream(folder + "user.sss")
            << objrt::ToUtf8(VantaExtensions::EncryptionExtensions::Encrypt(String::NewUtf8(json)));
    }

    // A copy by value, so later changes to the current profile do not reach it.
    plat::DeviceProfile m_OldProfile;
};

// Works in two passes: first all rows are queued without waiting in between, then records, tasks
// and callbacks are compared with the rows by index. That also shows that requests of different
// kinds keep their order in one queue.
TEST_F(ServerServiceTest, EveryOperationSendsItsPathBlocksAndParametersAndQueuesItsFlags)
{
    // The token saved here is also one of the texts searched for in the log at the end, so it must
    // be in place before the first operation runs.
    SaveAccessInfo(std::string(R"({"ulviAccessToken":")") + kSavedToken + R"(","game_user_id":"g1"})");
    std::vector<Expect> table = Table();
    // Has to exist before the first call, since lines are logged while the operations run; the
    // text is read only after the last check of the records.
    vanta::test::LogCapture log;
    // Keeps the tasks until their flags are compared, long after their requests were answered.
    objrt::RootedVector<Ref<HttpTask>> tasks;
    for (const Expect& e : table)
    {
        Ref<HttpTask> task = e.call(*Server(), Recorder());
        // Fatal on purpose: a missing task would shift the later ones, and each following row
        // would be compared with its neighbour.
        ASSERT_TRUE(task) << e.name;
        tasks.push_back(task);
    }
    // The records are written by the server and the callbacks run on the client's steps, so the
    // two are waited for separately. Seeing the last record does not mean that its callback has
    // run.
    ASSERT_TRUE(UntilRecorded(table.size())) << Records().size();
    ASSERT_TRUE(StepUntil([&] { return Callbacks().size() >= table.size(); }, 2000, 1));
    std::vector<std::string> records = Records();
    // The count must match exactly. A request sent twice would add a record and push the later
    // ones out of line with their rows.
    ASSERT_EQ(records.size(), table.size());

    for (size_t i = 0; i < table.size(); ++i)
    {
        const Expect& e = table[i];
        SCOPED_TRACE(e.name);
        rapidjson::Document record = ParseJson(records[i]);
        ASSERT_TRUE(record.IsObject()) << records[i];
        EXPECT_STREQ(record["method"].GetString(), e.method);
        std::string path = record["path"].GetString();
        // Without a suffix find returns npos and substr then gives the whole path, so the same
        // line serves the kinds that carry no checksum.
        std::string sent = path.substr(0, path.find("&UB_CHECKSUM="));
        EXPECT_EQ(sent, e.path);
        // Checks both directions: UlviBase requests must have the checksum and the other two kinds
        // must not.
        EXPECT_EQ(path.find("&UB_CHECKSUM=") != std::string::npos, e.kind == ServerType::UlviBase);
        // The server answers a request answer for a key without a pending request, a
        // search that finds nobody and a claim of a letter it never sent with their refusals.
        const std::string name = e.name;
        // The rfind at position 0 tests for a prefix, so both ClaimInboxGems rows match. The first
        // two names must match in full, and the remaining rows expect 0.
        const int status = name == "AcceptRejectFriendRequests"        ? 154
                           : name == "SearchFriendByPlayerKey"         ? 155
                           : name.rfind("ClaimInboxGems", 0) == 0      ? 905
                                                                       : 0;
        EXPECT_EQ(record["status"].GetInt(), status) << records[i];

        const Ref<HttpTask>& task = tasks[i];
        EXPECT_EQ(task->m_serverType, e.kind);
        EXPECT_EQ(task->m_tag, e.tag);
        EXPECT_EQ(static_cast<bool>(task->m_forceRetry), e.retry);
        EXPECT_EQ(static_cast<bool>(task->m_showError), e.showError);
        EXPECT_EQ(static_cast<bool>(task->m_WaitMeta), e.waitMeta);
        // Index i is valid here because the wait above required at least as many callbacks as
        // rows.
        EXPECT_EQ(Callbacks()[i].tag, e.tag);

        if (e.kind == ServerType::UlviLive)
        {
            // A form body is recorded as one string, unlike the JSON envelope further down, which
            // is recorded as an object.
            ASSERT_TRUE(record["body"].IsString());
            std::map<std::string, std::string> values;
            auto [keys, tail] = SplitForm(record["body"].GetString(), &values);
            EXPECT_EQ(keys, e.blocks);
            // The record shows the password masked.
            std::string params = e.params;
            // Turns the row's text into its recorded form: "username=ann&password=pw-Secret-77"
            // becomes "username=ann&password=****". Entries after the password are kept from the
            // next '&' on. The access info entries are compared unmasked, because the record,
            // unlike the log, shows them in full.
            if (size_t at = params.find("password="); at != std::string::npos)
                params = params.substr(0, at) + "password=****" +
                         (params.find('&', at) == std::string::npos ? "" : params.substr(params.find('&', at)));
            EXPECT_EQ(tail, params);
            EXPECT_EQ(values["ak"], "****");  // sent, and masked in the record
            // Looking up a key that is missing from the map yields an empty string, so an entry
            // that was not sent fails the comparison instead of crashing the test.
            EXPECT_EQ(values["client_id"], "client-1");
            EXPECT_EQ(values["token"], "****");
            EXPECT_EQ(values["dp"], "Handheld");
            // The checks below read the body as a JSON object, which a form is not.
            continue;
        }
        if (e.kind == ServerType::GameServer)
        {
            // A request without a body may be recorded in three ways: no member, null or an empty
            // string. The order of the tests matters, because the member must exist before its
            // type is asked for.
            EXPECT_TRUE(!record.HasMember("body") || record["body"].IsNull() ||
                        (record["body"].IsString() && record["body"].GetStringLength() == 0))
                << records[i];
            continue;
        }
        // Refers into the record, which stays alive until the end of this pass of the loop.
        const rapidjson::Value& body = record["body"];
        ASSERT_TRUE(body.IsObject()) << records[i];
        std::string blocks;
        // Members are visited in the order in which they stand in the document, so the joined
        // string checks the order as well as the presence of the blocks.
        for (auto& m : body.GetObject())
        {
            blocks += (blocks.empty() ? "" : " ") + std::string(m.name.GetString());
            // For Connect and Session the default block has game_configs, and the string becomes
            // "UB_DEFAULT+ UB_PLAYER_INFO UB_FILES_VERSION". For other rows the missing plus sign
            // proves that the configuration was not asked for. The value is the text "1", not a
            // number.
            if (std::string(m.name.GetString()) == "UB_DEFAULT" && m.value.HasMember("game_configs"))
            {
                blocks += "+";
                EXPECT_STREQ(m.value["game_configs"].GetString(), "1");
            }
        }
        EXPECT_EQ(blocks, e.blocks);
        if (body.HasMember("UB_FILES_VERSION"))
        {
            // Both versions are sent as text, which the quotes in the compact form make visible.
            // Rows without this block have already been checked through the block list.
            EXPECT_EQ(Compact(body["UB_FILES_VERSION"]), R"({"class_type":"3","player_xp":"0"})");
        }
        // Three cases: null means the member must be absent; a leading brace means an exact
        // comparison, where "{}" stands for a member that is present but empty, as with
        // RefreshPeddlerItems; other text is a shape. A shape ends in a space after its last
        // entry, so the row has to have one too.
        if (!e.params)
            EXPECT_FALSE(body.HasMember("UB_API_PARAMS"));
        else if (e.params[0] == '{')
            EXPECT_EQ(Compact(body["UB_API_PARAMS"]), e.params);
        else
            EXPECT_EQ(Shape(body["UB_API_PARAMS"]), e.params);
    }

    // The acknowledgement time is the client's clock corrected by the server offset.
    rapidjson::Document ack;
    // Found by name, not by a fixed index, so that rows can be added or moved freely.
    for (size_t i = 0; i < table.size(); ++i)
        if (std::string(table[i].name) == "SendShopSubscriptionAck")
            ack = ParseJson(records[i]);
    // Read after all requests have been answered, hence later than the time that was sent. The
    // tolerance below covers the duration of the whole run.
    double now = UlviBase::UlviBaseUtilities::GetCurrentTime();
    EXPECT_NEAR(ack["body"]["UB_API_PARAMS"]["ack_time"].GetDouble(), now, 60.0);

    // No log line carries a credential, while the masked lines are there.
    std::string text = log.ConsoleText();
    // The last two entries are the beginnings of access infos, up to the bar. They catch a line
    // that hides the token but still shows the user id in front of it.
    for (const char* secret : {kAppKey, kPassword, kAccessToken, kSavedToken, kSessionToken, "uid-3|", "fb-1|"})
        EXPECT_EQ(text.find(secret), std::string::npos) << secret;
    // The searches above would also succeed on an empty log. These lines prove that the requests
    // were logged and that the masking took place.
    EXPECT_NE(text.find("escapedQueryStr :"), std::string::npos);
    EXPECT_NE(text.find("password=****"), std::string::npos);
    EXPECT_NE(text.find("twitter_access_info=****"), std::string::npos);
    // The number of signs and the spaces before "URL" are part of the match: four after the '='
    // line, three after the '*' line.
    EXPECT_NE(text.find(std::string(80, '=') + "    URL :"), std::string::npos);
    EXPECT_NE(text.find(std::string(80, '*') + "   URL :"), std::string::npos);
    EXPECT_NE(text.find("Feedback data is "), std::string::npos);
}

TEST_F(ServerServiceTest, DeviceRegistrationPutsEverythingInTheQueryAndSendsAnEmptyBody)
{
    struct Case
    {
        const char* saved;  // the saved access info, or none
        const char* token;  // the token in the query
    };
    // The order matters: a saved file stays for the rest of the test, so the case without one has
    // to come first. The last case has a file but no token in it, and must send the same empty
    // token as no file at all.
    const Case cases[] = {
        {nullptr, ""},
        {R"({"ulviAccessToken":"saved-token-9c2"})", kSavedToken},
        {R"({"game_user_id":"g1"})", ""},
    };
    vanta::test::LogCapture log;
    size_t count = 0;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.saved ? c.saved : "none");
        if (c.saved)
            SaveAccessInfo(c.saved);
        Ref<HttpTask> task = Server()->RegisterUlviLiveDeviceToken(String::NewUtf8("dev-tok"), 3, Recorder());
        ASSERT_TRUE(task);
        EXPECT_EQ(task->m_serverType, ServerType::UlviLive);
        EXPECT_TRUE(task->m_forceRetry);
        EXPECT_TRUE(task->m_showError);
        // Waits inside the loop, so that back() below is the record of this case and not of an
        // earlier one.
        ASSERT_TRUE(UntilRecorded(++count));
        rapidjson::Document record = ParseJson(Records().back());
        // The query as it is really sent, with the app key and token in clear. It is compared with
        // the task's own address, because the server's record shows only the masked form.
        const std::string sent = std::string("/push_notification/bind_device/?ak=") + kAppKey + "&token=" + c.token +
                                 "&platform_type=IOS&device_token=dev-tok";
        const std::string uri = objrt::ToUtf8(task->get_RequestUri());
        // Compares just the end of the address, since it starts with the server's own part. The
        // min keeps the start position from wrapping below zero when the address is shorter than
        // expected, so the check fails with a readable difference instead of an exception.
        EXPECT_EQ(uri.substr(uri.size() - std::min(uri.size(), sent.size())), sent);
        // The record masks the app key and a token that was sent.
        EXPECT_EQ(std::string(record["path"].GetString()),
                  std::string("/push_notification/bind_device/?ak=****&token=") + (*c.token ? "****" : "") +
                      "&platform_type=IOS&device_token=dev-tok");
        // The body must be there as an empty string. This is stricter than for GetTime, where a
        // missing or null body is accepted as well.
        EXPECT_TRUE(record["body"].IsString() && record["body"].GetStringLength() == 0) << Records().back();
    }
    // The log is read only once the three callbacks have come, so lines written while the answers
    // are handled are searched too.
    ASSERT_TRUE(StepUntil([&] { return Callbacks().size() >= count; }, 400, 1));
    std::string text = log.ConsoleText();
    EXPECT_EQ(text.find(kAppKey), std::string::npos);
    EXPECT_EQ(text.find(kSavedToken), std::string::npos);
    EXPECT_NE(text.find("PXUtilService---->remote url is "), std::string::npos);
    // The device token is never shown whole: a short one is the mask alone.
    EXPECT_NE(text.find("?ak=****&token=****&platform_type=IOS&device_token=****"), std::string::npos);
}

TEST_F(ServerServiceTest, CountryFollowsTheDeviceAndIsLeftOutWithoutOne)
{
    struct Case
    {
        const char* country;
        const char* params;
    };
    // "us" becomes "US", so the code is put in upper case, and "Jp" becomes "JA", so Japan is
    // recognised in any case and gets a code of its own. With no country the key is left out,
    // while "dob" is still sent.
    const Case cases[] = {
        {"us", R"({"payment_type":1,"dob":"d","country":"US"})"},
        {"Jp", R"({"payment_type":1,"dob":"d","country":"JA"})"},
        {"", R"({"payment_type":1,"dob":"d"})"},
    };
    size_t count = 0;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.country);
        plat::DeviceProfile profile = plat::CurrentProfile();
        profile.country = c.country;
        // Set before the call, which takes the country from the current profile. The fixture
        // restores the old one, so the loop need not.
        plat::SetCurrentProfile(profile);
        ASSERT_TRUE(Server()->GetIAPPackages(1, String::NewUtf8("d"), Recorder()));
        // The count grows with each case, so the wait ends only when this case's record is in.
        ASSERT_TRUE(UntilRecorded(++count));
        EXPECT_EQ(Compact(ParseJson(Records().back())["body"]["UB_API_PARAMS"]), c.params);
    }
    // Has to follow the loop: it relies on the last case having left the country empty, and a
    // device without a country gives a null locale.
    Ref<String> locale = game::PXUtilServiceBinding::getCurrentDeviceLocale();
    EXPECT_FALSE(locale);
}

TEST_F(ServerServiceTest, WithoutNetworkNoOperationQueuesAnything)
{
    // Zero stands for no network. It is set before the first call, as the operations are expected
    // to refuse at once and not at sending time.
    Reachability() = 0;
    // Uses the same rows as the big test, so an operation added to the table is covered here too.
    // Registration has no row and is called separately below.
    for (const Expect& e : Table())
        EXPECT_FALSE(e.call(*Server(), Recorder())) << e.name;
    EXPECT_FALSE(Server()->RegisterUlviLiveDeviceToken(String::NewUtf8("t"), 0, Recorder()));
    // There is no event to wait for when nothing should happen, so a number of steps are run to
    // give a wrongly queued request the chance to reach the server or call back.
    for (int i = 0; i < 30; ++i)
        Step();
    EXPECT_TRUE(Records().empty());
    // The null task is the caller's only sign of the refusal: the callback is not run, not even to
    // report an error.
    EXPECT_TRUE(Callbacks().empty());
}
}
