/*
 * Leads the player from control to control: a step points at its target, records its action id and
 * arms m_onActionFin, and the tap brings control back to onActionFin, which cleans up and chooses
 * the next step from that id. Two links run on other events: the scene load that starts the lesson
 * away from the home screen, and the menu opening that calls DoIndicateUnitButton. A step whose
 * screen is not there yet returns and is run again once it is. EnsureHandlers has to run before
 * the first step, and the lesson can end early through EndState when no unit or skill qualifies.
 */
#include "game/tutorial/sequences/SkillUpgradeSeqState.h"

#include "game/data/player/WaveData.h"
#include "game/screens/home/UISideMenu.h"
#include "game/screens/units/UIUnitDragListHandler.h"
#include "game/screens/units/UIUnitSkillItem.h"
#include "game/screens/units/UIUnitSquad.h"
#include "game/tutorial/TutorialService.h"
#include "game/tutorial/checkpoints/TutorialCPstate.h"
#include "game/tutorial/sequences/LessonSteps.h"
#include "game/ui/SceneService.h"

namespace game
{
using objrt::Ref;
using SkillAction = SkillUpgradeSeqState::ActionID;

// Waits run on the tutorial service, so one still pending is stopped by EndState's
// StopAllCoroutines.
constexpr auto kSkillWait = lesson::WaitStart::ServiceCoroutine;

void SkillUpgradeSeqState::EnsureHandlers()
{
    // The three delegates are made together, so the first stands for all; keeping them lets a
    // later RemoveHandler match what was added.
    if (m_onActionFin)
        return;
    Ref<SkillUpgradeSeqState> self(this);
    m_onActionFin = objrt::NewDelegate<UlviAction>(self, &SkillUpgradeSeqState::onActionFin);
    m_onIndicateUnitButton = objrt::NewDelegate<UlviAction>(self, &SkillUpgradeSeqState::DoIndicateUnitButton);
    m_onMainSceneLoaded = objrt::NewDelegate<UlviAction>(self, &SkillUpgradeSeqState::OnMainSceneLoadFinished);
}

void SkillUpgradeSeqState::onEnterState()
{
    // Stays -1 when there is no service or checkpoint, which leads to the story branch like every
    // id other than 0.
    int32_t previous = -1;
    if (Ref<TutorialService> service = UlviBase::Service::Get<TutorialService>())
        if (Ref<TutorialCPstate> current = service->get_getCurrTutoCP())
            previous = current->get_getPrevSeqID();
    D::Warn(System::String::NewUtf8("[SkillUpgradeSeqState] - Enter skill upgrade Seq"), false);
    TutorialSeqState::onEnterState();
    EnsureHandlers();
    Ref<SceneService> scenes = UlviBase::Service::Get<SceneService>();
    // A missing scene service counts as not being on the home screen. On this path the lesson
    // later starts at the menu button without the story, whatever `previous` holds.
    if (!Alive(scenes) || !scenes->IsMainScene())
    {
        lesson::Listen(SceneService::S().OnPostSceneLoaded, m_onMainSceneLoaded);
        return;
    }
    // Both ways into the lesson hide the main screen's arrow; EndState shows it again.
    TutorialService::HideArrowInMainScreen();
    if (previous == 0)
        DoIndicateMenuButton();
    else
        ExplainSkillLevelupBattleReward();
}

void SkillUpgradeSeqState::OnMainSceneLoadFinished(Args)
{
    // Taken off at once, or each later scene load would start the lesson over at the menu button.
    objrt::RemoveHandler(SceneService::S().OnPostSceneLoaded, m_onMainSceneLoaded);
    TutorialService::HideArrowInMainScreen();
    DoIndicateMenuButton();
}

void SkillUpgradeSeqState::ExplainSkillLevelupBattleReward()
{
    // When this story ends, its id 6 sends onActionFin back to the menu button step, id 0; the ids
    // do not follow playing order.
    lesson::Story(*this, m_onActionFin, "SKILL_UPGRADE_TRIGGER_COMPLETE_STORY_TEXT",
                  static_cast<int32_t>(SkillAction::ExplainSkillLevelupBattleReward));
}

void SkillUpgradeSeqState::DoIndicateMenuButton()
{
    Ref<SkillUpgradeSeqState> self(this);
    Ref<UISideMenu> menu = lesson::FindOrWait<UISideMenu>(
        kSkillWait, objrt::NewDelegate<UlviAction>([self](Args) { self->DoIndicateMenuButton(); }));
    if (!menu)
        return;
    lesson::PointAt(*this, m_onActionFin, menu->get_GetMenuButton(),
                    lesson::Pointer::At(0, static_cast<int32_t>(SkillAction::DoIndicateMenuButton))
                        .Box("INDICATE_SKILL_UPGRADE_MENU_INSTRUCTION_TEXT"));
    // The tap and the menu's opening are heard separately: the tap goes through onActionFin to
    // DoUIMenuDrop, and the opening calls DoIndicateUnitButton. Listening begins here, before the
    // tap, so that the opening cannot be missed.
    lesson::Listen(UIMenuDrop::S().OnOpenMenuEvent, m_onIndicateUnitButton);
}

void SkillUpgradeSeqState::DoUIMenuDrop()
{
    // No id is set here, so m_currentID stays at DoIndicateMenuButton until the menu's open event
    // starts the next step.
    lesson::MenuDrop(kSkillWait, true);
}

void SkillUpgradeSeqState::DoIndicateUnitButton(Args args)
{
    Ref<SkillUpgradeSeqState> self(this);
    Ref<UISideMenu> menu = lesson::FindOrWait<UISideMenu>(
        kSkillWait, objrt::NewDelegate<UlviAction>([self, args](Args) { self->DoIndicateUnitButton(args); }));
    if (!menu)
        return;
    // Removed only once the side menu is found. If it stayed, opening the menu later in the lesson
    // would throw the player back to the unit button and set id 1 again.
    objrt::RemoveHandler(UIMenuDrop::S().OnOpenMenuEvent, m_onIndicateUnitButton);
    lesson::PointAt(*this, m_onActionFin, menu->get_GetUnitButton(),
                    lesson::Pointer::At(0, static_cast<int32_t>(SkillAction::DoIndicateUnitButton))
                        .Box("INDICATE_UNIT_INSTRUCTION_TEXT")
                        .Offset(-30.0f, 0.0f, 0.0f)
                        .PassTap());
}

// Points at the first owned unit in list order: if the items are unowned, owned, owned, the second
// gets the arrow. A list without items is logged and left there, while a filled list with no owned
// unit ends the lesson.
void SkillUpgradeSeqState::IndicateSkillUpgradeUnit()
{
    Ref<SkillUpgradeSeqState> self(this);
    Ref<UIUnitSquad> squad = lesson::FindOrWait<UIUnitSquad>(
        kSkillWait, objrt::NewDelegate<UlviAction>([self](Args) { self->IndicateSkillUpgradeUnit(); }));
    if (!squad)
        return;
    auto items = squad->GetComponentsInChildren<UIUnitDragListItem>();
    if (!items || items->Length() == 0)
    {
        sequence_detail::Error("[SkillUpgradeSeqState] Draglist item is null");
        return;
    }
    for (int32_t i = 0; i < items->Length(); ++i)
    {
        Ref<UIUnitDragListItem> item = (*items)[i];
        // Dead items and items without unit data are passed over like unowned ones.
        if (!Alive(item) || !item->GetUnitData() || !item->GetUnitData()->is_aquired)
            continue;
        lesson::PointAt(*this, m_onActionFin, item->get_gameObject(),
                        lesson::Pointer::At(0, static_cast<int32_t>(SkillAction::IndicateSkillUpgradeUnit)).PassTap());
        // Stops at the first match, so that one unit gets the arrow and a single tap is awaited.
        return;
    }
    EndState();
}

void SkillUpgradeSeqState::IndicateSkillTab()
{
    Ref<SkillUpgradeSeqState> self(this);
    Ref<UIUnitSquad> squad = lesson::FindOrWait<UIUnitSquad>(
        kSkillWait, objrt::NewDelegate<UlviAction>([self](Args) { self->IndicateSkillTab(); }));
    if (!squad)
        return;
    lesson::PointAt(*this, m_onActionFin, squad->GetUnitSkillTabObject(),
                    lesson::Pointer::At(0, static_cast<int32_t>(SkillAction::IndicateSkillTab))
                        .Box("INDICATE_SKILL_TAB_INSTRUCTION_TEXT")
                        .PassTap());
}

// Whether a skill can be raised is read from its button's collider, not worked out from skill
// data. A dead list, no rows or no enabled button all give null, so callers have to test the
// result.
Ref<UIUnitSkillItem> SkillUpgradeSeqState::RaisableSkill(const Ref<UIUnitSkillListHandler>& list)
{
    if (!Alive(list))
        return nullptr;
    auto items = list->GetComponentsInChildren<UIUnitSkillItem>();
    for (int32_t i = 0; items && i < items->Length(); ++i)
    {
        Ref<UIUnitSkillItem> item = (*items)[i];
        if (Alive(item) && item->get_IsSkillButtonColliderEnable())
            return item;
    }
    return nullptr;
}

// Having no skill rows and having none that can be raised are handled apart: the first logs an
// error and returns, the second ends the lesson and completes the checkpoint without the closing
// story.
void SkillUpgradeSeqState::IndicateSkillPlusButton()
{
    Ref<SkillUpgradeSeqState> self(this);
    Ref<UIUnitSkillListHandler> list = lesson::FindOrWait<UIUnitSkillListHandler>(
        kSkillWait, objrt::NewDelegate<UlviAction>([self](Args) { self->IndicateSkillPlusButton(); }));
    if (!list)
        return;
    auto items = list->GetComponentsInChildren<UIUnitSkillItem>();
    if (!items || items->Length() == 0)
    {
        sequence_detail::Error("[SkillUpgradeSeqState] unit skill item");
        return;
    }
    Ref<UIUnitSkillItem> skill = RaisableSkill(list);
    if (!skill)
    {
        EndState();
        return;
    }
    lesson::PointAt(*this, m_onActionFin, skill->get_GetSkillPlusButton(),
                    lesson::Pointer::At(0, static_cast<int32_t>(SkillAction::IndicateSkillPlusButton)).PassTap());
}

void SkillUpgradeSeqState::ExplainSkillCompleteNPC()
{
    lesson::Story(*this, m_onActionFin, "SKILL_UPGRADE_COMPLETE_NPC_TEXT",
                  static_cast<int32_t>(SkillAction::ExplainSkillCompleteNPC));
}

void SkillUpgradeSeqState::onActionFin(Args)
{
    // Comes before the switch because the next step arms m_onActionFin again, and cleaning up
    // afterwards would undo that.
    CleanUpPreviousAction();
    switch (static_cast<SkillAction>(m_currentID))
    {
    case SkillAction::DoIndicateMenuButton: DoUIMenuDrop(); break;
    case SkillAction::DoIndicateUnitButton: IndicateSkillUpgradeUnit(); break;
    case SkillAction::IndicateSkillUpgradeUnit: IndicateSkillTab(); break;
    case SkillAction::IndicateSkillTab: IndicateSkillPlusButton(); break;
    case SkillAction::IndicateSkillPlusButton: ExplainSkillCompleteNPC(); break;
    case SkillAction::ExplainSkillCompleteNPC: EndState(); break;
    case SkillAction::ExplainSkillLevelupBattleReward: DoIndicateMenuButton(); break;
    // DoNothing lands here, so an event that arrives after onExitState has set it starts no step.
    default: break;
    }
}

void SkillUpgradeSeqState::CleanUpPreviousAction()
{
    lesson::CleanUp(m_onActionFin, lesson::CountRule::AtLeastOne, true, false);
}

// Reached after the closing story and also straight from the unit and plus button steps when they
// find no target, so it cannot assume that onActionFin has just run.
void SkillUpgradeSeqState::EndState()
{
    TutorialSeqState::EndState();
    TutorialService::ShowArrowInMainScreen();
    // Stops every coroutine on the shared service, not just this lesson's waits. It comes before
    // compCheckPoint so that coroutines started by the completion would not be stopped with them.
    if (Ref<TutorialService> service = UlviBase::Service::Get<TutorialService>())
        service->StopAllCoroutines();
    m_tutorialState->compCheckPoint();
}

void SkillUpgradeSeqState::onExitState()
{
    TutorialSeqState::onExitState();
    Set(SkillAction::DoNothing);
}
}

using namespace objrt::attrs;

OBJRT_REGISTER(game::SkillUpgradeSeqState, "", "SkillUpgradeSeqState")
{
    using T = game::SkillUpgradeSeqState;
    c.Ctor<void(objrt::Ref<game::TutorialCPstate>, int32_t, objrt::Ref<game::InstFSMManager>)>(&T::ctor);
    c.Field("m_onActionFin", &T::m_onActionFin, Private);
    c.Field("m_onIndicateUnitButton", &T::m_onIndicateUnitButton, Private);
    c.Field("m_onMainSceneLoaded", &T::m_onMainSceneLoaded, Private);
    c.Method("onEnterState", &T::onEnterState, Public | Virtual);
    c.Method("onExitState", &T::onExitState, Public | Virtual);
    c.Method("EndState", &T::EndState, Public | Virtual);
    c.Method("onActionFin", &T::onActionFin, Public | Virtual);
    c.Method("OnMainSceneLoadFinished", &T::OnMainSceneLoadFinished, Public);
    c.Method("DoIndicateUnitButton", &T::DoIndicateUnitButton, Public);
}

// The script enumeration this source's class declares, with its value names.
OBJRT_REGISTER(game::SkillUpgradeSeqState::ActionID, "", "ActionID")
{
    c.Nested<game::SkillUpgradeSeqState>();
    // These values mirror the header's enum, which onActionFin switches on; a new step needs an
    // entry in both places and a case there.
    c.Enum({
        {"DoIndicateMenuButton", 0}, {"DoIndicateUnitButton", 1}, {"IndicateSkillUpgradeUnit", 2},
        {"IndicateSkillTab", 3}, {"IndicateSkillPlusButton", 4}, {"ExplainSkillCompleteNPC", 5},
        {"ExplainSkillLevelupBattleReward", 6}, {"DoNothing", 7},
    });
}
