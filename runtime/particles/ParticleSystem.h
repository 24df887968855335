#pragma once
// The particle system component: main settings, sixteen modules, its particles and its
// playback state, the list of systems the frame update visits, and the frame update
// itself (a main-thread preparation, one job per system, the finish after the jobs).
#include "runtime/objects/Component.h"
#include "runtime/particles/ParticleRenderData.h"
#include "runtime/particles/ParticleStorage.h"
#include "runtime/particles/ParticleSystemTypes.h"
#include "runtime/particles/modules/EmissionModule.h"
#include "runtime/particles/modules/InitialModule.h"
#include "runtime/particles/modules/RecordModules.h"
#include "runtime/particles/modules/ShapeModule.h"

#include <cstdint>
#include <vector>

class JobScheduler;

// A sub-emitter trigger recorded for a child system (applied on the main thread).
struct SubEmissionRequest
{
    Vector3f position;
    Vector3f velocity;
    float time = 0.0f;
    float age = 0.0f;
    float step = 0.0f;
    float emissionInterval = 0.0f;
    float emissionRemainder = 0.0f;
    uint32_t count = 0;
    uint32_t rateCount = 0;
    // 0 birth, 1 collision, 2 death; which of the kind's sub-emitters.
    int kind = 0;
    int index = 0;
};

// A sub-emitter's emission settings as its parent reads them during one frame.
struct SubEmitterSnapshot
{
    EmissionModule emission;
    float startLifetime = 0.0f;
    float startDelay = 0.0f;
    // The cycle length, or the largest float for a looping child.
    float duration = 0.0f;
    ParticleSystem* child = nullptr;
};

// One emission recorded while fast-forwarding, replayed analytically at the end (its
// age holds the fast-forward's clock until the replay turns it into the age).
struct PendingEmission
{
    float time = 0.0f;
    float age = 0.0f;
    float remainder = 0.0f;
    float spacing = 0.0f;
    uint32_t count = 0;
    uint32_t rateCount = 0;
};

class ParticleSystem : public Component
{
public:
    using Super = Component;
    static constexpr int kClassID = 198;

    ParticleSystem(MemoryLabel label, int mode);
    ~ParticleSystem() override;
    int GetClassID() const override { return kClassID; }

    void PostLoad(int mode) override;
    void Deactivate(int mode) override;
    // A system added from code brings its renderer along.
    void ResetWithContext() override;

    DECLARE_OBJECT_TRANSFER_SLOTS()
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer);

    static void RegisterClass();
    static void InitClass();

    // ---- playback (script operations call SyncJobs first) ----
    void Play(bool allowPrewarm = true);
    void Stop();
    void Pause();
    void Clear(bool updateBounds = true);
    bool IsAlive() const;
    bool IsPlaying() const { return m_State.playing; }
    bool IsPaused() const { return !m_State.playing && !m_State.stopped; }
    bool IsStopped() const { return m_State.stopped; }
    bool GetLoop() const { return m_Settings.looping; }
    void SetLoop(bool loop) { m_Settings.looping = loop; }
    float GetDuration() const { return m_Settings.lengthInSec; }
    void SetEmissionEnabled(bool enabled);
    float GetStartSize() const { return m_InitialModule.startSize.scalar; }
    void SetStartSize(float size);

    void AddToActiveList();
    void RemoveFromActiveList();
    int GetActiveListIndex() const { return m_ActiveListIndex; }
    uint32_t GetParticleCount() const { return m_Particles.GetParticleCount(); }
    ParticleStorage& GetParticles() { return m_Particles; }
    ParticleStorage& GetStagingParticles() { return m_StagingParticles; }
    void GetTextureSheetTiles(int& x, int& y) const;

    ParticleSystemSettings& GetSettings() { return m_Settings; }
    ParticleSystemRunState& GetState() { return m_State; }
    const ParticleSystemRunState& GetState() const { return m_State; }
    InitialModule& GetInitialModule() { return m_InitialModule; }
    ShapeModule& GetShapeModule() { return m_ShapeModule; }
    EmissionModule& GetEmissionModule() { return m_EmissionModule; }
    SizeModule& GetSizeModule() { return *m_SizeModule; }
    RotationModule& GetRotationModule() { return *m_RotationModule; }
    ColorModule& GetColorModule() { return *m_ColorModule; }
    UVModule& GetUVModule() { return *m_UVModule; }
    VelocityModule& GetVelocityModule() { return *m_VelocityModule; }
    ForceModule& GetForceModule() { return *m_ForceModule; }
    ExternalForcesModule& GetExternalForcesModule() { return *m_ExternalForcesModule; }
    ClampVelocityModule& GetClampVelocityModule() { return *m_ClampVelocityModule; }
    SizeBySpeedModule& GetSizeBySpeedModule() { return *m_SizeBySpeedModule; }
    RotationBySpeedModule& GetRotationBySpeedModule() { return *m_RotationBySpeedModule; }
    ColorBySpeedModule& GetColorBySpeedModule() { return *m_ColorBySpeedModule; }
    CollisionModule& GetCollisionModule() { return *m_CollisionModule; }
    SubModule& GetSubModule() { return *m_SubModule; }
    int GetRaycastBudget() const { return m_RaycastBudget; }

    // ---- the frame update (main thread unless noted) ----
    static void BeginUpdateAll();
    static void EndUpdateAll();
    static void SyncJobs();
    // The same with an explicit frame delta (the time manager's otherwise).
    static void BeginUpdateAll(float frameDelta);
    static void EndUpdateAll(float frameDelta);
    static void SyncJobs(float frameDelta);
    static void ShareRaycastBudget();

    // One frame of this system (job or main thread).
    void Update(float deltaTime, bool fixedStep, bool fastForward, int raycastBudget);
    // One step of the existing particles from `from`.
    void UpdateRange(ParticleStorage& particles, uint32_t from, float dt);
    // The per-step module pass on [from, to).
    void UpdateModules(ParticleStorage& particles, uint32_t from, uint32_t to, float dt);
    void ComputeBounds();
    // The displayed colours, sizes and sheet frames of particles [from, to) of `particles`
    // (this system's storage or a gathered copy) into `values`; the sheet frame array is
    // made on first need.
    void ComputeRenderValues(const ParticleStorage& particles, ParticleRenderData& values, uint32_t from,
                             uint32_t to);
    // Visibility reported by the renderer: a system that may be culled suspends its
    // simulation while unseen and is simulated up to the elapsed time when seen again.
    void OnBecameVisible();
    void OnBecameInvisible();

    // ---- simulating ahead on the main thread ----
    // Advances by `time` seconds and leaves the system paused and out of the list; a
    // restart first clears it and simulates only the part of the span still visible.
    void Simulate(float time, bool restart);
    // A looping system with prewarm starts as if it had run a whole cycle.
    void Prewarm();
    void SimulateDirect(float time, bool fixedStep, bool fastForward, int raycastBudget);
    // Sets the time and emission remainder for a jump to `time`; false (with the precision
    // error when the numbers cannot be stepped) when nothing would remain.
    bool ComputeFastForward(float time, float& simulationTime);
    // The longest a sub-emitter particle can live after its parent's birth; each system on
    // the path is visited once, so systems naming each other end.
    float MaxSubEmitterLifetime(float lifetime);
    bool ComputeCullingSupport() const;
    bool CanSimulateCulled();
    void EnterCulledState();
    const DynamicArray<PendingEmission>& GetPendingEmissions() const { return m_PendingEmissions; }

    // ---- sub-emitters and collision events ----
    // This frame's snapshots of the sub-emitters of each kind; answers their total.
    int BuildSubEmitterSnapshots();
    const std::vector<SubEmitterSnapshot>& GetSubEmitterSnapshots(int kind) const { return m_SubEmitters[kind]; }
    // An upper estimate of per-particle events in one update (sizes the deferred list).
    uint32_t EstimateParticleEvents(float deltaTime, bool fixedStep);
    // One trigger of a particle: emitted at once on the main thread, recorded for the
    // main thread during a job (dropped once the list is full).
    void TriggerSubEmitter(float& interval, float& remainder, const SubEmitterSnapshot& snapshot, int kind, int index,
                           ParticleStorage& particles, uint32_t particle, float startTime, float span, float length);
    void GetParticleWorldState(const ParticleStorage& particles, uint32_t i, Vector3f& position,
                               Vector3f& velocity) const;
    // Birth triggers of [first, end) over a step.
    void UpdateBirth(ParticleStorage& particles, uint32_t first, uint32_t end, float dt);
    void FlushDeferredSubEmissions();
    // "OnParticleCollision" once per collider hit during the update, to both game objects.
    void DeliverCollisionMessages();
    const std::vector<SubEmissionRequest>& GetDeferredSubEmissions() const { return m_DeferredSubEmissions; }
    uint32_t GetDeferredCapacity() const { return m_DeferredCapacity; }
    // Death of one particle (its death sub-emitters fire; the last particle moves in).
    void KillParticle(ParticleStorage& particles, uint32_t index, uint32_t& end);
    void MergeStagedParticles();

    // ---- emission ----
    void Emit(ParticleStorage& particles, float endTime, float step, uint32_t count, uint32_t rateCount,
              float remainingSteps);
    void EmitRange(float interval, float remainder, const Vector3f& emitterVelocity, const Matrix4x4f& matrix,
                   ParticleStorage& particles, uint32_t first, float step, float endTime, uint32_t rateCount,
                   float remainingSteps);
    void EmitFromRequest(const SubEmissionRequest& request, bool toStaging);
    void StartPlayingForSubEmission();

    // The fast-forward step length (0.03 s at most per sub-step).
    static float ChooseStep(float scaled, bool fixedStep);

    // Per-mesh messages: the emission mesh changed or is about to be destroyed.
    void OnEmissionMeshChanged() { m_ShapeModule.BuildMeshCache(); }
    void OnEmissionMeshDestroyed() { m_ShapeModule.OnMeshDestroyed(); }

private:
    friend struct ParticleUpdateAccess;
    void PrepareUpdate(float deltaTime);
    void FinishUpdate();
    void StepLoop(ParticleStorage& particles, float step, bool fastForward);
    void AdvanceTime(float step);
    void RecordPendingEmission(float endTime, float step, uint32_t count, uint32_t rateCount);
    void ReplayPendingEmissions(ParticleStorage& particles);
    float MaxSubEmitterLifetime(float lifetime, DynamicArray<ParticleSystem*>& path);
    // The box the settings allow particles to reach (systems that may be culled).
    void EstimateBounds(Vector3f& lo, Vector3f& hi);
    // The post-transfer repairs of the settings and the modules.
    void RepairAfterTransfer();
    // The renderer's bounds from this system and the descendants it draws.
    void UpdateRendererBounds();
    bool HasActiveGameObject();
    static int UpdateJob(void* system);

    ParticleStorage m_Particles;
    ParticleStorage m_StagingParticles;
    DynamicArray<PendingEmission> m_PendingEmissions{kMemDynamicArray};
    // The particles recorded and the fast-forward's clock (ages are taken from it).
    uint64_t m_PendingCount = 0;
    double m_PendingClock = 0.0;
    std::vector<SubEmitterSnapshot> m_SubEmitters[3];
    std::vector<SubEmissionRequest> m_DeferredSubEmissions;
    uint32_t m_DeferredCapacity = 0;
    ParticleSystemSettings m_Settings;
    ParticleSystemRunState m_State;
    InitialModule m_InitialModule;
    ShapeModule m_ShapeModule;
    EmissionModule m_EmissionModule;
    SizeModule* m_SizeModule;
    RotationModule* m_RotationModule;
    ColorModule* m_ColorModule;
    UVModule* m_UVModule;
    VelocityModule* m_VelocityModule;
    ForceModule* m_ForceModule;
    ExternalForcesModule* m_ExternalForcesModule;
    ClampVelocityModule* m_ClampVelocityModule;
    SizeBySpeedModule* m_SizeBySpeedModule;
    RotationBySpeedModule* m_RotationBySpeedModule;
    ColorBySpeedModule* m_ColorBySpeedModule;
    CollisionModule* m_CollisionModule;
    SubModule* m_SubModule;
    // What the update job reads of the renderer, copied on the main thread.
    struct RendererSettingsCopy
    {
        bool present = false;
        int renderMode = 0;
        float velocityScale = 0.0f;
        float lengthScale = 0.0f;
    } m_RendererSettings;
    float m_FrameDeltaTime = 1.0f;
    int m_CachedCollisionQuality = 0;
    int m_RaycastBudgetPeriod = 0;
    int m_RaycastBudgetCountdown = 0;
    int m_RaycastBudget = 0;
    int m_ActiveListIndex = -1;
};

// The systems the frame update visits.
struct ActiveParticleSystemList
{
    DynamicArray<ParticleSystem*> systems{kMemDynamicArray};
    bool updatePending = false;
    int budgetGroup = -1;
    int plainGroup = -1;
};
ActiveParticleSystemList& GetActiveParticleSystemList();

// The scheduler the frame update queues its jobs on (the process's when none is set;
// inline without either). Tests choose their own.
void SetParticleJobScheduler(JobScheduler* scheduler);
JobScheduler* GetParticleJobScheduler();
// The frame delta the update reads (the time manager's delta time unless a fixed clock is set).
void SetParticleFixedFrameDelta(const float* delta);
float GetParticleFrameDelta();

// Registers the particle system class.
void RegisterParticleClasses();
// The player loop's two particle steps, the renderer flush's wait, the class registration.
void InstallParticleServices();
