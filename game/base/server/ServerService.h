/*
 * Gathers the game's outgoing requests in one behaviour that declares no fields of its own, so
 * each call stands alone and takes its varying input as arguments. Except for the store purchase
 * report and the two S3 detail calls, each operation takes a tag chosen by the caller, and each
 * one takes the callback that gets the answer. A caller that shows a waiting state must test the
 * returned task, because a null one means that no callback will come to end the wait. Parameter
 * order differs between operations and many neighbours share a type, so check the signature at
 * each call.
 */
#pragma once
// One request operation per endpoint of the account service and the game
// server. An operation builds the URL and the body, queues the request on the
// HTTP service with the caller's tag and callback and returns the queued task,
// or null when there is no network (then nothing is queued and the callback
// never runs). No operation reads its answer. Credentials never reach a log line.
#include "game/base/Http.h"
#include "game/base/Records.h"
#include "game/base/Service.h"
#include "game/plugins/UlviAction.h"
#include "objrt/prelude.h"
#include "objrt/register.h"
#include "System/Collections/Generic/List.h"

namespace game
{
class AppstoreItem;
}

namespace UlviBase
{
class ServerService : public VantaEngine::RiziBehaviour
{
    OBJRT_CLASS(ServerService, VantaEngine::RiziBehaviour)

public:
    using TaskRef = objrt::Ref<HttpTask>;
    using Str = objrt::Ref<System::String>;
    using Action = objrt::Ref<UlviAction>;
    using IntList = System::Collections::Generic::List<int32_t>;
    using StringList = System::Collections::Generic::List<objrt::Ref<System::String>>;

    void ctor() { VantaEngine::RiziBehaviour::ctor(); }

    // Account service.
    TaskRef LoginToUlviLive(Str networkType, Str userName, Str password, int32_t tag, Action callback);
    // The network type comes before the access token here, while BindNetworkOnUlviLive takes the
    // token first. Both are plain strings, so a mix-up compiles.
    TaskRef LoginToUlviLiveForNetwork(Str networkType, Str networkAccessToken, Str networkUserId, int32_t tag,
                                   Action callback);
    TaskRef ResetUlviLivePassword(Str userName, int32_t tag, Action callback);
    TaskRef LoginToUlviLiveAsGuest(int32_t tag, Action callback);
    TaskRef CheckGuestAccount(int32_t tag, Action callback);
    TaskRef SignUpToUlviLive(Str networkType, Str userName, Str password, int32_t tag, Action callback);
    // Five strings of one type stand in a row, so the compiler can't catch a swapped pair. Token,
    // type and user id of the network come first, then the name and password.
    TaskRef BindNetworkOnUlviLive(Str networkAccessToken, Str networkType, Str networkUserId, Str userName, Str password,
                               bool deleteToken, int32_t tag, Action callback);
    TaskRef UpdateUlviLiveUserInfo(int32_t tag, Action callback);
    TaskRef RegisterUlviLiveDeviceToken(Str deviceToken, int32_t tag, Action callback);

    // Game server: session and social.
    TaskRef SendFeedback(Str subject, Str message, Str encodedFile, Str filename, int32_t tag, Action callback);
    TaskRef GetTime(int32_t tag, Action callback);
    // The tag leads and the 64-bit time follows. Swapped arguments still convert, and the time
    // would be cut to 32 bits.
    TaskRef Login(int32_t tag, int64_t time, Action callback);
    TaskRef Connect(int32_t tag, Action callback);
    TaskRef Session(int32_t tag, Action callback);
    // This call, MigrateSocial and GetBySocial share one signature, so only the method name tells
    // the requests apart.
    TaskRef MapSocial(Str name, Str social_id, TYPE_SOCIAL social_type, int32_t tag, Action callback);
    TaskRef MigrateSocial(Str name, Str social_id, TYPE_SOCIAL social_type, int32_t tag, Action callback);
    TaskRef GetBySocial(Str name, Str social_id, TYPE_SOCIAL social_type, int32_t tag, Action callback);
    TaskRef MigrateDevice(int32_t tag, Action callback);
    // Both lists have the same type: the added friends go first, the deleted ones second.
    TaskRef UpdateFriends(objrt::Ref<StringList> addedFriends, objrt::Ref<StringList> deletedFriends, int32_t tag,
                       Action callback);
    TaskRef GetStrangers(int32_t tag, Action callback);
    // The count is unsigned: a caller's -1 would arrive as 4294967295.
    TaskRef GetFriendRequests(uint32_t count, int64_t lastExpiryTime, int32_t tag, Action callback);
    TaskRef AcceptRejectFriendRequests(uint32_t count, int64_t lastExpiryTime, Str friendKey, int32_t tag,
                                    Action callback);
    TaskRef SearchFriendByPlayerKey(Str playerKey, int32_t tag, Action callback);
    TaskRef SearchFriendBySocialID(Str socialId, TYPE_SOCIAL social_type, int32_t tag, Action callback);
    TaskRef RedeemCode(Str code, int32_t tag, Action callback);
    TaskRef GetIAPPackages(int32_t tag, Str dob, Action callback);
    // Reports a store purchase (the item with its transaction) for crediting; the
    // answer's data carries "topup_amount", the amount credited.
    TaskRef ReportPurchase(bool firstTimePromo, objrt::Ref<game::AppstoreItem> item, objrt::Ref<System::Object> unused,
                           Action callback);

    // Game server: game requests.
    TaskRef GetGachaData(int32_t tag, Action callback);
    // The flag sits between two integers, and an integer converts to bool without an error, so a
    // shifted argument list can still compile.
    TaskRef DoGacha(int32_t gachaID, bool playerHasDLC, int32_t gachaSeq, int32_t tag, Action callback);
    TaskRef GetInboxData(int32_t tag, Action callback);
    TaskRef SendInboxGift(objrt::Ref<Dict> api_params, int32_t tag, Action callback);
    // Four lists of one type: the viewed pair comes before the claimed pair, and within each pair
    // broadcast messages come before player messages.
    TaskRef UpdateServerInboxData(objrt::Ref<IntList> viewedInboxBroadcast, objrt::Ref<IntList> viewedInboxPlayer,
                               objrt::Ref<IntList> claimedInboxBroadcast, objrt::Ref<IntList> claimedInboxPlayer,
                               int32_t tag, Action callback);
    TaskRef ClaimInboxGems(bool isBroadCast, int32_t msgId, int32_t tag, Action callback);
    // Here the flag follows the callback, so the callback is not the last argument as it is in
    // most operations.
    TaskRef GetEventData(int32_t tag, Action callback, bool bWaitMeta);
    // The event calls from here to EventEnd take their parameters as a dictionary, so the compiler
    // checks neither key names nor value types.
    TaskRef StartEvent(objrt::Ref<Dict> api_params, int32_t tag, Action callback);
    TaskRef ContinueEvent(objrt::Ref<Dict> api_params, int32_t tag, Action callback);
    TaskRef EventProgress(objrt::Ref<Dict> api_params, int32_t tag, Action callback);
    TaskRef EventEnd(objrt::Ref<Dict> api_params, int32_t tag, Action callback);
    TaskRef RefillArenaEnergy(int32_t tag, Action callback);
    TaskRef GetShopData(int32_t tag, Action callback);
    TaskRef GetShopPromotion(int32_t tag, Action callback);
    // Tag, pack and promotion are all 32-bit integers, so only their order keeps them apart.
    TaskRef SendShopSubscriptionAck(int32_t tag, int32_t diamondPackID, int32_t salesPromoID, Action callback);
    TaskRef RefillQuestEnergy(int32_t tag, Action callback);
    TaskRef RetryBattle(int32_t tag, Action callback);
    TaskRef InventoryExtensionPurchase(int32_t tag, uint32_t itemIndex, Action callback);
    TaskRef FriendExtensionPurchase(int32_t tag, uint32_t itemIndex, Action callback);
    TaskRef ItemExtensionPurchase(int32_t tag, uint32_t itemIndex, Action callback);
    // Neither this call nor the next takes a tag, so a callback shared by both can't rely on one
    // chosen by the caller.
    TaskRef GetS3GameStateAuthenticationDetails(bool forceRefresh, Action callback);
    TaskRef GetS3CMSAuthenticationDetails(bool forceRefresh, Action callback);
    TaskRef GetBundleData(int32_t tag, Action callback);
    TaskRef GetDailyLoginReward(int32_t tag, Action callback);
    TaskRef GetFreeDiamonds(int32_t tag, uint32_t diamondAmount, Action callback);
    // The unsigned level comes before the signed resource type, and swapped values convert
    // silently.
    TaskRef ConvertGemToResources(int32_t tag, uint32_t vipLevel, int32_t resType, Action callback);
    TaskRef GetPeddlerItems(int32_t tag, int32_t shopType, Action callback);
    TaskRef BuyPeddlerItem(int32_t tag, int32_t spDataId, Action callback);
    TaskRef RefreshPeddlerItems(int32_t tag, Action callback);
    // The number of tries made comes after the callback, unlike the extra values of the calls
    // above, which stand before it.
    TaskRef RefillEliteTries(int32_t tag, Action callback, int32_t triesMade);
    TaskRef GetTutorialGem(int32_t tag, Action callback);
};
}
