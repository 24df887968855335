/*
 * Answers questions about one inbox message and grants its gifts to the player. Expiry and the
 * time-left text both measure against the player's server clock, and the banner checks build on
 * the file name cut from the image address. Granting walks the gift list, picks a branch by the
 * gift's type text, reports grants to analytics, energy aside, and ends by marking the message
 * claimed. Read and claimed marks are written to the player under the broadcast flag and message
 * id together. The blocks at the end register the records by name.
 */
#include "game/data/player/InboxRecords.h"

#include "api/services/Debug.h"
#include "game/base/AnalyticsFileManager.h"
#include "game/base/D.h"
#include "game/content/Text.h"
#include "game/data/player/GamePlayer.h"
#include "game/data/player/WaveData.h"
#include "game/online/AnalyticsManager.h"
#include "game/online/InboxService.h"
#include "game/ui/PopupService.h"

#include <algorithm>
#include <climits>
#include <filesystem>

namespace game
{
using objrt::Ref;
using System::String;
using namespace UlviBase::Analytics;

namespace
{
Ref<String> Key(const char* text)
{
    return String::NewUtf8(text);
}

// The most copies of a unit one gift may carry: each copy is granted on its own, so an
// answer's count is bounded before the copies are counted out.
constexpr int32_t kMostUnitCopies = 1000;

// The whole part of a positive count, saturated where the answer's time is beyond
// what 64 bits hold.
int64_t Whole(double positive)
{
    // Casting a double that int64_t cannot hold is undefined, so the limit sits a little under the
    // type's maximum of about 9.22e18. 3.9 gives 3, while 1e19, infinity and NaN fail the
    // comparison and give INT64_MAX.
    return positive < 9.0e18 ? static_cast<int64_t>(positive) : INT64_MAX;
}

// Seconds left before the expiry on the player's server clock.
double Left(double expiry)
{
    Ref<GamePlayer> player = GameUtility::GetGamePlayer();
    // With no player the clock counts as 0, so the whole expiry comes back: an expiry of 5000
    // leaves 5000 seconds.
    return expiry - (player ? player->get_server_time() : 0.0);
}
}

void InboxObject::SetIsRead()
{
    GameUtility::GetGamePlayer()->SetInboxRead(isBroadcast, message_id);
}

bool InboxObject::IsRead()
{
    return UlviBase::Service::Get<InboxService>()->IsInboxRead(isBroadcast, message_id);
}

void InboxObject::SetRewardClaimed()
{
    // The record's own flag and the player's mark are set together, so the two do not disagree.
    is_claimed = true;
    GameUtility::GetGamePlayer()->SetInboxClaimed(isBroadcast, message_id);
}

bool InboxObject::IsRewardClaimed()
{
    return InboxService::IsRewardClaimed(Ref<InboxObject>(this), GameUtility::GetGamePlayer());
}

bool InboxObject::IsExpire()
{
    // The negated test makes exactly 0 count as expired, and a NaN expiry too, for which "left <=
    // 0" would be false.
    return !(Left(expire_time) > 0);
}

Ref<String> InboxObject::GetTimeLeftString()
{
    // The clock is read once, so the expired test, the unit and the number belong to the same
    // instant.
    double left = Left(expire_time);
    if (!(left > 0))
        return String::NewUtf8("0 " + objrt::ToUtf8(Text::Get(Key("INBOX_MINUTES_LEFT"))));
    int64_t number = 0;
    const char* text = nullptr;
    // The largest unit that fits is used and the fraction dropped: 90000 seconds reads as 1 day,
    // 7300 as 2 hours, and 59 as 0 minutes although the message has not expired yet.
    if (left >= 86400)
    {
        number = Whole(left / 86400);
        text = "INBOX_DAYS_LEFT";
    }
    else if (left >= 3600)
    {
        number = Whole(left / 3600);
        text = "INBOX_HOURS_LEFT";
    }
    else
    {
        number = Whole(left / 60);
        text = "INBOX_MINUTES_LEFT";
    }
    return String::NewUtf8(std::to_string(number) + " " + objrt::ToUtf8(Text::Get(Key(text))));
}

Ref<String> InboxObject::GetBannerName()
{
    // A missing image gives an empty string, not null, which lets CheckBannerFileExists ask for
    // the length directly.
    if (!image)
        return String::Empty();
    std::u16string_view view = image->View();
    size_t slash = view.rfind(u'/');
    if (slash == std::u16string_view::npos)
        return image;
    // "a/b.png" gives "b.png"; an address ending in "/" gives an empty name.
    std::u16string_view tail = view.substr(slash + 1);
    return String::NewUtf16(tail.data(), static_cast<int32_t>(tail.size()));
}

Ref<String> InboxObject::GetBannerLocalPath()
{
    // Nothing is put between the two parts, so any separator has to come from the banner path
    // itself.
    return String::NewUtf8(objrt::ToUtf8(UlviBase::LocalPath::get_BannerPath()) + objrt::ToUtf8(GetBannerName()));
}

bool InboxObject::CheckBannerFileExists()
{
    Ref<String> name = GetBannerName();
    if (name->Length() == 0)
        return false;
    std::error_code error;
    // The overload with an error code answers false for a path it cannot examine instead of
    // throwing.
    return std::filesystem::is_regular_file(objrt::ToUtf8(GetBannerLocalPath()), error);
}

int32_t InboxObject::GetRewardKey(int32_t index)
{
    // 0 stands for no gifts and for an index out of range, so a caller cannot tell it from a gift
    // whose key is 0.
    if (!gift || index < 0 || index >= gift->get_Count())
        return 0;
    return gift->get_Item(index)->key;
}

// Only looks: nothing is granted or marked here, and one matching gift is enough.
bool InboxObject::ClaimRewards()
{
    if (!gift)
        return false;
    for (int32_t i = 0; i < gift->get_Count(); ++i)
    {
        Ref<InboxGiftObject> g = gift->get_Item(i);
        if (g && g->type && (g->type->View() == u"premium_currency" || g->type->View() == u"arena_coin"))
            return true;
    }
    return false;
}

// The claimed mark is not consulted here, so the caller checks it first: a second call would grant
// the gifts again.
void InboxObject::AddRewardsInGameState()
{
    Ref<GamePlayer> player = GameUtility::GetGamePlayer();
    for (int32_t i = 0; gift && i < gift->get_Count(); ++i)
    {
        Ref<InboxGiftObject> g = gift->get_Item(i);
        if (!g || !g->type)
            continue;
        std::u16string_view type = g->type->View();
        int32_t quantity = g->quantity;
        // An id cannot be negative: such a gift is skipped.
        bool needsKey = type != u"gold" && type != u"energy";
        if (needsKey && g->key < 0)
            continue;
        uint32_t key = static_cast<uint32_t>(g->key);
        if (type == u"gold")
        {
            // A count of gold below zero is no gift: cast to a count it would fill the purse.
            if (quantity < 0)
            {
                VantaEngine::Debug::LogError(String::NewUtf8("Inbox message " + std::to_string(message_id) +
                                                             ": a gold gift of a negative quantity " +
                                                             std::to_string(quantity) + " is refused"));
                continue;
            }
            player->AddGold(static_cast<uint32_t>(quantity));
            AnalyticsManager::trackResourceEarning(EARN_EVENT::INBOX, RESOURCE_TYPE::GOLD, quantity, false, false,
                                                   nullptr);
        }
        else if (type == u"unit")
        {
            // A gift over the limit is refused whole, not trimmed: 1000 copies are handled, 1001
            // grant none.
            if (quantity > kMostUnitCopies)
            {
                VantaEngine::Debug::LogError(String::NewUtf8("Inbox message " + std::to_string(message_id) +
                                                             ": a unit gift of " + std::to_string(quantity) +
                                                             " copies is more than " +
                                                             std::to_string(kMostUnitCopies) + " and is refused"));
                continue;
            }
            // Copy by copy: a unit the player has turns the copy into its shards.
            bool converted = false;
            for (int32_t copy = 0; copy < quantity; ++copy)
            {
                // Ownership is asked again for each copy, because an earlier copy of the same gift
                // may just have added the unit. Three copies for a player without it can thus
                // become one unit and two shard grants.
                if (player->IsUnitExist(key, UnitType::FULL_UNIT))
                {
                    const int32_t shards = GameUtility::GetShardAmount(key);
                    player->AddUnitShard(key, shards);
                    AnalyticsManager::trackResourceEarning(EARN_EVENT::INBOX, RESOURCE_TYPE::SHARD, shards, false,
                                                           false, nullptr);
                    converted = true;
                }
                else if (Ref<Unit> unit = player->AddUnit(key, false, false))
                {
                    unit->AddXP(static_cast<int32_t>(unit->GetLevelXP(g->level)));
                    AnalyticsManager::trackUnit(unit->unit_id, unit->get_ID(), AREA::INBOX, 1);
                }
            }
            // The popup waits for the end of the loop, so five converted copies open one popup,
            // not five.
            if (converted)
                UlviBase::Service::Get<PopupService>()->ShowGeneralInfoPopup(
                    Key("SHARD_GIVEN_AGAINST_UNIT_TITLE"), Key("SHARD_GIVEN_AGAINST_UNIT_TEXT"), Key("OK_TEXT"), true,
                    nullptr, true);
        }
        else if (type == u"energy")
            player->AddEnergy(quantity, false);
        else if (type == u"evo_material")
        {
            player->AddEvolutionItem(key, quantity);
            // The item is fetched from the inventory just for its id in the tracking call; 0 is
            // sent when it is not found.
            Ref<EvolutionItem> item = player->GetEvolutionItemFromInventory(key);
            AnalyticsManager::trackItems(key, item ? item->get_ID() : 0, ITEM_TYPE::MATERIAL, AREA::INBOX, quantity);
        }
        else if (type == u"consumable_item" || type == u"craft_material")
        {
            Ref<Item> item = player->AddItem(key, quantity);
            AnalyticsManager::trackItems(key, item ? item->get_ID() : 0,
                                         type == u"consumable_item" ? ITEM_TYPE::CONSUMABLE : ITEM_TYPE::MATERIAL,
                                         AREA::INBOX, quantity);
        }
        else if (type == u"equipment")
        {
            Ref<Equipment> equipment = player->AddEquipment(key, quantity);
            AnalyticsManager::trackItems(key, equipment ? equipment->get_ID() : 0,
                                         TrackingConstants::GetEquipmentType(equipment ? equipment->GetMetaEquipment()
                                                                                       : nullptr),
                                         AREA::INBOX, quantity);
        }
        else if (type == u"unit_shard")
        {
            player->AddUnitShard(key, quantity);
            AnalyticsManager::trackResourceEarning(EARN_EVENT::INBOX, RESOURCE_TYPE::SHARD, quantity, false, false,
                                                   nullptr);
            AnalyticsManager::trackUnitShard(key, AREA::INBOX, quantity);
        }
    }
    // Reached even when the list is null or gifts were skipped or refused, so the message is
    // claimed as a whole.
    SetRewardClaimed();
    player->set_IsDirty(true);
}

int32_t SortbyWeight::Compare(Ref<InboxObject> lhs, Ref<InboxObject> rhs)
{
    if (!lhs || !rhs)
        return 0;
    // Heavier messages sort first: 5 against 3 gives -1. Comparing rather than subtracting keeps
    // extreme weights from overflowing.
    return lhs->weight > rhs->weight ? -1 : (lhs->weight < rhs->weight ? 1 : 0);
}
}

using namespace objrt::attrs;

OBJRT_REGISTER(game::InboxGiftObject, "", "InboxGiftObject")
{
    using T = game::InboxGiftObject;
    c.Field("type", &T::type, Public);
    c.Field("quantity", &T::quantity, Public);
    c.Field("key", &T::key, Public);
    c.Field("level", &T::level, Public);
    c.Ctor<void()>(&T::ctor);
    // The signature picks one of the three ctor overloads; &T::ctor alone would be ambiguous.
    c.Ctor<void(objrt::Ref<UlviBase::Dict>)>(&T::ctor);
    c.Ctor<void(objrt::Ref<UlviBase::DictionaryExtended>)>(&T::ctor);
    c.Method("GetFileName", &T::GetFileName, Public | Virtual);
}

OBJRT_REGISTER(game::InboxObject, "", "InboxObject")
{
    using T = game::InboxObject;
    c.Field("message_id", &T::message_id, Public);
    c.Field("isBroadcast", &T::isBroadcast, Public);
    c.Field("link", &T::link, Public);
    c.Field("language", &T::language, Public);
    c.Field("title", &T::title, Public);
    c.Field("message", &T::message, Public);
    c.Field("expire_time", &T::expire_time, Public);
    c.Field("image", &T::image, Public);
    c.Field("unit_id", &T::unit_id, Public);
    c.Field("gift", &T::gift, Public);
    c.Field("is_viewed", &T::is_viewed, Public);
    c.Field("is_claimed", &T::is_claimed, Public);
    c.Field("weight", &T::weight, Public);
    c.Field("type", &T::type, Public);
    c.Field("time", &T::time, Public);
    c.Field("sender", &T::sender, Public);
    c.Ctor<void()>(&T::ctor);
    c.Ctor<void(objrt::Ref<UlviBase::Dict>)>(&T::ctor);
    c.Ctor<void(objrt::Ref<UlviBase::DictionaryExtended>)>(&T::ctor);
    c.Method("GetFileName", &T::GetFileName, Public | Virtual);
    // Only some methods are registered: the read mark and banner methods are left to direct C++
    // calls.
    c.Method("IsExpire", &T::IsExpire, Public);
    c.Method("GetTimeLeftString", &T::GetTimeLeftString, Public);
    c.Method("ClaimRewards", &T::ClaimRewards, Public);
    c.Method("AddRewardsInGameState", &T::AddRewardsInGameState, Public);
    c.Property("Language", &T::get_Language, nullptr, Public);
    c.Property("UnitIDs", &T::get_UnitIDs, nullptr, Public);
}

OBJRT_REGISTER(game::SortbyWeight, "", "SortbyWeight")
{
    c.Ctor(&game::SortbyWeight::ctor);
    c.Method("Compare", &game::SortbyWeight::Compare, Public);
}
