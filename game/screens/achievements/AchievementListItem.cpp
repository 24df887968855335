/*
 * Draws one achievement row and carries out its claim. Binding a row to an index looks the entry
 * up in the handler's list, fills the texts and reward slots, and ends in ShowState, which picks
 * the claimed, complete or ongoing look. A click runs a coroutine that sends the claim, waits for
 * the answer, marks the achievement claimed, applies rewards and raises the static events. Rows
 * are reused for other entries, so drawing must reset what the previous entry left, and the claim
 * keeps its own reference to the achievement it began with.
 */
#include "game/ui/lists/AchievementListItem.h"

#include "api/Physics.h"
#include "api/services/Debug.h"
#include "game/base/D.h"
#include "game/base/Alive.h"
#include "game/base/Json.h"
#include "game/base/Response.h"
#include "game/base/Service.h"
#include "game/battle/data/MorvaCommon.h"
#include "game/battle/data/MorvaUtility.h"
#include "game/content/LocalizationService.h"
#include "game/content/MorvaExtensions.h"
#include "game/data/player/GamePlayer.h"
#include "game/data/player/PlayerRecords.h"
#include "game/data/records/AchievementRecords.h"
#include "game/online/AnalyticsManager.h"
#include "game/online/GameServerService.h"
#include "game/plugins/GeneralExtensions.h"
#include "game/screens/achievements/AchievementListHandler.h"
#include "game/screens/menus/AchievementLayerHandler.h"
#include "game/ui/Extensions.h"
#include "game/ui/PopupService.h"
#include "game/widgets/UILabel.h"
#include "game/widgets/UITexture.h"
#include "objrt/box.h"
#include "objrt/text.h"

#include <string>

namespace game
{
using objrt::Ref;
using System::String;
using VantaExtensions::GeneralExtensions;
namespace VE = VantaEngine;
using UlviBase::Analytics::AREA;
using UlviBase::Analytics::ITEM_TYPE;
using UlviBase::Analytics::RESOURCE_TYPE;

namespace
{
using Args = AchievementListItem::Args;
using ObjectList = System::Collections::Generic::List<Ref<System::Object>>;

// Objects that fail the Alive test are passed over, so callers can hand in optional parts of the
// row unchecked.
void Activate(const Ref<VE::GameObject>& go, bool active)
{
    if (Alive(go))
        go->SetActive(active);
}

void SetKeyText(const Ref<UILabel>& label, const char* key)
{
    if (Alive(label))
        VantaExtensions::MorvaExtensions::SetLocalizedSqlText(label, String::NewUtf8(key), true, nullptr);
}

// Gives null for a missing list and for an index outside it; with 3 entries, -1 and 3 both give
// null. PopulateData relies on this instead of checking the range itself.
Ref<AchievementData> ListEntry(const Ref<AchievementListHandler>& list, int32_t index)
{
    Ref<AchievementListHandler::Achievements> entries = Alive(list) ? list->get_AchievementList() : nullptr;
    return entries && index >= 0 && index < entries->get_Count() ? entries->get_Item(index) : nullptr;
}

// Builds the argument array of an event in the order given. Receivers read the arguments by
// position, so that order is part of each event's contract.
Args Pack(std::initializer_list<Ref<System::Object>> items)
{
    auto args = objrt::Array<Ref<System::Object>>::New(static_cast<int32_t>(items.size()));
    int32_t i = 0;
    for (const Ref<System::Object>& item : items)
        (*args)[i++] = item;
    return args;
}
}

// The base class places the row first; the row's own index then serves as the index of the first
// achievement it shows.
void AchievementListItem::InitItem(Vector3 parentStartPos, int32_t index, int32_t totalCreatedItem,
                                   int32_t totalRealItem, int32_t itemSize, ListType listType, bool loop)
{
    UIObjectListItem::InitItem(parentStartPos, index, totalCreatedItem, totalRealItem, itemSize, listType, loop);
    NameAfter(index);
    PopulateData(index);
}

// Called when the row moves on to another entry: the same object is renamed and refilled for
// dataIndex, so nothing drawn for the old entry may be relied on afterwards.
void AchievementListItem::UpdateItem(int32_t dataIndex)
{
    UIObjectListItem::UpdateItem(dataIndex);
    NameAfter(dataIndex);
    PopulateData(dataIndex);
}

// Takes the achievement from element 0 and ignores further elements. Null or empty data is logged
// and leaves the current achievement in place. Nothing is redrawn here.
void AchievementListItem::SetData(Ref<ListRecycling::Data> data)
{
    if (!data || data->Length() < 1)
    {
        D::Error(String::NewUtf8("--AchievementListItem no data"), false);
        return;
    }
    m_achievementData = (*data)[0].As<AchievementData>();
}

// Switches only the collider, so the button keeps its look while it stops or resumes taking
// clicks.
void AchievementListItem::SetButtonCollider(bool enabled)
{
    if (!Alive(m_claimButton))
        return;
    if (Ref<VE::Collider> collider = m_claimButton->GetComponent<VE::Collider>(); Alive(collider))
        collider->set_enabled(enabled);
}

// The tests run from cheap to dependent: the achievement must be there, unclaimed and backed by a
// record before IsCompleted is asked. AchievementButtonClick checks the same conditions again for
// itself.
bool AchievementListItem::get_IsClaimButtonAvailable()
{
    return m_achievementData && !m_achievementData->get_IsClaimed() && m_achievementData->GetMetaAchievement() &&
           m_achievementData->IsCompleted();
}

// Draws one of three looks from the claimed flag and IsCompleted. Both paths set the same button,
// label and sprite states, on or off, because a reused row may still carry the look of another
// entry. With withIcon false the icon texture is left alone, as after a claim. Without an
// achievement or its record nothing changes.
void AchievementListItem::ShowState(bool withIcon)
{
    if (!m_achievementData)
        return;
    Ref<MAchievementData> record = m_achievementData->GetMetaAchievement();
    if (!record)
        return;
    const int32_t id = static_cast<int32_t>(record->get_ID());
    // The time label is hidden in all three looks, so this comes before the claimed branch
    // returns.
    if (Alive(m_labelTimeLeft))
        Activate(m_labelTimeLeft->get_gameObject(), false);
    if (m_achievementData->get_IsClaimed())
    {
        Activate(m_spriteClaimButton, false);
        Activate(m_spriteClaimed, true);
        Activate(m_doneImage, false);
        if (Alive(m_claimBtnLabel))
            m_claimBtnLabel->set_enabled(false);
        SetButtonCollider(false);
        if (withIcon && Alive(m_completeIcon))
            MorvaCommon::SetDailyQuestTexture(m_completeIcon, false, id, false);
        return;
    }
    const bool complete = m_achievementData->IsCompleted();
    if (Alive(m_claimBtnLabel))
        m_claimBtnLabel->set_enabled(true);
    SetKeyText(m_claimBtnLabel, complete ? "ACHIEVEMENT_CLAIM_TEXT" : "ACHIEVEMENT_ONGOING_TEXT");
    Activate(m_doneImage, complete);
    Activate(m_spriteClaimButton, true);
    Activate(m_spriteClaimed, false);
    // The collider stays on for an ongoing achievement too, because a click on it raises
    // onOngoingClicked.
    SetButtonCollider(true);
    if (withIcon && Alive(m_completeIcon))
        MorvaCommon::SetDailyQuestTexture(m_completeIcon, complete, id, false);
}

// Binds the row to the entry at dataIndex and redraws it. If the entry or its record is missing it
// returns before touching any label or slot. An out-of-range index also clears m_achievementData,
// so a later click on the row does nothing.
void AchievementListItem::PopulateData(int32_t dataIndex)
{
    m_achievementData = ListEntry(m_ListHandler, dataIndex);
    if (!m_achievementData)
        return;
    Ref<MAchievementData> record = m_achievementData->GetMetaAchievement();
    if (!record)
        return;
    Ref<LocalizationService> texts = UlviBase::Service::Get<LocalizationService>();
    const int32_t id = static_cast<int32_t>(record->get_ID());
    if (texts)
    {
        texts->SetLocalizedAchievementTitle(m_labelTitle, id, true);
        texts->SetLocalizedAchievementDescription(m_labelDescription, id, true);
    }
    SetKeyText(m_rewardLabel, "INBOX_DETAIL_REWARD");
    if (Alive(m_labelProgress))
    {
        // An achievement with nothing to count (a target of 0: claimable as it is) shows
        // no count rather than "0/0".
        Ref<String> status = record->get_ValueY() > 0 ? m_achievementData->GetCountStatus() : String::Empty();
        // A null status is turned into the empty string, so the label is overwritten in either
        // case and cannot keep the count of the previous entry.
        m_labelProgress->set_text(status ? status : String::Empty());
        GeneralExtensions::ConstraintSize(m_labelProgress, 0, 0);
    }
    // Slots are hidden before they are filled because filling only turns slots on. If the last
    // entry used three slots and this one needs one, the other two would otherwise still show old
    // rewards.
    HideRewards();
    PopulateRewardItems(record);
    ShowState(true);
}

// Fills the slots from the left in a fixed order: gold, experience, gems, shards, items,
// materials, units. Kinds with nothing to give take no slot, and rewards beyond the last slot are
// not shown. With gold 100, experience 0, gems 5 and two slots, the row reads "x100" and "x5", and
// shards find no room.
void AchievementListItem::PopulateRewardItems(Ref<MAchievementData> record)
{
    if (!record)
        return;
    const int32_t slots = m_rewardItems ? m_rewardItems->Length() : 0;
    int32_t next = 0;
    // The next free slot, turned on with its amount; its icon texture, or none.
    auto fill = [&](const std::string& amount) -> Ref<UITexture> {
        // The index moves on even when the slot turns out not to be alive, so that reward is
        // skipped and the next one uses the following slot. Callers must test next < slots first;
        // that test also covers a null slot array, for which slots is 0.
        Ref<VE::GameObject> slot = (*m_rewardItems)[next++];
        if (!Alive(slot))
            return nullptr;
        slot->SetActive(true);
        if (Ref<UILabel> label = slot->GetComponentInChildren<UILabel>(); Alive(label))
        {
            label->set_text(String::NewUtf8("x" + amount));
            GeneralExtensions::ConstraintSize(label, 0, 0);
        }
        Ref<UITexture> icon = slot->GetComponentInChildren<UITexture>();
        // A slot without a live texture still shows its amount; the null only tells the caller to
        // set no icon.
        return Alive(icon) ? icon : nullptr;
    };
    struct Currency
    {
        int32_t amount;
        REWARD_TYPE icon;
    };
    for (const Currency& c : {Currency{record->get_Gold(), REWARD_TYPE::ICON_GOLD},
                              Currency{record->get_Exp(), REWARD_TYPE::EXP},
                              Currency{record->get_Gems(), REWARD_TYPE::ICON_DIAMOND}})
        if (c.amount >= 1 && next < slots)
            if (Ref<UITexture> icon = fill(std::to_string(c.amount)))
                MorvaCommon::SetRewardIconTexture(icon, c.icon, false);
    // The shard amount carries a text suffix after the number, and its unit icon is loaded by a
    // task started on this row.
    if (record->get_ShardsQty() >= 1 && next < slots)
        if (Ref<UITexture> icon = fill(std::to_string(record->get_ShardsQty()) +
                                       objrt::ToUtf8(MorvaConstant::S().SHARD_ICON_TEXT)))
            VantaExtensions::CoroutineExtensions::StartTask(
                this, MorvaCommon::SetUnitIconTextureCoroutine(icon, static_cast<int32_t>(record->get_ShardsID())));
    // Items and materials share one loop because both are request tables drawn with the item icon.
    // A null table or a null request is skipped without using up a slot.
    for (const Ref<ItemRequests>& requests : {record->item, record->mat})
    {
        auto values = requests ? requests->get_Values() : nullptr;
        for (int32_t k = 0; values && k < values->get_Count() && next < slots; ++k)
            if (Ref<MItemRequest> request = values->get_Item(k))
                if (Ref<UITexture> icon = fill(std::to_string(request->get_Quantity())))
                    MorvaCommon::SetItemIconTexture(icon, request->get_ID(), false);
    }
    // Units come last, so they are the first to be left out when slots run short. Each icon is set
    // through a coroutine of its own.
    auto units = record->unit ? record->unit->get_Values() : nullptr;
    for (int32_t k = 0; units && k < units->get_Count() && next < slots; ++k)
        if (Ref<MItemRequest> request = units->get_Item(k))
            if (Ref<UITexture> icon = fill(std::to_string(request->get_Quantity())))
                StartCoroutine(Ref<System::Collections::IEnumerator>(LoadUnitAndSetTexture(icon, request->get_ID())));
}

void AchievementListItem::HideRewards()
{
    for (int32_t i = 0; m_rewardItems && i < m_rewardItems->Length(); ++i)
        Activate((*m_rewardItems)[i], false);
}

// The co_yield is what makes this function a coroutine, as its return type and the StartCoroutine
// call require; no work follows it.
objrt::Coro AchievementListItem::LoadUnitAndSetTexture(Ref<UITexture> texture, uint32_t unitId)
{
    MorvaCommon::SetUnitIconTexture(texture, unitId, false);
    co_yield nullptr;
}

// The click handler only starts the coroutine, since the claim has to wait for the server across
// frames.
void AchievementListItem::OnAchievementButtonClicked()
{
    VantaExtensions::CoroutineExtensions::StartTask(this, Ref<System::Collections::IEnumerator>(AchievementButtonClick()));
}

// Passes the achievement first and the list type second. The type is boxed as an int32, so a
// receiver has to unbox it as that and not as the enum.
void AchievementListItem::RaiseClaimed()
{
    VantaExtensions::DelegateExtensions::InvokeEvent(
        S().onClaimClicked, Pack({m_achievementData, objrt::Box(static_cast<int32_t>(m_achievementListType))}));
}

// Runs one click from start to end. An achievement that is claimed or incomplete only raises
// onOngoingClicked. Otherwise the claim is sent, and the answer leads to success, already claimed,
// or failure. A last step then settles the local ledger, and there a local achievement can be
// rewarded even when the server gave no success.
objrt::Coro AchievementListItem::AchievementButtonClick()
{
    // The coroutine outlives the click, so it holds a reference to the row across the wait. It
    // also holds the achievement, because the row may be bound to another entry before the answer
    // arrives.
    Ref<AchievementListItem> self(this);
    Ref<AchievementData> achievement = m_achievementData;
    if (!achievement || !achievement->GetMetaAchievement())
        co_return;
    if (achievement->get_IsClaimed() || !achievement->IsCompleted())
    {
        SetButtonCollider(true);
        VantaExtensions::DelegateExtensions::InvokeEvent(S().onOngoingClicked, Pack({achievement}));
        co_return;
    }
    // Turned off before the request goes out, so that a second click does not start another claim
    // for the same achievement while this one waits.
    SetButtonCollider(false);
    Ref<UlviBase::Dict> entry = objrt::New<UlviBase::Dict>();
    entry->Add(String::NewUtf8("id"), objrt::Box(achievement->GetMetaAchievement()->get_ID()));
    entry->Add(String::NewUtf8("ts"), objrt::Box(achievement->get_CreatedTime()));
    entry->Add(String::NewUtf8("cc"), objrt::Box(achievement->get_Count()));
    // The server call takes a list under "achievement", although a click claims a single one: the
    // list has one entry holding "id", "ts" and "cc".
    Ref<ObjectList> claims = objrt::New<ObjectList>();
    claims->Add(entry);
    Ref<UlviBase::Dict> parameters = objrt::New<UlviBase::Dict>();
    parameters->Add(String::NewUtf8("achievement"), claims);
    Ref<GameServerService> server = UlviBase::Service::Get<GameServerService>();
    // Without a server service the task is null: the wait is skipped, the response stays null and
    // the code goes on as for a failed claim, which still lets a local achievement pay out below.
    Ref<UlviBase::HttpTask> task = server ? server->ClaimAchievement(parameters, 0, nullptr) : nullptr;
    if (task)
        co_yield Ref<System::Object>(task->get_UntilDone());
    // The screen may have gone while the claim was under way.
    if (!VE::Object::op_Implicit(Ref<VE::Object>(self)))
        co_return;
    Ref<AchievementManager> manager = GameUtility::GetAchievementManager();
    Ref<PopupService> popups = Popups();
    Ref<UlviBase::HttpResponse> response = task ? task->get_Response() : nullptr;
    bool rewarded = false;
    if (response && response->IsSuccess())
    {
        Ref<String> json = response->GetDecodedResponse();
        Ref<ServerAchievementData> states =
            json ? UlviBase::Json::Read<ServerAchievementData>(objrt::ToUtf8(json)) : nullptr;
        // The states are handed over only when the body was there and could be read; otherwise the
        // manager keeps what it has, and the claim still counts as successful.
        if (manager && states)
            manager->SetServerAchievements(states);
        if (popups)
            popups->ShowAchievementInfoPopup(achievement, true, nullptr);
        // The flag has to be set before ShowState, which reads it to choose the claimed look.
        achievement->set_IsClaimed(true);
        ShowState(false);
        ProcessReward(achievement);
        // Remembered so that the local step further down does not apply the same reward a second
        // time.
        rewarded = true;
        RaiseClaimed();
    }
    else if (response && response->status_data &&
             response->status_data->status_no == UlviBase::StatusCode::ACHIEVEMENT_ALREADY_CLAIMED)
    {
        // The server reports an earlier claim, so this branch marks the achievement and announces
        // it but does not call ProcessReward itself.
        if (popups)
            popups->ShowAchievementInfoPopup(achievement, true, nullptr);
        if (manager)
            manager->MarkServerAchievementClaimed(achievement);
        achievement->set_IsClaimed(true);
        RaiseClaimed();
    }
    else if (!response || !PopupService::HandleErrorMessage(response->status_data))
        SetButtonCollider(true);
    // The ledger steps need the manager. A successful answer has already been rewarded by this
    // point, so leaving here loses only the ledger entry.
    if (!manager)
        co_return;
    // Local achievements may be paid in this branch. For others, the branch after it pays nothing:
    // it only enters a claimed achievement in the ledger if it is not there yet.
    if (manager->IsLocalAchievement(achievement))
    {
        // An achievement the server does not follow is the device's alone: a claim that
        // the server answered, or not, takes its reward here, once (not again when the
        // answer above has just applied it, nor for an instance the ledger holds).
        const bool already = manager->CheckRewardClaimedLocally(achievement);
        // The ledger was read into already before this entry is added; read afterwards, it could
        // no longer tell an earlier claim from this one.
        if (!already)
            manager->AddRewardClaimedLocally(achievement);
        // Pays only when neither this click nor an earlier one has. After a failed request on a
        // first claim both flags are false and the reward is applied here; after a success
        // rewarded is true and only the ledger entry is made.
        if (!rewarded && !already)
        {
            ProcessReward(achievement);
            achievement->set_IsClaimed(true);
            if (popups)
                popups->ShowAchievementInfoPopup(achievement, true, nullptr);
            ShowState(false);
            if (Ref<GamePlayer> player = GameUtility::GetGamePlayer())
                player->set_IsDirty(true);
            RaiseClaimed();
        }
    }
    else if (achievement->get_IsClaimed() && !manager->CheckRewardClaimedLocally(achievement))
        manager->AddRewardClaimedLocally(achievement);
}

// Credits the player from the achievement's record. It does not look at the claimed flag or the
// ledger, so the caller must make sure it runs once per claim. The number of reward slots on the
// row plays no part here. Without a record or a player it does nothing.
void AchievementListItem::ProcessReward(Ref<AchievementData> achievement)
{
    Ref<MAchievementData> record = achievement ? achievement->GetMetaAchievement() : nullptr;
    Ref<GamePlayer> player = GameUtility::GetGamePlayer();
    if (!record || !player)
        return;
    if (record->get_Gold() >= 1)
    {
        // The test above admits only amounts of 1 or more, so the cast to unsigned cannot wrap a
        // negative number into a huge one.
        player->AddGold(static_cast<uint32_t>(record->get_Gold()));
        AnalyticsManager::trackResourceEarning(EARN_EVENT::ACHIEVEMENTS, RESOURCE_TYPE::GOLD, record->get_Gold(), false,
                                               false, nullptr);
    }
    if (record->get_Exp() >= 1)
    {
        // The level is read before the experience is added, because the popup needs both ends.
        // From level 4 with 2 levels gained it is given 4 and 6; with none gained there is no
        // popup.
        const int32_t oldLevel = player->GetCurrentLevel();
        const int32_t gained = player->AddXP(record->get_Exp());
        if (gained >= 1)
            if (Ref<PopupService> popups = Popups())
                popups->ShowAchievementLevelupPopup(oldLevel, oldLevel + gained);
    }
    if (record->get_ShardsQty() >= 1)
    {
        const uint32_t unitId = static_cast<uint32_t>(record->get_ShardsID());
        player->AddUnitShard(unitId, record->get_ShardsQty());
        AnalyticsManager::trackResourceEarning(EARN_EVENT::ACHIEVEMENTS, RESOURCE_TYPE::SHARD, record->get_ShardsQty(),
                                               false, false, nullptr);
        AnalyticsManager::trackUnitShard(unitId, AREA::ACHIEVEMENT, record->get_ShardsQty());
    }
    // An item is reported to analytics only when AddItem returns one. The report carries both the
    // requested id and the id of the item returned.
    auto items = record->item ? record->item->get_Values() : nullptr;
    for (int32_t k = 0; items && k < items->get_Count(); ++k)
        if (Ref<MItemRequest> request = items->get_Item(k))
            if (Ref<Item> item = player->AddItem(request->get_ID(), request->get_Quantity()))
                AnalyticsManager::trackItems(request->get_ID(), item->get_ID(),
                                             item->isConsumable() ? ITEM_TYPE::CONSUMABLE : ITEM_TYPE::MATERIAL,
                                             AREA::ACHIEVEMENT, request->get_Quantity());
    // Materials go through AddEvolutionItem and, unlike items, are not reported to analytics here.
    auto mats = record->mat ? record->mat->get_Values() : nullptr;
    for (int32_t k = 0; mats && k < mats->get_Count(); ++k)
        if (Ref<MItemRequest> request = mats->get_Item(k))
            player->AddEvolutionItem(request->get_ID(), request->get_Quantity());
    // A unit the player already has as a full unit is passed over, with nothing given in its
    // place. The null test on the request comes first because the lookup reads its id.
    auto units = record->unit ? record->unit->get_Values() : nullptr;
    for (int32_t k = 0; units && k < units->get_Count(); ++k)
        if (Ref<MItemRequest> request = units->get_Item(k); request && !player->IsUnitExist(request->get_ID(), UnitType::FULL_UNIT))
            if (Ref<Unit> unit = player->AddUnit(request->get_ID(), false, true))
                AnalyticsManager::trackUnit(request->get_ID(), unit->get_ID(), AREA::ACHIEVEMENT, 1);
}
}

using namespace objrt::attrs;

// The registered names are strings apart from the C++ names, so renaming a member does not change
// them. The current achievement and list type are marked NotSerialized because they are set while
// the screen runs, unlike the widget references above them.
OBJRT_REGISTER(game::AchievementListItem, "", "AchievementListItem")
{
    using T = game::AchievementListItem;
    c.Ctor(&T::ctor);
    c.StaticField("onClaimClicked", &T::Statics::onClaimClicked, Public);
    c.StaticField("onOngoingClicked", &T::Statics::onOngoingClicked, Public);
    c.Field("m_labelTitle", &T::m_labelTitle, Public);
    c.Field("m_labelDescription", &T::m_labelDescription, Public);
    c.Field("m_labelProgress", &T::m_labelProgress, Public);
    c.Field("m_labelTimeLeft", &T::m_labelTimeLeft, Public);
    c.Field("m_claimBtnLabel", &T::m_claimBtnLabel, Public);
    c.Field("m_rewardLabel", &T::m_rewardLabel, Public);
    c.Field("m_spriteClaimButton", &T::m_spriteClaimButton, Public);
    c.Field("m_spriteClaimed", &T::m_spriteClaimed, Public);
    c.Field("m_completeIcon", &T::m_completeIcon, Public);
    c.Field("m_doneImage", &T::m_doneImage, Public);
    c.Field("m_claimButton", &T::m_claimButton, Public);
    c.Field("m_rewardItems", &T::m_rewardItems, Public);
    c.Field("frameBackground", &T::frameBackground, Public);
    c.Field("m_ListHandler", &T::m_ListHandler, Public);
    c.Field("m_achievementData", &T::m_achievementData, Private | NotSerialized);
    c.Field("m_achievementListType", &T::m_achievementListType, Private | NotSerialized);
    c.Method("add_onOngoingClicked", &T::add_onOngoingClicked, Public);
    c.Method("remove_onOngoingClicked", &T::remove_onOngoingClicked, Public);
    c.Method("Start", &T::Start, Private);
    c.Method("InitLocalizedText", &T::InitLocalizedText, Public);
    c.Method("InitItem", &T::InitItem, Public | Virtual);
    c.Method("UpdateItem", &T::UpdateItem, Public | Virtual);
    c.Method("SetData", &T::SetData, Public | Virtual);
    c.Method("Init", &T::Init, Public);
    c.Method("PopulateData", &T::PopulateData, Public);
    c.Method("PopulateRewardItems", &T::PopulateRewardItems, Private);
    c.Method("HideRewards", &T::HideRewards, Public);
    c.Method("OnAchievementButtonClicked", &T::OnAchievementButtonClicked, Public);
    c.Method("AchievementButtonClick", &T::AchievementButtonClick, Private);
    c.Method("LoadUnitAndSetTexture", &T::LoadUnitAndSetTexture, Private);
    c.Method("ProcessReward", &T::ProcessReward, Private);
    c.Property("GetClaimButton", &T::get_GetClaimButton, nullptr, Public);
    c.Property("IsClaimButtonAvailable", &T::get_IsClaimButtonAvailable, nullptr, Public);
}
