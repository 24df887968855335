#pragma once
// The other end of the command stream: owns the real device and replays each command
// on it, on its own thread "VantaGfxDeviceWorker" in threaded mode, or on the calling
// thread (display lists only) in direct mode.
#include "runtime/core/memory/DynamicArray.h"
#include "runtime/core/threads/Mutex.h"
#include "runtime/core/threads/ThreadedRingBuffer.h"
#include "runtime/gfx/device/GfxDeviceStats.h"
#include "runtime/gfx/device/SkinningJob.h"

#include <atomic>
#include <cstdint>
#include <cstring>

class GfxDevice;
class Thread;
class VBO;
class ThreadedDisplayList;

class GfxDeviceWorker
{
public:
    // Makes the real device of a type code; CreateRealGfxDevice unless replaced.
    using RealDeviceCreator = GfxDevice* (*)(int deviceType);
    // The display-list commands (call and end), installed by the recording device.
    struct DisplayListHooks
    {
        void (*call)(GfxDeviceWorker& worker, ThreadedRingBuffer& reader) = nullptr;
        void (*end)(GfxDeviceWorker& worker, ThreadedRingBuffer& reader) = nullptr;
    };
    static DisplayListHooks& GetDisplayListHooks();

    GfxDeviceWorker(int maxDepth, ThreadedRingBuffer* mainStream);
    ~GfxDeviceWorker();
    GfxDeviceWorker(const GfxDeviceWorker&) = delete;
    GfxDeviceWorker& operator=(const GfxDeviceWorker&) = delete;

    void SetRealDeviceCreator(RealDeviceCreator creator) { m_Creator = creator; }
    // Creates the real device and, with threadedMode 1, starts the thread. Null (and no
    // thread) when the device cannot be made.
    GfxDevice* Startup(int deviceType, int threadedMode, int deviceFlag);

    // Performs one command of the reader.
    void RunCommand(ThreadedRingBuffer& reader);

    void SignalReply();
    void WaitForReply();
    void SignalPresent(int index);
    void WaitForPresent(int index);
    // Returns once that many CPU fences were replayed (polls every millisecond).
    void WaitOnCPUFence(int fence);
    void GetStats(GfxDeviceStats& out);

    // The next data block: in place when it fits half the ring (or inside a display
    // list), else copied through the scratch array.
    const uint8_t* ReadDataBlock(ThreadedRingBuffer& reader, uint32_t size);
    // Answers a read-back request inside the stream with at most `maximum` bytes.
    void WriteReplyData(ThreadedRingBuffer& reader, const void* source, uint32_t maximum);

    GfxDevice* GetRealDevice() const { return m_RealDevice; }
    Thread* GetThread() const { return m_Thread; }
    bool OwnsContext() const { return m_OwnsContext.load(std::memory_order_acquire); }
    int GetFencesPassed() const { return m_FencesPassed.load(std::memory_order_acquire); }
    int GetPresentedFrame() const { return m_PresentedFrame.load(std::memory_order_acquire); }
    bool IsQuitting() const { return m_Quit; }
    // The id of the last command run, in any worker.
    static int GetLastCommand();

    // What the display-list replay uses.
    int GetDepth() const { return m_Depth; }
    void SetDepth(int depth) { m_Depth = depth; }
    int GetMaxDepth() const { return m_MaxDepth; }
    ThreadedRingBuffer* GetCurrentReader() const { return m_CurrentReader; }
    void SetCurrentReader(ThreadedRingBuffer* reader) { m_CurrentReader = reader; }
    ThreadedRingBuffer* GetMainReader() const { return m_MainReader; }
    ThreadedRingBuffer& GetListReader(int level) { return m_ListReaders[level]; }
    ThreadedDisplayList*& GetListEntry(int level) { return m_ListStack[level]; }
    DynamicArray<uint8_t>& GetScratch() { return m_Scratch; }

    // Item reads of the command loop: each item at the aligned (or exact) read position.
    const uint8_t* ReadItem(ThreadedRingBuffer& reader, uint32_t size, bool aligned = true);
    template<class T>
    T Read(ThreadedRingBuffer& reader)
    {
        T value;
        std::memcpy(static_cast<void*>(&value), ReadItem(reader, sizeof(T)), sizeof(T));
        return value;
    }

private:
    static int ThreadEntry(void* worker);
    void RunSkinningCommand(uint32_t id, ThreadedRingBuffer& reader);
    void RunDynamicChunk(ThreadedRingBuffer& reader);
    void RunVertexStreamUpload(ThreadedRingBuffer& reader);
    void ReleaseSkinningBatch();

    int m_Depth = 0;
    int m_MaxDepth = 0;
    Thread* m_Thread = nullptr;
    ThreadedRingBuffer* m_CurrentReader = nullptr;
    ThreadedRingBuffer* m_MainReader = nullptr;
    ThreadedRingBuffer* m_ListReaders = nullptr;
    ThreadedDisplayList** m_ListStack = nullptr;
    DynamicArray<uint8_t> m_Scratch{kMemDynamicArray};
    DynamicArray<SkinningJob> m_SkinningJobs{kMemDynamicArray};
    DynamicArray<VBO*> m_SkinningTargets{kMemDynamicArray};
    int m_SkinningGroup = -1;
    Semaphore m_PresentSemaphores[2];
    Semaphore m_ReplySemaphore;
    std::atomic<int> m_FencesPassed{0};
    std::atomic<int> m_PresentedFrame{0};
    Mutex m_StatsMutex;
    GfxDeviceStats m_Stats;
    GfxDevice* m_RealDevice = nullptr;
    std::atomic<bool> m_OwnsContext{true};
    bool m_Quit = false;
    RealDeviceCreator m_Creator;
};
