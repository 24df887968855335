#pragma once
// The procedural-texture kit stand-in: a linker that joins packages (ProcTexPackage.h)
// into linked data, and an engine that renders the outputs of linked data on the CPU on
// the thread that starts it. Every call answers 0 on success and a non-zero code
// otherwise; the kit never logs. Packages and linked data are outside input: the kit
// refuses what it cannot read with a code and renders at most 2048 pixels a side.
#include <cstddef>
#include <cstdint>

struct SubstanceContext;
struct SubstanceHandle;
struct SubstanceLinkerContext;
struct SubstanceLinkerHandle;

constexpr unsigned kSubstanceEngineVersion = 0x10003;
constexpr unsigned kSubstanceLinkerVersion = 0x10001;
constexpr unsigned kSubstanceLinkerPlatform = 0x13;

// Result codes besides the package reader's (20 and on).
enum SubstanceResult : unsigned
{
    kSubstanceOK = 0,
    kSubstanceBadArgument = 1,
    kSubstanceBadVersion = 2,
    kSubstanceUnsupported = 3,
    kSubstanceNotFound = 4,
    kSubstanceNothingReady = 5,
    kSubstanceOutOfMemory = 6,
    kSubstanceBadAlignment = 7,
};

// Callback indices of the engine context.
enum SubstanceCallback : unsigned
{
    kSubstanceCallbackOutputCompleted = 2, // void(SubstanceHandle*, unsigned outputIndex)
    kSubstanceCallbackMemoryShortage = 3,  // void(SubstanceHandle*)
    kSubstanceCallbackMalloc = 5,          // void*(size_t size, size_t alignment)
    kSubstanceCallbackFree = 6,            // void(void*)
    kSubstanceCallbackTextureInput = 9,    // void(handle, userData, inputIndex, nullptr, SubstanceTextureInputDesc*)
    kSubstanceCallbackIdentity = 10,       // accepted; size_t(size_t)
};
using SubstanceOutputCompletedFn = void (*)(SubstanceHandle* handle, unsigned outputIndex);
using SubstanceMemoryShortageFn = void (*)(SubstanceHandle* handle);
using SubstanceMallocFn = void* (*)(size_t size, size_t alignment);
using SubstanceFreeFn = void (*)(void* pointer);
using SubstanceGenericFn = void (*)();

// The linker's callback 4: an output (kind 0) or input (kind 1) of a pushed package got a
// new UID in the link, because an earlier package of the link already used its UID.
using SubstanceLinkerUIDChangeFn = void (*)(void* userData, unsigned kind, unsigned previousUID, unsigned newUID);
constexpr unsigned kSubstanceLinkerCallbackUIDChange = 4;

// A rendered texture: RGBA, 8 bits a channel, rows top first. The data comes from the
// allocate callback and belongs to whoever takes it.
struct SubstanceTextureOutput
{
    void* buffer = nullptr;
    uint16_t width = 0;
    uint16_t height = 0;
    uint8_t pixelFormat = 0;  // 0: RGBA8
    uint8_t channelsOrder = 0;
    uint8_t mipmapCount = 1;  // 0 would be the whole chain; this kit renders level 0
    uint8_t reserved = 0;
};

// A texture-input request: the kit fills the requested size, format code and mip count;
// the engine answers with the image (a real pointer: the record is the output's layout on
// this 64-bit platform, then the request). This kit asks for RGBA8 (code 0), one level, at
// the output's size, and reads rows top first.
struct SubstanceTextureInputDesc
{
    SubstanceTextureOutput image;
    uint32_t requestedWidth = 0;
    uint32_t requestedHeight = 0;
    int8_t requestedFormat = 0;
    uint8_t requestedMipmaps = 1;
    uint8_t reserved[2] = {};
};
using SubstanceTextureInputFn = void (*)(SubstanceHandle* handle, void* userData, void* inputIndex, void* reserved,
                                         SubstanceTextureInputDesc* desc);

// The memory budget record: 88 bytes.
struct SubstanceResourceLimits
{
    uint32_t reserved0 = 0;
    uint8_t cores[32] = {};
    uint8_t reserved1[32] = {};
    uint32_t memoryBudget = 0; // bytes; 0: no limit
    uint8_t reserved2[16] = {};
};
static_assert(sizeof(SubstanceResourceLimits) == 88, "the limits record is 88 bytes");
static_assert(offsetof(SubstanceResourceLimits, memoryBudget) == 68, "the budget sits at offset 68");

struct SubstanceInputDesc
{
    uint32_t uid = 0;
    uint32_t type = 0; // proctex::InputType
    const char* name = nullptr; // valid while the handle lives
    float defaultValue[4] = {0, 0, 0, 0};
};

struct SubstanceOutputDesc
{
    uint32_t uid = 0;
    uint32_t format = 0;
    uint32_t mipmaps = 0;
};

// Flags of the push calls.
constexpr unsigned kSubstanceInputHint = 0x800;
constexpr unsigned kSubstanceOutputsByUID = 2;
constexpr unsigned kSubstanceOutputsByUIDSecondPass = 0x802;
constexpr unsigned kSubstanceOutputDataByUID = 2;
constexpr unsigned kSubstanceSelectOne = 1;
constexpr unsigned kSubstanceSelectNone = 2;
constexpr unsigned kSubstanceShuffleByLayout = 2;
// The channel layout of a shuffle: 68 bytes, little-endian (four entries of source UID,
// source channel, two floats; then a flag set when the floats apply: value × first +
// second).
constexpr size_t kSubstanceChannelLayoutSize = 68;

// Engine.
unsigned substanceContextCreate(SubstanceContext** context, void* userData, unsigned version, unsigned reserved);
unsigned substanceContextSetCallback(SubstanceContext* context, unsigned index, SubstanceGenericFn function);
void* substanceContextGetUserData(const SubstanceContext* context);
unsigned substanceContextRelease(SubstanceContext* context);
unsigned substanceHandleInit(SubstanceHandle** handle, SubstanceContext* context, const void* linkedData, size_t size,
                             unsigned reserved);
SubstanceContext* substanceHandleGetContext(const SubstanceHandle* handle);
unsigned substanceHandleInputDesc(SubstanceHandle* handle, unsigned inputIndex, SubstanceInputDesc* desc);
unsigned substanceHandlePushInput(SubstanceHandle* handle, unsigned flags, unsigned inputIndex, unsigned inputType,
                                  const void* value, unsigned reserved);
unsigned substanceHandlePushOutputs(SubstanceHandle* handle, unsigned flags, const unsigned* uids, unsigned count,
                                    unsigned reserved);
unsigned substanceHandlePushLimits(SubstanceHandle* handle, unsigned reserved, const SubstanceResourceLimits* limits,
                                   unsigned reserved2, unsigned reserved3);
unsigned substanceHandleStart(SubstanceHandle* handle, unsigned reserved);
unsigned substanceHandleEndComputation(SubstanceHandle* handle);
unsigned substanceHandleOutputDesc(SubstanceHandle* handle, unsigned outputIndex, SubstanceOutputDesc* desc);
unsigned substanceHandleOutputData(SubstanceHandle* handle, unsigned mode, unsigned uid, unsigned count,
                                   SubstanceTextureOutput* output);
unsigned substanceHandleRelease(SubstanceHandle* handle);

// Linker.
unsigned substanceLinkerContextCreate(SubstanceLinkerContext** context, unsigned version, unsigned platform);
unsigned substanceLinkerContextSetCallback(SubstanceLinkerContext* context, unsigned index,
                                           SubstanceLinkerUIDChangeFn function);
unsigned substanceLinkerContextRelease(SubstanceLinkerContext* context);
unsigned substanceLinkerHandleCreate(SubstanceLinkerHandle** handle, SubstanceLinkerContext* context);
unsigned substanceLinkerHandlePushAssemblyMemory(SubstanceLinkerHandle* handle, const void* package, size_t size);
unsigned substanceLinkerHandleConstantInput(SubstanceLinkerHandle* handle, unsigned inputUID, const int value[4]);
unsigned substanceLinkerHandleShuffleOutput(SubstanceLinkerHandle* handle, unsigned* newUID, unsigned format,
                                            unsigned mipmaps, unsigned mode, const void* channelLayout);
unsigned substanceLinkerHandleSelectOutputs(SubstanceLinkerHandle* handle, unsigned mode, unsigned uid);
// The linked bytes stay the linker handle's until it is released.
unsigned substanceLinkerHandleLink(SubstanceLinkerHandle* handle, const void** data, size_t* size);
unsigned substanceLinkerHandleRelease(SubstanceLinkerHandle* handle);
