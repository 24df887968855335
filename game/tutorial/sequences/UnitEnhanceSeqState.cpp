/*
 * Teaches the player to raise a unit's level with a potion, from the side menu to the level-up
 * page. Each step records an action number from which onActionFin picks the next; in order of play
 * they are 9, 0, 1, 2, 3, 4, 5 and 10, then 11 once the lesson is left. Two steps move on by an
 * event instead: the menu opening, and the level-up report, which repeats the potion step until
 * the unit gains a level. m_destroyTutorialBox tells the next cleanup whether the text box goes or
 * stays.
 */
#include "game/tutorial/sequences/UnitEnhanceSeqState.h"

#include "game/data/meta/GameConstant.h"
#include "game/data/player/GamePlayer.h"
#include "game/data/player/PlayerRecords.h"
#include "game/data/player/WaveData.h"
#include "game/screens/home/UISideMenu.h"
#include "game/screens/units/UILevelUpPageHandler.h"
#include "game/screens/units/UIPotionListHandler.h"
#include "game/screens/units/UIUnitDragListHandler.h"
#include "game/screens/units/UIUnitSquad.h"
#include "game/tutorial/TutorialService.h"
#include "game/tutorial/checkpoints/TutorialCPstate.h"
#include "game/tutorial/sequences/LessonSteps.h"
#include "objrt/box.h"

namespace game
{
using objrt::Ref;

// The kind of wait used for the unit screen and the level-up page; the side menu's wait asks for a
// service coroutine instead.
constexpr auto kEnhanceTask = lesson::WaitStart::Task;

void UnitEnhanceSeqState::EnsureHandlers()
{
    // The three delegates are made together, so testing one answers for all. They are kept because
    // the same objects are handed to RemoveHandler later.
    if (m_onActionFin)
        return;
    Ref<UnitEnhanceSeqState> self(this);
    m_onActionFin = objrt::NewDelegate<UlviAction>(self, &UnitEnhanceSeqState::onActionFin);
    m_onIndicateUnitButton = objrt::NewDelegate<UlviAction>(self, &UnitEnhanceSeqState::DoIndicateUnitButton);
    m_onUnitLevelUp = objrt::NewDelegate<UlviAction>(self, &UnitEnhanceSeqState::OnIndicateUnitLevelup);
}

void UnitEnhanceSeqState::onEnterState()
{
    D::Warn(System::String::NewUtf8("[UnitEnhanceSeqState] - Enter state"), false);
    TutorialSeqState::onEnterState();
    EnsureHandlers();
    // Called ahead of AddUnitsToPlayerInventory, which may change the player's units.
    if (Ref<TutorialService> service = UlviBase::Service::Get<TutorialService>())
        service->DisableSaving();
    AddUnitsToPlayerInventory();
    ExplainUnitEnhance_Intro();
}

// Gives a unit only to a player who has none, so that the select step has something to point at. A
// missing collection counts as empty. Of a starting list with three ids only the first is added; a
// missing or empty list adds nothing.
void UnitEnhanceSeqState::AddUnitsToPlayerInventory()
{
    Ref<GamePlayer> player = TutorialPlayer();
    if (!player)
        return;
    Ref<GamePlayer::RecordMap<Unit>> units = player->GetAllUnits();
    if (units && units->get_Count() > 0)
        return;
    auto starting = GameConstant::S().INIT_HARDCODED_UNIT_ID_LIST;
    if (starting && starting->Length() > 0)
        player->AddUnit((*starting)[0], false, false);
}

void UnitEnhanceSeqState::ExplainUnitEnhance_Intro()
{
    lesson::Story(*this, m_onActionFin, "UNIT_ENHANCE_STORY_TUTORIAL_TEXT", 9);
}

void UnitEnhanceSeqState::DoIndicateMenuButton()
{
    Ref<UnitEnhanceSeqState> self(this);
    Ref<UISideMenu> menu = lesson::FindOrWait<UISideMenu>(
        lesson::WaitStart::ServiceCoroutine,
        objrt::NewDelegate<UlviAction>([self](Args) { self->DoIndicateMenuButton(); }));
    if (!menu)
        return;
    // PassTap is left out here, unlike at the later arrows: the tap reports to onActionFin, and
    // DoUIMenuDrop then drops the menu from code.
    lesson::PointAt(*this, m_onActionFin, menu->get_GetMenuButton(),
                    lesson::Pointer::At(0, 0).Box("INDICATE_UNIT_ENHANCE_MENU_INSTRUCTION_TEXT"));
}

void UnitEnhanceSeqState::DoUIMenuDrop()
{
    // The handler goes on before the menu is dropped, so an open event raised during that call is
    // not missed.
    lesson::Listen(UIMenuDrop::S().OnOpenMenuEvent, m_onIndicateUnitButton);
    lesson::MenuDrop(kEnhanceTask, false);
}

void UnitEnhanceSeqState::DoIndicateUnitButton(Args)
{
    // Taken off at once, so opening the menu again later does not bring the lesson back to this
    // step.
    objrt::RemoveHandler(UIMenuDrop::S().OnOpenMenuEvent, m_onIndicateUnitButton);
    Ref<UISideMenu> menu = VantaEngine::Object::FindObjectOfType<UISideMenu>();
    if (!Alive(menu))
        return;
    // The offset moves the arrow 30 units towards negative x and leaves the other axes alone.
    lesson::PointAt(*this, m_onActionFin, menu->get_GetUnitButton(),
                    lesson::Pointer::At(0, 1)
                        .Box("INDICATE_UNIT_ENHANCE_MENU_INSTRUCTION_TEXT", false)
                        .Offset(-30.0f, 0.0f, 0.0f)
                        .PassTap());
}

// Gives the first live item whose unit is owned and below its level cap, or null; a null or empty
// list also gives null. With tutorialOnly the unit must have the tutorial's id as well. Given an
// unowned unit, the tutorial unit at its cap and another owned unit below its cap, true finds
// nothing and false finds the third item.
template <class Item>
Ref<Item> UnitEnhanceSeqState::FindUnitItem(const Ref<objrt::Array<Ref<Item>>>& items, bool tutorialOnly)
{
    for (int32_t i = 0; items && i < items->Length(); ++i)
    {
        Ref<Item> item = (*items)[i];
        if (!Alive(item))
            continue;
        Ref<Unit> unit = item->GetUnitData();
        if (!unit || !unit->is_aquired || unit->IsMaxLevel())
            continue;
        if (!tutorialOnly || unit->unit_id == GameConstant::TUTORIAL_ENHANCE_UNIT_ID)
            return item;
    }
    return nullptr;
}
// The template's body is in this source, so it is instantiated here for both item types, which
// lets other sources link to it. An item type needs a GetUnitData that gives its unit.
template Ref<UIUnitDragListItem> UnitEnhanceSeqState::FindUnitItem(const Ref<objrt::Array<Ref<UIUnitDragListItem>>>&,
                                                                   bool);
template Ref<UIUnitDragLevelUpListItem>
UnitEnhanceSeqState::FindUnitItem(const Ref<objrt::Array<Ref<UIUnitDragLevelUpListItem>>>&, bool);

void UnitEnhanceSeqState::PointAtItem(const Ref<VantaEngine::GameObject>& item, const char* text, bool recreate)
{
    // The present action number is passed on unchanged. The caller sets the next number once an
    // item was found; without that, the tap would run the same step again.
    int32_t action = m_currentID;
    lesson::PointAt(*this, m_onActionFin, item, lesson::Pointer::At(1, action).Box(text, recreate).PassTap());
}

// Looks for the tutorial's own unit. False means that no arrow was set, so the caller can still
// try SelectAnyUnit.
bool UnitEnhanceSeqState::SelectEnhanceUnit(const Ref<objrt::Array<Ref<UIUnitDragListItem>>>& items, const char* text,
                                            bool recreate)
{
    Ref<UIUnitDragListItem> item = FindUnitItem(items, true);
    if (!item)
        return false;
    PointAtItem(item->get_gameObject(), text, recreate);
    return true;
}

// The fallback, for which an owned unit below its cap is enough. If this fails too, the caller
// ends the lesson.
bool UnitEnhanceSeqState::SelectAnyUnit(const Ref<objrt::Array<Ref<UIUnitDragListItem>>>& items, const char* text,
                                        bool recreate)
{
    Ref<UIUnitDragListItem> item = FindUnitItem(items, false);
    if (!item)
        return false;
    PointAtItem(item->get_gameObject(), text, recreate);
    return true;
}

// Makes the same choice as SelectEnhanceUnit, but on the item type of the level-up page.
bool UnitEnhanceSeqState::SelectLevelUpEnhanceUnit(const Ref<objrt::Array<Ref<UIUnitDragLevelUpListItem>>>& items,
                                                   const char* text, bool recreate)
{
    Ref<UIUnitDragLevelUpListItem> item = FindUnitItem(items, true);
    if (!item)
        return false;
    PointAtItem(item->get_gameObject(), text, recreate);
    return true;
}

// Tried only after SelectLevelUpEnhanceUnit has found nothing.
bool UnitEnhanceSeqState::SelectAnyLevelUpUnit(const Ref<objrt::Array<Ref<UIUnitDragLevelUpListItem>>>& items,
                                               const char* text, bool recreate)
{
    Ref<UIUnitDragLevelUpListItem> item = FindUnitItem(items, false);
    if (!item)
        return false;
    PointAtItem(item->get_gameObject(), text, recreate);
    return true;
}

void UnitEnhanceSeqState::DoSelectEnhanceUnit()
{
    Ref<UnitEnhanceSeqState> self(this);
    Ref<UIUnitSquad> squad = lesson::FindOrWait<UIUnitSquad>(
        kEnhanceTask, objrt::NewDelegate<UlviAction>([self](Args) { self->DoSelectEnhanceUnit(); }));
    if (!squad)
        return;
    // The screen exists by now but may still be sliding in, so a second wait comes before an item
    // is pointed at.
    lesson::StartWait(kEnhanceTask, WaitToSelectUnit(squad));
}

objrt::Coro UnitEnhanceSeqState::WaitToSelectUnit(Ref<UIUnitSquad> squad)
{
    // This Ref lives in the coroutine's frame and keeps the state alive across the yields. The
    // screen is taken by value for the same reason.
    Ref<UnitEnhanceSeqState> self(this);
    // Tested once per frame. An arrow set during the slide would be aimed at an item that is still
    // moving.
    while (lesson::UnitScreenSliding(squad))
        co_yield nullptr;
    // The screen may have been destroyed while the slide was awaited, so it is tested again.
    auto items = Alive(squad) ? squad->GetComponentsInChildren<UIUnitDragListItem>() : nullptr;
    if (!items || items->Length() == 0)
    {
        sequence_detail::Error("[UnitEnhanceSeqState] Draglist item is null");
        co_yield nullptr;
    }
    // A null or empty list gets here as well: both searches give false and the lesson ends. The
    // second search runs only if the first found nothing, so at most one arrow is set.
    if (!self->SelectEnhanceUnit(items, "UNIT_LEVELUP_TEXT_03", false) &&
        !self->SelectAnyUnit(items, "UNIT_LEVELUP_TEXT_03", false))
    {
        self->EndState();
        co_return;
    }
    // The action is still 1 up to here. Moving it to 2 makes the tap on the item lead to the
    // enhance button.
    self->setAction(2);
}

void UnitEnhanceSeqState::DoIndicateEnhanceButton()
{
    Ref<UnitEnhanceSeqState> self(this);
    Ref<UIUnitSquad> squad = lesson::UnitDetailOrWait(
        kEnhanceTask, objrt::NewDelegate<UlviAction>([self](Args) { self->DoIndicateEnhanceButton(); }));
    if (!squad)
        return;
    Ref<GamePlayer> player = TutorialPlayer();
    // Without a potion the lesson cannot be finished, so this is settled before the enhance button
    // is pointed at. A missing player counts as having none.
    auto potions = player ? player->GetItemsFromInventory(inventory::ItemType::Potion) : nullptr;
    if (!potions || potions->get_Count() == 0)
    {
        sequence_detail::Error("[UnitEnhanceSeqState] - No potions available, ending tutorial");
        if (Ref<PopupService> popups = Popups())
            popups->DestroyTutorialArrowLayer(true);
        EndState();
        return;
    }
    Ref<Item> first = potions->get_Item(0);
    D::Warn(System::String::NewUtf8("[UnitEnhanceSeqState] - Potions count: " +
                                    std::to_string(first ? first->itemId : 0)),
            false);
    // The tap is passed on so that the button does its own work, and the next step then waits for
    // the level-up page.
    lesson::PointAt(*this, m_onActionFin, squad->GetEnhanceButton(),
                    lesson::Pointer::At(2, 3).Box("UNIT_LEVELUP_TUTORIAL_TEXT").PassTap());
}

void UnitEnhanceSeqState::IndicateLevelupDisplayUnit()
{
    Ref<UnitEnhanceSeqState> self(this);
    Ref<UILevelUpPageHandler> page = lesson::FindOrWait<UILevelUpPageHandler>(
        kEnhanceTask, objrt::NewDelegate<UlviAction>([self](Args) { self->IndicateLevelupDisplayUnit(); }));
    if (!page)
        return;
    auto items = page->GetComponentsInChildren<UIUnitDragLevelUpListItem>();
    if (!items || items->Length() == 0)
    {
        sequence_detail::Error("[UnitEnhanceSeqState] IndicateLevelupDisplayUnit item is null");
        return;
    }
    // The box set up below has to outlast the cleanup that follows the tap, because the potion
    // step uses the same text and does not ask for the box to be recreated.
    m_destroyTutorialBox = false;
    if (!SelectLevelUpEnhanceUnit(items, "UNIT_LEVELUP_TEXT_03", true) &&
        !SelectAnyLevelUpUnit(items, "UNIT_LEVELUP_TEXT_03", true))
    {
        EndState();
        return;
    }
    setAction(4);
}

void UnitEnhanceSeqState::IndicatePotionItem()
{
    Ref<UnitEnhanceSeqState> self(this);
    Ref<UILevelUpPageHandler> page = lesson::FindOrWait<UILevelUpPageHandler>(
        kEnhanceTask, objrt::NewDelegate<UlviAction>([self](Args) { self->IndicatePotionItem(); }));
    if (!page)
        return;
    Ref<UIPotionListHandler> list = page->get_GetPotionList();
    Ref<UIPotionItemHandler> potion = Alive(list) ? list->GetPotionItemByIndex(0) : nullptr;
    // A missing list and a missing first potion are treated alike, and both end the lesson.
    if (!Alive(potion))
    {
        EndState();
        return;
    }
    // Action 5 has no case in onActionFin, so the tap on the potion only cleans up. The lesson
    // moves on when the page raises OnTutorialUnitLevelUp.
    lesson::PointAt(*this, m_onActionFin, potion->get_gameObject(),
                    lesson::Pointer::At(1, 5).Box("UNIT_LEVELUP_TEXT_03", false).PassTap().OnRelease());
    // Set again for this step, because the cleanup before it has put the flag back to true.
    m_destroyTutorialBox = false;
}

void UnitEnhanceSeqState::OnIndicateUnitLevelup(Args args)
{
    objrt::RemoveHandler(UILevelUpPageHandler::S().OnTutorialUnitLevelUp, m_onUnitLevelUp);
    // The report carries a boxed bool in first place. No arguments, or a null there, count as no
    // level gained.
    bool levelled = false;
    if (args && args->Length() > 0 && (*args)[0])
        levelled = objrt::Unbox<bool>((*args)[0]);
    m_hasUnitLevelUp = levelled;
    D::Warn(System::String::NewUtf8(std::string("Unit has leveled up press potion : ") + (levelled ? "True" : "False")),
            false);
    // If no level was gained the potion step comes again, so its box stays up. After a gain the
    // box goes before the closing story.
    m_destroyTutorialBox = levelled;
    CleanUpPreviousAction();
    if (Ref<PopupService> popups = Popups())
        popups->DestroyTutorialArrowLayer(levelled);
    if (levelled)
    {
        ExplainUnitEnhance_Complete();
        return;
    }
    // Still listening: the next potion's report moves the lesson on.
    lesson::Listen(UILevelUpPageHandler::S().OnTutorialUnitLevelUp, m_onUnitLevelUp);
    IndicatePotionItem();
}

void UnitEnhanceSeqState::ExplainUnitEnhance_Complete()
{
    // Action 10 makes the end of this story finish the lesson.
    lesson::Story(*this, m_onActionFin, "UNIT_LEVELUP_TUTORIAL_TEXT_01", 10);
    m_destroyTutorialBox = true;
}

void UnitEnhanceSeqState::onActionFin(Args)
{
    // The cleanup does not touch m_currentID, so the switch still sees the step that has just
    // finished.
    CleanUpPreviousAction();
    switch (m_currentID)
    {
    case 9: DoIndicateMenuButton(); break;
    case 0: DoUIMenuDrop(); break;
    case 1:
        // Listening starts here, well ahead of the potion step, so the first report finds its
        // handler in place.
        lesson::Listen(UILevelUpPageHandler::S().OnTutorialUnitLevelUp, m_onUnitLevelUp);
        DoSelectEnhanceUnit();
        break;
    case 2: DoIndicateEnhanceButton(); break;
    case 3: IndicateLevelupDisplayUnit(); break;
    case 4: IndicatePotionItem(); break;
    case 10:
        if (Ref<PopupService> popups = Popups())
            popups->DestroyTutorialArrowLayer(true);
        EndState();
        break;
    default: break;
    }
}

void UnitEnhanceSeqState::CleanUpPreviousAction()
{
    // The flag holds for one cleanup only. A step that wants its box kept has to set it to false
    // each time it is shown.
    lesson::CleanUp(m_onActionFin, lesson::CountRule::AtLeastOne, m_destroyTutorialBox, true);
    m_destroyTutorialBox = true;
}

void UnitEnhanceSeqState::EndState()
{
    // The level-up report belongs to this lesson only.
    objrt::RemoveHandler(UILevelUpPageHandler::S().OnTutorialUnitLevelUp, m_onUnitLevelUp);
    // Reached after the closing story, but also when there is no unit or potion to go on with; the
    // checkpoint is completed in each case, with no test of its id.
    m_tutorialState->compCheckPoint();
}

void UnitEnhanceSeqState::onExitState()
{
    // The wait for the side menu is started as a service coroutine. Stopping those keeps a pending
    // wait from calling back into a lesson that has been left.
    if (Ref<TutorialService> service = UlviBase::Service::Get<TutorialService>())
        service->StopAllCoroutines();
    // 11 has no case in onActionFin, so a late tap starts no step.
    setAction(11);
}
}

using namespace objrt::attrs;

// Only the members named here are registered with the object runtime. The steps that onActionFin
// calls directly, such as IndicatePotionItem, are not among them.
OBJRT_REGISTER(game::UnitEnhanceSeqState, "", "UnitEnhanceSeqState")
{
    using T = game::UnitEnhanceSeqState;
    c.Ctor<void(objrt::Ref<game::TutorialCPstate>, int32_t, objrt::Ref<game::InstFSMManager>)>(&T::ctor);
    c.Field("m_hasUnitLevelUp", &T::m_hasUnitLevelUp, Private);
    c.Field("m_destroyTutorialBox", &T::m_destroyTutorialBox, Private);
    c.Field("m_onActionFin", &T::m_onActionFin, Private);
    c.Field("m_onIndicateUnitButton", &T::m_onIndicateUnitButton, Private);
    c.Field("m_onUnitLevelUp", &T::m_onUnitLevelUp, Private);
    c.Method("onEnterState", &T::onEnterState, Public | Virtual);
    c.Method("onExitState", &T::onExitState, Public | Virtual);
    c.Method("EndState", &T::EndState, Public | Virtual);
    c.Method("onActionFin", &T::onActionFin, Public | Virtual);
    // These two are event handlers, for the menu opening and for the level-up report.
    c.Method("DoIndicateUnitButton", &T::DoIndicateUnitButton, Public);
    c.Method("OnIndicateUnitLevelup", &T::OnIndicateUnitLevelup, Public);
}
