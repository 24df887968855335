/*
 * Fills the popup's reward slots from one achievement's record and answers its two buttons. Init
 * stores the caller's action, hides the slots and walks the rewards in order, with one running
 * index marking the next free slot. SetRewardDetails writes the common parts of a slot; for
 * shards, items, materials and units Init then adds the name and icon, because those come from an
 * id. The slot, name and quantity arrays are parallel, so one index addresses the same slot in all
 * three.
 */
#include "game/screens/popups/AchievementInfoPopupHandler.h"

#include "game/base/Service.h"
#include "game/battle/data/MorvaUtility.h"
#include "game/content/LocalizationConstant.h"
#include "game/content/LocalizationService.h"
#include "game/content/MorvaExtensions.h"
#include "game/data/player/PlayerRecords.h"
#include "game/data/records/AchievementRecords.h"
#include "game/plugins/GeneralExtensions.h"
#include "game/ui/PopupService.h"
#include "game/ui/Extensions.h"
#include "game/widgets/UILabel.h"
#include "game/widgets/UITexture.h"

#include <string>
#include "game/base/Alive.h"

namespace game
{
using objrt::Ref;
using System::String;
using VantaExtensions::GeneralExtensions;
using VantaExtensions::MorvaExtensions;

namespace
{
// The conditional operator binds looser than the && chain, so a null array or an index outside 0
// to Length - 1 yields null before anything is read. This lets the three parallel arrays differ in
// length.
template <class T> Ref<T> At(const Ref<objrt::Array<Ref<T>>>& array, int32_t index)
{
    return array && index >= 0 && index < array->Length() ? (*array)[index] : nullptr;
}

// A missing array counts as zero slots, which makes the loop in HideRewards and the i < n tests in
// Init do nothing.
int32_t Slots(const Ref<AchievementInfoPopupHandler::GameObjects>& items)
{
    return items ? items->Length() : 0;
}
}

// Both the slot and the widget found in it pass through Alive, so callers need just a plain null
// test on the result before drawing an icon.
Ref<UITexture> AchievementInfoPopupHandler::SlotTexture(int32_t index)
{
    Ref<VantaEngine::GameObject> slot = At(m_rewardItems, index);
    if (!Alive(slot))
        return nullptr;
    Ref<UITexture> texture = slot->GetComponentInChildren<UITexture>();
    return Alive(texture) ? texture : nullptr;
}

// The texture is taken by value, so the coroutine keeps its own reference after Init has moved on
// to the next slot.
objrt::Coro AchievementInfoPopupHandler::LoadUnitAndSetTexture(Ref<UITexture> texture, uint32_t id)
{
    MorvaCommon::SetUnitIconTexture(texture, id, false);
    co_yield nullptr;
}

void AchievementInfoPopupHandler::Start()
{
    MorvaExtensions::SetLocalizedSqlText(m_labelTitle, String::NewUtf8("ACHIEVEMENT_INFO_TITLE"), true, nullptr);
    MorvaExtensions::SetLocalizedSqlText(m_labelMessage, String::NewUtf8("ACHIEVEMENT_INFO_MESSAGE"), true, nullptr);
    // The sizes are constrained after both texts are set, so the call works on labels that already
    // hold their localized text.
    for (const Ref<UILabel>& label : {m_labelTitle, m_labelMessage})
        if (Alive(label))
            GeneralExtensions::ConstraintSize(label, 0, 0);
}

// The action and the data are stored before the early return, so OK still runs the caller's action
// when there is no record. Slots are hidden first, which keeps rewards of an earlier achievement
// from showing when the popup is filled again.
void AchievementInfoPopupHandler::Init(Ref<AchievementData> achievementData, Ref<UlviAction> okAction)
{
    MorvaExtensions::SetLocalizedSqlText(m_okBtnLabel, String::NewUtf8(LocalizationConstant::OK_TEXT), true, nullptr);
    m_okAction = okAction;
    m_achievementData = achievementData;
    HideRewards();
    Ref<MAchievementData> record = achievementData ? achievementData->GetMetaAchievement() : nullptr;
    if (!record)
        return;
    // n is the limit and i the next free slot. With three slots and a record of 500 gold, no
    // experience and 20 gems, gold takes slot 0, gems take slot 1 and slot 2 stays hidden. Once i
    // reaches n, further rewards are left out.
    const int32_t n = Slots(m_rewardItems);
    int32_t i = 0;
    auto text = [](int32_t value) { return String::NewUtf8(std::to_string(value)); };
    Ref<LocalizationService> names = UlviBase::Service::Get<LocalizationService>();
    // i++ passes the current slot and then moves on. It sits inside the guarded call, so an amount
    // below 1 uses up no slot and leaves no gap.
    if (record->get_Gold() >= 1 && i < n)
        SetRewardDetails(i++, text(record->get_Gold()), String::NewUtf8(LocalizationConstant::GOLD_TEXT),
                         REWARD_TYPE::ICON_GOLD);
    if (record->get_Exp() >= 1 && i < n)
        SetRewardDetails(i++, text(record->get_Exp()), String::NewUtf8(LocalizationConstant::XP_OBTAINED_TEXT),
                         REWARD_TYPE::EXP);
    if (record->get_Gems() >= 1 && i < n)
        SetRewardDetails(i++, text(record->get_Gems()), String::NewUtf8(LocalizationConstant::SHOP_GEM_TEXT),
                         REWARD_TYPE::ICON_DIAMOND);
    // The index is needed for the details, the name and the icon, so it is advanced at the end of
    // the block instead of inside the first call.
    if (record->get_ShardsQty() >= 1 && i < n)
    {
        // The amount is the number followed by the shard symbol text. The empty name makes
        // SetRewardDetails leave the name label alone, and ITEM makes it leave the icon alone;
        // both are set below from the shard's unit id.
        SetRewardDetails(i, String::NewUtf8(std::to_string(record->get_ShardsQty()) +
                                            objrt::ToUtf8(MorvaConstant::S().SHARD_ICON_TEXT)),
                         String::Empty(), REWARD_TYPE::ITEM);
        names->SetLocalizedUnitName(At(m_rewardNames, i), static_cast<uint32_t>(record->get_ShardsID()), true);
        if (Ref<UITexture> icon = SlotTexture(i))
            VantaExtensions::CoroutineExtensions::StartTask(
                this, MorvaCommon::SetUnitIconTextureCoroutine(icon, static_cast<int32_t>(record->get_ShardsID())));
        ++i;
    }
    if (record->get_BattleCoins() >= 1 && i < n)
        SetRewardDetails(i++, text(record->get_BattleCoins()), String::NewUtf8(LocalizationConstant::ARENA_COINS_TEXT),
                         REWARD_TYPE::BATTLECOIN);
    // Items and materials share one path, items first. A null collection or a null entry is
    // skipped without using a slot, and the i < n test in the inner loop also stops materials once
    // items have filled the slots. No minimum is applied to the quantity here, unlike the
    // currencies above.
    for (Ref<ItemRequests> requests : {record->item, record->mat})
    {
        auto values = requests ? requests->get_Values() : nullptr;
        for (int32_t k = 0; values && k < values->get_Count() && i < n; ++k)
        {
            Ref<MItemRequest> request = values->get_Item(k);
            if (!request)
                continue;
            SetRewardDetails(i, text(request->get_Quantity()), String::Empty(), REWARD_TYPE::ITEM);
            names->SetLocalizedItemName(At(m_rewardNames, i), request->get_ID(), true);
            if (Ref<UITexture> icon = SlotTexture(i))
                MorvaCommon::SetItemIconTexture(icon, static_cast<int32_t>(request->get_ID()), false);
            ++i;
        }
    }
    // Units get an empty amount, which clears the quantity label, so the request's quantity is not
    // shown. Their icon is set through a coroutine, while items and materials set theirs directly.
    auto units = record->unit ? record->unit->get_Values() : nullptr;
    for (int32_t k = 0; units && k < units->get_Count() && i < n; ++k)
    {
        Ref<MItemRequest> request = units->get_Item(k);
        if (!request)
            continue;
        SetRewardDetails(i, String::Empty(), String::Empty(), REWARD_TYPE::ITEM);
        names->SetLocalizedUnitName(At(m_rewardNames, i), request->get_ID(), true);
        if (Ref<UITexture> icon = SlotTexture(i))
            StartCoroutine(Ref<System::Collections::IEnumerator>(
                LoadUnitAndSetTexture(icon, static_cast<uint32_t>(request->get_ID()))));
        ++i;
    }
}

// rewardName is a localization key, not display text; null or empty means the caller names the
// slot itself. The slot must have been hidden beforehand if it is to appear just for a real
// reward, since this method activates it whatever the amount is.
void AchievementInfoPopupHandler::SetRewardDetails(int32_t curRewardCount, Ref<String> amountText,
                                                   Ref<String> rewardName, REWARD_TYPE rewardType)
{
    if (Ref<VantaEngine::GameObject> slot = At(m_rewardItems, curRewardCount); Alive(slot))
        slot->SetActive(true);
    // The quantity is written even when no amount is given, so a number from an earlier fill does
    // not remain in the label.
    if (Ref<UILabel> quantity = At(m_rewardQuantities, curRewardCount); Alive(quantity))
        quantity->set_text(amountText ? amountText : String::Empty());
    if (rewardName && rewardName->Length() > 0)
        MorvaExtensions::SetLocalizedSqlText(At(m_rewardNames, curRewardCount), rewardName, true, nullptr);
    // The callers of the item kind set the icon themselves.
    if (rewardType != REWARD_TYPE::ITEM)
        if (Ref<UITexture> icon = SlotTexture(curRewardCount))
            MorvaCommon::SetRewardIconTexture(icon, rewardType, false);
}

// Changes just the active state; texts and textures keep their last values until SetRewardDetails
// and Init overwrite them.
void AchievementInfoPopupHandler::HideRewards()
{
    for (int32_t i = 0; i < Slots(m_rewardItems); ++i)
        if (Ref<VantaEngine::GameObject> slot = At(m_rewardItems, i); Alive(slot))
            slot->SetActive(false);
}

// The popup is closed before the action runs. In the reverse order, a popup opened by the action
// would be the topmost one and would be closed in place of this one. The action receives an empty
// argument array, not null.
void AchievementInfoPopupHandler::OnOkClicked()
{
    UlviBase::Service::Get<PopupService>()->CloseTopestAnimatedPopup(true, false);
    if (m_okAction)
        m_okAction->Invoke(objrt::Array<Ref<System::Object>>::New(0));
}

// Closing this way does not run the caller's action, which is what sets it apart from OK.
void AchievementInfoPopupHandler::OnCloseClicked()
{
    UlviBase::Service::Get<PopupService>()->CloseTopestAnimatedPopup(true, false);
}
}

using namespace objrt::attrs;

// The strings are the registered names and are written separately from the C++ members, so
// renaming a member does not change its registered name.
OBJRT_REGISTER(game::AchievementInfoPopupHandler, "", "AchievementInfoPopupHandler")
{
    using T = game::AchievementInfoPopupHandler;
    c.Field("m_okBtnLabel", &T::m_okBtnLabel, Public);
    c.Field("m_labelTitle", &T::m_labelTitle, Public);
    c.Field("m_labelMessage", &T::m_labelMessage, Public);
    c.Field("m_rewardItems", &T::m_rewardItems, Public);
    c.Field("m_rewardNames", &T::m_rewardNames, Public);
    c.Field("m_rewardQuantities", &T::m_rewardQuantities, Public);
    c.Field("m_achievementOkButton", &T::m_achievementOkButton, Public);
    c.Field("m_okAction", &T::m_okAction, Private);
    c.Field("m_achievementData", &T::m_achievementData, Private);
    c.Method("Start", &T::Start, Private);
    c.Method("Init", &T::Init, Public);
    // The null in the setter's place makes this property read-only.
    c.Property("GetOkButton", &T::get_GetOkButton, nullptr, Public);
    c.Method("SetRewardDetails", &T::SetRewardDetails, Public);
    c.Method("LoadUnitAndSetTexture", &T::LoadUnitAndSetTexture, Private);
    c.Method("HideRewards", &T::HideRewards, Public);
    c.Method("OnOkClicked", &T::OnOkClicked, Public);
    c.Method("OnCloseClicked", &T::OnCloseClicked, Public);
}
