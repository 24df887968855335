#pragma once
// The substance system: the one engine-wide object that turns procedural materials into
// textures. It owns the kit context, the worker thread "VantaSubstanceThread" that links
// packages and renders outputs, the queues between the main thread and that worker, the
// per-material memory budget given to the kit, and the main-thread step that uploads
// finished outputs into their textures.
//
// Materials and textures reach it through the two bases below; the material module
// derives its procedural materials and textures from them and installs the batch linker.
#include "platform/proctex/ProcTexKit.h"
#include "runtime/core/threads/Mutex.h"
#include "runtime/core/threads/Thread.h"

#include <semaphore.h>

#include <atomic>
#include <cstdint>
#include <list>
#include <map>
#include <string>
#include <vector>

class Object;

// One input value: four floats and a texture reference (instance id, 0 for none).
struct SubstanceValue
{
    float scalar[4] = {0, 0, 0, 0};
    int texture = 0;
};

// The texture side: receives the rendered data of its output on the main thread.
class SubstanceTextureBase
{
public:
    virtual ~SubstanceTextureBase() = default;
    // The kit output UID in the low 32 bits.
    virtual uint64_t GetSubstanceTextureUID() const = 0;
    virtual void UploadComputedData(const SubstanceTextureOutput& output) = 0;
};

using SubstanceOutputs = std::map<SubstanceTextureBase*, SubstanceTextureOutput>;

// The material side: the fields the system steers and the operations it calls.
class SubstanceMaterialBase
{
public:
    enum : unsigned
    {
        Flag_Animated = 0x4,
        Flag_LinkedForLoad = 0x40,
        Flag_Broken = 0x800,
        Flag_LastOfIntake = 0x2000,
        Flag_Forgotten = 0x4000,
    };

    // Copies the system's current load batch id (when there is a system).
    SubstanceMaterialBase();
    virtual ~SubstanceMaterialBase() = default;

    // Null until the material is linked.
    virtual SubstanceHandle* GetSubstanceHandle() const = 0;
    // The record shared by the materials linked from one package (null until linked).
    virtual const void* GetLinkedDataRecord() const = 0;
    // The archive the material was linked from.
    virtual const void* GetResolvedPackage() const = 0;
    // Context of the messages logged about this material.
    virtual Object* GetLogContext() { return nullptr; }

    // Applies one input value (worker, or main thread while the material is not linked).
    virtual void ApplyInputValue(const std::string& name, const SubstanceValue& value) = 0;
    // Computes the outputs into `outputs`; 1 when outputs were produced, else 0.
    virtual int StartComputation(SubstanceOutputs& outputs) = 0;
    virtual void ReleaseTextureInputBuffers() {}
    // Advances the time input (main thread).
    virtual void UpdateAnimation(float time) { (void)time; }
    // The kit asks for the image of a texture input during a computation.
    virtual void OnTextureInputRequest(void* input, void* result) { (void)input, (void)result; }

    int m_LoadBatchID = 0;
    int m_GenerationBudgetLevel = 0;
    int m_RestingBudgetLevel = 4;
    int m_LoadingBehavior = 0;
    unsigned m_Flags = 0;
};

// Bytes of memory the kit may keep at a budget level; 0 means no limit.
uint32_t MemoryBudgetForLevel(int level);

struct SubstanceWorkItem
{
    SubstanceMaterialBase* material = nullptr;
    // The material's load batch, kept so that no check reads a forgotten material.
    int loadBatchID = 0;
    std::map<std::string, SubstanceValue> inputChanges;
    SubstanceOutputs outputs;
};

// Installed by the material module: links a batch of queued materials together, on the
// worker, under the intake lock.
using SubstanceLinkBatchFn = void (*)(std::vector<SubstanceMaterialBase*>& materials);

// The progress record of WaitForLoadBatch.
struct SubstanceLoadProgress
{
    // Written on the loading thread while it waits; others may read it meanwhile.
    std::atomic<float>* out = nullptr;
    float scale = 1.0f;
    float total = 0.0f;
    float done = 0.0f;
};

class SubstanceSystem
{
public:
    SubstanceSystem();
    ~SubstanceSystem();
    SubstanceSystem(const SubstanceSystem&) = delete;
    SubstanceSystem& operator=(const SubstanceSystem&) = delete;

    // Main thread: wakes the worker when there is work, drops input changes no queueing
    // call took up, advances animated materials, uploads up to 41 finished items. With
    // `stopping` the time updates are skipped and every pending item is dropped.
    void Update(bool stopping);
    bool IsIdle();
    bool IsLoadBatchDone();
    // Returns once no material of the current load batch is waiting or computing.
    void WaitForLoadBatch(SubstanceLoadProgress* progress);

    void QueueForComputation(SubstanceMaterialBase* material);
    void QueueForLinking(SubstanceMaterialBase* material);
    void QueueInputChange(SubstanceMaterialBase* material, const std::string& name, const SubstanceValue& value);
    void RegisterAnimated(SubstanceMaterialBase* material);
    void ForgetMaterial(SubstanceMaterialBase* material);
    void ForgetArchive(const void* archive);

    // Worker: the outputs of the current item come from somewhere else (the output cache).
    void SetCurrentOutputs(const SubstanceOutputs& outputs);
    void UpdateBudgetOwner();
    void ApplyMemoryBudget(SubstanceMaterialBase* material, bool useGenerationLevel, bool raise);

    // Output UID → texture, refilled by the material before each computation.
    std::map<uint32_t, SubstanceTextureBase*>& GetOutputTextures() { return m_OutputTextures; }
    SubstanceContext* GetContext() const { return m_Context; }
    int GetLoadBatchID() const { return m_LoadBatchID.load(std::memory_order_acquire); }
    // The loading thread, when a level load starts; the main thread and the display
    // link read the batch meanwhile (IsLoadBatchDone).
    void BeginLoadBatch() { m_LoadBatchID.fetch_add(1, std::memory_order_acq_rel); }
    void SetLinkBatch(SubstanceLinkBatchFn function) { m_LinkBatch = function; }
    // Held while a batch is linked; a re-link from another thread takes it too.
    Mutex& GetIntakeMutex() { return m_IntakeMutex; }
    const Thread& GetThread() const { return m_Thread; }
    // The kit's allocation callback ("Substance", may fail, logged): output data read
    // from elsewhere is allocated with it and freed after its upload like rendered data.
    static void* OnMalloc(size_t size, size_t alignment);

private:
    static int WorkerLoop(void* userData);
    void ProcessNext();
    void TakeQueuedMaterials();
    void DestroyItem(SubstanceWorkItem* item);
    static void OnOutputCompleted(SubstanceHandle* handle, unsigned outputIndex);
    static void OnMemoryShortage(SubstanceHandle* handle);
    static void OnFree(void* pointer);
    static void OnTextureInputRequest(void* a, void* b, void* c, void* d, void* e);
    static size_t OnIdentity(size_t value);

    SubstanceContext* m_Context = nullptr;
    std::map<uint32_t, SubstanceTextureBase*> m_OutputTextures;
    std::atomic<int> m_LoadBatchID{0};
    std::list<SubstanceWorkItem*> m_InputChanges;
    std::list<SubstanceWorkItem*> m_Pending;
    std::list<SubstanceWorkItem*> m_Finished;
    std::vector<SubstanceMaterialBase*> m_Queued;
    Thread m_Thread;
    Mutex m_PendingMutex, m_FinishedMutex, m_CurrentMutex, m_QueuedMutex, m_InputChangesMutex;
    SubstanceWorkItem* m_Current = nullptr;
    SubstanceMaterialBase* m_BudgetOwner = nullptr;
    Mutex m_BudgetMutex;
    std::vector<SubstanceMaterialBase*> m_Animated;
    int m_ProcessorUsage = 1;
    Mutex m_IntakeMutex;
    Mutex m_AnimatedMutex;
    std::atomic<bool> m_Waiting{false};
    sem_t m_Semaphore{};
    bool m_SemaphoreOpen = false;
    std::atomic<int> m_WakePosted{0};
    std::atomic<bool> m_Quit{false};
    SubstanceLinkBatchFn m_LinkBatch = nullptr;
};

// The system, or null before it is created and after it is destroyed.
SubstanceSystem* GetSubstanceSystem();
void CreateSubstanceSystem();
void DestroySubstanceSystem();

// Installs the system's steps in the player loop (first in the frame), the preload
// queue's integration and the level loads of the loading thread. Each does nothing while
// there is no system.
void InstallSubstanceServices();
