#pragma once
// What the checkpoint sources share: their log lines (the tutorial's progress as warnings
// and its refused states as errors of the base library's logger) and the player's settings.
#include "api/services/Debug.h"
#include "game/base/D.h"
#include "game/data/player/GamePlayer.h"
#include "game/tutorial/TutorialSeqState.h"
#include "objrt/box.h"
#include "objrt/text.h"

#include <string>
#include <utility>

namespace game::tutorial_detail
{
// An information line of the engine's log (lines of the project's own, not the tutorial's).
inline void Progress(const std::string& text)
{
    VantaEngine::Debug::Log(System::String::NewUtf8(text));
}
// The tutorial's progress and refused states: warnings and errors of the game's logger,
// not kept for the log file.
inline void Warn(const std::string& text)
{
    D::Warn(System::String::NewUtf8(text), false);
}
inline void Error(const std::string& text)
{
    D::Error(System::String::NewUtf8(text), false);
}
inline int32_t Setting(const char* key)
{
    objrt::Ref<GamePlayer> player = TutorialPlayer();
    return player ? player->GetSetting(System::String::NewUtf8(key)) : -1;
}
inline int32_t SubStep()
{
    objrt::Ref<GamePlayer> player = TutorialPlayer();
    return player ? player->GetLastCompletedTutorialSubCheckpoint() : -1;
}
// The first two elements of an event's argument array as ints (-1 when missing).
inline std::pair<int32_t, int32_t> TypeAndId(const objrt::Ref<objrt::Array<objrt::Ref<System::Object>>>& args)
{
    if (!args || args->Length() < 2 || !(*args)[0] || !(*args)[1])
        return {-1, -1};
    return {objrt::Unbox<int32_t>((*args)[0]), objrt::Unbox<int32_t>((*args)[1])};
}
}
