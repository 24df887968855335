// The small confirmation and result popups: the daily-login reward, the friend
// deletion, the item sold, the crafting result, the insufficient material and the
// new-area notice.
#include "game/base/Service.h"
#include "game/battle/data/MorvaCommon.h"
#include "game/battle/data/MorvaUtility.h"
#include "game/content/LocalizationConstant.h"
#include "game/content/LocalizationService.h"
#include "game/content/MorvaExtensions.h"
#include "game/content/SqlText.h"
#include "game/data/player/GamePlayer.h"
#include "game/data/player/PlayerRecords.h"
#include "game/data/records/EquipmentRecords.h"
#include "game/data/records/EvolutionMaterialRecords.h"
#include "game/data/records/PlayerLevelRecords.h"
#include "game/plugins/GeneralExtensions.h"
#include "game/screens/popups/DailyLoginConfirmPopupHandler.h"
#include "game/screens/popups/FriendConfirmPopupHandler.h"
#include "game/screens/popups/ItemSellSuccessPopupHandler.h"
#include "game/screens/popups/UnlockNewAreaPopupHandler.h"
#include "game/screens/popups/VillageCraftPopupHandler.h"
#include "game/screens/popups/VillageInsufficientCraftPopup.h"
#include "game/data/meta/GameMetaManager.h"
#include "game/data/records/ItemRecords.h"
#include "game/data/records/RecipeRecords.h"
#include "game/screens/village/HotLinkCraftLinks.h"
#include "game/screens/village/ItemRequirementList.h"
#include "game/ui/Extensions.h"
#include "game/ui/PopupService.h"
#include "game/widgets/UILabel.h"
#include "game/widgets/UITexture.h"
#include "objrt/box.h"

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
// Passes the key itself, not finished text, to SetLocalizedSqlText. There is no Alive check here
// as there is in Put, so the label goes to that call just as the prefab left it.
void Keyed(const Ref<UILabel>& label, const char* key)
{
    MorvaExtensions::SetLocalizedSqlText(label, String::NewUtf8(key), true, nullptr);
}

// For keys that arrive from a caller: a null one is replaced by the empty string, so
// SetLocalizedSqlText is never handed a null key.
void Keyed(const Ref<UILabel>& label, const Ref<String>& key)
{
    MorvaExtensions::SetLocalizedSqlText(label, key ? key : String::Empty(), true, nullptr);
}

// For finished text such as numbers, which must not be looked up as a key. A label the prefab
// lacks is skipped. ConstraintSize comes after set_text so that it works on the new text.
void Put(const Ref<UILabel>& label, const std::string& text)
{
    if (!Alive(label))
        return;
    label->set_text(String::NewUtf8(text));
    GeneralExtensions::ConstraintSize(label, 0, 0);
}

// The call names no popup; it takes whichever one is on top. Handlers therefore call it before
// they run an action: an action that opens another popup would otherwise have that new one closed
// in place of this one.
void Close()
{
    UlviBase::Service::Get<PopupService>()->CloseTopestAnimatedPopup(true, false);
}

// A null action is allowed and simply skipped. Listeners receive an empty argument array, not
// null.
void Fire(const Ref<UlviAction>& action)
{
    if (action)
        VantaExtensions::DelegateExtensions::InvokeEvent(action, objrt::Array<Ref<System::Object>>::New(0));
}

// Callers use the result at once, so LocalizationService has to be available before any popup is
// filled with an item or unit name.
Ref<LocalizationService> Names()
{
    return UlviBase::Service::Get<LocalizationService>();
}

// The icons of the popups, on the widget the prefab gives (none: no icon).
void ItemIcon(const Ref<UITexture>& texture, int64_t id)
{
    // The id is narrowed to 32 bits for the texture call, so only ids that fit an int32_t keep
    // their value.
    if (Alive(texture))
        MorvaCommon::SetItemIconTexture(texture, static_cast<int32_t>(id), false);
}

// For rewards such as gold or energy, where the kind alone selects the icon and no id is needed.
void RewardIcon(const Ref<UITexture>& texture, REWARD_TYPE kind)
{
    if (Alive(texture))
        MorvaCommon::SetRewardIconTexture(texture, kind, false);
}

void UnitIcon(const Ref<UITexture>& texture, uint32_t id)
{
    if (Alive(texture))
        MorvaCommon::SetUnitIconTexture(texture, id, false);
}
}

// ---- daily login

void DailyLoginConfirmPopupHandler::Init(Ref<MDailyLoginReward> claimReward, Ref<UlviAction> okAction)
{
    // The fixed texts and the action are set before the null test below, so a popup without a
    // reward still has its title, message and working OK button.
    Keyed(m_labelTitle, LocalizationConstant::COLLECT_TEXT);
    Keyed(m_labelMessage, "DAILY_LOGIN_REWARDS_TEXT");
    Keyed(m_okBtnLabel, LocalizationConstant::OK_TEXT);
    m_okAction = okAction;
    if (!claimReward)
        return;
    int32_t quantity = claimReward->rq;
    // A VIP bonus of 0 or less means no doubling, and the player is then not looked up. Otherwise
    // the bonus is the lowest rank that doubles: with rq 50 and a bonus of 3, rank 3 shows 100 and
    // rank 2 shows 50. Only the local number changes; the reward record keeps its rq.
    if (claimReward->get_VIPBonus() > 0 && GameUtility::GetGamePlayer()->vip_rank >= claimReward->get_VIPBonus())
        quantity *= 2;
    // Written for every kind before the switch; the Shard case later replaces it with its own
    // text.
    Put(m_labelQuantity, std::to_string(quantity));
    const uint32_t id = claimReward->GetRewardID();
    // A kind without a case keeps the quantity just written, while the name and icon stay as they
    // were in the prefab.
    switch (claimReward->get_RewardType())
    {
    case DailyLoginRewardType::Gold:
        Keyed(m_labelName, LocalizationConstant::GOLD_TEXT);
        RewardIcon(m_textureReward, REWARD_TYPE::ICON_GOLD);
        break;
    // These three kinds share one path: the reward id is used as an item id for both the name and
    // the icon.
    case DailyLoginRewardType::Item:
    case DailyLoginRewardType::Material:
    case DailyLoginRewardType::EvolutionMaterial:
        Names()->SetLocalizedItemName(m_labelName, id, true);
        ItemIcon(m_textureReward, id);
        break;
    case DailyLoginRewardType::Diamonds:
        Keyed(m_labelName, LocalizationConstant::SHOP_GEM_TEXT);
        RewardIcon(m_textureReward, REWARD_TYPE::ICON_DIAMOND);
        break;
    case DailyLoginRewardType::Unit:
        Names()->SetLocalizedUnitName(m_labelName, id, true);
        UnitIcon(m_textureReward, id);
        break;
    case DailyLoginRewardType::Energy:
        Keyed(m_labelName, "SHOP_ENERGY_TEXT");
        RewardIcon(m_textureReward, REWARD_TYPE::ENERGY);
        break;
    // A mixed case: the name is a fixed text, but the icon still depends on the reward id.
    case DailyLoginRewardType::MorvaPass:
        Keyed(m_labelName, "VIP_RANK_REWARD_TITLE");
        ItemIcon(m_textureReward, id);
        break;
    case DailyLoginRewardType::ArenaCoin:
        Keyed(m_labelName, LocalizationConstant::ARENA_COINS_TEXT);
        RewardIcon(m_textureReward, REWARD_TYPE::ICON_ARENACOIN);
        break;
    // A shard is shown as its unit: the reward id serves as a unit id for name and icon, and only
    // the quantity text tells it apart from a whole unit.
    case DailyLoginRewardType::Shard:
        Names()->SetLocalizedUnitName(m_labelName, id, true);
        UnitIcon(m_textureReward, id);
        // The label is used directly here and not through Put, so it needs its own check.
        if (Alive(m_labelQuantity))
        {
            // Replaces the plain number with number and shard icon in one string: a quantity of 10
            // becomes "10" followed directly by SHARD_ICON_TEXT.
            m_labelQuantity->set_text(
                String::NewUtf8(std::to_string(quantity) + objrt::ToUtf8(MorvaConstant::S().SHARD_ICON_TEXT)));
            // The pivot is centred first, so that x = 0 afterwards places the middle of the text,
            // not an edge, on the parent's origin.
            m_labelQuantity->set_pivot(UIWidget::Pivot::Center);
            Ref<VantaEngine::Transform> transform = m_labelQuantity->get_transform();
            VantaEngine::Vector3 position = transform->get_localPosition();
            position.x = 0;
            // The position was read into a local copy, so it must be written back to take effect;
            // y and z go back unchanged.
            transform->set_localPosition(position);
        }
        break;
    default: break;
    }
}

void DailyLoginConfirmPopupHandler::OnOkClicked()
{
    // Without an action the click does nothing at all: the test comes before Close, so the popup
    // stays open. The other OK handlers here close first and treat the action as optional.
    if (!m_okAction)
        return;
    // Closed before the action runs, so that a popup opened by the action is not the one taken
    // away.
    Close();
    m_okAction->Invoke(objrt::Array<Ref<System::Object>>::New(0));
}

// ---- friend deletion

void FriendConfirmPopupHandler::Init(Ref<String> title, Ref<String> generalMsg, Ref<String> message2,
                                     Ref<String> yesButtonText, Ref<String> noButtonText, Ref<UlviAction> yesAction,
                                     Ref<UlviAction> noAction)
{
    // The title, general message and button texts are localization keys; a null one is treated as
    // an empty key. Only message2 is finished text.
    Keyed(m_labelTitle, title);
    Keyed(m_labelMessage, generalMsg);
    Keyed(m_yesBtnLabel, yesButtonText);
    Keyed(m_noBtnLabel, noButtonText);
    if (Alive(m_labelMessage2))
    {
        // A null or empty second message hides the label's whole game object. SetActive is called
        // in both cases, so a reused popup shows the label again when a later Init brings a text.
        const bool shown = message2 && message2->Length() > 0;
        m_labelMessage2->get_gameObject()->SetActive(shown);
        if (shown)
            Put(m_labelMessage2, objrt::ToUtf8(message2));
    }
    // Either action may be null, since Fire skips it; the button then only closes the popup.
    m_yesAction = yesAction;
    m_noAction = noAction;
}

void FriendConfirmPopupHandler::OnYesClicked()
{
    // The close comes first, so the action is free to open a follow-up popup.
    Close();
    Fire(m_yesAction);
}

void FriendConfirmPopupHandler::OnNoClicked()
{
    Close();
    Fire(m_noAction);
}

// ---- item sold

void ItemSellSuccessPopupHandler::Start()
{
    // Start writes only the title and the button, and the Init overloads write neither, so it does
    // not matter which of them runs first.
    Keyed(m_labelTitle, "VILLAGE_ITEM_SOLD_TEXT");
    Keyed(m_okBtnLabel, LocalizationConstant::OK_TEXT);
}

// The unnamed third number is ignored. A null item still gives the quantity, for example "x3" for
// 3 sold, but leaves the icon and name untouched.
void ItemSellSuccessPopupHandler::Init(Ref<Item> item, int32_t numberSold, int32_t, Ref<UlviAction> okAction)
{
    m_okAction = okAction;
    m_currentItem = item;
    Put(m_soldQuantity, "x" + std::to_string(numberSold));
    if (item)
    {
        ItemIcon(m_itemTexture, item->itemId);
        Names()->SetLocalizedItemName(m_itemName, item->itemId, true);
    }
}

// The equipment counterpart of the overload above: equipmentId goes through the same item icon and
// item name calls. It sets m_currentEqupment and does not clear m_currentItem, so after both
// overloads have run on one popup both fields are filled.
void ItemSellSuccessPopupHandler::Init(Ref<Equipment> equipment, int32_t numberSold, int32_t, Ref<UlviAction> okAction)
{
    m_okAction = okAction;
    m_currentEqupment = equipment;
    Put(m_soldQuantity, "x" + std::to_string(numberSold));
    if (equipment)
    {
        ItemIcon(m_itemTexture, equipment->equipmentId);
        Names()->SetLocalizedItemName(m_itemName, equipment->equipmentId, true);
    }
}

void ItemSellSuccessPopupHandler::OnOkClicked()
{
    Close();
    Fire(m_okAction);
}

// Dismisses the popup without running m_okAction; code that must run after the sale in either case
// cannot rely on that action.
void ItemSellSuccessPopupHandler::OnCloseClicked()
{
    Close();
}

// ---- new area

void UnlockNewAreaPopupHandler::InitPopupWithData()
{
    // All texts are fixed keys, so the popup takes no data about the area it announces.
    Keyed(m_labelTitle, LocalizationConstant::FEATURE_UNLOCKED_TITLE);
    Keyed(m_labelMessage, "HEROIC_QUEST_TEXT");
    Keyed(m_okBtnLabel, LocalizationConstant::OK_TEXT);
}

void UnlockNewAreaPopupHandler::OnOkClicked()
{
    Close();
    // The action is static and shared by every instance, not handed to Init. It is not cleared
    // after firing, so a listener left on it hears each later OK as well.
    Fire(S().OnUnlockNewAreaPopupClicked);
}

// ---- crafting result

void VillageCraftPopupHandler::Init(Ref<String> enumTitle, Ref<String>, Ref<MItemEquipment> itemGroup,
                                    int32_t amountCrafted)
{
    // enumTitle is a localization key, and the unnamed second string is ignored. The quantity is
    // written even when itemGroup is null; name and icon then stay as they were.
    Keyed(m_labelTitle, enumTitle);
    Put(m_itemQty, std::to_string(amountCrafted));
    if (itemGroup)
    {
        Names()->SetLocalizedItemName(m_labelItemName, itemGroup->get_ID(), true);
        ItemIcon(m_itemTexture, itemGroup->get_ID());
    }
}

void VillageCraftPopupHandler::InitEvolutionData(Ref<String> enumTitle, Ref<String>, Ref<MEvolutionMaterial> evoItem,
                                                 int32_t amountCrafted)
{
    Keyed(m_labelTitle, enumTitle);
    Put(m_itemQty, std::to_string(amountCrafted));
    if (evoItem)
    {
        // Evolution materials have their own name lookup but share the item icon call, which is
        // the reason for a method separate from Init.
        Names()->SetLocalizedEvolutionMaterialName(m_labelItemName, evoItem->get_ID(), true);
        ItemIcon(m_itemTexture, evoItem->get_ID());
    }
}

void VillageCraftPopupHandler::OnOkClicked()
{
    Close();
}

// ---- insufficient material

void VillageInsufficientCraftPopup::InitEvoPopup(Ref<MEvolutionMaterial> currentEvoItem,
                                                 Ref<MEvolutionMaterial> requiredEvoItem, int32_t currentOwnQty,
                                                 int32_t requestAmountQty)
{
    // currentEvoItem is the material being crafted and requiredEvoItem the one it consumes. Each
    // may be null on its own, and then only its name and icon are left out.
    Keyed(m_labelTitle, "VILLAGE_INSUFFICIENT_MATERIAL_TITLE");
    Keyed(m_labelMessage, "VILLAGE_INSUFFICIENT_MATERIAL_TEXT");
    if (currentEvoItem)
    {
        Names()->SetLocalizedEvolutionMaterialName(m_labelItemName, currentEvoItem->get_ID(), true);
        ItemIcon(m_itemTexture, currentEvoItem->get_ID());
    }
    if (requiredEvoItem)
    {
        ItemIcon(m_requiredItemTexture, requiredEvoItem->get_ID());
        // The loaded text serves as a format with the id as argument {0}. Where it is the pattern
        // itself, id 7 gives MATERIAL_0007, because 0000 pads to four digits.
        Ref<String> format = SqlText::LoadSqlText(String::NewUtf8("MATERIAL_{0:0000}"), nullptr);
        auto args = objrt::Array<Ref<System::Object>>::New(1);
        (*args)[0] = objrt::Box(requiredEvoItem->get_ID());
        Ref<String> name;
        // If formatting fails, the unformatted text is shown instead. It may itself be null, hence
        // the test on name below.
        if (!LocalizationService::TryFormat(format, name, args))
            name = format;
        Put(m_requiredLabelName, "[FF5500]" + (name ? objrt::ToUtf8(name) : std::string()));
    }
    // The bracketed codes are colour markup for the label: owning 2 of 5 gives
    // "[FF5500]2[FFFFFF]/5", an orange 2 and a white "/5". This is written even without a required
    // material.
    Put(m_requiredLabelQty,
        "[FF5500]" + std::to_string(currentOwnQty) + "[FFFFFF]/" + std::to_string(requestAmountQty));
}

void VillageInsufficientCraftPopup::InitPopup(Ref<MItemRecipe> recipe)
{
    Keyed(m_labelTitle, "VILLAGE_INSUFFICIENT_MATERIAL_TITLE");
    Keyed(m_labelMessage, "VILLAGE_INSUFFICIENT_MATERIAL_TEXT");
    if (!recipe)
        return;
    Ref<GameMetaManager> manager = GameUtility::GetMetaManager();
    // The recipe's id is also the key of the crafted item's group in items_main_group. Without a
    // manager or a group, the name and icon are skipped but the requirements are still filled in
    // below.
    Ref<MItemMainGroup> group =
        manager ? manager->GetMetaObject(static_cast<int64_t>(recipe->get_ID()), String::NewUtf8("items_main_group"))
                      .As<MItemMainGroup>()
                : nullptr;
    if (group)
    {
        Names()->SetLocalizedItemName(m_labelItemName, group->get_ID(), true);
        ItemIcon(m_itemTexture, group->get_ID());
    }
    InitRequiredItem(recipe);
}

void VillageInsufficientCraftPopup::InitRequiredItem(Ref<MItemRecipe> recipe)
{
    // The list is filled by the craft-links layer's own routine, so a change there also changes
    // this popup.
    HotLinkCraftLinksLayerHandler::FillRequirements(m_requiredResourceHandler, recipe);
}

void VillageInsufficientCraftPopup::OnOkClicked()
{
    Close();
    // The flag is static, so it must be set before OK is clicked and holds for whichever instance
    // is open. It is reset after one use; otherwise the next OK from another screen would bring up
    // the navigation layer too.
    if (S().m_isFromUIUnitSquad)
    {
        UlviBase::Service::Get<PopupService>()->ShowNavigationLayer(true);
        S().m_isFromUIUnitSquad = false;
    }
}
}

using namespace objrt::attrs;

// The compiler checks the member pointers in these tables but not the name strings beside them, so
// renaming a member means changing both.
OBJRT_REGISTER(game::DailyLoginConfirmPopupHandler, "", "DailyLoginConfirmPopupHandler")
{
    using T = game::DailyLoginConfirmPopupHandler;
    c.Field("m_okBtnLabel", &T::m_okBtnLabel, Public);
    c.Field("m_labelTitle", &T::m_labelTitle, Public);
    c.Field("m_labelMessage", &T::m_labelMessage, Public);
    c.Field("m_textureReward", &T::m_textureReward, Public);
    c.Field("m_labelName", &T::m_labelName, Public);
    c.Field("m_labelQuantity", &T::m_labelQuantity, Public);
    c.Field("m_okButton", &T::m_okButton, Public);
    c.Field("m_okAction", &T::m_okAction, Private);
    c.Method("Init", &T::Init, Public);
    c.Method("OnOkClicked", &T::OnOkClicked, Public);
}

OBJRT_REGISTER(game::FriendConfirmPopupHandler, "", "FriendConfirmPopupHandler")
{
    using T = game::FriendConfirmPopupHandler;
    c.Field("m_labelTitle", &T::m_labelTitle, Public);
    c.Field("m_labelMessage", &T::m_labelMessage, Public);
    c.Field("m_labelMessage2", &T::m_labelMessage2, Public);
    c.Field("m_yesBtnLabel", &T::m_yesBtnLabel, Public);
    c.Field("m_noBtnLabel", &T::m_noBtnLabel, Public);
    c.Field("m_yesAction", &T::m_yesAction, Private);
    c.Field("m_noAction", &T::m_noAction, Private);
    c.Method("Init", &T::Init, Public);
    c.Method("OnYesClicked", &T::OnYesClicked, Public);
    c.Method("OnNoClicked", &T::OnNoClicked, Public);
}

// The two Init overloads are not in this table; a plain &T::Init would be ambiguous between them.
OBJRT_REGISTER(game::ItemSellSuccessPopupHandler, "", "ItemSellSuccessPopupHandler")
{
    using T = game::ItemSellSuccessPopupHandler;
    c.Field("m_okBtnLabel", &T::m_okBtnLabel, Public);
    c.Field("m_labelTitle", &T::m_labelTitle, Public);
    c.Field("m_itemTexture", &T::m_itemTexture, Public);
    c.Field("m_itemName", &T::m_itemName, Public);
    c.Field("m_soldQuantity", &T::m_soldQuantity, Public);
    c.Field("m_okAction", &T::m_okAction, Private);
    c.Field("m_currentItem", &T::m_currentItem, Private);
    // The spelling of this name matches the member's; keep the two in step.
    c.Field("m_currentEqupment", &T::m_currentEqupment, Private);
    c.Method("Start", &T::Start, Private);
    c.Method("OnOkClicked", &T::OnOkClicked, Public);
    c.Method("OnCloseClicked", &T::OnCloseClicked, Public);
}

OBJRT_REGISTER(game::UnlockNewAreaPopupHandler, "", "UnlockNewAreaPopupHandler")
{
    using T = game::UnlockNewAreaPopupHandler;
    c.Field("m_labelTitle", &T::m_labelTitle, Public);
    c.Field("m_labelMessage", &T::m_labelMessage, Public);
    c.Field("m_okBtnLabel", &T::m_okBtnLabel, Public);
    // A static is registered through a pointer into Statics, not into the handler itself.
    c.StaticField("OnUnlockNewAreaPopupClicked", &T::Statics::OnUnlockNewAreaPopupClicked, Public);
    c.Method("InitPopupWithData", &T::InitPopupWithData, Public);
    c.Method("OnOkClicked", &T::OnOkClicked, Public);
}

OBJRT_REGISTER(game::VillageCraftPopupHandler, "", "VillageCraftPopupHandler")
{
    using T = game::VillageCraftPopupHandler;
    c.Field("m_labelTitle", &T::m_labelTitle, Public);
    c.Field("m_labelItemName", &T::m_labelItemName, Public);
    c.Field("m_itemQty", &T::m_itemQty, Public);
    c.Field("m_itemTexture", &T::m_itemTexture, Public);
    c.Field("m_okBtn", &T::m_okBtn, Public);
    c.Method("InitEvolutionData", &T::InitEvolutionData, Public);
    c.Method("OnOkClicked", &T::OnOkClicked, Public);
}

OBJRT_REGISTER(game::VillageInsufficientCraftPopup, "", "VillageInsufficientCraftPopup")
{
    using T = game::VillageInsufficientCraftPopup;
    c.Field("m_labelTitle", &T::m_labelTitle, Public);
    c.Field("m_labelMessage", &T::m_labelMessage, Public);
    c.Field("m_labelItemName", &T::m_labelItemName, Public);
    c.Field("m_requiredItemTexture", &T::m_requiredItemTexture, Public);
    c.Field("m_requiredLabelName", &T::m_requiredLabelName, Public);
    c.Field("m_requiredLabelQty", &T::m_requiredLabelQty, Public);
    c.Field("m_requiredResourceHandler", &T::m_requiredResourceHandler, Public);
    c.Field("m_itemTexture", &T::m_itemTexture, Public);
    c.Field("m_maxCraftAvailableQty", &T::m_maxCraftAvailableQty, Private);
    // Registered as Private, although OnOkClicked depends on its value having been set beforehand.
    c.StaticField("m_isFromUIUnitSquad", &T::Statics::m_isFromUIUnitSquad, Private);
    c.Method("InitEvoPopup", &T::InitEvoPopup, Public);
    c.Method("InitPopup", &T::InitPopup, Public);
    c.Method("InitRequiredItem", &T::InitRequiredItem, Public);
    c.Method("OnOkClicked", &T::OnOkClicked, Public);
}
