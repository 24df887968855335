/*
 * Runs the avatar chooser: a recycled grid of unit thumbnails, its cells, and the popup layer
 * around them. The layer's Init calls InitList, which makes one entry per unit in the unit table,
 * and the pooled cells then read those entries by index. The isSelected flags on the entries carry
 * the selection, since a cell is reused for other entries and repaints its highlight from the
 * flag. A tap raises OnUnitSelected, which the list hears while it is enabled, then stores the
 * avatar with the player, announces the change and closes the popup.
 */
#include "game/screens/menus/PlayerAvatarEditLayerHandler.h"

#include "api/GameObject.h"
#include "game/base/Alive.h"
#include "game/base/CompositeTasks.h"
#include "game/base/Service.h"
#include "game/battle/data/MorvaCommon.h"
#include "game/content/MorvaExtensions.h"
#include "game/content/UnitAssetService.h"
#include "game/data/meta/GameMetaManager.h"
#include "game/data/player/GamePlayer.h"
#include "game/data/records/PlayableUnitRecords.h"
#include "game/ui/PopupService.h"
#include "game/widgets/UILabel.h"
#include "game/widgets/UIPanel.h"
#include "game/widgets/UISprite.h"
#include "game/widgets/UITexture.h"

namespace game
{
using objrt::Ref;
using System::String;
using Args = Ref<objrt::Array<Ref<System::Object>>>;

namespace
{
void AvatarCloseAnimated()
{
    if (Ref<PopupService> popups = UlviBase::Service::Get<PopupService>())
        popups->CloseTopestAnimatedPopup(false, false);
}

// An event that nobody has subscribed to is null, so the raising goes through this check.
void AvatarRaise(const Ref<UlviAction>& action, Args args)
{
    if (action)
        action->Invoke(args);
}
}

void PlayerAvatarEditListHandler::ctor()
{
    MultiDimensionList::ctor();
    // An empty list from the start, because RefreshList and OnSelectUnit read its count without a
    // null check.
    m_dataList = objrt::New<Entries>();
}

void PlayerAvatarEditListHandler::InitList()
{
    // A new list each time, so a repeated call does not double the entries.
    m_dataList = objrt::New<Entries>();
    Ref<GamePlayer> player = GameUtility::GetGamePlayer();
    // Zero stands for having no player; no entry is flagged then, unless a unit has that id.
    m_selectedUnitID = player ? player->player_avatar_id : 0;
    Ref<UlviBase::MetaTable<MPlayerUnitData>> units;
    if (Ref<GameMetaManager> manager = GameUtility::GetMetaManager())
    {
        // A failed table lookup is swallowed: units stays null and the grid comes up empty,
        // instead of the exception leaving the layer's Init half done.
        try
        {
            units = manager->GetMetaTable<UlviBase::MetaTable<MPlayerUnitData>>("unit_data");
        }
        catch (const objrt::ManagedException&)
        {
        }
    }
    if (units && units->data)
        for (auto entry : *units->data)
            if (entry.value)
            {
                const int32_t id = static_cast<int32_t>(entry.value->get_ID());
                Ref<PlayerAvatarItemData> item = objrt::New<PlayerAvatarItemData>(id);
                // Flags the player's present avatar, so its cell comes up highlighted when it is
                // first populated.
                item->isSelected = id == m_selectedUnitID;
                m_dataList->Add(item);
            }
    // The clip range and the position are recorded before RefreshList builds the grid, so that
    // ResetPosition can bring both back.
    m_UIPanel = GetComponent<UIPanel>();
    if (Alive(m_UIPanel))
        m_defaultClipRange = m_UIPanel->get_clipRange();
    m_defaultPosition = get_transform()->get_localPosition();
    SetDefaultValues();
    RefreshList();
}

void PlayerAvatarEditListHandler::ResetPosition()
{
    // The panel is unknown until InitList has run, so defaults that were not recorded yet are not
    // applied.
    if (!Alive(m_UIPanel))
        return;
    m_UIPanel->set_clipRange(m_defaultClipRange);
    get_transform()->set_localPosition(m_defaultPosition);
}

void PlayerAvatarEditListHandler::RefreshList()
{
    // The entries travel in slot 0 of a one-element array, the slot that the cell's SetData
    // unpacks.
    auto data = ListRecycling::Data::New(1);
    (*data)[0] = m_dataList;
    SetData(data);
    // The first number is the pool, items per row times visible rows, and the second is the number
    // of entries. With 4 per row and 5 visible rows, 20 cells serve a list of 20 entries or of
    // 200.
    CreateList(m_numItemPerRow * m_visibleRow, m_dataList->get_Count(), m_numItemPerRow, ITEM_WIDTH, ITEM_HEIGHT,
               ListType::Vertical, false);
    if (Alive(m_listItemTemplate))
        m_listItemTemplate->SetActive(false);
}

void PlayerAvatarEditListHandler::RefreshListContent(int32_t index)
{
    Ref<VantaEngine::GameObject> go = ListRecycling::At(m_createdItems, index);
    if (Alive(go))
        if (Ref<PlayerAvatarEditItemHandler> item = go->GetComponent<PlayerAvatarEditItemHandler>(); Alive(item))
        {
            // The cell gets the current list before the base class call, so a repaint made by that
            // call reads the current entries.
            auto data = ListRecycling::Data::New(1);
            (*data)[0] = m_dataList;
            item->SetData(data);
        }
    MultiDimensionList::RefreshListContent(index);
}

void PlayerAvatarEditListHandler::OnEnable()
{
    // Made once and kept, so that OnDisable removes the very delegate that was added here and
    // later enables reuse it.
    if (!m_onSelect)
        m_onSelect = objrt::NewDelegate<UlviAction>(Ref<PlayerAvatarEditListHandler>(this),
                                                     &PlayerAvatarEditListHandler::OnSelectUnit);
    objrt::AddHandler(PlayerAvatarEditItemHandler::S().OnUnitSelected, m_onSelect);
}

void PlayerAvatarEditListHandler::OnDisable()
{
    // The event is static and outlives the list; left subscribed, a disabled list would go on
    // being called.
    if (m_onSelect)
        objrt::RemoveHandler(PlayerAvatarEditItemHandler::S().OnUnitSelected, m_onSelect);
}

void PlayerAvatarEditListHandler::OnSelectUnit(Args args)
{
    // Expects the unit id in slot 0 and the tapped cell in slot 1, as OnUnitClicked packs them.
    if (!args || args->Length() < 2)
        return;
    const int32_t id = objrt::Unbox<int32_t>((*args)[0]);
    Ref<PlayerAvatarEditItemHandler> item = (*args)[1].As<PlayerAvatarEditItemHandler>();
    // Rewrites every flag, so the old choice is cleared even when no cell shows it at the moment.
    // Going from unit 12 to unit 30 clears the flag of 12 and sets that of 30 in the same pass.
    for (int32_t i = 0; i < m_dataList->get_Count(); ++i)
        if (Ref<PlayerAvatarItemData> entry = m_dataList->get_Item(i))
            entry->isSelected = entry->imageID == id;
    if (Alive(previousItem))
        previousItem->Deselect();
    previousItem = item;
    // The layer's OnCloseClicked stores this id with the player.
    m_selectedUnitID = id;
}

void PlayerAvatarEditItemHandler::InitItem(Vector3 startPos, int32_t index, int32_t poolRows, int32_t itemsPerRow,
                                           int32_t dataCount, int32_t widthGap, int32_t heightGap, ListType listType,
                                           bool loop)
{
    // The base call comes first, so that m_dataIndex is read only after the item has been set up.
    MultiDimensionListItem::InitItem(startPos, index, poolRows, itemsPerRow, dataCount, widthGap, heightGap, listType,
                                     loop);
    PopulateData(m_dataIndex);
}

void PlayerAvatarEditItemHandler::UpdateItem(int32_t index)
{
    MultiDimensionListItem::UpdateItem(index);
    PopulateData(index);
}

void PlayerAvatarEditItemHandler::SetData(Ref<ListRecycling::Data> data)
{
    // A null or empty array leaves the cell with the list it already had.
    if (data && data->Length() > 0)
        m_unitList = (*data)[0].As<PlayerAvatarEditListHandler::Entries>();
}

void PlayerAvatarEditItemHandler::PopulateData(int32_t index)
{
    // Switched off before the early returns, so a reused cell that gets no entry does not keep the
    // highlight of its former one.
    if (Alive(m_highlight))
        m_highlight->get_gameObject()->SetActive(false);
    // An index can lie past the end when the last row is not full: 10 entries at 4 per row leave
    // places 10 and 11 without one.
    if (!m_unitList || index < 0 || index >= m_unitList->get_Count())
        return;
    Ref<PlayerAvatarItemData> entry = m_unitList->get_Item(index);
    if (!entry)
        return;
    m_unitID = entry->imageID;
    if (Alive(m_imgIcon))
    {
        m_iconTasks = objrt::New<UlviBase::SeriesTasks>(Ref<VantaEngine::RiziBehaviour>(this));
        // The grid offers every unit kind, most of them not the player's: a thumbnail nothing
        // has fetched yet is fetched first.
        Ref<UnitAssetService> assets = UlviBase::Service::Get<UnitAssetService>();
        const uint32_t id = static_cast<uint32_t>(m_unitID);
        // Ids of zero or below skip the fetch; as an unsigned number, -1 would ask for unit
        // 4294967295.
        if (assets && m_unitID > 0 && !VantaEngine::Object::op_Implicit(assets->getAsset(id, UNIT_ASSET_TYPE::THUMB)))
            m_iconTasks->addTask(Ref<System::Collections::IEnumerator>(
                assets->loadSingleUnitFlow(id, static_cast<int32_t>(UNIT_ASSET_TYPE::THUMB))));
        // Added after the fetch, as the series runs its tasks in turn and the texture can be set
        // only once the thumbnail is there.
        m_iconTasks->addTask(
            Ref<System::Collections::IEnumerator>(MorvaCommon::SetUnitIconTextureCoroutine(m_imgIcon, m_unitID)));
        m_iconTasks->Start();
    }
    if (Alive(m_highlight) && entry->isSelected)
        m_highlight->get_gameObject()->SetActive(true);
}

void PlayerAvatarEditItemHandler::OnUnitClicked()
{
    auto args = objrt::Array<Ref<System::Object>>::New(2);
    (*args)[0] = objrt::Box(m_unitID);
    (*args)[1] = Ref<System::Object>(Ref<PlayerAvatarEditItemHandler>(this));
    // The list's OnSelectUnit runs inside this call and takes the highlight off the former cell.
    // The cell's own highlight therefore goes on afterwards; the other way round, tapping the same
    // cell twice would leave it dark.
    AvatarRaise(S().OnUnitSelected, args);
    if (Alive(m_highlight))
        m_highlight->get_gameObject()->SetActive(true);
    // Stored before OnPlayerAvatarChanged is raised, because that event carries an empty array and
    // a listener has to read the new avatar from the player.
    if (Ref<GamePlayer> player = GameUtility::GetGamePlayer())
        player->SetPlayerAvatar(m_unitID);
    AvatarRaise(S().OnPlayerAvatarChanged, objrt::Array<Ref<System::Object>>::New(0));
    AvatarCloseAnimated();
}

void PlayerAvatarEditItemHandler::Deselect()
{
    if (Alive(m_highlight))
        m_highlight->get_gameObject()->SetActive(false);
}

void PlayerAvatarEditLayerHandler::Init()
{
    if (Alive(m_playerAvatarData))
        m_playerAvatarData->InitList();
    using VantaExtensions::MorvaExtensions;
    MorvaExtensions::SetLocalizedSqlText(m_editAvatarTitle, String::NewUtf8("AVATAR_EDIT_TEXT"), false, nullptr);
    MorvaExtensions::SetLocalizedSqlText(m_editAvatarDesc, String::NewUtf8("AVATAR_CHOOSE_TEXT"), false, nullptr);
}

void PlayerAvatarEditLayerHandler::OnCloseClicked()
{
    // Without a tap this is still the id that InitList read from the player, so closing writes the
    // same avatar back.
    if (Alive(m_playerAvatarData))
        if (Ref<GamePlayer> player = GameUtility::GetGamePlayer())
            player->SetPlayerAvatar(m_playerAvatarData->m_selectedUnitID);
    // An event of this name is registered on both the cell and the layer. This raises the layer's
    // and OnUnitClicked the cell's, so a listener to one does not hear the other.
    AvatarRaise(S().OnPlayerAvatarChanged, objrt::Array<Ref<System::Object>>::New(0));
    AvatarCloseAnimated();
}
}

using namespace objrt::attrs;

OBJRT_REGISTER(game::PlayerAvatarItemData, "", "PlayerAvatarItemData")
{
    using T = game::PlayerAvatarItemData;
    c.Field("imageID", &T::imageID, Public);
    c.Field("isSelected", &T::isSelected, Public);
    c.Ctor(&T::ctor);
}

OBJRT_REGISTER(game::PlayerAvatarEditListHandler, "", "PlayerAvatarEditListHandler")
{
    using T = game::PlayerAvatarEditListHandler;
    // The fields marked NotSerialized in this block are working state, filled in at run time by
    // InitList, OnEnable and OnSelectUnit.
    c.Field("m_dataList", &T::m_dataList, Private | NotSerialized);
    c.Field("m_selectedUnitID", &T::m_selectedUnitID, Private | NotSerialized);
    c.Field("previousItem", &T::previousItem, Private | NotSerialized);
    c.Field("m_UIPanel", &T::m_UIPanel, Private | NotSerialized);
    c.Field("m_defaultPosition", &T::m_defaultPosition, Private | NotSerialized);
    c.Field("m_defaultClipRange", &T::m_defaultClipRange, Private | NotSerialized);
    c.Method("ResetPosition", &T::ResetPosition, Public);
    c.Field("m_onSelect", &T::m_onSelect, Private | NotSerialized);
    c.Ctor(&T::ctor);
    c.Method("InitList", &T::InitList, Public);
    c.Method("RefreshList", &T::RefreshList, Public);
    c.Method("RefreshListContent", &T::RefreshListContent, Public | Virtual);
    c.Method("OnEnable", &T::OnEnable, Public | Virtual);
    c.Method("OnDisable", &T::OnDisable, Public | Virtual);
    c.Method("OnSelectUnit", &T::OnSelectUnit, Public);
    c.Method("GetDataList", &T::GetDataList, Public);
    c.Property("CurrentSelectedUnit", &T::get_CurrentSelectedUnit, nullptr, Public);
}

OBJRT_REGISTER(game::PlayerAvatarEditItemHandler, "", "PlayerAvatarEditItemHandler")
{
    using T = game::PlayerAvatarEditItemHandler;
    c.StaticField("OnUnitSelected", &T::Statics::OnUnitSelected, Public);
    c.StaticField("OnPlayerAvatarChanged", &T::Statics::OnPlayerAvatarChanged, Public);
    c.Field("m_highlight", &T::m_highlight, Public);
    c.Field("m_imgIcon", &T::m_imgIcon, Public);
    c.Field("m_unitList", &T::m_unitList, Private | NotSerialized);
    c.Field("m_unitID", &T::m_unitID, Private | NotSerialized);
    c.Field("m_iconTasks", &T::m_iconTasks, Private | NotSerialized);
    c.Ctor(&T::ctor);
    c.Method("UpdateItem", &T::UpdateItem, Public | Virtual);
    c.Method("SetData", &T::SetData, Public | Virtual);
    c.Method("PopulateData", &T::PopulateData, Public);
    c.Method("OnUnitClicked", &T::OnUnitClicked, Public);
    c.Method("Deselect", &T::Deselect, Public);
}

OBJRT_REGISTER(game::PlayerAvatarEditLayerHandler, "", "PlayerAvatarEditLayerHandler")
{
    using T = game::PlayerAvatarEditLayerHandler;
    c.StaticField("OnPlayerAvatarChanged", &T::Statics::OnPlayerAvatarChanged, Public);
    c.Field("m_playerAvatarData", &T::m_playerAvatarData, Public);
    c.Field("m_editAvatarTitle", &T::m_editAvatarTitle, Public);
    c.Field("m_editAvatarDesc", &T::m_editAvatarDesc, Public);
    c.Method("Init", &T::Init, Public);
    c.Method("OnCloseClicked", &T::OnCloseClicked, Public);
}
