#pragma once
// Inside the script-field serializer: the classes it compares against, the byte forms
// of the engine value types, and the handlers of each visitor.
#include "runtime/scripting/fields/ScriptFieldSerialization.h"

#include <cstdint>

// The engine's script classes the serializer compares against (null when absent:
// then they match nothing). Looked up when a class's lists are built.
struct ScriptFieldClasses
{
    static constexpr int kValueTypeCount = 10;

    ScriptingClass* riziBehaviour = nullptr;
    ScriptingClass* scriptableObject = nullptr;
    ScriptingClass* systemObject = nullptr;
    ScriptingClass* multicastDelegate = nullptr;
    ScriptingClass* engineObject = nullptr;
    ScriptingClass* serializeField = nullptr;
    ScriptingClass* serializePrivateVariables = nullptr;
    ScriptingClass* callbackReceiver = nullptr;
    ScriptingMethodHandle onBeforeSerialize;
    ScriptingMethodHandle onAfterDeserialize;
    // Vector3, Vector2, Vector4, Rect, Quaternion, Matrix4x4, Bounds, Color, Color32,
    // LayerMask: the order they are compared in.
    ScriptingClass* values[kValueTypeCount] = {};
    ScriptingClass* animationCurve = nullptr;
    ScriptingClass* gradient = nullptr;
    ScriptingClass* rectOffset = nullptr;
    ScriptingClass* guiStyle = nullptr;
    ScriptingImage* corlib = nullptr;

    void Resolve();
};

// The byte form of an engine value type held by value in a script field or array:
// its bytes as they lie in memory (little-endian floats and integers), except the
// matrix, stored column by column and serialized row by row.
struct ScriptValueCodec
{
    enum Form : uint8_t
    {
        kFlat,
        kMatrix,
        kBounds,
    };
    const char* typeName;
    uint32_t size;
    uint32_t nodeMetaFlags; // added to the field's node
    int version;            // 0: not set
    Form form;
    const char* const* childNames;
    int childCount;
    const char* childType;
    uint32_t childSize;
    uint32_t childMetaFlags;
};
const ScriptValueCodec& GetScriptValueCodec(int index);

// Fills the list offsets of an array command over a List<T> field (nothing for other
// classes), so that running the command need not look them up by class name.
void SetListLayout(ScriptFieldCommandData& data);

// The handlers of one visitor.
struct ScriptFieldHandlerTable
{
    SerializationCommandHandler u8, s8, s16, u16, i32, u32, i64, u64, f32, f64, string, objectReference, value,
        animationCurve, gradient, rectOffset, guiStyle, nested, hook, array;
    ScriptArrayElementHandler elementU8, elementS8, elementS16, elementU16, elementI32, elementU32, elementI64,
        elementU64, elementF32, elementF64, elementString, elementObjectReference, elementValue,
        elementAnimationCurve, elementGradient, elementRectOffset, elementGUIStyle, elementNested;
};
const ScriptFieldHandlerTable& GetScriptFieldHandlers(uint8_t visitorKind);

// The prefetch steps of a list built with the handlers of `handlers`.
void BuildScriptFieldPrefetchPlan(const DynamicArray<SerializationCommand>& commands,
                                  const ScriptFieldHandlerTable& handlers,
                                  DynamicArray<ScriptFieldPrefetchStep>& steps);

// The steps from the instance at the start of a plan whose words lie inside an instance
// of `instanceSize` bytes, for the neighbour fetch.
void CountScriptFieldNeighbourSteps(SerializationCommandCache::Entry& entry, size_t instanceSize);

// Runs the commands a sub-iterator covers on another instance.
void ExecuteSubCommands(CommandIterator& iterator, void* visitor, const InstanceRef& instance);
