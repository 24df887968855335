#pragma once
// The start of the battle scenes that run outside the game's flow (showcase,
// training and test battles): the master data read from disk into a new manager of
// the game loader, and the player read from the locally saved game state.
#include "game/base/CompositeTasks.h"
#include "objrt/coro.h"

namespace VantaEngine
{
class AudioClip;
class GameObject;
}

namespace game
{
class BattleUnitHandler;

objrt::Coro LocalBattleStartFlow();
// The battle's effect sounds and effects loaded one after another on the behaviour.
objrt::Ref<UlviBase::Task> BattleEffectsLoadingTask(UlviBase::Task::Host host);
// The sound service's effect and music volumes at 1, and the clip as the music.
void PlayLocalBattleMusic(objrt::Ref<VantaEngine::AudioClip> clip);
// The local start run to its end on the behaviour, then the clip as the music.
objrt::Coro LocalLoadingFlow(UlviBase::Task::Host host, objrt::Ref<VantaEngine::AudioClip> clip);
// The battle manager's terrain, the battle's effects and both sides' units loaded, and
// its statistics set up.
objrt::Coro LocalUnitsLoadFlow(UlviBase::Task::Host host, objrt::Ref<VantaEngine::GameObject> manager,
                               objrt::Ref<BattleUnitHandler> units);
// Every unit idle, then the terrain's move-in played to its end.
objrt::Coro LocalUnitsMoveInFlow(objrt::Ref<VantaEngine::GameObject> manager, objrt::Ref<BattleUnitHandler> units);
}
