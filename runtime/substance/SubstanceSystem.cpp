/*
 * Renders procedural materials on a worker thread and hands the results back to the main thread. A
 * material without a kit handle waits in m_Queued to be linked; then a work item carries it
 * through m_Pending, m_Current and m_Finished, and Update uploads the item's buffers and deletes
 * it. Update also wakes the worker, so nothing is computed unless it keeps being called. Each list
 * has its own mutex, and work is entered in its next place before it leaves the last, so a check
 * in flow order cannot miss it. A material must go through ForgetMaterial before it is destroyed.
 */
#include "runtime/substance/SubstanceSystem.h"

#include "plat/system.h"
#include "runtime/assets/LevelLoading.h"
#include "runtime/assets/PreloadQueue.h"
#include "runtime/core/files/Log.h"
#include "runtime/core/memory/MemoryManager.h"
#include "runtime/objects/Object.h"
#include "runtime/player/PlayerLoop.h"
#include "runtime/player/PlayerStartup.h"
#include "runtime/player/TimeManager.h"
#include "runtime/serialize/PersistentManager.h"
#include "runtime/substance/ProceduralMaterial.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace
{
// The pause of a load-batch wait between two looks at the batch.
constexpr double kLoadBatchWaitSeconds = 0.001;
SubstanceSystem* g_SubstanceSystem = nullptr;

// Reads errno, so it has to be called straight after the failed semaphore call, before anything
// else can overwrite the value.
void LogSemaphoreFailure(const char* action)
{
    ErrorString(FormatString("Failed to %s a semaphore (errno:%d)\n", action, errno).c_str());
}

// Compares material pointers only. The caller holds the mutex of the list for the whole search.
template <class List>
bool Contains(const List& list, const SubstanceMaterialBase* material)
{
    for (const auto* item : list)
        if (item->material == material)
            return true;
    return false;
}
} // namespace

SubstanceSystem* GetSubstanceSystem()
{
    return g_SubstanceSystem;
}

// A second call keeps the existing system. The pointer has no lock, so creation and destruction
// must not overlap with use from other threads.
void CreateSubstanceSystem()
{
    if (g_SubstanceSystem == nullptr)
        g_SubstanceSystem = new SubstanceSystem();
}

void DestroySubstanceSystem()
{
    // The pointer is cleared only after the delete. The destructor joins the worker, and until
    // then a callback such as OnTextureInputRequest still finds the system through
    // GetSubstanceSystem.
    delete g_SubstanceSystem;
    g_SubstanceSystem = nullptr;
}

// The player loop, preload and level load hooks look the system up on each call instead of
// capturing it, so they may be installed before it is created and stay valid after it is
// destroyed.
void InstallSubstanceServices()
{
    AddClassRegistration(&RegisterSubstanceClasses);
    GetTextureSystemHooks().reloadProceduralTextures = &ReloadProceduralMaterials;
    Vanta::SetProceduralMaterialCloner([](Vanta::Material& source) -> Vanta::Material* {
        // The cast is unchecked, so the cloner may be handed procedural materials only.
        return static_cast<ProceduralMaterial&>(source).Clone();
    });
    GetPlayerLoopServices().substanceUpdate = [] {
        if (SubstanceSystem* system = GetSubstanceSystem())
            system->Update(false);
    };
    // The preload queue integrates while the current load batch is unfinished; its flag
    // is set only when it shuts down.
    GetPreloadQueueServices().substanceIsIdle = [] {
        SubstanceSystem* system = GetSubstanceSystem();
        // Without a system there is nothing to wait for, so the answer is idle.
        return system == nullptr || system->IsLoadBatchDone();
    };
    GetPreloadQueueServices().substanceUpdate = [](bool stopping) {
        if (SubstanceSystem* system = GetSubstanceSystem())
            system->Update(stopping);
    };
    GetLevelLoadServices().substanceBeginLoadBatch = [] {
        if (SubstanceSystem* system = GetSubstanceSystem())
            system->BeginLoadBatch();
    };
    // The level operation's record: the materials of the batch join its total and
    // raise its progress as they are computed.
    GetLevelLoadServices().substanceWaitForLoadBatch = [](LoadProgress* record) {
        SubstanceSystem* system = GetSubstanceSystem();
        if (!system)
            return;
        if (!record)
        {
            system->WaitForLoadBatch(nullptr);
            return;
        }
        // The wait works on a copy of the record. Only the target is shared during the wait; total
        // and done are written back afterwards, so later steps of the same load continue from
        // them.
        SubstanceLoadProgress progress;
        progress.out = record->target;
        progress.scale = record->scale;
        progress.total = record->total;
        progress.done = record->done;
        system->WaitForLoadBatch(&progress);
        record->total = progress.total;
        record->done = progress.done;
    };
}

// The stamp decides which load waits for this material. One made before the system exists keeps 0,
// which is also the id the system starts with, so it counts as part of that first batch.
SubstanceMaterialBase::SubstanceMaterialBase()
{
    if (SubstanceSystem* system = GetSubstanceSystem())
        m_LoadBatchID = system->GetLoadBatchID();
}

// Levels 0, 1 and 2 give 64, 128 and 256 MiB. Level 3 gives 0, the value for no limit, and other
// levels give 1 byte, which ApplyMemoryBudget keeps for a resting material but replaces for a
// generating one.
uint32_t MemoryBudgetForLevel(int level)
{
    switch (level)
    {
    case 0: return 0x4000000u;
    case 1: return 0x8000000u;
    case 2: return 0x10000000u;
    case 3: return 0u;
    default: return 1u;
    }
}

// The order matters: the semaphore and the context with its callbacks must be ready before the
// thread starts, as the worker uses them at once. The semaphore starts at 0, so the worker sleeps
// until the first post. The context carries this object as user data, from which the static
// callbacks get back to it.
SubstanceSystem::SubstanceSystem()
{
    if (sem_init(&m_Semaphore, 0, 0) == 0)
        m_SemaphoreOpen = true;
    else
        LogSemaphoreFailure("open");
    m_WakePosted.store(0);
    substanceContextCreate(&m_Context, this, kSubstanceEngineVersion, 0);
    if (m_Context != nullptr)
    {
        substanceContextSetCallback(m_Context, kSubstanceCallbackMalloc, reinterpret_cast<SubstanceGenericFn>(&OnMalloc));
        substanceContextSetCallback(m_Context, kSubstanceCallbackFree, reinterpret_cast<SubstanceGenericFn>(&OnFree));
        substanceContextSetCallback(m_Context, kSubstanceCallbackTextureInput,
                                    reinterpret_cast<SubstanceGenericFn>(&OnTextureInputRequest));
        substanceContextSetCallback(m_Context, kSubstanceCallbackIdentity, reinterpret_cast<SubstanceGenericFn>(&OnIdentity));
        substanceContextSetCallback(m_Context, kSubstanceCallbackMemoryShortage,
                                    reinterpret_cast<SubstanceGenericFn>(&OnMemoryShortage));
        substanceContextSetCallback(m_Context, kSubstanceCallbackOutputCompleted,
                                    reinterpret_cast<SubstanceGenericFn>(&OnOutputCompleted));
    }
    m_Thread.SetName("VantaSubstanceThread");
    m_Thread.Start(&WorkerLoop, this, 0, -1);
    m_ProcessorUsage = 1;
    m_Thread.ChangePriority(kLowPriority);
}

SubstanceSystem::~SubstanceSystem()
{
    // The worker finishes the pass it is in; work still queued is dropped below.
    m_Quit.store(true);
    // The quit flag is set before this post, so the worker woken by it sees the flag when its pass
    // ends.
    if (m_SemaphoreOpen && sem_post(&m_Semaphore) != 0)
        LogSemaphoreFailure("post to");
    m_Thread.Join(true);
    if (m_Context != nullptr)
    {
        // The context goes only after the join, when no computation can still be using it.
        substanceContextRelease(m_Context);
        m_Context = nullptr;
    }
    if (m_SemaphoreOpen && sem_destroy(&m_Semaphore) != 0)
        LogSemaphoreFailure("close");
    // No locks are needed with the worker gone. m_Current is not in the list because ProcessNext
    // clears it before it returns.
    for (auto* list : {&m_InputChanges, &m_Pending, &m_Finished})
    {
        for (SubstanceWorkItem* item : *list)
            DestroyItem(item);
        list->clear();
    }
}

// Frees the item and the output buffers it owns, but not the material or the textures it points
// at. The label has to match the one used by OnMalloc. An item may be in only one list, or it
// would be freed twice.
void SubstanceSystem::DestroyItem(SubstanceWorkItem* item)
{
    for (auto& entry : item->outputs)
        if (entry.second.buffer != nullptr)
            FreeWithLabel(entry.second.buffer, kMemSubstance);
    delete item;
}

// Sleeps on the semaphore and makes up to 40 computations for each wake-up. With 100 pending items
// it takes three wake-ups (40, 40 and 20), the later ones posted by further calls of Update, which
// finds the system still busy.
int SubstanceSystem::WorkerLoop(void* userData)
{
    auto* system = static_cast<SubstanceSystem*>(userData);
    if (system->m_Quit.load())
        return 0;
    do
    {
        if (sem_wait(&system->m_Semaphore) != 0)
            LogSemaphoreFailure("wait on");
        // The wake-up at shutdown runs its 40 steps too; the loop ends on the quit flag below.
        for (int i = 0; i < 40; ++i)
            system->ProcessNext();
        // Sets the flag back to 0 whatever it held; a failed exchange reloads the expected value
        // and tries again. Until this point Update posts nothing more, so posts do not pile up
        // during a long pass. Work that arrives late is picked up by the post of a later Update.
        int expected = system->m_WakePosted.load(std::memory_order_seq_cst);
        while (!system->m_WakePosted.compare_exchange_strong(expected, 0, std::memory_order_seq_cst))
        {
        }
    } while (!system->m_Quit.load());
    return 0;
}

// Does one step: takes in queued materials, then computes the front pending item, if there is one.
// The item stays in m_Current throughout the computation, which is how the kit callbacks know the
// material and where ForgetMaterial sees that it must wait.
void SubstanceSystem::ProcessNext()
{
    TakeQueuedMaterials();
    SubstanceWorkItem* item = nullptr;
    {
        AutoLock<Mutex> pending(m_PendingMutex);
        if (m_Pending.empty())
            return;
        // Both locks are held while the item moves, so no other thread can see it in neither
        // place. Pending before current is also the order IsIdle uses.
        AutoLock<Mutex> current(m_CurrentMutex);
        item = m_Pending.front();
        m_Current = item;
        m_Pending.pop_front();
    }
    SubstanceMaterialBase* material = item->material;
    // Collected values are applied here, on the worker, just before the computation. The item has
    // left m_Pending, so QueueInputChange can no longer add to it and later changes go elsewhere.
    for (const auto& change : item->inputChanges)
        material->ApplyInputValue(change.first, change.second);
    // Drops the textures of the previous material. OnOutputCompleted ignores a UID that is not in
    // this map, so the material has to fill it again before its outputs complete.
    m_OutputTextures.clear();
    const int produced = material->StartComputation(item->outputs);
    // Once the marked last material of an intake is computed, its handle goes back to the resting
    // budget and its texture input buffers are released.
    if ((material->m_Flags & SubstanceMaterialBase::Flag_LastOfIntake) != 0)
    {
        ApplyMemoryBudget(material, false, false);
        material->ReleaseTextureInputBuffers();
        material->m_Flags &= ~static_cast<unsigned>(SubstanceMaterialBase::Flag_LastOfIntake);
    }
    if (produced == 1)
    {
        {
            // The item enters m_Finished before m_Current is cleared, so IsLoadBatchDone cannot
            // find both empty in between. The finished lock is released before the current lock is
            // taken, because IsIdle nests those two the other way round.
            AutoLock<Mutex> finished(m_FinishedMutex);
            m_Finished.push_back(item);
        }
        AutoLock<Mutex> current(m_CurrentMutex);
        m_Current = nullptr;
    }
    else
    {
        AutoLock<Mutex> current(m_CurrentMutex);
        // The item is deleted under the current lock, so nobody can follow m_Current to freed
        // memory before it is set to null.
        DestroyItem(item);
        m_Current = nullptr;
    }
    // A finished item waits for the main thread's upload, and a batch may be done: wake
    // whoever waits for the load.
    NoteLoadingProgress();
}

// Links the queued materials as one batch and passes on those that need computing. The first look
// avoids the intake lock when the queue is empty. The list is read again under that lock, since
// ForgetMaterial may have removed entries meanwhile.
void SubstanceSystem::TakeQueuedMaterials()
{
    {
        AutoLock<Mutex> queued(m_QueuedMutex);
        if (m_Queued.empty())
            return;
    }
    AutoLock<Mutex> intake(m_IntakeMutex);
    std::vector<SubstanceMaterialBase*> batch;
    {
        AutoLock<Mutex> queued(m_QueuedMutex);
        // Copied, not moved: the materials stay in m_Queued while they are linked, so a load
        // waiting on them does not end early.
        batch = m_Queued;
    }
    if (batch.empty())
        return;
    if (m_LinkBatch != nullptr)
        m_LinkBatch(batch);
    const bool playing = IsPlayModeActive();
    for (SubstanceMaterialBase* material : batch)
    {
        // In play mode a material with loading behavior 0 or 5 is only linked here, unless
        // QueueForComputation marked it with Flag_LinkedForLoad. With other behaviors, or outside
        // play mode, it is computed too. Broken materials are just removed from the queue.
        if ((material->m_Flags & SubstanceMaterialBase::Flag_Broken) == 0 &&
            ((material->m_Flags & SubstanceMaterialBase::Flag_LinkedForLoad) != 0 || !playing ||
             (material->m_LoadingBehavior != 0 && material->m_LoadingBehavior != 5)))
            QueueForComputation(material);
        // Removed only after it was queued for computation, so it is in at least one list
        // throughout. It is searched for again because other threads may have changed the vector.
        // A material still without a handle was not added twice by QueueForLinking, so this erase
        // ends its turn instead of retrying it forever.
        AutoLock<Mutex> queued(m_QueuedMutex);
        auto found = std::find(m_Queued.begin(), m_Queued.end(), material);
        if (found != m_Queued.end())
            m_Queued.erase(found);
    }
    batch.back()->m_Flags |= SubstanceMaterialBase::Flag_LastOfIntake;
}

// Ensures at most one pending item for the material: three calls before the worker takes it give
// one computation. An unlinked material goes to the link queue first, and TakeQueuedMaterials
// calls back here once it is linked.
void SubstanceSystem::QueueForComputation(SubstanceMaterialBase* material)
{
    if ((material->m_Flags & SubstanceMaterialBase::Flag_Broken) != 0)
        return;
    if (material->GetSubstanceHandle() == nullptr)
    {
        // Records that a computation was asked for, since with these behaviors the intake would
        // otherwise stop after linking.
        if (IsPlayModeActive() && (material->m_LoadingBehavior == 0 || material->m_LoadingBehavior == 5))
            material->m_Flags |= SubstanceMaterialBase::Flag_LinkedForLoad;
        QueueForLinking(material);
        return;
    }
    AutoLock<Mutex> changes(m_InputChangesMutex);
    AutoLock<Mutex> pending(m_PendingMutex);
    if (Contains(m_Pending, material))
        return;
    for (auto it = m_InputChanges.begin(); it != m_InputChanges.end(); ++it)
    {
        if ((*it)->material == material)
        {
            // The item already holding this material's input changes becomes the pending one, so
            // the values reach the computation. Both locks are held, so the item is never outside
            // both lists.
            m_Pending.push_back(*it);
            m_InputChanges.erase(it);
            return;
        }
    }
    auto* item = new SubstanceWorkItem();
    item->material = material;
    item->loadBatchID = material->m_LoadBatchID;
    m_Pending.push_back(item);
}

// Queues a material that has no handle yet, once only. Input changes still held in an item are
// written straight into the material, so that linking starts from the current values and the item
// is not left behind.
void SubstanceSystem::QueueForLinking(SubstanceMaterialBase* material)
{
    if ((material->m_Flags & SubstanceMaterialBase::Flag_Broken) != 0 || material->GetSubstanceHandle() != nullptr)
        return;
    {
        AutoLock<Mutex> changes(m_InputChangesMutex);
        for (auto it = m_InputChanges.begin(); it != m_InputChanges.end(); ++it)
        {
            if ((*it)->material == material)
            {
                for (const auto& change : (*it)->inputChanges)
                    material->ApplyInputValue(change.first, change.second);
                DestroyItem(*it);
                m_InputChanges.erase(it);
                break;
            }
        }
    }
    AutoLock<Mutex> queued(m_QueuedMutex);
    if (std::find(m_Queued.begin(), m_Queued.end(), material) == m_Queued.end())
        m_Queued.push_back(material);
}

// Puts the value wherever the next computation will find it: in the material itself while it is
// unlinked or queued for linking, otherwise in its pending or collected item. Setting one name to
// 1 and then 2 leaves only 2. This schedules no computation: a new item must be taken up by
// QueueForComputation before the next Update discards it.
void SubstanceSystem::QueueInputChange(SubstanceMaterialBase* material, const std::string& name,
                                       const SubstanceValue& value)
{
    if ((material->m_Flags & SubstanceMaterialBase::Flag_Broken) != 0)
        return;
    if (material->GetSubstanceHandle() == nullptr)
    {
        material->ApplyInputValue(name, value);
        return;
    }
    {
        AutoLock<Mutex> pending(m_PendingMutex);
        for (SubstanceWorkItem* item : m_Pending)
            if (item->material == material)
            {
                item->inputChanges[name] = value;
                return;
            }
    }
    {
        AutoLock<Mutex> changes(m_InputChangesMutex);
        for (SubstanceWorkItem* item : m_InputChanges)
            if (item->material == material)
            {
                item->inputChanges[name] = value;
                return;
            }
    }
    {
        AutoLock<Mutex> queued(m_QueuedMutex);
        if (std::find(m_Queued.begin(), m_Queued.end(), material) != m_Queued.end())
        {
            material->ApplyInputValue(name, value);
            return;
        }
    }
    auto* item = new SubstanceWorkItem();
    item->material = material;
    item->loadBatchID = material->m_LoadBatchID;
    item->inputChanges[name] = value;
    AutoLock<Mutex> changes(m_InputChangesMutex);
    m_InputChanges.push_back(item);
}

// Does nothing without the animated flag and ignores duplicates. ForgetMaterial checks the same
// flag before it removes the entry, so the flag must stay set while the material is listed.
void SubstanceSystem::RegisterAnimated(SubstanceMaterialBase* material)
{
    if ((material->m_Flags & SubstanceMaterialBase::Flag_Animated) == 0)
        return;
    AutoLock<Mutex> animated(m_AnimatedMutex);
    if (std::find(m_Animated.begin(), m_Animated.end(), material) == m_Animated.end())
        m_Animated.push_back(material);
}

// Holds all five locks together to get one consistent picture. Code that nests any of these locks
// must take them in this order: queued, input changes, pending, current, finished. Otherwise two
// threads can block each other.
bool SubstanceSystem::IsIdle()
{
    AutoLock<Mutex> queued(m_QueuedMutex);
    AutoLock<Mutex> changes(m_InputChangesMutex);
    AutoLock<Mutex> pending(m_PendingMutex);
    AutoLock<Mutex> current(m_CurrentMutex);
    AutoLock<Mutex> finished(m_FinishedMutex);
    return m_Queued.empty() && m_InputChanges.empty() && m_Pending.empty() && m_Current == nullptr &&
           m_Finished.empty();
}

// Takes the locks one at a time, in the direction work moves, so an item that moves on between two
// checks is met at the next. Only the current batch counts: with id 3 current, an item stamped 2
// does not delay the answer.
bool SubstanceSystem::IsLoadBatchDone()
{
    const int batch = GetLoadBatchID();
    {
        AutoLock<Mutex> queued(m_QueuedMutex);
        for (const SubstanceMaterialBase* material : m_Queued)
            if (material->m_LoadBatchID == batch)
                return false;
    }
    auto holdsBatch = [batch](const std::list<SubstanceWorkItem*>& list) {
        for (const SubstanceWorkItem* item : list)
            if (item->loadBatchID == batch)
                return true;
        return false;
    };
    {
        AutoLock<Mutex> changes(m_InputChangesMutex);
        if (holdsBatch(m_InputChanges))
            return false;
    }
    {
        AutoLock<Mutex> pending(m_PendingMutex);
        if (holdsBatch(m_Pending))
            return false;
    }
    {
        AutoLock<Mutex> current(m_CurrentMutex);
        if (m_Current != nullptr && m_Current->loadBatchID == batch)
            return false;
    }
    AutoLock<Mutex> finished(m_FinishedMutex);
    return !holdsBatch(m_Finished);
}

void SubstanceSystem::Update(bool stopping)
{
    if (!IsIdle())
    {
        int expected = 0;
        // Only the change from 0 to 1 posts, so at most one wake-up is outstanding however many
        // frames pass before the worker resets the flag.
        if (m_WakePosted.compare_exchange_strong(expected, 1, std::memory_order_seq_cst))
            if (!m_SemaphoreOpen || sem_post(&m_Semaphore) != 0)
                LogSemaphoreFailure("post to");
    }
    {
        // Runs before the animation step, so an input change queued from UpdateAnimation is not
        // thrown away in the same call.
        AutoLock<Mutex> changes(m_InputChangesMutex);
        while (!m_InputChanges.empty())
        {
            DestroyItem(m_InputChanges.back());
            m_InputChanges.pop_back();
        }
    }
    // Animation stands still while a thread is inside WaitForLoadBatch. Without a time manager the
    // materials get time 0.
    if (!m_Waiting.load() && !stopping)
    {
        AutoLock<Mutex> animated(m_AnimatedMutex);
        TimeManager* time = m_Animated.empty() ? nullptr : GetTimeManager();
        const float now = time != nullptr ? static_cast<float>(time->GetCurTime()) : 0.0f;
        for (SubstanceMaterialBase* material : m_Animated)
            material->UpdateAnimation(now);
    }
    bool uploaded = false;
    // The counter goes from 40 to 0 and is tested after the upload, which makes 41 items. Of 50
    // finished items, 9 are left for the next call, which bounds the upload work of one frame.
    for (int counter = 40;; --counter)
    {
        SubstanceWorkItem* item = nullptr;
        {
            AutoLock<Mutex> finished(m_FinishedMutex);
            if (m_Finished.empty())
                break;
            item = m_Finished.front();
            // The item is taken out first so that the lock is not held during the upload and the
            // worker can go on adding finished items.
            m_Finished.pop_front();
        }
        for (auto& entry : item->outputs)
        {
            // A fetch that failed leaves the zeroed record: nothing to upload.
            if (entry.second.buffer != nullptr)
                entry.first->UploadComputedData(entry.second);
        }
        // Frees the buffers right after the upload, so a texture must not keep a pointer to them
        // once UploadComputedData returns.
        DestroyItem(item);
        uploaded = true;
        if (counter == 0)
            break;
        AutoLock<Mutex> finished(m_FinishedMutex);
        if (m_Finished.empty())
            break;
    }
    // Only waiting items are dropped. The one the worker is computing is left alone and may still
    // arrive in m_Finished.
    if (stopping)
    {
        AutoLock<Mutex> pending(m_PendingMutex);
        for (SubstanceWorkItem* item : m_Pending)
            DestroyItem(item);
        m_Pending.clear();
    }
    if (uploaded || stopping)
        NoteLoadingProgress();
}

// Polls until the batch is done. On the main thread it has to call Update itself, since nothing
// else would wake the worker or upload results; another thread relies on the main thread doing so
// meanwhile.
void SubstanceSystem::WaitForLoadBatch(SubstanceLoadProgress* progress)
{
    m_Waiting.store(true);
    auto queuedCount = [this] {
        AutoLock<Mutex> queued(m_QueuedMutex);
        return static_cast<int>(m_Queued.size());
    };
    int count = queuedCount();
    if (progress != nullptr)
        progress->total += static_cast<float>(count);
    while (!IsLoadBatchDone())
    {
        if (Thread::IsMainThread())
            Update(false);
        const int now = queuedCount();
        if (progress != nullptr)
        {
            // Progress follows the length of the link queue. With 10 queued at the start and 7 at
            // the next look, done grows by 3 and the target gets 3 * scale / 10 if the record
            // began at zero. If the queue grows, done falls by the difference. A zero total
            // reports 1 instead of dividing by it.
            progress->done = std::min(progress->done + static_cast<float>(count - now), progress->total);
            if (progress->out != nullptr)
                progress->out->store(
                    progress->total == 0.0f ? 1.0f : progress->done * progress->scale / progress->total,
                    std::memory_order_release);
        }
        count = now;
        Thread::Sleep(kLoadBatchWaitSeconds);
    }
    m_Waiting.store(false);
}

// Removes all use of the material so that its owner can destroy it, and blocks while the worker is
// busy with it. The steps follow the path of the work, so an item that moves on during the call is
// caught at a later step. The flag set at the end makes a repeated call return at once.
void SubstanceSystem::ForgetMaterial(SubstanceMaterialBase* material)
{
    if ((material->m_Flags & SubstanceMaterialBase::Flag_Forgotten) != 0)
        return;
    {
        AutoLock<Mutex> animated(m_AnimatedMutex);
        if ((material->m_Flags & SubstanceMaterialBase::Flag_Animated) != 0)
            m_Animated.erase(std::remove(m_Animated.begin(), m_Animated.end(), material), m_Animated.end());
        // The worker holds the intake lock while it links a batch, so taking it here waits until
        // no link is using the material.
        AutoLock<Mutex> intake(m_IntakeMutex);
        AutoLock<Mutex> queued(m_QueuedMutex);
        m_Queued.erase(std::remove(m_Queued.begin(), m_Queued.end(), material), m_Queued.end());
    }
    {
        // An input change no queueing call took up would otherwise point at a destroyed
        // material until the next update.
        AutoLock<Mutex> changes(m_InputChangesMutex);
        for (auto it = m_InputChanges.begin(); it != m_InputChanges.end();)
        {
            if ((*it)->material == material)
            {
                DestroyItem(*it);
                it = m_InputChanges.erase(it);
            }
            else
                ++it;
        }
    }
    {
        AutoLock<Mutex> pending(m_PendingMutex);
        for (auto it = m_Pending.begin(); it != m_Pending.end();)
        {
            if ((*it)->material == material)
            {
                DestroyItem(*it);
                it = m_Pending.erase(it);
            }
            else
                ++it;
        }
    }
    for (;;)
    {
        {
            AutoLock<Mutex> current(m_CurrentMutex);
            // Waits for the material's own item and also for another material with the same
            // non-null linked record: if A and B share a record, forgetting A waits while B
            // computes. Two different materials with null records do not wait for each other.
            if (m_Current == nullptr || m_Current->material->GetLinkedDataRecord() != material->GetLinkedDataRecord() ||
                (m_Current->material != material && material->GetLinkedDataRecord() == nullptr))
                break;
        }
        // Sleeps with the current lock released, as the worker needs it to clear m_Current.
        Thread::Sleep(0.001);
    }
    {
        AutoLock<Mutex> finished(m_FinishedMutex);
        for (auto it = m_Finished.begin(); it != m_Finished.end(); ++it)
            if ((*it)->material == material)
            {
                DestroyItem(*it);
                m_Finished.erase(it);
                break;
            }
    }
    {
        AutoLock<Mutex> budget(m_BudgetMutex);
        // UpdateBudgetOwner would otherwise read the handle of a destroyed material when the
        // budget next changes hands.
        if (m_BudgetOwner == material)
            m_BudgetOwner = nullptr;
    }
    material->m_Flags |= SubstanceMaterialBase::Flag_Forgotten;
    NoteLoadingProgress();
}

// Does for the materials linked from one archive what ForgetMaterial does for one, in the same
// order, so the archive is out of use on return. It does not set the forgotten flag, so each
// material still goes through ForgetMaterial later.
void SubstanceSystem::ForgetArchive(const void* archive)
{
    auto fromArchive = [archive](const SubstanceMaterialBase* material) {
        return material->GetResolvedPackage() == archive;
    };
    auto dropItems = [&](std::list<SubstanceWorkItem*>& list) {
        for (auto it = list.begin(); it != list.end();)
        {
            if (fromArchive((*it)->material))
            {
                DestroyItem(*it);
                it = list.erase(it);
            }
            else
                ++it;
        }
    };
    {
        AutoLock<Mutex> animated(m_AnimatedMutex);
        m_Animated.erase(std::remove_if(m_Animated.begin(), m_Animated.end(), fromArchive), m_Animated.end());
        AutoLock<Mutex> intake(m_IntakeMutex);
        AutoLock<Mutex> queued(m_QueuedMutex);
        m_Queued.erase(std::remove_if(m_Queued.begin(), m_Queued.end(), fromArchive), m_Queued.end());
    }
    {
        AutoLock<Mutex> changes(m_InputChangesMutex);
        dropItems(m_InputChanges);
    }
    {
        AutoLock<Mutex> pending(m_PendingMutex);
        dropItems(m_Pending);
    }
    // Waits for any current material of this archive, since its computation may still be using the
    // package.
    for (;;)
    {
        {
            AutoLock<Mutex> current(m_CurrentMutex);
            if (m_Current == nullptr || !fromArchive(m_Current->material))
                break;
        }
        Thread::Sleep(0.001);
    }
    {
        AutoLock<Mutex> finished(m_FinishedMutex);
        dropItems(m_Finished);
    }
    NoteLoadingProgress();
    AutoLock<Mutex> budget(m_BudgetMutex);
    if (m_BudgetOwner != nullptr && fromArchive(m_BudgetOwner))
        m_BudgetOwner = nullptr;
}

// The buffers in these outputs pass to the current item, and DestroyItem frees them after the
// upload, so they must come from OnMalloc and the caller must not free them. Without a current
// item nothing is taken over.
void SubstanceSystem::SetCurrentOutputs(const SubstanceOutputs& outputs)
{
    AutoLock<Mutex> current(m_CurrentMutex);
    if (m_Current != nullptr)
        m_Current->outputs = outputs;
}

// Gives the generation budget to the current material and puts the previous owner back on its
// resting budget, so that finished materials do not keep large amounts of memory. If both share a
// handle the first step is skipped, as it would be overwritten at once.
void SubstanceSystem::UpdateBudgetOwner()
{
    SubstanceMaterialBase* material = nullptr;
    {
        AutoLock<Mutex> current(m_CurrentMutex);
        if (m_Current == nullptr)
            return;
        material = m_Current->material;
    }
    AutoLock<Mutex> budget(m_BudgetMutex);
    if (m_BudgetOwner != nullptr && m_BudgetOwner->GetSubstanceHandle() != material->GetSubstanceHandle())
        ApplyMemoryBudget(m_BudgetOwner, false, false);
    m_BudgetOwner = material;
    ApplyMemoryBudget(material, true, false);
}

// Pushes core and memory limits to the material's handle, or does nothing while it is unlinked.
// The budget comes from the generation level or the resting level; with the default resting level
// 4 a material is cut down to 1 byte.
void SubstanceSystem::ApplyMemoryBudget(SubstanceMaterialBase* material, bool useGenerationLevel, bool raise)
{
    SubstanceHandle* handle = material->GetSubstanceHandle();
    if (handle == nullptr)
        return;
    SubstanceResourceLimits limits;
    const int processors = plat::GetProcessorCount();
    for (int i = 0; i < 32; ++i)
    {
        // With usage 1, entry 0 gets 9 and entries 1 to 31 get 1. With usage 2 and 8 processors,
        // entries 0 to 3 get 9 and the rest 1; the max keeps entry 0 at 9 on a single processor.
        const bool use = (m_ProcessorUsage == 1 && i > 0) || (m_ProcessorUsage == 2 && i >= std::max(1, processors / 2));
        limits.cores[i] = use ? 1 : 9;
    }
    // Raised before the lookup, so the larger budget is the one pushed now: going from level 0 to
    // 1 gives 128 MiB. The material keeps the new level for later computations.
    if (raise)
        material->m_GenerationBudgetLevel += 1;
    uint32_t budget = 0;
    if (useGenerationLevel)
    {
        budget = MemoryBudgetForLevel(material->m_GenerationBudgetLevel);
        // A level outside 0 to 3 would leave a generating material 1 byte, so it gets 64 MiB
        // instead.
        if (budget == 1)
            budget = 0x4000000u;
    }
    else
        budget = MemoryBudgetForLevel(material->m_RestingBudgetLevel);
    limits.memoryBudget = budget;
    if (substanceHandlePushLimits(handle, 0, &limits, 0, 0) != 0)
        ErrorStringObject("Failed to set substance memory budget", material->GetLogContext());
    // A raise comes from OnMemoryShortage, in the middle of a computation, so the handle is not
    // started again. In the other cases the start makes the kit act on the new limits.
    if (!raise && substanceHandleStart(handle, 0) != 0)
        ErrorStringObject("Failed to update substance memory budget", material->GetLogContext());
}

// Called by the kit during StartComputation; it fetches the finished output into the current item,
// from where Update uploads it. Outputs the material did not enter in the texture map are ignored.
void SubstanceSystem::OnOutputCompleted(SubstanceHandle* handle, unsigned outputIndex)
{
    auto* system = static_cast<SubstanceSystem*>(substanceContextGetUserData(substanceHandleGetContext(handle)));
    if (system == nullptr)
        return;
    SubstanceOutputDesc desc;
    if (substanceHandleOutputDesc(handle, outputIndex, &desc) != 0)
        return;
    auto found = system->m_OutputTextures.find(desc.uid);
    if (found == system->m_OutputTextures.end())
        return;
    SubstanceTextureBase* texture = found->second;
    // Only the low 32 bits are compared: a texture UID of 0x100000012 matches output 0x12.
    if (desc.uid != static_cast<uint32_t>(texture->GetSubstanceTextureUID()))
    {
        WarningString(FormatString("Received Substance output %08x with no associated texture", desc.uid).c_str());
        return;
    }
    AutoLock<Mutex> current(system->m_CurrentMutex);
    if (system->m_Current == nullptr)
        return;
    SubstanceMaterialBase* material = system->m_Current->material;
    SubstanceTextureOutput& output = system->m_Current->outputs[texture];
    output = SubstanceTextureOutput();
    output.mipmapCount = 0;
    if (substanceHandleOutputData(material->GetSubstanceHandle(), kSubstanceOutputDataByUID, desc.uid, 1, &output) != 0)
    {
        // Clears whatever the failed call may have written, so that no partial record is uploaded
        // or freed.
        output = SubstanceTextureOutput();
        ErrorStringObject("Failed to retrieve substance texture data", material->GetLogContext());
    }
}

// Answers a shortage by raising the current material one level and letting the computation go on.
// From level 0 that gives 128 MiB, then 256 MiB, then no limit; at level 3 there is nothing left
// to raise.
void SubstanceSystem::OnMemoryShortage(SubstanceHandle* handle)
{
    auto* system = static_cast<SubstanceSystem*>(substanceContextGetUserData(substanceHandleGetContext(handle)));
    if (system == nullptr)
        return;
    SubstanceMaterialBase* material = nullptr;
    {
        AutoLock<Mutex> current(system->m_CurrentMutex);
        if (system->m_Current == nullptr)
            return;
        material = system->m_Current->material;
    }
    if (material->m_GenerationBudgetLevel != 3)
        system->ApplyMemoryBudget(material, true, true);
}

void* SubstanceSystem::OnMalloc(size_t size, size_t alignment)
{
    // The may-fail option lets a failed allocation come back as null, which is logged and passed
    // on to the caller.
    void* pointer = AllocateWithLabel(size, alignment, kMemSubstance, kAllocateOptionMayFail, __FILE__, __LINE__);
    if (pointer == nullptr)
        ErrorString("Could not allocate memory in OnMalloc (SubstanceSystem)");
    return pointer;
}

void SubstanceSystem::OnFree(void* pointer)
{
    FreeWithLabel(pointer, kMemSubstance);
}

void SubstanceSystem::OnTextureInputRequest(void* a, void* b, void* c, void* d, void* e)
{
    (void)a, (void)b, (void)d;
    SubstanceSystem* system = GetSubstanceSystem();
    if (system == nullptr)
        return;
    // The lock is held during the material's handler, so the current item cannot be cleared or
    // deleted while the image is being supplied.
    AutoLock<Mutex> current(system->m_CurrentMutex);
    if (system->m_Current != nullptr)
        system->m_Current->material->OnTextureInputRequest(c, e);
}

size_t SubstanceSystem::OnIdentity(size_t value)
{
    return value;
}
