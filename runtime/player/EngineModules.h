#pragma once
// How the optional parts of the engine plug into its core without the core knowing
// them: engine callback lists run at a few engine events, the optional-module list
// through which modules register their classes, and one interface pointer per
// module interface. Written at start-up on the main thread, read afterwards.
#include "runtime/core/math/Bounds.h"
#include "runtime/core/math/Intersection.h"
#include "runtime/core/math/Matrix.h"
#include "runtime/core/math/Quaternion.h"

#include <cstdint>

// ---------------------------------------------------------------------------
// Engine callback lists

using EngineCallback = void (*)();

// Six function slots, empty at start.
struct EngineCallbackList
{
    static constexpr int kSlotCount = 6;
    EngineCallback slots[kSlotCount] = {};

    // Stores the function in the first empty slot. A full list keeps its six
    // functions: the call logs an error and answers false.
    bool Add(EngineCallback function);
    // Empties every slot holding the function.
    void Remove(EngineCallback function);
    // Calls every non-empty slot, slot 0 first.
    void InvokeAll() const;
};

// The lists in use: 0 at the end of every level load, 1 never run, 2 after the
// previous level's objects were destroyed, 5 once after graphics initialisation.
enum EngineCallbackListIndex
{
    kLevelLoadedCallbacks = 0,
    kUnusedCallbacks = 1,
    kLevelObjectsDestroyedCallbacks = 2,
    kGraphicsInitializedCallbacks = 5,
    kEngineCallbackListCount = 8,
};

struct EngineCallbackTable
{
    EngineCallbackList lists[kEngineCallbackListCount];

    EngineCallbackList& operator[](int index) { return lists[index]; }
    // Empties every list.
    void Initialize();
};

EngineCallbackTable& GetEngineCallbackTable();

// ---------------------------------------------------------------------------
// Optional modules

// A module's two registration functions: its classes, and its internal calls.
struct OptionalModuleEntry
{
    void (*registerClasses)();
    void (*registerInternalCalls)();
};

// The seven optional modules, in the order their registrations run.
enum OptionalModule
{
    kNavigationModule = 0,
    kLegacyAnimationModule,
    kPhysicsModule,
    kTerrainModule,
    kPhysics2DModule,
    kAudioModule,
    kCanvasUIModule,
    kOptionalModuleCount,
};

constexpr int kMaxOptionalModules = 10;

// A module installs the function that registers it (by calling RegisterOptionalModule,
// and for audio also installing its IAudio) before the engine starts; unset modules are absent.
void SetOptionalModuleRegistration(OptionalModule module, void (*registration)());
// Enters a module; an entry beyond the tenth is refused with an error (false).
bool RegisterOptionalModule(const OptionalModuleEntry& entry);
// Runs the installed module registrations in module order; once, on first use.
void BuildOptionalModuleList();
// At engine start, after the core classes: every module's class registration, in list order.
void RegisterModuleClasses();
// After the internal calls are registered: every module's second function, in list order.
void RunModuleRegistrations();
// Forgets every registration and the built list (the process-wide state), for tests.
void ResetOptionalModules();
int GetOptionalModuleCount();
const OptionalModuleEntry& GetOptionalModuleEntry(int index);

// ---------------------------------------------------------------------------
// Module interfaces: one global pointer each, null until the module installs it.

// The audio module as the engine sees it: the player loop, pause, quit and level
// change, the download binding and the script components reach audio and video only
// through it, and skip them when no module installed one.
class AudioClip;
class AudioCustomFilter;
class Behaviour;
class WWW;
namespace FMOD
{
class DSP;
}

class IAudio
{
public:
    virtual ~IAudio() = default;
    virtual void SetPause(bool paused) = 0;
    virtual void FixedUpdate() = 0;
    virtual void Update() = 0;
    virtual void StopAllVideoTextures() = 0;
    virtual void UpdateAllVideoTextures() = 0;
    virtual void PauseAllVideoTextures() = 0;
    // The level is about to change: every video texture is told so.
    virtual void NotifyLevelChange() {}
    // A new clip fed by the download, or null (the reason logged).
    virtual AudioClip* CreateClipFromDownload(WWW* download, bool threeD, bool stream, bool compressed, int type);
    virtual AudioClip* CreateOggClipFromDownload(WWW* download);
    virtual bool IsSupportedAudioExtension(const char* extension);
    // Script filters of script components: the DSP (made when missing), a new filter
    // for the component, the DSP without making it, and the bypass switch.
    virtual FMOD::DSP* GetScriptFilterDSP(AudioCustomFilter* filter);
    virtual AudioCustomFilter* CreateScriptFilter(Behaviour* component);
    virtual FMOD::DSP* PeekScriptFilterDSP(AudioCustomFilter* filter);
    virtual void SetDSPBypass(FMOD::DSP* dsp, bool bypass);
    // The audio settings put in force again (the audio manager's post-load step).
    virtual void ApplyAudioSettings(int mode);
};

class Object;
class Mesh;
class MemoryStream;
namespace kit
{
class HeightField;
struct HeightFieldDesc;
}

// A rigid body's simulated state in world space, as network state sync sends it.
struct RigidbodyState
{
    Vector3f position;
    Quaternionf rotation;
    Vector3f velocity;
    Vector3f angularVelocity;
};

// The 3D physics module as the engine sees it (more operations join as their callers do).
// Bodies are passed as plain objects: an object that is not a rigid body (or null) is
// refused (false) and left alone.
class IPhysics
{
public:
    virtual ~IPhysics() = default;
    // Puts the body at the state's pose (a teleport), then gives it the state's velocities.
    virtual bool SetRigidbodyState(Object* body, const RigidbodyState& state);
    // The body's pose and velocities; a body without a simulated actor answers the origin,
    // identity and zero velocities, as does a refused object.
    virtual bool GetRigidbodyState(Object* body, RigidbodyState& state);
    // The body's linear velocity (zero without a simulated actor or for a refused object).
    virtual Vector3f GetRigidbodyVelocity(Object* body);
    // The gravity of the physics settings, in world space.
    virtual Vector3f QueryGravity() = 0;
    // A kit heightfield made from the description (physics/kit/PhysicsKit.h), or null
    // when it is refused or the kit did not start.
    virtual kit::HeightField* CreateHeightField(const kit::HeightFieldDesc& desc);
    // Releases a heightfield no shape uses any more (null is ignored); false when kept.
    virtual bool ReleaseHeightField(kit::HeightField* heightField);
    // A skinned renderer's vertices for its cloth: the first vertex's position, normal
    // (or null) and tangent (or null) in one buffer, vertex i stride * i bytes further;
    // the cloth writes its simulated vertices back there before they are drawn.
    virtual void SetClothSkinnedVertices(Object*, uint8_t*, uint8_t*, uint8_t*, int) {}
    // A capsule collider's height, as CapsuleCollider::SetHeight sets it; false (nothing
    // set) for an object that is not a capsule collider.
    virtual bool SetCapsuleHeight(Object* capsule, float height);
    // The instance id of a collider's physic material reference; 0 for none or for an
    // object that is not a collider.
    virtual int32_t GetColliderMaterial(Object* collider);
    // The instance id of a mesh collider's shared mesh reference; 0 for none or for an
    // object that is not a mesh collider.
    virtual int32_t GetMeshColliderMesh(Object* meshCollider);
    // The mesh's collision data, through the 3x3 part of scale when scaleKind is not 0,
    // cooked into the stream (triangles, or the hull with convex); false when there is no
    // mesh or stream or the cooking fails.
    virtual bool CookMesh(Mesh* mesh, bool convex, const Matrix4x4f& scale, int scaleKind, MemoryStream* stream);
};

// One ray of a batch: a segment from start to end, tagged with the caller's index.
struct BatchRay
{
    int index;
    Vector3f start;
    Vector3f end;
};

// One hit of a batch: the ray's place in the batch, the hit point and surface normal,
// a value the physics module reports (0 when nothing reportable was hit) and the hit
// collider's instance id.
struct BatchRayHit
{
    int rayIndex;
    Vector3f point;
    Vector3f normal;
    int hitValue;
    int colliderInstanceID;
};

// One ray's hit: the point, the surface normal, the collider and its rigid body (the
// collider's own id when it has none).
struct RaycastHit
{
    Vector3f point;
    Vector3f normal;
    int colliderInstanceID;
    int bodyInstanceID;
};

// The 3D physics world's ray queries (world space).
class IRaycast
{
public:
    virtual ~IRaycast() = default;
    // One record per ray that hits, in ray order, into `hits` (room for `count`); rays
    // shorter than 1e-6 hit nothing; only colliders on layers of the mask count, and only
    // static ones when `staticOnly`. Answers the number of hits.
    virtual int BatchIntersect(const BatchRay* rays, int count, BatchRayHit* hits, uint32_t layerMask,
                               bool staticOnly) = 0;
    // The nearest hit within maxDistance along the unit direction.
    virtual bool Raycast(const Vector3f& origin, const Vector3f& direction, float maxDistance, uint32_t layerMask,
                         RaycastHit& hit) = 0;
    // Main thread, before batches may come from worker threads: whatever the world keeps
    // back to do at its next read is done now, so that the batches only read.
    virtual void PrepareForWorkerBatches() {}
};

// Defined by their modules.
class IAnimationStateNetworkProvider;
class ITerrainManager;
class IPhysics2D;
class IAnimation;

IAnimationStateNetworkProvider* GetIAnimationStateNetworkProvider();
void SetIAnimationStateNetworkProvider(IAnimationStateNetworkProvider* provider);
IPhysics* GetIPhysics();
void SetIPhysics(IPhysics* physics);
IRaycast* GetIRaycast();
void SetIRaycast(IRaycast* raycast);
ITerrainManager* GetITerrainManager();
void SetITerrainManager(ITerrainManager* terrain);
IAudio* GetIAudio();
void SetIAudio(IAudio* audio);
void SetIPhysics2D(IPhysics2D* physics2D);
IAnimation* GetIAnimation();
void SetIAnimation(IAnimation* animation);

// ---------------------------------------------------------------------------
// Bounding boxes of segment batches (the 3D raycast tests batches of segments
// against candidate shapes with these).

struct BoundsSegment
{
    uintptr_t leading; // the caller's word (the raycast keeps its query there)
    Vector3f start;
    Vector3f end;
};

// The box around both points of every segment; +infinity / -infinity corners for none.
MinMaxBox SegmentListBounds(const BoundsSegment* segments, int count);
// Whether the segment's box overlaps any of the boxes, inclusively on all three axes.
bool SegmentBoundsOverlapAny(const BoundsSegment& segment, const AABB* boxes, int count);
