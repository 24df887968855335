/*
 * Fills the confirmation of a gem purchase and hands the resulting gem count to the caller's
 * action. Start sets the captions that are the same for any pack, while init takes the pack and
 * its promotions, splits the gems into basic, bonus and total, picks icon and price, and adds the
 * VIP bonus. The count ends up in m_purchaseQuantity, which OnBuyClicked and the free-diamonds
 * completion show in their notices and pass to m_action1. So init has to run before either of
 * them. The server call in this file belongs to CheatCodeRefillDiamond, which holds the blocking
 * object active until its completion.
 */
#include "game/screens/popups/ShopNewConfirmPopup.h"

#include "game/base/Http.h"
#include "game/base/Response.h"
#include "game/base/Service.h"
#include "game/base/server/ServerService.h"
#include "game/content/LocalizationConstant.h"
#include "game/content/LocalizationService.h"
#include "game/content/MorvaExtensions.h"
#include "game/data/meta/GameMetaManager.h"
#include "game/data/meta/MetaTable.h"
#include "game/data/player/GamePlayer.h"
#include "game/data/records/ShopRecords.h"
#include "game/data/records/VipRecords.h"
#include "game/online/IAPService.h"
#include "game/plugins/GeneralExtensions.h"
#include "game/ui/PopupService.h"
#include "game/widgets/UILabel.h"
#include "game/widgets/UISprite.h"
#include "objrt/box.h"
#include "objrt/delegate.h"

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>
#include "game/base/Alive.h"

namespace game
{
using objrt::Ref;
using System::String;
using VantaExtensions::GeneralExtensions;
using VantaExtensions::MorvaExtensions;

namespace
{
// Gives a label the text of a localization key, with the same options for every caption of this
// popup; Put is the counterpart for text that is already finished.
void Key(const Ref<UILabel>& label, const char* key)
{
    MorvaExtensions::SetLocalizedSqlText(label, String::NewUtf8(key), true, nullptr);
}

// Shows finished text in a label. A label that is not alive is skipped, so a layout may leave
// value labels out. The size is constrained after the text is set, so that it is worked out for
// the new text.
void Put(const Ref<UILabel>& label, const std::string& text)
{
    if (!Alive(label))
        return;
    label->set_text(String::NewUtf8(text));
    GeneralExtensions::ConstraintSize(label, 0, 0);
}

// The text of the key with its two placeholders filled.
std::string Formatted(const char* key, const Ref<System::Object>& a, const Ref<System::Object>& b)
{
    // The order in the array decides the placeholder: a fills the first and b the second, so
    // callers pass the count before the price.
    auto args = objrt::Array<Ref<System::Object>>::New(2);
    (*args)[0] = a;
    (*args)[1] = b;
    Ref<String> format = LocalizationService::GetLocalizedText(String::NewUtf8(key), nullptr);
    Ref<String> out;
    if (!LocalizationService::TryFormat(format, out, args))
        out = format;
    // When formatting fails, the text is shown with its placeholders unfilled, and a missing text
    // becomes an empty string.
    return out ? objrt::ToUtf8(out) : std::string();
}

std::string FloatText(float value)
{
    // %g keeps six significant digits and drops trailing zeros, so 4.99f, which widens to about
    // 4.98999977, prints as "4.99", and 5.0f prints as "5". The longest such text fits easily in
    // 32 characters.
    char text[32];
    std::snprintf(text, sizeof text, "%g", static_cast<double>(value));
    return text;
}

// The VIP rank this purchase reaches: the 1-based place of the last "vip_info"
// record, by required diamonds, that the points reach (0 for none).
int32_t ReachedRank(int32_t points)
{
    Ref<GameMetaManager> manager = GameUtility::GetMetaManager();
    auto table = manager ? manager->GetMetaTable(String::NewUtf8("vip_info")).As<UlviBase::MetaTable<MVIPData>>()
                         : nullptr;
    // Without the table no rank counts as reached; init then falls back on the rank after the
    // player's own.
    if (!table || !table->data)
        return 0;
    std::vector<int32_t> required;
    for (auto entry : *table->data)
        if (entry.value)
            required.push_back(entry.value->get_RequiredDiamond());
    // Places are counted by amount and not by table order, so the amounts are sorted first. With
    // 100, 500 and 1000 required and 600 points, the first two are reached and the rank is 2.
    std::sort(required.begin(), required.end());
    int32_t rank = 0;
    for (size_t i = 0; i < required.size(); ++i)
        if (required[i] <= points)
            rank = static_cast<int32_t>(i) + 1;
    return rank;
}
}

void ShopNewConfirmPopup::Start()
{
    InitLocalizedText();
}

// The bonus and warning captions are left to init, because the bonus text and its colour depend on
// the promotion. The two methods write to different labels, so it does not matter which runs
// first.
void ShopNewConfirmPopup::InitLocalizedText()
{
    Key(m_titleLabel, "SHOP_CONFIRMATION_TITLE_TEXT");
    Key(m_basicLabel, "SHOP_CONFIRMATION_BASIC_TEXT");
    Key(m_vipBonusLabel, "SHOP_CONFIRMATION_VIPBONUS_TEXT");
    Key(m_totalLabel, "SHOP_CONFIRMATION_TOTAL_TEXT");
    Key(m_buyBtnLabel, "BUY_TEXT");
    Key(m_cancelBtnLabel, "CANCEL_TEXT");
}

// A first-time promotion takes precedence over a sale when the gems are split. The action is
// stored before the null check, so a null item still leaves the popup with its action and
// captions, but with no amounts, icon or price. The button name is ignored, since the buy button
// keeps the caption from InitLocalizedText.
void ShopNewConfirmPopup::init(Ref<MShopPackInfo> item, Ref<MShopFirstTimePromo> firstTimePromo,
                               Ref<MShopSalePromo> salePromo, Ref<String>, Ref<UlviAction> buttonAction1)
{
    m_action1 = buttonAction1;
    Key(m_bonusLabel, "SHOP_CONFIRMATION_BONUS_TEXT");
    if (Alive(m_bonusLabel))
        m_bonusLabel->UpdateInspectorFontSettings(UILabel::MorvaFontStyle::Teal);
    Key(m_warningLabel, "SHOP_VIPPOINTS_TEXT");
    if (!item)
        return;
    // A sale counts as a subscription only when both snd and nodpd are at least 1. The flag
    // implies a non-null salePromo, which the later uses of salePromo->snd rely on.
    const bool subscription = salePromo && salePromo->snd >= 1 && salePromo->nodpd >= 1;
    // These values stand when there is no promotion: the pack's da is both basic and total, with
    // no bonus.
    int32_t basic = item->da, bonus = 0, total = item->da;
    if (firstTimePromo)
    {
        // With cda 500 and pda 1000 the popup shows 500 basic, 500 bonus and 1000 in total.
        basic = firstTimePromo->cda;
        bonus = firstTimePromo->pda - firstTimePromo->cda;
        total = firstTimePromo->pda;
    }
    else if (salePromo && !subscription)
    {
        basic = salePromo->cda;
        bonus = item->da - salePromo->cda;
        total = salePromo->pda;
    }
    else if (subscription)
    {
        // Basic and total stay at the pack's da, and nodpd is shown as the bonus without being
        // added to the total: da 300 with nodpd 50 gives 300, 50 and 300. The bonus caption set
        // above is replaced by one that names snd, in white instead of teal.
        bonus = salePromo->nodpd;
        if (Alive(m_bonusLabel))
        {
            Ref<String> format = LocalizationService::GetLocalizedText(String::NewUtf8("SHOP_CONFIRMATION_SUBSCRIPTION_TEXT"),
                                                                       nullptr);
            auto args = objrt::Array<Ref<System::Object>>::New(1);
            (*args)[0] = objrt::Box(salePromo->snd);
            Ref<String> text;
            if (!LocalizationService::TryFormat(format, text, args))
                text = format;
            m_bonusLabel->set_text(text ? text : String::Empty());
            m_bonusLabel->UpdateInspectorFontSettings(UILabel::MorvaFontStyle::White);
        }
    }
    // For an item that returns early at the bid check this is the final count; for the others the
    // VIP bonus is added further down.
    m_purchaseQuantity = total;
    // Searches from the highest tier down and stops at the first one reached: a total of 1200
    // passes 1000 at index 4 but not 1500 at index 5, and shows "gem5". Index 0 is not tried, so a
    // total under 300 leaves the sprite as it was.
    for (int32_t i = 10; i >= 1; --i)
        if (kGemTiers[i] <= total)
        {
            if (Alive(m_iconSprite))
                GeneralExtensions::SetSprite(m_iconSprite, String::NewUtf8("gem" + std::to_string(i + 1)), false, 0);
            break;
        }
    // Has to follow the tier search, whose sprite it replaces.
    if (subscription && Alive(m_iconSprite))
        GeneralExtensions::SetSprite(m_iconSprite, String::NewUtf8("gem_subscription"), false, 0);
    // The store's price text for the device's locale when the store knows the pack,
    // else the pack's own price in dollars.
    std::string price = "$" + FloatText(item->p);
    Put(m_priceValue, price);
    if (Ref<AppstoreItem> product =
            UlviBase::Service::Get<IAPService>()->getItemWithProductID(item->pid, ShopState::ShopStateIAP);
        product && product->localizedPriceString && product->localizedPriceString->Length() > 0)
    {
        // The local text is updated along with the label, because the purchase summary below
        // quotes the same price.
        price = objrt::ToUtf8(product->localizedPriceString);
        if (Alive(m_priceValue))
            m_priceValue->set_text(product->localizedPriceString);
    }
    // An item with a bid of 1 or more gets only its icon and price from here; the name, the gem
    // values and the summary are left untouched.
    if (item->bid >= 1)
        return;
    Put(m_bundleName, std::to_string(total) + " gems");
    Put(m_basicValue, std::to_string(basic));
    Put(m_bonusValue, std::to_string(bonus));
    Ref<GamePlayer> player = GameUtility::GetGamePlayer();
    // The VIP bonus is looked up for the rank this purchase leads to, and at least for the one
    // after the player's present rank. At vip_rank 2, a reached rank of 5 gives 5, while a reached
    // rank of 1 gives 3. Only the basic gems count towards the points, not the bonus.
    const int32_t rank = std::max(ReachedRank(player->premium_currency_purchased + basic), player->vip_rank + 1);
    Ref<GameMetaManager> manager = GameUtility::GetMetaManager();
    Ref<MVIPData> vip = manager ? manager->GetMetaObject(rank, String::NewUtf8("vip_info")).As<MVIPData>() : nullptr;
    // The bonus is a percentage of the basic gems with the fraction cut off: 15 percent of 550 is
    // 82.5 and gives 82. A rank without a record gives 0.
    const int32_t vipBonus = vip ? static_cast<int32_t>(static_cast<float>(basic) *
                                                        (static_cast<float>(vip->get_BonusDiamond()) / 100.0f))
                                 : 0;
    Put(m_vipBonusValue, std::to_string(vipBonus));
    // The icon was chosen before this addition, so it follows the total without the VIP bonus:
    // 1000 gems with a bonus of 100 show "gem5" and a total of 1100.
    m_purchaseQuantity = vipBonus + total;
    Put(m_totalValue, std::to_string(m_purchaseQuantity));
    if (Alive(m_purchaseInfoLabel))
        m_purchaseInfoLabel->set_text(String::NewUtf8(
            subscription ? Formatted("SHOP_CONFIRMATION_PURCHASESUBSCRIPTION_TEXT", objrt::Box(salePromo->snd),
                                     String::NewUtf8(price))
                         : Formatted("SHOP_CONFIRMATION_PURCHASEINFO_TEXT", objrt::Box(m_purchaseQuantity),
                                     String::NewUtf8(price))));
}

// The confirmation is closed before the notice opens, since closing takes whichever popup is on
// top and would otherwise remove the notice.
void ShopNewConfirmPopup::OnBuyClicked()
{
    Ref<PopupService> popups = UlviBase::Service::Get<PopupService>();
    popups->CloseTopestPopup(true);
    popups->ShowGeneralInfoPopup(String::NewUtf8(LocalizationConstant::POPUP_PURCHASE_COMPLETE_TEXT),
                                 String::NewUtf8(std::to_string(m_purchaseQuantity) + " Gems successfully added."),
                                 String::Empty(), false, nullptr, true);
    // The action runs last and gets the count boxed as its only argument, so a receiver has to
    // read element 0 as an int32_t.
    if (m_action1)
    {
        auto args = objrt::Array<Ref<System::Object>>::New(1);
        (*args)[0] = objrt::Box(m_purchaseQuantity);
        m_action1->Invoke(args);
    }
}

// Leaves without running the action, so the caller hears nothing of a cancelled purchase.
void ShopNewConfirmPopup::OnCloseClicked()
{
    UlviBase::Service::Get<PopupService>()->CloseTopestAnimatedPopup(true, false);
}

void ShopNewConfirmPopup::CheatCodeRefillDiamond(int32_t diamondAmount)
{
    if (Ref<VantaEngine::GameObject> blocking = UlviBase::Service::Get<PopupService>()->get_Blocking(); Alive(blocking))
        blocking->SetActive(true);
    // A negative amount is raised to 0 before the cast, because -1 as a uint32_t would ask for
    // 4294967295.
    UlviBase::Service::Get<UlviBase::ServerService>()->GetFreeDiamonds(
        0, static_cast<uint32_t>(std::max(diamondAmount, 0)),
        objrt::NewDelegate<UlviAction>(this, &ShopNewConfirmPopup::OnGetFreeDiamondsCompleted));
}

// The blocking object is switched off before the answer is looked at, so that success and failure
// both give the screen back. An empty argument array is treated like a failed request.
void ShopNewConfirmPopup::OnGetFreeDiamondsCompleted(Args param)
{
    Ref<PopupService> popups = UlviBase::Service::Get<PopupService>();
    if (Ref<VantaEngine::GameObject> blocking = popups->get_Blocking(); Alive(blocking))
        blocking->SetActive(false);
    Ref<UlviBase::HttpResponse> response =
        param && param->Length() > 0 ? (*param)[0].As<UlviBase::HttpResponse>() : nullptr;
    if (response && response->IsSuccess())
    {
        popups->CloseTopestPopup(true);
        popups->ShowGeneralInfoPopup(String::NewUtf8("Vanta Purchase"),
                                     String::NewUtf8(std::to_string(m_purchaseQuantity) +
                                                     " diamond succcessfully purchased."),
                                     String::Empty(), true, nullptr, false);
        if (m_action1)
        {
            auto args = objrt::Array<Ref<System::Object>>::New(1);
            (*args)[0] = objrt::Box(m_purchaseQuantity);
            m_action1->Invoke(args);
        }
        return;
    }
    // A true result means the error handler has dealt with the status, so the general notice is
    // left for a missing answer or a status it did not take.
    if (response && PopupService::HandleErrorMessage(response->status_data))
        return;
    popups->ShowGeneralInfoPopup(String::NewUtf8("Error"), String::NewUtf8("Something went wrong with refilling gems!"),
                                 String::Empty(), true, nullptr, false);
}

int32_t SortVIPDataDiamond::Compare(Ref<MVIPData> lhs, Ref<MVIPData> rhs)
{
    return lhs->rd < rhs->rd ? -1 : 1;
}
}

using namespace objrt::attrs;

// Ties the members to the names under which the runtime finds them, so a renamed C++ member should
// keep its string unless the users of that name change too. The access given here is separate from
// C++: m_action1 is Private in this table but public in the class.
OBJRT_REGISTER(game::ShopNewConfirmPopup, "", "ShopNewConfirmPopup")
{
    using T = game::ShopNewConfirmPopup;
    c.Field("m_basicValue", &T::m_basicValue, Public);
    c.Field("m_bonusValue", &T::m_bonusValue, Public);
    c.Field("m_vipBonusValue", &T::m_vipBonusValue, Public);
    c.Field("m_totalValue", &T::m_totalValue, Public);
    c.Field("m_priceValue", &T::m_priceValue, Public);
    c.Field("m_bundleName", &T::m_bundleName, Public);
    c.Field("m_titleLabel", &T::m_titleLabel, Public);
    c.Field("m_basicLabel", &T::m_basicLabel, Public);
    c.Field("m_bonusLabel", &T::m_bonusLabel, Public);
    c.Field("m_vipBonusLabel", &T::m_vipBonusLabel, Public);
    c.Field("m_totalLabel", &T::m_totalLabel, Public);
    c.Field("m_warningLabel", &T::m_warningLabel, Public);
    c.Field("m_purchaseInfoLabel", &T::m_purchaseInfoLabel, Public);
    c.Field("m_buyBtnLabel", &T::m_buyBtnLabel, Public);
    c.Field("m_cancelBtnLabel", &T::m_cancelBtnLabel, Public);
    c.Field("m_iconSprite", &T::m_iconSprite, Public);
    c.Field("m_gemSprite", &T::m_gemSprite, Public);
    c.Field("m_action1", &T::m_action1, Private);
    c.Field("m_action2", &T::m_action2, Private);
    c.Field("m_purchaseQuantity", &T::m_purchaseQuantity, Private);
    c.Method("Start", &T::Start, Private);
    c.Method("InitLocalizedText", &T::InitLocalizedText, Private);
    c.Method("init", &T::init, Public);
    c.Method("OnBuyClicked", &T::OnBuyClicked, Public);
    c.Method("OnCloseClicked", &T::OnCloseClicked, Public);
    c.Method("CheatCodeRefillDiamond", &T::CheatCodeRefillDiamond, Public);
    c.Method("OnGetFreeDiamondsCompleted", &T::OnGetFreeDiamondsCompleted, Public);
}

OBJRT_REGISTER(game::SortVIPDataDiamond, "", "SortVIPDataDiamond")
{
    c.Ctor(&game::SortVIPDataDiamond::ctor);
    c.Method("Compare", &game::SortVIPDataDiamond::Compare, Public);
}
