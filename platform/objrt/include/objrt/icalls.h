#pragma once
// The internal-call registry: native functions registered by name
// ("VantaEngine.Transform::INTERNAL_get_position(VantaEngine.Vector3&)") and
// resolved by the script API stubs.
#include <cstdint>
#include <typeinfo>

#include "objrt/object.h"

namespace objrt::icalls
{
using Fn = void (*)();

// A hash of the function type, to catch a stub calling a function of another signature.
uint32_t SigIdFromTypeName(const char* mangledName);
template <class Sig> inline uint32_t SigId()
{
    return SigIdFromTypeName(typeid(Sig).name());
}

// Adds a function; a repeated name replaces the earlier function. sigId 0: unchecked.
void Add(const char* name, Fn fn, uint32_t sigId = 0);
template <class R, class... A> inline void Add(const char* name, R (*fn)(A...))
{
    Add(name, reinterpret_cast<Fn>(fn), SigId<R(A...)>());
}
// The function registered under the exact name, else (when the name has a
// "(") under the prefix before the first "("; null when neither.
Fn Resolve(const char* name, uint32_t* sigId = nullptr);
std::size_t Count();

namespace detail
{
[[noreturn]] void Missing(const char* name);
[[noreturn]] void SignatureMismatch(const char* name);
}

// A lazily resolved internal call with a checked signature. A missing
// function raises System.MissingMethodException naming it when called.
template <class Sig> class ICall;
template <class R, class... A> class ICall<R(A...)>
{
public:
    explicit ICall(const char* name) : m_Name(name)
    {
        uint32_t sig = 0;
        m_Fn = reinterpret_cast<R (*)(A...)>(Resolve(name, &sig));
        if (m_Fn != nullptr && sig != 0 && sig != SigId<R(A...)>())
            detail::SignatureMismatch(name);
    }
    R operator()(A... args) const
    {
        if (m_Fn == nullptr)
            detail::Missing(m_Name);
        return m_Fn(args...);
    }
    bool IsResolved() const { return m_Fn != nullptr; }

private:
    const char* m_Name;
    R (*m_Fn)(A...);
};
}

// A call-site static internal call: static auto fn = OBJRT_ICALL(void(Object*, Vector3*), "Ns.Class::Name(...)");
#define OBJRT_ICALL(Sig, name) ::objrt::icalls::ICall<Sig>(name)
