/*
 * Defines the constructors and serialization hooks of the script classes used to test the field
 * serializer, and registers those classes with the object runtime under "FieldTests". Constructors
 * of the classes with an m_Ptr take a native value from a store kept per native type, and
 * ReleaseNativeValues empties those stores in one go. The hooks append to one process-wide list,
 * so a test can compare the order of calls with the order it expects. The registrations supply
 * what the C++ declarations do not carry: script names, access flags, attributes and the
 * Serializable mark.
 */
#include "runtime/scripting/fields/tests/FieldTestClasses.h"

#include "runtime/core/math/AnimationCurve.h"
#include "runtime/core/math/Gradient.h"
#include "runtime/imgui/GUIStyle.h"
#include "objrt/string.h"

#include <deque>
#include <memory>
#include <mutex>

namespace field_test
{
namespace
{
// The native values the test objects own. The test classes register no finalizer:
// the values are kept until ReleaseNativeValues.
std::mutex g_NativeLock;
template <class T>
std::deque<std::unique_ptr<T>>& NativeStore()
{
    // Allocated once per T and never deleted, so no static destructor frees the values at exit
    // while script objects may still point to them. The caller must hold g_NativeLock while it
    // uses the returned deque.
    static auto* store = new std::deque<std::unique_ptr<T>>;
    return *store;
}
// Creates a T that the store owns and hands out only a raw pointer. Each value has its own heap
// allocation, so the pointer stays valid while the deque grows, until ReleaseNativeValues runs.
// make_unique value-initializes, so a RectOffsetNative starts with all four sides at 0.
template <class T>
T* NewNative()
{
    std::lock_guard<std::mutex> guard(g_NativeLock);
    return NativeStore<T>().emplace_back(std::make_unique<T>()).get();
}
}

// Leaves every m_Ptr obtained from NewNative dangling, those of GUIStyle objects included. The
// script objects are not told and their m_Ptr stays non-null, so a null check does not reveal a
// freed value. The stores remain usable, so new objects may be constructed afterwards. A further
// type passed to NewNative needs its own clear here.
void ReleaseNativeValues()
{
    std::lock_guard<std::mutex> guard(g_NativeLock);
    NativeStore<::AnimationCurve>().clear();
    NativeStore<GradientNEW>().clear();
    NativeStore<RectOffsetNative>().clear();
    NativeStore<::GUIStyle>().clear();
}

void AnimationCurve::ctor()
{
    System::Object::ctor();
    // The leading :: selects the native curve; inside this class the bare name means the script
    // class itself.
    m_Ptr = NewNative<::AnimationCurve>();
}

void Gradient::ctor()
{
    System::Object::ctor();
    m_Ptr = NewNative<GradientNEW>();
}

void RectOffset::ctor()
{
    System::Object::ctor();
    m_Ptr = NewNative<RectOffsetNative>();
}

void GUIStyle::ctor()
{
    System::Object::ctor();
    m_Ptr = NewNative<::GUIStyle>();
}

// The recorded text depends on the native value: a style whose m_Name is "box" gives
// "GUIStyle.after box", while a null m_Ptr gives "GUIStyle.after ?". Reading the name here shows
// whether the native style was already filled in when the hook ran.
void GUIStyle::InternalOnAfterDeserialize()
{
    HookCalls().push_back("GUIStyle.after " + (m_Ptr ? static_cast<::GUIStyle*>(m_Ptr)->m_Name : std::string("?")));
}

void Item::ctor()
{
    System::Object::ctor();
    // A nonzero default lets a test tell an Item whose constructor ran from one with zeroed
    // memory. The icon and label are not set here.
    count = 5;
}

// The hooks only append, so entries from earlier work stay in the list until a caller clears it
// through the returned reference.
std::vector<std::string>& HookCalls()
{
    static auto* calls = new std::vector<std::string>;
    return *calls;
}

void Hooked::OnBeforeSerialize()
{
    HookCalls().push_back("Hooked.before");
    // Overwrites whatever the test stored: a value of 1 becomes 99, so a 99 in the output proves
    // that the hook ran before the field was written.
    value = 99;
}
void Hooked::OnAfterDeserialize()
{
    HookCalls().push_back("Hooked.after " + std::to_string(value));
}
void HookedStruct::OnBeforeSerialize()
{
    HookCalls().push_back("HookedStruct.before");
    value = 77;
}

// Records first and increments second, so the text shows the value as it was read. With 77 in the
// stream, the entry is "HookedStruct.after 77" and the field ends as 78. If the hook ran on a
// copy, the holder's struct would still contain 77.
void HookedStruct::OnAfterDeserialize()
{
    HookCalls().push_back("HookedStruct.after " + std::to_string(value));
    ++value;
}

// Leaves value alone, unlike the other two classes with these callbacks: only the position of the
// entries in the list matters here.
void HookedItem::OnBeforeSerialize()
{
    HookCalls().push_back("HookedItem.before");
}
void HookedItem::OnAfterDeserialize()
{
    HookCalls().push_back("HookedItem.after");
}
}

using namespace objrt::attrs;
using namespace field_test;

// The script name is "Object", not the C++ name; the script classes below reach m_Reference
// through this base.
OBJRT_REGISTER(field_test::EngineObject, "FieldTests", "Object")
{
    c.Field("m_Reference", &EngineObject::m_Reference, Private);
}
OBJRT_REGISTER(field_test::ReferenceData, "FieldTests", "ReferenceData")
{
    c.Field("instanceID", &ReferenceData::instanceID);
    c.Field("cachedPtr", &ReferenceData::cachedPtr);
}
OBJRT_REGISTER(field_test::RiziBehaviour, "FieldTests", "RiziBehaviour") {}
OBJRT_REGISTER(field_test::ScriptableObject, "FieldTests", "ScriptableObject") {}
OBJRT_REGISTER(field_test::Texture2D, "FieldTests", "Texture2D") {}
// The attribute has no data; its presence on a field is the whole message.
OBJRT_REGISTER(field_test::SerializeField, "FieldTests", "SerializeField") {}
OBJRT_REGISTER(field_test::SerializePrivateVariables, "FieldTests", "SerializePrivateVariables") {}
// Both methods are abstract here, so each implementing class registers its own versions under the
// same two names.
OBJRT_REGISTER(field_test::ISerializationCallbackReceiver, "FieldTests", "ISerializationCallbackReceiver")
{
    using T = ISerializationCallbackReceiver;
    c.Method("OnBeforeSerialize", &T::OnBeforeSerialize, Public | Virtual | Abstract);
    c.Method("OnAfterDeserialize", &T::OnAfterDeserialize, Public | Virtual | Abstract);
}

// The engine value types from here to LayerMask are not marked Serializable, unlike Pair further
// down. They are recognised by name, so the registered names must stay as they are.
OBJRT_REGISTER(field_test::Vector2, "FieldTests", "Vector2")
{
    c.Field("x", &Vector2::x);
    c.Field("y", &Vector2::y);
}
OBJRT_REGISTER(field_test::Vector3, "FieldTests", "Vector3")
{
    c.Field("x", &Vector3::x);
    c.Field("y", &Vector3::y);
    c.Field("z", &Vector3::z);
}
OBJRT_REGISTER(field_test::Vector4, "FieldTests", "Vector4")
{
    c.Field("x", &Vector4::x);
    c.Field("y", &Vector4::y);
    c.Field("z", &Vector4::z);
    c.Field("w", &Vector4::w);
}
OBJRT_REGISTER(field_test::Quaternion, "FieldTests", "Quaternion")
{
    c.Field("x", &Quaternion::x);
    c.Field("y", &Quaternion::y);
    c.Field("z", &Quaternion::z);
    c.Field("w", &Quaternion::w);
}
OBJRT_REGISTER(field_test::Rect, "FieldTests", "Rect")
{
    c.Field("x", &Rect::x);
    c.Field("y", &Rect::y);
    c.Field("width", &Rect::width);
    c.Field("height", &Rect::height);
}
// The sixteen floats are an inline C array and are not registered, so a walk over the registered
// fields finds nothing in this type.
OBJRT_REGISTER(field_test::Matrix4x4, "FieldTests", "Matrix4x4") {}
OBJRT_REGISTER(field_test::Bounds, "FieldTests", "Bounds")
{
    c.Field("center", &Bounds::center);
    c.Field("extent", &Bounds::extent);
}
OBJRT_REGISTER(field_test::Color, "FieldTests", "Color")
{
    c.Field("r", &Color::r);
    c.Field("g", &Color::g);
    c.Field("b", &Color::b);
    c.Field("a", &Color::a);
}
OBJRT_REGISTER(field_test::Color32, "FieldTests", "Color32")
{
    c.Field("r", &Color32::r);
    c.Field("g", &Color32::g);
    c.Field("b", &Color32::b);
    c.Field("a", &Color32::a);
}
OBJRT_REGISTER(field_test::LayerMask, "FieldTests", "LayerMask")
{
    // The script name differs from the C++ member, so a lookup by name has to use "m_Mask".
    c.Field("m_Mask", &LayerMask::mask);
}
OBJRT_REGISTER(field_test::AnimationCurve, "FieldTests", "AnimationCurve")
{
    // With field_test opened by the using directive, a bare AnimationCurve could mean this class
    // or the native ::AnimationCurve, hence the full name.
    c.Field("m_Ptr", &field_test::AnimationCurve::m_Ptr, Private);
    c.Ctor(&field_test::AnimationCurve::ctor);
}
OBJRT_REGISTER(field_test::Gradient, "FieldTests", "Gradient")
{
    c.Field("m_Ptr", &field_test::Gradient::m_Ptr, Private);
    c.Ctor(&field_test::Gradient::ctor);
}
OBJRT_REGISTER(field_test::RectOffset, "FieldTests", "RectOffset")
{
    c.Field("m_Ptr", &field_test::RectOffset::m_Ptr, Private);
    c.Ctor(&field_test::RectOffset::ctor);
}
OBJRT_REGISTER(field_test::GUIStyle, "FieldTests", "GUIStyle")
{
    c.Serializable();
    c.Field("m_Ptr", &field_test::GUIStyle::m_Ptr, Private);
    c.Ctor(&field_test::GUIStyle::ctor);
    c.Method("InternalOnAfterDeserialize", &field_test::GUIStyle::InternalOnAfterDeserialize, Private);
}
OBJRT_REGISTER(field_test::Styled, "FieldTests", "Styled")
{
    c.Field("style", &Styled::style);
    c.Field("styles", &Styled::styles);
}

OBJRT_REGISTER(field_test::BoolHolder, "FieldTests", "BoolHolder")
{
    c.Field("flag", &BoolHolder::flag);
}
// The int32_t normally needs 4-byte alignment, which puts three padding bytes after small in
// memory. This makes the in-memory offset of number differ from a count of the bytes before it.
OBJRT_REGISTER(field_test::ByteThenInt, "FieldTests", "ByteThenInt")
{
    c.Field("small", &ByteThenInt::small);
    c.Field("number", &ByteThenInt::number);
}
OBJRT_REGISTER(field_test::StringHolder, "FieldTests", "StringHolder")
{
    c.Field("text", &StringHolder::text);
}
OBJRT_REGISTER(field_test::StringArrayHolder, "FieldTests", "StringArrayHolder")
{
    c.Field("items", &StringArrayHolder::items);
}
OBJRT_REGISTER(field_test::UShortListHolder, "FieldTests", "UShortListHolder")
{
    c.Field("values", &UShortListHolder::values);
}

OBJRT_REGISTER(field_test::FilterProbe, "FieldTests", "FilterProbe")
{
    using T = FilterProbe;
    c.Field("open", &T::open, Public);
    // The C++ member is public; only this flag makes the field private for the serializer.
    c.Field("hidden", &T::hidden, Private);
    c.Field("marked", &T::marked, Private);
    // Applies to the field registered just before it, marked, so the two lines must stay together.
    // It is what separates marked from hidden, which is equally private but is left out.
    c.Attr<field_test::SerializeField>();
    c.Field("readOnly", &T::readOnly, Public | InitOnly);
    c.Field("notSerialized", &T::notSerialized, Public | NotSerialized);
    // The registered name contains a dot while the C++ member is called dotted. The field is
    // public and of an accepted type, so the name is the reason it is left out.
    c.Field("with.dot", &T::dotted, Public);
    // A constant has a value but no member in the object, so there is no storage to read or write.
    c.Const("constant", int32_t{3}, Public);
    // From here on the fields are all public, so access cannot be the reason for leaving one out;
    // only the type varies.
    c.Field("letter", &T::letter, Public);
    c.Field("shortValue", &T::shortValue, Public);
    c.Field("ushortValue", &T::ushortValue, Public);
    c.Field("uintValue", &T::uintValue, Public);
    c.Field("longValue", &T::longValue, Public);
    c.Field("ulongValue", &T::ulongValue, Public);
    c.Field("shorts", &T::shorts, Public);
    c.Field("ints", &T::ints, Public);
    c.Field("jagged", &T::jagged, Public);
    c.Field("anything", &T::anything, Public);
}
OBJRT_REGISTER(field_test::PrivateProbe, "FieldTests", "PrivateProbe")
{
    // Marks the whole class, so hidden is serialized although it is private and has no attribute
    // of its own.
    c.ClassAttr<field_test::SerializePrivateVariables>();
    c.Field("hidden", &PrivateProbe::hidden, Private);
}
OBJRT_REGISTER(field_test::BaseScript, "FieldTests", "BaseScript")
{
    c.Field("first", &BaseScript::first);
}
// Registers only its own field; first comes from BaseScript and precedes second.
OBJRT_REGISTER(field_test::DerivedScript, "FieldTests", "DerivedScript")
{
    c.Field("second", &DerivedScript::second);
}
OBJRT_REGISTER(field_test::Node, "FieldTests", "Node")
{
    c.Serializable();
    c.Field("value", &Node::value);
    // Node is itself Serializable, so the self-reference is what causes this field to be left out.
    c.Field("next", &Node::next);
}
OBJRT_REGISTER(field_test::NodeHolder, "FieldTests", "NodeHolder")
{
    c.Field("head", &NodeHolder::head);
}

// Registers one link of the chain, with #N building the script name: FIELD_TEST_LINK(3) registers
// Link<3> as "Link3", whose next refers to a Link<4>. It fits only links that have a next member,
// so it is used for 1 to 9.
#define FIELD_TEST_LINK(N)                                                                                            \
    OBJRT_REGISTER(field_test::Link<N>, "FieldTests", "Link" #N)                                                      \
    {                                                                                                                 \
        c.Serializable();                                                                                             \
        c.Field("value", &field_test::Link<N>::value);                                                                \
        c.Field("next", &field_test::Link<N>::next);                                                                  \
    }
FIELD_TEST_LINK(1)
FIELD_TEST_LINK(2)
FIELD_TEST_LINK(3)
FIELD_TEST_LINK(4)
FIELD_TEST_LINK(5)
FIELD_TEST_LINK(6)
FIELD_TEST_LINK(7)
FIELD_TEST_LINK(8)
FIELD_TEST_LINK(9)
#undef FIELD_TEST_LINK
OBJRT_REGISTER(field_test::Link<10>, "FieldTests", "Link10")
{
    c.Serializable();
    // The specialization for 10 has no next member, which ends the chain and stops the template
    // from instantiating further links.
    c.Field("value", &field_test::Link<10>::value);
}
OBJRT_REGISTER(field_test::ChainHolder, "FieldTests", "ChainHolder")
{
    c.Field("chain", &ChainHolder::chain);
}

// The three enums differ in underlying size: Kind takes 4 bytes, Small 1 and Wide 8. Code that
// assumes one size for enums would misread at least two of them.
OBJRT_REGISTER(field_test::Kind, "FieldTests", "Kind")
{
    c.Enum({{"None", 0}, {"Large", 7}});
}
OBJRT_REGISTER(field_test::Small, "FieldTests", "Small")
{
    c.Enum({{"None", 0}, {"Some", 3}});
}
OBJRT_REGISTER(field_test::Wide, "FieldTests", "Wide")
{
    c.Enum({{"None", 0}});
}

OBJRT_REGISTER(field_test::Pair, "FieldTests", "Pair")
{
    c.Serializable();
    c.Field("a", &Pair::a);
    c.Field("b", &Pair::b);
}
OBJRT_REGISTER(field_test::Loose, "FieldTests", "Loose")
{
    c.Field("x", &Loose::x);
}
// The numbers on both sides frame the struct: if loose were written or read by mistake, after
// would no longer line up.
OBJRT_REGISTER(field_test::LooseHolder, "FieldTests", "LooseHolder")
{
    c.Field("before", &LooseHolder::before);
    c.Field("loose", &LooseHolder::loose);
    c.Field("after", &LooseHolder::after);
}
OBJRT_REGISTER(field_test::Item, "FieldTests", "Item")
{
    c.Serializable();
    c.Field("count", &Item::count);
    c.Field("icon", &Item::icon);
    c.Field("label", &Item::label);
    c.Ctor(&Item::ctor);
}
// Adds only note to what Item registers. An object of this class can sit in a field declared as
// Item, where note is not part of the declared type.
OBJRT_REGISTER(field_test::NotedItem, "FieldTests", "NotedItem")
{
    c.Serializable();
    c.Field("note", &NotedItem::note);
}
// Covers the ways a value can be held: by reference, inline, in arrays of each, and in lists of
// numbers and of object references.
OBJRT_REGISTER(field_test::Inventory, "FieldTests", "Inventory")
{
    using T = Inventory;
    c.Field("main", &T::main);
    c.Field("pair", &T::pair);
    c.Field("items", &T::items);
    c.Field("pairs", &T::pairs);
    c.Field("target", &T::target);
    c.Field("textures", &T::textures);
    c.Field("numbers", &T::numbers);
    c.Field("textureList", &T::textureList);
}
// As the private field is left out, any number of these objects adds no bytes of its own. For an
// array of them, the element count therefore says nothing about how many bytes must follow.
OBJRT_REGISTER(field_test::Blank, "FieldTests", "Blank")
{
    c.Serializable();
    c.Field("hidden", &Blank::hidden, Private);
}
OBJRT_REGISTER(field_test::BlankHolder, "FieldTests", "BlankHolder")
{
    c.Field("before", &BlankHolder::before);
    c.Field("blanks", &BlankHolder::blanks);
}
OBJRT_REGISTER(field_test::Values, "FieldTests", "Values")
{
    using T = Values;
    c.Field("position", &T::position);
    c.Field("offset", &T::offset);
    c.Field("tangent", &T::tangent);
    c.Field("area", &T::area);
    c.Field("rotation", &T::rotation);
    c.Field("matrix", &T::matrix);
    c.Field("bounds", &T::bounds);
    c.Field("color", &T::color);
    c.Field("tint", &T::tint);
    c.Field("mask", &T::mask);
    c.Field("path", &T::path);
    c.Field("matrices", &T::matrices);
    c.Field("kind", &T::kind);
    c.Field("small", &T::small);
    c.Field("wide", &T::wide);
    c.Field("kinds", &T::kinds);
    c.Field("curve", &T::curve);
    c.Field("gradient", &T::gradient);
    c.Field("padding", &T::padding);
    c.Field("paddings", &T::paddings);
    c.Field("style", &T::style);
    c.Field("ratio", &T::ratio);
    c.Field("tiny", &T::tiny);
    c.Field("flags", &T::flags);
    c.Field("shortList", &T::shortList);
}
OBJRT_REGISTER(field_test::Hooked, "FieldTests", "Hooked")
{
    c.Implements<ISerializationCallbackReceiver>();
    c.Field("value", &Hooked::value);
    c.Field("nested", &Hooked::nested);
    c.Method("OnBeforeSerialize", &Hooked::OnBeforeSerialize, Public | Virtual);
    c.Method("OnAfterDeserialize", &Hooked::OnAfterDeserialize, Public | Virtual);
}
OBJRT_REGISTER(field_test::HookedItem, "FieldTests", "HookedItem")
{
    c.Serializable();
    c.Implements<ISerializationCallbackReceiver>();
    c.Field("value", &HookedItem::value);
    c.Method("OnBeforeSerialize", &HookedItem::OnBeforeSerialize, Public | Virtual);
    c.Method("OnAfterDeserialize", &HookedItem::OnAfterDeserialize, Public | Virtual);
}
// The C++ struct neither derives from the interface nor has virtual functions, so it stays a plain
// int32_t that can lie inline in a holder or an array. The interface is declared only by this
// registration.
OBJRT_REGISTER(field_test::HookedStruct, "FieldTests", "HookedStruct")
{
    c.Serializable();
    c.Implements<ISerializationCallbackReceiver>();
    c.Field("value", &HookedStruct::value);
    c.Method("OnBeforeSerialize", &HookedStruct::OnBeforeSerialize, Public | Virtual | Final);
    c.Method("OnAfterDeserialize", &HookedStruct::OnAfterDeserialize, Public | Virtual | Final);
}
OBJRT_REGISTER(field_test::HookedStructHolder, "FieldTests", "HookedStructHolder")
{
    c.Field("before", &HookedStructHolder::before);
    c.Field("item", &HookedStructHolder::item);
    c.Field("items", &HookedStructHolder::items);
    c.Field("after", &HookedStructHolder::after);
}
// Here the object with callbacks is held by reference, whereas HookedStructHolder stores its
// struct inline.
OBJRT_REGISTER(field_test::HookedHolder, "FieldTests", "HookedHolder")
{
    c.Field("before", &HookedHolder::before);
    c.Field("item", &HookedHolder::item);
    c.Field("after", &HookedHolder::after);
}
// Fields of fixed size alternate with strings, arrays, lists and nested objects, so cutting the
// stream at different lengths stops the reader in many different states.
OBJRT_REGISTER(field_test::Mixed, "FieldTests", "Mixed")
{
    using T = Mixed;
    c.Field("id", &T::id);
    c.Field("enabled", &T::enabled);
    c.Field("speed", &T::speed);
    c.Field("name", &T::name);
    c.Field("position", &T::position);
    c.Field("scores", &T::scores);
    c.Field("tags", &T::tags);
    c.Field("bytes", &T::bytes);
    c.Field("pair", &T::pair);
    c.Field("pairs", &T::pairs);
    c.Field("item", &T::item);
    c.Field("tint", &T::tint);
    c.Field("matrix", &T::matrix);
    c.Field("path", &T::path);
    c.Field("items", &T::items);
    c.Field("gradient", &T::gradient);
    c.Field("curve", &T::curve);
    c.Field("padding", &T::padding);
    c.Field("small", &T::small);
    c.Field("target", &T::target);
}
