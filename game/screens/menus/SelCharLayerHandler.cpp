/*
 * Loads the assets of the offered units, fills the cards with them and opens the detail layer for
 * a tapped card. Start gathers the ids and LoadUnitPrefabData raises OnUnitsPrefabLoaded when the
 * loads are done; OnUnitsLoaded then gives each card its unit through initUnit. A card reports a
 * tap through onUnitClicked, which the screen answers in onCharacterSelected. Both events are
 * static and so shared by all instances, and the screen listens only between OnEnable and
 * OnDisable. SelCharUnitListHandler is a second way to fill such cards, with rows taken from a
 * squad's unit ids.
 */
#include "game/screens/menus/SelCharLayerHandler.h"

#include "game/base/D.h"
#include "game/battle/data/Squad.h"
#include "game/content/MorvaExtensions.h"
#include "game/content/MorvaSoundService.h"
#include "game/data/meta/GameConstant.h"
#include "game/data/meta/GameMetaManager.h"
#include "game/data/player/GamePlayer.h"
#include "game/data/records/UnitStatRecords.h"
#include "game/screens/menus/SelCharModel.h"
#include "game/widgets/UILabel.h"
#include "game/widgets/UISprite.h"
#include "objrt/box.h"

namespace game
{
using objrt::Coro;
using objrt::Ref;
using System::String;
namespace VE = VantaEngine;

namespace
{
// Wraps one value in the one-element array that the events and the list rows take as data; the
// receivers read it back from index 0.
Ref<objrt::Array<Ref<System::Object>>> SelCharArgs(const Ref<System::Object>& value)
{
    Ref<objrt::Array<Ref<System::Object>>> args = objrt::Array<Ref<System::Object>>::New(1);
    (*args)[0] = value;
    return args;
}
} // namespace

// ---- the card

void SelCharUnitItem::InitItem(Vector3 parentStartPos, int32_t index, int32_t totalCreatedItem, int32_t totalRealItem,
                               int32_t itemSize, ListType listType, bool loop)
{
    UIObjectListItem::InitItem(parentStartPos, index, totalCreatedItem, totalRealItem, itemSize, listType, loop);
    // Uses the id left by SetData, so SetData has to run before InitItem, or the card loads its
    // previous unit.
    initUnit(m_unitID);
}

void SelCharUnitItem::SetData(Ref<ListRecycling::Data> args)
{
    UIObjectListItem::SetData(args);
    // Only a boxed uint32_t passes this exact class test. A boxed int32_t would be ignored and the
    // former id kept, which is why RefreshListContent casts before it boxes.
    if (args && args->Length() > 0 && (*args)[0] && (*args)[0]->klass() == objrt::ClassOf<uint32_t>())
        m_unitID = objrt::Unbox<uint32_t>((*args)[0]);
}

void SelCharUnitItem::initUnit(uint32_t unitId)
{
    // Started before the record is looked up, so the model load does not depend on the record
    // being found.
    StartCoroutine(loadUnitCoroutine(unitId));
    Ref<GameMetaManager> manager = GameUtility::GetMetaManager();
    m_unitID = unitId;
    // Null when there is no meta manager or the object found is not an MUnit. The card then keeps
    // its former background and element text, but no longer its former record.
    m_unitMeta = manager ? manager->GetMetaObject(unitId, String::NewUtf8("unit_stats")).As<MUnit>() : nullptr;
    if (!m_unitMeta)
        return;
    struct Look
    {
        int32_t element;
        const char* sprite;
        const char* key;
    };
    // Maps the record's element to a background sprite and a text key: element 5 gives
    // "select_fire" and "FIRE_TEXT". A value outside 3 to 6 matches no row and leaves the card's
    // look unchanged.
    static const Look kLooks[] = {{3, "select_earth", "EARTH_TEXT"},
                                  {4, "select_air", "AIR_TEXT"},
                                  {5, "select_fire", "FIRE_TEXT"},
                                  {6, "select_water", "WATER_TEXT"}};
    for (const Look& look : kLooks)
        if (look.element == m_unitMeta->get_UnitElement())
        {
            if (Alive(m_bgSprite))
            {
                m_bgSprite->set_spriteName(String::NewUtf8(look.sprite));
                // Has to follow the name change, since it sizes the widget to the sprite it now
                // shows.
                m_bgSprite->MakePixelPerfect();
            }
            if (Alive(m_labelElement))
                VantaExtensions::MorvaExtensions::SetLocalizedSqlText(m_labelElement, String::NewUtf8(look.key), true,
                                                                      nullptr);
        }
}

Coro SelCharUnitItem::loadUnitCoroutine(uint32_t unitId)
{
    return selchar::LoadModel(Ref<SelCharUnitItem>(this), unitId, false);
}

Coro SelCharUnitItem::PlayAnimation()
{
    return selchar::PlayAttack(Ref<SelCharUnitItem>(this));
}

void SelCharUnitItem::onItemClicked()
{
    // The card does not know the screen: it raises the shared event with its own record as the
    // argument, and with no listener the tap has no effect.
    if (S().onUnitClicked)
        VantaExtensions::DelegateExtensions::InvokeEvent(
            S().onUnitClicked, SelCharArgs(Ref<System::Object>(m_unitMeta)));
}

void SelCharUnitItem::OnUnitClicked()
{
    // Tapping the model only plays the attack and raises no event; opening the detail layer is
    // left to onItemClicked. Taps during a running attack are dropped.
    if (!m_isPlayingAnim)
        StartCoroutine(PlayAnimation());
}

// ---- the scrolling list of cards

void SelCharUnitListHandler::ctor()
{
    // The base runs first, so that the values set below are the ones that remain.
    UIObjectList::ctor();
    CLIP_CELL_NUM = 5;
    displayCellW = 144;
    m_gapWidth = 50;
}

void SelCharUnitListHandler::Init()
{
    SetDefaultValues();
    CLIP_CELL_NUM = realCellNum;
}

void SelCharUnitListHandler::createListWithData(Ref<ListRecycling::Data> args)
{
    // Missing data or a first element that is not a squad gives null, and the current list is then
    // left as it is.
    Ref<Squad> squad = args && args->Length() > 0 ? (*args)[0].As<Squad>() : Ref<Squad>(nullptr);
    if (!squad)
        return;
    m_unitIds = squad->get_unitIDs();
    const int32_t count = m_unitIds ? m_unitIds->Length() : 0;
    // RefreshListContent takes the squad from the list's data and not from m_unitIds, so the data
    // is handed over before any row is created.
    SetData(args);
    // As many rows are created as there are ids, so each unit has a row of its own. The pitch is
    // cell width plus gap, 144 + 50 = 194 with the constructor's values. A squad without an id
    // array gives a count of 0.
    CreateList(count, count, displayCellW + m_gapWidth, ListType::Horizontal, false);
}

void SelCharUnitListHandler::RefreshListContent(int32_t index)
{
    Ref<Squad> squad = m_data && m_data->Length() > 0 ? (*m_data)[0].As<Squad>() : Ref<Squad>(nullptr);
    Ref<objrt::Array<int32_t>> ids = squad ? squad->get_unitIDs() : nullptr;
    Ref<VE::GameObject> row = ListRecycling::At(m_createdItems, index);
    Ref<SelCharUnitItem> card = Alive(row) ? row->GetComponent<SelCharUnitItem>() : Ref<SelCharUnitItem>(nullptr);
    // The same index picks both the created row and the unit id, so it must be valid in both;
    // otherwise the row is left untouched.
    if (!ids || !Alive(card) || index < 0 || index >= ids->Length())
        return;
    // The id goes in first because InitItem loads whichever unit the card holds at that moment.
    card->SetData(SelCharArgs(objrt::Box(static_cast<uint32_t>((*ids)[index]))));
    card->InitItem(m_startPos, m_startIndex + index, m_createdItemCnt, m_dataCount, m_size, m_listType, m_loop);
}

void SelCharUnitListHandler::destroyList()
{
    if (!m_createdItems)
        return;
    // The row objects are destroyed before the list is cleared, as clearing alone would drop the
    // references and leave the rows in the scene. Rows already destroyed are skipped. m_unitIds
    // and the list data are kept.
    for (int32_t i = 0; i < m_createdItems->get_Count(); ++i)
        if (Ref<VE::GameObject> row = m_createdItems->get_Item(i); Alive(row))
            VE::Object::Destroy(row);
    m_createdItems->Clear();
}

// ---- the screen

void SelCharLayerHandler::OnEnable()
{
    Ref<SelCharLayerHandler> self(this);
    // The delegates are made on the first enable and reused, so OnDisable removes the very ones
    // added here. Both are created together, so testing one is enough.
    if (!m_onSelected)
    {
        m_onSelected = objrt::NewDelegate<UlviAction>(self, &SelCharLayerHandler::onCharacterSelected);
        m_onLoaded = objrt::NewDelegate<UlviAction>(self, &SelCharLayerHandler::OnUnitsLoaded);
    }
    objrt::AddHandler(SelCharUnitItem::S().onUnitClicked, m_onSelected);
    objrt::AddHandler(S().OnUnitsPrefabLoaded, m_onLoaded);
}

void SelCharLayerHandler::OnDisable()
{
    // The events are static and outlive the screen's enabled state. Without the removal a disabled
    // screen would still react, and each new enable would add another call per event.
    objrt::RemoveHandler(SelCharUnitItem::S().onUnitClicked, m_onSelected);
    objrt::RemoveHandler(S().OnUnitsPrefabLoaded, m_onLoaded);
}

void SelCharLayerHandler::Start()
{
    if (Alive(m_characterSelectLabel))
        VantaExtensions::MorvaExtensions::SetLocalizedSqlText(
            m_characterSelectLabel, String::NewUtf8("CHOOSE_YOUR_CHARACTER_TEXT"), false, nullptr);
    // Copies the constant's array into the list type that the loader and the event use. If the
    // constant is null the list stays empty and loading still runs with it.
    Ref<Ids> ids = objrt::New<Ids>();
    if (Ref<objrt::Array<uint32_t>> offered = GameConstant::S().INIT_CHRACTER_UNIT_ID_LIST)
        for (uint32_t id : *offered)
            ids->Add(id);
    // Only starts the load and does not wait, so the music below begins while assets may still be
    // loading.
    LoadUnits(ids);
    if (Ref<MorvaSoundService> sound = UlviBase::Service::Get<MorvaSoundService>())
        sound->playBGM(String::NewUtf8("BGM_INTERFACE"), 1.0f, 1.0f, 128);
}

void SelCharLayerHandler::LoadUnits(Ref<Ids> ids)
{
    VantaExtensions::CoroutineExtensions::StartTask(this, LoadUnitPrefabData(ids));
}

Coro SelCharLayerHandler::LoadUnitPrefabData(Ref<Ids> ids)
{
    // Without the asset service the wait is skipped but the event below is still raised, so the
    // cards get their units either way.
    if (Ref<UnitAssetService> assets = UlviBase::Service::Get<UnitAssetService>())
    {
        Ref<UnitAssetService::Tasks> tasks = assets->generateListLoadTask(ids, 6, false);
        Ref<UlviBase::ParallelTasks> parallel = objrt::New<UlviBase::ParallelTasks>(Ref<VE::RiziBehaviour>(this));
        if (tasks)
            for (Ref<UlviBase::Task> task : *tasks)
                parallel->addTask(task);
        parallel->Start();
        // Suspends until the whole group is done; the event must not be raised earlier, because
        // its listeners take the assets as loaded.
        co_yield parallel->get_UntilDone();
    }
    // The ids travel with the event, so the handler needs no stored copy of what was requested.
    if (S().OnUnitsPrefabLoaded)
        VantaExtensions::DelegateExtensions::InvokeEvent(
            S().OnUnitsPrefabLoaded, SelCharArgs(Ref<System::Object>(ids)));
}

void SelCharLayerHandler::OnUnitsLoaded(Args args)
{
    // The event's argument is untyped, so it is cast back here; anything but a list of ids gives
    // null and leaves the cards alone.
    Ref<Ids> ids = args && args->Length() > 0 ? (*args)[0].As<Ids>() : Ref<Ids>(nullptr);
    if (!ids || !m_unitItemList)
        return;
    // Card i shows offered unit i; a card beyond the offered units stays as it is.
    for (int32_t i = 0; i < m_unitItemList->Length() && i < ids->get_Count(); ++i)
        if (Ref<SelCharUnitItem> card = (*m_unitItemList)[i]; Alive(card))
            card->initUnit(ids->get_Item(i));
}

void SelCharLayerHandler::onCharacterSelected(Args args)
{
    D::Warn(String::NewUtf8("onCharacterSelected called"), false);
    Ref<MUnit> unit = args && args->Length() > 0 ? (*args)[0].As<MUnit>() : Ref<MUnit>(nullptr);
    if (Ref<PopupService> popups = UlviBase::Service::Get<PopupService>())
        popups->ShowCharacterDetailLayer(unit);
}
} // namespace game

using namespace objrt::attrs;

// onUnitClicked, the static event, and OnUnitClicked, the model's tap method, differ only in the
// case of one letter, so these names must be kept exactly.
OBJRT_REGISTER(game::SelCharUnitItem, "", "SelCharUnitItem")
{
    using T = game::SelCharUnitItem;
    c.StaticField("onUnitClicked", &T::Statics::onUnitClicked, Public);
    c.Field("m_unitModel", &T::m_unitModel, Public);
    c.Field("m_unitObj", &T::m_unitObj, Public);
    c.Field("m_bgSprite", &T::m_bgSprite, Public);
    c.Field("m_labelElement", &T::m_labelElement, Public);
    c.Field("m_unitID", &T::m_unitID, Public);
    c.Field("m_unitMeta", &T::m_unitMeta, Public);
    c.Field("m_isPlayingAnim", &T::m_isPlayingAnim, Public);
    c.Method("initUnit", &T::initUnit, Public);
    c.Method("onItemClicked", &T::onItemClicked, Private);
    c.Method("OnUnitClicked", &T::OnUnitClicked, Private);
    c.Method("loadUnitCoroutine", &T::loadUnitCoroutine, Private);
    c.Method("PlayAnimation", &T::PlayAnimation, Private);
}

OBJRT_REGISTER(game::SelCharUnitListHandler, "", "SelCharUnitListHandler")
{
    using T = game::SelCharUnitListHandler;
    // Registered so that instances made by the runtime start with the cell count, width and gap
    // set in ctor; the other two classes here have no such defaults.
    c.Ctor(&T::ctor);
    c.Field("CLIP_CELL_NUM", &T::CLIP_CELL_NUM, Public);
    c.Field("displayCellW", &T::displayCellW, Public);
    c.Field("m_gapWidth", &T::m_gapWidth, Public);
    c.Field("m_initClipRange", &T::m_initClipRange, Public);
    c.Field("m_defClipRange", &T::m_defClipRange, Public);
    c.Field("realCellNum", &T::realCellNum, Public);
    c.Field("m_unitIds", &T::m_unitIds, Public);
    c.Method("createListWithData", &T::createListWithData, Public);
    c.Method("destroyList", &T::destroyList, Public);
}

OBJRT_REGISTER(game::SelCharLayerHandler, "", "SelCharLayerHandler")
{
    using T = game::SelCharLayerHandler;
    // The event lives in the Statics struct and is registered as a static field, apart from the
    // instance fields below.
    c.StaticField("OnUnitsPrefabLoaded", &T::Statics::OnUnitsPrefabLoaded, Public);
    c.Field("m_characterSelectLabel", &T::m_characterSelectLabel, Public);
    c.Field("m_initialSelectableUnits", &T::m_initialSelectableUnits, Public);
    c.Field("m_selCharListHandler", &T::m_selCharListHandler, Public);
    c.Field("m_unitItemList", &T::m_unitItemList, Public);
    c.Field("m_onSelected", &T::m_onSelected, Private);
    c.Field("m_onLoaded", &T::m_onLoaded, Private);
    c.Method("OnEnable", &T::OnEnable, Private);
    c.Method("OnDisable", &T::OnDisable, Private);
    c.Method("Start", &T::Start, Private);
    c.Method("LoadUnits", &T::LoadUnits, Public);
    c.Method("LoadUnitPrefabData", &T::LoadUnitPrefabData, Private);
    c.Method("OnUnitsLoaded", &T::OnUnitsLoaded, Private);
    c.Method("onCharacterSelected", &T::onCharacterSelected, Private);
}
