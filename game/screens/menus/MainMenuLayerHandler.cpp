/*
 * Turns main menu taps into popup service calls and runs the grid list with its selectable items.
 * The layer's button methods look up the service on each tap and do nothing without it. The grid
 * side works through a static event: an item sends its index, and a list listens from OnEnable
 * until OnDisable. InitMainMenuUI creates the grid, after which InitItem and UpdateItem keep an
 * object's index and name in step.
 */
#include "game/screens/menus/MainMenuLayerHandler.h"

#include "api/GameObject.h"
#include "game/base/Alive.h"
#include "game/base/Service.h"
#include "game/ui/Extensions.h"
#include "game/ui/PopupService.h"
#include "objrt/fmt.h"

namespace game
{
using objrt::Ref;
using System::String;

namespace
{
// The service is looked up afresh on each call and not cached. The result can be null, so callers
// test it.
Ref<PopupService> MenuPopups()
{
    return UlviBase::Service::Get<PopupService>();
}
}

void MainMenuLayerHandler::OnPlayerProfileClicked()
{
    // One reference serves both calls, so the header title does not change unless the profile
    // layer has been asked for too.
    Ref<PopupService> popups = MenuPopups();
    if (!popups)
        return;
    popups->ShowPlayerProfileLayer();
    popups->ChangeHeaderLayerTitle(String::NewUtf8("Player Profile"));
}

void MainMenuLayerHandler::OnSettingsClicked()
{
    if (Ref<PopupService> popups = MenuPopups())
        popups->ShowSettingsMenuPopup();
}

void MainMenuLayerHandler::OnUnitGalleryClicked()
{
    Ref<PopupService> popups = MenuPopups();
    if (!popups)
        return;
    // Open popups are closed before the tester is shown; in the opposite order the closing call
    // would follow it and could take it down as well.
    popups->CloseAllPopups();
    popups->ShowUnitTester();
}

void MainMenuLayerHandler::ShowUnderConstruction()
{
    // The item gallery, help and redemption buttons all end here, so a change to this message
    // shows up on all three.
    if (Ref<PopupService> popups = MenuPopups())
        popups->ShowGeneralInfoPopup(String::NewUtf8("In Progress"),
                                     String::NewUtf8("This page is currently still under construction!"),
                                     String::Empty(), false, nullptr, false);
}

void MainMenuLayerHandler::OnItemGalleryClicked()
{
    ShowUnderConstruction();
}

void MainMenuLayerHandler::OnComboListClicked()
{
    if (Ref<PopupService> popups = MenuPopups())
        popups->ShowComboListPopup();
}

void MainMenuLayerHandler::OnHelpFAQClicked()
{
    ShowUnderConstruction();
}

void MainMenuLayerHandler::OnRedemptionClicked()
{
    ShowUnderConstruction();
}

void MainMenuLayerHandler::OnCreditsClicked()
{
    if (Ref<PopupService> popups = MenuPopups())
        popups->ShowCreditsInfoPopup();
}

void MainMenuListHandler::ctor()
{
    MultiDimensionList::ctor();
    // The four lists start empty instead of null, so the getters have a list to return as soon as
    // construction is done.
    m_labelList = objrt::New<Strings>();
    m_iconSpriteList = objrt::New<Strings>();
    m_bgSpriteList = objrt::New<Strings>();
    m_buttonActionList = objrt::New<Strings>();
}

void MainMenuListHandler::OnEnable()
{
    // Created on the first enable and reused afterwards, since removal needs the same delegate
    // that was added.
    if (!m_selectedHandler)
        m_selectedHandler = objrt::NewDelegate<UlviAction>(this, &MainMenuListHandler::highlightSelectedItem);
    // The event belongs to the item class and not to one grid, so this list hears a selection from
    // any MainMenuItemHandler.
    MainMenuItemHandler::add_onItemIsSelected(m_selectedHandler);
}

void MainMenuListHandler::OnDisable()
{
    // A null handler means OnEnable has not run, so there is nothing to remove.
    if (m_selectedHandler)
        MainMenuItemHandler::remove_onItemIsSelected(m_selectedHandler);
}

void MainMenuListHandler::InitMainMenuUI()
{
    // Sizes and gaps are read from the fields at this call, so they need their values beforehand;
    // the constructor in this class fills just the string lists.
    CreateList(m_dragPanelCount, m_shopListSize, m_mainMenuItemPerRow, m_mainMenuWidthGap, m_mainMenuHeightGap,
               ListType::Horizontal, false);
}

void MainMenuListHandler::highlightSelectedItem(Ref<objrt::Array<Ref<System::Object>>> args)
{
    if (args && args->Length() > 0)
        [[maybe_unused]] Ref<System::Object> index = (*args)[0];
}

// Sets both index fields and the object's name together: index 7 gives an object named "7".
// Setting one index elsewhere would let the name and the index sent on selection drift apart.
void MainMenuItemHandler::NameAfter(int32_t index)
{
    m_dataIndex = index;
    m_currentIndex = index;
    get_gameObject()->set_name(objrt::fmt::ToString(index));
}

void MainMenuItemHandler::InitItem(Vector3 startPos, int32_t index, int32_t poolRows, int32_t itemsPerRow,
                                   int32_t dataCount, int32_t widthGap, int32_t heightGap, ListType listType, bool loop)
{
    // Index and name are set before the base call, so base code that runs from there already meets
    // the new values.
    NameAfter(index);
    MultiDimensionListItem::InitItem(startPos, index, poolRows, itemsPerRow, dataCount, widthGap, heightGap, listType,
                                     loop);
}

void MainMenuItemHandler::UpdateItem(int32_t index)
{
    // When an object moves to another entry, just its index and name change; the base version is
    // not called.
    NameAfter(index);
}

void MainMenuItemHandler::OnThisItemSelected()
{
    // The index is boxed into slot 0, the place where highlightSelectedItem reads it. It is the
    // index last set by NameAfter, so a reused object reports its present entry.
    auto args = objrt::Array<Ref<System::Object>>::New(1);
    (*args)[0] = objrt::Box(m_currentIndex);
    VantaExtensions::DelegateExtensions::InvokeEvent(S().onItemIsSelected, args);
}
}

using namespace objrt::attrs;

OBJRT_REGISTER(game::MainMenuLayerHandler, "", "MainMenuLayerHandler")
{
    using T = game::MainMenuLayerHandler;
    c.Method("OnEnable", &T::OnEnable, Private);
    c.Method("OnDisable", &T::OnDisable, Private);
    c.Method("OnPlayerProfileClicked", &T::OnPlayerProfileClicked, Public);
    c.Method("OnSettingsClicked", &T::OnSettingsClicked, Public);
    c.Method("OnUnitGalleryClicked", &T::OnUnitGalleryClicked, Public);
    c.Method("OnItemGalleryClicked", &T::OnItemGalleryClicked, Public);
    c.Method("OnComboListClicked", &T::OnComboListClicked, Public);
    c.Method("OnHelpFAQClicked", &T::OnHelpFAQClicked, Public);
    c.Method("OnRedemptionClicked", &T::OnRedemptionClicked, Public);
    c.Method("OnCreditsClicked", &T::OnCreditsClicked, Public);
}

OBJRT_REGISTER(game::MainMenuListHandler, "", "MainMenuListHandler")
{
    using T = game::MainMenuListHandler;
    c.Field("m_shopListSize", &T::m_shopListSize, Public);
    c.Field("m_dragPanelCount", &T::m_dragPanelCount, Public);
    c.Field("m_mainMenuItemPerRow", &T::m_mainMenuItemPerRow, Public);
    c.Field("m_mainMenuVisibleRow", &T::m_mainMenuVisibleRow, Public);
    c.Field("m_mainMenuWidthGap", &T::m_mainMenuWidthGap, Public);
    c.Field("m_mainMenuHeightGap", &T::m_mainMenuHeightGap, Public);
    // These lists are built by the constructor and the handler by OnEnable, so none of them is
    // serialized.
    c.Field("m_labelList", &T::m_labelList, Private | NotSerialized);
    c.Field("m_iconSpriteList", &T::m_iconSpriteList, Private | NotSerialized);
    c.Field("m_bgSpriteList", &T::m_bgSpriteList, Private | NotSerialized);
    c.Field("m_buttonActionList", &T::m_buttonActionList, Private | NotSerialized);
    c.Field("m_selectedHandler", &T::m_selectedHandler, Private | NotSerialized);
    c.Ctor(&T::ctor);
    c.Method("Awake", &T::Awake, Private);
    c.Method("OnEnable", &T::OnEnable, Public | Virtual);
    c.Method("OnDisable", &T::OnDisable, Public | Virtual);
    c.Method("InitMainMenuUI", &T::InitMainMenuUI, Public);
    c.Method("highlightSelectedItem", &T::highlightSelectedItem, Private);
    // The getters are registered as plain methods under their full names, not as properties.
    c.Method("get_GetLabelData", &T::get_GetLabelData, Public);
    c.Method("get_GetIconData", &T::get_GetIconData, Public);
    c.Method("get_GetBackgroundData", &T::get_GetBackgroundData, Public);
    c.Method("get_GetButtonActionData", &T::get_GetButtonActionData, Public);
}

OBJRT_REGISTER(game::MainMenuItemHandler, "", "MainMenuItemHandler")
{
    using T = game::MainMenuItemHandler;
    // There is one delegate for the whole class, the same one that the add and remove methods
    // change.
    c.StaticField("onItemIsSelected", &T::Statics::onItemIsSelected, Public);
    c.Field("m_buttonObj", &T::m_buttonObj, Public);
    c.Field("m_iconSprite", &T::m_iconSprite, Public);
    c.Field("m_bgSprite", &T::m_bgSprite, Public);
    c.Field("m_iconLabel", &T::m_iconLabel, Public);
    c.Field("m_mainMenuListHandler", &T::m_mainMenuListHandler, Public);
    c.Field("m_labelList", &T::m_labelList, Private | NotSerialized);
    c.Field("m_iconSpriteList", &T::m_iconSpriteList, Private | NotSerialized);
    c.Field("m_bgSpriteList", &T::m_bgSpriteList, Private | NotSerialized);
    c.Field("m_buttonActionList", &T::m_buttonActionList, Private | NotSerialized);
    c.Ctor(&T::ctor);
    c.Method("InitItem", &T::InitItem, Public | Virtual);
    c.Method("UpdateItem", &T::UpdateItem, Public | Virtual);
    c.Method("PopulateData", &T::PopulateData, Public);
    c.Method("SetData", &T::SetData, Public | Virtual);
    c.Method("OnThisItemSelected", &T::OnThisItemSelected, Public);
    c.Method("add_onItemIsSelected", &T::add_onItemIsSelected, Public);
    c.Method("remove_onItemIsSelected", &T::remove_onItemIsSelected, Public);
}
