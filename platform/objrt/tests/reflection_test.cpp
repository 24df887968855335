// Reflection for script code: lookup by argument types, field and property
// access with boxing, invocation through the small binder, attributes.
#include <gtest/gtest.h>

#include <string>

#include "TestClasses.h"
#include "objrt/reflection.h"

using namespace objrt_test;
using objrt::Ref;
namespace refl = objrt::reflection;
namespace binding = objrt::reflection::binding;

namespace reflection_test
{
// A class with overloads, a static method, by-reference parameters, a throwing method and private
// members, registered below so that the tests can reach it by name. The tests go from lookup
// (FindMethod, FindMethodByArgTypes) through boxed field and property access to InvokeMember and
// Invoke, then to attributes. Arguments travel as an array of boxed objects built by Args and
// passed on by Raw. Three sets of rules must be kept apart: lookup by types accepts derived
// classes but does not convert numbers, InvokeMember also widens them, and Invoke checks arguments
// against a method already chosen.
class Calculator : public System::Object
{
    OBJRT_CLASS(Calculator, System::Object)

public:
    int32_t m_Total;
    double m_Scale;
    Ref<Animal> m_Pet;
    Ref<String> m_Label;

    int32_t Add(int32_t a, int32_t b) { return m_Total = a + b; }
    // The extra 0.5 reveals which overload ran: 2 and 3 give 5.5 here and 5 in the integer
    // version. Unlike that one, this leaves m_Total alone.
    double Add(double a, double b) { return a + b + 0.5; }
    Ref<String> Describe(Ref<Animal> a) { return a ? a->Speak() : String::NewUtf8("nobody"); }
    Ref<String> Describe(Ref<String> s) { return s; }
    // An int32_t argument reaches this only by widening; 21 gives 42.
    static int32_t Twice(int64_t v) { return static_cast<int32_t>(v * 2); }
    // Both parameters are changed in place, one a number and one a reference, so a caller through
    // reflection must get both back.
    void Swap(int32_t& a, Ref<String>& s)
    {
        a += 1;
        s = String::NewUtf8("swapped");
    }
    void Fail() { objrt::ThrowInvalidOperation("calculator failed"); }
    // Public in C++. It counts as private for lookups because of the Private mark in its
    // registration.
    int32_t Secret() { return 42; }
};
}

using reflection_test::Calculator;

OBJRT_REGISTER(reflection_test::Calculator, "Zoo", "Calculator")
{
    using T = reflection_test::Calculator;
    using namespace objrt::attrs;
    c.Field("m_Total", &T::m_Total);
    c.Field("m_Scale", &T::m_Scale);
    c.Field("m_Pet", &T::m_Pet);
    c.Field("m_Label", &T::m_Label, Private);
    // Add and Describe are overloaded, so the signature has to be spelled out to pick one. Twice
    // and the others have a single version and need none.
    c.Method<int32_t(int32_t, int32_t)>("Add", &T::Add);
    c.Method<double(double, double)>("Add", &T::Add);
    c.Method<Ref<String>(Ref<Animal>)>("Describe", &T::Describe);
    c.Method<Ref<String>(Ref<String>)>("Describe", &T::Describe);
    c.Method("Twice", &T::Twice);
    c.Method("Swap", &T::Swap);
    c.Method("Fail", &T::Fail);
    c.Method("Secret", &T::Secret, Private);
}

namespace
{
Ref<objrt::Array<Ref<System::Object>>> Args(std::initializer_list<Ref<System::Object>> values)
{
    // Slot i becomes parameter i, so the order of the list must follow the method's signature.
    auto a = objrt::Array<Ref<System::Object>>::New(static_cast<int32_t>(values.size()));
    int32_t i = 0;
    for (const Ref<System::Object>& v : values)
        (*a)[i++] = v;
    return a;
}
// Does not keep the array alive by itself. In Raw(Args(...)) the temporary reference lasts to the
// end of the full expression, which covers the call; storing the result for later would outlive
// it. A null reference passes through as null, meaning no argument list.
objrt::ArrayObject* Raw(const Ref<objrt::Array<Ref<System::Object>>>& a)
{
    return a ? a->Object() : nullptr;
}
}

// The method filter by kind and parameter count, and the search that applies it.
TEST(MethodFilterTest, FlagsRestrictTheSearchByKindAndParameters)
{
    EXPECT_FALSE(refl::MethodFilterIsActive(0));
    // Declared-only limits where the search looks, not which methods qualify, so alone it does not
    // activate the filter.
    EXPECT_FALSE(refl::MethodFilterIsActive(refl::kDeclaredOnly));
    for (int flags : {1, 2, 4, 7, 12})
        EXPECT_TRUE(refl::MethodFilterIsActive(flags)) << flags;
    struct Case
    {
        int flags;
        bool isInstance;
        int paramCount;
        bool matches;
    };
    // Bit 1 asks for an instance method, 2 for a static one and 4 for no parameters, and the set
    // bits must hold together. So 3 matches nothing, 6 matches a static method without parameters,
    // and 0 lets everything through.
    const Case cases[] = {
        {1, true, 2, true},   {1, false, 0, false}, {2, false, 1, true}, {2, true, 0, false},
        {3, true, 0, false},  {3, false, 0, false}, {4, true, 1, false}, {4, false, 0, true},
        {5, false, 0, false}, {6, false, 0, true},  {0, true, 3, true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(refl::MethodMatchesFilter(c.flags, c.isInstance, c.paramCount), c.matches)
            << "flags " << c.flags << ", instance " << c.isInstance << ", parameters " << c.paramCount;

    const objrt::ClassInfo* k = objrt::ClassOf<Calculator>();
    // The count -1 leaves the number of parameters open: Twice has one and is found.
    EXPECT_NE(refl::FindMethod(k, "Twice", -1, refl::kStaticOnly), nullptr);
    EXPECT_EQ(refl::FindMethod(k, "Twice", -1, refl::kInstanceOnly), nullptr);
    // Setting both kinds contradicts itself and finds nothing. The binding flags work the other
    // way round, where Instance and Static together admit both.
    EXPECT_EQ(refl::FindMethod(k, "Twice", -1, refl::kInstanceOnly | refl::kStaticOnly), nullptr);
    EXPECT_EQ(refl::FindMethod(k, "Fail", -1, refl::kInstanceOnly | refl::kStaticOnly), nullptr);
    EXPECT_NE(refl::FindMethod(k, "Fail", -1, refl::kNoParameters | refl::kInstanceOnly), nullptr);
    EXPECT_EQ(refl::FindMethod(k, "Twice", -1, refl::kNoParameters), nullptr) << "one parameter";
}

TEST(Reflection, MethodByNameAndArgumentTypes)
{
    objrt::ClassInfo* k = objrt::ClassOf<Calculator>();
    // These flags widen the search: a kind or visibility that is not named is left out.
    const int flags = binding::Instance | binding::Static | binding::Public | binding::NonPublic;
    const objrt::MethodInfo* addInt = refl::FindMethodByArgTypes(k, "Add", {objrt::ClassOf<int32_t>(), objrt::ClassOf<int32_t>()}, flags);
    const objrt::MethodInfo* addDouble = refl::FindMethodByArgTypes(k, "Add", {objrt::ClassOf<double>(), objrt::ClassOf<double>()}, flags);
    ASSERT_NE(addInt, nullptr);
    ASSERT_NE(addDouble, nullptr);
    // Both lookups use one name, so different results show that the types decided.
    EXPECT_NE(addInt, addDouble);
    EXPECT_EQ(addDouble->ret.klass, objrt::ClassOf<double>());
    // A derived class for a base parameter; primitives never convert here.
    const objrt::MethodInfo* describe = refl::FindMethodByArgTypes(k, "Describe", {objrt::ClassOf<Dog>()}, flags);
    ASSERT_NE(describe, nullptr);
    // Dog fits the Animal overload; the String overload is unrelated to it and must not be picked.
    EXPECT_EQ(describe->params[0].type.klass, objrt::ClassOf<Animal>());
    // Two int64_t values match neither overload, although C++ itself would convert them. Next, a
    // single int32_t fails on the parameter count.
    EXPECT_EQ(refl::FindMethodByArgTypes(k, "Add", {objrt::ClassOf<int64_t>(), objrt::ClassOf<int64_t>()}, flags), nullptr);
    EXPECT_EQ(refl::FindMethodByArgTypes(k, "Add", {objrt::ClassOf<int32_t>()}, flags), nullptr);
    // Binding flags: private needs NonPublic, statics need Static, inherited ones only when not DeclaredOnly.
    EXPECT_EQ(refl::FindMethodByArgTypes(k, "Secret", {}, binding::Instance | binding::Public), nullptr);
    EXPECT_NE(refl::FindMethodByArgTypes(k, "Secret", {}, binding::Instance | binding::NonPublic), nullptr);
    EXPECT_EQ(refl::FindMethodByArgTypes(k, "Twice", {objrt::ClassOf<int64_t>()}, binding::Instance | binding::Public), nullptr);
    // ToString is not registered on Calculator and is found through its base class, which
    // DeclaredOnly shuts out.
    EXPECT_NE(refl::FindMethodByArgTypes(k, "ToString", {}, binding::Instance | binding::Public), nullptr);
    EXPECT_EQ(refl::FindMethodByArgTypes(k, "ToString", {}, binding::Instance | binding::Public | binding::DeclaredOnly), nullptr);
    EXPECT_NE(refl::FindMethodByArgTypes(k, "add", {objrt::ClassOf<int32_t>(), objrt::ClassOf<int32_t>()}, flags | binding::IgnoreCase),
              nullptr);
}

TEST(Reflection, FieldAndPropertyValuesWithBoxing)
{
    Ref<Calculator> calc = objrt::New<Calculator>();
    objrt::ClassInfo* k = calc->klass();
    const objrt::FieldInfo* total = k->FindField("m_Total");
    const objrt::FieldInfo* scale = k->FindField("m_Scale");
    const objrt::FieldInfo* pet = k->FindField("m_Pet");
    const objrt::FieldInfo* label = k->FindField("m_Label");

    // The value goes in as a box and is copied into the field, so the native member can be read
    // directly afterwards.
    refl::FieldSetValue(total, calc.Raw(), objrt::Box(int32_t(5)).Raw());
    EXPECT_EQ(calc->m_Total, 5);
    EXPECT_EQ(objrt::Unbox<int32_t>(Ref<System::Object>(refl::FieldGetValue(total, calc.Raw()))), 5);
    // The sign must survive the widening: -3 as int16_t is FFFD, and without sign extension it
    // would arrive as 65533.
    refl::FieldSetValue(total, calc.Raw(), objrt::Box(int16_t(-3)).Raw());   // widening
    EXPECT_EQ(calc->m_Total, -3);
    refl::FieldSetValue(scale, calc.Raw(), objrt::Box(int32_t(2)).Raw());    // int to double
    EXPECT_EQ(calc->m_Scale, 2.0);
    // Null stands for the zero value of a number field instead of raising an error.
    refl::FieldSetValue(total, calc.Raw(), nullptr);                          // default value
    EXPECT_EQ(calc->m_Total, 0);
    refl::FieldSetValue(pet, calc.Raw(), objrt::New<Dog>().Raw());            // derived class
    EXPECT_TRUE(calc->m_Pet.Is<Dog>());

    struct Bad
    {
        const objrt::FieldInfo* field;
        // Held as a reference, while FieldSetValue receives the raw pointer behind it.
        Ref<System::Object> value;
    };
    const Bad bad[] = {
        {total, objrt::Box(int64_t(1))},     // narrowing
        {total, objrt::Box(1.0)},
        {total, String::NewUtf8("1")},
        {label, objrt::Box(int32_t(1))},
        {pet, String::NewUtf8("rex")},
    };
    // Conversion works in one direction: an int64_t is refused for the int32_t field even though
    // the value 1 would fit, so the types decide and not the value.
    for (const Bad& b : bad)
        EXPECT_THROW(refl::FieldSetValue(b.field, calc.Raw(), b.value.Raw()), objrt::Thrown<System::ArgumentException>)
            << b.field->name;
    // An instance field needs an object. The static and literal fields below are read and written
    // with a null target.
    EXPECT_THROW(refl::FieldGetValue(total, nullptr), objrt::Thrown<System::Reflection::TargetException>);

    // Statics, literals and properties (Animal's registered ones).
    objrt::ClassInfo* animal = objrt::ClassOf<Animal>();
    EXPECT_EQ(objrt::Unbox<int32_t>(Ref<System::Object>(refl::FieldGetValue(animal->FindField("MaxLegs"), nullptr))), 8);
    refl::FieldSetValue(animal->FindField("s_created"), nullptr, objrt::Box(int32_t(99)).Raw());
    EXPECT_EQ(Animal::S().s_created, 99);
    Ref<Animal> a = objrt::New<Animal>();
    // The search starts at Dog and finds the property Animal registered, which is why it can then
    // be used on a plain Animal.
    const objrt::PropertyInfo* legs = refl::FindPropertyInHierarchy(objrt::ClassOf<Dog>(), "Legs");
    ASSERT_NE(legs, nullptr);
    refl::PropertySetValue(legs, a.Raw(), objrt::Box(int32_t(3)).Raw());
    EXPECT_EQ(objrt::Unbox<int32_t>(Ref<System::Object>(refl::PropertyGetValue(legs, a.Raw()))), 3);
}

TEST(Reflection, InvokeMemberWithTheBinder)
{
    Ref<Calculator> calc = objrt::New<Calculator>();
    objrt::ClassInfo* k = calc->klass();
    constexpr int kInstance = 308;   // InvokeMethod | NonPublic | Public | Instance
    constexpr int kStatic = 312;     // InvokeMethod | NonPublic | Public | Static
    // Ties the literal numbers to the named flags. They differ by 4, the distance between Instance
    // and Static.
    static_assert(kInstance == (binding::InvokeMethod | binding::NonPublic | binding::Public | binding::Instance));
    static_assert(kStatic == (binding::InvokeMethod | binding::NonPublic | binding::Public | binding::Static));

    // Overloads chosen by argument types: exact first, then widening.
    Ref<System::Object> r = refl::InvokeMember(k, "Add", kInstance, calc.Raw(), Raw(Args({objrt::Box(int32_t(2)), objrt::Box(int32_t(3))})));
    EXPECT_EQ(objrt::Unbox<int32_t>(r), 5);
    // The double 2.0 cannot narrow to int32_t, so the integer overload drops out; 3 widens to 3.0
    // and the result is 2 + 3 + 0.5.
    r = refl::InvokeMember(k, "Add", kInstance, calc.Raw(), Raw(Args({objrt::Box(2.0), objrt::Box(int32_t(3))})));
    EXPECT_EQ(objrt::Unbox<double>(r), 5.5);
    // No overload takes float. Both arguments widen to double, giving 2 + 1 + 0.5.
    r = refl::InvokeMember(k, "Add", kInstance, calc.Raw(), Raw(Args({objrt::Box(2.0f), objrt::Box(1.0f)})));
    EXPECT_EQ(objrt::Unbox<double>(r), 3.5);
    r = refl::InvokeMember(k, "Describe", kInstance, calc.Raw(), Raw(Args({objrt::New<Dog>()})));
    EXPECT_EQ(r.Cast<String>()->ToUtf8(), "woof");
    r = refl::InvokeMember(k, "Describe", kInstance, calc.Raw(), Raw(Args({String::NewUtf8("text")})));
    EXPECT_EQ(r.Cast<String>()->ToUtf8(), "text");
    // A static method is called with a null target.
    r = refl::InvokeMember(k, "Twice", kStatic, nullptr, Raw(Args({objrt::Box(int32_t(21))})));   // int to long
    EXPECT_EQ(objrt::Unbox<int32_t>(r), 42);
    // A null argument array means no arguments. The private method is reachable because the flags
    // include NonPublic.
    r = refl::InvokeMember(k, "Secret", kInstance, calc.Raw(), nullptr);
    EXPECT_EQ(objrt::Unbox<int32_t>(r), 42);
    // Inherited methods are found; fields through GetField/SetField.
    r = refl::InvokeMember(k, "ToString", kInstance, calc.Raw(), nullptr);
    EXPECT_EQ(r.Cast<String>()->ToUtf8(), "Zoo.Calculator");
    // The same entry point writes a field when SetField replaces InvokeMethod; the new value is
    // the single element of the argument array.
    refl::InvokeMember(k, "m_Total", binding::SetField | binding::Instance | binding::Public, calc.Raw(), Raw(Args({objrt::Box(int32_t(9))})));
    EXPECT_EQ(calc->m_Total, 9);

    // Failures.
    EXPECT_THROW(refl::InvokeMember(k, "Nope", kInstance, calc.Raw(), nullptr), objrt::Thrown<System::MissingMethodException>);
    // A wrong count or an argument that fits no overload is reported as a missing method, just
    // like an unknown name.
    EXPECT_THROW(refl::InvokeMember(k, "Add", kInstance, calc.Raw(), Raw(Args({objrt::Box(int32_t(1))}))),
                 objrt::Thrown<System::MissingMethodException>);
    EXPECT_THROW(refl::InvokeMember(k, "Add", kInstance, calc.Raw(), Raw(Args({String::NewUtf8("1"), objrt::Box(int32_t(1))}))),
                 objrt::Thrown<System::MissingMethodException>);
    EXPECT_THROW(refl::InvokeMember(k, "Twice", kInstance, calc.Raw(), Raw(Args({objrt::Box(int32_t(1))}))),
                 objrt::Thrown<System::MissingMethodException>);   // static, but only instance members asked for
    // The exception thrown inside the method arrives as its own type, not wrapped in another one.
    EXPECT_THROW(refl::InvokeMember(k, "Fail", kInstance, calc.Raw(), nullptr), objrt::Thrown<System::InvalidOperationException>);
    // The arguments fit, so the overload is found; the failure is the missing object and has its
    // own exception type.
    EXPECT_THROW(refl::InvokeMember(k, "Add", kInstance, nullptr, Raw(Args({objrt::Box(int32_t(1)), objrt::Box(int32_t(1))}))),
                 objrt::Thrown<System::Reflection::TargetException>);
}

TEST(Reflection, InvokeChecksAndWritesBack)
{
    Ref<Calculator> calc = objrt::New<Calculator>();
    const objrt::MethodInfo* swap = refl::FindMethod(calc->klass(), "Swap");
    ASSERT_NE(swap, nullptr);
    // Kept in a variable because Invoke writes the changed by-reference values back into this
    // array.
    auto args = Args({objrt::Box(int32_t(1)), String::NewUtf8("before")});
    refl::Invoke(swap, calc.Raw(), Raw(args));
    // Swap added 1 to the boxed 1, so slot 0 now reads 2, and slot 1 holds the new string.
    EXPECT_EQ(objrt::Unbox<int32_t>((*args)[0]), 2);
    EXPECT_EQ((*args)[1].Cast<String>()->ToUtf8(), "swapped");
    EXPECT_THROW(refl::Invoke(swap, calc.Raw(), Raw(Args({objrt::Box(int32_t(1))}))),
                 objrt::Thrown<System::Reflection::TargetParameterCountException>);
    // The object must be an instance of the class that declares the method; Animal is not a
    // Calculator.
    EXPECT_THROW(refl::Invoke(swap, objrt::New<Animal>().Raw(), Raw(args)), objrt::Thrown<System::Reflection::TargetException>);
    // With the method already chosen, a string for the number is a bad argument here, where
    // InvokeMember would report a missing method.
    EXPECT_THROW(refl::Invoke(swap, calc.Raw(), Raw(Args({String::NewUtf8("x"), String::NewUtf8("y")}))),
                 objrt::Thrown<System::ArgumentException>);
}

TEST(Reflection, CustomAttributesAsInstances)
{
    objrt::ClassInfo* animal = objrt::ClassOf<Animal>();
    // The second argument restricts the result to attributes of that class; null in the later call
    // applies no such filter.
    Ref<objrt::Array<Ref<System::Object>>> onField =
        refl::GetCustomAttributes(animal->FindField("m_Legs")->attributes, objrt::ClassOf<TagAttribute>());
    ASSERT_EQ(onField->Length(), 1);
    EXPECT_EQ((*onField)[0].Cast<TagAttribute>()->m_Value, 3);
    // Instances are new each time (callers may keep or change them).
    Ref<objrt::Array<Ref<System::Object>>> again = refl::GetCustomAttributes(animal->FindField("m_Legs")->attributes, nullptr);
    ASSERT_EQ(again->Length(), 1);
    EXPECT_NE((*again)[0].Raw(), (*onField)[0].Raw());
    // Class attributes: own only, or inherited on request.
    EXPECT_EQ(refl::GetClassAttributes(objrt::ClassOf<Puppy>(), objrt::ClassOf<TagAttribute>(), false)->Length(), 0);
    // The one instance comes from a base class, since the call without inheritance found none on
    // Puppy.
    EXPECT_EQ(refl::GetClassAttributes(objrt::ClassOf<Puppy>(), objrt::ClassOf<TagAttribute>(), true)->Length(), 1);
}
