/*
 * Builds the equipment tooltip, either for one item or as a comparison of a candidate with the
 * equipped item. Both walk the same table of stat rows, turn each filled stat into a coloured text
 * line and count the lines to size the background. Setup fills one panel from one record, while
 * showtooltipcompare uses it for the equipped item and writes the candidate's panel itself through
 * compareskills. The line count is a member shared by these steps, so the show methods set it to 0
 * before each panel. Showing sets mTarget, and Update then drives alpha and position through
 * TooltipSteps.
 */
#include "game/ui/UIEquipTooltipHandler.h"
#include "game/ui/TooltipFields.h"

#include "api/services/Input.h"
#include "game/base/Service.h"
#include "game/battle/data/MorvaCommon.h"
#include "game/content/LocalizationService.h"
#include "game/content/SqlText.h"
#include "game/data/player/PlayerRecords.h"
#include "game/data/records/EquipmentRecords.h"
#include "game/data/records/EquipmentStatRows.h"
#include "game/plugins/GeneralExtensions.h"
#include "game/ui/UnitRarityControlNew.h"
#include "game/ui/TooltipPlacement.h"
#include "game/widgets/UILabel.h"
#include "game/widgets/UISprite.h"
#include "game/widgets/UITexture.h"
#include "objrt/text.h"

#include <charconv>
#include <string>
#include "game/base/Alive.h"

namespace game
{
using objrt::Ref;
using System::String;
using VantaEngine::Vector3;
namespace VE = VantaEngine;

namespace
{
// Colour tags written into the label text. addtext ends its lines with kWhite so that the colour
// does not run on into the next line.
constexpr const char* kWhite = "[FFFFFF]";
constexpr const char* kGreen = "[00FF00]";
constexpr const char* kRed = "[FF0000]";

// A null string becomes an empty one, so the text builders can join parts without testing each of
// them.
std::string Text(const Ref<String>& s)
{
    return s ? objrt::ToUtf8(s) : std::string();
}

Ref<String> Str(const std::string& s)
{
    return String::NewUtf8(s);
}

void Fit(const Ref<UILabel>& label)
{
    VantaExtensions::GeneralExtensions::ConstraintSize(label, 0, 0);
}

// The first two parts of a range "a;b;...".
void SplitRange(const std::string& value, std::string& first, std::string& second)
{
    // For "10;20;5" this gives "10" and "20", and the rest is ignored. Without a semicolon both
    // parts become the whole text, because npos + 1 wraps round to 0.
    const std::size_t semi = value.find(';');
    first = value.substr(0, semi);
    const std::size_t end = value.find(';', semi + 1);
    second = value.substr(semi + 1, end == std::string::npos ? std::string::npos : end - semi - 1);
}

// A decimal 32-bit integer; any other text counts as 0.
int64_t Decimal(const std::string& text)
{
    int32_t value = 0;
    const char* end = text.data() + text.size();
    const auto [ptr, ec] = std::from_chars(text.data(), end, value);
    // The whole text has to be a number: "12%", "+5", an empty text or a value too large for 32
    // bits all give 0. The wider return type keeps later sums and differences from overflowing.
    return ec == std::errc() && ptr == end ? value : 0;
}

// A stat's number: a range counts as its two parts' mean, truncated.
int64_t StatNumber(const std::string& text)
{
    if (text.find(';') == std::string::npos)
        return Decimal(text);
    std::string first, second;
    SplitRange(text, first, second);
    if (first == second)
        return Decimal(first);
    // "10;15" gives 25 / 2 = 12.
    return (Decimal(first) + Decimal(second)) / 2;
}

}

// Starts hidden, with target and current alpha at 0. The offsets are fixed here and not derived
// from the size.
void UIEquipTooltipHandler::ctor()
{
    VE::RiziBehaviour::ctor();
    scalingTransitions = true;
    m_tooltipDepth = -1000.0f;
    mTarget = 0.0f;
    mCurrent = 0.0f;
    m_offsetx = 0.0f;
    m_offsety = -20.0f;
    offsetToScreenRatio = 0.5f;
    count = 0;
}

void UIEquipTooltipHandler::Awake()
{
    TooltipSteps::Awake(*this, m_itemTransform);
    // The pointer position is taken once, here; the later placement steps all work from this
    // stored point.
    m_tooltipPos = VE::Input::get_mousePosition();
    m_tooltipPos.z = 0.0f;
}

void UIEquipTooltipHandler::Update()
{
    UpdateTooltipAlpha();
    UpdateTooltipLocalPos();
}

void UIEquipTooltipHandler::SetAlpha(float alpha)
{
    TooltipSteps::SetAlpha(mWidgets, alpha);
}

void UIEquipTooltipHandler::UpdateTooltipAlpha()
{
    TooltipSteps::StepAlphaScaled(*this);
}

void UIEquipTooltipHandler::UpdateTooltipLocalPos()
{
    TooltipSteps::Place(*this, m_tooltipPos, 0.0f, 0.0f, VE::Vector2(m_offsetx, m_offsety));
}

Ref<String> UIEquipTooltipHandler::addtext(Ref<String> colour, Ref<String> sign, Ref<String> name, Ref<String> value,
                                           bool percent)
{
    std::string v = Text(value);
    if (v.find(';') != std::string::npos)
    {
        std::string first, second;
        SplitRange(v, first, second);
        // A range "10;20" is shown as "10~20", and one with equal ends, such as "5;5", as plain
        // "5".
        v = first == second ? first : first + "~" + second;
    }
    // Counts the line for the background height, so each line built must pass through here or
    // addtextcompare exactly once.
    ++count;
    // A percent stat has its name coloured too, as in "[00FF00]Name +5%[FFFFFF]"; other stats
    // colour only the value, as in "Name [00FF00]+5[FFFFFF]".
    if (percent)
        return Str(Text(colour) + Text(name) + " " + Text(sign) + v + "%" + kWhite + "\n");
    return Str(Text(name) + " " + Text(colour) + Text(sign) + v + kWhite + "\n");
}

// With whole set, the entire line takes the colour and difference is not read, so it may be null.
// Otherwise only the bracketed difference is coloured: value 30 and difference 10 in percent give
// "Name 30% [00FF00](10% )[FFFFFF]".
Ref<String> UIEquipTooltipHandler::addtextcompare(Ref<String> colour, bool whole, Ref<String> name, Ref<String> value,
                                                  bool percent, Ref<String> difference)
{
    std::string v = Text(value);
    if (percent)
        v += "%";
    ++count;
    if (whole)
        return Str(Text(colour) + Text(name) + ": " + v + " \n");
    std::string d = Text(difference);
    if (percent)
        d += "%";
    return Str(Text(name) + " " + v + " " + Text(colour) + "(" + d + " )" + kWhite + "\n");
}

// Compares the candidate's value a with the equipped item's value b. Green marks a gain and red a
// loss, and ranges are compared by their mean.
Ref<String> UIEquipTooltipHandler::compareskills(Ref<String> aText, Ref<String> bText, Ref<String> name, bool percent)
{
    const int64_t a = StatNumber(Text(aText)), b = StatNumber(Text(bText));
    const auto n = [](int64_t x) { return Str(std::to_string(x < 0 ? -x : x)); };
    // A stat found on one side only is handled before the general comparison, so it gets a full
    // coloured line. With a at 0 and b at 15 the red line shows 15, the value that would be lost,
    // and not a 0.
    if (b >= 1 && a == 0)
        return addtextcompare(Str(kRed), true, name, n(b), percent, nullptr);
    if (a >= 1 && b == 0)
        return addtextcompare(Str(kGreen), true, name, n(a), percent, nullptr);
    // A candidate with 30 against 20 shows 30 and a green 10; the reverse shows 20 and a red 10.
    if (a > b)
        return addtextcompare(Str(kGreen), false, name, n(a), percent, n(a - b));
    if (a < b)
        return addtextcompare(Str(kRed), false, name, n(a), percent, n(b - a));
    // Equal numbers pass on the original text, not the mean, so "10;20" still appears as "10~20".
    // Text that does not parse also ends here when both sides count as 0.
    return addtext(Str(kWhite), String::Empty(), name, aText, percent);
}

namespace
{
// Some stat names consist of two texts; the second is joined on directly, without a space.
Ref<String> RowName(const EquipmentStatRow& row, const Ref<VE::GameObject>& owner)
{
    Ref<String> name = SqlText::LoadSqlText(Str(row.key), owner);
    if (!row.second)
        return name;
    return Str(Text(name) + Text(SqlText::LoadSqlText(Str(row.second), owner)));
}

// Each stat line ends in a line feed, and the last one would leave an empty line at the bottom.
// Empty text comes back unchanged.
std::string TrimLineFeeds(std::string text)
{
    while (!text.empty() && text.back() == '\n')
        text.pop_back();
    return text;
}

// Adds to the present scale, so the background has to be set back to mSize first or the growth
// would pile up. Four lines add three line heights; none or one adds nothing.
void Grow(const Ref<UISlicedSprite>& background, int32_t lines)
{
    if (lines < 2)
        return;
    Ref<VE::Transform> t = background->get_transform();
    const Vector3 s = t->get_localScale();
    t->set_localScale(Vector3(s.x, s.y + static_cast<float>(lines - 1) * UIEquipTooltipHandler::kLineHeight, s.z));
}

void ShowStars(const Ref<UnitRarityControlNew>& control, int32_t rarity)
{
    if (!Alive(control))
        return;
    // Switched on before the rarity is set, in case the control's object was inactive.
    control->get_gameObject()->SetActive(true);
    control->SetRarity(rarity, false);
}
}

// Fills one panel's widgets from a record that must not be null. white selects plain values in
// place of green ones.
void UIEquipTooltipHandler::Setup(Ref<UILabel> title, Ref<UILabel> description, Ref<UISlicedSprite> background,
                                  Ref<MItemEquipment> record, Ref<UITexture> icon,
                                  Ref<UnitRarityControlNew> rarity, bool white)
{
    background->get_transform()->set_localScale(mSize);
    UlviBase::Service::Get<LocalizationService>()->SetLocalizedItemName(title, record->get_ID(), false);
    Fit(title);
    Ref<String> colour = Str(white ? kWhite : kGreen);
    std::string text;
    for (const EquipmentStatRow& row : kEquipmentStatRows)
    {
        // Each table row holds a pointer to a getter on the record, so a stat reaches the tooltip
        // through its row and needs no code here. Stats with a null or empty value get no line.
        Ref<String> value = (record.Get()->*row.value)();
        if (value && value->Length() > 0)
            text += Text(addtext(colour, Str("+"), RowName(row, get_gameObject()), value, row.percent));
    }
    description->set_text(Str(TrimLineFeeds(text)));
    // count now holds the lines that addtext added in the loop above.
    Grow(background, count);
    Fit(description);
    MorvaCommon::SetItemIconTexture(icon, static_cast<uint32_t>(record->get_ID()), false);
    ShowStars(rarity, record->get_Rarity());
}

// Fills widgets handed in by the caller and leaves mTarget alone, so it does not show this
// handler's own tooltip. Missing equipment or a missing record changes nothing.
void UIEquipTooltipHandler::SetTooltip(Ref<UILabel> title, Ref<UILabel> description, Ref<UISlicedSprite> background,
                                       Ref<Equipment> equipment, Ref<UITexture> icon, Ref<UnitRarityControlNew> rarity)
{
    Ref<MItemEquipment> record = equipment ? equipment->GetMetaEquipment() : nullptr;
    if (record)
        Setup(title, description, background, record, icon, rarity, false);
}

void UIEquipTooltipHandler::ShowTooltip(Ref<Equipment> equipment)
{
    // A null record is passed on as it is, since the other overload returns on it.
    if (equipment)
        ShowTooltip(equipment->GetMetaEquipment());
}

void UIEquipTooltipHandler::ShowTooltip(Ref<MItemEquipment> record)
{
    if (!record)
        return;
    m_slicedBackground->get_transform()->set_localScale(mSize);
    // A count left from the previous item would make the background too tall.
    count = 0;
    // An earlier comparison may have left its panel on.
    m_compareobj->SetActive(false);
    Setup(m_itemTitleLabel, m_itemDescLabel, m_slicedBackground, record, m_imgIcon, m_unitRarityControl, false);
    mTarget = 1.0f;
    // Runs both frame steps at once, so the new content does not have to wait for the next Update.
    UpdateTooltipAlpha();
    UpdateTooltipLocalPos();
}

// Either item without a master record shows nothing.
void UIEquipTooltipHandler::showtooltipcompare(Ref<Equipment> candidate, Ref<Equipment> equipped)
{
    Ref<MItemEquipment> a = candidate ? candidate->GetMetaEquipment() : nullptr;
    Ref<MItemEquipment> b = equipped ? equipped->GetMetaEquipment() : nullptr;
    if (!a || !b)
        return;
    m_slicedBackground->get_transform()->set_localScale(mSize);
    m_cmpslicedBackground->get_transform()->set_localScale(mSize);
    count = 0;
    // The equipped item is the plain baseline, hence white values; the colours are kept for the
    // candidate's differences.
    Setup(m_cmpTitleLabel, m_cmpDescLabel, m_cmpslicedBackground, b, m_cmpimgIcon, m_cmpunitRarityControl, true);
    // Starts again for the candidate's panel, which is sized by its own lines and not by those of
    // both panels.
    count = 0;
    UlviBase::Service::Get<LocalizationService>()->SetLocalizedItemName(m_itemTitleLabel, a->get_ID(), false);
    Fit(m_itemTitleLabel);
    std::string text;
    for (const EquipmentStatRow& row : kEquipmentStatRows)
    {
        Ref<String> av = (a.Get()->*row.value)(), bv = (b.Get()->*row.value)();
        const bool hasA = av && av->Length() > 0, hasB = bv && bv->Length() > 0;
        // A stat missing on both items is left out; one missing on a single side is entered as "0"
        // below, which leads compareskills to its full-line case.
        if (!hasA && !hasB)
            continue;
        text += Text(compareskills(hasA ? av : Str("0"), hasB ? bv : Str("0"), RowName(row, get_gameObject()),
                                   row.percent));
    }
    m_itemDescLabel->set_text(Str(TrimLineFeeds(text)));
    Grow(m_slicedBackground, count);
    Fit(m_itemDescLabel);
    // candidate cannot be null here, because a record was obtained from it above.
    MorvaCommon::SetItemIconTexture(m_imgIcon, candidate->equipmentId, false);
    ShowStars(m_unitRarityControl, a->get_Rarity());
    m_compareobj->SetActive(true);
    mTarget = 1.0f;
    UpdateTooltipAlpha();
    UpdateTooltipLocalPos();
}
}

using namespace objrt::attrs;

OBJRT_REGISTER(game::UIEquipTooltipHandler, "", "UIEquipTooltipHandler")
{
    using T = game::UIEquipTooltipHandler;
    // Registers the fields by way of a shared template; the lines below add the ones named in this
    // class.
    game::RegisterTooltipFields<T>(c);
    c.Field("m_itemTransform", &T::m_itemTransform, Public);
    c.Field("m_itemTitleLabel", &T::m_itemTitleLabel, Public);
    c.Field("m_itemDescLabel", &T::m_itemDescLabel, Public);
    c.Field("m_imgIcon", &T::m_imgIcon, Public);
    c.Field("m_slicedBackground", &T::m_slicedBackground, Public);
    c.Field("m_unitRarityControl", &T::m_unitRarityControl, Public);
    c.Field("m_cmpTitleLabel", &T::m_cmpTitleLabel, Public);
    c.Field("m_cmpDescLabel", &T::m_cmpDescLabel, Public);
    c.Field("m_cmpimgIcon", &T::m_cmpimgIcon, Public);
    c.Field("m_cmpslicedBackground", &T::m_cmpslicedBackground, Public);
    c.Field("m_cmpunitRarityControl", &T::m_cmpunitRarityControl, Public);
    c.Field("m_compareobj", &T::m_compareobj, Public);
    c.Field("count", &T::count, Private | NotSerialized);
    c.Field("m_tooltipPos", &T::m_tooltipPos, Private | NotSerialized);
    c.Ctor(&T::ctor);
    c.Method("Awake", &T::Awake, Private);
    c.Method("Update", &T::Update, Private);
    // Both overloads carry the same name and differ only in the argument type, so each one is
    // picked by its full signature.
    c.Method<void(objrt::Ref<game::Equipment>)>("ShowTooltip", &T::ShowTooltip, Public);
    c.Method<void(objrt::Ref<game::MItemEquipment>)>("ShowTooltip", &T::ShowTooltip, Public);
    c.Method("showtooltipcompare", &T::showtooltipcompare, Public);
    c.Method("SetTooltip", &T::SetTooltip, Public);
    c.Method("Setup", &T::Setup, Public);
    c.Method("HideToolTip", &T::HideToolTip, Public);
    c.Method("HideCompare", &T::HideCompare, Public);
    c.Method("addtext", &T::addtext, Public);
    c.Method("compareskills", &T::compareskills, Public);
    c.Method("addtextcompare", &T::addtextcompare, Public);
    c.Method("SetAlpha", &T::SetAlpha, Public);
    c.Method("UpdateTooltipAlpha", &T::UpdateTooltipAlpha, Public);
    c.Method("UpdateTooltipLocalPos", &T::UpdateTooltipLocalPos, Public);
}
