#pragma once
// Compute shaders: per kernel the compiled program bytes and the bind points of its
// constant buffers, textures, built-in samplers and buffers, plus the layout of the
// shader's constant buffers. Loading lays out the constant-buffer memory, builds a
// binding table per kernel and hands programs and buffers to the device (which ignores
// them on every device here). Without a device nothing is handed on.
#include "runtime/core/memory/DynamicArray.h"
#include "runtime/gfx/device/GfxDevice.h"
#include "runtime/gfx/programs/ShaderPropertyName.h"
#include "runtime/objects/NamedObject.h"
#include "runtime/serialize/TransferUtility.h"

#include <cstdint>
#include <string>
#include <vector>

// A property name stored as its text.
struct SerializedPropertyName
{
    FastPropertyName id;

    static const char* GetTypeString() { return "FastPropertyName"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        std::string text;
        if constexpr (TransferFunction::IsWriting())
            text = id.index == -1 ? "" : id.NameOf();
        transfer.Transfer(text, "name");
        if constexpr (TransferFunction::IsReading())
            id = FastPropertyName(text.c_str());
    }
};

struct ComputeShaderParam
{
    SerializedPropertyName name;
    int32_t type = 0;
    int32_t offset = 0;
    int32_t arraySize = 0;
    int32_t rowCount = 0;
    int32_t colCount = 0;

    static const char* GetTypeString() { return "ComputeShaderParam"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(name, "name");
        transfer.Transfer(type, "type");
        transfer.Transfer(offset, "offset");
        transfer.Transfer(arraySize, "arraySize");
        transfer.Transfer(rowCount, "rowCount");
        transfer.Transfer(colCount, "colCount");
    }
};

struct ComputeShaderCB
{
    SerializedPropertyName name;
    int32_t byteSize = 0;
    std::vector<ComputeShaderParam> params;

    static const char* GetTypeString() { return "ComputeShaderCB"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(name, "name");
        transfer.Transfer(byteSize, "byteSize");
        transfer.Transfer(params, "params");
    }
};

struct ComputeShaderResource
{
    SerializedPropertyName name;
    int32_t bindPoint = 0;

    static const char* GetTypeString() { return "ComputeShaderResource"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(name, "name");
        transfer.Transfer(bindPoint, "bindPoint");
    }
};

struct ComputeShaderBuiltinSampler
{
    int32_t sampler = 0;
    int32_t bindPoint = 0;

    static const char* GetTypeString() { return "ComputeShaderBuiltinSampler"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(sampler, "sampler");
        transfer.Transfer(bindPoint, "bindPoint");
    }
};

struct ComputeShaderKernel
{
    SerializedPropertyName name;
    std::vector<ComputeShaderResource> cbs;
    std::vector<ComputeShaderResource> textures;
    std::vector<ComputeShaderBuiltinSampler> builtinSamplers;
    std::vector<ComputeShaderResource> inBuffers;
    std::vector<ComputeShaderResource> outBuffers;
    DynamicArray<uint8_t> code{kMemDynamicArray};

    static const char* GetTypeString() { return "ComputeShaderKernel"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(name, "name");
        transfer.Transfer(cbs, "cbs");
        transfer.Transfer(textures, "textures");
        transfer.Transfer(builtinSamplers, "builtinSamplers");
        transfer.Transfer(inBuffers, "inBuffers");
        transfer.Transfer(outBuffers, "outBuffers");
        transfer.Transfer(code, "code", 1);
        transfer.Align();
    }
};

// The runtime record of one kernel.
struct ComputeKernelBindings
{
    static constexpr int kSlots = 16;
    ComputeProgramHandle program = 0;
    int32_t cbBindPoints[kSlots];
    int32_t textureBindPoints[kSlots];
    int32_t textureValues[kSlots];
    uint32_t builtinSamplers[kSlots];
    int32_t inBufferBindPoints[kSlots];
    int32_t inBufferValues[kSlots];
    int32_t outBufferBindPoints[kSlots];
    int32_t outBufferValues[kSlots];
    int32_t outBufferSecondValues[kSlots];
};

class ComputeShader : public NamedObject
{
public:
    using Super = NamedObject;
    static constexpr int kClassID = 72;
    // The fixed tables hold 16 constant buffers, and 16 entries of each of a kernel's lists.
    static constexpr int kMaxSlots = ComputeKernelBindings::kSlots;

    ComputeShader(MemoryLabel label, int mode);
    ~ComputeShader() override;
    DECLARE_OBJECT_SERIALIZE()

    int GetClassID() const override { return kClassID; }
    // Drops and rebuilds the runtime data.
    void PostLoad(int mode) override;

    void CreateRuntimeData();
    void DestroyRuntimeData();

    const std::vector<ComputeShaderKernel>& GetKernels() const { return m_Kernels; }
    std::vector<ComputeShaderKernel>& GetKernelsForWriting() { return m_Kernels; }
    const std::vector<ComputeShaderCB>& GetConstantBuffers() const { return m_ConstantBuffers; }
    std::vector<ComputeShaderCB>& GetConstantBuffersForWriting() { return m_ConstantBuffers; }
    int GetKernelCount() const { return m_KernelCount; }
    const ComputeKernelBindings* GetKernelBindings() const { return m_KernelBindings; }
    const uint8_t* GetConstantBufferMemory() const { return m_CBMemory; }
    int GetConstantBufferMemorySize() const { return m_CBMemorySize; }
    const int32_t* GetConstantBufferOffsets() const { return m_CBOffsets; }
    const uint32_t* GetConstantBufferSizes() const { return m_CBSizes; }

    static void RegisterClass();

private:
    std::vector<ComputeShaderKernel> m_Kernels;
    std::vector<ComputeShaderCB> m_ConstantBuffers;
    ComputeKernelBindings* m_KernelBindings = nullptr;
    int m_KernelCount = 0;
    uint8_t* m_CBMemory = nullptr;
    int m_CBMemorySize = 0;
    int32_t m_CBOffsets[kMaxSlots] = {};
    uint32_t m_CBSizes[kMaxSlots] = {};
    ConstantBufferHandle m_CBIDs[kMaxSlots] = {};
};

template <class TransferFunction>
void ComputeShader::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    if constexpr (!TransferFunction::IsRemapPPtrTransfer())
    {
        transfer.Transfer(m_Kernels, "kernels");
        transfer.Transfer(m_ConstantBuffers, "constantBuffers");
    }
}

// The native side of the script class VantaEngine.ComputeBuffer: `count` elements of
// `stride` bytes known to the device by an id. Every live buffer is listed.
class ComputeBuffer
{
public:
    // Type bits: Default 0, Raw 1, Append 2, Counter 4, DrawIndirect 256.
    enum Type
    {
        kDefault = 0,
        kRaw = 1,
        kAppend = 2,
        kCounter = 4,
        kDrawIndirect = 256,
    };

    ComputeBuffer(int count, int stride, uint32_t type);
    ~ComputeBuffer();
    ComputeBuffer(const ComputeBuffer&) = delete;
    ComputeBuffer& operator=(const ComputeBuffer&) = delete;

    // Hands on the bytes of whole elements that fit; nothing without data, size or id.
    void SetData(const void* data, int byteSize);
    // Between buffers of which the source appends or counts.
    static void CopyCount(ComputeBuffer* source, ComputeBuffer* destination, int destinationOffset);

    int GetCount() const { return m_Count; }
    int GetStride() const { return m_Stride; }
    uint32_t GetType() const { return m_Type; }
    ComputeBufferID GetID() const { return m_ID; }

    static int GetLiveCount();
    // At program exit: the list of live buffers is emptied (every member unlinked), so
    // that buffers released later leave no dangling links behind.
    static void ClearLiveList();

private:
    int m_Count;
    int m_Stride;
    uint32_t m_Type;
    ComputeBufferID m_ID = 0;
    ComputeBuffer* m_Previous = nullptr;
    ComputeBuffer* m_Next = nullptr;
    bool m_Listed = false;
};

// What SetData hands the device for a buffer of `count` x `stride` bytes.
int ComputeBufferDataSize(int count, int stride, int byteSize);
