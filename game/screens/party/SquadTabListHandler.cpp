/*
 * Runs a row of tabs in which choosing one widens it and narrows the rest. A touched tab raises
 * the static OnItemIsSelected with its index; the enabled list hears it, stores the index and
 * calls ExpandOnly, which calls CloseItem on the other tabs and ExpandItem on the chosen one.
 * Those two hand the resize to the base class, and the two coroutines here do the visible work:
 * tween the background, swap its sprite, rewrite the caption and refit the collider. Building the
 * list with a squad index takes the same ExpandOnly path without raising the event.
 */
#include "game/base/Alive.h"
#include "game/screens/party/SquadTabListHandler.h"

#include "api/GameObject.h"
#include "api/Transform.h"
#include "api/YieldInstructions.h"
#include "game/base/D.h"
#include "game/content/SqlText.h"
#include "game/plugins/GeneralExtensions.h"
#include "game/widgets/UILabel.h"
#include "game/widgets/UISprite.h"
#include "game/widgets/UITweener.h"
#include "game/widgets/WidgetTools.h"
#include "game/ui/Extensions.h"
#include "objrt/box.h"

#include <string>

namespace game
{
namespace VE = VantaEngine;
using objrt::Ref;
using System::String;

namespace
{
}

void SquadTabListItem::ctor()
{
    UIExpandListItem::ctor();
    // -1 means this tab has not been picked yet; OnThisItemSelected is what replaces it.
    m_selectIdx = -1;
}

// Indices count from 0 and captions from 1: index 2 names the object "2" and shows "3".
void SquadTabListItem::InitItem(int32_t index)
{
    m_dataIndex = index;
    get_gameObject()->set_name(String::NewUtf8(std::to_string(index)));
    UIExpandListItem::InitItem(index);
    if (Alive(m_labelSquadTab))
        m_labelSquadTab->set_text(String::NewUtf8(std::to_string(index + 1)));
}

void SquadTabListItem::ExpandItem()
{
    D::Warn(String::NewUtf8("Expand Item"), false);
    ItemStartResize(true);
    // The flag turns as the resize is requested, so it tells the state the tab is heading for, not
    // that the widening has finished.
    m_isExpanded = true;
}

void SquadTabListItem::CloseItem()
{
    D::Warn(String::NewUtf8("Close Current Item"), false);
    ItemStartResize(false);
    m_isExpanded = false;
}

// The tab only reports itself here; it widens when the list answers the event.
void SquadTabListItem::OnThisItemSelected()
{
    m_selectIdx = m_dataIndex;
    auto args = objrt::Array<Ref<System::Object>>::New(1);
    (*args)[0] = objrt::Box(m_selectIdx);
    VantaExtensions::DelegateExtensions::InvokeEvent(S().OnItemIsSelected, args);
}

// The width is the background's local x scale. Height and depth are read first and passed back
// unchanged, so the tween moves x alone.
void SquadTabListItem::ScaleTo(float width)
{
    if (!Alive(m_bgSprite))
        return;
    const VE::Vector3 scale = m_bgSprite->get_transform()->get_localScale();
    TweenScale::Begin(m_bgSprite->get_gameObject(), m_expandDuration, VE::Vector3(width, scale.y, scale.z));
}

void SquadTabListItem::RefitCollider()
{
    if (Alive(m_bgSprite))
        WidgetTools::AddWidgetCollider(m_bgSprite->get_gameObject());
}

// The narrow sprite and the bare number go on before the wait, so the long caption is gone while
// the tab shrinks.
objrt::Coro SquadTabListItem::CloseItemCoroutine()
{
    D::Log(String::NewUtf8("+++++start close item coroutine++++"), false);
    ScaleTo(m_closeSize);
    if (Alive(m_bgSprite))
        VantaExtensions::GeneralExtensions::SetSprite(m_bgSprite, String::NewUtf8("small_tab_unselected"), true, 0);
    if (Alive(m_labelSquadTab))
        m_labelSquadTab->set_text(String::NewUtf8(std::to_string(m_dataIndex + 1)));
    RefitCollider();
    co_yield objrt::New<VE::WaitForSeconds>(m_expandDuration);
    // The collider is fitted a second time because the first fit ran while the background had only
    // begun to shrink.
    RefitCollider();
}

// The reverse order of closing: the tab widens first, and PostExpand sets the selected sprite and
// the longer caption after the wait.
objrt::Coro SquadTabListItem::ExpandItemCoroutine()
{
    ScaleTo(m_expandSize);
    RefitCollider();
    co_yield objrt::New<VE::WaitForSeconds>(m_expandDuration);
    PostExpand();
}

void SquadTabListItem::PostExpand()
{
    if (Alive(m_bgSprite))
        VantaExtensions::GeneralExtensions::SetSprite(m_bgSprite, String::NewUtf8("small_tab_selected"), true, 0);
    if (Alive(m_labelSquadTab))
    {
        Ref<String> squad = SqlText::LoadSqlText(String::NewUtf8("SQUAD_TEXT"), get_gameObject());
        m_labelSquadTab->set_text(String::NewUtf8(objrt::ToUtf8(squad) + " " + std::to_string(m_dataIndex + 1)));
        // The localized word can be of any length, so the label is constrained after each change
        // of its text.
        VantaExtensions::GeneralExtensions::ConstraintSize(m_labelSquadTab, 0, 0);
    }
    RefitCollider();
}

void SquadTabListHandler::ctor()
{
    UIExpandList::ctor();
}

void SquadTabListHandler::Wire(bool add)
{
    // The delegate is made once and kept, so that disabling the list removes the same handler that
    // enabling it added.
    if (!m_onItemSelected)
        m_onItemSelected = objrt::NewDelegate<UlviAction>(Ref<SquadTabListHandler>(this),
                                                          &SquadTabListHandler::OnItemSelected);
    objrt::SetHandler(add, SquadTabListItem::S().OnItemIsSelected, m_onItemSelected);
}

void SquadTabListHandler::CreateList(int32_t displayCount, int32_t realCount, ListType listType, bool isLoop)
{
    BaseUIList::CreateList(displayCount, realCount, kGapSize, listType, isLoop);
}

// The index counts positions in m_createdItems. The first pass finds the chosen tab and gives tabs
// without a list this one; the second closes the others. The chosen tab is expanded last.
void SquadTabListHandler::ExpandOnly(int32_t index)
{
    if (!m_createdItems)
        return;
    Ref<SquadTabListItem> chosen = nullptr;
    for (int32_t i = 0; i < m_createdItems->get_Count(); ++i)
    {
        Ref<VE::GameObject> go = m_createdItems->get_Item(i);
        Ref<SquadTabListItem> tab = Alive(go) ? go->GetComponent<SquadTabListItem>() : nullptr;
        if (!Alive(tab))
            continue;
        // A tab resizes through the list that made it.
        if (!Alive(tab->m_List))
            tab->m_List = get_gameObject();
        if (i == index)
            chosen = tab;
    }
    // Nothing has been closed yet at this point, so an index with no live tab, say 7 in a row of
    // five, leaves the row as it looks now.
    if (!Alive(chosen))
        return;
    for (int32_t i = 0; i < m_createdItems->get_Count(); ++i)
    {
        Ref<VE::GameObject> go = m_createdItems->get_Item(i);
        Ref<SquadTabListItem> tab = Alive(go) ? go->GetComponent<SquadTabListItem>() : nullptr;
        if (Alive(tab) && i != index)
            tab->CloseItem();
    }
    chosen->ExpandItem();
}

void SquadTabListHandler::CreateListWithSquadIndex(int32_t squadIndex, int32_t displayCount, int32_t realCount,
                                                   ListType listType, bool isLoop)
{
    // The tabs must exist before ExpandOnly, which walks the created items and does nothing
    // without them.
    BaseUIList::CreateList(displayCount, realCount, kGapSize, listType, isLoop);
    m_selectedItemIndex = squadIndex;
    ExpandOnly(squadIndex);
}

void SquadTabListHandler::OnItemSelected(Ref<objrt::Array<Ref<System::Object>>> param)
{
    // A touch during a resize is dropped, so m_selectedItemIndex keeps the earlier tab and no
    // second resize starts over the running one. The payload checks keep the unboxing below from
    // reading a missing element.
    if (get_isResizing() || !param || param->Length() < 1 || !(*param)[0])
        return;
    m_selectedItemIndex = objrt::Unbox<int32_t>((*param)[0]);
    ExpandOnly(m_selectedItemIndex);
}
}

using namespace objrt::attrs;

OBJRT_REGISTER(game::SquadTabListItem, "", "SquadTabListItem")
{
    using T = game::SquadTabListItem;
    // The event belongs to the class, not to one tab, so the list subscribes once instead of once
    // per tab.
    c.StaticField("OnItemIsSelected", &T::Statics::OnItemIsSelected, Public);
    c.Field("m_isExpanded", &T::m_isExpanded, Private | NotSerialized);
    c.Field("m_selectIdx", &T::m_selectIdx, Private | NotSerialized);
    c.Field("m_bgSprite", &T::m_bgSprite, Public);
    c.Field("m_labelSquadTab", &T::m_labelSquadTab, Public);
    c.Ctor(&T::ctor);
    c.Method("InitItem", &T::InitItem, Public);
    c.Method("UpdateItem", &T::UpdateItem, Public);
    c.Method("ExpandItem", &T::ExpandItem, Public);
    c.Method("CloseItem", &T::CloseItem, Public);
    c.Method("OnThisItemSelected", &T::OnThisItemSelected, Public);
    c.Method("ExpandItemCoroutine", &T::ExpandItemCoroutine, Public);
    c.Method("CloseItemCoroutine", &T::CloseItemCoroutine, Public);
    c.Method("PostExpand", &T::PostExpand, Public);
    c.Property("isExpanded", &T::get_isExpanded, nullptr, Public);
    c.Property("selectIdx", &T::get_selectIdx, nullptr, Public);
}

OBJRT_REGISTER(game::SquadTabListHandler, "", "SquadTabListHandler")
{
    using T = game::SquadTabListHandler;
    c.Field("m_selectedItemIndex", &T::m_selectedItemIndex, Private | NotSerialized);
    c.Field("m_onItemSelected", &T::m_onItemSelected, Private | NotSerialized);
    c.Ctor(&T::ctor);
    c.Method("OnEnable", &T::OnEnable, Private);
    c.Method("OnDisable", &T::OnDisable, Private);
    c.Method("Init", &T::Init, Public);
    c.Method("CreateListWithSquadIndex", &T::CreateListWithSquadIndex, Public);
    c.Method<void(int32_t, int32_t, game::ListType, bool)>("CreateList", &T::CreateList, Public);
    c.Method("RefreshListContent", &T::RefreshListContent, Public);
    c.Method("OnItemSelected", &T::OnItemSelected, Public);
    // Read-only: the selection changes through a tab's event or through CreateListWithSquadIndex.
    c.Property("SelectedItemIndex", &T::get_SelectedItemIndex, nullptr, Public);
}
