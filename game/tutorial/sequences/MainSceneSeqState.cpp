/*
 * Guides the player across the home screen towards the next summon or battle. Entry makes sure the
 * main scene is up, then OnEnterMainScreen() picks the first story from the checkpoint id. From
 * there each story or tap calls onActionFin(), which clears the finished step and uses m_currentID
 * to show the next. The sequence leaves through GoBattleConfirmSeqState() or EndState(), and
 * onExitState() takes its handlers off the shared events.
 */
#include "game/tutorial/sequences/MainSceneSeqState.h"

#include "api/Camera.h"
#include "api/Resources.h"
#include "game/screens/home/MainScreenSceneHandler.h"
#include "game/screens/home/UIMapHandler.h"
#include "game/screens/menus/NavigationLayerHandler.h"
#include "game/screens/world/DungeonConfirmLayerHandler.h"
#include "game/tutorial/StoryTellingHandler.h"
#include "game/tutorial/TutorialArrowLayerHandler.h"
#include "game/tutorial/TutorialService.h"
#include "game/tutorial/checkpoints/TutorialCPstate.h"
#include "game/tutorial/sequences/SequenceSupport.h"
#include "game/ui/Extensions.h"
#include "game/ui/ProjectCollisionBox.h"
#include "game/ui/SceneService.h"
#include "game/ui/WidgetEffects.h"
#include "game/ui/lists/DialMenuItem.h"

namespace game
{
using namespace sequence_detail;
using objrt::Ref;
using VantaEngine::GameObject;

// Called on entry before anything subscribes, since the steps and the scene load all hand these
// two delegates to events. A second entry keeps the existing ones.
void MainSceneSeqState::EnsureHandlers()
{
    if (m_onActionFin)
        return;
    Ref<MainSceneSeqState> self(this);
    m_onActionFin = objrt::NewDelegate<UlviAction>(self, &MainSceneSeqState::onActionFin);
    m_onSceneLoaded = objrt::NewDelegate<UlviAction>(self, &MainSceneSeqState::onSceneLoadFinished);
}

// Gives -1 when no service or checkpoint is present. No comparison in this class matches -1, so
// such a run shows no first step and changes no state.
int32_t MainSceneSeqState::CheckpointId()
{
    Ref<TutorialService> service = TutorialService::Registered();
    Ref<TutorialCPstate> checkpoint = service ? service->get_getCurrTutoCP() : nullptr;
    return checkpoint ? checkpoint->GetId() : -1;
}

void MainSceneSeqState::onEnterState()
{
    TutorialSeqState::onEnterState();
    EnsureHandlers();
    TutorialService::HideArrowInMainScreen();
    Ref<SceneService> scenes = UlviBase::Service::Get<SceneService>();
    // Only checkpoint 3 uses a main scene that is already open. Checkpoints 2 and 4 go through
    // LoadMainScene() even then, and their first step comes from onSceneLoadFinished().
    if (CheckpointId() == 3 && scenes && scenes->IsMainScene())
        OnEnterMainScreen();
    else
        LoadMainScene();
}

void MainSceneSeqState::LoadMainScene()
{
    if (Ref<SceneService> scenes = UlviBase::Service::Get<SceneService>())
        scenes->EnterMainScreen(false);
    // Remove before add leaves a single registration if loading is asked for twice.
    SceneService::remove_OnPostSceneLoaded(m_onSceneLoaded);
    SceneService::add_OnPostSceneLoaded(m_onSceneLoaded);
}

void MainSceneSeqState::onSceneLoadFinished(Args)
{
    // The subscription serves one load; left in place, the next scene change would restart the
    // first story.
    SceneService::remove_OnPostSceneLoaded(m_onSceneLoaded);
    OnEnterMainScreen();
}

void MainSceneSeqState::OnEnterMainScreen()
{
    const int32_t checkpoint = CheckpointId();
    Warn("[MainSceneSeqState] OnEnterMainScreen() Id: " + std::to_string(checkpoint));
    TutorialService::HideArrowInMainScreen();
    // Checkpoints 3 and 2 run 9, 10 and end. Checkpoint 4 runs 8, 0, 1 and then changes state.
    if (checkpoint == 3 || checkpoint == 2)
        ExplainSummonButton();
    else if (checkpoint == 4)
        ExplainGachaFinish();
}

// The id names the step now waiting, not the one to come: after Story(key, 9) the story's end
// reaches case 9, which shows the summon arrow.
void MainSceneSeqState::Story(const char* key, int32_t id)
{
    if (Ref<PopupService> popups = Popups())
        popups->ShowStoryTellingLayer(Text("NPC_0002"), Text(key), true);
    objrt::RemoveHandler(StoryTellingHandler::S().OnStoryTellingIsFin, m_onActionFin);
    objrt::AddHandler(StoryTellingHandler::S().OnStoryTellingIsFin, m_onActionFin);
    setAction(id);
}

// Counterpart of Story() for steps ended by a tap. The final true lets the tap reach the control
// as well, so the button does its own work while the lesson moves on.
void MainSceneSeqState::Arrow(Ref<GameObject> target, int32_t direction, int32_t id)
{
    if (Ref<PopupService> popups = Popups())
        popups->ShowTutorialArrowLayer(target, static_cast<ArrowDirection>(direction), true);
    objrt::RemoveHandler(ProjectCollisionBox::S().OnClicked, m_onActionFin);
    objrt::AddHandler(ProjectCollisionBox::S().OnClicked, m_onActionFin);
    setAction(id);
}

void MainSceneSeqState::ExplainSummonButton()
{
    Story("TUTORIAL_TEXT_0003", 9);
}

// May run twice for one step: once when the story ends and again from the wait. The id stays 9
// until the arrow is up.
void MainSceneSeqState::DoIndicateGachaButton()
{
    Ref<MainScreenSceneHandler> home = VantaEngine::Object::FindObjectOfType<MainScreenSceneHandler>();
    if (!Alive(home))
    {
        // The story ended before the home screen was there: the arrow waits for it.
        Ref<MainSceneSeqState> self(this);
        StartOnService(DoWaitTillFindSelectedType<MainScreenSceneHandler>(
            objrt::NewDelegate<UlviAction>([self](Args) { self->DoIndicateGachaButton(); })));
        return;
    }
    Arrow(home->get_GetSummonButton(), 2, 10);
}

void MainSceneSeqState::ExplainGachaFinish()
{
    Story("TUTORIAL_TEXT_00001", 8);
}

// At scale 1 or below the offset is fixed at (0, 50, 0). Above 1 it grows with the scale and also
// moves sideways: scale 2 gives (-100, 100, 0).
VantaEngine::Vector3 MainSceneSeqState::NodeArrowOffset(float scale)
{
    if (scale <= 1.0f)
        return VantaEngine::Vector3(0.0f, 50.0f, 0.0f);
    return VantaEngine::Vector3(-50.0f * scale, 50.0f * scale, 0.0f);
}

// Runs again from the start when the map appears, so nothing before the null test may have a
// lasting effect.
void MainSceneSeqState::DoIndicateOldharthNode1()
{
    Ref<MainSceneSeqState> self(this);
    Ref<UIMapHandler> map =
        FindOrWait<UIMapHandler>(WaitStart::Task, objrt::NewDelegate<UlviAction>([self](Args) { self->DoIndicateOldharthNode1(); }));
    if (!map)
        return;
    Ref<GameObject> node = map->get_GetFirstOldharthNode();
    // The map scrolls before the arrow is requested, because the node may lie outside the visible
    // part.
    map->ScrollToNode(node);
    Ref<AspectRatio> aspect = map->get_transform()->GetComponentInChildren<AspectRatio>();
    // A map without an AspectRatio component counts as scale 1, which selects the fixed offset.
    const float scale = Alive(aspect) ? aspect->GetScaleAmount() : 1.0f;
    // The node's own camera is looked up among its parents and handed to the arrow layer. It is
    // null when the node is gone.
    Ref<VantaEngine::Camera> camera =
        Alive(node) ? node->get_transform()->GetComponentInParent<VantaEngine::Camera>() : nullptr;
    if (Ref<PopupService> popups = Popups())
        popups->ShowTutorialArrowOffsetLayer(node, camera, NodeArrowOffset(scale), VantaEngine::Vector2(100.0f, 100.0f),
                                             ArrowDirection::DEFAULT, true);
    objrt::RemoveHandler(ProjectCollisionBox::S().OnClicked, m_onActionFin);
    objrt::AddHandler(ProjectCollisionBox::S().OnClicked, m_onActionFin);
    setAction(0);
}

// Waits for the confirmation layer that the tap on the map node leads to. Its arrow carries id 1,
// whose tap changes state.
void MainSceneSeqState::DoIndicateDungeonConfirmNextButton()
{
    Ref<MainSceneSeqState> self(this);
    Ref<DungeonConfirmLayerHandler> confirm =
        FindOrWait<DungeonConfirmLayerHandler>(WaitStart::Task, objrt::NewDelegate<UlviAction>([self](Args) { self->DoIndicateDungeonConfirmNextButton(); }));
    if (!confirm)
        return;
    Arrow(confirm->get_GetDungeonNextButton(), 1, 1);
}

// Picks the dial item by its index 0, not by its place in the found array. If no item has that
// index, no arrow is shown and the current id stays.
void MainSceneSeqState::doIndicateQuestButton(Ref<System::String>)
{
    Ref<objrt::Array<Ref<DialMenuItem>>> items = VantaEngine::Object::FindObjectsOfType<DialMenuItem>();
    for (int32_t i = 0; items && i < items->Length(); ++i)
    {
        Ref<DialMenuItem> item = (*items)[i];
        if (Alive(item) && item->GetIndex() == 0)
        {
            Arrow(item->get_gameObject(), 1, 2);
            return;
        }
    }
}

void MainSceneSeqState::ExplainSquadButton()
{
    Story("TUTORIAL_TEXT_0004", 3);
}

void MainSceneSeqState::ExplainSquadOldharthButton()
{
    Story("TUTORIAL_TEXT_0012", 4);
}

void MainSceneSeqState::ExplainUnitButton()
{
    Story("TUTORIAL_TEXT_0007", 6);
}

// Unlike the summon arrow, this one does not wait: a missing navigation bar is logged and the id
// remains as it was.
void MainSceneSeqState::doIndicateUnitButton()
{
    Ref<NavigationLayerHandler> navigation = VantaEngine::Object::FindObjectOfType<NavigationLayerHandler>();
    if (!Alive(navigation))
    {
        Error("[MainSceneSeqState] no navigation bar for the unit button");
        return;
    }
    Arrow(navigation->get_getUnitBtn(), 1, 7);
}

// Clean-up comes before the switch because the next step subscribes the same delegate to the same
// events; cleaning afterwards would take off the new registration.
void MainSceneSeqState::onActionFin(Args)
{
    CleanUpPreviousAction();
    Ref<NavigationLayerHandler> navigation = VantaEngine::Object::FindObjectOfType<NavigationLayerHandler>();
    switch (m_currentID)
    {
    case 9: DoIndicateGachaButton(); break;
    case 10: EndState(); break;
    case 8: DoIndicateOldharthNode1(); break;
    case 0: DoIndicateDungeonConfirmNextButton(); break;
    case 1: GoBattleConfirmSeqState(); break;
    case 2: EndState(); break;
    case 5: EndState(); break;
    case 6: doIndicateUnitButton(); break;
    // The bar was looked up before the switch, and the unit tab is highlighted after EndState()
    // has run, so the highlight comes after any change of state made there.
    case 7:
        EndState();
        if (Alive(navigation))
            navigation->Hightlight(NavigationLayerHandler::Tab::Unit);
        break;
    default: break;
    }
}

// Goes to state 1 directly, while the other closing steps pass through EndState() and its
// checkpoint test.
void MainSceneSeqState::GoBattleConfirmSeqState()
{
    m_FSM->ChangeState(1);
}

void MainSceneSeqState::CleanUpPreviousAction()
{
    ClearTapStep(m_onActionFin, true);
}

// Coroutines on the service are stopped before OnExitMainScreen() changes state; a stop after the
// change could also end waits begun by the next sequence.
void MainSceneSeqState::EndState()
{
    TutorialSeqState::EndState();
    CleanUpPreviousAction();
    if (Ref<TutorialService> service = TutorialService::Registered())
        service->StopAllCoroutines();
    OnExitMainScreen();
}

void MainSceneSeqState::OnExitMainScreen()
{
    const int32_t checkpoint = CheckpointId();
    Warn("[MainSceneSeqState] - OnExitMainScreen " + std::to_string(checkpoint));
    // For other checkpoints the lesson ends without a change of state from here.
    if (checkpoint == 3 || checkpoint == 2 || checkpoint == 4)
        m_FSM->ChangeState(1);
}

void MainSceneSeqState::onExitState()
{
    TutorialSeqState::onExitState();
    // Needed when the state is left before the main scene has finished loading.
    SceneService::remove_OnPostSceneLoaded(m_onSceneLoaded);
    // A story or an arrow still up belongs to the next sequence now: the ended one no
    // longer answers them.
    objrt::RemoveHandler(StoryTellingHandler::S().OnStoryTellingIsFin, m_onActionFin);
    objrt::RemoveHandler(ProjectCollisionBox::S().OnClicked, m_onActionFin);
    // 11 has no case in onActionFin(), so a call that still arrives starts no step.
    setAction(11);
}
}

using namespace objrt::attrs;

// Registers the constructor, the two delegates, the overrides and the scene callback. The step
// methods are reached by direct calls from this class.
OBJRT_REGISTER(game::MainSceneSeqState, "", "MainSceneSeqState")
{
    using T = game::MainSceneSeqState;
    c.Field("m_onActionFin", &T::m_onActionFin, Private);
    c.Field("m_onSceneLoaded", &T::m_onSceneLoaded, Private);
    c.Ctor<void(objrt::Ref<game::TutorialCPstate>, int32_t, objrt::Ref<game::InstFSMManager>)>(&T::ctor);
    c.Method("onEnterState", &T::onEnterState, Public | Virtual);
    c.Method("onExitState", &T::onExitState, Public | Virtual);
    c.Method("EndState", &T::EndState, Public | Virtual);
    c.Method("onActionFin", &T::onActionFin, Public | Virtual);
    c.Method("onSceneLoadFinished", &T::onSceneLoadFinished, Private);
}
