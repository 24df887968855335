/*
 * Builds a recycled list of tutorial checkpoints and turns a chosen row into calls on the tutorial
 * service. Start fills one checkpoint list and hands it, wrapped in a one-element data array, to
 * the list handler; rows unwrap the same array in SetData and draw the entry at their index. A
 * tapped row does not know the controller: it raises the static OnItemClicked with the boxed
 * checkpoint, and TutorialDebugHandler, subscribed between OnEnable and OnDisable, unboxes it,
 * acts on it and closes the layers.
 */
#include "game/debug/TutorialDebugHandler.h"

#include "api/GameObject.h"
#include "game/base/Alive.h"
#include "game/base/D.h"
#include "game/base/Service.h"
#include "game/plugins/GeneralExtensions.h"
#include "game/tutorial/TutorialService.h"
#include "game/ui/PopupService.h"
#include "game/ui/SceneService.h"
#include "game/widgets/UILabel.h"
#include "game/widgets/UISprite.h"
#include "objrt/box.h"
#include "objrt/delegate.h"
#include "objrt/fmt.h"

#include <string>

namespace game
{
using objrt::Ref;
using System::String;

namespace
{
// The order here is the order of the rows, except for EndTutorial, which Start moves to the top.
// An id added here also needs a case in TutorialDebugHandler::OnThisItemSelected, or choosing its
// row only closes the layers.
constexpr TutorialCPStateID kCheckpoints[] = {
    TutorialCPStateID::SettingUp,         TutorialCPStateID::StarBossBattle,
    TutorialCPStateID::Gacha,             TutorialCPStateID::RegGacha,
    TutorialCPStateID::Oldharth1BattleConfirm, TutorialCPStateID::Oldharth1,
    TutorialCPStateID::Oldharth2,         TutorialCPStateID::Oldharth4,
    TutorialCPStateID::Oldharth5,         TutorialCPStateID::Oldharth13,
    TutorialCPStateID::TriggerEnhance,    TutorialCPStateID::TriggerSummon,
    TutorialCPStateID::TriggerEvolve,     TutorialCPStateID::TriggerArena,
    TutorialCPStateID::TriggerVortex,     TutorialCPStateID::TriggerHeroicDungeon,
    TutorialCPStateID::TriggerGemConverter, TutorialCPStateID::TriggerSkillUpgrade,
    TutorialCPStateID::Idle,              TutorialCPStateID::EndTutorial,
    TutorialCPStateID::UnitEnhance,       TutorialCPStateID::ManageItem,
    TutorialCPStateID::Village,           TutorialCPStateID::EventDungeon,
    TutorialCPStateID::CompleteTutorial,  TutorialCPStateID::MAX,
};
// Unwraps the array built in Start, whose element 0 is the checkpoint list. Null or empty data
// gives null, which the row methods check before reading.
Ref<CheckpointList> ListIn(const Ref<ListRecycling::Data>& data)
{
    if (!data || data->Length() < 1)
        return nullptr;
    return (*data)[0].As<CheckpointList>();
}

// Used for the error message only. A null list gives an empty text, so reporting an error cannot
// fail on the very data that is missing.
std::string ListText(const Ref<CheckpointList>& list)
{
    std::string text;
    for (int32_t i = 0; list && i < list->get_Count(); ++i)
        text += (i ? ", " : "") + objrt::ToUtf8(objrt::Box(list->get_Item(i))->ToString());
    return text;
}
}

// The typed list is refreshed from m_data before the base class refreshes the content, so it is
// current during that call.
void TutorialDebugListHandler::RefreshListContent(int32_t index)
{
    m_tutorialData = ListIn(m_data);
    UIObjectList::RefreshListContent(index);
}

void TutorialDebugListItem::SetData(Ref<ListRecycling::Data> data)
{
    // Null data keeps the list the row already has, whereas an empty array replaces it with null.
    if (data)
        m_tutorialCheckPointData = ListIn(data);
}

void TutorialDebugListItem::InitItem(Vector3 parentStartPos, int32_t index, int32_t totalCreatedItem,
                                     int32_t totalRealItem, int32_t itemSize, ListType listType, bool loop)
{
    // The base call has to come first, since the next line reads m_currentIndex, which belongs to
    // the base class.
    UIObjectListItem::InitItem(parentStartPos, index, totalCreatedItem, totalRealItem, itemSize, listType, loop);
    PopulateTutorialListData(m_currentIndex);
}

// Rows are reused for other entries, so the title and background are filled in again for each new
// index.
void TutorialDebugListItem::UpdateItem(int32_t index)
{
    UIObjectListItem::UpdateItem(index);
    PopulateTutorialListData(index);
}

void TutorialDebugListItem::PopulateTutorialListData(int32_t index)
{
    // The bounds are checked here because the index comes from the list machinery, not from the
    // checkpoint list itself.
    if (m_tutorialCheckPointData && index >= 0 && index < m_tutorialCheckPointData->get_Count())
    {
        const TutorialCPStateID id = m_tutorialCheckPointData->get_Item(index);
        std::string title = id == TutorialCPStateID::EndTutorial
                                ? std::string("End Tutorial")
                                : "Tutorial CP : " + objrt::ToUtf8(objrt::Box(id)->ToString());
        m_tutorialLabelTitle->set_text(String::NewUtf8(title));
        VantaExtensions::GeneralExtensions::ConstraintSize(m_tutorialLabelTitle, 0, 0);
        // The background alternates by row parity: row 0 gets "division1", row 1 "division2", row
        // 2 "division1" again.
        VantaExtensions::GeneralExtensions::SetSprite(
            m_bgSrpite, String::NewUtf8(m_currentIndex % 2 != 0 ? "division2" : "division1"), true, 0);
        return;
    }
    ::D::Error(String::NewUtf8("Checkpoint data: " + ListText(m_tutorialCheckPointData)), false);
    ::D::Error(String::NewUtf8("Tutorial checkpoint debug list out of bounds!" + std::to_string(index)), false);
}

// Reads the checkpoint at the row's current index, so a reused row reports the entry it stands for
// now. Without a list or with an index outside it, the tap is ignored.
void TutorialDebugListItem::OnThisItemSelected()
{
    if (!m_tutorialCheckPointData || m_currentIndex < 0 || m_currentIndex >= m_tutorialCheckPointData->get_Count())
        return;
    auto args = objrt::Array<Ref<System::Object>>::New(1);
    (*args)[0] = objrt::Box(m_tutorialCheckPointData->get_Item(m_currentIndex));
    // The event is null while nobody listens, and the tap then has no effect.
    if (S().OnItemClicked)
        S().OnItemClicked->Invoke(args);
}

void TutorialDebugHandler::ctor()
{
    RiziBehaviour::ctor();
    // The list exists from construction but stays empty until Start fills it.
    checkPointListData = objrt::New<CheckpointList>();
}

void TutorialDebugHandler::OnEnable()
{
    // The delegate is created once and kept, so that OnDisable removes the very one that was added
    // and enabling again reuses it.
    if (!m_selectedHandler)
        m_selectedHandler =
            objrt::NewDelegate<UlviAction>(Ref<TutorialDebugHandler>(this), &TutorialDebugHandler::OnThisItemSelected);
    objrt::AddHandler(TutorialDebugListItem::S().OnItemClicked, m_selectedHandler);
}

// OnItemClicked is static and outlives this object. Without the removal, a closed list would still
// react to taps, and reopening it would handle one tap twice.
void TutorialDebugHandler::OnDisable()
{
    if (m_selectedHandler)
        objrt::RemoveHandler(TutorialDebugListItem::S().OnItemClicked, m_selectedHandler);
}

// Needs m_tutorialListHandler to be set already, as it is used without a check.
void TutorialDebugHandler::Start()
{
    checkPointListData->Add(TutorialCPStateID::EndTutorial);
    for (TutorialCPStateID id : kCheckpoints)
        if (id != TutorialCPStateID::EndTutorial)
            checkPointListData->Add(id);
    auto data = ListRecycling::Data::New(1);
    (*data)[0] = checkPointListData;
    // The data must be handed over before CreateList, because rows look up their checkpoint while
    // they are being set up.
    m_tutorialListHandler->SetData(data);
    const int32_t count = checkPointListData->get_Count();
    // The first argument is capped at five and the second is the full count: the table's 26 ids
    // give 5 and 26, while a table of three would give 3 and 3.
    m_tutorialListHandler->CreateList(count < 5 ? count : 5, count, 100, ListType::Vertical, false);
}

// Each case prepares the tutorial first and enters the main screen afterwards, so the trigger is
// already in place when that screen opens. Ids without a case fall through to the closing steps at
// the end.
void TutorialDebugHandler::OnThisItemSelected(Args args)
{
    if (!args || args->Length() < 1 || !(*args)[0])
        return;
    const auto id = static_cast<TutorialCPStateID>(objrt::Unbox<TutorialCPStateID>((*args)[0]));
    Ref<TutorialService> tutorial = UlviBase::Service::Get<TutorialService>();
    auto mainScreen = [] {
        // Without a scene service the screen change is skipped, but the tutorial change already
        // made stays in force.
        if (Ref<SceneService> scenes = UlviBase::Service::Get<SceneService>())
            scenes->EnterMainScreen(false);
    };
    const auto next = [&](uint32_t dungeon, bool startNow) {
        tutorial->InitNextTutorialTriggerPoint(dungeon, TriggerPointType::DEBUG_CONSOLE, startNow);
        mainScreen();
    };
    switch (id)
    {
    case TutorialCPStateID::SettingUp:
    // These two only change the checkpoint state; unlike most other cases, they do not enter the
    // main screen.
    case TutorialCPStateID::RegGacha: tutorial->changeCPState(static_cast<int32_t>(id)); break;
    case TutorialCPStateID::Oldharth1BattleConfirm:
        tutorial->InitBattleConfirmationTrigger(1, false);
        mainScreen();
        break;
    case TutorialCPStateID::Oldharth1: next(TutorialService::OLDHARTH_1_DUNGEON_ID, true); break;
    case TutorialCPStateID::Oldharth2: next(TutorialService::OLDHARTH_2_DUNGEON_ID, true); break;
    case TutorialCPStateID::Oldharth4: next(TutorialService::OLDHARTH_4_DUNGEON_ID, true); break;
    // No checkpoint is registered for the fifth chapter's dungeon: its row fires nothing
    // before the main screen.
    case TutorialCPStateID::Oldharth5: next(TutorialService::OLDHARTH_5_DUNGEON_ID, true); break;
    // The only dungeon row that passes false for startNow; the other four pass true.
    case TutorialCPStateID::Oldharth13: next(TutorialService::OLDHARTH_13_DUNGEON_ID, false); break;
    // Sets up no trigger: the row just leads to the main screen.
    case TutorialCPStateID::TriggerSummon: mainScreen(); break;
    case TutorialCPStateID::TriggerArena:
        tutorial->InitArenaTrigger(1, false);
        mainScreen();
        break;
    case TutorialCPStateID::TriggerVortex:
        tutorial->InitVortexTrigger(1, false);
        mainScreen();
        break;
    case TutorialCPStateID::TriggerHeroicDungeon:
        tutorial->InitHeroicDungeonTrigger(1, false);
        mainScreen();
        break;
    case TutorialCPStateID::TriggerGemConverter:
        tutorial->InitGemConverterTrigger(1, false);
        mainScreen();
        break;
    case TutorialCPStateID::TriggerSkillUpgrade:
        tutorial->InitSkillUpgradeTrigger(1, false);
        mainScreen();
        break;
    case TutorialCPStateID::EndTutorial:
        tutorial->changeCPState(40);
        mainScreen();
        break;
    default: break;
    }
    Ref<PopupService> popups = UlviBase::Service::Get<PopupService>();
    popups->CloseLayer(String::NewUtf8("TutorialDebugLayer"));
    // The list's own layer is closed unconditionally, but the cheat menu only if its object is
    // still alive, since it may already be gone.
    if (Alive(popups->get_GetMorvaCheaLayerObj()))
        popups->CloseLayer(String::NewUtf8("MorvaCheatLayer"));
}

// Closes the list alone, so a cheat menu underneath stays open and the tutorial state is
// untouched.
void TutorialDebugHandler::OnCloseButton()
{
    UlviBase::Service::Get<PopupService>()->CloseLayer(String::NewUtf8("TutorialDebugLayer"));
}
}

using namespace objrt::attrs;

OBJRT_REGISTER(game::TutorialDebugListHandler, "", "TutorialDebugListHandler")
{
    using T = game::TutorialDebugListHandler;
    c.Field("m_tutorialData", &T::m_tutorialData, Private | NotSerialized);
    c.Ctor(&T::ctor);
    c.Method("RefreshListContent", &T::RefreshListContent, Public);
}

OBJRT_REGISTER(game::TutorialDebugListItem, "", "TutorialDebugListItem")
{
    using T = game::TutorialDebugListItem;
    c.StaticField("OnItemClicked", &T::Statics::OnItemClicked, Public);
    c.Field("m_tutorialLabelTitle", &T::m_tutorialLabelTitle, Public);
    c.Field("m_bgSrpite", &T::m_bgSrpite, Public);
    // The checkpoint list is runtime data that SetData supplies, so it is kept out of
    // serialization, unlike the label and sprite references above.
    c.Field("m_tutorialCheckPointData", &T::m_tutorialCheckPointData, Private | NotSerialized);
    c.Ctor(&T::ctor);
    c.Method("SetData", &T::SetData, Public);
    c.Method("InitItem", &T::InitItem, Public);
    c.Method("UpdateItem", &T::UpdateItem, Public);
    c.Method("OnThisItemSelected", &T::OnThisItemSelected, Public);
    c.Method("PopulateTutorialListData", &T::PopulateTutorialListData, Private);
}

OBJRT_REGISTER(game::TutorialDebugHandler, "", "TutorialDebugHandler")
{
    using T = game::TutorialDebugHandler;
    // The one serialized field of this class; the checkpoint list and the delegate are built at
    // run time.
    c.Field("m_tutorialListHandler", &T::m_tutorialListHandler, Public);
    c.Field("checkPointListData", &T::checkPointListData, Private | NotSerialized);
    c.Field("m_selectedHandler", &T::m_selectedHandler, Private | NotSerialized);
    c.Ctor(&T::ctor);
    c.Method("OnEnable", &T::OnEnable, Private);
    c.Method("OnDisable", &T::OnDisable, Private);
    c.Method("Start", &T::Start, Private);
    c.Method("OnThisItemSelected", &T::OnThisItemSelected, Private);
    c.Method("OnCloseButton", &T::OnCloseButton, Public);
}
