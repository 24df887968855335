#pragma once
// A small class hierarchy registered in image "objrt-tests.dll".
#include "objrt/array.h"
#include "objrt/core_types.h"
#include "objrt/gc.h"
#include "objrt/register.h"
#include "objrt/string.h"

#include <string>

namespace objrt_test
{
using objrt::Array;
using objrt::Bool;
using objrt::Ref;
using System::String;

// Managed strings from and to UTF-8 text.
using StringRef = Ref<String>;
inline StringRef S(const char* s)
{
    return String::NewUtf8(s);
}
inline std::string U(const StringRef& s)
{
    return objrt::ToUtf8(s);
}

// Garbage strings, then a collection.
inline void Churn(int strings = 64)
{
    for (int i = 0; i < strings; ++i)
        String::NewUtf8("churn churn churn churn");
    objrt::gc::Collect();
}

// Clears stale copies of pointers in the stack below the caller. Left out of the address
// sanitizer's instrumentation: it would put redzones around the buffer, next to the
// caller's frame, which the loop never writes, and a stale copy of a pointer that a
// called function left there keeps its object alive through the next collection.
[[gnu::noinline]] __attribute__((no_sanitize_address)) inline void ScrubStack()
{
    volatile char buffer[16384];
    for (auto& b : buffer)
        b = 0;
}

class IShape : public objrt::Interface
{
    OBJRT_INTERFACE(IShape)

public:
    virtual double Area() = 0;
};

// An interface extending another.
class ILabelled : public IShape
{
    OBJRT_INTERFACE(ILabelled)

public:
    virtual Ref<String> Label() = 0;
};

class IUnused : public objrt::Interface
{
    OBJRT_INTERFACE(IUnused)

public:
    virtual void Nothing() = 0;
};

enum class Color : int32_t
{
    Red,
    Green,
    Blue,
};

struct Point
{
    float x;
    float y;
};

// A value type implementing an interface (and the one it extends) through its boxes.
struct Square
{
    float side;
    int32_t grown;
    double Area() { return static_cast<double>(side) * side; }
    Ref<String> Label();
    void Grow(float by)
    {
        side += by;
        ++grown;
    }
};

class TagAttribute : public System::Attribute
{
    OBJRT_CLASS(TagAttribute, System::Attribute)

public:
    int32_t m_Value;
    void ctor() { m_Value = 0; }
};

class Animal : public System::Object
{
    OBJRT_CLASS(Animal, System::Object)

public:
    struct Statics
    {
        Ref<Animal> s_first;
        int32_t s_created;
        Ref<String> s_greeting;
        static void Init(Statics& s);
    };
    static Statics& S() { return objrt::StaticsOf<Animal>(); }

    Ref<String> m_Name;
    int32_t m_Legs;
    Bool m_Tame;
    Point m_Pos;
    Color m_Color;
    Ref<Array<int32_t>> m_Scores;
    Ref<Animal> m_Friend;
    Ref<System::Object> m_Any;
    void* m_Ptr;

    void ctor();
    void ctor(Ref<String> name, int32_t legs);
    virtual Ref<String> Speak();
    int32_t AddLegs(int32_t n);
    static int32_t Twice(int32_t v);
    bool IsTame() { return m_Tame; }
    void SetTame(bool tame) { m_Tame = tame; }
    void Rename(Ref<String>& inOut);
    void Move(Point& inOut, float dx);
    Point Position() { return m_Pos; }
    Color GetColor() { return m_Color; }
    void Overload(int32_t) {}
    void Overload() {}
    void ThrowManaged();
    void ThrowStd();
    void ThrowUnknown();
    int32_t get_Legs() { return m_Legs; }
    void set_Legs(int32_t v) { m_Legs = v; }
};

class Dog : public Animal, public ILabelled
{
    OBJRT_CLASS(Dog, Animal)

public:
    Ref<String> m_Breed;

    void ctor();
    Ref<String> Speak() override;
    double Area() override { return 2.5; }
    Ref<String> Label() override { return m_Breed; }
    void Fetch() {}
};

// Declares no constructor: its default construction runs Dog's.
class Puppy : public Dog
{
    OBJRT_CLASS(Puppy, Dog)

public:
    int32_t m_Age;
};

// Declares a constructor with parameters only: default construction does nothing.
class Cat : public Animal
{
    OBJRT_CLASS(Cat, Animal)

public:
    void ctor(int32_t lives) { Animal::ctor(); m_Legs = lives; }
};

// A constructor that throws.
class Grumpy : public System::Object
{
    OBJRT_CLASS(Grumpy, System::Object)

public:
    int32_t m_Mood;
    void ctor();
};

// A nested class: Zoo.Animal+Collar.
class Collar : public System::Object
{
    OBJRT_CLASS(Collar, System::Object)

public:
    Ref<String> m_Tag;
};

class Shelter : public System::Object
{
    OBJRT_CLASS(Shelter, System::Object)

public:
    struct Statics
    {
        Ref<Shelter> s_main;
        Ref<Array<Ref<Animal>>> s_kennels;
    };
    static Statics& S() { return objrt::StaticsOf<Shelter>(); }

    Ref<Array<Ref<Animal>>> m_Animals;
    Ref<Shelter> m_Next;
};

// Counts finalizations and the thread that ran them.
class Finalizable : public System::Object
{
    OBJRT_CLASS(Finalizable, System::Object)

public:
    int32_t m_Id;
    void Finalize() override;
};

class AbstractBase : public System::Object
{
    OBJRT_CLASS(AbstractBase, System::Object)

public:
    virtual int32_t Value() = 0;
};

// The definition of a generic class and its C++ instances.
class HolderDefinition : public System::Object
{
    OBJRT_CLASS(HolderDefinition, System::Object)
};

template <class T> class Holder : public System::Object
{
public:
    using Base = System::Object;
    T m_Value;

    static objrt::ClassInfo* StaticClass()
    {
        static objrt::detail::Registrar registrar =
            objrt::detail::MakeRegistrar<Holder<T>>("objrt-tests.dll", "Zoo", "Holder`1", &Register);
        static objrt::ClassInfo* const klass = objrt::detail::RegisterNow(registrar);
        return klass;
    }

private:
    static void Register(objrt::ClassBuilder<Holder<T>>& c)
    {
        c.GenericInstanceOf(objrt::ClassOf<HolderDefinition>(), {objrt::detail::TypeRecordFor<T>()});
        c.Field("m_Value", &Holder::m_Value);
    }
};

class Zoo : public System::Object
{
    OBJRT_CLASS(Zoo, System::Object)

public:
    Ref<Holder<int32_t>> m_Holder;
};

// Side effects the tests observe.
struct Counters
{
    static inline int finalized = 0;
    static inline unsigned long finalizerThread = 0;
    // Finalizer runs per Finalizable id in [kFirstCountedId, kFirstCountedId + kCountedIds).
    static constexpr int32_t kFirstCountedId = 1000;
    static constexpr int32_t kCountedIds = 64;
    static inline int finalizedById[kCountedIds] = {};
};
}
