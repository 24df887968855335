#pragma once
// The 2D physics world: the module's record (manager, Box2D world, ground body), the
// fixed step that advances the world with the settings' iteration counts, the per-frame
// pose pass, the player-loop hooks driving both, and the world's replacement at a level
// load. Main thread only.
#include <vector>

class b2World;
class b2Body;
class Rigidbody2D;

// The 2D physics module as the engine sees it.
class IPhysics2D
{
public:
    virtual ~IPhysics2D() = default;
    virtual void FixedStep() = 0;
    virtual void InterpolatePoses() = 0;
};

class Physics2DManager : public IPhysics2D
{
public:
    static constexpr int kDepthListCount = 64;

    // Advances the world by the fixed clock's step, then writes every awake body's pose
    // into its transform, parents before children.
    void FixedStep() override;
    // Once per frame after the fixed steps.
    void InterpolatePoses() override;

    int GetFixedStepCount() const { return m_FixedStepCount; }

    // The rigid bodies with a body, in one list per hierarchy depth, in the order added.
    void AddRigidbody(Rigidbody2D* rigidbody);
    void RemoveRigidbody(Rigidbody2D* rigidbody);
    const std::vector<Rigidbody2D*>& GetDepthList(int depth) const { return m_DepthLists[depth]; }
    // Off while physics writes poses into transforms, so that colliders are not rebuilt.
    bool GetTransformMessagesEnabled() const { return m_TransformMessagesEnabled; }

private:
    std::vector<Rigidbody2D*> m_DepthLists[kDepthListCount];
    int m_FixedStepCount = 0;
    bool m_TransformMessagesEnabled = true;
};

struct Physics2DGlobals
{
    Physics2DManager* manager = nullptr;
    b2World* world = nullptr;
    b2Body* groundBody = nullptr;
};

Physics2DManager* GetPhysics2DManager();
b2World* GetPhysics2DWorld();
b2Body* GetPhysics2DGroundBody();

// Creates the manager and the world (gravity of the settings when present), installs
// the two loop hooks; stopping undoes it. Starting twice changes nothing.
void StartPhysics2DModule();
void StopPhysics2DModule();
// After a level's objects were unloaded: a world holding nothing but the empty ground
// body is replaced by a new one with the current gravity.
void ResetPhysics2DWorldIfEmpty();

// Enters the module (its classes) in the engine's optional-module list.
void InstallPhysics2DModule();
