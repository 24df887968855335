/*
 * Runs a unit viewer that lists the master-data units, previews the selected one and plays its
 * animations on request. Awake finds the list and preview components, then Init starts
 * PopulateUnitList, which fills the list and selects its first row. Row clicks and hold events
 * both end in ProcessUnitClicked, which moves the highlight, stops a running animation series and
 * loads the preview. The drag flag keeps a hold event from changing the selection while the list
 * is being dragged. The detail button builds a task series from the prefab now shown, so a unit
 * must have been previewed first.
 */
#include "game/debug/UnitTester.h"

#include "api/GameObject.h"
#include "api/Transform.h"
#include "api/YieldInstructions.h"
#include "game/base/Alive.h"
#include "game/base/CompositeTasks.h"
#include "game/base/Service.h"
#include "game/base/Task.h"
#include "game/battle/data/MorvaUtility.h"
#include "game/battle/presentation/AnimationPlayer.h"
#include "game/battle/tasks/MediaTasks.h"
#include "game/content/MorvaSoundService.h"
#include "game/data/meta/GameMetaManager.h"
#include "game/data/meta/MetaTable.h"
#include "game/data/player/GamePlayer.h"
#include "game/data/player/WaveData.h"
#include "game/data/records/UnitStatRecords.h"
#include "game/screens/home/HeaderLayerHandler.h"
#include "game/screens/units/UIUnitDragListHandler.h"
#include "game/screens/units/UIUnitSquad.h"
#include "game/screens/units/UnitSoloDisplay.h"
#include "game/ui/MXDraggablePanel.h"
#include "game/ui/PopupService.h"
#include "game/ui/SceneService.h"
#include "objrt/box.h"
#include "objrt/delegate.h"

#include <algorithm>
#include <vector>

namespace game
{
using objrt::Ref;
using System::String;
namespace VE = VantaEngine;

// The list is created with room for 545 entries. A failed lookup of the manager or the table gives
// an empty list rather than null, so PopulateUnitList can pass the result on without a check.
Ref<UnitTester::Units> UnitTester::UnitsOfMasterData()
{
    // The unit ids 1 to 545, each looked up in "unit_stats": a record found gives a unit;
    // an id the table lacks is passed over.
    Ref<Units> units = objrt::New<Units>(kMaxUnits);
    Ref<GameMetaManager> meta = GameUtility::GetMetaManager();
    // Without master data, or without the table, there is nothing to look up.
    if (!meta || !meta->GetMetaTable<UlviBase::MetaTable<MUnit>>("unit_stats"))
        return units;
    // One string serves all 545 lookups instead of a new one for each id.
    Ref<String> table = String::NewUtf8("unit_stats");
    for (int32_t id = 1; id <= kMaxUnits; ++id)
        if (Ref<MUnit> record = meta->GetMetaObject(id, table).As<MUnit>())
            units->Add(objrt::New<Unit>(record->get_ID()));
    return units;
}

// Finds the components on the two scene objects before Init runs, because PopulateUnitList needs
// the list handler and the preview needs the unit display. An object that is not set leaves its
// members null, and the later steps check them with Alive.
void UnitTester::Awake()
{
    if (Alive(m_templateListUnit))
    {
        m_unitDragListHandler = m_templateListUnit->GetComponent<UIUnitDragListHandler>();
        m_dragPanel = m_templateListUnit->GetComponent<MXDraggablePanel>();
    }
    if (Alive(m_unitpreview))
        m_unitDisplay = m_unitpreview->GetComponent<UnitSoloDisplay>();
    Init();
}

// The preview is hidden before the coroutine starts, since PopulateUnitList ends by selecting row
// "0", which shows the preview again. Hiding it afterwards could hide the unit just selected.
void UnitTester::Init()
{
    if (Alive(m_unitpreview))
        m_unitpreview->SetActive(false);
    StartCoroutine(PopulateUnitList());
    if (Ref<MorvaSoundService> sound = UlviBase::Service::Get<MorvaSoundService>())
        sound->playBGM(String::NewUtf8("BGM_INTERFACE"), 1.0f, 1.0f, 128);
}

void UnitTester::OnEnable()
{
    // The three handlers are made together, so testing one is enough. They are kept in fields so
    // that enabling again reuses them and OnDisable removes the same delegates that were added
    // here.
    if (!m_holdHandler)
    {
        m_holdHandler = objrt::NewDelegate<UlviAction>(Ref<UnitTester>(this), &UnitTester::OnUnitHoldEvent);
        m_storageHandler = objrt::NewDelegate<UlviAction>(Ref<UnitTester>(this), &UnitTester::OnRefreshUnitStorageEvent);
        m_backHandler = objrt::NewDelegate<UlviAction>(Ref<UnitTester>(this), &UnitTester::OnBackButtonClicked);
    }
    objrt::AddHandler(UIUnitDragListItem::S().OnUnitSelected, m_holdHandler);
    objrt::AddHandler(UIUnitSquad::S().OnRefreshUnitStorage, m_storageHandler);
    objrt::AddHandler(HeaderLayerHandler::S().onHeaderbuttonClicked, m_backHandler);
    // The drag events only maintain m_bDragging, which OnUnitHoldEvent reads. Without a drag panel
    // the flag is not changed by them and every hold event may select.
    if (Alive(m_dragPanel))
    {
        objrt::AddHandler(m_dragPanel->onDragStarted,
                          objrt::NewDelegate<MXDraggablePanel::OnDragStarted>(Ref<UnitTester>(this), &UnitTester::OnDragStarted));
        objrt::AddHandler(m_dragPanel->onDragFinished,
                          objrt::NewDelegate<MXDraggablePanel::OnDragFinished>(Ref<UnitTester>(this), &UnitTester::OnDragEnded));
    }
}

// Mirrors OnEnable entry by entry. The first three events belong to shared objects outside this
// one, so a handler left on them would still be called while this object is disabled.
void UnitTester::OnDisable()
{
    objrt::RemoveHandler(UIUnitDragListItem::S().OnUnitSelected, m_holdHandler);
    objrt::RemoveHandler(UIUnitSquad::S().OnRefreshUnitStorage, m_storageHandler);
    objrt::RemoveHandler(HeaderLayerHandler::S().onHeaderbuttonClicked, m_backHandler);
    if (Alive(m_dragPanel))
    {
        // A new delegate with the same target and method as the one OnEnable added. The removal
        // therefore relies on delegates being matched by target and method, not by identity.
        objrt::RemoveHandler(m_dragPanel->onDragStarted,
                             objrt::NewDelegate<MXDraggablePanel::OnDragStarted>(Ref<UnitTester>(this), &UnitTester::OnDragStarted));
        objrt::RemoveHandler(m_dragPanel->onDragFinished,
                             objrt::NewDelegate<MXDraggablePanel::OnDragFinished>(Ref<UnitTester>(this), &UnitTester::OnDragEnded));
    }
}

// Reads the row from entry 0, the unit from entry 1 and the boxed index from entry 3; entry 2 is
// not used. Fewer than four entries means the event is ignored, and a null index keeps the former
// one.
void UnitTester::OnUnitHoldEvent(Args args)
{
    if (!args || args->Length() < 4)
        return;
    Ref<VE::GameObject> row = (*args)[0].As<VE::GameObject>();
    m_currentUnit = (*args)[1].As<Unit>();
    if ((*args)[3])
        m_currentUnitIndex = objrt::Unbox<int32_t>((*args)[3]);
    // During a drag the unit and index above are still stored, but highlight and preview stay on
    // the old row. Otherwise ProcessUnitClicked takes over and, for a new row, sets the unit again
    // from the row's own item.
    if (!m_bDragging)
        ProcessUnitClicked(row);
}

// Makes `row` the selected one. The old highlight goes off before m_currUnit is overwritten, as
// that field is the sole link to the old row. A null row is accepted: it clears the highlight and
// stops the animations, then returns with the preview and m_currentUnit unchanged.
void UnitTester::ProcessUnitClicked(Ref<VE::GameObject> row)
{
    // Selecting the same row again changes nothing, so a running animation series goes on
    // undisturbed.
    if (Alive(m_currUnit) && m_currUnit == row)
        return;
    if (Alive(m_currUnit))
        if (Ref<VE::Transform> highlight = m_currUnit->get_transform()->Find(String::NewUtf8("ImgHighlight")))
            highlight->get_gameObject()->SetActive(false);
    m_currUnit = row;
    if (Alive(m_currUnit))
        if (Ref<VE::Transform> highlight = m_currUnit->get_transform()->Find(String::NewUtf8("ImgHighlight")))
            highlight->get_gameObject()->SetActive(true);
    // The series holds the AnimationPlayer of the prefab shown when it was built, so it has to end
    // before InitUnitPreview puts another unit in the viewer.
    if (m_animTask)
    {
        m_animTask->Kill();
        m_animTask = nullptr;
    }
    if (!Alive(row))
        return;
    Ref<UIUnitDragListItem> item = row->GetComponent<UIUnitDragListItem>();
    Ref<Unit> unit = Alive(item) ? item->GetUnitData() : Ref<Unit>(nullptr);
    // The preview object is activated first, so the display is filled while it is active.
    if (Alive(m_unitpreview))
        m_unitpreview->SetActive(true);
    if (Alive(m_unitDisplay) && unit)
        m_unitDisplay->InitUnitPreview(unit, true, true);
    // A row without a list item sets the current unit to null but leaves the index as it was.
    m_currentUnit = unit;
    if (Alive(item))
        m_currentUnitIndex = item->m_currentIndex;
}

// The prefab check is needed here because PlayUnitAnimations uses the display and its prefab
// without testing them. The task is kept in m_animTask so that choosing another row can kill it.
void UnitTester::OnUnitDetailButtonClicked()
{
    if (!Alive(m_unitDisplay) || !Alive(m_unitDisplay->GetUnitPrefab()))
        return;
    m_animTask = PlayUnitAnimations();
    m_animTask->Start();
}

void UnitTester::OnBackButtonClicked(Args)
{
    if (Ref<SceneService> scenes = UlviBase::Service::Get<SceneService>())
        scenes->EnterMainScreen(false);
}

void UnitTester::OnRefreshUnitStorageEvent(Args)
{
    if (Alive(m_unitDragListHandler))
        m_unitDragListHandler->RefreshList();
}

// Does its work in one go behind the popup service's blocking object, when there is one: builds
// the units, fills the list and selects the first row.
objrt::Coro UnitTester::PopulateUnitList()
{
    Ref<PopupService> popups = UlviBase::Service::Get<PopupService>();
    Ref<VE::GameObject> blocking = popups ? popups->get_Blocking() : Ref<VE::GameObject>(nullptr);
    if (Alive(blocking))
        blocking->SetActive(true);
    Ref<Units> units = UnitsOfMasterData();
    if (Alive(m_unitDragListHandler))
        m_unitDragListHandler->InitListForTesting(units);
    if (Alive(blocking))
        blocking->SetActive(false);
    // Forgets the former selection, because ProcessUnitClicked returns early when given the row it
    // already holds. Without this, a refilled list that reuses the row object would not reload the
    // preview.
    m_currUnit = nullptr;
    if (Alive(m_templateListUnit))
        if (Ref<VE::Transform> first = m_templateListUnit->get_transform()->Find(String::NewUtf8("0")))
            ProcessUnitClicked(first->get_gameObject());
    // Everything is done by now; this one yield makes the function a coroutine that StartCoroutine
    // can take.
    co_yield nullptr;
}

objrt::Coro UnitTester::DelayFunction(float seconds)
{
    co_yield objrt::New<VE::WaitForSeconds>(seconds);
}

// Loops an animation for `seconds`, then pauses it, except for IDLE, which is left playing. RUN
// with 2.0 loops for two seconds and stops; IDLE with 0.0 skips the wait and keeps looping after
// the coroutine has ended.
objrt::Coro UnitTester::PlayInfiniteAnimation(UnitAnimName name, float seconds)
{
    Ref<VE::GameObject> prefab = Alive(m_unitDisplay) ? m_unitDisplay->GetUnitPrefab() : Ref<VE::GameObject>(nullptr);
    Ref<AnimationPlayer> player = Alive(prefab) ? prefab->GetComponent<AnimationPlayer>() : Ref<AnimationPlayer>(nullptr);
    if (!Alive(player))
        co_return;
    player->play(name, true);
    // An earlier call may have ended with pause(), as the RUN step does before IDLE, so the player
    // is released again here.
    player->unPause();
    if (seconds > 0.0f)
        co_yield objrt::New<VE::WaitForSeconds>(seconds);
    // Tested again because the prefab may have been destroyed during the wait.
    if (name != UnitAnimName::IDLE && Alive(player))
        player->pause();
}

// Builds the series without starting it; the caller does that. Besides the five one-shot
// animations it takes 3.5 seconds: six pauses of 0.25 s make 1.5 s, and running adds 2 s. Idle
// comes last, with no pause after it, because it does not end.
Ref<UlviBase::SeriesTasks> UnitTester::PlayUnitAnimations()
{
    Ref<UnitTester> self(this);
    Ref<UlviBase::SeriesTasks> series = objrt::New<UlviBase::SeriesTasks>(self);
    Ref<AnimationPlayer> player = m_unitDisplay->GetUnitPrefab()->GetComponent<AnimationPlayer>();
    // Both lambdas capture locals by reference, which holds because they are called only before
    // this function returns.
    auto wait = [&] { series->addTask(objrt::New<UlviBase::Task>(self, DelayFunction(0.25f), false)); };
    auto once = [&](UnitAnimName name) {
        series->addTask(objrt::New<UnitAnimationTask>(self, player, name, nullptr));
        wait();
    };
    once(UnitAnimName::HIT);
    once(UnitAnimName::ATTACK);
    once(UnitAnimName::SPECIAL);
    once(UnitAnimName::JUMP);
    series->addTask(objrt::New<UlviBase::Task>(self, PlayInfiniteAnimation(UnitAnimName::RUN, 2.0f), false));
    wait();
    once(UnitAnimName::DEATH);
    series->addTask(objrt::New<UlviBase::Task>(self, PlayInfiniteAnimation(UnitAnimName::IDLE, 0.0f), false));
    return series;
}
}

using namespace objrt::attrs;

// The first three fields are the public ones for the scene objects. Those marked NotSerialized
// hold state that Awake, the events and the selection fill in while running.
OBJRT_REGISTER(game::UnitTester, "", "UnitTester")
{
    using T = game::UnitTester;
    c.Field("m_templateListUnit", &T::m_templateListUnit, Public);
    c.Field("m_unitpreview", &T::m_unitpreview, Public);
    c.Field("m_detailBtnObj", &T::m_detailBtnObj, Public);
    c.Field("m_unitDisplay", &T::m_unitDisplay, Private | NotSerialized);
    c.Field("m_unitDragListHandler", &T::m_unitDragListHandler, Private | NotSerialized);
    c.Field("m_dragPanel", &T::m_dragPanel, Private | NotSerialized);
    c.Field("m_currentUnitIndex", &T::m_currentUnitIndex, Private | NotSerialized);
    c.Field("m_currentUnit", &T::m_currentUnit, Private | NotSerialized);
    c.Field("m_currUnit", &T::m_currUnit, Private | NotSerialized);
    c.Field("m_bDragging", &T::m_bDragging, Private | NotSerialized);
    c.Field("m_animTask", &T::m_animTask, Private | NotSerialized);
    c.Field("m_holdHandler", &T::m_holdHandler, Private | NotSerialized);
    c.Field("m_storageHandler", &T::m_storageHandler, Private | NotSerialized);
    c.Field("m_backHandler", &T::m_backHandler, Private | NotSerialized);
    c.Property("getDetailBtnObj", &T::get_getDetailBtnObj, nullptr, Public);
    c.Property("getCurrentUnit", &T::get_getCurrentUnit, nullptr, Public);
    c.Method("Awake", &T::Awake, Private);
    c.Method("Init", &T::Init, Public);
    c.Method("OnEnable", &T::OnEnable, Private);
    c.Method("OnDisable", &T::OnDisable, Private);
    c.Method("OnDragStarted", &T::OnDragStarted, Private);
    c.Method("OnDragEnded", &T::OnDragEnded, Private);
    c.Method("OnUnitHoldEvent", &T::OnUnitHoldEvent, Private);
    c.Method("OnUnitClicked", &T::OnUnitClicked, Public);
    c.Method("OnUnitDetailButtonClicked", &T::OnUnitDetailButtonClicked, Public);
    c.Method("OnBackButtonClicked", &T::OnBackButtonClicked, Private);
    c.Method("OnRefreshUnitStorageEvent", &T::OnRefreshUnitStorageEvent, Private);
    c.Method("InitLocalizedText", &T::InitLocalizedText, Public);
}
