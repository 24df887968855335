/*
 * Cuts one localized text into credit rows and shows them in a recycled vertical list.
 * InitCreditsPopup runs each time the popup is enabled: ParseCredits turns the text into typed
 * entries, which go to the list handler as one shared object before the rows are created. Each row
 * keeps a reference to that whole object and draws the entry at its own index, both when it is
 * created and when it is reused for another index. A row therefore holds nothing of its own
 * between two indexes except what its widgets still show.
 */
#include "game/screens/menus/CreditsPopupLayerHandler.h"

#include "api/GameObject.h"
#include "game/base/Alive.h"
#include "game/base/D.h"
#include "game/base/Service.h"
#include "game/content/LocalizationConstant.h"
#include "game/content/MorvaExtensions.h"
#include "game/content/SqlText.h"
#include "game/ui/PopupService.h"
#include "game/widgets/UILabel.h"
#include "game/widgets/UISprite.h"
#include "objrt/fmt.h"

#include <algorithm>

namespace game
{
using objrt::Ref;
using System::String;

// Sets the row measure by hand: 50 high with no gap, so the step from one row to the next is 50.
// InitCreditsPopup reads both fields again to size the pool.
void CreditListHandler::ctor()
{
    UIObjectList::ctor();
    m_displaySizeHeight = 50;
    m_displayGapHeight = 0;
}

// Stands in front of the base method and supplies the item size itself. It must be the same sum
// that InitCreditsPopup passes to PoolForClip, otherwise the number of pooled rows no longer fits
// the spacing.
void CreditListHandler::CreateList(int32_t createCount, int32_t dataCount, ListType listType, bool loop)
{
    UIObjectList::CreateList(createCount, dataCount, m_displaySizeHeight + m_displayGapHeight, listType, loop);
}

// The first drawing of a pooled row. SetData must have run before this, because PopulateData reads
// the entries at once and leaves the row blank without them.
void CreditsMenuItemHandler::InitItem(Vector3 parentStartPos, int32_t index, int32_t totalCreatedItem,
                                      int32_t totalRealItem, int32_t itemSize, ListType listType, bool loop)
{
    NameAfter(index);
    UIObjectListItem::InitItem(parentStartPos, index, totalCreatedItem, totalRealItem, itemSize, listType, loop);
    PopulateData(index);
}

// Reuse of the same row for another entry: the name and the content change, and the base set-up
// from InitItem is not repeated.
void CreditsMenuItemHandler::UpdateItem(int32_t index)
{
    NameAfter(index);
    PopulateData(index);
}

// Element 0 carries the complete entry list, not this row's entry. A null or empty array clears
// the reference, after which PopulateData shows nothing.
void CreditsMenuItemHandler::SetData(Ref<ListRecycling::Data> data)
{
    m_creditsInfoData = data && data->Length() > 0 ? (*data)[0].As<Entries>() : Ref<Entries>(nullptr);
}

void CreditsMenuItemHandler::PopulateData(int32_t index)
{
    auto show = [](const auto& widget, bool active) {
        if (Alive(widget))
            widget->get_gameObject()->SetActive(active);
    };
    // All three widgets are hidden first because a recycled row may still show another kind. A row
    // that was a title and becomes a separator would otherwise keep its old caption.
    show(m_labelName, false);
    show(m_SeparatorSprite, false);
    show(m_labelTitle, false);
    // An index outside the list, or a null entry below, leaves the row blank instead of showing
    // the previous content.
    if (!m_creditsInfoData || index < 0 || index >= m_creditsInfoData->get_Count())
        return;
    Ref<CreditsInfo> entry = m_creditsInfoData->get_Item(index);
    if (!entry)
        return;
    switch (entry->get_Type())
    {
    case CreditsInfoType::Title:
        show(m_labelTitle, true);
        if (Alive(m_labelTitle))
            m_labelTitle->set_text(entry->get_Name());
        break;
    case CreditsInfoType::Separator:
        show(m_SeparatorSprite, true);
        break;
    case CreditsInfoType::Name:
        show(m_labelName, true);
        if (Alive(m_labelName))
            m_labelName->set_text(entry->get_Name());
        break;
    }
}

// Makes one pass over the text and keeps the order of the entries. For example "@Art|Ann||-" gives
// the title "Art", the name "Ann" and a separator; the empty piece between the two bars gives
// nothing.
Ref<CreditsMenuItemHandler::Entries> CreditsPopupLayerHandler::ParseCredits(std::string_view text)
{
    auto entries = objrt::New<CreditsMenuItemHandler::Entries>();
    size_t start = 0;
    // The bound includes text.size(), where substr still yields an empty piece. Setting start to
    // end + 1 then moves it past the size and ends the loop, also for an empty text.
    while (start <= text.size())
    {
        size_t end = text.find_first_of("\n|", start);
        if (end == std::string_view::npos)
            end = text.size();
        const std::string_view entry = text.substr(start, end - start);
        start = end + 1;
        if (entry.empty())
            continue;
        // Checked after empty pieces are skipped, so they do not count. A text of exactly 4096
        // rows passes without a warning; the next row that is not empty triggers it and stops the
        // parsing.
        if (entries->get_Count() >= kMaxCreditRows)
        {
            D::Warn(String::NewUtf8("The credits text holds more than " + std::to_string(kMaxCreditRows) +
                                    " rows; the rest is not shown"),
                    false);
            break;
        }
        // A separator must be exactly "-": "- " or "--" becomes a name. A lone "@" becomes a title
        // with empty text.
        if (entry == "-")
            entries->Add(objrt::New<CreditsInfo>(String::Empty(), CreditsInfoType::Separator));
        else if (entry.front() == '@')
            entries->Add(objrt::New<CreditsInfo>(String::NewUtf8(entry.substr(1)), CreditsInfoType::Title));
        else
            entries->Add(objrt::New<CreditsInfo>(String::NewUtf8(entry), CreditsInfoType::Name));
    }
    return entries;
}

void CreditsPopupLayerHandler::InitCreditsPopup()
{
    if (Alive(m_creditsTitleLabel))
        VantaExtensions::MorvaExtensions::SetLocalizedSqlText(
            m_creditsTitleLabel, String::NewUtf8(LocalizationConstant::MENU_CREDIT_TEXT), false, nullptr);
    // Without a text the method stops here: the title is already set and the list stays as it was.
    Ref<String> text = SqlText::LoadSqlText(String::NewUtf8(LocalizationConstant::CREDIT_LIST_TEXT), nullptr);
    if (!text)
        return;
    // ParseCredits works on a view of this string, so the string has to live until the call
    // returns.
    const std::string utf8 = objrt::ToUtf8(text);
    Ref<CreditsMenuItemHandler::Entries> entries = ParseCredits(utf8);
    if (!Alive(m_creditListHandler))
        return;
    // The list interface takes an array, so the entries travel as its single element, which is
    // where SetData looks for them.
    auto data = ListRecycling::Data::New(1);
    (*data)[0] = entries;
    m_creditListHandler->SetData(data);
    // The rows the clipped view shows are pooled (and recycled while dragged), not one
    // object per entry: a long credits text would make thousands.
    const int32_t count = entries->get_Count();
    const int32_t pool = m_creditListHandler->PoolForClip(
        m_creditListHandler->m_displaySizeHeight + m_creditListHandler->m_displayGapHeight, count);
    // A short text makes no more rows than it has entries: with a pool of 12 and 5 entries, 5 rows
    // are created.
    m_creditListHandler->CreateList(std::min(pool, count), count, ListType::Vertical, false);
}

void CreditsPopupLayerHandler::OnCloseClicked()
{
    if (Ref<PopupService> popups = UlviBase::Service::Get<PopupService>())
        popups->CloseTopestAnimatedPopup(true, false);
}
}

using namespace objrt::attrs;

// The numbers repeat those of the enum in the header and have to change together with them.
OBJRT_REGISTER(game::CreditsInfoType, "", "CreditsInfoType")
{
    c.Enum({{"Name", 0}, {"Title", 1}, {"Separator", 2}});
}

OBJRT_REGISTER(game::CreditsInfo, "", "CreditsInfo")
{
    using T = game::CreditsInfo;
    c.Field("m_name", &T::m_name, Private);
    c.Field("m_type", &T::m_type, Private);
    c.Ctor(&T::ctor);
    c.Method("get_Name", &T::get_Name, Public);
    c.Method("get_Type", &T::get_Type, Public);
}

OBJRT_REGISTER(game::CreditListHandler, "", "CreditListHandler")
{
    using T = game::CreditListHandler;
    c.Field("m_displaySizeHeight", &T::m_displaySizeHeight, Public);
    c.Field("m_displayGapHeight", &T::m_displayGapHeight, Public);
    c.Ctor(&T::ctor);
    c.Method("CreateList", &T::CreateList, Public);
    c.Method("Init", &T::Init, Public | Virtual);
    c.Method("OnEnable", &T::OnEnable, Private);
    c.Method("OnDisable", &T::OnDisable, Private);
}

// The entry list is marked NotSerialized because SetData supplies it at run time.
OBJRT_REGISTER(game::CreditsMenuItemHandler, "", "CreditsMenuItemHandler")
{
    using T = game::CreditsMenuItemHandler;
    c.Field("m_labelName", &T::m_labelName, Public);
    c.Field("m_labelTitle", &T::m_labelTitle, Public);
    c.Field("m_SeparatorSprite", &T::m_SeparatorSprite, Public);
    c.Field("m_creditsInfoData", &T::m_creditsInfoData, Private | NotSerialized);
    c.Ctor(&T::ctor);
    c.Method("InitItem", &T::InitItem, Public | Virtual);
    c.Method("UpdateItem", &T::UpdateItem, Public | Virtual);
    c.Method("SetData", &T::SetData, Public | Virtual);
    c.Method("PopulateData", &T::PopulateData, Private);
}

OBJRT_REGISTER(game::CreditsPopupLayerHandler, "", "CreditsPopupLayerHandler")
{
    using T = game::CreditsPopupLayerHandler;
    c.Field("m_creditsTitleLabel", &T::m_creditsTitleLabel, Public);
    c.Field("m_creditListHandler", &T::m_creditListHandler, Public);
    c.Field("m_creditsDataList", &T::m_creditsDataList, Private | NotSerialized);
    c.Method("OnEnable", &T::OnEnable, Private);
    c.Method("InitCreditsPopup", &T::InitCreditsPopup, Public);
    c.Method("OnCloseClicked", &T::OnCloseClicked, Public);
}
