/*
 * Fills one shared set of tooltip widgets for items, units, skills and plain messages, then lets a
 * per-frame step show and place them. A Show call writes the texts, icon and offsets, sizes the
 * background and sets mTarget to 1; HideToolTip sets it back to 0. Update passes that state to
 * TooltipSteps, which works on the alpha and the position. Awake has to run first, because the
 * sizing and the placement use values prepared there. Since the widgets are reused, whatever one
 * call leaves untouched still shows what an earlier call put there. The rarity stars are set apart
 * from the rest, by a coroutine at the end of the frame.
 */
#include "game/ui/TooltipPopupHandler.h"

#include "api/YieldInstructions.h"
#include "api/services/Input.h"
#include "game/base/D.h"
#include "game/base/Service.h"
#include "game/battle/data/MorvaCommon.h"
#include "game/battle/formulas/SkillDataParser.h"
#include "game/content/LocalizationService.h"
#include "game/data/player/GamePlayer.h"
#include "game/data/player/PlayerRecords.h"
#include "game/data/player/WaveData.h"
#include "game/data/records/ItemRecords.h"
#include "game/data/records/MonsterRecords.h"
#include "game/data/records/PlayableUnitRecords.h"
#include "game/data/records/RecordFields.h"
#include "game/ui/UnitRarityControlNew.h"
#include "game/ui/UnitSkillObject.h"
#include "game/ui/Extensions.h"
#include "game/content/MorvaExtensions.h"
#include "game/plugins/GeneralExtensions.h"
#include "game/ui/TooltipPlacement.h"
#include "game/widgets/UIFont.h"
#include "game/widgets/UILabel.h"
#include "game/widgets/UISprite.h"
#include "game/widgets/UITexture.h"
#include "game/widgets/WidgetMath.h"
#include "game/widgets/WidgetTools.h"
#include "objrt/box.h"
#include "objrt/fmt.h"

namespace game
{
using objrt::Ref;
using System::String;
using VantaEngine::Vector3;
namespace VE = VantaEngine;

namespace
{
void Fit(const Ref<UILabel>& label)
{
    VantaExtensions::GeneralExtensions::ConstraintSize(label, 0, 0);
}

Ref<LocalizationService> Names()
{
    return UlviBase::Service::Get<LocalizationService>();
}

// The player, or none without a loader, its state saver or a player.
Ref<GamePlayer> CurrentPlayer()
{
    // Turns the exception into a null player, so the item methods can treat "no player yet" the
    // same way as "item not held" and still show the name, description and icon.
    try
    {
        return GameUtility::GetGamePlayer();
    }
    catch (const objrt::ManagedException&)
    {
        return nullptr;
    }
}

// Looks the unit up in the "unit_data" table. The result is null both when there is no meta
// manager and when no record comes back, so callers have to test it.
Ref<MPlayerUnitData> PlayableUnitRecord(uint32_t unitId)
{
    Ref<UlviBase::MetaManager> manager = records::LoaderMetaManager(false);
    return manager ? manager->GetMetaObject(unitId, String::NewUtf8("unit_data")).As<MPlayerUnitData>() : nullptr;
}

// Moves a label in x and y only. Its own z is read back and kept, so the label does not change
// depth against the rest of the panel.
void MoveTo(const Ref<UILabel>& label, float x, float y)
{
    Ref<VE::Transform> t = label->get_transform();
    t->set_localPosition(Vector3(x, y, t->get_localPosition().z));
}
}

// The target and the current alpha both start at 0, so the tooltip begins hidden until a Show call
// raises mTarget. m_offsetx is left out here because Awake derives it from the size.
void TooltipPopupHandler::ctor()
{
    VE::RiziBehaviour::ctor();
    m_tooltipDepth = -30.0f;
    mTarget = 0.0f;
    mCurrent = 0.0f;
    offsetToScreenRatio = 0.5f;
}

void TooltipPopupHandler::Awake()
{
    TooltipSteps::Awake(*this, m_itemTransform);
    VantaExtensions::MorvaExtensions::SetLocalizedSqlText(m_ownedLabel, String::NewUtf8("TOOLTIP_OWNED_TEXT"), true,
                                                          nullptr);
    VantaExtensions::MorvaExtensions::SetLocalizedSqlText(m_valueLabe, String::NewUtf8("TOOLTIP_VALUE_TEXT"), true,
                                                          nullptr);
    // Half the width to the left, so a width of 300 gives -150. Nothing in this class assigns
    // mSize, so this line relies on TooltipSteps::Awake above and must stay after it.
    m_offsetx = -0.5f * mSize.x;
    // The only time the anchor is sampled.
    m_tooltipPos = VE::Input::get_mousePosition();
    m_tooltipPos.z = 0.0f;
}

// Runs both steps each frame, the alpha first and then the position, so a changed mTarget or
// offset takes effect without any further call.
void TooltipPopupHandler::Update()
{
    UpdateTooltipAlpha();
    UpdateTooltipLocalPos();
}

void TooltipPopupHandler::SetAlpha(float alpha)
{
    TooltipSteps::SetAlpha(mWidgets, alpha);
}

void TooltipPopupHandler::UpdateTooltipAlpha()
{
    TooltipSteps::StepAlpha(*this);
}

// Passes the offsets as the two separate arguments and a zero vector last. UIEquipTooltipHandler
// calls the same step the other way round, with zeros here and its offsets in the vector.
void TooltipPopupHandler::UpdateTooltipLocalPos()
{
    TooltipSteps::Place(*this, m_tooltipPos, m_offsetx, m_offsety, VE::Vector2(0.0f, 0.0f));
}

// Call this after the description has been set and fitted: it measures the label's processed text
// and reads the label's own scale as the height of a line.
void TooltipPopupHandler::UpdateTooltipSize()
{
    Ref<UIFont> font = m_itemDescLabel->get_font();
    // The y of the printed size is used as a number of lines and cut to a whole number. Without a
    // font the text counts as one line, which gives the plain mSize.y height.
    const int32_t lines =
        font ? static_cast<int32_t>(
                   font->CalculatePrintedSize(m_itemDescLabel->get_processedText(), true, UIFont::SymbolStyle::None).y)
             : 1;
    Ref<VE::Transform> background = m_slicedBackground->get_transform();
    const Vector3 scale = background->get_localScale();
    const float lineHeight = m_itemDescLabel->get_transform()->get_localScale().y;
    // Starts from mSize.y and not from the present scale, so repeated calls do not add up. With
    // mSize.y at 100, a line height of 20 and 3 lines, the result is 100 + 20 * 2 = 140. Width and
    // depth stay as they are.
    background->set_localScale(Vector3(scale.x, mSize.y + lineHeight * static_cast<float>(lines - 1), scale.z));
}

// Takes all its content from the caller and looks nothing up. The quantity is written whatever its
// value, and the sell value and stars are not touched.
void TooltipPopupHandler::ShowToolTip(Ref<UITexture> texture, Ref<String> title, Ref<String> description,
                                      int32_t quantity, float offsetY)
{
    m_itemTexture = texture;
    m_offsety = offsetY;
    m_itemInfoPanel->SetActive(true);
    m_itemTitleLabel->set_text(title);
    Fit(m_itemTitleLabel);
    m_itemDescLabel->set_text(description);
    Fit(m_itemDescLabel);
    m_itemQtyLabel->set_text(objrt::fmt::Format("{0}", objrt::Box(quantity)));
    Fit(m_itemQtyLabel);
    UpdateTooltipSize();
    mTarget = 1.0f;
}

void TooltipPopupHandler::ShowSellValue(int32_t sellPrice)
{
    // The symbol goes in as an argument, not as part of the format, because its braces would
    // otherwise be read as a placeholder. A price of 250 gives "250 {C}".
    m_itemSellPriceValue->set_text(objrt::fmt::Format("{0} {1}", objrt::Box(sellPrice), String::NewUtf8("{C}")));
    Fit(m_itemSellPriceValue);
}

// Only starts the coroutine; the stars change later, so code after this call must not count on
// them being set.
void TooltipPopupHandler::StartRarity(int32_t rarity)
{
    VantaExtensions::CoroutineExtensions::StartTask(this, SetRarity(rarity));
}

// Waits for the end of the frame before touching the control, so the rest of the Show call has
// finished by then.
objrt::Coro TooltipPopupHandler::SetRarity(int32_t rarity)
{
    co_yield objrt::New<VE::WaitForEndOfFrame>();
    // Tested after the wait, not before it, because the control may have been destroyed in the
    // meantime. The first test covers an unset reference, the second the engine's own check for a
    // destroyed object.
    if (m_rarityControl && VE::Object::op_Implicit(m_rarityControl))
        m_rarityControl->SetRarity(rarity, true);
}

// A master record that is missing leaves the sell value and the stars as they are.
void TooltipPopupHandler::ShowToolTip(uint32_t itemId, int32_t quantity, float offsetY)
{
    m_offsety = offsetY;
    Ref<GamePlayer> player = CurrentPlayer();
    // Price and stars come from the held item, so both are skipped when there is no player or the
    // item is not in the inventory.
    if (Ref<Item> held = player ? player->GetItemFromInventory(itemId) : nullptr)
        if (Ref<MItemMaterial> record = held->getMetaItem())
        {
            ShowSellValue(record->get_SellPrice());
            StartRarity(record->get_Rarity());
        }
    m_itemInfoPanel->SetActive(true);
    Names()->SetLocalizedItemName(m_itemTitleLabel, itemId, false);
    Names()->SetLocalizedItemDescription(m_itemDescLabel, itemId, false);
    Fit(m_itemDescLabel);
    // A quantity of 0 or less hides the label's whole object. The other branch has to switch it on
    // again, because an earlier call on the same tooltip may have hidden it.
    if (quantity < 1)
        m_itemQtyLabel->get_gameObject()->SetActive(false);
    else
    {
        m_itemQtyLabel->get_gameObject()->SetActive(true);
        m_itemQtyLabel->set_text(objrt::fmt::Format("{0}", objrt::Box(quantity)));
        Fit(m_itemQtyLabel);
    }
    MorvaCommon::SetItemIconTexture(m_itemTexture, itemId, false);
    UpdateTooltipSize();
    mTarget = 1.0f;
}

void TooltipPopupHandler::ShowItemToolTip(uint32_t itemId, float offsetY)
{
    m_offsety = offsetY;
    Ref<GamePlayer> player = CurrentPlayer();
    Ref<Item> held = player ? player->GetItemFromInventory(itemId) : nullptr;
    // A held item supplies its own record; otherwise the master data is asked by id, so the price
    // and stars also appear for an item the player does not own. When neither gives a record, both
    // are left alone.
    Ref<MItemMaterial> record = held ? held->getMetaItem() : GameUtility::GetItemData(static_cast<int32_t>(itemId));
    if (record)
        ShowSellValue(record->get_SellPrice());
    // Shows the player's own amount and falls back to 0 when nothing is held, which also covers
    // the case without a player.
    m_itemQtyLabel->set_text(objrt::fmt::Format("{0}", objrt::Box(held ? held->amount : 0)));
    Fit(m_itemQtyLabel);
    if (record)
        StartRarity(record->get_Rarity());
    m_itemInfoPanel->SetActive(true);
    Names()->SetLocalizedItemName(m_itemTitleLabel, itemId, false);
    Names()->SetLocalizedItemDescription(m_itemDescLabel, itemId, false);
    Fit(m_itemDescLabel);
    MorvaCommon::SetItemIconTexture(m_itemTexture, itemId, false);
    UpdateTooltipSize();
    mTarget = 1.0f;
}

// Name, description and icon are looked up by id alone, so they are filled in even when the unit
// has no record; only the stars depend on it.
void TooltipPopupHandler::ShowUnitToolTip(uint32_t unitId, float offsetY)
{
    m_offsety = offsetY;
    Ref<MMobUnitData> record = GameUtility::GetMobUnitData(unitId);
    Names()->SetLocalizedUnitName(m_itemTitleLabel, unitId, false);
    Names()->SetLocalizedUnitSummonDescription(m_itemDescLabel, unitId, false);
    Fit(m_itemDescLabel);
    // The item methods switch this panel on, so the unit methods must switch it off again when the
    // same tooltip goes from an item to a unit.
    m_itemInfoPanel->SetActive(false);
    MorvaCommon::SetUnitIconTexture(m_itemTexture, unitId, false);
    if (record)
        StartRarity(record->get_BaseRarity());
    UpdateTooltipSize();
    mTarget = 1.0f;
}

void TooltipPopupHandler::ShowGachaUnitToolTip(uint32_t unitId, float offsetY)
{
    m_offsety = offsetY;
    Ref<MPlayerUnitData> record = PlayableUnitRecord(unitId);
    if (!record)
    {
        // Leaves before any widget or mTarget is changed, so a tooltip already showing keeps its
        // content. Only m_offsety has been replaced by then.
        D::Error(String::NewUtf8("[TooltipPopupHandler] - Player unit data is null"), false);
        return;
    }
    // A fresh unit made from the id alone, not one the player owns. It supplies the skill level
    // and level cost that the skill text is worked out from.
    Ref<Unit> unit = objrt::New<Unit>(unitId);
    Names()->SetLocalizedUnitName(m_itemTitleLabel, unitId, false);
    Ref<UnitSkillObject> skill = objrt::New<UnitSkillObject>(record->get_TriggerSkill(), unit->m_triggeredSkillLevel,
                                                             unit->GetLevelCostForTriggerSkill(), true, false, unit,
                                                             false, false, false);
    Ref<SkillDataParser> parser = objrt::New<SkillDataParser>(skill, get_gameObject());
    Ref<String> caption = LocalizationService::GetLocalizedText(String::NewUtf8("ULTIMATE_SKILL_TEXT"), get_gameObject());
    // The caption, a colon and a line break come before the parsed skill text. A missing caption
    // becomes an empty string, and the description still follows on its own line.
    m_itemDescLabel->set_text(
        objrt::fmt::Format("{0}:\n{1}", caption ? caption : String::Empty(), parser->GetProcessedValue()));
    Fit(m_itemDescLabel);
    m_itemInfoPanel->SetActive(false);
    MorvaCommon::SetUnitIconTexture(m_itemTexture, unitId, false);
    StartRarity(record->get_BaseRarity());
    UpdateTooltipSize();
    mTarget = 1.0f;
}

// Unlike the item and unit methods, this one sets both offsets, so the half-width offset from
// Awake no longer applies afterwards.
void TooltipPopupHandler::ShowTooltip(Ref<String> title, Ref<String> description, float offsetX, float offsetY)
{
    m_offsetx = offsetX;
    m_offsety = offsetY;
    m_itemTitleLabel->set_text(title);
    m_itemTitleLabel->set_pivot(UIWidget::Pivot::Center);
    Fit(m_itemTitleLabel);
    m_itemDescLabel->set_text(description);
    m_itemDescLabel->set_pivot(UIWidget::Pivot::Center);
    Fit(m_itemDescLabel);
    m_itemQtyLabel->set_text(String::Empty());
    // Moves both labels to the message layout. They stay there until revertmsgonly is called,
    // since the item and unit methods do not move them back.
    setmsgonly();
    UpdateTooltipSize();
    mTarget = 1.0f;
}

void TooltipPopupHandler::ShowSkillTooltip(Ref<String> title, Ref<String> description, float offsetX, float offsetY,
                                           float descOffsetX, float descOffsetY)
{
    m_offsetx = offsetX;
    m_offsety = offsetY;
    m_itemTitleLabel->set_text(title);
    m_itemDescLabel->set_text(description);
    m_itemQtyLabel->set_text(String::Empty());
    mTarget = 1.0f;
    Ref<VE::Transform> desc = m_itemDescLabel->get_transform();
    // The printed lines: the description's height in its own units.
    const int32_t n = static_cast<int32_t>(WidgetMath::CalculateRelativeWidgetBounds(desc).get_size().y);
    // Each line past the first adds kSkillLineHeight, so 3 lines add 2 * 23 = 46. With one line or
    // none the background is left alone; otherwise n - 1 could be negative and shrink it.
    if (n >= 2)
    {
        Ref<VE::Transform> background = m_slicedBackground->get_transform();
        const Vector3 s = background->get_localScale();
        background->set_localScale(Vector3(s.x, s.y + static_cast<float>(n - 1) * kSkillLineHeight, s.z));
    }
    desc->set_localPosition(desc->get_localPosition() + Vector3(descOffsetX, descOffsetY, 0.0f));
}

// Fixed positions for title and message, 100 units further right than the ones revertmsgonly
// restores and with a wider gap between the two.
void TooltipPopupHandler::setmsgonly()
{
    MoveTo(m_itemTitleLabel, 230.0f, -35.0f);
    MoveTo(m_itemDescLabel, 230.0f, -92.0f);
}

// Puts the labels back in the item layout and clears both offsets. m_offsetx then stays 0 until a
// call that takes an x offset sets it; the item and unit methods set only m_offsety.
void TooltipPopupHandler::revertmsgonly()
{
    MoveTo(m_itemTitleLabel, 130.0f, -41.0f);
    MoveTo(m_itemDescLabel, 130.0f, -54.0f);
    m_offsetx = 0.0f;
    m_offsety = 0.0f;
}
}

using namespace objrt::attrs;

// Makes the fields and methods known to the runtime by name. A member renamed in the class needs
// its string here considered as well, because the two are not tied together.
OBJRT_REGISTER(game::TooltipPopupHandler, "", "TooltipPopupHandler")
{
    using T = game::TooltipPopupHandler;
    c.Field("uiCamera", &T::uiCamera, Public);
    c.Field("m_tooltipDepth", &T::m_tooltipDepth, Public);
    // The fields marked NotSerialized hold working state of the running tooltip, in contrast to
    // the widget references and settings registered as Public.
    c.Field("mTrans", &T::mTrans, Private | NotSerialized);
    c.Field("mTarget", &T::mTarget, Private | NotSerialized);
    c.Field("mCurrent", &T::mCurrent, Private | NotSerialized);
    c.Field("mPos", &T::mPos, Private | NotSerialized);
    c.Field("mSize", &T::mSize, Private | NotSerialized);
    c.Field("m_offsetx", &T::m_offsetx, Private | NotSerialized);
    c.Field("m_offsety", &T::m_offsety, Private | NotSerialized);
    c.Field("mWidgets", &T::mWidgets, Private | NotSerialized);
    c.Field("offsetToScreenRatio", &T::offsetToScreenRatio, Public);
    c.Field("m_itemInfoPanel", &T::m_itemInfoPanel, Public);
    c.Field("m_itemTransform", &T::m_itemTransform, Public);
    c.Field("m_itemTexture", &T::m_itemTexture, Public);
    c.Field("m_itemTitleLabel", &T::m_itemTitleLabel, Public);
    c.Field("m_itemDescLabel", &T::m_itemDescLabel, Public);
    c.Field("m_itemQtyLabel", &T::m_itemQtyLabel, Public);
    c.Field("m_itemSellPriceValue", &T::m_itemSellPriceValue, Public);
    c.Field("m_slicedBackground", &T::m_slicedBackground, Public);
    c.Field("m_rarityControl", &T::m_rarityControl, Public);
    c.Field("m_ownedLabel", &T::m_ownedLabel, Public);
    c.Field("m_valueLabe", &T::m_valueLabe, Public);
    c.Field("m_tooltipPos", &T::m_tooltipPos, Private | NotSerialized);
    c.Ctor(&T::ctor);
    c.Method("Awake", &T::Awake, Private);
    c.Method("Update", &T::Update, Private);
    using G = objrt::Ref<game::UITexture>;
    using S = objrt::Ref<System::String>;
    // The two overloads share one name, so the signature has to be spelled out for the compiler to
    // pick the right member pointer.
    c.Method<void(G, S, S, int32_t, float)>("ShowToolTip", &T::ShowToolTip, Public);
    c.Method<void(uint32_t, int32_t, float)>("ShowToolTip", &T::ShowToolTip, Public);
    c.Method("ShowItemToolTip", &T::ShowItemToolTip, Public);
    c.Method("ShowUnitToolTip", &T::ShowUnitToolTip, Public);
    c.Method("ShowGachaUnitToolTip", &T::ShowGachaUnitToolTip, Public);
    // Differs from "ShowToolTip" only in the case of one letter, and is a separate method with
    // other arguments.
    c.Method("ShowTooltip", &T::ShowTooltip, Public);
    c.Method("ShowSkillTooltip", &T::ShowSkillTooltip, Public);
    c.Method("HideToolTip", &T::HideToolTip, Public);
    c.Method("setmsgonly", &T::setmsgonly, Public);
    c.Method("revertmsgonly", &T::revertmsgonly, Public);
    c.Method("SetAlpha", &T::SetAlpha, Public);
    c.Method("UpdateTooltipAlpha", &T::UpdateTooltipAlpha, Public);
    c.Method("UpdateTooltipLocalPos", &T::UpdateTooltipLocalPos, Public);
    c.Method("UpdateTooltipSize", &T::UpdateTooltipSize, Public);
    c.Method("SetRarity", &T::SetRarity, Private);
}
