/*
 * Fills a vertical list with combo records and draws each pooled row from the record at its data
 * index. ShowCombos wraps the records as element 0 of the list data, sizes the pool and creates
 * the rows; each row takes the records from element 0 in SetData and redraws through PopulateData
 * whenever it is set up or given a new index. The handler and the rows each keep their own
 * reference to the same record list, so element 0 is the agreement between them. Icons come from
 * the record itself, while the texts are looked up by a combo id.
 */
#include "game/screens/menus/ComboListHandler.h"

#include "api/GameObject.h"
#include "game/base/Alive.h"
#include "game/base/D.h"
#include "game/base/Service.h"
#include "game/battle/data/UnitDefinitions.h"
#include "game/content/LocalizationService.h"
#include "game/data/player/GamePlayer.h"
#include "game/data/player/PlayerRecords.h"
#include "game/data/records/ComboRecords.h"
#include "game/ui/MXDraggablePanel.h"
#include "game/widgets/UILabel.h"
#include "game/widgets/UIPanel.h"
#include "game/widgets/UISprite.h"
#include "objrt/fmt.h"

#include <algorithm>
#include <cmath>

namespace game
{
using objrt::Ref;
using System::String;

void ComboListHandler::ctor()
{
    UIObjectList::ctor();
    // Together these give a pitch of 110 per row, so row 3 starts 330 below row 0. CreateList and
    // ShowCombos both add the two fields, and must keep using the same sum so that the pool size
    // matches the row spacing.
    m_displaySizeHeight = 100;
    m_displayGapHeight = 10;
}

void ComboListHandler::Awake()
{
    UIObjectList::Awake();
    m_draggablePanel = GetComponent<MXDraggablePanel>();
}

void ComboListHandler::CreateList(int32_t createCount, int32_t dataCount, ListType listType, bool loop)
{
    UIObjectList::CreateList(createCount, dataCount, m_displaySizeHeight + m_displayGapHeight, listType, loop);
}

// Reads m_comboDataList, so it has to run after that field is set. Three combos or a null list
// switch dragging off, and a fourth switches it on; the limit is fixed and does not follow the row
// height.
void ComboListHandler::IsScrolling()
{
    if (!Alive(m_draggablePanel))
        return;
    m_draggablePanel->set_enabled(m_comboDataList && m_comboDataList->get_Count() > 3);
}

void ComboListHandler::RefreshListContent(int32_t index)
{
    // Picks the records up again from the list data before the base refreshes, so a list replaced
    // through SetData is the one counted by the next IsScrolling. Missing or empty data resets the
    // field to null.
    m_comboDataList = m_data && m_data->Length() > 0 ? (*m_data)[0].As<Combos>() : Ref<Combos>(nullptr);
    UIObjectList::RefreshListContent(index);
}

void ComboListHandler::ShowCombos(Ref<Combos> combos)
{
    auto data = ListRecycling::Data::New(1);
    (*data)[0] = combos;
    // Stored before CreateList, since rows draw themselves as soon as InitItem runs and need the
    // records by then.
    SetData(data);
    m_comboDataList = combos;
    const int32_t count = combos ? combos->get_Count() : 0;
    const int32_t fit = PoolForClip(m_displaySizeHeight + m_displayGapHeight, 4);
    // The pool never exceeds the number of records: if 5 rows fit, 3 combos create 3 rows and 20
    // combos create 5, which are then reused for other indices. A null list creates none.
    CreateList(std::min(fit, count), count, ListType::Vertical, false);
    IsScrolling();
}

// The returned pointers are string literals, so the caller neither frees them nor has to copy them
// to keep them.
const char* ComboListMenuItemHandler::ElementSpriteName(int32_t element)
{
    switch (element)
    {
    case 3:
        return "element_nature";
    case 4:
        return "element_air";
    case 5:
        return "element_fire";
    case 6:
        return "element_water";
    case 7:
        return "element_dark";
    case 8:
        return "element_light";
    default:
        return "element_";
    }
}

// Keeps both index fields and the object's name in step with the data index, so a row reused for
// record 7 is also named "7" in the scene.
void ComboListMenuItemHandler::NameAfter(int32_t index)
{
    m_dataIndex = index;
    m_currentIndex = index;
    get_gameObject()->set_name(objrt::fmt::ToString(index));
}

void ComboListMenuItemHandler::InitItem(Vector3 parentStartPos, int32_t index, int32_t totalCreatedItem,
                                        int32_t totalRealItem, int32_t itemSize, ListType listType, bool loop)
{
    UIObjectListItem::InitItem(parentStartPos, index, totalCreatedItem, totalRealItem, itemSize, listType, loop);
    NameAfter(index);
    PopulateData(index);
}

// The route by which a pooled row moves to another record: the base handles the index first, then
// the row is renamed and redrawn in full, because its labels and sprites still show the previous
// record.
void ComboListMenuItemHandler::UpdateItem(int32_t index)
{
    UIObjectListItem::UpdateItem(index);
    NameAfter(index);
    PopulateData(index);
}

void ComboListMenuItemHandler::SetData(Ref<ListRecycling::Data> data)
{
    m_comboDataList = data && data->Length() > 0 ? (*data)[0].As<ComboListHandler::Combos>()
                                                 : Ref<ComboListHandler::Combos>(nullptr);
}

void ComboListMenuItemHandler::SetComboSpriteElement(ELEMENT_TYPE element, Ref<UISprite> sprite)
{
    if (Alive(sprite))
        sprite->set_spriteName(String::NewUtf8(ElementSpriteName(static_cast<int32_t>(element))));
}

void ComboListMenuItemHandler::PopulateData(int32_t index)
{
    // Indices run from 0 to count - 1, so with 6 records index 6 is refused. The row is logged and
    // left as it was, still showing whatever it drew last.
    if (!m_comboDataList || index < 0 || index >= m_comboDataList->get_Count())
    {
        D::Error(String::NewUtf8("M Combo Data is null~!!!"), false);
        return;
    }
    Ref<MComboData> meta = m_comboDataList->get_Item(index);
    if (!meta)
    {
        D::Error(String::NewUtf8("M Combo Data is null~!!!"), false);
        return;
    }
    const auto e1 = static_cast<ELEMENT_TYPE>(meta->get_ComboElement1());
    const auto e2 = static_cast<ELEMENT_TYPE>(meta->get_ComboElement2());
    const auto e3 = static_cast<ELEMENT_TYPE>(meta->get_ComboElement3());
    Ref<GamePlayer> player = GameUtility::GetGamePlayer();
    // Without a player the lookup is skipped and combo stays null, which leads to the master
    // record's own id being used for the texts.
    Ref<ComboData> combo = player ? player->GetCombo(e1, e2, e3) : Ref<ComboData>(nullptr);
    SetComboSpriteElement(e1, m_ElementSprite_1);
    SetComboSpriteElement(e2, m_ElementSprite_2);
    SetComboSpriteElement(e3, m_ElementSprite_3);
    // The background is shown on rows 0, 2, 4 and so on. It follows the data index, not the pooled
    // object, so the stripes stay in place when rows are reused. SetActive is called for odd rows
    // too, to hide a background left on by an earlier even index.
    if (Alive(m_bgSprite))
        m_bgSprite->get_gameObject()->SetActive(index % 2 == 0);
    // A combo the player's level does not unlock yet still shows its skill's texts.
    const uint32_t id = combo ? combo->combo_id : static_cast<uint32_t>(meta->get_ID());
    Ref<LocalizationService> texts = UlviBase::Service::Get<LocalizationService>();
    // By now the icons and the stripe are already updated; only the two texts keep their former
    // content.
    if (!texts)
        return;
    if (Alive(m_comboNameLabel))
        texts->SetLocalizedUnitComboSkillName(m_comboNameLabel, id, true);
    if (Alive(m_comboDescLabel))
        texts->SetLocalizedUnitComboSkillDescription(m_comboDescLabel, id, true);
}
}

using namespace objrt::attrs;

// Registers fields and methods under string names; renaming a member here without its string, or
// the reverse, makes the two differ for anything that looks it up by name. The two NotSerialized
// fields are filled at run time by Awake and ShowCombos.
OBJRT_REGISTER(game::ComboListHandler, "", "ComboListHandler")
{
    using T = game::ComboListHandler;
    c.Field("m_displaySizeHeight", &T::m_displaySizeHeight, Public);
    c.Field("m_displayGapHeight", &T::m_displayGapHeight, Public);
    c.Field("m_comboDataList", &T::m_comboDataList, Private | NotSerialized);
    c.Field("m_draggablePanel", &T::m_draggablePanel, Private | NotSerialized);
    c.Ctor(&T::ctor);
    c.Method("Awake", &T::Awake, Private);
    c.Method("CreateList", &T::CreateList, Public);
    c.Method("IsScrolling", &T::IsScrolling, Public);
    c.Method("RefreshListContent", &T::RefreshListContent, Public | Virtual);
    c.Method("Init", &T::Init, Public | Virtual);
    c.Method("OnEnable", &T::OnEnable, Private);
    c.Method("OnDisable", &T::OnDisable, Private);
    c.Method("ShowCombos", &T::ShowCombos, Public);
}

OBJRT_REGISTER(game::ComboListMenuItemHandler, "", "ComboListMenuItemHandler")
{
    using T = game::ComboListMenuItemHandler;
    c.Field("m_comboNameLabel", &T::m_comboNameLabel, Public);
    c.Field("m_comboDescLabel", &T::m_comboDescLabel, Public);
    c.Field("m_bgSprite", &T::m_bgSprite, Public);
    c.Field("m_ElementSprite_1", &T::m_ElementSprite_1, Public);
    c.Field("m_ElementSprite_2", &T::m_ElementSprite_2, Public);
    c.Field("m_ElementSprite_3", &T::m_ElementSprite_3, Public);
    c.Field("m_comboDataList", &T::m_comboDataList, Private | NotSerialized);
    c.Ctor(&T::ctor);
    c.Method("InitItem", &T::InitItem, Public | Virtual);
    c.Method("UpdateItem", &T::UpdateItem, Public | Virtual);
    c.Method("SetData", &T::SetData, Public | Virtual);
    c.Method("PopulateData", &T::PopulateData, Private);
    c.Method("SetComboSpriteElement", &T::SetComboSpriteElement, Public);
}
