/*
 * Runs the village's resource upgrade popup as three classes joined by static events. The popup
 * hands four building ids to a horizontal list, and a row looks up its building, next level and
 * price from its index. A tap sends that index to the list, the list turns it into the row object,
 * and the popup compares the player's gold with the row's price before it opens the building
 * upgrade popup. On success the chosen row plays its effects and the list is built again. The list
 * and the popup listen only between OnEnable and OnDisable.
 */
#include "game/screens/village/ResourcePopupHandler.h"

#include "api/Transform.h"
#include "game/base/Alive.h"
#include "game/base/D.h"
#include "game/base/GameLoader.h"
#include "game/content/LocalizationService.h"
#include "game/content/MorvaExtensions.h"
#include "game/content/MorvaSoundService.h"
#include "game/content/SqlText.h"
#include "game/data/meta/GameMetaManager.h"
#include "game/data/player/GamePlayer.h"
#include "game/data/records/BuildingRecords.h"
#include "game/plugins/GeneralExtensions.h"
#include "game/screens/village/BuildingUpgradePopupHandler.h"
#include "game/ui/Extensions.h"
#include "game/ui/PopupService.h"
#include "game/widgets/UILabel.h"
#include "game/widgets/UISprite.h"
#include "game/widgets/UITweener.h"

#include <string>

namespace game
{
using objrt::Ref;
using System::String;
namespace VE = VantaEngine;

namespace
{
Ref<String> Str(const std::string& text)
{
    return String::NewUtf8(text);
}

// A null or destroyed object is skipped, so callers can pass widgets and effects without testing
// them first.
void Show(const Ref<VE::GameObject>& go, bool shown)
{
    if (Alive(go))
        go->SetActive(shown);
}

// Switches the whole GameObject that carries the component, so anything else on that object is
// shown or hidden with it.
template <class C> void Show(const Ref<C>& component, bool shown)
{
    if (Alive(component))
        component->get_gameObject()->SetActive(shown);
}

// Copies a template into the same spot under the same parent and activates the copy even when the
// template is hidden. The source must be alive because it is used at once; the result may not be,
// so callers test it.
Ref<VE::GameObject> CloneBeside(const Ref<VE::GameObject>& source)
{
    Ref<VE::Transform> from = source->get_transform();
    Ref<VE::GameObject> clone =
        VE::Object::Instantiate(source, from->get_position(), from->get_rotation()).As<VE::GameObject>();
    if (!Alive(clone))
        return clone;
    // The parent is set before the scale because localScale is relative to the parent. Copied the
    // other way round, the scale could come out different once the copy is moved under it.
    clone->get_transform()->set_parent(from->get_parent());
    clone->get_transform()->set_position(from->get_position());
    clone->get_transform()->set_localScale(from->get_localScale());
    clone->SetActive(true);
    return clone;
}
} // namespace

// ---------------------------------------------------------------- a row

void ResourceUpgradeItemHandler::InitItem(Vector3 parentStartPos, int32_t index, int32_t totalCreatedItem,
                                          int32_t totalRealItem, int32_t itemSize, ListType listType, bool loop)
{
    // The index is stored first because OnUpgradeClicked later sends this field, not the object's
    // name, to identify the row.
    m_dataIndex = index;
    get_gameObject()->set_name(Str(std::to_string(index)));
    UIObjectListItem::InitItem(parentStartPos, index, totalCreatedItem, totalRealItem, itemSize, listType, loop);
    // Both effect objects serve as templates: ShowUpgradeAnimation shows activated copies, so the
    // originals stay hidden.
    Show(m_upgradeTextFX, false);
    Show(m_upgradeFX, false);
    // Reads m_buildingIDList, so SetData has to run before InitItem. Without the list the row logs
    // an error and stays unfilled.
    PopulateData(index);
}

// Takes the id list from slot 0, which is where RefreshList puts it. A null or empty array leaves
// the earlier list in place.
void ResourceUpgradeItemHandler::SetData(Ref<ListRecycling::Data> data)
{
    if (data && data->Length() > 0)
        m_buildingIDList = (*data)[0].As<Ids>();
}

// Gives the row a new index and a matching object name only. Labels, price and building stay as
// the last PopulateData left them.
void ResourceUpgradeItemHandler::UpdateItem(int32_t index)
{
    m_dataIndex = index;
    get_gameObject()->set_name(Str(std::to_string(index)));
}

// Goes from row index to building id, then to the meta record, then to the player's own building,
// and fills the widgets from that. If the loader, record or player is absent it returns before
// touching a widget.
void ResourceUpgradeItemHandler::PopulateData(int32_t currentIndex)
{
    if (!m_buildingIDList || currentIndex < 0 || currentIndex >= m_buildingIDList->get_Count())
    {
        ::D::Error(Str("Current Index >= buildingIDList"), false);
        return;
    }
    // The ids are stored as 4, 3, 2, 1, so index 0 yields id 4 and index 3 yields id 1.
    const int32_t id = m_buildingIDList->get_Item(currentIndex);
    Ref<UlviBase::GameLoader> loader = UlviBase::GameLoader::get_Instance();
    Ref<GameMetaManager> manager = loader ? loader->get_MetaDataManager().As<GameMetaManager>() : nullptr;
    Ref<GamePlayer> player = GameUtility::GetGamePlayer();
    Ref<MResourceBuilding> meta =
        manager ? manager->GetMetaObject(id, Str("resource_buildings")).As<MResourceBuilding>() : nullptr;
    if (!meta || !player)
        return;
    m_currentSelectedBuilding = player->GetResourceBuilding(meta);
    const int32_t level = m_currentSelectedBuilding->buildingLevel;
    // Both tables are indexed by id - 1 and must keep the same order. Id 4 reads entry 3, the
    // forest's text key and sprite.
    static const char* const kNames[] = {"VILLAGE_MINE_TEXT", "VILLAGE_RIVER_TEXT", "VILLAGE_FARM_TEXT",
                                         "VILLAGE_FOREST_TEXT"};
    static const char* const kSprites[] = {"image_resource_mine", "image_resource_river", "image_resource_farm",
                                           "image_resource_forest"};
    Ref<String> name = String::Empty();
    // An id outside 1 to 4 would read past the tables. It is logged instead, the name stays empty
    // and the sprite is left as it was.
    if (id >= 1 && id <= 4)
    {
        name = SqlText::LoadSqlText(Str(kNames[id - 1]), nullptr);
        if (Alive(m_resourceBuildingSprite))
            VantaExtensions::GeneralExtensions::SetSprite(m_resourceBuildingSprite, Str(kSprites[id - 1]), true, 0);
    }
    else
        ::D::Log(Str("none matching case for selected building id"), false);
    if (Alive(m_resourceBuildingLabel))
    {
        m_resourceBuildingLabel->set_text(name);
        VantaExtensions::GeneralExtensions::ConstraintSize(m_resourceBuildingLabel, 0, 0);
    }
    // A null next level means there is nothing left to buy, and the else branch then swaps the
    // price for the limit label. Both branches set the same widgets, because a row filled a second
    // time may have been in the other state.
    if (Ref<MResourceBuildingsData> next = m_currentSelectedBuilding->GetNextLevelData())
    {
        // Kept as a plain number because the popup compares it with the player's gold; the label
        // below holds only formatted text.
        m_upgradingCost = static_cast<uint32_t>(next->get_gold_to_level());
        Ref<String> caption = LocalizationService::GetLocalizedText(Str("VILLAGE_UPGRADE_TO_LEVEL_TEXT"), nullptr);
        // Shows the level being bought, not the current one: at level 3 the caption is followed by
        // a space and 4. A null caption counts as empty text.
        if (Alive(m_upgradeLabel))
            m_upgradeLabel->set_text(
                Str((caption ? objrt::ToUtf8(caption) : std::string()) + " " + std::to_string(level + 1)));
        if (Alive(m_upgradeValueLabel))
            m_upgradeValueLabel->set_text(
                VantaExtensions::GeneralExtensions::Format(objrt::Box(int64_t{next->get_gold_to_level()})));
        if (Alive(m_btnUpgrade))
            VantaExtensions::GeneralExtensions::SetButtonEnable(m_btnUpgrade, true, nullptr, false);
        Show(m_upgradeLimitLabel, false);
        Show(m_coinIcon, true);
        Show(m_upgradeValueLabel, true);
        Show(m_upgradeLabel, true);
    }
    else
    {
        if (Alive(m_btnUpgrade))
        {
            VantaExtensions::GeneralExtensions::SetButtonColor(m_btnUpgrade, VE::Color(0.5f, 0.5f, 0.5f, 1));
            VantaExtensions::GeneralExtensions::SetButtonEnable(m_btnUpgrade, false, nullptr, false);
        }
        Show(m_upgradeLimitLabel, true);
        Show(m_coinIcon, false);
        Show(m_upgradeValueLabel, false);
        Show(m_upgradeLabel, false);
    }
}

// Sends only the boxed index through the static event. The row needs no reference to its list, and
// the list finds the row again from the number.
void ResourceUpgradeItemHandler::OnUpgradeClicked()
{
    auto args = objrt::Array<Ref<System::Object>>::New(1);
    (*args)[0] = objrt::Box(m_dataIndex);
    VantaExtensions::DelegateExtensions::InvokeEvent(S().OnResourceBuildingUpgradeClicked, args);
}

// Starts two independent effects: a burst copy that is destroyed after 3 seconds, and a text copy
// that fades in and out over 2 seconds. Either one is skipped when its template is not alive.
void ResourceUpgradeItemHandler::ShowUpgradeAnimation()
{
    if (Alive(m_upgradeFX))
        if (Ref<VE::GameObject> burst = CloneBeside(m_upgradeFX); Alive(burst))
            VE::Object::Destroy(burst, 3.0f);
    if (Alive(m_upgradeTextFX))
        VantaExtensions::CoroutineExtensions::StartTask(this, DoUpgradeAnimation(m_upgradeTextFX, 1.0f));
}

objrt::Coro ResourceUpgradeItemHandler::DoUpgradeAnimation(Ref<VE::GameObject> upgradeObj, float duration)
{
    if (!Alive(upgradeObj))
        co_return;
    Ref<VE::GameObject> clone = CloneBeside(upgradeObj);
    if (!Alive(clone))
        co_return;
    // Destruction is scheduled up front, so the copy goes away even if the coroutine does not
    // reach its end. With a duration of 1 it lives 2 seconds, one for each fade.
    VE::Object::Destroy(clone, 2 * duration);
    // The zero-length tween puts alpha at 0 first, so that the timed tween has a known starting
    // point for its rise to 1.
    TweenAlpha::Begin(clone, 0.0f, 0.0f);
    TweenAlpha::Begin(clone, duration, 1.0f);
    co_yield objrt::New<VE::WaitForSeconds>(duration);
    // The copy can be destroyed during the wait, so it is tested again before the fade out is
    // started on it.
    if (!Alive(clone))
        co_return;
    TweenAlpha::Begin(clone, 0.0f, 1.0f);
    TweenAlpha::Begin(clone, duration, 0.0f);
    co_yield objrt::New<VE::WaitForSeconds>(duration);
}

void ResourceUpgradeItemHandler::InitLocalizedText()
{
    if (Alive(m_btnUpgradeLabel))
        VantaExtensions::MorvaExtensions::SetLocalizedSqlText(m_btnUpgradeLabel, Str("VILLAGE_UPGRADE_TEXT"), true,
                                                              nullptr);
}

// ---------------------------------------------------------------- the list

void ResourceUpgradeListHandler::OnEnable()
{
    // The delegate is kept in a field because OnDisable has to remove the same one that was added
    // here.
    m_onRowClicked = objrt::NewDelegate<UlviAction>(Ref<ResourceUpgradeListHandler>(this),
                                                    &ResourceUpgradeListHandler::OnUpgradeItemClicked);
    objrt::AddHandler(ResourceUpgradeItemHandler::S().OnResourceBuildingUpgradeClicked, m_onRowClicked);
}

void ResourceUpgradeListHandler::OnDisable()
{
    // The event is static and outlives this list, so a handler left on it would still be called
    // for a disabled list.
    objrt::RemoveHandler(ResourceUpgradeItemHandler::S().OnResourceBuildingUpgradeClicked, m_onRowClicked);
}

// Turns the row's index into the row's handler and passes that on. A missing argument, a list not
// yet created or an index out of range ends the call quietly.
void ResourceUpgradeListHandler::OnUpgradeItemClicked(Args param)
{
    if (!param || param->Length() < 1 || !(*param)[0] || !m_createdItems)
        return;
    const int32_t index = objrt::Unbox<int32_t>((*param)[0]);
    if (index < 0 || index >= m_createdItems->get_Count())
        return;
    // The data index is used as a position among the created rows. That fits because RefreshList
    // asks for as many rows as there are ids; with fewer rows than data the two could differ.
    Ref<VE::GameObject> row = m_createdItems->get_Item(index);
    // A row that is no longer alive is sent as null, which the popup's OnUpgradeClicked logs and
    // ignores.
    auto args = objrt::Array<Ref<System::Object>>::New(1);
    (*args)[0] = Alive(row) ? row->GetComponent<ResourceUpgradeItemHandler>() : nullptr;
    VantaExtensions::DelegateExtensions::InvokeEvent(S().OnUpgradeItemSelected, args);
}

void ResourceUpgradeListHandler::CreateList(int32_t displayCount, int32_t realCount, ListType listType, bool isloop)
{
    // The base list gets the width and gap as one item size, so a width of 300 and a gap of 20
    // make 320 per row.
    UIObjectList::CreateList(displayCount, realCount, m_widthSize + m_widthGapSize, listType, isloop);
}

// ---------------------------------------------------------------- the popup

void ResourcePopupHandler::ctor()
{
    VantaEngine::RiziBehaviour::ctor();
    m_buildingIDList = objrt::New<ResourceUpgradeItemHandler::Ids>();
    // This order is the order of the rows, from forest at index 0 to mine at index 3.
    for (int32_t id : {4, 3, 2, 1})
        m_buildingIDList->Add(id);
}

// Builds the rows from the id list, both on opening and after an upgrade, so levels and prices are
// read anew each time.
void ResourcePopupHandler::RefreshList()
{
    if (!Alive(m_resourceUpgradeListHandler))
        return;
    auto data = ListRecycling::Data::New(1);
    (*data)[0] = m_buildingIDList;
    // The data goes in before CreateList because the rows read the ids while they are being
    // initialised.
    m_resourceUpgradeListHandler->SetData(data);
    const int32_t n = m_buildingIDList->get_Count();
    m_resourceUpgradeListHandler->CreateList(n, n, ListType::Horizontal, false);
}

// Remembers the row and its building, then either reports too little gold or opens the upgrade
// popup. It only checks the price; no gold is taken here.
void ResourcePopupHandler::OnUpgradeClicked(Args param)
{
    Ref<ResourceUpgradeItemHandler> row =
        param && param->Length() > 0 ? (*param)[0].As<ResourceUpgradeItemHandler>() : nullptr;
    if (!Alive(row))
    {
        ::D::Error(Str("ResourceUpgradeHandler is null"), false);
        return;
    }
    m_selectedMenuItem = row;
    const uint32_t cost = row->m_upgradingCost;
    m_selectedBuilding = row->m_currentSelectedBuilding;
    Ref<GamePlayer> player = GameUtility::GetGamePlayer();
    Ref<PopupService> popups = Popups();
    if (!m_selectedBuilding || !player || !popups)
        return;
    // Gold equal to the price is enough: 500 against a price of 500 opens the upgrade popup, 499
    // shows the message.
    if (player->GetGold() < cost)
        popups->ShowGeneralInfoPopup(SqlText::LoadSqlText(Str("VILLAGE_INSUFFICIENT_GOLD_TEXT"), nullptr),
                                     SqlText::LoadSqlText(Str("VILLAGE_INSUFFICIENT_GOLD_MESSAGE_TEXT"), nullptr),
                                     nullptr, false, nullptr, false);
    else
        popups->ShowResourceUpgradePopup(static_cast<int32_t>(m_selectedBuilding->buildingId));
}

void ResourcePopupHandler::OnUpgradeSuccessful(Args)
{
    // The success event is static, so it can arrive when no row was chosen here or when the chosen
    // row is gone. Sound, effects and refresh are then all skipped.
    if (!Alive(m_selectedMenuItem))
        return;
    if (Ref<MorvaSoundService> sound = UlviBase::Service::Get<MorvaSoundService>())
        sound->playUISound(Str("V_UPGRADE"), SoundOpt::None, true, 1.0f, 1.0f, 128);
    // The effects start before RefreshList because they are cloned from the chosen row, and the
    // refresh creates the list anew.
    m_selectedMenuItem->ShowUpgradeAnimation();
    RefreshList();
}

void ResourcePopupHandler::OnCloseClicked()
{
    if (Ref<PopupService> popups = Popups())
    {
        // The navigation layer is brought back here because VillageUIHandler hides it when it
        // opens this popup.
        popups->CloseTopestAnimatedPopup(true, false);
        popups->ShowNavigationLayer(true);
    }
}

void ResourcePopupHandler::OnEnable()
{
    // Both delegates are stored so that OnDisable can take exactly these off the two static
    // events.
    Ref<ResourcePopupHandler> self(this);
    m_onUpgrade = objrt::NewDelegate<UlviAction>(self, &ResourcePopupHandler::OnUpgradeClicked);
    m_onUpgraded = objrt::NewDelegate<UlviAction>(self, &ResourcePopupHandler::OnUpgradeSuccessful);
    objrt::AddHandler(ResourceUpgradeListHandler::S().OnUpgradeItemSelected, m_onUpgrade);
    objrt::AddHandler(BuildingUpgradePopupHandler::S().OnUpgradeResourceBuilding, m_onUpgraded);
}

void ResourcePopupHandler::OnDisable()
{
    objrt::RemoveHandler(ResourceUpgradeListHandler::S().OnUpgradeItemSelected, m_onUpgrade);
    objrt::RemoveHandler(BuildingUpgradePopupHandler::S().OnUpgradeResourceBuilding, m_onUpgraded);
}
}

using namespace objrt::attrs;

// Registers the row under the names the runtime knows it by. Widgets and effect templates are
// public fields, while the price, building and id list are marked NotSerialized because SetData
// and PopulateData fill them at run time.
OBJRT_REGISTER(game::ResourceUpgradeItemHandler, "", "ResourceUpgradeItemHandler")
{
    using T = game::ResourceUpgradeItemHandler;
    c.StaticField("OnResourceBuildingUpgradeClicked", &T::Statics::OnResourceBuildingUpgradeClicked, Public);
    c.Field("m_resourceBuildingLabel", &T::m_resourceBuildingLabel, Public);
    c.Field("m_upgradeLabel", &T::m_upgradeLabel, Public);
    c.Field("m_upgradeValueLabel", &T::m_upgradeValueLabel, Public);
    c.Field("m_btnUpgradeLabel", &T::m_btnUpgradeLabel, Public);
    c.Field("m_upgradeLimitLabel", &T::m_upgradeLimitLabel, Public);
    c.Field("m_resourceBuildingSprite", &T::m_resourceBuildingSprite, Public);
    c.Field("m_btnUpgrade", &T::m_btnUpgrade, Public);
    c.Field("m_coinIcon", &T::m_coinIcon, Public);
    c.Field("m_upgradeFX", &T::m_upgradeFX, Public);
    c.Field("m_upgradeTextFX", &T::m_upgradeTextFX, Public);
    c.Field("m_upgradingCost", &T::m_upgradingCost, Private | NotSerialized);
    c.Field("m_currentSelectedBuilding", &T::m_currentSelectedBuilding, Private | NotSerialized);
    c.Field("m_buildingIDList", &T::m_buildingIDList, Private | NotSerialized);
    c.Ctor(&T::ctor);
    c.Method("InitItem", &T::InitItem, Public | Virtual);
    c.Method("SetData", &T::SetData, Public | Virtual);
    c.Method("UpdateItem", &T::UpdateItem, Public | Virtual);
    c.Method("PopulateData", &T::PopulateData, Public);
    c.Method("OnUpgradeClicked", &T::OnUpgradeClicked, Public);
    c.Method("ShowUpgradeAnimation", &T::ShowUpgradeAnimation, Public);
    c.Method("DoUpgradeAnimation", &T::DoUpgradeAnimation, Public);
    c.Method("InitLocalizedText", &T::InitLocalizedText, Public);
    // The nullptr takes the setter's place, so this property and the next can be read but not
    // assigned through the runtime.
    c.Property("GetUpgradingCost", &T::get_GetUpgradingCost, nullptr, Public);
    c.Property("GetSelectedBuilding", &T::get_GetSelectedBuilding, nullptr, Public);
}

OBJRT_REGISTER(game::ResourceUpgradeListHandler, "", "ResourceUpgradeListHandler")
{
    using T = game::ResourceUpgradeListHandler;
    c.StaticField("OnUpgradeItemSelected", &T::Statics::OnUpgradeItemSelected, Public);
    c.Field("m_widthSize", &T::m_widthSize, Public);
    c.Field("m_widthGapSize", &T::m_widthGapSize, Public);
    c.Field("m_selectedItemIndex", &T::m_selectedItemIndex, Private | NotSerialized);
    c.Field("m_onRowClicked", &T::m_onRowClicked, Private | NotSerialized);
    c.Ctor(&T::ctor);
    c.Method("OnEnable", &T::OnEnable, Private);
    c.Method("OnDisable", &T::OnDisable, Private);
    c.Method("OnUpgradeItemClicked", &T::OnUpgradeItemClicked, Public);
    c.Method("CreateList", &T::CreateList, Public);
    c.Property("SelectedItemIndex", &T::get_SelectedItemIndex, nullptr, Public);
}

// The list handler is the one field here without NotSerialized; the others are filled by the
// constructor, OnEnable or a tap.
OBJRT_REGISTER(game::ResourcePopupHandler, "", "ResourcePopupHandler")
{
    using T = game::ResourcePopupHandler;
    c.Field("m_selectedBuilding", &T::m_selectedBuilding, Private | NotSerialized);
    c.Field("m_selectedMenuItem", &T::m_selectedMenuItem, Private | NotSerialized);
    c.Field("m_resourceUpgradeListHandler", &T::m_resourceUpgradeListHandler, Public);
    c.Field("m_buildingIDList", &T::m_buildingIDList, Private | NotSerialized);
    c.Field("m_onUpgrade", &T::m_onUpgrade, Private | NotSerialized);
    c.Field("m_onUpgraded", &T::m_onUpgraded, Private | NotSerialized);
    c.Ctor(&T::ctor);
    c.Method("InitPopupBuilding", &T::InitPopupBuilding, Public);
    c.Method("RefreshList", &T::RefreshList, Public);
    c.Method("OnUpgradeClicked", &T::OnUpgradeClicked, Public);
    c.Method("OnUpgradeSuccessful", &T::OnUpgradeSuccessful, Public);
    c.Method("OnCloseClicked", &T::OnCloseClicked, Public);
    c.Method("OnEnable", &T::OnEnable, Private);
    c.Method("OnDisable", &T::OnDisable, Private);
}
