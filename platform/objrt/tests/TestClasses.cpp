/*
 * Gives the test hierarchy its behaviour and describes it to the runtime. The first half holds
 * constructors, methods with easily checked results, methods that fail in different ways and a
 * finalizer that reports through Counters. The registration blocks then list fields, methods,
 * interfaces and attributes under their managed names, so that lookups by name reach the same C++
 * members. A member added to a class in the header needs its own entry here before reflection can
 * see it.
 */
#include "TestClasses.h"

#include <pthread.h>

#include <stdexcept>

namespace objrt_test
{
// Sets recognisable starting values, so a test can tell initialised statics from zeroed storage;
// s_first is not touched.
void Animal::Statics::Init(Statics& s)
{
    s.s_created = 7;
    s.s_greeting = String::NewUtf8("hello");
}

void Animal::ctor()
{
    System::Object::ctor();
    m_Legs = 4;
    m_Name = String::NewUtf8("animal");
}

void Animal::ctor(Ref<String> name, int32_t legs)
{
    // Runs first because it sets its own name and leg count: with legs 3, m_Legs goes to 4 and
    // then to 3.
    ctor();
    m_Name = name;
    m_Legs = legs;
}

Ref<String> Animal::Speak()
{
    return String::NewUtf8("...");
}

int32_t Animal::AddLegs(int32_t n)
{
    m_Legs += n;
    return m_Legs;
}

int32_t Animal::Twice(int32_t v)
{
    return 2 * v;
}

// Swaps the name with the caller's variable, which shows whether a by-reference argument is
// written back.
void Animal::Rename(Ref<String>& inOut)
{
    Ref<String> old = m_Name;
    m_Name = inOut;
    inOut = old;
}

// Changes the caller's point first and then stores it whole, so the former m_Pos plays no part:
// (1, 5) with dx 2 leaves (3, 5) in both.
void Animal::Move(Point& inOut, float dx)
{
    inOut.x += dx;
    m_Pos = inOut;
}

void Animal::ThrowManaged()
{
    objrt::ThrowInvalidOperation("bad state");
}

void Animal::ThrowStd()
{
    throw std::runtime_error("disk on fire");
}

// Throws a value that is not derived from std::exception, so a handler for that type does not
// catch it, unlike the one ThrowStd raises.
void Animal::ThrowUnknown()
{
    throw 42;
}

void Dog::ctor()
{
    Animal::ctor();
    m_Breed = String::NewUtf8("mutt");
}

Ref<String> Dog::Speak()
{
    return String::NewUtf8("woof");
}

void Grumpy::ctor()
{
    // Written before the throw, so the constructor has already changed the object when it fails.
    m_Mood = 1;
    objrt::ThrowArgument("not today");
}

void Finalizable::Finalize()
{
    ++Counters::finalized;
    Counters::finalizerThread = static_cast<unsigned long>(pthread_self());
    // The range check keeps the index inside finalizedById: id 1000 counts in slot 0 and 1063 in
    // slot 63, while other ids add only to the total.
    if (m_Id >= Counters::kFirstCountedId && m_Id < Counters::kFirstCountedId + Counters::kCountedIds)
        ++Counters::finalizedById[m_Id - Counters::kFirstCountedId];
}
}

using namespace objrt::attrs;

OBJRT_REGISTER(objrt_test::IShape, "Zoo", "IShape")
{
    c.Method("Area", &objrt_test::IShape::Area, Public | Virtual | Abstract);
}

OBJRT_REGISTER(objrt_test::ILabelled, "Zoo", "ILabelled")
{
    c.Implements<objrt_test::IShape>();
    c.Method("Label", &objrt_test::ILabelled::Label, Public | Virtual | Abstract);
}

OBJRT_REGISTER(objrt_test::IUnused, "Zoo", "IUnused")
{
    c.Method("Nothing", &objrt_test::IUnused::Nothing, Public | Virtual | Abstract);
}

OBJRT_REGISTER(objrt_test::Color, "Zoo", "Color")
{
    c.Enum({{"Red", 0}, {"Green", 1}, {"Blue", 2}});
}

objrt::Ref<System::String> objrt_test::Square::Label()
{
    // The cast drops the fraction, so a side of 2.9 gives "square 2".
    return System::String::NewUtf8("square " + std::to_string(static_cast<int>(side)));
}

OBJRT_REGISTER(objrt_test::Square, "Zoo", "Square")
{
    using T = objrt_test::Square;
    c.Field("side", &T::side);
    c.Field("grown", &T::grown);
    c.Implements<objrt_test::ILabelled>();
    c.Method("Area", &T::Area, Public | Virtual | Final);
    c.Method("Label", &T::Label, Public | Virtual | Final);
    c.Method("Grow", &T::Grow);
}

OBJRT_REGISTER(objrt_test::Point, "Zoo", "Point")
{
    using T = objrt_test::Point;
    c.Field("x", &T::x);
    c.Field("y", &T::y);
}

OBJRT_REGISTER(objrt_test::TagAttribute, "Zoo", "TagAttribute")
{
    c.Field("m_Value", &objrt_test::TagAttribute::m_Value);
    c.Ctor(&objrt_test::TagAttribute::ctor);
}

OBJRT_REGISTER(objrt_test::Animal, "Zoo", "Animal")
{
    using T = objrt_test::Animal;
    c.Serializable();
    c.Field("m_Name", &T::m_Name, Public);
    // The factory assigns 3 after New, because the attribute's constructor sets m_Value to 0.
    c.Field("m_Legs", &T::m_Legs, Private).Attr<objrt_test::TagAttribute>([] {
        auto tag = objrt::New<objrt_test::TagAttribute>();
        tag->m_Value = 3;
        return tag;
    });
    c.Field("m_Tame", &T::m_Tame, Private | NotSerialized);
    c.Field("m_Pos", &T::m_Pos, Public);
    c.Field("m_Color", &T::m_Color, Public);
    c.Field("m_Scores", &T::m_Scores, Public);
    c.Field("m_Friend", &T::m_Friend, Public);
    c.Field("m_Any", &T::m_Any, Public);
    c.Field("m_Ptr", &T::m_Ptr, Private);
    c.StaticField("s_first", &T::Statics::s_first, Private);
    c.StaticField("s_created", &T::Statics::s_created, Public);
    c.Const("MaxLegs", int32_t(8), Public);
    // ctor is overloaded, so the signature must be spelled out to pick one; a bare &T::ctor would
    // be ambiguous. The same holds for Overload below.
    c.Ctor<void()>(&T::ctor);
    c.Ctor<void(objrt::Ref<System::String>, int32_t)>(&T::ctor);
    c.Method("Speak", &T::Speak, Public | Virtual);
    c.Method("AddLegs", &T::AddLegs, Public);
    c.Method("Twice", &T::Twice, Public);
    c.Method("IsTame", &T::IsTame, Public);
    c.Method("SetTame", &T::SetTame, Public);
    c.Method("Rename", &T::Rename, Public);
    c.Method("Move", &T::Move, Public);
    c.Method("Position", &T::Position, Public);
    c.Method("GetColor", &T::GetColor, Public);
    c.Method<void(int32_t)>("Overload", &T::Overload, Public);
    c.Method<void()>("Overload", &T::Overload, Private).Attr<objrt_test::TagAttribute>();
    c.Method("ThrowManaged", &T::ThrowManaged, Public);
    c.Method("ThrowStd", &T::ThrowStd, Public);
    c.Method("ThrowUnknown", &T::ThrowUnknown, Public);
    c.Property("Legs", &T::get_Legs, &T::set_Legs, Public);
}

OBJRT_REGISTER(objrt_test::Dog, "Zoo", "Dog")
{
    using T = objrt_test::Dog;
    // Names ILabelled only; IShape is reached through ILabelled's own registration, which
    // implements it.
    c.Implements<objrt_test::ILabelled>();
    c.ClassAttr<objrt_test::TagAttribute>();
    c.Field("m_Breed", &T::m_Breed, Public);
    c.Ctor(&T::ctor);
    c.Method("Speak", &T::Speak, Public | Virtual);
    c.Method("Area", &T::Area, Public | Virtual);
    c.Method("Label", &T::Label, Public | Virtual);
    c.Method("Fetch", &T::Fetch, Public);
}

OBJRT_REGISTER(objrt_test::Puppy, "Zoo", "Puppy")
{
    c.Field("m_Age", &objrt_test::Puppy::m_Age);
}

OBJRT_REGISTER(objrt_test::Cat, "Zoo", "Cat")
{
    // Takes the lives parameter, so no parameterless constructor is registered for Cat.
    c.Ctor(&objrt_test::Cat::ctor);
}

OBJRT_REGISTER(objrt_test::Shelter, "Zoo", "Shelter")
{
    using T = objrt_test::Shelter;
    c.Field("m_Animals", &T::m_Animals);
    c.Field("m_Next", &T::m_Next);
    c.StaticField("s_main", &T::Statics::s_main);
    c.StaticField("s_kennels", &T::Statics::s_kennels);
}

OBJRT_REGISTER(objrt_test::Finalizable, "Zoo", "Finalizable")
{
    c.Finalizer();
    c.Field("m_Id", &objrt_test::Finalizable::m_Id);
}

OBJRT_REGISTER(objrt_test::AbstractBase, "Zoo", "AbstractBase")
{
    c.Method("Value", &objrt_test::AbstractBase::Value, Public | Virtual | Abstract);
}

// Registers the open definition with one type parameter. Each Holder<T> registers itself on first
// use of its StaticClass() and refers back to this class.
OBJRT_REGISTER(objrt_test::HolderDefinition, "Zoo", "Holder`1")
{
    c.GenericDefinition(1);
}

OBJRT_REGISTER(objrt_test::Zoo, "Zoo", "Zoo")
{
    c.Field("m_Holder", &objrt_test::Zoo::m_Holder);
}

OBJRT_REGISTER(objrt_test::Grumpy, "Zoo", "Grumpy")
{
    c.Field("m_Mood", &objrt_test::Grumpy::m_Mood);
    c.Ctor(&objrt_test::Grumpy::ctor);
}

OBJRT_REGISTER(objrt_test::Collar, "", "Collar")
{
    // The namespace above is empty because the enclosing class supplies it.
    c.Nested<objrt_test::Animal>();
    c.Field("m_Tag", &objrt_test::Collar::m_Tag);
}
