/*
 * Fills the stats tab's table with rows that show a unit's totals together with what its weapon,
 * armor and accessory add. AddStats wraps each row, subtitle and divider in an item object and
 * passes it to the table, and the item's Init clones a template under the table. The returned
 * objects are kept in m_stats, so RemoveStats must run before the next AddStats replaces that
 * list. GetEquipmentBonus finds the equipment's share by a numeric stat code. The unit is read
 * from the shared UnitSoloDisplay state, which has to be set first.
 */
#include "game/screens/units/UIUnitStatsTabHandler.h"

#include "api/GameObject.h"
#include "api/Transform.h"
#include "api/YieldInstructions.h"
#include "game/content/SqlText.h"
#include "game/data/player/PlayerRecords.h"
#include "game/data/player/WaveData.h"
#include "game/data/records/EquipmentRecords.h"
#include "game/screens/units/UnitSoloDisplay.h"
#include "game/ui/Extensions.h"
#include "game/widgets/UIGrid.h"
#include "game/widgets/UILabel.h"
#include "game/widgets/UISprite.h"
#include "game/widgets/WidgetTools.h"
#include "objrt/text.h"

#include <charconv>
#include <cmath>
#include <iterator>

namespace game
{
namespace VE = VantaEngine;
using objrt::Ref;
using System::String;

namespace unit_stats_tab
{
bool StatsAlive(const Ref<VE::Object>& o)
{
    return VE::Object::op_Implicit(o);
}

// A null value becomes an empty text, so a row can be built without a value or multiplier and its
// labels still get a string.
Ref<String> TextOf(const Ref<System::Object>& value)
{
    return value ? value->ToString() : String::Empty();
}

// Labels are optional in a row template: one that is absent is skipped and the others are still
// filled.
void SetStatLabel(const Ref<UILabel>& label, const Ref<String>& text)
{
    if (StatsAlive(label))
        label->set_text(text);
}

// The float sum of the three pieces, truncated toward zero.
template <class Read> int32_t Summed(const Ref<Unit>& unit, Read read)
{
    // Fractions are added up before the cut: three pieces of 1.6 make 4.8 and give 4, where
    // cutting each piece first would give 3. An empty equipment slot adds nothing.
    float sum = 0.0f;
    for (const Ref<Equipment>& piece : {unit->GetWeapon(), unit->GetArmor(), unit->GetAccessory()})
        if (piece)
            sum += read(piece);
    return TruncateToInt32(sum);
}

// A chance text's whole number before the first ";"; anything else counts as 0.
int32_t ChanceOf(Ref<String> text)
{
    // A null or empty text is replaced by "0", so it goes through the same parsing as any other
    // text.
    if (!text || text->Length() == 0)
        text = String::NewUtf8("0");
    const std::string part = objrt::ToUtf8(UIUnitStatsTabHandler::ParseEquipmentChance(text));
    int32_t value = 0;
    const char* end = part.data() + part.size();
    auto [at, error] = std::from_chars(part.data(), end, value);
    // The whole part has to be a number: "25;3" gives 25, while "2.5" stops at the dot and counts
    // as 0. A leading space or plus sign, or a number too large for 32 bits, also gives 0.
    return error == std::errc() && at == end ? value : 0;
}
}
using namespace unit_stats_tab;

// Value and multiplier may be any object. They are turned into text here, so a later change to
// those objects does not reach the row.
void UIStatsItem::ctor(Ref<VE::GameObject> clone, Ref<VE::GameObject> table, Ref<String> name,
                       Ref<System::Object> value, Ref<System::Object> multiplier, bool isLightBG)
{
    ITableItem::ctor();
    m_clone = clone;
    m_table = table;
    m_name = name;
    m_value = TextOf(value);
    m_multiplier = TextOf(multiplier);
    m_bIsLightBG = isLightBG;
}

Ref<VE::GameObject> UIStatsItem::Init()
{
    // The template is switched on before it is copied so that the copy comes out visible, and it
    // is switched off again below so that the template itself does not show as a row.
    m_clone->SetActive(true);
    Ref<VE::GameObject> copy = WidgetTools::AddChild(m_table, m_clone);
    Ref<UIUnitStatsTableItem> item = StatsAlive(copy) ? copy->GetComponent<UIUnitStatsTableItem>() : nullptr;
    if (!StatsAlive(item))
        return nullptr;
    // The texts are set before the table is laid out, so Reposition works with the final label
    // contents.
    SetStatLabel(item->Name, m_name);
    SetStatLabel(item->Value, m_value);
    SetStatLabel(item->Multiplier, m_multiplier);
    m_clone->SetActive(false);
    if (StatsAlive(m_table))
        if (Ref<UITable> table = m_table->GetComponent<UITable>(); StatsAlive(table))
            table->Reposition();
    // Only the sprite name differs between light and dark rows; AddStats passes the flag that
    // makes the stripes.
    if (StatsAlive(item->Background))
        item->Background->set_spriteName(String::NewUtf8(m_bIsLightBG ? m_lightBGSprite : m_darkBGSprite));
    return copy;
}

void UITableDivider::ctor(Ref<VE::GameObject> clone, Ref<VE::GameObject> table)
{
    ITableItem::ctor();
    m_clone = clone;
    m_table = table;
}

// Follows the same steps as UIStatsItem::Init (switch the template on, copy it, lay out the table,
// switch it off) but has no labels or background to fill.
Ref<VE::GameObject> UITableDivider::Init()
{
    m_clone->SetActive(true);
    Ref<VE::GameObject> copy = WidgetTools::AddChild(m_table, m_clone);
    Ref<UITable> table = StatsAlive(m_table) ? m_table->GetComponent<UITable>() : nullptr;
    if (!StatsAlive(table))
        return nullptr;
    table->Reposition();
    m_clone->SetActive(false);
    return copy;
}

// The empty list lets RemoveStats run before the first AddStats. The table object made here is
// kept for all later fills, while the list is replaced each time.
void UIUnitStatsTabHandler::ctor()
{
    VE::RiziBehaviour::ctor();
    m_stats = objrt::New<Objects>();
    m_table = objrt::New<UIStatsTable>();
}

// Hides the row and divider templates, which the items' Init methods switch on only while they
// make a copy, and writes the two fixed captions with a colon added to the loaded text.
void UIUnitStatsTabHandler::Init()
{
    m_statsClone->SetActive(false);
    m_dividerClone->SetActive(false);
    Ref<VE::GameObject> owner = get_gameObject();
    if (StatsAlive(m_totalPowerDisplay))
        m_totalPowerDisplay->set_text(String::NewUtf8(
            objrt::ToUtf8(SqlText::LoadSqlText(String::NewUtf8("TOTAL_POWER_TEXT"), owner)) + ":"));
    if (StatsAlive(m_rankDisplay))
        m_rankDisplay->set_text(
            String::NewUtf8(objrt::ToUtf8(SqlText::LoadSqlText(String::NewUtf8("UNIT_RANK_TEXT"), owner)) + ":"));
}

// This shorter form is the one registered with the runtime at the end of the file. The third
// parameter of the full form is unnamed and has no effect on the result.
int32_t UIUnitStatsTabHandler::GetEquipmentBonus(Ref<Unit> unit, int32_t code)
{
    return GetEquipmentBonus(unit, code, 0);
}

// Codes 1 to 9 are the main and combat stats, 10 to 19 the chances to cause a status, and 20 to 29
// the resistances. Any other code, like a null unit, gives 0. AddStats passes these codes as
// literals, so renumbering has to be done in both places.
int32_t UIUnitStatsTabHandler::GetEquipmentBonus(Ref<Unit> unit, int32_t code, int32_t)
{
    using Getter = float (Equipment::*)();
    // The position in this table is the code minus 1, so code 1 reads HP and code 9 critical
    // damage. Moving an entry would show another stat's bonus without any error.
    static const Getter kFloats[] = {&Equipment::get_HP,
                                     &Equipment::get_Atk,
                                     &Equipment::get_Def,
                                     &Equipment::get_Dex,
                                     &Equipment::get_Rec,
                                     &Equipment::get_HitAccuracy,
                                     &Equipment::get_Dodge,
                                     &Equipment::get_CriticalChance,
                                     &Equipment::get_CriticalDamage};
    // Indexed by the code minus 20. The order must match kChances here and kStatus in AddStats:
    // index 3 is injury in all three, so code 23 is the resistance to injury and code 13 the
    // chance to cause it.
    static const Getter kResists[] = {&Equipment::get_ResistPoison,  &Equipment::get_ResistWeakness,
                                      &Equipment::get_ResistSilence, &Equipment::get_ResistInjury,
                                      &Equipment::get_ResistConfuse, &Equipment::get_ResistSlow,
                                      &Equipment::get_ResistSickness, &Equipment::get_ResistBlind,
                                      &Equipment::get_ResistBurn,    &Equipment::get_ResistCripple};
    using Chance = Ref<String> (MItemEquipment::*)();
    static const Chance kChances[] = {&MItemEquipment::get_Poison,   &MItemEquipment::get_Weakness,
                                      &MItemEquipment::get_Silence,  &MItemEquipment::get_Injury,
                                      &MItemEquipment::get_Confuse,  &MItemEquipment::get_Slow,
                                      &MItemEquipment::get_Sickness, &MItemEquipment::get_Blind,
                                      &MItemEquipment::get_Burn,     &MItemEquipment::get_Cripple};
    if (!unit)
        return 0;
    if (code >= 1 && code <= 9)
        return Summed(unit, [g = kFloats[code - 1]](const Ref<Equipment>& p) { return ((*p).*g)(); });
    // The general resistance counts toward each of the ten statuses. The two sums are truncated
    // separately: 2.6 for the status and 1.6 for the general value give 2 + 1 = 3, not 4.
    if (code >= 20 && code <= 29)
        return Summed(unit, [g = kResists[code - 20]](const Ref<Equipment>& p) { return ((*p).*g)(); }) +
               Summed(unit, [](const Ref<Equipment>& p) { return p->get_AllResist(); });
    if (code >= 10 && code <= 19)
    {
        // The getter is looked up once, its index checked against the table itself.
        const size_t index = static_cast<size_t>(code) - 10;
        if (index >= std::size(kChances))
            return 0;
        const Chance chance = kChances[index];
        // The chances are texts in each piece's equipment record, so they are parsed piece by
        // piece and added as whole numbers. A piece without a record passes null to ChanceOf and
        // counts as 0.
        int32_t sum = 0;
        for (const Ref<Equipment>& piece : {unit->GetWeapon(), unit->GetArmor(), unit->GetAccessory()})
            if (piece)
            {
                Ref<MItemEquipment> record = piece->GetMetaEquipment();
                sum += ChanceOf(record ? ((*record).*chance)() : nullptr);
            }
        return sum;
    }
    return 0;
}

// Keeps what stands before the first semicolon: "30;2" gives "30" and ";5" gives an empty text. A
// text without a semicolon is returned as the same object, and null becomes an empty text.
Ref<String> UIUnitStatsTabHandler::ParseEquipmentChance(Ref<String> text)
{
    if (!text)
        return String::Empty();
    const std::string s = objrt::ToUtf8(text);
    const size_t at = s.find(';');
    return at == std::string::npos ? text : String::NewUtf8(s.substr(0, at));
}

// Returns the part at a zero-based index: for "a;b;c", index 1 gives "b" and index 3 an empty
// text. Null is treated as an empty text, and a negative index also gives an empty text.
Ref<String> UIUnitStatsTabHandler::SplitString(Ref<String> text, int32_t index)
{
    const std::string s = text ? objrt::ToUtf8(text) : std::string();
    size_t start = 0;
    for (int32_t part = 0; part < index; ++part)
    {
        const size_t at = s.find(';', start);
        if (at == std::string::npos)
            return String::Empty();
        // The start may equal the length of the text when it ends in a semicolon. Both find and
        // substr accept that position, so index 1 of "a;" gives an empty text.
        start = at + 1;
    }
    if (index < 0)
        return String::Empty();
    const size_t end = s.find(';', start);
    return String::NewUtf8(s.substr(start, end == std::string::npos ? std::string::npos : end - start));
}

// Destroys the rows but leaves their entries in m_stats until AddStats makes a new list. Entries
// the engine no longer counts as alive are skipped.
void UIUnitStatsTabHandler::RemoveStats()
{
    for (int32_t i = 0; m_stats && i < m_stats->get_Count(); ++i)
        if (Ref<VE::GameObject> row = m_stats->get_Item(i); StatsAlive(row))
            VE::Object::Destroy(row);
}

objrt::Coro UIUnitStatsTabHandler::RepositionTable(float delay)
{
    co_yield objrt::New<VE::WaitForSeconds>(delay);
    // The table is looked up only after the wait, since the tab may have been destroyed in the
    // meantime.
    if (StatsAlive(m_statsTable))
        if (Ref<UITable> table = m_statsTable->GetComponent<UITable>(); StatsAlive(table))
            table->Reposition();
}

void UIUnitStatsTabHandler::AddStats()
{
    // The old list is dropped without touching its rows. If RemoveStats has not run before, those
    // rows stay in the table with nothing here left to remove them.
    m_stats = objrt::New<Objects>();
    if (Ref<UITable> table = m_statsTable->GetComponent<UITable>(); StatsAlive(table))
        table->ResetPosition();
    // The unit is taken from the shared display and not from the caller, and it must be set,
    // because its totals are read directly below.
    Ref<Unit> unit = UnitSoloDisplay::S().m_unitData;
    Ref<VE::GameObject> owner = get_gameObject();
    auto text = [&owner](const char* key) { return objrt::ToUtf8(SqlText::LoadSqlText(String::NewUtf8(key), owner)); };
    // Adds one row with the equipment share included. A total of 40 with a bonus of 5 and percent
    // set shows "45%" and "(+5%)"; with a bonus of 0 the second text stays empty.
    auto row = [&](const char* key, int32_t total, int32_t code, bool percent, bool light) {
        const int32_t bonus = GetEquipmentBonus(unit, code);
        const std::string unitSign = percent ? "%" : "";
        const std::string value = std::to_string(total + bonus) + unitSign;
        const std::string multiplier = bonus != 0 ? "(+" + std::to_string(bonus) + unitSign + ")" : "";
        m_stats->Add(m_table->AddItem(objrt::New<UIStatsItem>(m_statsClone, m_statsTable,
                                                              String::NewUtf8(text(key) + ":"),
                                                              String::NewUtf8(value), String::NewUtf8(multiplier),
                                                              light)));
    };
    // A subtitle is an ordinary UIStatsItem made from another template, with value and multiplier
    // left empty. That template therefore needs the UIUnitStatsTableItem component as well, or
    // Init returns null.
    auto title = [&](const char* key) {
        m_stats->Add(m_table->AddItem(objrt::New<UIStatsItem>(m_subtitleClone, m_statsTable,
                                                              String::NewUtf8(text(key)), String::Empty(),
                                                              String::Empty(), true)));
    };
    auto divider = [&] { m_stats->Add(m_table->AddItem(objrt::New<UITableDivider>(m_dividerClone, m_statsTable))); };
    // The third argument must be the stat's code in GetEquipmentBonus, as it selects the bonus
    // added to the total beside it. The last argument alternates to stripe the rows, and each
    // group after a divider starts light again.
    row("HP_TEXT", unit->GetTotalHP(), 1, false, true);
    row("ATK_TEXT", unit->GetTotalAttack(), 2, false, false);
    row("DEF_TEXT", unit->GetTotalDefense(), 3, false, true);
    row("DEX_TEXT", unit->GetTotalDex(), 4, false, false);
    row("REC_TEXT", unit->GetTotalRecovery(), 5, false, true);
    divider();
    row("ACC_TEXT", unit->GetTotalHitAccuracy(), 6, true, true);
    row("DODGE_TEXT", unit->GetTotalDodge(), 7, true, false);
    divider();
    row("CRIT_CHANCE_TEXT", unit->GetTotalCriticalChance(), 8, true, true);
    row("CRIT_DAMAGE_TEXT", unit->GetTotalCriticalDamage(), 9, true, false);
    divider();
    title("RESIST_TEXT");
    static const char* const kStatus[] = {"POISON_TEXT", "WEAKNESS_TEXT", "SILENCE_TEXT", "INJURY_TEXT",
                                          "CONFUSE_TEXT", "SLOW_TEXT",    "SICKNESS_TEXT", "BLIND_TEXT",
                                          "BURN_TEXT",   "CRIPPLE_TEXT"};
    // Listed in the same order as kStatus, because the loop below joins name, total and code
    // through one index: i = 4 gives the confuse text, the confuse total and code 24.
    const int32_t resists[] = {unit->GetTotalResistPoison(),  unit->GetTotalResistWeakness(),
                               unit->GetTotalResistSilence(), unit->GetTotalResistInjury(),
                               unit->GetTotalResistConfuse(), unit->GetTotalResistSlow(),
                               unit->GetTotalResistSickness(), unit->GetTotalResistBlind(),
                               unit->GetTotalResistBurn(),    unit->GetTotalCripple()};
    for (int32_t i = 0; i < 10; ++i)
        row(kStatus[i], resists[i], 20 + i, true, i % 2 == 0);
    divider();
    title("CHANCE_TO_TEXT");
    // There is no unit total for these rows, so 0 is passed and the value is the equipment's
    // chance alone: a bonus of 15 shows "15%" and "(+15%)". The stripes are reversed against the
    // resistance rows, so the first row is dark.
    for (int32_t i = 0; i < 10; ++i)
        row(kStatus[i], 0, 10 + i, true, i % 2 == 1);
    // Each item already lays the table out as it is added; this lays it out once more 0.1 seconds
    // later, when the full set of rows is in place.
    VantaExtensions::CoroutineExtensions::StartTask(this, RepositionTable(0.1f));
}
}

#include "api/CommonClasses.h"

using namespace objrt::attrs;

// The quoted names are the ones given to the runtime, separate from the C++ members. Renaming a
// member changes only the pointer on the right, while changing the string changes the name seen by
// lookups.
OBJRT_REGISTER(game::UIUnitStatsTableItem, "", "UIUnitStatsTableItem")
{
    using T = game::UIUnitStatsTableItem;
    c.Field("Background", &T::Background, Public);
    c.Field("Name", &T::Name, Public);
    c.Field("Value", &T::Value, Public);
    c.Field("Multiplier", &T::Multiplier, Public);
    c.Ctor(&T::ctor);
}

// Only the virtual Init is registered and no constructor; UIStatsItem and UITableDivider register
// their own Init for it.
OBJRT_REGISTER(game::ITableItem, "", "ITableItem")
{
    c.Method("Init", &game::ITableItem::Init, Public | Virtual);
}

OBJRT_REGISTER(game::ITable, "", "ITable")
{
    c.Method("AddItem", &game::ITable::AddItem, Public | Virtual);
}

OBJRT_REGISTER(game::UIStatsTable, "", "UIStatsTable")
{
    using T = game::UIStatsTable;
    c.Ctor(&T::ctor);
    c.Method("AddItem", &T::AddItem, Public | Virtual);
}

// The fields match what the constructor fills in. They are marked Private, as nothing but the
// item's own Init needs them.
OBJRT_REGISTER(game::UIStatsItem, "", "UIStatsItem")
{
    using T = game::UIStatsItem;
    c.Field("m_clone", &T::m_clone, Private);
    c.Field("m_table", &T::m_table, Private);
    c.Field("m_name", &T::m_name, Private);
    c.Field("m_value", &T::m_value, Private);
    c.Field("m_multiplier", &T::m_multiplier, Private);
    c.Field("m_bIsLightBG", &T::m_bIsLightBG, Private);
    c.Ctor(&T::ctor);
    c.Method("Init", &T::Init, Public | Virtual);
}

OBJRT_REGISTER(game::UITableDivider, "", "UITableDivider")
{
    using T = game::UITableDivider;
    c.Field("m_clone", &T::m_clone, Private);
    c.Field("m_table", &T::m_table, Private);
    c.Ctor(&T::ctor);
    c.Method("Init", &T::Init, Public | Virtual);
}

OBJRT_REGISTER(game::UIUnitStatsTabHandler, "", "UIUnitStatsTabHandler")
{
    using T = game::UIUnitStatsTabHandler;
    c.Field("m_totalPowerDisplay", &T::m_totalPowerDisplay, Public);
    c.Field("m_rankDisplay", &T::m_rankDisplay, Public);
    c.Field("m_statsTable", &T::m_statsTable, Public);
    c.Field("m_statsClone", &T::m_statsClone, Public);
    c.Field("m_dividerClone", &T::m_dividerClone, Public);
    c.Field("m_subtitleClone", &T::m_subtitleClone, Public);
    // The row list and the table object are made by the constructor and, for the list, again by
    // AddStats, so they are marked as not serialized, unlike the templates and labels above.
    c.Field("m_stats", &T::m_stats, Private | NotSerialized);
    c.Field("m_table", &T::m_table, Private | NotSerialized);
    c.Ctor(&T::ctor);
    c.Method("Start", &T::Start, Private);
    c.Method("OnEnable", &T::OnEnable, Private);
    c.Method("OnDisable", &T::OnDisable, Private);
    c.Method("Update", &T::Update, Private);
    c.Method("Init", &T::Init, Public);
    c.Method("AddStats", &T::AddStats, Public);
    c.Method("RemoveStats", &T::RemoveStats, Public);
    c.Method("RepositionTable", &T::RepositionTable, Public);
    // GetEquipmentBonus is overloaded, so the cast is needed to pick the form with two parameters;
    // without it the address would be ambiguous. The form with three parameters is not registered.
    c.Method("GetEquipmentBonus", static_cast<int32_t (*)(objrt::Ref<game::Unit>, int32_t)>(&T::GetEquipmentBonus),
             Public | Static);
    c.Method("ParseEquipmentChance", &T::ParseEquipmentChance, Public | Static);
    c.Method("SplitString", &T::SplitString, Public | Static);
}
