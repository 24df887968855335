/*
 * Keeps the process-wide tables through which optional parts connect to the engine core. Callbacks
 * sit in fixed slots and run in slot order. Modules go through two stages: a module installs a
 * registration function, and the first request for classes or internal calls runs the installed
 * functions, which enter the modules in a list that is then walked. Interface pointers are plain
 * globals that are replaced, not owned. The default interface methods answer "nothing done", and
 * two helpers compute and compare bounds of segments. Nothing here takes a lock.
 */
#include "runtime/player/EngineModules.h"

#include "runtime/core/files/Log.h"

#include <cmath>
#include <limits>

// ---------------------------------------------------------------------------
// Engine callback lists

bool EngineCallbackList::Add(EngineCallback function)
{
    // Duplicates are not looked for: a function added twice takes two slots and runs twice per
    // event.
    for (EngineCallback& slot : slots)
        if (!slot)
        {
            slot = function;
            return true;
        }
    // A module that believed itself registered would silently miss its event.
    ErrorString("Engine callback list is full; the function was not added");
    return false;
}

void EngineCallbackList::Remove(EngineCallback function)
{
    // Goes on after a match to catch further copies, and leaves holes instead of moving the others
    // up. After removing f1 from f1, f2, f1 only slot 1 is filled, so the next function added
    // lands in slot 0 and runs before f2.
    for (EngineCallback& slot : slots)
        if (slot == function)
            slot = nullptr;
}

void EngineCallbackList::InvokeAll() const
{
    // Each slot is read when the loop reaches it, so a callback that empties a later slot keeps
    // that function from running in this same pass.
    for (EngineCallback slot : slots)
        if (slot)
            slot();
}

void EngineCallbackTable::Initialize()
{
    for (EngineCallbackList& list : lists)
        list = EngineCallbackList{};
}

EngineCallbackTable& GetEngineCallbackTable()
{
    // Created on the first call, so start-up code in other source files can use it whatever the
    // initialisation order.
    static EngineCallbackTable s_Table;
    return s_Table;
}

// ---------------------------------------------------------------------------
// Optional modules

namespace
{
// First stage, indexed by OptionalModule: functions that are waiting to run. What they register
// ends up in g_Modules, in the order of the calls.
void (*g_ModuleRegistrations[kOptionalModuleCount])() = {};
OptionalModuleEntry g_Modules[kMaxOptionalModules] = {};
int g_ModuleCount = 0;
bool g_ModuleListBuilt = false;

void EnsureModuleList()
{
    if (!g_ModuleListBuilt)
        BuildOptionalModuleList();
}
}

// One function per module: a second call replaces the first, and null takes it out. The list is
// built once, so a function set after that is not run.
void SetOptionalModuleRegistration(OptionalModule module, void (*registration)())
{
    g_ModuleRegistrations[module] = registration;
}

bool RegisterOptionalModule(const OptionalModuleEntry& entry)
{
    // Valid indices are 0 to 9. With ten entries in place the count is 10 and the call is refused,
    // leaving the list as it was.
    if (g_ModuleCount >= kMaxOptionalModules)
    {
        ErrorString("Too many optional modules; the module was not registered");
        return false;
    }
    g_Modules[g_ModuleCount++] = entry;
    return true;
}

void BuildOptionalModuleList()
{
    if (g_ModuleListBuilt)
        return;
    // Set before the loop, not after it: a registration function that itself asks for the list
    // would otherwise start the build again and recurse without end.
    g_ModuleListBuilt = true;
    for (int module = 0; module < kOptionalModuleCount; ++module)
        if (g_ModuleRegistrations[module])
            g_ModuleRegistrations[module]();
}

void RegisterModuleClasses()
{
    EnsureModuleList();
    // The count is read again after every call: a registration may add modules.
    for (int i = 0; i < g_ModuleCount; ++i)
        if (g_Modules[i].registerClasses)
            g_Modules[i].registerClasses();
}

void RunModuleRegistrations()
{
    // Builds the list if this happens to be the first use, so it does not rely on
    // RegisterModuleClasses having run.
    EnsureModuleList();
    for (int i = 0; i < g_ModuleCount; ++i)
        if (g_Modules[i].registerInternalCalls)
            g_Modules[i].registerInternalCalls();
}

void ResetOptionalModules()
{
    // Clears the installed functions as well as the list, so modules have to be installed again
    // before the next build.
    for (auto& registration : g_ModuleRegistrations)
        registration = nullptr;
    for (OptionalModuleEntry& entry : g_Modules)
        entry = {};
    g_ModuleCount = 0;
    g_ModuleListBuilt = false;
}

int GetOptionalModuleCount()
{
    // Does not trigger the build: until the first use it counts only entries registered directly.
    return g_ModuleCount;
}

const OptionalModuleEntry& GetOptionalModuleEntry(int index)
{
    // The index is not checked and must lie between 0 and the count minus one. The reference
    // points into the static array, so a reset empties the entry behind it.
    return g_Modules[index];
}

// ---------------------------------------------------------------------------
// Module interfaces

namespace
{
// Setters only overwrite these pointers and delete nothing, so whoever installs an interface keeps
// it alive while it is installed and sets null before destroying it.
IAnimationStateNetworkProvider* g_AnimationStateNetworkProvider = nullptr;
IPhysics* g_Physics = nullptr;
IRaycast* g_Raycast = nullptr;
ITerrainManager* g_TerrainManager = nullptr;
IAudio* g_Audio = nullptr;
IPhysics2D* g_Physics2D = nullptr;
IAnimation* g_Animation = nullptr;
}

IAnimationStateNetworkProvider* GetIAnimationStateNetworkProvider()
{
    return g_AnimationStateNetworkProvider;
}

void SetIAnimationStateNetworkProvider(IAnimationStateNetworkProvider* provider)
{
    g_AnimationStateNetworkProvider = provider;
}

// A module that does not simulate bodies leaves them alone and reports them at rest.
bool IPhysics::SetRigidbodyState(Object*, const RigidbodyState&)
{
    return false;
}

bool IPhysics::GetRigidbodyState(Object*, RigidbodyState& state)
{
    // The state is filled in even though the answer is false, so a caller that ignores the result
    // reads a body at rest and not uninitialised values.
    state = {Vector3f(0.0f, 0.0f, 0.0f), Quaternionf::identity(), Vector3f(0.0f, 0.0f, 0.0f),
             Vector3f(0.0f, 0.0f, 0.0f)};
    return false;
}

Vector3f IPhysics::GetRigidbodyVelocity(Object*)
{
    return Vector3f(0.0f, 0.0f, 0.0f);
}

kit::HeightField* IPhysics::CreateHeightField(const kit::HeightFieldDesc&)
{
    return nullptr;
}

bool IPhysics::ReleaseHeightField(kit::HeightField*)
{
    return false;
}

bool IPhysics::SetCapsuleHeight(Object*, float)
{
    return false;
}

int32_t IPhysics::GetColliderMaterial(Object*)
{
    return 0;
}

int32_t IPhysics::GetMeshColliderMesh(Object*)
{
    return 0;
}

bool IPhysics::CookMesh(Mesh*, bool, const Matrix4x4f&, int, MemoryStream*)
{
    // Nothing is written to the stream, so the caller must go by the result and not by the
    // stream's content.
    return false;
}

IPhysics* GetIPhysics()
{
    return g_Physics;
}

void SetIPhysics(IPhysics* physics)
{
    g_Physics = physics;
}

IRaycast* GetIRaycast()
{
    return g_Raycast;
}

void SetIRaycast(IRaycast* raycast)
{
    g_Raycast = raycast;
}

ITerrainManager* GetITerrainManager()
{
    return g_TerrainManager;
}

void SetITerrainManager(ITerrainManager* terrain)
{
    g_TerrainManager = terrain;
}

AudioClip* IAudio::CreateClipFromDownload(WWW*, bool, bool, bool, int)
{
    return nullptr;
}

AudioClip* IAudio::CreateOggClipFromDownload(WWW*)
{
    return nullptr;
}

bool IAudio::IsSupportedAudioExtension(const char*)
{
    return false;
}

FMOD::DSP* IAudio::GetScriptFilterDSP(AudioCustomFilter*)
{
    return nullptr;
}

AudioCustomFilter* IAudio::CreateScriptFilter(Behaviour*)
{
    return nullptr;
}

FMOD::DSP* IAudio::PeekScriptFilterDSP(AudioCustomFilter*)
{
    return nullptr;
}

void IAudio::SetDSPBypass(FMOD::DSP*, bool)
{
}

void IAudio::ApplyAudioSettings(int)
{
}

IAudio* GetIAudio()
{
    return g_Audio;
}

void SetIAudio(IAudio* audio)
{
    g_Audio = audio;
}

void SetIPhysics2D(IPhysics2D* physics2D)
{
    g_Physics2D = physics2D;
}

IAnimation* GetIAnimation()
{
    return g_Animation;
}

void SetIAnimation(IAnimation* animation)
{
    g_Animation = animation;
}

// ---------------------------------------------------------------------------
// Segment bounds

MinMaxBox SegmentListBounds(const BoundsSegment* segments, int count)
{
    constexpr float kInfinity = std::numeric_limits<float>::infinity();
    // Starts inside out so that the first point replaces both corners. For x values 1, -1 and 4
    // the minimum goes from +infinity to 1, then -1, and the maximum from -infinity to 1, then 4.
    MinMaxBox box{Vector3f(kInfinity, kInfinity, kInfinity), Vector3f(-kInfinity, -kInfinity, -kInfinity)};
    for (int i = 0; i < count; ++i)
        for (const Vector3f* point : {&segments[i].start, &segments[i].end})
            for (int axis = 0; axis < 3; ++axis)
            {
                // fmin and fmax return the other operand when one is not-a-number, so such a
                // coordinate leaves the box unchanged.
                box.min[axis] = std::fmin(box.min[axis], (*point)[axis]);
                box.max[axis] = std::fmax(box.max[axis], (*point)[axis]);
            }
    return box;
}

bool SegmentBoundsOverlapAny(const BoundsSegment& segment, const AABB* boxes, int count)
{
    Vector3f center = (segment.start + segment.end) * 0.5f;
    Vector3f half = (segment.end - segment.start) * 0.5f;
    // A segment may run towards smaller coordinates. From x = 2 to x = 0 the half-length is -1,
    // and without the absolute value it would shrink the reach instead of extending it.
    Vector3f extent(std::fabs(half.x), std::fabs(half.y), std::fabs(half.z));
    for (int i = 0; i < count; ++i)
    {
        const AABB& box = boxes[i];
        bool overlaps = true;
        // Boxes are apart as soon as one axis separates them, so the loop stops there. Centre 1,
        // extent 1 against centre 3, extent 1 gives 2 <= 2, which touches and counts. This
        // compares boxes only: a slanted segment can pass here and still miss the shape.
        for (int axis = 0; axis < 3 && overlaps; ++axis)
            overlaps = std::fabs(center[axis] - box.m_Center[axis]) <= extent[axis] + box.m_Extent[axis];
        if (overlaps)
            return true;
    }
    return false;
}
