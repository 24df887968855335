/*
 * Builds a replayable display list from recorded command bytes and, at each call, refreshes the
 * property values embedded in them. In the streamed path, Call writes the list pointer and the
 * current values to the command stream; the worker's call command copies those values into the
 * recorded bytes and pushes the list as a nested reader, and the end command pops it. In the
 * direct path, values go straight into the bytes and the commands run on the calling thread. Both
 * paths finish by mirroring the list's fog and shader stage state on the client. The values travel
 * without tags, so writer and reader must walk the patches in the same order with the same sizes.
 */
#include "runtime/gfx/threaded/ThreadedDisplayList.h"

#include "runtime/core/files/Log.h"
#include "runtime/core/threads/ThreadedRingBuffer.h"
#include "runtime/gfx/programs/SheetAccess.h"
#include "runtime/gfx/threaded/GfxCommandStream.h"
#include "runtime/gfx/threaded/GfxDeviceClient.h"
#include "runtime/gfx/threaded/GfxDeviceWorker.h"

#include <algorithm>
#include <cstddef>
#include <cstring>

namespace
{
constexpr float kIdentity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
constexpr uint32_t kBindingSize = sizeof(TextureBinding);

// Patch values are read from the global sheet (a null sheet), then the built-ins.
const SheetAccessReader& GlobalReader()
{
    static const SheetAccessReader reader(nullptr);
    return reader;
}

// A patch with a source pointer is read straight from that storage; otherwise its name is looked
// up through the global reader. A value found in neither place becomes zero, so the output is
// always fully written.
void FloatValue(const ValuePatch& patch, uint8_t out[4])
{
    int source = kPropertyMissing;
    const void* value = patch.source ? patch.source : GlobalReader().GetFloat(patch.nameID, source);
    if (value)
        std::memcpy(out, value, 4);
    else
        std::memset(out, 0, 4);
}

void VectorValue(const ValuePatch& patch, uint8_t out[16])
{
    int source = kPropertyMissing;
    const void* value = patch.source ? patch.source : GlobalReader().GetVector(patch.nameID, source);
    if (value)
        std::memcpy(out, value, 16);
    else
        std::memset(out, 0, 16);
}

// `count` floats: the property's storage, else the global property when it holds them
// all, else the identity (or zeros for anything but one matrix).
void ArrayValue(const ValuePatch& patch, int32_t count, uint8_t* out)
{
    const size_t bytes = static_cast<size_t>(count) * 4u;
    if (patch.source)
    {
        std::memcpy(out, patch.source, bytes);
        return;
    }
    int source = kPropertyMissing;
    int available = 0;
    const float* values = GlobalReader().GetFloatArray(patch.nameID, count, available, source);
    // A global array that is too short is not used in part. With count 16 and 4 floats available
    // the result is the identity matrix; with count 32 and 16 available it is 128 zero bytes.
    if (values && available >= count)
        std::memcpy(out, values, bytes);
    else if (count == 16)
        std::memcpy(out, kIdentity, bytes);
    else
        std::memset(out, 0, bytes);
}

void BufferValue(const ValuePatch& patch, uint8_t out[4])
{
    int source = kPropertyMissing;
    const void* value = patch.source ? patch.source : GlobalReader().GetBuffer(patch.nameID, source);
    if (value)
        std::memcpy(out, value, 4);
    else
        std::memset(out, 0, 4);
}

void TextureValue(const TexturePatch& patch, int32_t unit, uint8_t out[kBindingSize])
{
    TextureBinding binding;
    int source = kPropertyMissing;
    if (patch.flags & TexturePatch::kFixedFunctionStage)
        GlobalReader().PrepareStageBinding(patch.nameID, patch.texelSizeID, unit, binding, source);
    else
    {
        int texelSizeID = -1, texelSizeSource = kPropertyMissing;
        const void* env = nullptr;
        GlobalReader().PrepareTextureBinding(patch.nameID, static_cast<TextureDimension>(patch.dimension), binding,
                                             source, texelSizeID, texelSizeSource, env);
    }
    // The lookup by texture name is not given the unit, so it is filled in here for both branches.
    // It is the unit taken from the recorded bytes by Seal.
    binding.unit = unit;
    std::memcpy(out, &binding, kBindingSize);
}

// Each value of the buffer's patches in the fixed order, handed to `sink` with its
// offset in the buffer and its size.
template<class Sink>
void ForEachPatchValue(const PatchedBuffer& buffer, Sink&& sink)
{
    // One scratch buffer serves every fixed-size value: a binding's matrix starts at byte 16, so
    // the buffer is also large enough for a vector.
    uint8_t value[kBindingSize];
    for (const ValuePatch& patch : buffer.patches.floats)
    {
        FloatValue(patch, value);
        sink(patch.offset, value, 4u);
    }
    for (const ValuePatch& patch : buffer.patches.vectors)
    {
        VectorValue(patch, value);
        sink(patch.offset, value, 16u);
    }
    DynamicArray<uint8_t> array(kMemTempAlloc);
    for (size_t i = 0; i < buffer.patches.arrays.size(); ++i)
    {
        // The count comes from Seal and not from the bytes, which the worker may be writing at
        // this moment. A count of 0 hands the sink an empty value.
        const int32_t count = buffer.arrayCounts[i];
        array.ResizeUninitialized(static_cast<uint32_t>(count) * 4u);
        ArrayValue(buffer.patches.arrays[i], count, array.Data());
        sink(buffer.patches.arrays[i].offset, array.Data(), static_cast<uint32_t>(count) * 4u);
    }
    for (size_t i = 0; i < buffer.patches.textures.size(); ++i)
    {
        TextureValue(buffer.patches.textures[i], buffer.textureUnits[i], value);
        sink(buffer.patches.textures[i].offset, value, kBindingSize);
    }
    for (const ValuePatch& patch : buffer.patches.buffers)
    {
        BufferValue(patch, value);
        sink(patch.offset, value, 4u);
    }
}

// The sizes ReadPatchValues takes, in the same order; `binding` marks texture bindings.
template<class Sink>
void ForEachPatchSite(const PatchedBuffer& buffer, Sink&& sink)
{
    // Must match ForEachPatchValue in order and size. One float, one vector and an array of 16
    // travel as 4 + 16 + 64 = 84 bytes with nothing between them, so a difference in one size
    // would shift every value after it.
    for (const ValuePatch& patch : buffer.patches.floats)
        sink(patch.offset, 4u, false);
    for (const ValuePatch& patch : buffer.patches.vectors)
        sink(patch.offset, 16u, false);
    for (size_t i = 0; i < buffer.patches.arrays.size(); ++i)
        sink(buffer.patches.arrays[i].offset, static_cast<uint32_t>(buffer.arrayCounts[i]) * 4u, false);
    for (const TexturePatch& patch : buffer.patches.textures)
        sink(patch.offset, kBindingSize, true);
    for (const ValuePatch& patch : buffer.patches.buffers)
        sink(patch.offset, 4u, false);
}

// A texture binding read on the worker: its id, unit, mip bias and flags, except that the
// identity-matrix flag stays as recorded; then its matrix.
void PatchRecordedBinding(uint8_t* recorded, const uint8_t* value)
{
    constexpr size_t kFlagsAt = offsetof(TextureBinding, flags);
    constexpr size_t kMatrixAt = offsetof(TextureBinding, matrix);
    static_assert(kFlagsAt == 12 && kMatrixAt == 16, "the binding's words the worker patches");
    uint16_t recordedFlags;
    std::memcpy(&recordedFlags, recorded + kFlagsAt, sizeof(recordedFlags));
    // Copies bytes 0 to 13, which overwrites the recorded flags; that is why they were saved
    // first. Bytes 14 and 15 keep their recorded content.
    std::memcpy(recorded, value, kFlagsAt + sizeof(uint16_t));
    uint16_t flags;
    std::memcpy(&flags, recorded + kFlagsAt, sizeof(flags));
    flags = uint16_t((flags & ~TextureBinding::kIdentityMatrix) | (recordedFlags & TextureBinding::kIdentityMatrix));
    std::memcpy(recorded + kFlagsAt, &flags, sizeof(flags));
    std::memcpy(recorded + kMatrixAt, value + kMatrixAt, kBindingSize - kMatrixAt);
}

// The sum is taken in 64 bits so that a large offset plus size cannot wrap. In a buffer of 16
// bytes, offset 12 with size 4 passes and offset 13 does not.
bool SiteInside(const DynamicArray<uint8_t>& bytes, int32_t offset, uint32_t size)
{
    return offset >= 0 && uint64_t(offset) + size <= bytes.Size();
}

// Takes over one reference to the list from the caller. It is held in the entry until the end
// command, or dropped at once when the nesting limit refuses the list.
void PushList(GfxDeviceWorker& worker, ThreadedDisplayList& list)
{
    const int depth = worker.GetDepth();
    if (depth >= worker.GetMaxDepth())
    {
        ErrorString("Display list nested too deeply; its call is skipped");
        list.Release();
        return;
    }
    // The list pushed at depth d uses entry and reader slot d, and the depth then becomes d + 1.
    // The depth is therefore the number of lists now open.
    worker.GetListEntry(depth) = &list;
    ThreadedRingBuffer& reader = worker.GetListReader(depth);
    const DynamicArray<uint8_t>& bytes = list.GetCommands().bytes;
    reader.CreateForReading(bytes.Data(), bytes.Size());
    worker.SetCurrentReader(&reader);
    worker.SetDepth(depth + 1);
}

void CallCommand(GfxDeviceWorker& worker, ThreadedRingBuffer& reader)
{
    auto* list = worker.Read<ThreadedDisplayList*>(reader);
    // The values follow the pointer in the caller's stream, so they must be read before PushList
    // changes the current reader. This also puts them in the recorded bytes before the first of
    // those commands runs.
    list->ReadPatchValues(worker, reader);
    // A call on the main stream brings the reference its end drops. A call recorded
    // inside another list runs at every replay of that list, which holds the list
    // called: each replay takes a reference for its end to drop.
    if (&reader != worker.GetMainReader())
        list->AddRef();
    PushList(worker, *list);
}

void EndCommand(GfxDeviceWorker& worker, ThreadedRingBuffer&)
{
    const int depth = worker.GetDepth() - 1;
    if (depth < 0)
    {
        ErrorString("Display list end outside a display list");
        return;
    }
    worker.SetDepth(depth);
    // Clearing the entry after the release gives up the reference taken when the list was pushed,
    // so the slot holds no stale pointer.
    if (ThreadedDisplayList*& entry = worker.GetListEntry(depth))
    {
        entry->Release();
        entry = nullptr;
    }
    // Goes back to whichever stream made the call. Ending a list at depth 2 leaves depth 1 and
    // resumes list reader 0; ending the outermost one resumes the main reader.
    worker.SetCurrentReader(depth == 0 ? worker.GetMainReader() : &worker.GetListReader(depth - 1));
}
} // namespace

// Needs the bytes and patches to be complete. It adds one entry per array and texture patch, even
// for a site that fails its check, because the other methods index these vectors in step with the
// patches.
void PatchedBuffer::Seal()
{
    arrayCounts.clear();
    textureUnits.clear();
    for (const ValuePatch& patch : patches.arrays)
    {
        int32_t count = 0;
        // The count is stored in the four bytes just before the array's values: for a patch at
        // offset 20 it is read from bytes 16 to 19.
        if (SiteInside(bytes, patch.offset - 4, 4))
            std::memcpy(&count, bytes.Data() + patch.offset - 4, 4);
        if (count < 0 || !SiteInside(bytes, patch.offset, static_cast<uint32_t>(count) * 4u))
            count = 0;
        arrayCounts.push_back(count);
    }
    for (const TexturePatch& patch : patches.textures)
    {
        int32_t unit = 0;
        if (SiteInside(bytes, patch.offset, kBindingSize))
            std::memcpy(&unit, bytes.Data() + patch.offset + offsetof(TextureBinding, unit), 4);
        textureUnits.push_back(unit);
    }
}

ThreadedDisplayList::ThreadedDisplayList(GfxDeviceClient& client, const void* bytes, uint32_t size,
                                         const ClientDeviceContext& context)
    : m_Client(client)
{
    m_Commands.bytes.ResizeUninitialized(size);
    if (size)
        std::memcpy(m_Commands.bytes.Data(), bytes, size);
    m_Commands.patches = context.patches;
    m_Commands.Seal();
    // The references that Call added while recording now belong to this list, and the destructor
    // drops them.
    m_CalledLists = context.calledLists;
    m_ShadersSet = context.shadersSet;
    std::memcpy(m_StageActive, context.stageActive, sizeof(m_StageActive));
    // A negative offset is a state and not a position, so it is kept as it is. UpdateClientState
    // mirrors disabled fog for -2 and leaves the fog alone for -1.
    if (context.fogOffset < 0)
        m_FogOffset = context.fogOffset;
    else
        CopyFogBlock(context.fogOffset, static_cast<int>(sizeof(GfxFogParams)));
}

ThreadedDisplayList::~ThreadedDisplayList()
{
    for (ThreadedDisplayList* called : m_CalledLists)
        called->Release();
}

// Gives the client its own copy of the fog parameters, with their patches, so it can refresh and
// read them without touching command bytes the worker may be patching.
void ThreadedDisplayList::CopyFogBlock(int offset, int size)
{
    if (!SiteInside(m_Commands.bytes, offset, static_cast<uint32_t>(size)))
    {
        m_FogOffset = -1;
        return;
    }
    const int start = static_cast<int>(m_FogBlock.bytes.Size());
    m_FogBlock.bytes.ResizeUninitialized(static_cast<uint32_t>(start + size));
    std::memcpy(m_FogBlock.bytes.Data() + start, m_Commands.bytes.Data() + offset, static_cast<size_t>(size));
    auto copyInside = [&](const std::vector<ValuePatch>& from, std::vector<ValuePatch>& to) {
        for (const ValuePatch& patch : from)
            if (patch.offset >= offset && patch.offset < offset + size)
                to.push_back({patch.nameID, patch.source, start + (patch.offset - offset)});
    };
    copyInside(m_Commands.patches.floats, m_FogBlock.patches.floats);
    copyInside(m_Commands.patches.vectors, m_FogBlock.patches.vectors);
    copyInside(m_Commands.patches.arrays, m_FogBlock.patches.arrays);
    copyInside(m_Commands.patches.buffers, m_FogBlock.patches.buffers);
    m_FogBlock.Seal();
    m_FogOffset = start;
}

void ThreadedDisplayList::WritePatchValues(GfxCommandWriter& writer, const PatchedBuffer& buffer)
{
    ForEachPatchValue(buffer, [&](int32_t, const uint8_t* value, uint32_t size) { writer.WriteBytes(value, size); });
}

void ThreadedDisplayList::ApplyPatchesInPlace(PatchedBuffer& buffer)
{
    ForEachPatchValue(buffer, [&](int32_t offset, const uint8_t* value, uint32_t size) {
        if (SiteInside(buffer.bytes, offset, size))
            std::memcpy(buffer.bytes.Data() + offset, value, size);
    });
}

void ThreadedDisplayList::ReadPatchValues(GfxDeviceWorker& worker, ThreadedRingBuffer& reader)
{
    ForEachPatchSite(m_Commands, [&](int32_t offset, uint32_t size, bool binding) {
        // The value is taken from the reader even if its site is then rejected; otherwise the next
        // patch would read this one's bytes.
        const uint8_t* value = worker.ReadItem(reader, size);
        if (!SiteInside(m_Commands.bytes, offset, size))
            return;
        if (binding)
            PatchRecordedBinding(m_Commands.bytes.Data() + offset, value);
        else
            std::memcpy(m_Commands.bytes.Data() + offset, value, size);
    });
}

void ThreadedDisplayList::Call()
{
    if (!m_Client.IsRecordingToStream())
    {
        // No command carries the values in a direct call, so they are written into the recorded
        // bytes before the replay reads them.
        ApplyPatchesInPlace(m_Commands);
        if (GfxDeviceWorker* worker = m_Client.GetWorker())
            CallDisplayListDirect(*worker, *this);
    }
    else
    {
        // The reference is taken before the pointer enters the stream, so the list stays alive
        // until the worker is done with it even if the caller releases its own.
        AddRef(); // dropped by the worker at the list's end command, or by the list being recorded
        if (m_Client.IsRecording())
            m_Client.GetCurrentContext().calledLists.push_back(this);
        GfxCommandWriter& writer = m_Client.GetWriter();
        writer.WriteWord(kGfxCmd_DisplayList_Call);
        writer.WritePointer(this);
        WritePatchValues(writer, m_Commands);
    }
    // The commands run without passing through the client again, so its view of the state they
    // leave behind is updated here, on both paths and even when there is no worker.
    UpdateClientState();
}

void ThreadedDisplayList::UpdateClientState()
{
    // Refreshes the patched fog values first, so that the parameters mirrored below are those of
    // this call and not of the recording.
    if (m_FogBlock.bytes.Size() != 0)
        ApplyPatchesInPlace(m_FogBlock);
    if (m_FogOffset == -2)
        m_Client.MirrorFogDisabled();
    else if (m_FogOffset >= 0)
    {
        GfxFogParams fog;
        std::memcpy(&fog, m_FogBlock.bytes.Data() + m_FogOffset, sizeof(fog));
        m_Client.MirrorFogParams(fog);
    }
    if (m_ShadersSet)
        m_Client.MirrorStageActive(m_StageActive);
}

void InstallDisplayListCommands()
{
    GfxDeviceWorker::DisplayListHooks& hooks = GfxDeviceWorker::GetDisplayListHooks();
    hooks.call = &CallCommand;
    hooks.end = &EndCommand;
}

// Runs commands until the depth is back where it started, so lists called from this one are
// replayed too: from base 0 the depth may go 1, 2, 1, 0. If PushList refuses the list, the depth
// never rises, the loop does not run and the reference added here is already dropped.
void CallDisplayListDirect(GfxDeviceWorker& worker, ThreadedDisplayList& list)
{
    const int base = worker.GetDepth();
    list.AddRef();
    PushList(worker, list);
    while (worker.GetDepth() > base)
        worker.RunCommand(*worker.GetCurrentReader());
}
