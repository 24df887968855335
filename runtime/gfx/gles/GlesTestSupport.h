#pragma once
// Test support for the OpenGL ES code: a counting table in front of the driver's core
// functions, and a device made on the current context.
#include "runtime/gfx/gles/GlesFunctions.h"

#include <array>
#include <string>
#include <vector>

namespace gles_test
{
// A read-back pixel, RGBA.
using Pixel = std::array<int, 4>;

// While it lives, every core GL call the GLES code makes is counted (and named) before
// it reaches the driver.
class GLCallCounter
{
public:
    GLCallCounter()
    {
        Driver() = GL();
        GlesCoreFunctions counting;
#define VANTA_GLES_COUNT(member, function)                                                                            \
    counting.member = [](auto... args) {                                                                               \
        Calls().push_back(#function);                                                                                  \
        return Driver().member(args...);                                                                               \
    };
        VANTA_GLES_CORE_FUNCTIONS(VANTA_GLES_COUNT)
#undef VANTA_GLES_COUNT
        Calls().clear();
        SetGlesCoreFunctions(&counting);
    }
    ~GLCallCounter() { SetGlesCoreFunctions(nullptr); }
    GLCallCounter(const GLCallCounter&) = delete;
    GLCallCounter& operator=(const GLCallCounter&) = delete;

    size_t Count() const { return Calls().size(); }
    size_t Count(const std::string& function) const
    {
        size_t n = 0;
        for (const std::string& call : Calls())
            n += call == function;
        return n;
    }
    const std::vector<std::string>& Names() const { return Calls(); }
    void Reset() { Calls().clear(); }

private:
    static GlesCoreFunctions& Driver()
    {
        static GlesCoreFunctions driver;
        return driver;
    }
    static std::vector<std::string>& Calls()
    {
        static std::vector<std::string> calls;
        return calls;
    }
};
} // namespace gles_test
