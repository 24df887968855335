#pragma once
// The records an animation clip stores beside its muscle clip: the five curve
// containers, the packed form of rotation curves, events and the binding constant.
// Fields are listed in stored order (which differs from memory order for the curve
// containers).
#include "runtime/core/math/AnimationCurve.h"
#include "runtime/core/memory/DynamicArray.h"
#include "runtime/objects/AnimationBindings.h"
#include "runtime/render/MeshCompression.h"
#include "runtime/serialize/PPtr.h"

#include <cstdint>
#include <string>

class AnimationState;

// Whether every key of the curve has a finite time and value and no NaN slope (an
// infinite slope marks a stepped side).
bool CurveKeysSound(const AnimationCurve& curve);
bool CurveKeysSound(const AnimationCurveVec3& curve);
bool CurveKeysSound(const AnimationCurveQuat& curve);
// Copies `size` bytes, answering whether, read as floats, any is an infinity or a NaN
// (true for a size that is not a whole number of floats).
bool CopyFindingNonFinite(void* out, const void* source, size_t size);
// The same with vector registers of at most `width` floats (16, 8 or 4; less where the
// processor has no such registers), so that tests reach every form.
bool CopyFindingNonFiniteOfWidth(int width, void* out, const void* source, size_t size);

// A reference to the script of a script component, held as an instance id.
struct ScriptReference
{
    PPtr<Object> reference;
};

template <>
struct SerializeTraits<ScriptReference>
{
    static const char* GetTypeString(const ScriptReference*) { return "PPtr<RiziScript>"; }
    static constexpr bool kIsPrimitive = false;
    static constexpr bool kMayContainPPtr = true;
    template <class TransferFunction>
    static void Transfer(ScriptReference& data, TransferFunction& transfer)
    {
        transfer.TransferPPtr(data.reference);
    }
};

struct QuaternionCurve
{
    // Provided, so that an array resized for reading builds each curve member by member
    // instead of zeroing it whole first.
    QuaternionCurve() {}

    std::string path;
    AnimationCurveQuat curve;
    uint32_t hash = 0; // the binding's cached identity; never stored

    static const char* GetTypeString() { return "QuaternionCurve"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(curve, "curve");
        transfer.Transfer(path, "path");
    }
};

struct Vector3Curve
{
    // Provided, so that an array resized for reading builds each curve member by member
    // instead of zeroing it whole first.
    Vector3Curve() {}

    std::string path;
    AnimationCurveVec3 curve;
    uint32_t hash = 0;

    static const char* GetTypeString() { return "Vector3Curve"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(curve, "curve");
        transfer.Transfer(path, "path");
    }
};

struct FloatCurve
{
    // Provided, so that an array resized for reading builds each curve member by member
    // instead of zeroing it whole first.
    FloatCurve() {}

    std::string path;
    std::string attribute;
    int32_t classID = 0;
    ScriptReference script;
    AnimationCurve curve;
    uint32_t hash = 0;

    static const char* GetTypeString() { return "FloatCurve"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(curve, "curve");
        transfer.Transfer(attribute, "attribute");
        transfer.Transfer(path, "path");
        transfer.Transfer(classID, "classID");
        transfer.Transfer(script, "script");
    }
};

struct PPtrKeyframe
{
    float time = 0;
    PPtr<Object> value;

    static const char* GetTypeString() { return "PPtrKeyframe"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(time, "time");
        transfer.Transfer(value, "value");
    }
};

struct PPtrCurve
{
    std::string path;
    std::string attribute;
    int32_t classID = 0;
    ScriptReference script;
    DynamicArray<PPtrKeyframe> curve{kMemDynamicArray};

    static const char* GetTypeString() { return "PPtrCurve"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(curve, "curve");
        transfer.Transfer(attribute, "attribute");
        transfer.Transfer(path, "path");
        transfer.Transfer(classID, "classID");
        transfer.Transfer(script, "script");
    }
};

// The 32-bit quaternion form of a packed bit vector: no bit size is stored.
struct PackedQuaternionVector
{
    PackedBitVector bits;

    static const char* GetTypeString() { return "PackedBitVector"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(bits.numItems, "m_NumItems");
        transfer.Transfer(bits.data, "m_Data");
        transfer.Align();
    }
};

// A rotation curve packed: key times in hundredths of a second as differences from the
// key before, key values as 32-bit quaternions, slopes as 6-bit floats (4 a key when
// every in-slope equals its out-slope, else 8: all in-slopes, then all out-slopes).
struct CompressedAnimationCurve
{
    PackedBitVector m_Times;
    PackedQuaternionVector m_Values;
    PackedBitVectorFloat m_Slopes;
    int32_t m_PreInfinity = 0;
    int32_t m_PostInfinity = 0;
    std::string m_Path;

    static const char* GetTypeString() { return "CompressedAnimationCurve"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_Path, "m_Path");
        transfer.Transfer(m_Times, "m_Times");
        transfer.Transfer(m_Values, "m_Values");
        transfer.Transfer(m_Slopes, "m_Slopes");
        transfer.Transfer(m_PreInfinity, "m_PreInfinity");
        transfer.Transfer(m_PostInfinity, "m_PostInfinity");
    }
};

void CompressQuaternionCurve(const QuaternionCurve& in, CompressedAnimationCurve& out);
// Rebuilds the keys, wrap modes and path. A packed form whose three vectors disagree on
// the key count, or whose streams are short, is refused: the curve is left without
// keys and the answer is false.
bool DecompressQuaternionCurve(const CompressedAnimationCurve& in, QuaternionCurve& out);

struct AnimationEvent
{
    float time = 0;
    std::string functionName;
    std::string data;
    PPtr<Object> objectReferenceParameter;
    float floatParameter = 0;
    int32_t intParameter = 0;
    int32_t messageOptions = 0;
    // The state delivering the event while it is delivered; never stored.
    AnimationState* stateSender = nullptr;

    static const char* GetTypeString() { return "AnimationEvent"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(time, "time");
        transfer.Transfer(functionName, "functionName");
        transfer.Transfer(data, "data");
        transfer.Transfer(objectReferenceParameter, "objectReferenceParameter");
        transfer.Transfer(floatParameter, "floatParameter");
        transfer.Transfer(intParameter, "intParameter");
        transfer.Transfer(messageOptions, "messageOptions");
    }
};

// A runtime clip value's target (GenericBinding, runtime/objects/AnimationBindings.h):
// hashes of the transform path and of the property, the script, the class and the kind
// of binding.

struct AnimationClipBindingConstant
{
    DynamicArray<GenericBinding> genericBindings{kMemDynamicArray};
    DynamicArray<PPtr<Object>> pptrCurveMapping{kMemDynamicArray};

    static const char* GetTypeString() { return "AnimationClipBindingConstant"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(genericBindings, "genericBindings");
        transfer.Transfer(pptrCurveMapping, "pptrCurveMapping");
    }
};
