/*
 * Builds a scrolling list of text pages with rows of differing heights. The popup collects the
 * page texts, wraps them in a one-element data array and hands that to the list, which passes its
 * pages on to each row as the row is refreshed. A row writes its page on its label and gets a
 * collider, and the list then reads those collider heights to shift the rows apart. So the order
 * is data, creation, repositioning.
 */
#include "game/screens/home/TermsPopup.h"

#include "api/Physics.h"
#include "api/Transform.h"
#include "game/base/Alive.h"
#include "game/base/D.h"
#include "game/content/MorvaExtensions.h"
#include "game/content/SqlText.h"
#include "game/plugins/GeneralExtensions.h"
#include "game/ui/MXDraggablePanel.h"
#include "game/ui/PopupService.h"
#include "game/widgets/UILabel.h"
#include "game/widgets/WidgetTools.h"

#include <string>

namespace game
{
using objrt::Ref;
using System::String;
namespace VE = VantaEngine;

void TermsPopupHandler::Awake()
{
    VantaExtensions::MorvaExtensions::SetLocalizedSqlText(m_termsAndConditionTitleLabel,
                                                          String::NewUtf8("TERMS_AND_CONDITION_TEXT"), true, nullptr);
    VantaExtensions::MorvaExtensions::SetLocalizedSqlText(
        m_termsAndConditionLabel, String::NewUtf8("TERMS_AND_CONDITION_DESCRIPTION_TEXT"), true, nullptr);
    VantaExtensions::MorvaExtensions::SetLocalizedSqlText(m_backBtnLabel, String::NewUtf8("BACK_TEXT"), true, nullptr);
}

void TermsPopupHandler::Start()
{
    Ref<TermsConditionListHandler> list = get_gameObject()->GetComponentInChildren<TermsConditionListHandler>();
    // Without a live list among the children the popup keeps its captions and shows no pages.
    if (!Alive(list))
        return;
    auto pages = objrt::New<TermsConditionListHandler::Pages>();
    // Keys count from 1 while the list counts from 0, so the text of "TERMS_PAGE_1" becomes page
    // 0.
    for (int32_t i = 1; i <= kMaxPages; ++i)
    {
        const std::string key = "TERMS_PAGE_" + std::to_string(i);
        Ref<String> text = SqlText::LoadSqlText(String::NewUtf8(key), get_gameObject());
        // A text counts as missing when it is null, empty or just the key handed back. The first
        // gap ends the search: with pages 1, 2 and 4 in the database, only 1 and 2 are shown.
        if (!text || text->Length() == 0 || objrt::ToUtf8(text) == key)
            break;
        pages->Add(text);
    }
    const int32_t count = pages->get_Count();
    if (count == 0)
        return;
    // The whole page list travels as element 0 of a one-element array, not as one element per
    // page. Both the list and its rows read it back from that element.
    auto data = ListRecycling::Data::New(1);
    (*data)[0] = pages;
    list->SetDefaultValues();
    list->SetData(data);
    // The count is passed twice, as rows to create and as data entries, so each page has its own
    // row and none is reused for another page.
    list->CreateList(count, count, ListType::Vertical, false);
    // Must follow CreateList, since it measures the rows' colliders and moves the rows themselves.
    list->RepositionList();
}

void TermsPopupHandler::OnCloseButtonClicked()
{
    if (Ref<PopupService> popups = Popups())
        popups->CloseTopestAnimatedPopup(true, false);
}

void TermsConditionListHandler::ctor()
{
    // The base constructor runs first, so the two sizes set after it are the ones that stay.
    UIObjectList::ctor();
    m_displayHeight = 130;
    m_gapHeight = 10;
}

// Takes four arguments where the base method takes five and fills in the item size itself: with
// the defaults, 130 + 10 = 140. It hides the base method of the same name, hence the qualified
// call inside.
void TermsConditionListHandler::CreateList(int32_t createCount, int32_t dataCount, ListType listType, bool loop)
{
    UIObjectList::CreateList(createCount, dataCount, m_displayHeight + m_gapHeight, listType, loop);
}

void TermsConditionListHandler::RefreshListContent(int32_t index)
{
    // The stored pages are replaced only when the list data really starts with a page list;
    // otherwise the earlier ones stay in use.
    if (Ref<Pages> pages = ListRecycling::FirstAs<Pages>(m_data))
        m_termsPageData = pages;
    Ref<VE::GameObject> row = ListRecycling::At(m_createdItems, index);
    // The row is given its pages before the base refresh below, because populating a row without
    // pages only logs an error.
    if (Ref<TermsConditionListItem> item = Alive(row) ? row->GetComponent<TermsConditionListItem>() : nullptr;
        Alive(item) && m_termsPageData)
    {
        auto data = ListRecycling::Data::New(1);
        (*data)[0] = m_termsPageData;
        item->SetData(data);
    }
    UIObjectList::RefreshListContent(index);
}

// The offset is added to where each row stands now, so successive calls add up. An index past the
// end moves nothing.
void TermsConditionListHandler::UpdateOffset(int32_t index, float offset)
{
    for (int32_t i = index; m_createdItems && i < m_createdItems->get_Count(); ++i)
        if (Ref<VE::GameObject> row = m_createdItems->get_Item(i); Alive(row))
        {
            Ref<VE::Transform> t = row->get_transform();
            const VE::Vector3 at = t->get_localPosition();
            t->set_localPosition(VE::Vector3(at.x, at.y + offset, at.z));
        }
}

// Rows start at equal spacing, and each row's height then corrects all rows below it. With heights
// 200, 150 and 90 and a display height of 130, row 0 moves rows 1 and 2 by 130 - 200 = -70, then
// row 1 moves row 2 by a further -20, to -90 in total. The last row has nothing after it, so its
// height is not read. The shifts are relative, so call this once for each fresh layout.
void TermsConditionListHandler::RepositionList()
{
    const int32_t count = m_createdItems ? m_createdItems->get_Count() : 0;
    for (int32_t i = 0; i + 1 < count; ++i)
    {
        Ref<VE::GameObject> row = m_createdItems->get_Item(i);
        Ref<VE::BoxCollider> box = Alive(row) ? row->GetComponent<VE::BoxCollider>() : nullptr;
        // A row with no live collider counts as height 0, which raises the rows after it by the
        // full display height.
        const float height = Alive(box) ? box->get_size().y : 0.0f;
        UpdateOffset(i + 1, static_cast<float>(m_displayHeight) - height);
    }
    if (Ref<MXDraggablePanel> drag = GetComponent<MXDraggablePanel>(); Alive(drag))
        drag->ResetPosition();
}

Ref<VE::GameObject> TermsConditionListHandler::GetItemAtIndex(int32_t index)
{
    if (!m_createdItems || index < 0 || index >= m_createdItems->get_Count())
    {
        D::Error(String::NewUtf8("Index out of bounds!"), false);
        return nullptr;
    }
    return m_createdItems->get_Item(index);
}

void TermsConditionListItem::InitItem(Vector3 parentStartPos, int32_t index, int32_t totalCreatedItem,
                                      int32_t totalRealItem, int32_t itemSize, ListType listType, bool loop)
{
    UIObjectListItem::InitItem(parentStartPos, index, totalCreatedItem, totalRealItem, itemSize, listType, loop);
    // The line width is set before the page text goes in, since the width decides how the text
    // wraps and so how tall the row becomes.
    if (Alive(m_labelDescription))
        m_labelDescription->set_lineWidth(550);
    PopulateData(index);
}

void TermsConditionListItem::UpdateItem(int32_t index)
{
    UIObjectListItem::UpdateItem(index);
    PopulateData(index);
}

void TermsConditionListItem::SetData(Ref<ListRecycling::Data> data)
{
    // An empty array, or a first element of another type, gives null here, and the pages already
    // held are kept.
    if (Ref<TermsConditionListHandler::Pages> pages = data && data->Length() > 0
                                                          ? (*data)[0].As<TermsConditionListHandler::Pages>()
                                                          : nullptr)
        m_termsPageData = pages;
}

void TermsConditionListItem::PopulateData(int32_t index)
{
    // Pages have to be set before a row is populated. If they are missing or the index is outside
    // them, the label, name, collider and stored size all stay as they were.
    if (!m_termsPageData || index < 0 || index >= m_termsPageData->get_Count())
    {
        D::Error(String::NewUtf8("Terms page is null or out of bounds!"), false);
        return;
    }
    if (Alive(m_labelDescription))
    {
        m_labelDescription->set_text(m_termsPageData->get_Item(index));
        VantaExtensions::GeneralExtensions::ConstraintSize(m_labelDescription, 0, 0);
    }
    get_gameObject()->set_name(String::NewUtf8("Page_" + std::to_string(index)));
    if (index == 3)
    {
        Ref<VE::Transform> t = get_transform();
        const VE::Vector3 at = t->get_localPosition();
        t->set_localPosition(VE::Vector3(at.x, at.y + 250.0f, at.z));
    }
    // Comes after the text is set, so that the collider fits the new page. Its height is kept for
    // get_GetSize, while RepositionList reads the collider directly.
    if (Ref<VE::BoxCollider> box = WidgetTools::AddWidgetCollider(get_gameObject()))
        m_dynamicItemSize = box->get_size().y;
}
}

using namespace objrt::attrs;

OBJRT_REGISTER(game::TermsPopupHandler, "", "TermsPopupHandler")
{
    using T = game::TermsPopupHandler;
    c.Ctor(&T::ctor);
    c.Field("m_termsAndConditionTitleLabel", &T::m_termsAndConditionTitleLabel, Public);
    c.Field("m_termsAndConditionLabel", &T::m_termsAndConditionLabel, Public);
    c.Field("m_backBtnLabel", &T::m_backBtnLabel, Public);
    c.Method("Awake", &T::Awake, Private);
    c.Method("Start", &T::Start, Private);
    c.Method("OnCloseButtonClicked", &T::OnCloseButtonClicked, Public);
}

OBJRT_REGISTER(game::TermsConditionListHandler, "", "TermsConditionListHandler")
{
    using T = game::TermsConditionListHandler;
    c.Ctor(&T::ctor);
    c.Field("m_displayHeight", &T::m_displayHeight, Public);
    c.Field("m_gapHeight", &T::m_gapHeight, Public);
    c.Field("m_currentScrollingPage", &T::m_currentScrollingPage, Private);
    // Left out of serialization because it is filled at run time from the list data.
    c.Field("m_termsPageData", &T::m_termsPageData, Private | NotSerialized);
    c.Method("CreateList", &T::CreateList, Public);
    c.Method("RefreshListContent", &T::RefreshListContent, Public | Virtual);
    c.Method("RepositionList", &T::RepositionList, Public);
    c.Method("UpdateOffset", &T::UpdateOffset, Public);
    c.Method("GetItemAtIndex", &T::GetItemAtIndex, Public);
    c.Method("Init", &T::Init, Public | Virtual);
    c.Method("OnEnable", &T::OnEnable, Private);
    c.Method("OnDisable", &T::OnDisable, Private);
    c.Property("GetDisplaySizeHeight", &T::get_GetDisplaySizeHeight, nullptr, Public);
    c.Property("CurrentScrollingPage", &T::get_CurrentScrollingPage, nullptr, Public);
}

OBJRT_REGISTER(game::TermsConditionListItem, "", "TermsConditionListItem")
{
    using T = game::TermsConditionListItem;
    c.Ctor(&T::ctor);
    c.Field("m_labelDescription", &T::m_labelDescription, Public);
    c.Field("m_termsListHandler", &T::m_termsListHandler, Public);
    c.Field("m_termsPageData", &T::m_termsPageData, Private | NotSerialized);
    c.Field("m_dynamicItemSize", &T::m_dynamicItemSize, Private);
    c.Method("InitItem", &T::InitItem, Public | Virtual);
    c.Method("UpdateItem", &T::UpdateItem, Public | Virtual);
    c.Method("SetData", &T::SetData, Public | Virtual);
    c.Method("PopulateData", &T::PopulateData, Private);
    c.Property("GetSize", &T::get_GetSize, nullptr, Public);
}
