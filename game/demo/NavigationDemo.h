#pragma once
// The navigation bundle's script, on the red agent: half a second in it sends its agent
// to the island (4, 0, 4), reached only across the off-mesh link, and each blue agent
// to the other's start, logging "NavigationDemo destination set"; once the red agent is
// there (remaining distance below 0.2 near the island point) it logs "NavigationDemo
// arrived". It also sends the green runner beyond the closed door, slides the light-grey
// crowd obstacle across the red agent's way, lifts the door off the mesh at 4 s ("NavigationDemo
// door opened") and logs "NavigationDemo runner arrived" once the runner is there.
#include "api/Behaviours.h"
#include "objrt/prelude.h"

namespace game
{
class NavigationDemo : public VantaEngine::RiziBehaviour
{
    OBJRT_CLASS(NavigationDemo, VantaEngine::RiziBehaviour)

public:
    bool m_DestinationSet;
    bool m_Arrived;
    bool m_DoorOpened;
    bool m_RunnerArrived;

    void Update();
};
}
