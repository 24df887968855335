#pragma once
// Inbox messages from the game server (broadcast or personal) with their gifts,
// read from its answers by field name: the time left on the server clock, the
// banner file, the read and claimed marks kept in the player state, and how
// claiming a message's gifts changes that state.
#include "game/base/Records.h"
#include "game/content/FontManager.h"
#include "objrt/register.h"
#include "System/Collections/Generic/List.h"

namespace game
{

class InboxGiftObject : public UlviBase::StateObject
{
    OBJRT_CLASS(InboxGiftObject, UlviBase::StateObject)

public:
    objrt::Ref<System::String> type;
    int32_t quantity;
    int32_t key;
    int32_t level;

    void ctor() { UlviBase::StateObject::ctor(); }
    void ctor(objrt::Ref<UlviBase::Dict> dictionary) { UlviBase::StateObject::ctor(dictionary); }
    void ctor(objrt::Ref<UlviBase::DictionaryExtended> info) { UlviBase::StateObject::ctor(info); }
    objrt::Ref<System::String> GetFileName() override { return System::String::NewUtf8("InboxGift"); }
};

class InboxObject : public UlviBase::StateObject
{
    OBJRT_CLASS(InboxObject, UlviBase::StateObject)

public:
    using Gifts = System::Collections::Generic::List<objrt::Ref<InboxGiftObject>>;
    using Ints = System::Collections::Generic::List<int32_t>;

    int32_t message_id;
    objrt::Bool isBroadcast;
    int32_t link;
    Language language;
    objrt::Ref<System::String> title;
    objrt::Ref<System::String> message;
    double expire_time;
    objrt::Ref<System::String> image;
    objrt::Ref<Ints> unit_id;
    objrt::Ref<Gifts> gift;
    objrt::Bool is_viewed;
    objrt::Bool is_claimed;
    int32_t weight;
    int32_t type;
    double time;
    objrt::Ref<System::String> sender;

    void ctor() { UlviBase::StateObject::ctor(); }
    void ctor(objrt::Ref<UlviBase::Dict> dictionary) { UlviBase::StateObject::ctor(dictionary); }
    void ctor(objrt::Ref<UlviBase::DictionaryExtended> info) { UlviBase::StateObject::ctor(info); }
    objrt::Ref<System::String> GetFileName() override { return System::String::NewUtf8("Inbox"); }

    int32_t get_MessageID() { return message_id; }
    bool get_IsBroadcast() { return isBroadcast; }
    int32_t get_BroadcastLink() { return link; }
    Language get_Language() { return language; }
    objrt::Ref<System::String> get_Title() { return title; }
    objrt::Ref<System::String> get_Message() { return message; }
    double get_ExpiryTime() { return expire_time; }
    objrt::Ref<System::String> get_BannerURL() { return image; }
    objrt::Ref<Ints> get_UnitIDs() { return unit_id; }
    objrt::Ref<Gifts> get_Gift() { return gift; }
    bool get_GotReward() { return static_cast<bool>(gift); }
    int32_t get_InboxType() { return type; }
    double get_RecievedTime() { return time; }
    objrt::Ref<System::String> get_Sender() { return sender; }

    void SetIsRead();
    bool IsRead();
    void SetRewardClaimed();
    bool IsRewardClaimed();
    // Not a moment left before the expiry on the player's server clock.
    bool IsExpire();
    // "N <days|hours|minutes text>", or "0 <minutes text>" once expired.
    objrt::Ref<System::String> GetTimeLeftString();
    bool HasBanner() { return image && image->Length() > 0; }
    // The part of the image address after its last "/".
    objrt::Ref<System::String> GetBannerName();
    objrt::Ref<System::String> GetBannerLocalPath();
    bool CheckBannerFileExists();
    int32_t GetRewardKey(int32_t index);
    // A gem or arena-coin gift, which the server grants first.
    bool ClaimRewards();
    // Applies every gift to the player, then marks the message claimed.
    void AddRewardsInGameState();
};

class SortbyWeight : public System::Object
{
    OBJRT_CLASS(SortbyWeight, System::Object)

public:
    void ctor() { System::Object::ctor(); }
    int32_t Compare(objrt::Ref<InboxObject> lhs, objrt::Ref<InboxObject> rhs);
};
}
