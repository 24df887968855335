#pragma once
// A recorded stretch of the recording device's commands, replayed at every call with
// the current values of the global and built-in properties it read while recorded.
// Threaded, a call costs one command carrying the list and those values; the worker
// writes them into the recorded bytes and replays the bytes as a nested stream.
#include "runtime/core/memory/DynamicArray.h"
#include "runtime/core/threads/ThreadSharedObject.h"
#include "runtime/gfx/device/GfxDeviceTypes.h"
#include "runtime/gfx/programs/GpuProgramParams.h"

#include <cstdint>
#include <vector>

class GfxDeviceClient;
class GfxDeviceWorker;
class GfxCommandWriter;
class ThreadedRingBuffer;
struct ClientDeviceContext;

// Bytes with the patch sites of property values inside them.
struct PatchedBuffer
{
    DynamicArray<uint8_t> bytes{kMemDynamicArray};
    GpuProgramPatchInfo patches;
    // Taken from the bytes once they are complete, so later calls never read bytes the
    // worker may be patching: the value count of each array patch and the unit of each
    // texture patch.
    std::vector<int32_t> arrayCounts;
    std::vector<int32_t> textureUnits;
    void Seal();
};

class GfxDisplayList : public ThreadSharedObject
{
public:
    virtual void Call() = 0;
};

class ThreadedDisplayList final : public GfxDisplayList
{
public:
    ThreadedDisplayList(GfxDeviceClient& client, const void* bytes, uint32_t size, const ClientDeviceContext& context);

    void Call() override;

    const PatchedBuffer& GetCommands() const { return m_Commands; }
    PatchedBuffer& GetCommands() { return m_Commands; }
    int GetFogOffset() const { return m_FogOffset; }
    const PatchedBuffer& GetFogBlock() const { return m_FogBlock; }

    // The three ways of moving patch values, in one order: floats, vectors, arrays,
    // textures, buffers. Appended to a stream (a call), written into the buffer's own
    // bytes (direct calls and the fog block), or taken from a reader into the
    // recorded bytes (the worker, at the call command).
    static void WritePatchValues(GfxCommandWriter& writer, const PatchedBuffer& buffer);
    static void ApplyPatchesInPlace(PatchedBuffer& buffer);
    void ReadPatchValues(GfxDeviceWorker& worker, ThreadedRingBuffer& reader);

private:
    ~ThreadedDisplayList() override;
    void CopyFogBlock(int offset, int size);
    void UpdateClientState();

    GfxDeviceClient& m_Client;
    PatchedBuffer m_Commands;
    PatchedBuffer m_FogBlock;
    bool m_ShadersSet = false;
    uint8_t m_StageActive[kShaderTypeCount] = {};
    int32_t m_FogOffset = -1;
    // The lists this one calls: each replay of such a call takes a reference of its own.
    std::vector<ThreadedDisplayList*> m_CalledLists;
};

// The worker's side: the call and end commands (installed by the recording device) and
// a direct call replayed on the calling thread.
void InstallDisplayListCommands();
void CallDisplayListDirect(GfxDeviceWorker& worker, ThreadedDisplayList& list);
