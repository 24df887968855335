// Compiled by ctest only: registering a type that breaks the invariants of
// managed classes must not compile. OBJRT_CASE selects the type; case 0 is a
// valid class (the other cases fail for their own reason, not a broken include).
#include <string>

#include "objrt/interfaces.h"
#include "objrt/register.h"

#define OBJRT_IMAGE "objrt-invariants.dll"

namespace invariants
{
class IProbe : public objrt::Interface
{
    OBJRT_INTERFACE(IProbe)

public:
    virtual int32_t Check() = 0;
};

#if OBJRT_CASE == 0
class Probe : public System::Object, public IProbe
{
    OBJRT_CLASS(Probe, System::Object)

public:
    objrt::Ref<System::String> m_Name;
    int32_t Check() override { return 1; }
};
#elif OBJRT_CASE == 1
// A user destructor: never run for managed objects.
class Probe : public System::Object
{
    OBJRT_CLASS(Probe, System::Object)

public:
    ~Probe() {}
};
#elif OBJRT_CASE == 2
// A member with a destructor.
class Probe : public System::Object
{
    OBJRT_CLASS(Probe, System::Object)

public:
    std::string m_Name;
};
#elif OBJRT_CASE == 3
// Virtual inheritance of the root class.
class Probe : public virtual System::Object
{
    OBJRT_CLASS(Probe, System::Object)
};
#elif OBJRT_CASE == 4
// A polymorphic class outside the managed hierarchy.
class Probe
{
    OBJRT_CLASS(Probe, System::Object)

public:
    virtual void Run() {}
};
#elif OBJRT_CASE == 5
// An interface implemented by virtual inheritance.
class Probe : public System::Object, public virtual IProbe
{
    OBJRT_CLASS(Probe, System::Object)

public:
    int32_t Check() override { return 1; }
};
#endif
}

OBJRT_REGISTER(invariants::Probe, "Invariants", "Probe")
{
#if OBJRT_CASE == 0 || OBJRT_CASE == 5
    c.Implements<invariants::IProbe>();
#endif
}
