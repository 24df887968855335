// The calls the popup service makes on the handlers of the world map's layers (game/ui/ScreenCalls.h).
#include "game/ui/ScreenCalls.h"

#include "game/screens/world/DungeonConfirmLayerHandler.h"
#include "game/screens/world/DungeonSceneHandler.h"

namespace game
{
namespace
{
using objrt::Ref;

const ScreenCall kWorldCalls[] = {
    ScreenCall::On<DungeonConfirmLayerHandler>(
        "DungeonConfirmLayerHandler.initWithData",
        +[](const Ref<DungeonConfirmLayerHandler>& handler, objrt::Ref<MDungeonData> dungeonData)
        { handler->initWithData(dungeonData); }),
    // The task a dungeon map's handler is building its nodes in, if any (the scene
    // service waits for it after instantiating the map).
    ScreenCall::Plain(
        "DungeonSceneHandler.CurrentTaskOf",
        +[](Ref<VantaEngine::GameObject> map, Ref<UlviBase::Task>* task)
        {
            Ref<DungeonSceneHandler> handler = map->GetComponentInChildren<DungeonSceneHandler>();
            if (VantaEngine::Object::op_Implicit(handler))
                *task = handler->get_CurrentTask();
        }),
};

const bool kWorldCallsRead = ScreenCalls::Read(kWorldCalls);
} // namespace
} // namespace game
