/*
 * Runs the combo lesson as a small state machine: m_currentID names the current action, coroutines
 * show its text or arrow and yield until the id changes, and onActionFin changes it when a story
 * ends or a tap comes in. Entering the state parks it at 12; assignMainUIHandler then stores the
 * battle objects, files the steps and moves to 0. The forward combo runs through 2, 3 and 4, the
 * reverse one through 5, 6 and 7, then come 8, 9 and 12 again. The two pick lists carry each tap
 * over to the choice of the next arrow.
 */
#include "game/tutorial/sequences/Oldharth2BattleSeqState.h"

#include "game/battle/control/BattleUnitHandler.h"
#include "game/battle/control/PVEControl.h"
#include "game/battle/data/PlayerUnitData.h"
#include "game/battle/data/UnitDefinitions.h"
#include "game/battle/hud/BattleMenuHandler.h"
#include "game/battle/hud/PlayerAvatarPushButtonHandler.h"
#include "game/data/meta/GameMetaManager.h"
#include "game/data/player/GamePlayer.h"
#include "game/data/records/ComboRecords.h"
#include "game/screens/battle/BattleMainMenuLayerHandler.h"
#include "game/screens/battle/BattleRewardSceneNewHandler.h"
#include "game/screens/menus/ComboSettingsPopupHandler.h"
#include "game/tutorial/StoryTellingHandler.h"
#include "game/tutorial/TutorialArrowLayerHandler.h"
#include "game/tutorial/TutorialService.h"
#include "game/tutorial/checkpoints/TutorialCPstate.h"
#include "game/tutorial/sequences/SequenceSupport.h"
#include "game/ui/Extensions.h"
#include "game/ui/ProjectCollisionBox.h"

namespace game
{
using namespace sequence_detail;
using objrt::Coro;
using objrt::Ref;
using UlviBase::Task;
using VantaEngine::GameObject;

// Builds the delegate on first use and keeps it, so the AddHandler and RemoveHandler calls of the
// lesson work with the same one.
void Oldharth2BattleSeqState::EnsureHandlers()
{
    if (m_onActionFin)
        return;
    m_onActionFin = objrt::NewDelegate<UlviAction>(Ref<Oldharth2BattleSeqState>(this),
                                                   &Oldharth2BattleSeqState::onActionFin);
}

// Files a step under its id, replacing an earlier one. The task is created without being started,
// so whoever fetches it decides when it begins.
void Oldharth2BattleSeqState::AddStep(int32_t id, Coro step)
{
    m_actionTaskDict->Remove(id);
    m_actionTaskDict->Add(id, Task::Create(Task::Enumerator(std::move(step)), false));
}

// Gives 0 without a live PVEControl. The callers compare with 2, so an unknown wave counts as not
// the second one.
int32_t Oldharth2BattleSeqState::Wave()
{
    return Alive(m_battlePveControl) ? m_battlePveControl->GetCurrentWave() : 0;
}

Coro Oldharth2BattleSeqState::WaitWhile(int32_t actionID)
{
    while (m_currentID == actionID)
        co_yield nullptr;
}

void Oldharth2BattleSeqState::onEnterState()
{
    TutorialSeqState::onEnterState();
    EnsureHandlers();
    // 12 is the resting id, for which getTutorialTask answers null. It has to be set before the
    // two events: a listener that answers with assignMainUIHandler during the call moves the id to
    // 0, and setting 12 afterwards would undo that.
    setAction(12);
    VantaExtensions::DelegateExtensions::InvokeEvent(S().onAssignAction, NoArgs());
    VantaExtensions::DelegateExtensions::InvokeEvent(S().onAssignUIHandler, NoArgs());
    m_transitionCounter = 0;
    m_comboBtnList = objrt::New<Buttons>();
    m_selectedComboElementTypeList = objrt::New<Elements>();
}

// Expects the menu handler, the PVEControl and the battle manager object, in that order. A missing
// entry becomes null, which the steps check for with Alive.
void Oldharth2BattleSeqState::assignMainUIHandler(Args args)
{
    EnsureHandlers();
    auto at = [&](int32_t i) { return args && args->Length() > i ? (*args)[i] : Ref<System::Object>(nullptr); };
    m_battleMenuHandler = at(0).As<BattleMenuHandler>();
    m_battlePveControl = at(1).As<PVEControl>();
    m_battleManager = at(2).As<GameObject>();
    // onEnterState makes both lists only after its events, so a call that arrives during them may
    // find none yet.
    if (!m_comboBtnList)
        m_comboBtnList = objrt::New<Buttons>();
    if (!m_selectedComboElementTypeList)
        m_selectedComboElementTypeList = objrt::New<Elements>();
    m_actionTaskDict->Clear();
    setAction(0);
    // DoTransition files another DoTransition from its own body, so these calls must only create
    // the coroutines; the bodies wait until their task is run.
    AddStep(11, DoTransition());
    AddStep(10, DoExplainOldharth_2());
    AddStep(0, DoExplainCombo());
    AddStep(1, DoExplainReverseCombo());
    AddStep(8, DoExplainElementCorrelation());
    AddStep(9, DoCloseElementCorrelationPopup());
}

// An id without a filed step, such as 3 or 6, gives null as well: those taps belong to the chain
// of coroutines that an earlier step started.
Ref<Task> Oldharth2BattleSeqState::getTutorialTask()
{
    Ref<Task> task{};
    if (m_currentID == 12 || !m_actionTaskDict->TryGetValue(m_currentID, task))
        return nullptr;
    return task;
}

// At 1 this hands out the reverse combo, at 8 the combo information step. Ids outside the
// condition give null even when a step is filed for them, for example 0 or 11.
Ref<Task> Oldharth2BattleSeqState::getBattleActionTask()
{
    Ref<Task> task{};
    if ((m_currentID == 1 || m_currentID == 4 || m_currentID == 8) && m_actionTaskDict->TryGetValue(m_currentID, task))
        return task;
    return nullptr;
}

void Oldharth2BattleSeqState::onActionFin(Args args)
{
    EnsureHandlers();
    // The id is still the finished one here, and the cleanup decides by it. Only afterwards does
    // the switch pick the next id, which releases the coroutine yielding on the old one.
    CleanUpPreviousAction(m_currentID);
    switch (m_currentID)
    {
    case 0: setAction(2); break;
    case 1: setAction(5); break;
    case 2: DoCompleteCombo(args, 3); break;
    case 3: DoCompleteCombo(args, 4); break;
    // In wave 2 the third forward tap leads straight to the reverse combo. In another wave it
    // leads to 11, where DoTransition takes over.
    case 4: DoCompleteCombo(args, Wave() == 2 ? 1 : 11); break;
    case 5: DoCompleteCombo(args, 6); break;
    case 6: DoCompleteCombo(args, 7); break;
    case 7: DoCompleteCombo(args, 8); break;
    case 8:
        // The id must be 9 before the coroutine starts, since its final wait lasts only as long as
        // the id is 9.
        setAction(9);
        StartOnService(DoCloseElementCorrelationPopup());
        break;
    case 9:
        setAction(12);
        DoWaitTillBattleSceneFinished();
        break;
    default: break;
    }
}

// Takes down what the finished action put up. Each half acts only when exactly one handler is
// subscribed, which is why the steps remove theirs before adding it.
void Oldharth2BattleSeqState::CleanUpPreviousAction(int32_t finishedID)
{
    if (Handlers(ProjectCollisionBox::S().OnClicked) == 1)
    {
        // The box stays while its instruction still applies: over the first two taps of a combo,
        // and from the information button to the popup's close button. Finishing 3 passes false to
        // DestroyTutorialArrowLayer, finishing 4 passes true.
        const bool keepBox = finishedID == 2 || finishedID == 3 || finishedID == 5 || finishedID == 6 || finishedID == 8;
        if (Ref<PopupService> popups = Popups())
            popups->DestroyTutorialArrowLayer(!keepBox);
        objrt::RemoveHandler(ProjectCollisionBox::S().OnClicked, m_onActionFin);
    }
    if (Handlers(StoryTellingHandler::S().OnStoryTellingIsFin) == 1)
        objrt::RemoveHandler(StoryTellingHandler::S().OnStoryTellingIsFin, m_onActionFin);
}

// First link of the forward chain. Each coroutine waits through UntilDone for the one it starts,
// so the battle sees a single task that ends after the third tap.
Coro Oldharth2BattleSeqState::DoExplainCombo()
{
    if (Ref<PopupService> popups = Popups())
        popups->ShowStoryTellingLayer(Text("NPC_0002"), Text("TUTORIAL_TEXT_0006"), true);
    objrt::RemoveHandler(StoryTellingHandler::S().OnStoryTellingIsFin, m_onActionFin);
    objrt::AddHandler(StoryTellingHandler::S().OnStoryTellingIsFin, m_onActionFin);
    while (m_currentID == 0)
        co_yield nullptr;
    // Picks left from an earlier combo would make IsValidElementForCombo look for a continuation
    // instead of a first element.
    m_comboBtnList->Clear();
    m_selectedComboElementTypeList->Clear();
    setAction(2);
    co_yield Ref<System::Object>(StartOnService(DoIndicateCombo1())->get_UntilDone());
}

Coro Oldharth2BattleSeqState::DoIndicateCombo1()
{
    // Put up once for all three taps, as the cleanup after 2 and 3 leaves the box standing.
    if (Wave() != 2)
        if (Ref<PopupService> popups = Popups())
            popups->ShowTutorialInstructionBox(Text("INSTRUCTION_TEXT_0005"), true);
    PreComboIndicate(false);
    while (m_currentID == 2)
        co_yield nullptr;
    co_yield Ref<System::Object>(StartOnService(DoIndicateCombo2())->get_UntilDone());
}

Coro Oldharth2BattleSeqState::DoIndicateCombo2()
{
    PreComboIndicate(false);
    while (m_currentID == 3)
        co_yield nullptr;
    co_yield Ref<System::Object>(StartOnService(DoIndicateCombo3())->get_UntilDone());
}

Coro Oldharth2BattleSeqState::DoIndicateCombo3()
{
    PreComboIndicate(false);
    while (m_currentID == 4)
        co_yield nullptr;
}

// Reached as the step filed under 1 or from DoTransition. Either way the id must be 5 before the
// first reverse coroutine starts, or its wait would end at once.
Coro Oldharth2BattleSeqState::DoExplainReverseCombo()
{
    m_comboBtnList->Clear();
    m_selectedComboElementTypeList->Clear();
    setAction(5);
    co_yield Ref<System::Object>(StartOnService(DoIndicateReverseCombo1())->get_UntilDone());
}

Coro Oldharth2BattleSeqState::DoIndicateReverseCombo1()
{
    if (Wave() == 2)
        if (Ref<PopupService> popups = Popups())
            popups->ShowTutorialInstructionBox(Text("INSTRUCTION_TEXT_0006"), true);
    PreComboIndicate(true);
    while (m_currentID == 5)
        co_yield nullptr;
    co_yield Ref<System::Object>(StartOnService(DoIndicateReverseCombo2())->get_UntilDone());
}

Coro Oldharth2BattleSeqState::DoIndicateReverseCombo2()
{
    PreComboIndicate(true);
    while (m_currentID == 6)
        co_yield nullptr;
    co_yield Ref<System::Object>(StartOnService(DoIndicateReverseCombo3())->get_UntilDone());
}

// The third reverse tap moves the id to 8, which ends this coroutine and, through the UntilDone
// waits, the ones that led to it.
Coro Oldharth2BattleSeqState::DoIndicateReverseCombo3()
{
    PreComboIndicate(true);
    while (m_currentID == 7)
        co_yield nullptr;
}

// Ties the avatar button to the unit whose formation index is the same slot; the first match gets
// the arrow. Say slots 5 and 4 hold elements 1 and 3 and the only combo is 3, 1, 2: the descending
// search passes 5 and marks 4. After that tap it starts at 5 again and now accepts it.
void Oldharth2BattleSeqState::PreComboIndicate(bool ascending)
{
    Ref<BattleUnitHandler> handler = Alive(m_battleManager) ? m_battleManager->GetComponent<BattleUnitHandler>() : nullptr;
    Ref<BattleUnitHandler::Units> units = Alive(handler) ? handler->getUnitList(UNIT_SIDE::PLAYER) : nullptr;
    if (!Alive(m_battleMenuHandler) || !units)
        return;
    for (int32_t step = 0; step <= 5; ++step)
    {
        // Step 2, for example, is slot 2 when ascending and slot 3 otherwise.
        const int32_t slot = ascending ? step : 5 - step;
        Ref<PlayerAvatarPushButtonHandler> button = m_battleMenuHandler->getPlayerAvatarPushButtonHandler(slot);
        if (!Alive(button) || m_comboBtnList->Contains(button))
            continue;
        for (int32_t i = 0; i < units->get_Count(); ++i)
        {
            Ref<GameObject> unit = units->get_Item(i);
            Ref<PlayerUnitData> data = Alive(unit) ? unit->GetComponent<PlayerUnitData>() : nullptr;
            if (!Alive(data) || data->get_formationIndex() != slot || !IsValidElementForCombo(data->get_elementType()))
                continue;
            data->setMP(0.0f);
            if (Ref<PopupService> popups = Popups())
                popups->ShowTutorialArrowLayer(button->get_gameObject(), static_cast<ArrowDirection>(1), true);
            // The handler goes on only once an arrow has found its target.
            objrt::RemoveHandler(ProjectCollisionBox::S().OnClicked, m_onActionFin);
            objrt::AddHandler(ProjectCollisionBox::S().OnClicked, m_onActionFin);
            return;
        }
    }
}

// Compares position by position, so the order of the taps matters. With 3 and 1 picked, element 2
// passes only if a record reads 3, 1, 2; a record that begins 1, 3 does not count.
bool Oldharth2BattleSeqState::IsValidElementForCombo(ELEMENT_TYPE element)
{
    // The game's combo table (its master records as the player's combos read them).
    Ref<GameMetaManager> manager = GameUtility::GetMetaManager();
    Ref<UlviBase::MetaTable<MComboData>> table =
        manager ? manager->GetMetaTable(Text("combo_data")).As<UlviBase::MetaTable<MComboData>>() : nullptr;
    if (!table || !table->data)
        return false;
    const int32_t n = m_selectedComboElementTypeList ? m_selectedComboElementTypeList->get_Count() : 0;
    // A record holds three elements, so nothing can follow a third pick.
    if (n >= 3)
        return false;
    const auto picked = [&](int32_t i) { return m_selectedComboElementTypeList->get_Item(i); };
    const int32_t e = static_cast<int32_t>(element);
    for (auto entry : *table->data)
    {
        Ref<MComboData> combo = entry.value;
        if (!combo)
            continue;
        const int32_t c1 = combo->get_ComboElement1(), c2 = combo->get_ComboElement2(), c3 = combo->get_ComboElement3();
        // picked is called only when n shows that the entry exists, so a null or empty list is not
        // indexed.
        if ((n == 0 && c1 == e) || (n == 1 && c1 == picked(0) && c2 == e) ||
            (n == 2 && c1 == picked(0) && c2 == picked(1) && c3 == e))
            return true;
    }
    return false;
}

// Records the tapped avatar and its unit's element, then moves to nextID. The id changes only
// after the avatar, its slot and a live unit in that slot have all been found.
void Oldharth2BattleSeqState::DoCompleteCombo(Args args, int32_t nextID)
{
    Ref<GameObject> tapped = args && args->Length() > 0 ? (*args)[0].As<GameObject>() : nullptr;
    Ref<PlayerAvatarPushButtonHandler> button =
        Alive(tapped) ? tapped->GetComponent<PlayerAvatarPushButtonHandler>() : nullptr;
    if (!Alive(button) || m_comboBtnList->Contains(button))
        return;
    m_comboBtnList->Add(button);
    Ref<BattleUnitHandler> handler = Alive(m_battleManager) ? m_battleManager->GetComponent<BattleUnitHandler>() : nullptr;
    Ref<BattleUnitHandler::Units> units = Alive(handler) ? handler->getUnitList(UNIT_SIDE::PLAYER) : nullptr;
    if (!Alive(m_battleMenuHandler) || !units)
        return;
    for (int32_t slot = 5; slot >= 0; --slot)
    {
        // The slot is found by identity: the tapped object is compared with the avatar object of
        // each slot.
        if (m_battleMenuHandler->getPlayerAvatarButton(slot).Raw() != tapped.Raw())
            continue;
        for (int32_t i = 0; i < units->get_Count(); ++i)
        {
            Ref<GameObject> unit = units->get_Item(i);
            Ref<PlayerUnitData> data = Alive(unit) ? unit->GetComponent<PlayerUnitData>() : nullptr;
            if (!Alive(data) || data->get_formationIndex() != slot)
                continue;
            // The next arrow is chosen from this list, so it has to grow before setAction releases
            // the waiting coroutine.
            m_selectedComboElementTypeList->Add(static_cast<int32_t>(data->get_elementType()));
            setAction(nextID);
            return;
        }
        return;
    }
}

// Reaches the live player units with a formation index from 0 to 5 and leaves others alone.
void Oldharth2BattleSeqState::ForceSetMP(float ratio)
{
    Ref<BattleUnitHandler> handler = Alive(m_battleManager) ? m_battleManager->GetComponent<BattleUnitHandler>() : nullptr;
    Ref<BattleUnitHandler::Units> units = Alive(handler) ? handler->getUnitList(UNIT_SIDE::PLAYER) : nullptr;
    for (int32_t slot = 5; units && slot >= 0; --slot)
        for (int32_t i = 0; i < units->get_Count(); ++i)
        {
            Ref<GameObject> unit = units->get_Item(i);
            Ref<PlayerUnitData> data = Alive(unit) ? unit->GetComponent<PlayerUnitData>() : nullptr;
            if (Alive(data) && data->get_formationIndex() == slot)
                data->setMP(ratio);
        }
}

// Handles one request at 11. Suppose the forward combo ended in wave 1 and m_prevID stays 4: a
// request still in wave 1 only files a successor, the first one in wave 2 also raises the counter
// from 0 to 1, and the second finds 1, sets 2 and plays the reverse combo.
Coro Oldharth2BattleSeqState::DoTransition()
{
    ForceSetMP(0.01f);
    if (m_prevID == 4 && Wave() == 2)
    {
        if (m_transitionCounter == 1)
        {
            m_transitionCounter = 2;
            co_yield Ref<System::Object>(StartOnService(DoExplainReverseCombo())->get_UntilDone());
            // No successor is filed on this path, because DoExplainReverseCombo has already moved
            // the id from 11 to 5.
            co_return;
        }
        if (m_transitionCounter == 0)
            m_transitionCounter = 1;
    }
    // A coroutine that has run to its end cannot be resumed, so the next request needs a new one.
    AddStep(11, DoTransition());
    co_yield nullptr;
}

Coro Oldharth2BattleSeqState::DoExplainElementCorrelation()
{
    if (Alive(m_battleMenuHandler))
    {
        m_battleMenuHandler->enableComboInfoButton(true);
        if (Ref<PopupService> popups = Popups())
        {
            popups->ShowTutorialInstructionBox(Text("INSTRUCTION_TEXT_0007"), true);
            popups->ShowTutorialArrowLayer(m_battleMenuHandler->get_GetComboInfoButton(),
                                           static_cast<ArrowDirection>(1), true);
        }
    }
    objrt::RemoveHandler(ProjectCollisionBox::S().OnClicked, m_onActionFin);
    objrt::AddHandler(ProjectCollisionBox::S().OnClicked, m_onActionFin);
    while (m_currentID == 8)
        co_yield nullptr;
}

Coro Oldharth2BattleSeqState::DoCloseElementCorrelationPopup()
{
    Ref<ComboSettingsPopupHandler> popup;
    // The popup may appear some time after the tap that ended 8, so the search is repeated on each
    // resume. This step's tap handler is added only after the popup is found.
    while (!Alive(popup = VantaEngine::Object::FindObjectOfType<ComboSettingsPopupHandler>()))
        co_yield nullptr;
    if (Ref<PopupService> popups = Popups())
        popups->ShowTutorialArrowLayer(popup->get_GetComboCloseButton(), static_cast<ArrowDirection>(0), true);
    objrt::RemoveHandler(ProjectCollisionBox::S().OnClicked, m_onActionFin);
    objrt::AddHandler(ProjectCollisionBox::S().OnClicked, m_onActionFin);
    while (m_currentID == 9)
        co_yield nullptr;
}

Coro Oldharth2BattleSeqState::DoExplainOldharth_2()
{
    if (Ref<PopupService> popups = Popups())
        popups->ShowStoryTellingLayer(Text("NPC_0002"), Text("TUTORIAL_TEXT_0007"), true);
    objrt::RemoveHandler(StoryTellingHandler::S().OnStoryTellingIsFin, m_onActionFin);
    objrt::AddHandler(StoryTellingHandler::S().OnStoryTellingIsFin, m_onActionFin);
    while (m_currentID == 10)
        co_yield nullptr;
}

Coro Oldharth2BattleSeqState::CheckHeroichRushORCombo()
{
    for (;;)
        co_yield nullptr;
}

// EndState is an empty override in this class, so finding the reward scene merely stops the
// searching and the id remains 12.
void Oldharth2BattleSeqState::DoWaitTillBattleSceneFinished()
{
    if (Alive(VantaEngine::Object::FindObjectOfType<BattleRewardSceneNewHandler>()))
    {
        EndState();
        return;
    }
    // The callback can come long after this method has returned; the captured Ref keeps the state
    // alive until then.
    Ref<Oldharth2BattleSeqState> self(this);
    StartOnService(DoWaitTillFindSelectedType<BattleRewardSceneNewHandler>(
        objrt::NewDelegate<UlviAction>([self](Args) { self->DoWaitTillBattleSceneFinished(); })));
}

// Both events outlive the sequence, so a handler left on them could still call onActionFin after
// the exit.
void Oldharth2BattleSeqState::onExitState()
{
    objrt::RemoveHandler(StoryTellingHandler::S().OnStoryTellingIsFin, m_onActionFin);
    objrt::RemoveHandler(ProjectCollisionBox::S().OnClicked, m_onActionFin);
}
}

using namespace objrt::attrs;

// Makes the listed members known to the runtime by name. The fields are public in C++ but declared
// Private here, and the lesson's coroutines are not listed.
OBJRT_REGISTER(game::Oldharth2BattleSeqState, "", "Oldharth2BattleSeqState")
{
    using T = game::Oldharth2BattleSeqState;
    c.Ctor<void(objrt::Ref<game::TutorialCPstate>, int32_t, objrt::Ref<game::InstFSMManager>)>(&T::ctor);
    c.Field("m_battleMenuHandler", &T::m_battleMenuHandler, Private);
    c.Field("m_battlePveControl", &T::m_battlePveControl, Private);
    c.Field("m_battleManager", &T::m_battleManager, Private);
    c.Field("m_battleMainMenuLayer", &T::m_battleMainMenuLayer, Private);
    c.Field("m_comboBtnList", &T::m_comboBtnList, Private);
    c.Field("m_selectedComboElementTypeList", &T::m_selectedComboElementTypeList, Private);
    c.Field("m_transitionCounter", &T::m_transitionCounter, Private);
    c.Field("m_onActionFin", &T::m_onActionFin, Private);
    c.Method("onEnterState", &T::onEnterState, Public | Virtual);
    c.Method("onExitState", &T::onExitState, Public | Virtual);
    c.Method("EndState", &T::EndState, Public | Virtual);
    c.Method("onActionFin", &T::onActionFin, Public | Virtual);
    c.Method("assignMainUIHandler", &T::assignMainUIHandler, Public | Virtual);
    c.Method("getTutorialTask", &T::getTutorialTask, Public | Virtual);
    c.Method("getBattleActionTask", &T::getBattleActionTask, Public | Virtual);
    c.Method("IsValidElementForCombo", &T::IsValidElementForCombo, Private);
}
