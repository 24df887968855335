// Invocation through the thunks: argument passing, results, dispatch, and
// exceptions that never escape.
#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <string>
#include <vector>

#include "TestClasses.h"
#include "objrt/box.h"
#include "objrt/delegate.h"
#include "objrt/reflection.h"

using namespace objrt_test;
using objrt::ClassOf;
using objrt::MethodInfo;
namespace refl = objrt::reflection;

namespace
{
// EXPECT_NE records a failed lookup but does not stop the test, so a misspelled name still returns
// null and the caller then dereferences it. Pass params to pick one overload by its parameter
// count, as the .ctor call does.
const MethodInfo* M(objrt::ClassInfo* k, const char* name, int params = -1)
{
    const MethodInfo* m = refl::FindMethod(k, name, params);
    EXPECT_NE(m, nullptr) << name;
    return m;
}
}

TEST(Invoke, ArgumentsAndResults)
{
    Ref<Animal> a = objrt::New<Animal>();
    System::Object* exc = nullptr;

    int32_t three = 3;
    // Each entry for a value parameter is the address of the value, not the value itself. A new
    // animal has 4 legs, so adding 3 gives 7.
    void* addArgs[] = {&three};
    System::Object* r = M(ClassOf<Animal>(), "AddLegs")->Invoke(a.Raw(), addArgs, &exc);
    EXPECT_EQ(exc, nullptr);
    EXPECT_EQ(objrt::Unbox<int32_t>(Ref<System::Object>(r)), 7);

    int32_t v = 21;
    void* twiceArgs[] = {&v};
    r = M(ClassOf<Animal>(), "Twice")->Invoke(nullptr, twiceArgs, &exc);   // static: no target
    EXPECT_EQ(objrt::Unbox<int32_t>(Ref<System::Object>(r)), 42);

    // The argument is a full 32-bit slot holding 2, yet the stored byte must be exactly 1. Copying
    // the low byte unchanged would leave 2 in m_Tame.
    uint32_t two = 2;   // a boolean pushed as 2 arrives as true
    void* tameArgs[] = {&two};
    EXPECT_EQ(M(ClassOf<Animal>(), "SetTame")->Invoke(a.Raw(), tameArgs, &exc), nullptr);   // void: null
    EXPECT_EQ(a->m_Tame.value, 1);
    r = M(ClassOf<Animal>(), "IsTame")->Invoke(a.Raw(), nullptr, &exc);
    // The box carries the class of bool, although the value is read out through objrt::Bool.
    EXPECT_EQ(r->klass(), ClassOf<bool>());
    EXPECT_TRUE(objrt::Unbox<objrt::Bool>(Ref<System::Object>(r)));

    // By-reference parameters: the address of the slot.
    System::Object* name = String::NewUtf8("rex").Raw();
    // One more level of indirection than a plain reference argument: the entry is the address of
    // the variable that holds the object pointer. The callee reads "rex" through it and writes the
    // animal's former name, "animal", back into the same variable.
    void* renameArgs[] = {&name};
    M(ClassOf<Animal>(), "Rename")->Invoke(a.Raw(), renameArgs, &exc);
    EXPECT_EQ(a->m_Name->ToUtf8(), "rex");
    EXPECT_EQ(static_cast<String*>(name)->ToUtf8(), "animal");
    Point p{1.0f, 2.0f};
    float dx = 0.5f;
    // p is passed by reference and dx by value, but both entries are plain addresses. The
    // difference shows only afterwards: 1.0 + 0.5 is written back into p.x.
    void* moveArgs[] = {&p, &dx};
    M(ClassOf<Animal>(), "Move")->Invoke(a.Raw(), moveArgs, &exc);
    EXPECT_EQ(p.x, 1.5f);

    // Value results are boxed with their own class.
    r = M(ClassOf<Animal>(), "Position")->Invoke(a.Raw(), nullptr, &exc);
    EXPECT_EQ(r->klass(), ClassOf<Point>());
    EXPECT_EQ(objrt::Unbox<Point>(Ref<System::Object>(r)).x, 1.5f);
    a->m_Color = Color::Green;
    r = M(ClassOf<Animal>(), "GetColor")->Invoke(a.Raw(), nullptr, &exc);
    EXPECT_EQ(r->klass(), ClassOf<Color>());

    // Reference arguments are the object pointers themselves.
    Ref<String> rex = String::NewUtf8("rex");
    int32_t legs = 3;
    // The two kinds of argument side by side: the string entry is the object pointer, the integer
    // entry is the address of the integer.
    void* ctorArgs[] = {rex.Raw(), &legs};
    // The object is made first, and the constructor then runs on it like any instance method. The
    // 2 selects the constructor that takes a name and a leg count.
    Ref<Animal> b = Ref<Animal>::FromRaw(ClassOf<Animal>()->NewRaw());
    M(ClassOf<Animal>(), ".ctor", 2)->Invoke(b.Raw(), ctorArgs, &exc);
    EXPECT_EQ(exc, nullptr);
    EXPECT_EQ(b->m_Name->ToUtf8(), "rex");
    EXPECT_EQ(b->m_Legs, 3);
}

// Results written unboxed into the caller's slot: the same values the boxed
// results hold, through the thunk and through the fallback for methods that
// have only a boxing invoker.
TEST(Invoke, ResultsIntoTheCallersSlot)
{
    Ref<Animal> a = objrt::New<Animal>();
    a->m_Color = Color::Blue;
    a->m_Pos = Point{2.5f, -1.0f};
    Ref<Dog> dog = objrt::New<Dog>();
    for (bool fallback : {false, true})
    {
        SCOPED_TRACE(fallback ? "fallback" : "thunk");
        // Works on a copy of the record, so clearing valueInvoker selects the boxing path for this
        // call only and leaves the registered method as it was for other callers.
        auto call = [&](const MethodInfo* m, System::Object* self, void** args, void* result) {
            MethodInfo copy = *m;
            if (fallback)
                copy.valueInvoker = nullptr;
            // A junk non-null value that must never be dereferenced. If the call did not write the
            // slot, the null checks below would fail.
            System::Object* exc = reinterpret_cast<System::Object*>(1);   // cleared by the call
            copy.InvokeInto(self, args, result, &exc);
            return exc;
        };
        int32_t two = 2;
        void* addArgs[] = {&two};
        int32_t legs = -1;
        // AddLegs stores the new count in the animal, and both passes use the same animal, so the
        // starting value is read afresh: 4 becomes 6 in the first pass, and 6 becomes 8 in the
        // second.
        const int32_t before = a->m_Legs;
        EXPECT_EQ(call(M(ClassOf<Animal>(), "AddLegs"), a.Raw(), addArgs, &legs), nullptr);
        EXPECT_EQ(legs, before + 2);

        a->m_Tame.value = 1;
        // Starts at 7, neither true nor false, so an unwritten slot cannot pass for a result. The
        // slot is one byte wide, and the call may write no more than that.
        uint8_t tame = 7;
        EXPECT_EQ(call(M(ClassOf<Animal>(), "IsTame"), a.Raw(), nullptr, &tame), nullptr);
        EXPECT_EQ(tame, 1);

        // The zeroed point, and Red below, differ from the values set on the animal, so a call
        // that wrote nothing would be noticed.
        Point p{};
        call(M(ClassOf<Animal>(), "Position"), a.Raw(), nullptr, &p);
        EXPECT_EQ(p.x, 2.5f);
        EXPECT_EQ(p.y, -1.0f);
        Color c = Color::Red;
        call(M(ClassOf<Animal>(), "GetColor"), a.Raw(), nullptr, &c);
        EXPECT_EQ(c, Color::Blue);

        // References come back as the object; dispatch stays virtual.
        System::Object* text = nullptr;
        // The record comes from Animal and the target is a Dog, so "woof" shows that the override
        // ran on both paths.
        call(M(ClassOf<Animal>(), "Speak"), dog.Raw(), nullptr, &text);
        ASSERT_NE(text, nullptr);
        EXPECT_EQ(static_cast<String*>(text)->ToUtf8(), "woof");

        // Void methods and exceptions leave the slot as it was.
        int64_t untouched = 0x1234;
        uint32_t one = 1;
        void* tameArgs[] = {&one};
        EXPECT_EQ(call(M(ClassOf<Animal>(), "SetTame"), a.Raw(), tameArgs, &untouched), nullptr);
        EXPECT_EQ(untouched, 0x1234);
        // With an exception there is no result to store, so the marker value must survive, also on
        // the fallback path, where the boxed result is null.
        System::Object* exc = call(M(ClassOf<Animal>(), "ThrowManaged"), a.Raw(), nullptr, &untouched);
        ASSERT_NE(exc, nullptr);
        EXPECT_EQ(exc->klass(), ClassOf<System::InvalidOperationException>());
        EXPECT_EQ(untouched, 0x1234);
        // A null target for an instance method is reported through the exception slot like any
        // other failure.
        exc = call(M(ClassOf<Animal>(), "AddLegs"), nullptr, addArgs, &untouched);
        ASSERT_NE(exc, nullptr);
        EXPECT_EQ(exc->klass(), ClassOf<System::NullReferenceException>());
    }
}

// Looks methods up on a base class or an interface and calls them on a Puppy; the object's class,
// not the record's, decides which body runs.
TEST(Invoke, DispatchIsVirtualAndReachesInterfaces)
{
    Ref<Puppy> puppy = objrt::New<Puppy>();
    System::Object* exc = nullptr;
    System::Object* r = M(ClassOf<Animal>(), "Speak")->Invoke(puppy.Raw(), nullptr, &exc);
    EXPECT_EQ(static_cast<String*>(r)->ToUtf8(), "woof");
    // An interface's record has no body of its own to run for this object, so the call has to find
    // the implementation through the class of the target.
    r = M(ClassOf<IShape>(), "Area")->Invoke(puppy.Raw(), nullptr, &exc);
    EXPECT_EQ(exc, nullptr);
    EXPECT_EQ(objrt::Unbox<double>(Ref<System::Object>(r)), 2.5);
    r = M(ClassOf<ILabelled>(), "Label")->Invoke(puppy.Raw(), nullptr, &exc);
    EXPECT_EQ(static_cast<String*>(r)->ToUtf8(), "mutt");
}

TEST(Invoke, BoxedValuesImplementInterfacesThroughTheirOwnMethods)
{
    // Side 3 and grown 0: the area checks below expect 3 * 3 = 9, and Grow later changes both
    // fields.
    Ref<System::Object> box = objrt::Box(Square{3.0f, 0});
    objrt::ClassInfo* square = ClassOf<Square>();
    // The interface and the one it extends, as a type test sees them.
    EXPECT_TRUE(square->IsSubclassOf(ClassOf<ILabelled>()));
    EXPECT_TRUE(square->IsSubclassOf(ClassOf<IShape>()));
    EXPECT_FALSE(square->IsSubclassOf(ClassOf<IUnused>()));
    EXPECT_TRUE(objrt::detail::IsInstance(box.Raw(), ClassOf<IShape>()));
    // For a boxed value's interface the lookup yields this special constant, so code that uses
    // InterfaceOffset has to handle it apart from other results.
    EXPECT_EQ(square->InterfaceOffset(ClassOf<IShape>()), objrt::kBoxedValueInterface);

    // The interface's method called on the box runs the value's own method.
    const MethodInfo* area = M(ClassOf<IShape>(), "Area");
    // Compares record addresses: the interface's method must map to the very record registered for
    // Square, not to an equal copy.
    EXPECT_EQ(refl::GetVirtualMethod(box.Raw(), area), M(square, "Area"));
    System::Object* exc = nullptr;
    System::Object* r = area->Invoke(box.Raw(), nullptr, &exc);
    EXPECT_EQ(exc, nullptr);
    EXPECT_EQ(objrt::Unbox<double>(Ref<System::Object>(r)), 9.0);
    double into = 0;
    area->InvokeInto(box.Raw(), nullptr, &into, &exc);
    EXPECT_EQ(into, 9.0);
    ASSERT_NE(area->typedEntry, nullptr);
    // A typed entry takes the method record first, then the target, then the C++ arguments. The
    // cast must spell out the exact return and parameter types, since the stored pointer carries
    // none.
    EXPECT_EQ(reinterpret_cast<double (*)(const MethodInfo*, System::Object*)>(area->typedEntry)(area, box.Raw()), 9.0);
    r = M(ClassOf<ILabelled>(), "Label")->Invoke(box.Raw(), nullptr, &exc);
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(static_cast<String*>(r)->ToUtf8(), "square 3");

    // A value type's method works on the boxed bytes.
    float by = 2.0f;
    void* growArgs[] = {&by};
    // Grow must change the bytes inside the box rather than a temporary copy: side goes from 3 to
    // 3 + 2 = 5 and grown from 0 to 1, and both are read back from the same box.
    M(square, "Grow")->Invoke(box.Raw(), growArgs, &exc);
    EXPECT_EQ(exc, nullptr);
    EXPECT_EQ(objrt::Unbox<Square>(box).side, 5.0f);
    EXPECT_EQ(objrt::Unbox<Square>(box).grown, 1);

    // A box of a value that does not implement the interface is a target mismatch.
    Ref<System::Object> point = objrt::Box(Point{1.0f, 2.0f});
    EXPECT_EQ(area->Invoke(point.Raw(), nullptr, &exc), nullptr);
    ASSERT_NE(exc, nullptr);
    EXPECT_EQ(exc->klass()->name, "TargetException");
    // Cleared so that the exception of the interface call above cannot be mistaken for one from
    // the next call, which uses a value type's own method on a box of another type.
    exc = nullptr;
    M(square, "Grow")->Invoke(point.Raw(), growArgs, &exc);
    ASSERT_NE(exc, nullptr);
    EXPECT_EQ(exc->klass()->name, "TargetException");
}

// Runs each kind of failure through Invoke and checks the exception's exact class. A C++ exception
// that got past Invoke would fail the test by itself.
TEST(Invoke, ExceptionsAreReturnedNeverThrown)
{
    Ref<Animal> a = objrt::New<Animal>();
    Ref<Cat> cat = objrt::New<Cat>(int32_t(9));
    struct Row
    {
        const char* method;
        // Raw pointers; the Ref variables above stay in scope for the whole loop.
        System::Object* target;
        objrt::ClassInfo* expected;
        const char* message;   // null: not checked
    };
    const Row rows[] = {
        {"ThrowManaged", a.Raw(), ClassOf<System::InvalidOperationException>(), "bad state"},
        {"ThrowStd", a.Raw(), ClassOf<System::Exception>(), "native exception: disk on fire"},
        {"ThrowUnknown", a.Raw(), ClassOf<System::Exception>(), "unknown native exception"},
        {"AddLegs", nullptr, ClassOf<System::NullReferenceException>(), objrt::exceptions::kNullReferenceMessage},
        {"Fetch", cat.Raw(), ClassOf<System::Reflection::TargetException>(), nullptr},   // wrong target class
        {"AddLegs", a.Raw(), ClassOf<System::Reflection::TargetParameterCountException>(), nullptr},   // no arguments
    };
    for (const Row& r : rows)
    {
        SCOPED_TRACE(r.method);
        // Fetch is looked up on Dog and then called on a Cat, which gives the wrong target class.
        // The other methods belong to Animal.
        objrt::ClassInfo* k = std::string(r.method) == "Fetch" ? ClassOf<Dog>() : ClassOf<Animal>();
        System::Object* exc = nullptr;
        // No row passes arguments. For AddLegs this also shows the order of the checks: with a
        // null target the null reference is reported, and only with a valid target does the
        // missing argument count.
        System::Object* result = M(k, r.method)->Invoke(r.target, nullptr, &exc);
        EXPECT_EQ(result, nullptr);
        ASSERT_NE(exc, nullptr);
        EXPECT_EQ(exc->klass(), r.expected);
        if (r.message)
        {
            EXPECT_EQ(static_cast<System::Exception*>(exc)->_message->ToUtf8(), r.message);
        }
    }
    // A later successful call clears the slot.
    System::Object* exc = a.Raw();
    M(ClassOf<Animal>(), "Speak")->Invoke(a.Raw(), nullptr, &exc);
    EXPECT_EQ(exc, nullptr);
}

namespace
{
// Number of Guard objects now alive. It returns to zero only if every frame that was entered also
// ran its destructors.
std::atomic<int> g_Live{0};

// Scope-bound resources of a native function.
struct Guard
{
    // Both members own heap memory, so skipped destructors would leak it as well as leave the
    // counter above zero.
    std::unique_ptr<std::vector<int>> data = std::make_unique<std::vector<int>>(1000, 7);
    std::string text = std::string(200, 'x');
    Guard() { ++g_Live; }
    ~Guard() { --g_Live; }
};

// Declared ahead because the pointer below needs its address and its body calls through that
// pointer.
void RaiseDeep(int depth);
// Being volatile, the pointer is read again for each call, so the compiler cannot see the target
// and fold the recursion into one frame. The unwinder therefore has real frames to cross.
void (*volatile g_Next)(int) = &RaiseDeep;

[[gnu::noinline]] void RaiseDeep(int depth)
{
    // One guard per frame. A depth of 5 enters frames 5 down to 0, which makes six guards, and the
    // caller's own guard makes seven.
    Guard g;
    // Raised in the innermost frame, while all the guards are alive. This call does not return, so
    // the recursion ends here.
    if (depth == 0)
        objrt::exceptions::RaiseFormatted(nullptr, "System", "ArgumentException", "bad value %d", 42);
    g_Next(depth - 1);
}

// An internal-call-like native function that raises.
int32_t NativeWithResources(int32_t depth)
{
    Guard outer;
    auto owned = std::make_unique<char[]>(4096);
    RaiseDeep(depth);
    return 0;
}
}

// Raises from the bottom of a native call chain and checks two things: Invoke returns the
// exception, and every frame in between was unwound.
TEST(Invoke, RaisingFromNativeCodeUnwindsAndReleasesScopeBoundObjects)
{
    // A record filled in by hand and never registered, with just the fields this call uses. The
    // Static attribute is what allows the null target below.
    objrt::MethodInfo m;
    m.name = "NativeWithResources";
    m.klass = ClassOf<Animal>();
    m.attrs = objrt::attrs::Static;
    auto fn = &NativeWithResources;
    // The record keeps the function as raw bytes, so the pointer is copied in. The Thunk type on
    // the next line must name the same signature, because the bytes do not carry it.
    std::memcpy(m.fn, &fn, sizeof fn);
    m.invoker = &objrt::detail::Thunk<int32_t (*)(int32_t)>::Invoke;

    int32_t depth = 5;
    void* args[] = {&depth};
    System::Object* exc = nullptr;
    EXPECT_EQ(m.Invoke(nullptr, args, &exc), nullptr);
    ASSERT_NE(exc, nullptr);
    EXPECT_EQ(exc->klass(), ClassOf<System::ArgumentException>());
    EXPECT_EQ(static_cast<System::Exception*>(exc)->_message->ToUtf8(), "bad value 42");
    EXPECT_EQ(g_Live.load(), 0);
}

namespace invoke_test
{
// Methods with and without a direct entry.
class Strider : public System::Object
{
    OBJRT_CLASS(Strider, System::Object)

public:
    int32_t m_Steps;
    void Step() { ++m_Steps; }
    virtual void Turn() { m_Steps += 10; }
    void Stumble() { objrt::ThrowInvalidOperation("tripped"); }
    void Peek() const {}
    int32_t Count() { return m_Steps; }
    void StepBy(int32_t n) { m_Steps += n; }
    static void Reset() {}
};

class Sprinter : public Strider
{
    OBJRT_CLASS(Sprinter, Strider)

public:
    // Does not call the base version, so a total containing 10 would mean that the wrong body ran.
    void Turn() override { m_Steps += 100; }
};
}

OBJRT_REGISTER(invoke_test::Strider, "Zoo", "Strider")
{
    using T = invoke_test::Strider;
    using namespace objrt::attrs;
    c.Field("m_Steps", &T::m_Steps, Public);
    c.Method("Step", &T::Step, Public);
    c.Method("Turn", &T::Turn, Public | Virtual);
    c.Method("Stumble", &T::Stumble, Public);
    c.Method("Peek", &T::Peek, Public);
    c.Method("Count", &T::Count, Public);
    c.Method("StepBy", &T::StepBy, Public);
    c.Method("Reset", &T::Reset, Public);
}

OBJRT_REGISTER(invoke_test::Sprinter, "Zoo", "Sprinter")
{
    // The override gets its own record under the same name, so looking up Turn on Sprinter finds
    // this one and not the base class's.
    c.Method("Turn", &invoke_test::Sprinter::Turn, objrt::attrs::Public | objrt::attrs::Virtual);
}

// Parameterless void methods of managed classes are called as plain functions of the
// object; a virtual one reaches the object's own override, as a call through the
// thunk does, and what it throws comes out as the C++ exception for the caller.
TEST(Invoke, DirectEntries)
{
    using invoke_test::Sprinter;
    using invoke_test::Strider;
    // The three false rows each break one condition: Count returns a value, StepBy takes a
    // parameter, and Reset is static and has no object to receive.
    const struct
    {
        const char* method;
        bool direct;
    } rows[] = {{"Step", true},   {"Turn", true},    {"Stumble", true}, {"Peek", true},
                {"Count", false}, {"StepBy", false}, {"Reset", false}};
    for (const auto& row : rows)
        EXPECT_EQ(M(ClassOf<Strider>(), row.method)->HasDirectEntry(), row.direct) << row.method;

    Ref<Strider> walker = objrt::New<Strider>();
    Ref<Sprinter> runner = objrt::New<Sprinter>();
    const MethodInfo* step = M(ClassOf<Strider>(), "Step");
    const MethodInfo* turn = M(ClassOf<Strider>(), "Turn");
    // The object is needed twice: first to choose the function, since a virtual method may be
    // overridden, and then as that function's argument. Step and Turn together give 1 + 10 = 11.
    step->DirectEntryFor(walker.Raw())(walker.Raw());
    turn->DirectEntryFor(walker.Raw())(walker.Raw());
    EXPECT_EQ(walker->m_Steps, 11);
    // The base class's record on the derived object: the override runs.
    turn->DirectEntryFor(runner.Raw())(runner.Raw());
    // Step is inherited unchanged, so the runner's total is 100 from its own Turn plus 1, which is
    // 101. The call through Sprinter's own record below adds another 100.
    step->DirectEntryFor(runner.Raw())(runner.Raw());
    EXPECT_EQ(runner->m_Steps, 101);
    const MethodInfo* runnerTurn = M(ClassOf<Sprinter>(), "Turn");
    ASSERT_TRUE(runnerTurn->HasDirectEntry());
    runnerTurn->DirectEntryFor(runner.Raw())(runner.Raw());
    EXPECT_EQ(runner->m_Steps, 201);

    const MethodInfo* stumble = M(ClassOf<Strider>(), "Stumble");
    System::Object* caught = nullptr;
    try
    {
        stumble->DirectEntryFor(walker.Raw())(walker.Raw());
    }
    catch (...)
    {
        // Turns the C++ exception in flight into its managed object. It has to run inside the
        // handler, because outside it there is no current exception.
        caught = objrt::exceptions::FromCurrentException();
    }
    ASSERT_NE(caught, nullptr);
    EXPECT_EQ(caught->klass(), ClassOf<System::InvalidOperationException>());
    EXPECT_EQ(static_cast<System::Exception*>(caught)->_message->ToUtf8(), "tripped");
}

// Methods registered from C++ functions keep a typed entry beside the invoker: called
// with C++ values, checking the target as the invoker does and raising what the method
// raises as a managed exception. Delegates made from a method record call it.
TEST(Invoke, TypedEntries)
{
    using objrt::detail::TypedKey;
    using Strider = invoke_test::Strider;
    using Sprinter = invoke_test::Sprinter;
    // The last two columns vary separately. Parameters by reference, as in Rename and Move, leave
    // a method with no typed entry at all, while the static Twice and the struct result of
    // Position keep the entry but have no direct form.
    const struct
    {
        objrt::ClassInfo* klass;
        const char* method;
        const void* key;      // null: no typed entry
        bool direct;
    } rows[] = {
        {ClassOf<Animal>(), "AddLegs", TypedKey<int32_t(int32_t)>(), true},
        {ClassOf<Animal>(), "Twice", TypedKey<int32_t(int32_t)>(), false},
        {ClassOf<Animal>(), "IsTame", TypedKey<bool()>(), true},
        {ClassOf<Animal>(), "Position", TypedKey<Point()>(), false},
        {ClassOf<Animal>(), "Rename", nullptr, false},
        {ClassOf<Animal>(), "Move", nullptr, false},
        {ClassOf<Strider>(), "StepBy", TypedKey<void(int32_t)>(), true},
        {ClassOf<Strider>(), "Turn", TypedKey<void()>(), true},
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.method);
        const MethodInfo* m = M(row.klass, row.method);
        // Keys are compared as addresses, so the registration and this test must get the same
        // pointer for the same signature. A caller can check the key before casting the entry.
        EXPECT_EQ(m->typedSig, row.key);
        EXPECT_EQ(m->typedEntry != nullptr, row.key != nullptr);
        EXPECT_EQ(m->typedDirect != 0, row.direct);
    }
    // References of any class share one form.
    EXPECT_EQ((TypedKey<void(Ref<String>)>()), (TypedKey<void(Ref<System::Object>)>()));
    EXPECT_NE((TypedKey<void(int32_t)>()), (TypedKey<void(float)>()));

    Ref<Animal> animal = objrt::New<Animal>(String::NewUtf8("rex"), int32_t(4));
    const MethodInfo* addLegs = M(ClassOf<Animal>(), "AddLegs");
    using AddLegs = int32_t (*)(const MethodInfo*, System::Object*, int32_t);
    EXPECT_EQ(reinterpret_cast<AddLegs>(addLegs->typedEntry)(addLegs, animal.Raw(), 2), 6);
    using Twice = int32_t (*)(const MethodInfo*, System::Object*, int32_t);
    const MethodInfo* twice = M(ClassOf<Animal>(), "Twice");
    // A static method's entry keeps the target parameter, so null is passed to hold its place.
    EXPECT_EQ(reinterpret_cast<Twice>(twice->typedEntry)(twice, nullptr, 21), 42);
    // The target is checked; C++ exceptions come out managed.
    Ref<Strider> strider = objrt::New<Strider>();
    // A Strider is not an Animal, so the target check must stop the call before the body touches
    // the object's fields. Unlike Invoke, the entry has no exception slot and throws to its
    // caller.
    EXPECT_THROW(reinterpret_cast<AddLegs>(addLegs->typedEntry)(addLegs, strider.Raw(), 1), objrt::ManagedException);
    EXPECT_THROW(reinterpret_cast<AddLegs>(addLegs->typedEntry)(addLegs, nullptr, 1),
                 objrt::Thrown<System::NullReferenceException>);
    const MethodInfo* throwStd = M(ClassOf<Animal>(), "ThrowStd");
    try
    {
        reinterpret_cast<void (*)(const MethodInfo*, System::Object*)>(throwStd->typedEntry)(throwStd, animal.Raw());
        ADD_FAILURE() << "no exception";
    }
    catch (const objrt::Thrown<System::Exception>& e)
    {
        EXPECT_EQ(static_cast<System::Exception*>(e.Object())->_message->ToUtf8(), "native exception: disk on fire");
    }

    // The direct form reaches the object's own override.
    Ref<Sprinter> sprinter = objrt::New<Sprinter>();
    const MethodInfo* turn = M(ClassOf<Strider>(), "Turn");
    // The direct form drops the record parameter and takes just the object and the arguments, so
    // this cast differs from those for typedEntry. Turn adds 100 through the override and StepBy
    // adds 5, which gives 105.
    reinterpret_cast<void (*)(System::Object*)>(turn->TypedDirectFor(sprinter.Raw()))(sprinter.Raw());
    const MethodInfo* stepBy = M(ClassOf<Strider>(), "StepBy");
    reinterpret_cast<void (*)(System::Object*, int32_t)>(stepBy->TypedDirectFor(sprinter.Raw()))(sprinter.Raw(), 5);
    EXPECT_EQ(sprinter->m_Steps, 105);

    // Delegates of a method record: the same results and exceptions as through the invoker.
    using Legs = System::Func<int32_t, int32_t>;
    Ref<Legs> legs = objrt::NewDelegate<Legs>(Ref<System::Object>(animal), addLegs);
    // The delegate holds the target, so only the integer is passed. The animal has 6 legs after
    // the first typed call, and the two rejected calls added none, so the result is 7.
    EXPECT_EQ(legs->Invoke(1), 7);
    using Thrower = System::Action<>;
    Ref<Thrower> thrower = objrt::NewDelegate<Thrower>(Ref<System::Object>(animal), throwStd);
    EXPECT_THROW(thrower->Invoke(), objrt::Thrown<System::Exception>);
}
