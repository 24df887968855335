#pragma once
// The step kinds the feature lessons share: the guide's story, the arrow at one
// control of a screen (waiting for the screen first), the side menu's drop list
// opened as a tap would, and the clean-up before each next step. Each lesson keeps
// its own action ids and tables and calls these with its own handler.
#include "game/tutorial/TutorialSeqState.h"
#include "game/tutorial/sequences/SequenceSupport.h"

#include <optional>

namespace game
{
class UISideMenu;
class UIUnitSquad;
}

namespace game::lesson
{
using Args = TutorialSeqState::Args;

using sequence_detail::FindOrWait;
using sequence_detail::StartWait;
using sequence_detail::WaitStart;

// An arrow step's placement and behaviour.
struct Pointer
{
    const char* instruction = nullptr; // instruction box text key, none when null
    bool recreate = true;              // a new box replaces the open one
    int32_t direction = 0;             // the arrow layer's direction code
    std::optional<VantaEngine::Vector3> offset;
    bool passTap = false;              // the tap also reaches the control
    bool onRelease = false;            // completes on the press's end rather than the tap
    int32_t action = 0;

    static Pointer At(int32_t direction, int32_t action)
    {
        Pointer p;
        p.direction = direction;
        p.action = action;
        return p;
    }
    Pointer& Box(const char* key, bool anew = true)
    {
        instruction = key;
        recreate = anew;
        return *this;
    }
    Pointer& Offset(float x, float y, float z)
    {
        offset = VantaEngine::Vector3(x, y, z);
        return *this;
    }
    Pointer& PassTap()
    {
        passTap = true;
        return *this;
    }
    Pointer& OnRelease()
    {
        onRelease = true;
        return *this;
    }
};


// The guide's story with the text key (told by another character, named and shown,
// when one is given); its end runs the lesson's handler.
void Story(TutorialSeqState& lesson, const objrt::Ref<UlviAction>& onActionFin, const char* key, int32_t action,
           const char* character = nullptr);

// Instruction box, arrow at the target, the handler on the tap (or release), action id.
void PointAt(TutorialSeqState& lesson, const objrt::Ref<UlviAction>& onActionFin,
             const objrt::Ref<VantaEngine::GameObject>& target, const Pointer& pointer);

// Opens the side menu's drop list as a tap would, after clearing the arrows; the
// lesson's unit-button handler must be registered on the open event already.
// Waits for the side menu when it is absent.
void MenuDrop(WaitStart start, bool closeBox);

// Handlers counted on an arrow event for the clean-up.
enum class CountRule
{
    AtLeastOne,
    ExactlyOne,
};

// Clears the previous step: arrows (and box when asked) with the handler off the tap
// event (and off the release event when asked), and the story handler when it is
// the only one.
void CleanUp(const objrt::Ref<UlviAction>& onActionFin, CountRule rule, bool closeBox, bool release);

// Whether the unit screen's slide is still moving (a pick waits for its rest).
bool UnitScreenSliding(const objrt::Ref<UIUnitSquad>& squad);
// Runs the action once the unit screen shows a unit's details (its promote button
// exists); the screen counts as absent until then.
objrt::Coro WaitForUnitDetail(objrt::Ref<UlviAction> then);
// The unit screen with its details, or null after starting the wait above.
objrt::Ref<UIUnitSquad> UnitDetailOrWait(WaitStart start, objrt::Ref<UlviAction> rerun);

// Registers the handler on the event once.
void Listen(objrt::Ref<UlviAction>& event, const objrt::Ref<UlviAction>& handler);
}
