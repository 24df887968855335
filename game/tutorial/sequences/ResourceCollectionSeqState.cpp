/*
 * Runs as a chain of callbacks: a step arms one shared handler on a static event, and when that
 * event fires, onActionFin clears the step and picks the next by m_currentID. The story step has
 * id 0 and building n has id n + 1, so the id also tells which building to try next. A building
 * with nothing to collect is passed over by a direct call, with no tap awaited. EndState takes the
 * handler off both events before it moves the state machine on.
 */
#include "game/tutorial/sequences/ResourceCollectionSeqState.h"

#include "game/screens/village/VillageUIHandler.h"
#include "game/tutorial/StoryTellingHandler.h"
#include "game/tutorial/TutorialArrowLayerHandler.h"
#include "game/tutorial/TutorialService.h"
#include "game/tutorial/checkpoints/TutorialCPstate.h"
#include "game/tutorial/sequences/SequenceSupport.h"
#include "game/ui/ProjectCollisionBox.h"

namespace game
{
using namespace sequence_detail;
using objrt::Ref;
using VantaEngine::GameObject;

namespace
{
constexpr int32_t kVillageCheckpoint = 43;
}

const Ref<UlviAction>& ResourceCollectionSeqState::ActionFin()
{
    // Made on first use and then kept, so that the remove and add calls on both events name the
    // same delegate.
    if (!m_onActionFin)
        m_onActionFin = objrt::NewDelegate<UlviAction>(Ref<ResourceCollectionSeqState>(this),
                                                       &ResourceCollectionSeqState::onActionFin);
    return m_onActionFin;
}

void ResourceCollectionSeqState::onEnterState()
{
    TutorialSeqState::onEnterState();
    Ref<TutorialService> service = UlviBase::Service::Get<TutorialService>();
    Ref<TutorialCPstate> current = service ? service->get_getCurrTutoCP() : nullptr;
    // Under another checkpoint, or with no service, entering the state shows nothing and arms no
    // handler.
    if (current && current->GetId() == kVillageCheckpoint)
        DoResourceCollectionExplain();
}

void ResourceCollectionSeqState::DoResourceCollectionExplain()
{
    if (Ref<PopupService> popups = Popups())
        popups->ShowStoryTellingLayer(Text("NPC_0002"), Text("TRIGGER_TUTORIAL_TEXT_0001"), true);
    // Removing before adding keeps a single subscription when the step runs again; with two, one
    // story end would run onActionFin twice, the second time with the id already moved on.
    objrt::RemoveHandler(StoryTellingHandler::S().OnStoryTellingIsFin, ActionFin());
    objrt::AddHandler(StoryTellingHandler::S().OnStoryTellingIsFin, ActionFin());
    setAction(0);
}

void ResourceCollectionSeqState::DoFarmCollectionAction() { DoBuildingStep(0); }
void ResourceCollectionSeqState::DoForestCollectionAction() { DoBuildingStep(1); }
void ResourceCollectionSeqState::DoMineCollectionAction() { DoBuildingStep(2); }
void ResourceCollectionSeqState::DoRiverCollectionAction() { DoBuildingStep(3); }

// Tries one building and falls through to the next until one can be collected or the river has
// been tried. With an empty farm and a stocked forest, step 0 sets id 1 and calls step 1, which
// sets id 2 and waits; the tap then enters case 2, the mine.
void ResourceCollectionSeqState::DoBuildingStep(int32_t building)
{
    Ref<ResourceCollectionSeqState> self(this);
    Ref<VillageUIHandler> village = VantaEngine::Object::FindObjectOfType<VillageUIHandler>();
    if (!Alive(village))
    {
        // The same index is tried again once the village screen exists; the id is untouched until
        // then.
        StartOnService(DoWaitTillFindSelectedType<VillageUIHandler>(
            objrt::NewDelegate<UlviAction>([self, building](Args) { self->DoBuildingStep(building); })));
        return;
    }
    Ref<GameObject> button;
    switch (building)
    {
    case 0: button = village->get_GetResourceFarmButton(); break;
    case 1: button = village->get_GetResourceForestButton(); break;
    case 2: button = village->get_GetResourceMineButton(); break;
    default: button = village->get_GetResourceRiverButton(); break;
    }
    // A missing button or component leaves this null, which counts as nothing to collect.
    Ref<ResourceBuildingHandler> resource =
        Alive(button) ? button->GetComponent<ResourceBuildingHandler>() : Ref<ResourceBuildingHandler>(nullptr);
    // Set before the availability check, so the id is right for onActionFin whenever this step
    // does wait.
    setAction(building + 1);
    if (Alive(resource) && resource->get_isResourceAvailable())
    {
        if (Ref<PopupService> popups = Popups())
        {
            popups->ShowTutorialInstructionBox(Text("TRIGGER_INSTRUCTION_TEXT_0001"), true);
            popups->ShowTutorialArrowLayer(button, static_cast<ArrowDirection>(1), true);
        }
        objrt::RemoveHandler(ProjectCollisionBox::S().OnClicked, ActionFin());
        objrt::AddHandler(ProjectCollisionBox::S().OnClicked, ActionFin());
        return;
    }
    if (building < 3)
        DoBuildingStep(building + 1);
    else
        EndState();
}

void ResourceCollectionSeqState::onActionFin(Args)
{
    // Has to come before the switch: the next step arms the same handler on the same click event,
    // and a later clean-up would take it off again.
    CleanUpPreviousAction();
    switch (m_currentID)
    {
    case 0: DoFarmCollectionAction(); break;
    case 1: DoForestCollectionAction(); break;
    case 2: DoMineCollectionAction(); break;
    case 3: DoRiverCollectionAction(); break;
    case 4: EndState(); break;
    default: break;
    }
}

void ResourceCollectionSeqState::CleanUpPreviousAction()
{
    if (Handlers(ProjectCollisionBox::S().OnClicked) >= 1)
    {
        if (Ref<PopupService> popups = Popups())
            popups->DestroyTutorialArrowLayer(true);
        objrt::RemoveHandler(ProjectCollisionBox::S().OnClicked, ActionFin());
    }
    if (Handlers(StoryTellingHandler::S().OnStoryTellingIsFin) >= 1)
        objrt::RemoveHandler(StoryTellingHandler::S().OnStoryTellingIsFin, ActionFin());
}

void ResourceCollectionSeqState::EndState()
{
    TutorialSeqState::EndState();
    // Both removals are repeated here because DoBuildingStep can also end the sequence directly,
    // without passing through onActionFin.
    objrt::RemoveHandler(StoryTellingHandler::S().OnStoryTellingIsFin, ActionFin());
    objrt::RemoveHandler(ProjectCollisionBox::S().OnClicked, ActionFin());
    m_FSM->ChangeState(1);
}

void ResourceCollectionSeqState::onExitState()
{
    TutorialSeqState::onExitState();
    // No case of onActionFin matches 5, so a late event starts no further step.
    setAction(5);
}
}

using namespace objrt::attrs;

OBJRT_REGISTER(game::ResourceCollectionSeqState, "", "ResourceCollectionSeqState")
{
    using T = game::ResourceCollectionSeqState;
    c.Field("m_onActionFin", &T::m_onActionFin, Private | NotSerialized);
    c.Ctor<void(objrt::Ref<game::TutorialCPstate>, int32_t, objrt::Ref<game::InstFSMManager>)>(&T::ctor);
    c.Method("onEnterState", &T::onEnterState, Public | Virtual);
    c.Method("onExitState", &T::onExitState, Public | Virtual);
    c.Method("EndState", &T::EndState, Public | Virtual);
    c.Method("onActionFin", &T::onActionFin, Public | Virtual);
    c.Method("DoResourceCollectionExplain", &T::DoResourceCollectionExplain, Private);
    c.Method("DoFarmCollectionAction", &T::DoFarmCollectionAction, Private);
    c.Method("DoForestCollectionAction", &T::DoForestCollectionAction, Private);
    c.Method("DoMineCollectionAction", &T::DoMineCollectionAction, Private);
    c.Method("DoRiverCollectionAction", &T::DoRiverCollectionAction, Private);
}
