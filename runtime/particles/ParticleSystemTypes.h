#pragma once
// The main settings and the playback and simulation state of a particle system, and
// the base of its sixteen modules.
#include "runtime/core/math/Matrix.h"
#include "runtime/core/math/Vector.h"

#include <cstdint>

// One collision plane of a frame in simulation space: points q with normal . q + distance
// = 0; the normal has unit length.
struct ParticleCollisionPlane
{
    Vector3f normal{0, 0, 0};
    float distance = 0.0f;
};

// The collision planes of one frame (temporary memory, 16-byte aligned), built on the main
// thread before the update jobs and freed when the frame's update is finished. A copy
// starts empty: the array belongs to one run state, and the destructor frees what a frame
// left behind.
struct ParticleCollisionWorld
{
    ParticleCollisionPlane* planes = nullptr;
    uint32_t planeCount = 0;

    ParticleCollisionWorld() = default;
    ParticleCollisionWorld(const ParticleCollisionWorld&) {}
    ParticleCollisionWorld& operator=(const ParticleCollisionWorld& other)
    {
        if (this != &other)
            Free();
        return *this;
    }
    ~ParticleCollisionWorld() { Free(); }
    void Free();
};

struct ParticleSystemSettings
{
    float lengthInSec = 5.0f;
    float startDelay = 0.0f;
    float speed = 1.0f;
    uint32_t randomSeed = 0;
    bool looping = true;
    bool prewarm = false;
    bool playOnAwake = true;
    // Particles live in the system's local space (true) or in world space.
    bool moveWithTransform = true;
};

struct ParticleSystemRunState
{
    float accumulatedTime = 0.0f;
    float delayLeft = 0.0f;
    bool playing = false;
    bool stopped = true;
    bool stopEmitting = false;
    uint32_t raycastBudgetThisFrame = 0;
    uint32_t nextRaycastIndex = 0;
    ParticleCollisionWorld collisionWorld;
    bool isSubEmitter = false;
    bool threadedUpdate = false;
    bool cullingSupported = true;
    bool cullingBlocked = false;
    bool culled = false;
    double culledAtTime = 0.0;
    int32_t loopCount = 0;
    Matrix4x4f localToWorld = Matrix4x4f::Identity();
    Matrix4x4f worldToLocal = Matrix4x4f::Identity();
    Vector3f emitterVelocity{0, 0, 0};
    Vector3f emitterScale{1, 1, 1};
    Vector3f boundsMin{0, 0, 0};
    Vector3f boundsMax{0, 0, 0};
    float sizeMargin = 0.0f;
    float time = 0.0f;
    float emissionInterval = 0.0f;
    float emissionRemainder = 0.0f;
};

// Base of the modules: the switch, serialized as "enabled" and aligned to 4.
class ParticleSystemModule
{
public:
    explicit ParticleSystemModule(bool isEnabled) : enabled(isEnabled) {}
    virtual ~ParticleSystemModule() = default;

    template <class TransferFunction>
    void TransferBase(TransferFunction& transfer)
    {
        transfer.Transfer(enabled, "enabled");
        transfer.Align();
    }

    bool enabled;
};

// The process-wide seed counter of systems with random seed 0: 4919 at start, each use
// answers the incremented value (the first is 4920).
uint32_t NextParticleSeed();
// Back to 4919 (tests).
void ResetParticleSeedCounter();
