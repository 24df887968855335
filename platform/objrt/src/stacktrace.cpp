// Stack capture (the unwinder) and symbolisation (GCC's libbacktrace), and
// the managed form of frames.
#include <unwind.h>

#if __has_include(<backtrace.h>)
#include <backtrace.h>
#else
// GCC's libbacktrace interface, for compilers that do not search GCC's own include folder.
extern "C" {
struct backtrace_state;
typedef void (*backtrace_error_callback)(void* data, const char* msg, int errnum);
typedef int (*backtrace_full_callback)(void* data, uintptr_t pc, const char* filename, int lineno, const char* function);
typedef void (*backtrace_syminfo_callback)(void* data, uintptr_t pc, const char* symname, uintptr_t symval,
                                           uintptr_t symsize);
backtrace_state* backtrace_create_state(const char* filename, int threaded, backtrace_error_callback error_callback,
                                        void* data);
int backtrace_pcinfo(backtrace_state* state, uintptr_t pc, backtrace_full_callback callback,
                     backtrace_error_callback error_callback, void* data);
int backtrace_syminfo(backtrace_state* state, uintptr_t addr, backtrace_syminfo_callback callback,
                      backtrace_error_callback error_callback, void* data);
}
#endif

#include <cstdio>
#include <mutex>
#include <string>
#include <unordered_map>

#include "internal.h"
#include "objrt/register.h"
#include "objrt/stacktrace.h"

namespace objrt::stacktrace
{
namespace
{
struct CaptureState
{
    std::vector<uintptr_t>* out;
    int skip;
    int max;
};

_Unwind_Reason_Code OnFrame(_Unwind_Context* context, void* arg)
{
    auto* s = static_cast<CaptureState*>(arg);
    uintptr_t pc = _Unwind_GetIP(context);
    if (pc == 0)
        return _URC_END_OF_STACK;
    if (s->skip > 0)
    {
        --s->skip;
        return _URC_NO_REASON;
    }
    s->out->push_back(pc);
    return static_cast<int>(s->out->size()) >= s->max ? _URC_END_OF_STACK : _URC_NO_REASON;
}

std::mutex& Mutex()
{
    static auto* m = new std::mutex();
    return *m;
}

backtrace_state* State()
{
    static backtrace_state* state = backtrace_create_state(nullptr, 1, [](void*, const char*, int) {}, nullptr);
    return state;
}

struct PcFrames
{
    std::vector<Frame> frames;
    uintptr_t pc;
};

int OnPcInfo(void* data, uintptr_t, const char* file, int line, const char* function)
{
    auto* p = static_cast<PcFrames*>(data);
    Frame f;
    f.pc = p->pc;
    if (function)
        f.function = detail::Demangle(function);
    if (file)
        f.file = file;
    f.line = line;
    p->frames.push_back(std::move(f));
    return 0;
}

void OnSymInfo(void* data, uintptr_t, const char* symname, uintptr_t, uintptr_t)
{
    auto* p = static_cast<PcFrames*>(data);
    if (symname && p->frames.size() == 1 && p->frames[0].function.empty())
        p->frames[0].function = detail::Demangle(symname);
}

// Splits "ns::Class::Method(params) const [clone .actor]" into the qualified
// name and the parameter list.
bool SplitFunction(const std::string& full, std::string& qualified, std::string& params)
{
    int depth = 0;
    for (std::size_t i = 0; i < full.size(); ++i)
    {
        char c = full[i];
        if (c == '<')
            ++depth;
        else if (c == '>')
            --depth;
        else if (c == '(' && depth == 0)
        {
            // "(anonymous namespace)" is part of a name.
            if (full.compare(i, 21, "(anonymous namespace)") == 0)
            {
                i += 20;
                continue;
            }
            qualified = full.substr(0, i);
            int pd = 0;
            for (std::size_t j = i; j < full.size(); ++j)
            {
                if (full[j] == '(')
                    ++pd;
                else if (full[j] == ')' && --pd == 0)
                {
                    params = full.substr(i + 1, j - i - 1);
                    return true;
                }
            }
            return false;
        }
    }
    qualified = full;
    params.clear();
    return true;
}

std::vector<std::string> SplitParams(const std::string& params)
{
    std::vector<std::string> out;
    int depth = 0;
    std::size_t start = 0;
    for (std::size_t i = 0; i <= params.size(); ++i)
    {
        if (i == params.size() || (params[i] == ',' && depth == 0))
        {
            std::string p = params.substr(start, i - start);
            std::size_t b = p.find_first_not_of(' ');
            if (b != std::string::npos)
                out.push_back(p.substr(b));
            start = i + 1;
        }
        else if (params[i] == '<' || params[i] == '(')
            ++depth;
        else if (params[i] == '>' || params[i] == ')')
            --depth;
    }
    return out;
}

std::string ShortTypeName(std::string cpp)
{
    for (const char* suffix : {" const&", "&", " const", "*"})
    {
        std::size_t n = std::string(suffix).size();
        if (cpp.size() > n && cpp.compare(cpp.size() - n, n, suffix) == 0)
            cpp.resize(cpp.size() - n);
    }
    if (cpp.rfind("objrt::Ref<", 0) == 0 && cpp.back() == '>')
        cpp = cpp.substr(11, cpp.size() - 12);
    static const std::unordered_map<std::string, std::string> primitives = {
        {"int", "Int32"}, {"unsigned int", "UInt32"}, {"long", "Int64"}, {"unsigned long", "UInt64"},
        {"short", "Int16"}, {"unsigned short", "UInt16"}, {"signed char", "SByte"}, {"unsigned char", "Byte"},
        {"float", "Single"}, {"double", "Double"}, {"bool", "Boolean"}, {"objrt::Bool", "Boolean"},
        {"char16_t", "Char"}, {"void*", "IntPtr"}};
    auto it = primitives.find(cpp);
    if (it != primitives.end())
        return it->second;
    if (ClassInfo* k = ClassFromCppName(cpp))
        return k->name;
    std::size_t colon = cpp.rfind("::");
    return colon == std::string::npos ? cpp : cpp.substr(colon + 2);
}

void ToManaged(Frame& f)
{
    std::string qualified, params;
    if (f.function.empty() || !SplitFunction(f.function, qualified, params))
        return;
    std::size_t colon = qualified.rfind("::");
    if (colon == std::string::npos)
        return;
    ClassInfo* k = ClassFromCppName(qualified.substr(0, colon));
    if (k == nullptr)
        return;
    f.klass = k;
    f.method = qualified.substr(colon + 2);
    if (f.method == "ctor")
        f.method = ".ctor";
    std::string shortParams;
    for (const std::string& p : SplitParams(params))
    {
        if (p == "void")
            continue;
        if (!shortParams.empty())
            shortParams += ",";
        shortParams += ShortTypeName(p);
    }
    f.params = shortParams;
}

const std::vector<Frame>& FramesFor(uintptr_t pc)
{
    static auto* cache = new std::unordered_map<uintptr_t, std::vector<Frame>>();
    auto it = cache->find(pc);
    if (it != cache->end())
        return it->second;
    PcFrames p;
    p.pc = pc;
    // Return addresses point after the call; look up the call itself.
    backtrace_pcinfo(State(), pc - 1, &OnPcInfo, [](void*, const char*, int) {}, &p);
    if (p.frames.empty())
        p.frames.push_back(Frame{pc, {}, {}, 0, nullptr, {}, {}});
    if (p.frames.size() == 1 && p.frames[0].function.empty())
        backtrace_syminfo(State(), pc - 1, &OnSymInfo, [](void*, const char*, int) {}, &p);
    for (Frame& f : p.frames)
        ToManaged(f);
    return cache->emplace(pc, std::move(p.frames)).first->second;
}
}

std::vector<uintptr_t> Capture(int skip, int maxFrames)
{
    std::vector<uintptr_t> pcs;
    pcs.reserve(static_cast<std::size_t>(maxFrames));
    CaptureState s{&pcs, skip + 1, maxFrames};
    _Unwind_Backtrace(&OnFrame, &s);
    return pcs;
}

std::vector<Frame> Symbolize(const std::vector<uintptr_t>& pcs)
{
    std::lock_guard<std::mutex> lock(Mutex());
    std::vector<Frame> out;
    for (uintptr_t pc : pcs)
        for (const Frame& f : FramesFor(pc))
            out.push_back(f);
    return out;
}

std::string FormatManaged(const std::vector<uintptr_t>& pcs)
{
    std::string out;
    for (const Frame& f : Symbolize(pcs))
    {
        if (f.klass == nullptr)
            continue;
        out += "  at " + f.klass->FullName() + "." + f.method + " (" + f.params + ") [0x00000] in ";
        out += f.file.empty() ? std::string("<unknown>") : f.file;
        out += ":" + std::to_string(f.line) + "\n";
    }
    return out;
}

std::string CurrentManaged(int skip)
{
    return FormatManaged(Capture(skip + 1));
}
}
