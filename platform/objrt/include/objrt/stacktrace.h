#pragma once
// Stack capture and symbolisation (GCC's libbacktrace): cheap capture of
// return addresses, lazy symbolisation with file, line and inline frames.
#include <cstdint>
#include <string>
#include <vector>

namespace objrt
{
class ClassInfo;

namespace stacktrace
{
struct Frame
{
    uintptr_t pc = 0;
    std::string function;   // demangled C++ name ("game::Task::DoTask(int)")
    std::string file;       // as the build recorded it (repo-relative)
    int line = 0;
    // The managed form, when the function belongs to a registered class.
    ClassInfo* klass = nullptr;
    std::string method;     // "DoTask"
    std::string params;     // "Int32,String"
};

// Return addresses of the calling thread, innermost first, after skipping
// `skip` frames of the caller's own.
std::vector<uintptr_t> Capture(int skip = 0, int maxFrames = 64);
// Whether any of the addresses can lie in a managed method (inlined ones included).
// False only when each lies outside the executable's functions or in a function that
// names none of the registered classes' outermost C++ scopes; true when the
// executable's symbols cannot be read. Cheap: no debug information is read.
bool MayHoldManagedFrames(const std::vector<uintptr_t>& pcs);
// The addresses that can lie in managed methods, by the same test, in their order: the
// only ones a trace of managed frames needs to look up in the debug information.
std::vector<uintptr_t> ManagedCandidates(const std::vector<uintptr_t>& pcs);
// Frames for the addresses, inline frames included. Each address is looked up in the debug
// information once and its frames kept, up to a bound (4 MB): past it the frames kept are
// forgotten and looked up again when asked for. What the
// debug information's reader keeps for later lookups is dropped whole once it holds
// more than a bound (24 MB): later lookups read again what they need.
std::vector<Frame> Symbolize(const std::vector<uintptr_t>& pcs);
// The bytes the reader keeps now, and its bound (tests; 0: the default).
size_t SymbolizerStateBytes();
void SetSymbolizerStateBound(size_t bytes);
// The addresses looked up in the debug information so far, the bytes of the frames kept
// per address, and their bound (tests; 0: the default).
size_t SymbolizerLookups();
// Tests: the frames of one return address as the runtime's own reader of the debug
// information finds them (false: it leaves the address to libbacktrace) or, `own` false,
// as libbacktrace does; neither kept nor given the managed form.
bool ReaderFrames(uintptr_t pc, bool own, std::vector<Frame>& frames);
// Tests and the fuzzing of the reader: the own reader over a module's ELF file as it lies
// in memory (`image`, kept by the caller; `bias` the module's load address), the frames of
// each return address of `pcs` as Symbolize's lookups find them there (the frames of an
// address in no function of its unit unnamed, an empty list where the reader leaves the
// address to libbacktrace). False when the reader does not read the image at all.
bool ImageFrames(const void* image, size_t size, uintptr_t bias, const std::vector<uintptr_t>& pcs,
                 std::vector<std::vector<Frame>>& frames);
// Tests: false leaves every address to libbacktrace (true: the default).
void UseOwnReader(bool use);
// The bytes the own reader keeps of the units it read (past its bound, 8 MB, it forgets
// them after a lookup; what lists a module's units stays), and the bound (tests; 0: the
// default).
size_t ReaderBytes();
void SetReaderBound(size_t bytes);
size_t FrameCacheBytes();
void SetFrameCacheBound(size_t bytes);
// The managed frames only, one line each in the runtime's format:
// "  at Ns.Class.Method (Type,Type) [0x00000] in file:line\n".
std::string FormatManaged(const std::vector<uintptr_t>& pcs);
// The managed frames of the calling thread's stack.
std::string CurrentManaged(int skip = 0);
}
}
