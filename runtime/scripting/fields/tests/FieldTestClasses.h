#pragma once
// Script classes of the script-field serializer's tests, in namespace "FieldTests" of
// the test image. The engine classes the serializer recognises stand here under the
// same names and with the same layouts (Object with its reference data, the value
// types, curves, gradients, rect offsets), so the tests point the serializer's
// engine namespace at "FieldTests".
#include "objrt/array.h"
#include "objrt/core_types.h"
#include "objrt/register.h"
#include "objrt/string.h"
#include "System/Collections/Generic/List.h"

#include <cstdint>
#include <string>
#include <vector>

namespace field_test
{
using objrt::Array;
using objrt::Bool;
using objrt::Ref;
using System::String;
using System::Collections::Generic::List;

inline constexpr const char* kNamespace = "FieldTests";

// ---------------------------------------------------------------------------
// Stand-ins of the engine's script classes

struct ReferenceData
{
    int32_t instanceID;
    void* cachedPtr;
};

class EngineObject : public System::Object
{
    OBJRT_CLASS(EngineObject, System::Object)

public:
    ReferenceData m_Reference;
};
class RiziBehaviour : public EngineObject
{
    OBJRT_CLASS(RiziBehaviour, EngineObject)
};
class ScriptableObject : public EngineObject
{
    OBJRT_CLASS(ScriptableObject, EngineObject)
};
class Texture2D : public EngineObject
{
    OBJRT_CLASS(Texture2D, EngineObject)
};
class SerializeField : public System::Attribute
{
    OBJRT_CLASS(SerializeField, System::Attribute)
};
class SerializePrivateVariables : public System::Attribute
{
    OBJRT_CLASS(SerializePrivateVariables, System::Attribute)
};
class ISerializationCallbackReceiver : public objrt::Interface
{
    OBJRT_INTERFACE(ISerializationCallbackReceiver)

public:
    virtual void OnBeforeSerialize() = 0;
    virtual void OnAfterDeserialize() = 0;
};

struct Vector2
{
    float x, y;
};
struct Vector3
{
    float x, y, z;
};
struct Vector4
{
    float x, y, z, w;
};
struct Quaternion
{
    float x, y, z, w;
};
struct Rect
{
    float x, y, width, height;
};
// Column-major: m[column * 4 + row].
struct Matrix4x4
{
    float m[16];
};
struct Bounds
{
    Vector3 center, extent;
};
struct Color
{
    float r, g, b, a;
};
struct Color32
{
    uint8_t r, g, b, a;
};
struct LayerMask
{
    int32_t mask;
};

// Script objects owning a native value through `m_Ptr`, made by their constructors.
class AnimationCurve : public System::Object
{
    OBJRT_CLASS(AnimationCurve, System::Object)

public:
    void* m_Ptr;
    void ctor();
};
class Gradient : public System::Object
{
    OBJRT_CLASS(Gradient, System::Object)

public:
    void* m_Ptr;
    void ctor();
};
struct RectOffsetNative
{
    int32_t left, right, top, bottom;
};
class RectOffset : public System::Object
{
    OBJRT_CLASS(RectOffset, System::Object)

public:
    void* m_Ptr;
    void ctor();
    RectOffsetNative& Native() { return *static_cast<RectOffsetNative*>(m_Ptr); }
};
class GUIStyle : public System::Object
{
    OBJRT_CLASS(GUIStyle, System::Object)

public:
    void* m_Ptr;
    void ctor();
    // Records "GUIStyle.after <name>".
    void InternalOnAfterDeserialize();
};

// ---------------------------------------------------------------------------
// Script classes

class BoolHolder : public RiziBehaviour
{
    OBJRT_CLASS(BoolHolder, RiziBehaviour)

public:
    Bool flag;
};
class ByteThenInt : public RiziBehaviour
{
    OBJRT_CLASS(ByteThenInt, RiziBehaviour)

public:
    uint8_t small;
    int32_t number;
};
class StringHolder : public RiziBehaviour
{
    OBJRT_CLASS(StringHolder, RiziBehaviour)

public:
    Ref<String> text;
};
class StringArrayHolder : public RiziBehaviour
{
    OBJRT_CLASS(StringArrayHolder, RiziBehaviour)

public:
    Ref<Array<Ref<String>>> items;
};
class UShortListHolder : public RiziBehaviour
{
    OBJRT_CLASS(UShortListHolder, RiziBehaviour)

public:
    Ref<List<uint16_t>> values;
};

// The filter: of the int fields only `open` and `marked` are serialized (and
// `hidden` under SerializePrivateVariables); the refused types never are.
class FilterProbe : public RiziBehaviour
{
    OBJRT_CLASS(FilterProbe, RiziBehaviour)

public:
    int32_t open;
    int32_t hidden;
    int32_t marked;
    int32_t readOnly;
    int32_t notSerialized;
    int32_t dotted;
    char16_t letter;
    int16_t shortValue;
    uint16_t ushortValue;
    uint32_t uintValue;
    int64_t longValue;
    uint64_t ulongValue;
    Ref<Array<int16_t>> shorts;
    Ref<Array<int32_t>> ints;
    Ref<Array<Ref<Array<int32_t>>>> jagged;
    Ref<System::Object> anything;
};
class PrivateProbe : public RiziBehaviour
{
    OBJRT_CLASS(PrivateProbe, RiziBehaviour)

public:
    int32_t hidden;
};

// Base classes: A's fields come before B's.
class BaseScript : public RiziBehaviour
{
    OBJRT_CLASS(BaseScript, RiziBehaviour)

public:
    int32_t first;
};
class DerivedScript : public BaseScript
{
    OBJRT_CLASS(DerivedScript, BaseScript)

public:
    int32_t second;
};

// A serializable class holding one of its own kind: left out.
class Node : public System::Object
{
    OBJRT_CLASS(Node, System::Object)

public:
    int32_t value;
    Ref<Node> next;
};
class NodeHolder : public RiziBehaviour
{
    OBJRT_CLASS(NodeHolder, RiziBehaviour)

public:
    Ref<Node> head;
};

// A chain of serializable classes, each holding the next.
template <int N>
class Link : public System::Object
{
    OBJRT_CLASS(Link, System::Object)

public:
    int32_t value;
    Ref<Link<N + 1>> next;
};
template <>
class Link<10> : public System::Object
{
    OBJRT_CLASS(Link, System::Object)

public:
    int32_t value;
};
class ChainHolder : public RiziBehaviour
{
    OBJRT_CLASS(ChainHolder, RiziBehaviour)

public:
    Ref<Link<1>> chain;
};

enum class Kind : int32_t
{
    None = 0,
    Large = 7,
};
enum class Small : uint8_t
{
    None = 0,
    Some = 3,
};
enum class Wide : int64_t
{
    None = 0,
};

// Nested classes, structs, arrays of them and object references.
struct Pair
{
    int32_t a;
    float b;
};
// A struct that is not declared Serializable, between two serialized numbers.
struct Loose
{
    int32_t x;
};
class LooseHolder : public RiziBehaviour
{
    OBJRT_CLASS(LooseHolder, RiziBehaviour)

public:
    int32_t before;
    Loose loose;
    int32_t after;
};
class Item : public System::Object
{
    OBJRT_CLASS(Item, System::Object)

public:
    int32_t count;
    Ref<Texture2D> icon;
    Ref<String> label;
    void ctor();
};
// An item with a field of its own, held in fields and arrays of Item.
class NotedItem : public Item
{
    OBJRT_CLASS(NotedItem, Item)

public:
    Ref<String> note;
};
class Inventory : public RiziBehaviour
{
    OBJRT_CLASS(Inventory, RiziBehaviour)

public:
    Ref<Item> main;
    Pair pair;
    Ref<Array<Ref<Item>>> items;
    Ref<Array<Pair>> pairs;
    Ref<Texture2D> target;
    Ref<Array<Ref<Texture2D>>> textures;
    Ref<List<int32_t>> numbers;
    Ref<List<Ref<Texture2D>>> textureList;
};

// A serializable class whose only field is private: its objects take no stream bytes.
class Blank : public System::Object
{
    OBJRT_CLASS(Blank, System::Object)

public:
    int32_t hidden;
};
// An array of such objects as the last field.
class BlankHolder : public RiziBehaviour
{
    OBJRT_CLASS(BlankHolder, RiziBehaviour)

public:
    int32_t before;
    Ref<Array<Ref<Blank>>> blanks;
};

// Every engine value type and special type, and enums.
class Values : public RiziBehaviour
{
    OBJRT_CLASS(Values, RiziBehaviour)

public:
    Vector3 position;
    Vector2 offset;
    Vector4 tangent;
    Rect area;
    Quaternion rotation;
    Matrix4x4 matrix;
    Bounds bounds;
    Color color;
    Color32 tint;
    LayerMask mask;
    Ref<Array<Vector3>> path;
    Ref<Array<Matrix4x4>> matrices;
    Kind kind;
    Small small;
    Wide wide;
    Ref<Array<Kind>> kinds;
    Ref<AnimationCurve> curve;
    Ref<Gradient> gradient;
    Ref<RectOffset> padding;
    Ref<Array<Ref<RectOffset>>> paddings;
    Ref<GUIStyle> style;
    double ratio;
    int8_t tiny;
    Ref<Array<Bool>> flags;
    Ref<List<int16_t>> shortList;
};

// GUI styles in a field and in an array.
class Styled : public RiziBehaviour
{
    OBJRT_CLASS(Styled, RiziBehaviour)

public:
    Ref<GUIStyle> style;
    Ref<Array<Ref<GUIStyle>>> styles;
};

// Serialization callbacks, recorded in order; OnBeforeSerialize sets `value` to 99,
// OnAfterDeserialize records the value it finds.
class Hooked : public RiziBehaviour, public ISerializationCallbackReceiver
{
    OBJRT_CLASS(Hooked, RiziBehaviour)

public:
    int32_t value;
    Ref<Item> nested;
    void OnBeforeSerialize() override;
    void OnAfterDeserialize() override;
};
class HookedItem : public System::Object, public ISerializationCallbackReceiver
{
    OBJRT_CLASS(HookedItem, System::Object)

public:
    int32_t value;
    void OnBeforeSerialize() override;
    void OnAfterDeserialize() override;
};
class HookedHolder : public RiziBehaviour
{
    OBJRT_CLASS(HookedHolder, RiziBehaviour)

public:
    int32_t before;
    Ref<HookedItem> item;
    int32_t after;
};
// A serializable struct with the callbacks, worked on in place inside its holder (also
// as array elements): OnBeforeSerialize sets `value` to 77, OnAfterDeserialize records
// the value it finds and adds 1 to it.
struct HookedStruct
{
    int32_t value;
    void OnBeforeSerialize();
    void OnAfterDeserialize();
};
class HookedStructHolder : public RiziBehaviour
{
    OBJRT_CLASS(HookedStructHolder, RiziBehaviour)

public:
    int32_t before;
    HookedStruct item;
    Ref<Array<HookedStruct>> items;
    int32_t after;
};
// Frees the native values of every curve, gradient and rect offset made so far: only
// when no such script object is used again.
void ReleaseNativeValues();

// What the hooks recorded ("Hooked.before", "HookedItem.after", ...).
std::vector<std::string>& HookCalls();

// A mix of fields for the truncation tests, the benchmark and the fuzz target.
class Mixed : public RiziBehaviour
{
    OBJRT_CLASS(Mixed, RiziBehaviour)

public:
    int32_t id;
    Bool enabled;
    float speed;
    Ref<String> name;
    Vector3 position;
    Ref<Array<int32_t>> scores;
    Ref<Array<Ref<String>>> tags;
    Ref<List<uint8_t>> bytes;
    Pair pair;
    Ref<Array<Pair>> pairs;
    Ref<Item> item;
    Color32 tint;
    Matrix4x4 matrix;
    Ref<Array<Vector3>> path;
    Ref<Array<Ref<Item>>> items;
    Ref<Gradient> gradient;
    Ref<AnimationCurve> curve;
    Ref<RectOffset> padding;
    Small small;
    Ref<Texture2D> target;
};
}
