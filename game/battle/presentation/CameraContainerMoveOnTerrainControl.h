/*
 * Builds one task out of the camera route that TerrainInfo yields for a terrain index. The legs
 * are wrapped one by one by the inherited generateSingleMovementTask and run in series at the same
 * speed.
 */
#pragma once
// The camera container's movement on the terrain: between waves it follows the
// terrain's camera route from the stop point reached to the next, leg by leg.
#include "game/base/CompositeTasks.h"
#include "game/base/D.h"
#include "game/battle/tasks/MoveOnTerrainControl.h"
#include "game/battle/tasks/TerrainInfo.h"

namespace game
{
class CameraContainerMoveOnTerrainControl : public MoveOnTerrainControl
{
    OBJRT_CLASS(CameraContainerMoveOnTerrainControl, MoveOnTerrainControl)

public:
    void ctor() { MoveOnTerrainControl::ctor(); }
    objrt::Ref<UlviBase::Task> generateMovementTask(objrt::Ref<VantaEngine::GameObject> terrainObj, float speedX,
                                                    int32_t currentTerrainIndex) override
    {
        objrt::Ref<TerrainInfo> info =
            TerrainOf(terrainObj, "[WARNING]CameraContainerMoveOnTerrainControl->generateMovementTask: ");
        // Null means there is nothing to run, so callers have to test the result before using it.
        if (!info)
            return nullptr;
        objrt::Ref<MovementRoutines> legs = info->generateCameraRoutine(currentTerrainIndex);
        // An empty route counts as a failure too, so a returned series holds at least one leg.
        if (!legs || legs->get_Count() == 0)
        {
            D::Warn(System::String::NewUtf8("[WARNING]CameraContainerMoveOnTerrainControl->generateMovementTask: no routine "),
                    false);
            return nullptr;
        }
        objrt::Ref<UlviBase::SeriesTasks> series = objrt::New<UlviBase::SeriesTasks>(UlviBase::Task::Host(this));
        // Adding order is running order: each leg starts where the one before it ends.
        for (int32_t i = 0; i < legs->get_Count(); ++i)
            series->addTask(generateSingleMovementTask(speedX, legs->get_Item(i)));
        return series;
    }
};
}
