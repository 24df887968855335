#pragma once
// The runtime clip an Animator plays (the muscle clip): pose records, the clip storage
// (a key stream, a uniformly sampled table and constant values) with the description of
// the values they produce, all linked by OffsetPtr inside one allocator. The field
// lists below are the stored orders; records holding float4 or xform are 16-byte
// aligned.
#include "runtime/animation/BlobTransfer.h"

#include <cstdint>
#include <limits>

namespace kinetra
{
struct HumanGoal
{
    xform m_X;
    float m_WeightT = 0;
    float m_WeightR = 0;

    static const char* GetTypeString() { return "HumanGoal"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_X, "m_X");
        transfer.Transfer(m_WeightT, "m_WeightT");
        transfer.Transfer(m_WeightR, "m_WeightR");
    }
};

struct HandPose
{
    static constexpr uint32_t kDoFCount = 20;
    xform m_GrabX;
    StaticArray<float, kDoFCount> m_DoFArray{};
    float m_Override = 0;
    float m_CloseOpen = 0;
    float m_InOut = 0;
    float m_Grab = 0;

    static const char* GetTypeString() { return "HandPose"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_GrabX, "m_GrabX");
        transfer.Transfer(m_DoFArray, "m_DoFArray");
        transfer.Transfer(m_Override, "m_Override");
        transfer.Transfer(m_CloseOpen, "m_CloseOpen");
        transfer.Transfer(m_InOut, "m_InOut");
        transfer.Transfer(m_Grab, "m_Grab");
    }
};

// A new one is the neutral pose: identity root and goals, zero weights and muscles.
struct HumanPose
{
    static constexpr uint32_t kGoalCount = 4;
    static constexpr uint32_t kDoFCount = 52;
    xform m_RootX;
    float4 m_LookAtPosition{0, 0, 0, 0};
    float4 m_LookAtWeight{0, 0, 0, 0};
    StaticArray<HumanGoal, kGoalCount> m_GoalArray{};
    HandPose m_LeftHandPose;
    HandPose m_RightHandPose;
    StaticArray<float, kDoFCount> m_DoFArray{};

    static const char* GetTypeString() { return "HumanPose"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_RootX, "m_RootX");
        transfer.Transfer(m_LookAtPosition, "m_LookAtPosition");
        transfer.Transfer(m_LookAtWeight, "m_LookAtWeight");
        transfer.Transfer(m_GoalArray, "m_GoalArray");
        transfer.Transfer(m_LeftHandPose, "m_LeftHandPose");
        transfer.Transfer(m_RightHandPose, "m_RightHandPose");
        transfer.Transfer(m_DoFArray, "m_DoFArray");
    }
};

struct ValueDelta
{
    float m_Start = 0;
    float m_Stop = 0;

    static const char* GetTypeString() { return "ValueDelta"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_Start, "m_Start");
        transfer.Transfer(m_Stop, "m_Stop");
    }
};

// The key stream: frames {time float, keyCount u32, keyCount keys {curveIndex u32,
// coefficients float[4]}} in ascending time; a reader stops at the first frame later
// than the sample time, so the last frame closes the stream.
struct StreamedClip
{
    BlobArray<uint32_t> data;
    uint32_t curveCount = 0;

    static const char* GetTypeString() { return "StreamedClip"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(data, "data");
        transfer.Transfer(curveCount, "curveCount");
    }
};

// m_FrameCount rows of m_CurveCount values, frame after frame.
struct DenseClip
{
    int32_t m_FrameCount = 0;
    uint32_t m_CurveCount = 0;
    float m_SampleRate = 0;
    float m_BeginTime = 0;
    BlobArray<float> m_SampleArray;

    static const char* GetTypeString() { return "DenseClip"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_FrameCount, "m_FrameCount");
        transfer.Transfer(m_CurveCount, "m_CurveCount");
        transfer.Transfer(m_SampleRate, "m_SampleRate");
        transfer.Transfer(m_BeginTime, "m_BeginTime");
        transfer.Transfer(m_SampleArray, "m_SampleArray");
    }
};

struct ConstantClip
{
    BlobArray<float> data;

    static const char* GetTypeString() { return "ConstantClip"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(data, "data");
    }
};

struct ValueConstant
{
    uint32_t m_ID = 0;
    uint32_t m_TypeID = 0;
    uint32_t m_Type = 10;
    uint32_t m_Index = 0;

    static const char* GetTypeString() { return "ValueConstant"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_ID, "m_ID");
        transfer.Transfer(m_TypeID, "m_TypeID");
        transfer.Transfer(m_Type, "m_Type");
        transfer.Transfer(m_Index, "m_Index");
    }
};

struct ValueArrayConstant
{
    BlobArray<ValueConstant> m_ValueArray;

    static const char* GetTypeString() { return "ValueArrayConstant"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_ValueArray, "m_ValueArray");
    }
};

// Curves are numbered streamed first, then dense, then constant.
struct Clip
{
    StreamedClip m_StreamedClip;
    DenseClip m_DenseClip;
    ConstantClip m_ConstantClip;
    OffsetPtr<ValueArrayConstant> m_Binding;

    static const char* GetTypeString() { return "Clip"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_StreamedClip, "m_StreamedClip");
        transfer.Transfer(m_DenseClip, "m_DenseClip");
        transfer.Transfer(m_ConstantClip, "m_ConstantClip");
        transfer.Transfer(m_Binding, "m_Binding");
    }
};

struct ClipMuscleConstant
{
    static constexpr int kVersion = 2;
    static constexpr uint32_t kIndexCount = 134;

    HumanPose m_DeltaPose;
    xform m_StartX;
    xform m_LeftFootStartX;
    xform m_RightFootStartX;
    xform m_MotionStartX;
    xform m_MotionStopX;
    float4 m_AverageSpeed{0, 0, 0, 0};
    OffsetPtr<Clip> m_Clip;
    float m_StartTime = 0;
    float m_StopTime = 1;
    float m_OrientationOffsetY = 0;
    float m_Level = 0;
    float m_CycleOffset = 0;
    float m_AverageAngularSpeed = 0;
    StaticArray<int32_t, kIndexCount> m_IndexArray;
    BlobArray<ValueDelta> m_ValueArrayDelta;
    bool m_Mirror = false;
    bool m_LoopTime = false;
    bool m_LoopBlend = false;
    bool m_LoopBlendOrientation = false;
    bool m_LoopBlendPositionY = false;
    bool m_LoopBlendPositionXZ = false;
    bool m_KeepOriginalOrientation = false;
    bool m_KeepOriginalPositionY = true;
    bool m_KeepOriginalPositionXZ = false;
    bool m_HeightFromFeet = false;

    ClipMuscleConstant()
    {
        for (int32_t& index : m_IndexArray)
            index = -1;
    }

    static const char* GetTypeString() { return "ClipMuscleConstant"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.SetVersion(kVersion);
        transfer.Transfer(m_DeltaPose, "m_DeltaPose");
        transfer.Transfer(m_StartX, "m_StartX");
        transfer.Transfer(m_LeftFootStartX, "m_LeftFootStartX");
        transfer.Transfer(m_RightFootStartX, "m_RightFootStartX");
        transfer.Transfer(m_MotionStartX, "m_MotionStartX");
        transfer.Transfer(m_MotionStopX, "m_MotionStopX");
        transfer.Transfer(m_AverageSpeed, "m_AverageSpeed");
        transfer.Transfer(m_Clip, "m_Clip");
        transfer.Transfer(m_StartTime, "m_StartTime");
        transfer.Transfer(m_StopTime, "m_StopTime");
        transfer.Transfer(m_OrientationOffsetY, "m_OrientationOffsetY");
        transfer.Transfer(m_Level, "m_Level");
        transfer.Transfer(m_CycleOffset, "m_CycleOffset");
        transfer.Transfer(m_AverageAngularSpeed, "m_AverageAngularSpeed");
        transfer.Transfer(m_IndexArray, "m_IndexArray");
        transfer.Transfer(m_ValueArrayDelta, "m_ValueArrayDelta");
        transfer.Transfer(m_Mirror, "m_Mirror");
        transfer.Transfer(m_LoopTime, "m_LoopTime");
        transfer.Transfer(m_LoopBlend, "m_LoopBlend");
        transfer.Transfer(m_LoopBlendOrientation, "m_LoopBlendOrientation");
        transfer.Transfer(m_LoopBlendPositionY, "m_LoopBlendPositionY");
        transfer.Transfer(m_LoopBlendPositionXZ, "m_LoopBlendPositionXZ");
        transfer.Transfer(m_KeepOriginalOrientation, "m_KeepOriginalOrientation");
        transfer.Transfer(m_KeepOriginalPositionY, "m_KeepOriginalPositionY");
        transfer.Transfer(m_KeepOriginalPositionXZ, "m_KeepOriginalPositionXZ");
        transfer.Transfer(m_HeightFromFeet, "m_HeightFromFeet");
        transfer.Align();
    }
};

// The streamed, dense and constant curve counts added.
uint32_t ClipCurveCount(const ClipMuscleConstant& constant);

// Why a read clip cannot be sampled safely, or null: the stream has room for one key
// of each of its curveCount curves, every key-stream frame lies whole inside the
// stream with at least one key, curve indices below curveCount,
// times never falling (and never NaN); the dense table holds exactly
// m_FrameCount x m_CurveCount values, with at least one row when it has curves.
const char* CheckClipStorage(const Clip& clip);
// Why the humanoid channels of a read muscle clip cannot be sampled safely, or null:
// every channel index is -1 or names one of the clip's curves.
const char* CheckClipChannels(const ClipMuscleConstant& constant);

// One streamed curve's current cubic segment.
struct StreamedCacheEntry
{
    float time;
    float coefficients[4];
};

// A sampler's position in one key stream and the segment of each streamed curve. A
// curve that no frame has set yet yields 0.
struct StreamedClipMemory
{
    float time = -std::numeric_limits<float>::infinity();
    uint32_t offset = 0; // in words
    uint32_t curveCount = 0;
    OffsetPtr<StreamedCacheEntry> caches;
};

StreamedClipMemory* CreateStreamedClipMemory(const StreamedClip& clip, memory::Allocator& allocator);
void DestroyStreamedClipMemory(StreamedClipMemory* memory, memory::Allocator& allocator);
// Applies every frame up to the time (rewinding first when the time went back or either
// time is not a number).
void SeekStreamedClip(const StreamedClip& clip, StreamedClipMemory& memory, float time);
// Seeks, then writes one value per streamed curve.
void EvaluateStreamedClip(const StreamedClip& clip, StreamedClipMemory& memory, float time, float* out);
// One value per dense curve: rows i and i + 1 of f = (time - m_BeginTime) x
// m_SampleRate (integer part and weight toward zero, rows clamped), blended.
void EvaluateDenseClip(const DenseClip& clip, float time, float* out);
}
