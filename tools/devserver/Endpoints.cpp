/*
 * Holds a constant table of endpoints and judges a request's JSON envelope against the table row
 * it belongs to. A caller finds the row by path key with FindEndpoint and hands it to
 * EnvelopeFits, which picks its check by the row's form and, for listed parameters, walks the
 * row's parameter list. The table and the lists are arrays closed by a null entry instead of
 * carrying a count, so the loops over them depend on that last entry. Nothing here is modified at
 * run time, so lookups need no lock.
 */
#include "tools/devserver/Endpoints.h"

#include <cstring>

namespace devserver
{
namespace
{
using T = ParamType;
// Closes a parameter list. An Endpoint keeps just a pointer to its list, so the loops in
// EnvelopeFits stop at this null name; a list without it would be read past its end.
constexpr Param kEnd{nullptr, T::Integer, false};

const Param kNone[] = {kEnd};
// Required means that the member must be there, not that it holds text: a String also takes null,
// so {"file_name": null} meets the requirement while leaving file_name out does not.
const Param kFeedback[] = {{"subject", T::String, true}, {"message", T::String, true},
                           {"file_encoded", T::String, true}, {"file_name", T::String, true}, kEnd};
const Param kLogin[] = {{"time", T::Integer, true}, kEnd};
const Param kSocial[] = {{"name", T::String, true}, {"social_id", T::String, true}, {"social_type", T::Integer, true}, kEnd};
const Param kBySocial[] = {{"social_id", T::String, true}, {"social_type", T::Integer, true}, kEnd};
// Both lists are optional, so an empty object fits. A member that is present must be an array,
// because StringArray, unlike IntArray, does not take null.
const Param kFriendUpdate[] = {{"add_friend_key", T::StringArray, false}, {"del_friend_key", T::StringArray, false}, kEnd};
const Param kFriendRequests[] = {{"friend_request_number", T::Integer, true}, {"friend_request_time", T::Integer, true}, kEnd};
const Param kAcceptReject[] = {{"friend_request_number", T::Integer, true},
                               {"friend_request_time", T::Integer, true},
                               {"friend_key", T::String, true},
                               kEnd};
const Param kByPlayerKey[] = {{"friend_key", T::String, true}, kEnd};
// currency_paid is a Number so that 4.99 fits as well as 5. The Integer members refuse any value
// with a decimal point, even 5.0.
const Param kTopup[] = {{"payment_type", T::Integer, true},
                        {"pack_id", T::Integer, true},
                        {"currency_type", T::String, true},
                        {"currency_paid", T::Number, true},
                        {"transaction_id", T::String, true},
                        {"eligible_first_time_promo", T::Integer, false},
                        kEnd};
const Param kRedeem[] = {{"code", T::String, true}, kEnd};
const Param kDiamond[] = {{"payment_type", T::Integer, true}, {"dob", T::String, false}, {"country", T::String, false}, kEnd};
const Param kGacha[] = {{"gacha_type_id", T::Integer, true}, {"gacha_state", T::Integer, true}, {"gacha_seq", T::Integer, true}, kEnd};
const Param kInboxUpdate[] = {{"viewed_broadcast_message", T::IntArray, true},
                              {"viewed_player_message", T::IntArray, true},
                              {"claimed_broadcast_message", T::IntArray, true},
                              {"claimed_player_message", T::IntArray, true},
                              kEnd};
// is_broadcast travels as a JSON string; a JSON true or 1 is refused as the wrong type.
const Param kInboxCurrency[] = {{"is_broadcast", T::String, true}, {"message_id", T::Integer, true}, kEnd};
const Param kSubscriptionAck[] = {{"diamond_pack_id", T::Integer, true},
                                  {"sales_promo_id", T::Integer, true},
                                  {"ack_time", T::Number, true},
                                  kEnd};
const Param kPurchase[] = {{"purchase_id", T::Integer, true}, kEnd};
const Param kTempKey[] = {{"force_refresh", T::Integer, true}, kEnd};
const Param kFreeGem[] = {{"add_amount", T::Integer, true}, kEnd};
const Param kGemConverter[] = {{"vip_level", T::Integer, true}, {"res_type", T::Integer, true}, kEnd};
const Param kPeddlerMain[] = {{"shop_type", T::Integer, true}, kEnd};
const Param kPeddlerBuy[] = {{"shop_data_id", T::Integer, true}, kEnd};
const Param kEliteTries[] = {{"refill_count", T::Integer, true}, kEnd};

constexpr ParamsForm N = ParamsForm::None, L = ParamsForm::Listed, E = ParamsForm::Empty, C = ParamsForm::Caller;

// Keys are compared byte for byte, trailing slash included, so a spelling such as "reover" or
// "curreny" is part of the path and has to stay the same wherever the key is used. The first
// matching row wins. New rows go before the null row that ends the table.
const Endpoint kEndpoints[] = {
    // Account, session and social requests.
    {"base/user_feedback/send/", "POST", L, kFeedback},
    {"base/time/", "GET", N, kNone},
    {"base/player/login/", "POST", L, kLogin},
    {"base/player/connect/", "POST", N, kNone},
    {"base/player/session/", "POST", N, kNone},
    {"base/player/map_social/", "POST", L, kSocial},
    {"base/player/migrate_social/", "POST", L, kSocial},
    {"base/player/get_by_social/", "POST", L, kBySocial},
    {"base/player/migrate_device/", "POST", N, kNone},
    {"base/friend/update/", "POST", L, kFriendUpdate},
    {"base/friend/get_stranger/", "POST", N, kNone},
    {"base/friend/get_request/", "POST", L, kFriendRequests},
    {"base/friend/accept_reject/", "POST", L, kAcceptReject},
    {"base/friend/search_by_playerkey/", "POST", L, kByPlayerKey},
    {"base/friend/search_by_socialid/", "POST", L, kBySocial},
    {"base/player/redeem_code/", "POST", L, kRedeem},
    {"base/shop/diamond/", "POST", L, kDiamond},
    {"base/shop/topup/", "POST", L, kTopup},
    // Game requests.
    {"base/gacha/main/", "POST", N, kNone},
    {"base/gacha/do_online/", "POST", L, kGacha},
    {"base/inbox/main/", "POST", N, kNone},
    {"base/inbox/send_player/", "POST", C, kNone},
    {"base/inbox/update/", "POST", L, kInboxUpdate},
    {"base/inbox/update_currency/", "POST", L, kInboxCurrency},
    {"base/event/main/", "POST", N, kNone},
    {"base/event/start/", "POST", C, kNone},
    {"base/event/continue/", "POST", C, kNone},
    {"base/event/progress/", "POST", C, kNone},
    {"base/event/end/", "POST", C, kNone},
    {"base/arena/reover_arena_energy_full/", "POST", N, kNone},
    {"base/shop/main/", "POST", N, kNone},
    {"base/promo/main/", "POST", N, kNone},
    {"base/promo/subscription_ack/", "POST", L, kSubscriptionAck},
    {"base/quest/recover_quest_energy_full/", "POST", N, kNone},
    {"base/quest/retry_battle/", "POST", N, kNone},
    {"base/shop/purchase_inventory_extension/", "POST", L, kPurchase},
    {"base/shop/purchase_friends_extension/", "POST", L, kPurchase},
    {"base/shop/purchase_items_extension/", "POST", L, kPurchase},
    {"base/aws/get_game_state_temp_key/", "POST", L, kTempKey},
    {"base/aws/get_cms_temp_key/", "POST", L, kTempKey},
    {"base/bundle/main/", "POST", N, kNone},
    {"base/daily_login/main_bonus/", "POST", N, kNone},
    {"base/test/free_gem/", "POST", L, kFreeGem},
    {"base/gem_converter/do/", "POST", L, kGemConverter},
    {"base/shop_peddler/main/", "POST", L, kPeddlerMain},
    {"base/shop_peddler/buy/", "POST", L, kPeddlerBuy},
    {"base/shop_peddler/refresh/", "POST", E, kNone},
    {"base/quest/recover_elite_tries/", "POST", L, kEliteTries},
    {"base/tutorial/offline_premium_curreny_reward/", "POST", N, kNone},
    // Requests of the screens, whose blocks their callers build.
    {"base/achievement/main/", "POST", C, kNone},
    {"base/achievement/update/", "POST", C, kNone},
    {"base/arena/battle_log/", "POST", C, kNone},
    {"base/arena/end_battle/", "POST", C, kNone},
    {"base/arena/get_arena_friends_ranking/", "POST", C, kNone},
    {"base/arena/get_arena_matching/", "POST", C, kNone},
    {"base/arena/get_arena_overall_ranking/", "POST", C, kNone},
    {"base/arena/main/", "POST", C, kNone},
    {"base/arena/ranking_reward_list/", "POST", C, kNone},
    {"base/arena/record/", "POST", C, kNone},
    {"base/arena/shop_main/", "POST", C, kNone},
    {"base/arena/shop_purchase/", "POST", C, kNone},
    {"base/arena/shop_replenish/", "POST", C, kNone},
    {"base/arena/start_battle/", "POST", C, kNone},
    {"base/arena/update_formation/", "POST", C, kNone},
    {"base/bundle/early/", "POST", C, kNone},
    {"base/daily_login/main/", "POST", C, kNone},
    {"base/daily_login/main_claim/", "POST", C, kNone},
    {"base/gacha/do/", "POST", C, kNone},
    {"base/news/listing/", "POST", C, kNone},
    {"base/quest/worlds/", "POST", C, kNone},
    {"base/shop/bundle/", "POST", C, kNone},
    {nullptr, nullptr, N, kNone},
};

// Tells whether one value has the JSON type a list asks for. Null passes for String and IntArray
// and fails for the other types; an empty array passes for both array types.
bool TypeFits(ParamType type, const rapidjson::Value& v)
{
    // RapidJSON sets these flags by how the number was written and how large it is: 5 and -5 are
    // Int64, 18446744073709551615 is Uint64 only, and 5.0 or 1e2 is a double and so not whole.
    auto whole = [](const rapidjson::Value& x) { return x.IsInt64() || x.IsUint64(); };
    switch (type)
    {
    case ParamType::Integer: return whole(v);
    case ParamType::Number: return v.IsNumber();
    case ParamType::String: return v.IsString() || v.IsNull();
    case ParamType::IntArray:
        if (v.IsNull())
            return true;
        if (!v.IsArray())
            return false;
        for (const auto& x : v.GetArray())
            if (!whole(x))
                return false;
        return true;
    case ParamType::StringArray:
        if (!v.IsArray())
            return false;
        for (const auto& x : v.GetArray())
            if (!x.IsString())
                return false;
        return true;
    }
    return false;
}
}

// The limit counts bytes, not letters: in UTF-8 a two-byte letter such as é uses two of the 64, so
// 32 of them fit and 33 do not. An empty name fits.
bool NameFits(std::string_view name)
{
    if (name.size() > kMaxPlayerNameBytes)
        return false;
    // The cast matters where char is signed: the UTF-8 byte 0xC3 would then be negative, compare
    // as less than 0x20 and make every accented name a misfit.
    for (char c : name)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f)
            return false;
    return true;
}

const Endpoint* FindEndpoint(const std::string& key)
{
    // The null test has to come before the comparison, since a std::string must not be compared
    // with a null pointer. The result points into the constant table, so it stays valid and the
    // caller does not free it.
    for (const Endpoint* e = kEndpoints; e->key != nullptr; ++e)
        if (key == e->key)
            return e;
    return nullptr;
}

const Endpoint* AllEndpoints()
{
    return kEndpoints;
}

// Stops at the first misfit and writes that one reason; on a fit `why` is left untouched. `why`
// may be null when the caller wants only the verdict. The endpoint's method is not looked at here.
bool EnvelopeFits(const Endpoint& endpoint, const rapidjson::Value& envelope, std::string* why)
{
    // Returns false in every case, so that a check can end in `return fail(...)` or stand after
    // `||`, where the text is built only if the condition before it failed.
    auto fail = [&](std::string text) {
        if (why != nullptr)
            *why = std::move(text);
        return false;
    };
    if (!envelope.IsObject())
        return fail("the body is not a JSON object");
    // Checked ahead of the parameters and whatever the endpoint's form, so a bad version block is
    // refused even when UB_API_PARAMS is absent.
    if (auto files = envelope.FindMember("UB_FILES_VERSION"); files != envelope.MemberEnd())
    {
        if (!files->value.IsObject())
            return fail("UB_FILES_VERSION is not an object");
        for (const auto& m : files->value.GetObject())
            if (!m.value.IsString())
                return fail(std::string("the version of ") + m.name.GetString() + " is not a string");
    }
    auto params = envelope.FindMember("UB_API_PARAMS");
    if (params == envelope.MemberEnd())
        return true;
    const rapidjson::Value& p = params->value;
    // The forms None, Caller and Empty are settled inside the switch without reading
    // endpoint.params; only Listed goes on to the two passes below.
    switch (endpoint.form)
    {
    case ParamsForm::None: return fail("the endpoint takes no UB_API_PARAMS");
    case ParamsForm::Caller: return p.IsObject() || fail("UB_API_PARAMS is not an object");
    case ParamsForm::Empty: return (p.IsObject() && p.MemberCount() == 0) || fail("UB_API_PARAMS is not an empty object");
    case ParamsForm::Listed: break;
    }
    if (!p.IsObject())
        return fail("UB_API_PARAMS is not an object");
    // First pass, from the request to the list: each member sent must be listed and have its type.
    // A name sent twice is checked both times.
    for (const auto& m : p.GetObject())
    {
        const Param* param = endpoint.params;
        while (param->name != nullptr && std::strcmp(param->name, m.name.GetString()) != 0)
            ++param;
        if (param->name == nullptr)
            return fail(std::string("UB_API_PARAMS has an unknown member ") + m.name.GetString());
        if (!TypeFits(param->type, m.value))
            return fail(std::string("UB_API_PARAMS member ") + param->name + " has the wrong type");
        // A null name has passed TypeFits and skips this test. The length is passed along with the
        // pointer so that a NUL inside the name reaches NameFits instead of cutting the text
        // short.
        if (std::strcmp(param->name, "name") == 0 && m.value.IsString() &&
            !NameFits({m.value.GetString(), m.value.GetStringLength()}))
            return fail("the name is longer than " + std::to_string(kMaxPlayerNameBytes) +
                        " bytes or holds a control character");
    }
    // Second pass, from the list to the request, finds what was not sent. For
    // base/player/map_social/, {"name": "A", "social_type": 1} gets through the first pass and
    // fails here with "UB_API_PARAMS lacks social_id".
    for (const Param* param = endpoint.params; param->name != nullptr; ++param)
        if (param->required && !p.HasMember(param->name))
            return fail(std::string("UB_API_PARAMS lacks ") + param->name);
    return true;
}
}
