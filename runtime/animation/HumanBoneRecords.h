#pragma once
// The engine's records of a humanoid bone mapping as scripts hand them over: a human
// bone (the skeleton bone's name, the human body part's name and the muscle limits)
// and a skeleton bone (its name and rest pose). Strings are NUL-terminated UTF-8 owned
// by whoever made the record; every other field has the script type's layout.
#include "runtime/core/math/Quaternion.h"
#include "runtime/core/math/Vector.h"

#include <cstdint>

struct NativeHumanLimit
{
    Vector3f m_Min;
    Vector3f m_Max;
    Vector3f m_Center;
    float m_AxisLength;
    int32_t m_UseDefaultValues;
};
static_assert(sizeof(NativeHumanLimit) == 44, "a human limit is 44 bytes");

struct NativeHumanBone
{
    const char* m_BoneName;
    const char* m_HumanName;
    NativeHumanLimit limit;
};

struct NativeSkeletonBone
{
    const char* name;
    Vector3f position;
    Quaternionf rotation;
    Vector3f scale;
    int32_t transformModified;
};
