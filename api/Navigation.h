#pragma once
// VantaEngine.NavMeshAgent: a crowd agent's destination and its remaining distance.
// VantaEngine.NavMeshObstacle: whether an obstacle cuts the mesh (scripts move it through
// its Transform).
#include "api/Behaviours.h"
#include "api/values/Vector.h"

namespace VantaEngine
{
class NavMeshAgent : public Behaviour
{
    OBJRT_CLASS(NavMeshAgent, Behaviour)

public:
    // Plans a path to the point on the mesh nearest the target; false when the agent is
    // not on a mesh or no polygon lies near the target.
    bool SetDestination(Vector3 target);
    // The path length to the goal, +infinity while crossing a link or when the goal is
    // more than four corners away.
    float get_remainingDistance();
};

class NavMeshObstacle : public Behaviour
{
    OBJRT_CLASS(NavMeshObstacle, Behaviour)

public:
    // On: the obstacle cuts a hole into the mesh instead of being avoided by the crowd.
    bool get_carving();
    void set_carving(bool value);
};
} // namespace VantaEngine
