#pragma once
// Typed value storage of the Animator: the parameters' default and current values
// and the animated values of a controller's clips, six lists {count, values} of
// bools, ints, floats, positions, rotations and scales; and its mask, one flag per
// value. The kind of a value (ValueConstant::m_Type): 1 float, 3 int, 4 bool,
// 9 trigger (stored as a bool), 6 position, 7 rotation, 8 scale.
#include "runtime/animation/BlobTransfer.h"

#include <cstdint>

namespace kinetra
{
enum ValueType : uint32_t
{
    kFloatType = 1,
    kIntType = 3,
    kBoolType = 4,
    kPositionType = 6,
    kQuaternionType = 7,
    kScaleType = 8,
    kTriggerType = 9,
    kNoValueType = 10,
};

struct ValueArray
{
    BlobArray<bool> m_BoolValues;
    BlobArray<int32_t> m_IntValues;
    BlobArray<float> m_FloatValues;
    BlobArray<float4> m_PositionValues;
    BlobArray<float4> m_QuaternionValues;
    BlobArray<float4> m_ScaleValues;

    static const char* GetTypeString() { return "ValueArray"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_BoolValues, "m_BoolValues");
        transfer.Align();
        transfer.Transfer(m_IntValues, "m_IntValues");
        transfer.Transfer(m_FloatValues, "m_FloatValues");
        transfer.Transfer(m_PositionValues, "m_PositionValues");
        transfer.Transfer(m_QuaternionValues, "m_QuaternionValues");
        transfer.Transfer(m_ScaleValues, "m_ScaleValues");
    }
};

struct ValueArrayMask
{
    BlobArray<bool> m_BoolValues;
    BlobArray<bool> m_IntValues;
    BlobArray<bool> m_FloatValues;
    BlobArray<bool> m_PositionValues;
    BlobArray<bool> m_QuaternionValues;
    BlobArray<bool> m_ScaleValues;
};
}
