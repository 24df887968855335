// Managed exceptions as C++ exceptions, creation by name and stack traces.
#include <elf.h>
#include <link.h>
#include <execinfo.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <future>
#include <memory>
#include <thread>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>

#include "TestClasses.h"
#include "objrt/reflection.h"
#include "objrt/stacktrace.h"

using namespace objrt_test;
using objrt::ClassOf;

namespace
{
// Which handlers of the hierarchy catch a NullReferenceException.
template <class Catch> bool Catches()
{
    try
    {
        try
        {
            objrt::ThrowNullReference();
        }
        catch (const Catch&)
        {
            return true;
        }
    }
    catch (...)
    {
    }
    return false;
}
}

TEST(Exceptions, TypedCatchFollowsTheManagedHierarchy)
{
    EXPECT_TRUE(Catches<objrt::Thrown<System::NullReferenceException>>());
    EXPECT_TRUE(Catches<objrt::Thrown<System::SystemException>>());
    EXPECT_TRUE(Catches<objrt::Thrown<System::Exception>>());
    EXPECT_TRUE(Catches<objrt::ManagedException>());
    EXPECT_TRUE(Catches<std::exception>());
    EXPECT_FALSE(Catches<objrt::Thrown<System::ArgumentException>>());
    EXPECT_FALSE(Catches<objrt::Thrown<System::InvalidCastException>>());
}

TEST(Exceptions, CarrierKeepsTheObjectAndCopiesShareIt)
{
    std::exception_ptr saved;
    try
    {
        objrt::ThrowInvalidOperation("kept");
    }
    catch (...)
    {
        saved = std::current_exception();
    }
    objrt::gc::Collect();   // only the carrier's handle holds the object
    try
    {
        std::rethrow_exception(saved);
    }
    catch (const objrt::ManagedException& e)
    {
        objrt::ManagedException copy = e;
        EXPECT_EQ(copy.Object(), e.Object());
        EXPECT_EQ(e.Object()->klass(), ClassOf<System::InvalidOperationException>());
        EXPECT_STREQ(e.what(), "System.InvalidOperationException: kept");
    }
}

TEST(Exceptions, CreateByName)
{
    struct Row
    {
        const char* ns;
        const char* name;
        objrt::ClassInfo* expected;
    };
    const Row rows[] = {
        {"System", "ArgumentException", ClassOf<System::ArgumentException>()},
        {"System.IO", "FileNotFoundException", ClassOf<System::IO::FileNotFoundException>()},
        {"System", "NoSuchException", nullptr},
        {"System", "String", nullptr},   // not an exception class
    };
    for (const Row& r : rows)
    {
        Ref<System::Exception> e = objrt::exceptions::CreateByName(nullptr, r.ns, r.name, "msg");
        EXPECT_EQ(e ? e->klass() : nullptr, r.expected) << r.name;
        if (e)
        {
            EXPECT_EQ(e->get_Message()->ToUtf8(), "msg");
        }
    }
    EXPECT_EQ(objrt::New<System::Exception>()->get_Message()->ToUtf8(), "Exception of type 'System.Exception' was thrown.");
}

TEST(Exceptions, FormattedMessagesAreCutToTheBuffer)
{
    std::string longText(6000, 'a');
    try
    {
        objrt::exceptions::RaiseFormatted(nullptr, "System", "ArgumentException", "%s", longText.c_str());
    }
    catch (const objrt::Thrown<System::ArgumentException>& e)
    {
        EXPECT_EQ(e.Object()->_message->Length(), int32_t(objrt::exceptions::kMessageBufferSize - 1));
    }
    // A missing class still raises, as System.Exception.
    EXPECT_THROW(objrt::exceptions::RaiseFormatted(nullptr, "System", "Missing", "x"), objrt::Thrown<System::Exception>);
}

TEST(Exceptions, StackTraceNamesTheRegisteredMethod)
{
    Ref<Animal> a = objrt::New<Animal>();
    System::Object* exc = nullptr;
    objrt::reflection::FindMethod(ClassOf<Animal>(), "ThrowManaged")->Invoke(a.Raw(), nullptr, &exc);
    ASSERT_NE(exc, nullptr);
    auto* e = static_cast<System::Exception*>(exc);
    ASSERT_TRUE(e->_stackTraceIps);
    std::string trace = e->get_StackTrace()->ToUtf8();
    EXPECT_NE(trace.find("  at Zoo.Animal.ThrowManaged () [0x00000] in "), std::string::npos) << trace;
    EXPECT_NE(trace.find("TestClasses.cpp:"), std::string::npos) << trace;
    EXPECT_EQ(trace.find("objrt::"), std::string::npos) << trace;   // runtime frames are dropped

    std::string text = e->ToString()->ToUtf8();
    EXPECT_EQ(text.rfind("System.InvalidOperationException: bad state\n  at ", 0), 0u) << text;
}

TEST(Exceptions, OnlyStacksThroughManagedCodeMayHoldManagedFrames)
{
    using objrt::stacktrace::MayHoldManagedFrames;
    // Raised inside a registered method: the stack captured at the throw holds it.
    Ref<Animal> a = objrt::New<Animal>();
    System::Object* exc = nullptr;
    objrt::reflection::FindMethod(ClassOf<Animal>(), "ThrowManaged")->Invoke(a.Raw(), nullptr, &exc);
    ASSERT_NE(exc, nullptr);
    auto* e = static_cast<System::Exception*>(exc);
    ASSERT_TRUE(e->_stackTraceIps);
    std::vector<uintptr_t> thrown;
    for (int64_t pc : *e->_stackTraceIps.Get())
        thrown.push_back(static_cast<uintptr_t>(pc));
    EXPECT_TRUE(MayHoldManagedFrames(thrown));

    // A return address inside a registered class's method, alone.
    const uintptr_t twice = reinterpret_cast<uintptr_t>(&Animal::Twice) + 1;
    EXPECT_TRUE(MayHoldManagedFrames({twice}));
    // Test code, the test framework, the C library: no managed method anywhere.
    EXPECT_FALSE(MayHoldManagedFrames(objrt::stacktrace::Capture()));
    EXPECT_FALSE(MayHoldManagedFrames({reinterpret_cast<uintptr_t>(&::write) + 1}));
    EXPECT_FALSE(MayHoldManagedFrames({}));
    // Asking again gives the same answers (they are remembered per address).
    EXPECT_TRUE(MayHoldManagedFrames({reinterpret_cast<uintptr_t>(&::write) + 1, twice}));
    // The addresses a trace of managed frames looks up: those, in their order.
    const uintptr_t write = reinterpret_cast<uintptr_t>(&::write) + 1;
    EXPECT_EQ(objrt::stacktrace::ManagedCandidates({write, twice, write, twice}), (std::vector<uintptr_t>{twice, twice}));
    // The managed frames of the throw are all among them.
    EXPECT_EQ(objrt::stacktrace::FormatManaged(objrt::stacktrace::ManagedCandidates(thrown)),
              objrt::stacktrace::FormatManaged(thrown));
}

namespace
{
// Captures both ways a few calls deep: the C library's `backtrace` walks with GCC's
// unwinder, which the capture only replaces for speed.
struct TwoCaptures
{
    std::vector<uintptr_t> ours, skipped;
    std::vector<void*> libc;
};

[[gnu::noinline]] void CaptureBoth(int depth, TwoCaptures& out)
{
    if (depth > 0)
    {
        CaptureBoth(depth - 1, out);
        asm volatile("");   // keeps the call from becoming a jump
        return;
    }
    out.ours = objrt::stacktrace::Capture();
    out.skipped = objrt::stacktrace::Capture(2, 3);
    out.libc.resize(64);
    out.libc.resize(static_cast<std::size_t>(backtrace(out.libc.data(), 64)));
}
}

TEST(Exceptions, CaptureSeesTheSameCallersAsTheSystemUnwinder)
{
    TwoCaptures got;
    CaptureBoth(5, got);
    ASSERT_GT(got.libc.size(), 8u);
    // A sanitizer's interposed `backtrace` adds its own frame on top: compare from the bottom.
    ASSERT_GE(got.libc.size(), got.ours.size());
    const std::size_t extra = got.libc.size() - got.ours.size();
    ASSERT_LE(extra, 1u);
    // Frame 0 is the call site of each capture itself; every caller above it is shared.
    for (std::size_t i = 1; i < got.ours.size(); ++i)
        EXPECT_EQ(got.ours[i], reinterpret_cast<uintptr_t>(got.libc[i + extra])) << "frame " << i;
    // Skipping two frames starts at the third; the count is capped.
    ASSERT_EQ(got.skipped.size(), 3u);
    EXPECT_EQ(got.skipped[0], got.ours[2]);
    EXPECT_EQ(got.skipped[2], got.ours[4]);
    EXPECT_TRUE(objrt::stacktrace::Capture(0, 0).empty());
}

TEST(Exceptions, InnerExceptionsInText)
{
    Ref<System::Exception> inner = objrt::New<System::ArgumentException>(String::NewUtf8("inner"));
    Ref<System::Exception> outer = objrt::New<System::Exception>(String::NewUtf8("outer"), inner);
    EXPECT_EQ(outer->ToString()->ToUtf8(),
              "System.Exception: outer ---> System.ArgumentException: inner\n  --- End of inner exception stack trace ---");
}

namespace
{
// The file offset of the program's first debug section, where the symboliser's view of
// its debug information starts (page-aligned); 0 when the program has none.
uint64_t DebugSectionsStart()
{
    std::ifstream in("/proc/self/exe", std::ios::binary);
    std::stringstream all;
    all << in.rdbuf();
    const std::string file = all.str();
    Elf64_Ehdr header;
    if (file.size() < sizeof header)
        return 0;
    std::memcpy(&header, file.data(), sizeof header);
    if (header.e_shoff + uint64_t{header.e_shnum} * sizeof(Elf64_Shdr) > file.size() ||
        header.e_shstrndx >= header.e_shnum)
        return 0;
    auto section = [&](size_t i) {
        Elf64_Shdr s;
        std::memcpy(&s, file.data() + header.e_shoff + i * sizeof(Elf64_Shdr), sizeof s);
        return s;
    };
    const Elf64_Shdr names = section(header.e_shstrndx);
    uint64_t start = 0;
    for (size_t i = 0; i < header.e_shnum; ++i)
    {
        const Elf64_Shdr s = section(i);
        if (names.sh_offset + s.sh_name >= file.size())
            continue;
        const char* name = file.data() + names.sh_offset + s.sh_name;
        if (std::strncmp(name, ".debug_", 7) == 0 && std::strcmp(name, ".debug_aranges") != 0 &&
            (start == 0 || s.sh_offset < start))
            start = s.sh_offset;
    }
    const uint64_t page = static_cast<uint64_t>(sysconf(_SC_PAGESIZE));
    return start / page * page;
}

// The resident kilobytes of the program's mappings of its own file that `picks(from, to,
// offset)` chooses; -1 when there is none. `picks` also learns the file's size.
template <class Picks>
long ResidentKilobytesOfMappings(Picks picks)
{
    char exe[4096];
    const ssize_t n = readlink("/proc/self/exe", exe, sizeof exe - 1);
    if (n <= 0)
        return -1;
    const std::string path(exe, static_cast<size_t>(n));
    struct stat info = {};
    if (stat(path.c_str(), &info) != 0)
        return -1;
    std::ifstream smaps("/proc/self/smaps");
    long total = -1;
    bool ours = false;
    for (std::string line; std::getline(smaps, line);)
    {
        unsigned long long from = 0, to = 0, at = 0;
        char perms[8] = {};
        int consumed = 0;
        if (std::sscanf(line.c_str(), "%llx-%llx %7s %llx %*s %*s%n", &from, &to, perms, &at, &consumed) == 4)
        {
            const size_t name = line.find_first_not_of(' ', static_cast<size_t>(consumed));
            ours = picks(from, to, at, static_cast<unsigned long long>(info.st_size)) && name != std::string::npos &&
                   line.compare(name, std::string::npos, path) == 0;
            continue;
        }
        long kilobytes = 0;
        if (ours && std::sscanf(line.c_str(), "Rss: %ld kB", &kilobytes) == 1)
            total = (total < 0 ? 0 : total) + kilobytes;
    }
    return total;
}

// The resident kilobytes of the program's mappings that start at `offset` of its file; -1
// when there is none.
long ResidentKilobytesAt(uint64_t offset)
{
    return ResidentKilobytesOfMappings(
        [offset](unsigned long long, unsigned long long, unsigned long long at, unsigned long long) {
            return at == offset;
        });
}

// The resident kilobytes of the program's mappings of its whole file (from its start, at
// least as long as the file); -1 when there is none.
long ResidentKilobytesOfWholeFileMappings()
{
    return ResidentKilobytesOfMappings(
        [](unsigned long long from, unsigned long long to, unsigned long long at, unsigned long long size) {
            return at == 0 && to - from >= size;
        });
}

// Two functions of the program whose return addresses are looked up one after the other.
[[gnu::noinline]] std::vector<uintptr_t> CaptureHere()
{
    std::vector<uintptr_t> pcs = objrt::stacktrace::Capture(0, 1);
    asm volatile("");
    return pcs;
}

[[gnu::noinline]] std::vector<uintptr_t> CaptureThere()
{
    // Another body than CaptureHere's, so that the linker does not fold the two.
    std::vector<uintptr_t> pcs = objrt::stacktrace::Capture(0, 2);
    asm volatile("");
    pcs.resize(std::min<size_t>(pcs.size(), 1));
    return pcs;
}

// Three more, looked up by one test only (the addresses above may be known already).
[[gnu::noinline]] std::vector<uintptr_t> CaptureFirstElsewhere()
{
    std::vector<uintptr_t> pcs = objrt::stacktrace::Capture(0, 3);
    asm volatile("");
    pcs.resize(std::min<size_t>(pcs.size(), 1));
    return pcs;
}

[[gnu::noinline]] std::vector<uintptr_t> CaptureSecondElsewhere()
{
    std::vector<uintptr_t> pcs = objrt::stacktrace::Capture(0, 4);
    asm volatile("");
    pcs.resize(std::min<size_t>(pcs.size(), 1));
    return pcs;
}

[[gnu::noinline]] std::vector<uintptr_t> CaptureThirdElsewhere()
{
    std::vector<uintptr_t> pcs = objrt::stacktrace::Capture(0, 5);
    asm volatile("");
    pcs.resize(std::min<size_t>(pcs.size(), 1));
    return pcs;
}

bool NamesThisFile(const std::vector<objrt::stacktrace::Frame>& frames, const char* function)
{
    for (const objrt::stacktrace::Frame& f : frames)
        if (f.function.find(function) != std::string::npos && f.file.find("exceptions_test.cpp") != std::string::npos &&
            f.line > 0)
            return true;
    return false;
}
} // namespace

// Symbolising reads nearly all of a module's debug information (its first lookup builds
// the address map of every unit); the pages are given back once the trace is made, and a
// later lookup still finds its functions, files and lines.
TEST(Exceptions, SymbolisedTracesKeepNoDebugInformationResident)
{
    const uint64_t debug = DebugSectionsStart();
    ASSERT_GT(debug, 0u) << "the program has no debug information";
    const std::vector<uintptr_t> here = CaptureHere();
    ASSERT_EQ(here.size(), 1u);
    // Read through libbacktrace's view of the debug sections or the own reader's view of
    // the whole file: neither keeps pages.
    auto resident = [&] {
        const long view = ResidentKilobytesAt(debug), whole = ResidentKilobytesOfWholeFileMappings();
        return view < 0 && whole < 0 ? -1 : std::max(view, 0L) + std::max(whole, 0L);
    };
    EXPECT_TRUE(NamesThisFile(objrt::stacktrace::Symbolize(here), "CaptureHere"));
    EXPECT_EQ(resident(), 0);

    const std::vector<uintptr_t> there = CaptureThere();
    ASSERT_EQ(there.size(), 1u);
    EXPECT_TRUE(NamesThisFile(objrt::stacktrace::Symbolize(there), "CaptureThere"));
    EXPECT_EQ(resident(), 0);
    // Known addresses are answered from what was kept.
    EXPECT_TRUE(NamesThisFile(objrt::stacktrace::Symbolize(here), "CaptureHere"));
}

// Telling managed frames apart reads the function names of the program's symbol table,
// from a view of its whole file kept for later verdicts: the pages read are given back
// once a trace's addresses are judged, and later verdicts stay right.
TEST(Exceptions, JudgingManagedFramesKeepsNoSymbolTablePagesResident)
{
    using objrt::stacktrace::MayHoldManagedFrames;
    const uintptr_t twice = reinterpret_cast<uintptr_t>(&Animal::Twice) + 1;
    const uintptr_t write = reinterpret_cast<uintptr_t>(&::write) + 1;
    EXPECT_TRUE(MayHoldManagedFrames({twice}));
    ASSERT_GE(ResidentKilobytesOfWholeFileMappings(), 0) << "the symbol table is read from a view of the file";
    EXPECT_EQ(ResidentKilobytesOfWholeFileMappings(), 0);
    // A function not judged before: its name is read again, then given back.
    const std::vector<uintptr_t> here = objrt::stacktrace::Capture();
    EXPECT_FALSE(MayHoldManagedFrames(here));
    EXPECT_EQ(ResidentKilobytesOfWholeFileMappings(), 0);
    EXPECT_EQ(objrt::stacktrace::ManagedCandidates({write, twice}), (std::vector<uintptr_t>{twice}));
    EXPECT_EQ(ResidentKilobytesOfWholeFileMappings(), 0);
}

// The reader's kept state is dropped whole past its bound, and a lookup after a drop
// reads again what it needs: functions, files and lines stay right, and what it keeps
// under the default bound stays.
TEST(Exceptions, TheSymbolisersStateIsDroppedPastItsBoundAndLookupsStayRight)
{
    ASSERT_GT(DebugSectionsStart(), 0u) << "the program has no debug information";
    const std::vector<uintptr_t> first = CaptureFirstElsewhere();
    const std::vector<uintptr_t> second = CaptureSecondElsewhere();
    const std::vector<uintptr_t> third = CaptureThirdElsewhere();
    ASSERT_EQ(first.size(), 1u);
    ASSERT_EQ(second.size(), 1u);
    ASSERT_EQ(third.size(), 1u);
    // libbacktrace's state: every address is left to it.
    objrt::stacktrace::UseOwnReader(false);
    objrt::stacktrace::SetSymbolizerStateBound(1);
    EXPECT_TRUE(NamesThisFile(objrt::stacktrace::Symbolize(first), "CaptureFirstElsewhere"));
    EXPECT_EQ(objrt::stacktrace::SymbolizerStateBytes(), 0u) << "dropped past the bound";
    EXPECT_TRUE(NamesThisFile(objrt::stacktrace::Symbolize(second), "CaptureSecondElsewhere"));
    EXPECT_EQ(objrt::stacktrace::SymbolizerStateBytes(), 0u);
    EXPECT_TRUE(NamesThisFile(objrt::stacktrace::Symbolize(first), "CaptureFirstElsewhere"))
        << "known addresses stay known";
    objrt::stacktrace::SetSymbolizerStateBound(0);
    EXPECT_TRUE(NamesThisFile(objrt::stacktrace::Symbolize(third), "CaptureThirdElsewhere"));
    EXPECT_GT(objrt::stacktrace::SymbolizerStateBytes(), 0u) << "kept under the default bound";
    objrt::stacktrace::UseOwnReader(true);
}

namespace
{
// The executable ranges of the program and of the runtime's library.
std::vector<std::pair<uintptr_t, uintptr_t>> OwnCode()
{
    std::vector<std::pair<uintptr_t, uintptr_t>> ranges;
    Dl_info runtime{};
    void* inRuntime = dlsym(RTLD_DEFAULT, "backtrace_qsort");
    if (inRuntime == nullptr || dladdr(inRuntime, &runtime) == 0)
        return ranges;
    struct Search
    {
        const void* runtimeBase;
        std::vector<std::pair<uintptr_t, uintptr_t>>* out;
    } search{runtime.dli_fbase, &ranges};
    dl_iterate_phdr(
        [](dl_phdr_info* info, size_t, void* p) {
            auto* s = static_cast<Search*>(p);
            const bool program = info->dlpi_name == nullptr || info->dlpi_name[0] == '\0';
            bool runtimeModule = false;
            for (int i = 0; i < info->dlpi_phnum; ++i)
            {
                const ElfW(Phdr)& segment = info->dlpi_phdr[i];
                const uintptr_t start = info->dlpi_addr + segment.p_vaddr;
                if (segment.p_type == PT_LOAD && reinterpret_cast<uintptr_t>(s->runtimeBase) >= start &&
                    reinterpret_cast<uintptr_t>(s->runtimeBase) - start < segment.p_memsz)
                    runtimeModule = true;
            }
            if (info->dlpi_addr == reinterpret_cast<uintptr_t>(s->runtimeBase))
                runtimeModule = true;
            if (!program && !runtimeModule)
                return 0;
            for (int i = 0; i < info->dlpi_phnum; ++i)
            {
                const ElfW(Phdr)& segment = info->dlpi_phdr[i];
                if (segment.p_type == PT_LOAD && (segment.p_flags & PF_X))
                    s->out->push_back({info->dlpi_addr + segment.p_vaddr,
                                       info->dlpi_addr + segment.p_vaddr + segment.p_memsz});
            }
            return 0;
        },
        &search);
    return ranges;
}
}

// The runtime's own reader of the debug information gives the frames libbacktrace gives
// (functions, inlined calls, files and lines) for addresses all over the program's and
// the runtime's code, and answers for nearly all of them.
TEST(Exceptions, TheOwnReaderFindsTheFramesLibbacktraceFinds)
{
    ASSERT_GT(DebugSectionsStart(), 0u) << "the program has no debug information";
    const auto ranges = OwnCode();
    ASSERT_FALSE(ranges.empty());
    size_t bytes = 0;
    for (const auto& [start, end] : ranges)
        bytes += end - start;
    const size_t stride = std::max<size_t>(1, bytes / 6000) | 1;
    size_t asked = 0, answered = 0, inlined = 0, mismatches = 0;
    for (const auto& [start, end] : ranges)
        for (uintptr_t pc = start + 1; pc < end; pc += stride)
        {
            ++asked;
            std::vector<objrt::stacktrace::Frame> own, theirs;
            if (!objrt::stacktrace::ReaderFrames(pc, true, own))
                continue;
            ++answered;
            objrt::stacktrace::ReaderFrames(pc, false, theirs);
            inlined += own.size() > 1;
            bool same = own.size() == theirs.size();
            for (size_t i = 0; same && i < own.size(); ++i)
                same = own[i].pc == theirs[i].pc && own[i].function == theirs[i].function &&
                       own[i].file == theirs[i].file && own[i].line == theirs[i].line;
            if (!same && ++mismatches <= 5)
            {
                std::string text;
                for (const auto* frames : {&own, &theirs})
                {
                    text += frames == &own ? "own:\n" : "libbacktrace:\n";
                    for (const auto& f : *frames)
                        text += "  " + f.function + " at " + f.file + ":" + std::to_string(f.line) + "\n";
                }
                ADD_FAILURE() << "at 0x" << std::hex << pc << "\n" << text;
            }
        }
    EXPECT_EQ(mismatches, 0u);
    // Not answered: the bytes between functions, code without debug information.
    EXPECT_GT(answered, asked * 3 / 4) << answered << " of " << asked;
    EXPECT_GT(inlined, 0u) << "some addresses lie in inlined calls";
}

// What the own reader keeps of the units it read stays under its bound over addresses
// all over the program's code (counted, not timed), and what it finds stays right.
TEST(Exceptions, TheOwnReaderKeepsWhatItReadUnderItsBound)
{
    using objrt::stacktrace::ReaderBytes;
    ASSERT_GT(DebugSectionsStart(), 0u) << "the program has no debug information";
    const std::vector<uintptr_t> here = CaptureHere();
    ASSERT_EQ(here.size(), 1u);
    std::vector<objrt::stacktrace::Frame> expected;
    ASSERT_TRUE(objrt::stacktrace::ReaderFrames(here[0], true, expected));
    // A bound of one byte: every unit is forgotten after its lookup; what stays lists the
    // modules' units.
    objrt::stacktrace::SetReaderBound(1);
    std::vector<objrt::stacktrace::Frame> frames;
    objrt::stacktrace::ReaderFrames(here[0], true, frames);
    const size_t listing = ReaderBytes();
    const size_t bound = listing + 256 * 1024;
    objrt::stacktrace::SetReaderBound(bound);
    const auto ranges = OwnCode();
    ASSERT_FALSE(ranges.empty());
    size_t bytes = 0;
    for (const auto& [start, end] : ranges)
        bytes += end - start;
    const size_t stride = std::max<size_t>(1, bytes / 3000) | 1;
    size_t largest = 0, answered = 0;
    for (const auto& [start, end] : ranges)
        for (uintptr_t pc = start + 1; pc < end; pc += stride)
        {
            answered += objrt::stacktrace::ReaderFrames(pc, true, frames);
            largest = std::max(largest, ReaderBytes());
            ASSERT_LE(ReaderBytes(), bound);
        }
    EXPECT_GT(answered, 0u);
    EXPECT_GT(largest, listing) << "units are kept up to the bound";
    ASSERT_TRUE(objrt::stacktrace::ReaderFrames(here[0], true, frames));
    ASSERT_EQ(frames.size(), expected.size());
    for (size_t i = 0; i < frames.size(); ++i)
    {
        EXPECT_EQ(frames[i].function, expected[i].function);
        EXPECT_EQ(frames[i].file, expected[i].file);
        EXPECT_EQ(frames[i].line, expected[i].line);
    }
    objrt::stacktrace::SetReaderBound(0);
}

// An address of a module the own reader reads that it leaves to libbacktrace (code in no
// unit, say) is symbolised by libbacktrace, whose state goes once the trace is made.
TEST(Exceptions, LibbacktracesStateForAnAddressTheOwnReaderLeavesGoesAfterTheTrace)
{
    ASSERT_GT(DebugSectionsStart(), 0u) << "the program has no debug information";
    const std::vector<uintptr_t> here = CaptureHere();
    std::vector<objrt::stacktrace::Frame> frames;
    ASSERT_TRUE(objrt::stacktrace::ReaderFrames(here[0], true, frames)) << "the program is read by the own reader";
    // The first address, in steps no other test takes, that the own reader leaves.
    uintptr_t left = 0;
    for (const auto& [start, end] : OwnCode())
    {
        for (uintptr_t pc = start + 3; pc < end && left == 0; pc += 997)
            if (!objrt::stacktrace::ReaderFrames(pc, true, frames))
                left = pc;
        if (left != 0)
            break;
    }
    ASSERT_NE(left, 0u) << "every address was read by the own reader";
    std::vector<objrt::stacktrace::Frame> expected;
    objrt::stacktrace::ReaderFrames(left, false, expected);
    objrt::stacktrace::SetSymbolizerStateBound(0);
    const std::vector<objrt::stacktrace::Frame> found = objrt::stacktrace::Symbolize({left});
    EXPECT_EQ(objrt::stacktrace::SymbolizerStateBytes(), 0u) << "libbacktrace's state was dropped";
    ASSERT_EQ(found.size(), expected.size());
    for (size_t i = 0; i < found.size(); ++i)
    {
        EXPECT_EQ(found[i].function, expected[i].function);
        EXPECT_EQ(found[i].file, expected[i].file);
        EXPECT_EQ(found[i].line, expected[i].line);
    }
}

// An address is looked up in the debug information once: a trace asked for again, or an
// address repeated in a trace, is answered from the frames kept.
TEST(Exceptions, EachAddressIsLookedUpInTheDebugInformationOnce)
{
    using objrt::stacktrace::Symbolize;
    using objrt::stacktrace::SymbolizerLookups;
    const std::vector<uintptr_t> here = CaptureHere();
    const std::vector<uintptr_t> there = CaptureThere();
    ASSERT_EQ(here.size(), 1u);
    ASSERT_EQ(there.size(), 1u);
    // Addresses no earlier test asked for: the first line of this test's own code.
    const std::vector<uintptr_t> fresh = objrt::stacktrace::Capture(0, 3);
    ASSERT_FALSE(fresh.empty());
    const size_t before = SymbolizerLookups();
    const std::vector<objrt::stacktrace::Frame> first = Symbolize(fresh);
    const size_t afterFirst = SymbolizerLookups();
    EXPECT_GE(afterFirst - before, 1u);
    EXPECT_LE(afterFirst - before, fresh.size());
    std::vector<uintptr_t> repeated = fresh;
    repeated.insert(repeated.end(), fresh.begin(), fresh.end());
    const std::vector<objrt::stacktrace::Frame> again = Symbolize(repeated);
    EXPECT_EQ(SymbolizerLookups(), afterFirst) << "known addresses are not looked up again";
    ASSERT_EQ(again.size(), 2 * first.size());
    for (size_t i = 0; i < again.size(); ++i)
    {
        const objrt::stacktrace::Frame& a = again[i];
        const objrt::stacktrace::Frame& b = first[i % first.size()];
        EXPECT_EQ(a.pc, b.pc);
        EXPECT_EQ(a.function, b.function);
        EXPECT_EQ(a.file, b.file);
        EXPECT_EQ(a.line, b.line);
    }
    // Two known functions' addresses, each asked for twice in one trace: at most one lookup each.
    Symbolize(here);
    Symbolize(there);
    const size_t known = SymbolizerLookups();
    EXPECT_TRUE(NamesThisFile(Symbolize({here[0], there[0], here[0], there[0]}), "CaptureThere"));
    EXPECT_EQ(SymbolizerLookups(), known);
}

// The frames kept per address stay under their bound however many addresses are asked
// for; past it the frames are looked up again, and the same.
TEST(Exceptions, TheFramesKeptPerAddressStayUnderTheirBound)
{
    using objrt::stacktrace::FrameCacheBytes;
    using objrt::stacktrace::Symbolize;
    using objrt::stacktrace::SymbolizerLookups;
    const std::vector<uintptr_t> here = CaptureHere();
    ASSERT_EQ(here.size(), 1u);
    const std::vector<objrt::stacktrace::Frame> expected = Symbolize(here);
    ASSERT_TRUE(NamesThisFile(expected, "CaptureHere"));
    // Whatever earlier lookups kept is forgotten first (a bound of one byte keeps nothing
    // but the last address's frames).
    objrt::stacktrace::SetFrameCacheBound(1);
    constexpr size_t kBound = 16 * 1024;
    objrt::stacktrace::SetFrameCacheBound(kBound);
    EXPECT_EQ(FrameCacheBytes(), 0u);
    Symbolize(here);
    // Distinct addresses of the program's code (every 4th byte from this test's helpers on).
    const uintptr_t start = reinterpret_cast<uintptr_t>(&CaptureHere);
    size_t largest = 0;
    size_t asked = 0;
    const size_t lookupsBefore = SymbolizerLookups();
    for (uintptr_t pc = start + 1; pc < start + 1 + 4 * 2000; pc += 4)
    {
        if (pc == here[0])
            continue;
        Symbolize({pc});
        ++asked;
        largest = std::max(largest, FrameCacheBytes());
    }
    EXPECT_LE(largest, kBound);
    EXPECT_GT(largest, kBound / 2) << "frames are kept up to the bound";
    EXPECT_EQ(SymbolizerLookups() - lookupsBefore, asked) << "each new address is looked up once";
    // The first address was forgotten on the way: looked up again, with the same frames.
    const size_t lookups = SymbolizerLookups();
    const std::vector<objrt::stacktrace::Frame> again = Symbolize(here);
    EXPECT_EQ(SymbolizerLookups(), lookups + 1);
    ASSERT_EQ(again.size(), expected.size());
    for (size_t i = 0; i < again.size(); ++i)
    {
        EXPECT_EQ(again[i].function, expected[i].function);
        EXPECT_EQ(again[i].file, expected[i].file);
        EXPECT_EQ(again[i].line, expected[i].line);
    }
    objrt::stacktrace::SetFrameCacheBound(0);
}

// The own reader over the program's file read into memory answers as it does over the
// file it reads from disk, for addresses all over the program's code.
TEST(Exceptions, TheOwnReaderReadsAModulesFileFromMemoryAsFromDisk)
{
    ASSERT_GT(DebugSectionsStart(), 0u) << "the program has no debug information";
    std::ifstream in("/proc/self/exe", std::ios::binary);
    std::stringstream all;
    all << in.rdbuf();
    const std::string file = all.str();
    uintptr_t bias = 0;
    std::vector<std::pair<uintptr_t, uintptr_t>> code;
    struct Program
    {
        uintptr_t* bias;
        std::vector<std::pair<uintptr_t, uintptr_t>>* code;
    } program{&bias, &code};
    dl_iterate_phdr(
        [](dl_phdr_info* info, size_t, void* p) {
            auto* s = static_cast<Program*>(p);
            *s->bias = info->dlpi_addr;
            for (int i = 0; i < info->dlpi_phnum; ++i)
                if (info->dlpi_phdr[i].p_type == PT_LOAD && (info->dlpi_phdr[i].p_flags & PF_X))
                    s->code->push_back({info->dlpi_addr + info->dlpi_phdr[i].p_vaddr,
                                        info->dlpi_addr + info->dlpi_phdr[i].p_vaddr + info->dlpi_phdr[i].p_memsz});
            return 1; // the program is the first module
        },
        &program);
    ASSERT_FALSE(code.empty());
    std::vector<uintptr_t> pcs = CaptureHere();
    for (const auto& [start, end] : code)
        for (uintptr_t pc = start + 1; pc < end; pc += std::max<size_t>(1, (end - start) / 2000) | 1)
            pcs.push_back(pc);
    std::vector<std::vector<objrt::stacktrace::Frame>> frames;
    ASSERT_TRUE(objrt::stacktrace::ImageFrames(file.data(), file.size(), bias, pcs, frames));
    ASSERT_EQ(frames.size(), pcs.size());
    size_t answered = 0, mismatches = 0;
    for (size_t i = 0; i < pcs.size(); ++i)
    {
        std::vector<objrt::stacktrace::Frame> disk;
        const bool found = objrt::stacktrace::ReaderFrames(pcs[i], true, disk);
        answered += !frames[i].empty();
        // From disk an address in no function is named from the symbol table, or left.
        if (!found || (disk.size() == 1 && frames[i].size() == 1 && frames[i][0].function.empty()))
            continue;
        bool same = disk.size() == frames[i].size();
        for (size_t j = 0; same && j < disk.size(); ++j)
            same = disk[j].pc == frames[i][j].pc && disk[j].function == frames[i][j].function &&
                   disk[j].file == frames[i][j].file && disk[j].line == frames[i][j].line;
        if (!same && ++mismatches <= 5)
            ADD_FAILURE() << "at 0x" << std::hex << pcs[i];
    }
    EXPECT_EQ(mismatches, 0u);
    EXPECT_FALSE(frames[0].empty()) << "the test's own function is found";
    EXPECT_GT(answered, pcs.size() / 2) << answered << " of " << pcs.size();
}

namespace
{
// Little-endian DWARF bytes.
struct Dwarf
{
    std::vector<uint8_t> bytes;
    Dwarf& U8(uint64_t v) { bytes.push_back(static_cast<uint8_t>(v)); return *this; }
    Dwarf& Fixed(uint64_t v, int n)
    {
        for (int i = 0; i < n; ++i)
            U8(v >> (8 * i));
        return *this;
    }
    Dwarf& Uleb(uint64_t v)
    {
        do
            U8((v & 0x7f) | (v >= 0x80 ? 0x80 : 0));
        while ((v >>= 7) != 0);
        return *this;
    }
    Dwarf& Sleb(int64_t v)
    {
        while (true)
        {
            const uint8_t b = v & 0x7f;
            v >>= 6;
            if (v == 0 || v == -1)
                return U8(b);
            v >>= 1;
            U8(b | 0x80);
        }
    }
    Dwarf& Text(const std::string& s) { bytes.insert(bytes.end(), s.begin(), s.end()); return U8(0); }
    Dwarf& Append(const Dwarf& d) { bytes.insert(bytes.end(), d.bytes.begin(), d.bytes.end()); return *this; }
    size_t Size() const { return bytes.size(); }
};

// An ELF file of the given sections, laid out as objcopy lays out a file of debug sections.
std::vector<uint8_t> ElfOf(const std::vector<std::pair<std::string, Dwarf>>& sections)
{
    std::string names(1, '\0');
    std::vector<uint8_t> image(sizeof(Elf64_Ehdr));
    std::vector<Elf64_Shdr> headers(1);
    for (const auto& [name, data] : sections)
    {
        Elf64_Shdr s{};
        s.sh_name = static_cast<uint32_t>(names.size());
        names += name + '\0';
        s.sh_type = SHT_PROGBITS;
        s.sh_offset = image.size();
        s.sh_size = data.Size();
        image.insert(image.end(), data.bytes.begin(), data.bytes.end());
        headers.push_back(s);
    }
    Elf64_Shdr strtab{};
    strtab.sh_name = static_cast<uint32_t>(names.size());
    names += std::string(".shstrtab") + '\0';
    strtab.sh_type = SHT_STRTAB;
    strtab.sh_offset = image.size();
    strtab.sh_size = names.size();
    image.insert(image.end(), names.begin(), names.end());
    headers.push_back(strtab);
    Elf64_Ehdr header{};
    std::memcpy(header.e_ident, ELFMAG, SELFMAG);
    header.e_ident[EI_CLASS] = ELFCLASS64;
    header.e_ident[EI_DATA] = ELFDATA2LSB;
    header.e_shentsize = sizeof(Elf64_Shdr);
    header.e_shoff = image.size();
    header.e_shnum = static_cast<uint16_t>(headers.size());
    header.e_shstrndx = static_cast<uint16_t>(headers.size() - 1);
    std::memcpy(image.data(), &header, sizeof header);
    const size_t at = image.size();
    image.resize(at + headers.size() * sizeof(Elf64_Shdr));
    std::memcpy(image.data() + at, headers.data(), headers.size() * sizeof(Elf64_Shdr));
    return image;
}

// One unit of code at [0x1000, 0x1100) with one function "lookup_target" over it, whose
// line program gives line 10 of /sss/a.cpp from 0x1000; a case changes one part.
struct OneUnit
{
    // The function's DIE refers to a DIE whose many specifications refer to itself.
    bool selfReferences = false;
    // The file table names this many files of one directory of `directoryBytes` bytes.
    size_t files = 2;
    size_t directoryBytes = 4;
    // This many functions more all name one range list of `listEntries` ranges apart.
    size_t sharingFunctions = 0;
    size_t listEntries = 0;
    // A unit without code (a name only, as a runtime's data units have) comes first.
    bool dataUnitFirst = false;

    std::vector<uint8_t> Image() const
    {
        Dwarf abbrev;
        abbrev.Uleb(1).Uleb(0x11).U8(1); // compile unit: low_pc, high_pc, stmt_list
        abbrev.Uleb(0x11).Uleb(0x01).Uleb(0x12).Uleb(0x07).Uleb(0x10).Uleb(0x17).Uleb(0).Uleb(0);
        abbrev.Uleb(2).Uleb(0x2e).U8(0); // subprogram: name, low_pc, high_pc (abstract_origin)
        abbrev.Uleb(0x03).Uleb(0x08).Uleb(0x11).Uleb(0x01).Uleb(0x12).Uleb(0x07);
        if (selfReferences)
            abbrev.Uleb(0x31).Uleb(0x13);
        abbrev.Uleb(0).Uleb(0);
        constexpr int kReferences = 200;
        abbrev.Uleb(3).Uleb(0x2e).U8(0); // a declaration of many specifications
        for (int i = 0; i < kReferences; ++i)
            abbrev.Uleb(0x47).Uleb(0x13);
        abbrev.Uleb(0).Uleb(0);
        abbrev.Uleb(4).Uleb(0x2e).U8(0); // subprogram: name, ranges
        abbrev.Uleb(0x03).Uleb(0x08).Uleb(0x55).Uleb(0x17).Uleb(0).Uleb(0);
        abbrev.Uleb(5).Uleb(0x11).U8(0); // compile unit: name only
        abbrev.Uleb(0x03).Uleb(0x08).Uleb(0).Uleb(0);
        abbrev.Uleb(0);

        Dwarf dies;
        dies.Uleb(1).Fixed(0x1000, 8).Fixed(0x100, 8).Fixed(0, 4);
        dies.Uleb(2).Text("lookup_target").Fixed(0x1000, 8).Fixed(0x100, 8);
        const size_t header = 12; // of the unit, before its first DIE
        if (selfReferences)
        {
            const size_t declaration = header + dies.Size() + 4;
            dies.Fixed(declaration, 4);
            dies.Uleb(3);
            for (int i = 0; i < kReferences; ++i)
                dies.Fixed(declaration, 4);
        }
        constexpr size_t kListAt = 12; // after the header of the section's lists
        for (size_t i = 0; i < sharingFunctions; ++i)
            dies.Uleb(4).Text("sharing").Fixed(kListAt, 4);
        dies.Uleb(0);
        Dwarf lists;
        lists.Fixed(8, 4).Fixed(5, 2).U8(8).U8(0).Fixed(0, 4);
        for (size_t i = 0; i < listEntries; ++i)
            lists.U8(0x04).Uleb(3 * i).Uleb(3 * i + 1); // offset_pair, apart from the next
        lists.U8(0x00);
        Dwarf info;
        if (dataUnitFirst)
        {
            Dwarf data;
            data.Uleb(5).Text("data.c");
            info.Fixed(8 + data.Size(), 4).Fixed(5, 2).U8(1).U8(8).Fixed(0, 4).Append(data);
        }
        info.Fixed(8 + dies.Size(), 4).Fixed(5, 2).U8(1).U8(8).Fixed(0, 4).Append(dies);

        Dwarf tables;
        tables.U8(1).Fixed(1, 1).Fixed(0, 1); // min_inst_length, max_ops, default_is_stmt
        tables.U8(static_cast<uint8_t>(-5)).U8(14).U8(13);
        for (uint8_t n : {0, 1, 1, 1, 1, 0, 0, 0, 1, 0, 0, 1})
            tables.U8(n);
        tables.U8(1).Uleb(1).Uleb(0x08).Uleb(1).Text("/" + std::string(directoryBytes - 1, 's'));
        tables.U8(2).Uleb(1).Uleb(0x08).Uleb(2).Uleb(0x0b).Uleb(files);
        for (size_t i = 0; i < files; ++i)
            tables.Text("a.cpp").U8(0);
        Dwarf program;
        program.U8(0).Uleb(9).U8(2).Fixed(0x1000, 8);
        program.U8(3).Sleb(9);
        program.U8(1).U8(2).Uleb(0x100).U8(0).Uleb(1).U8(1);
        Dwarf afterLength;
        afterLength.Fixed(5, 2).U8(8).U8(0).Fixed(tables.Size(), 4).Append(tables).Append(program);
        Dwarf line;
        line.Fixed(afterLength.Size(), 4).Append(afterLength);
        return ElfOf({{".debug_info", info}, {".debug_abbrev", abbrev}, {".debug_line", line},
                      {".debug_rnglists", lists}});
    }
};
}

// Units of a damaged or hostile file: the reader answers what it reads soundly, and
// leaves to libbacktrace (no frames) what would cost it more than the file holds:
// references read again and again, file names joined to one long directory each, one
// range list kept for every function that names it.
TEST(Exceptions, TheOwnReaderBoundsWhatADamagedFileCostsIt)
{
    struct Case
    {
        const char* what;
        OneUnit unit;
        int line; // of the frame found; 0: none found
    };
    OneUnit references;
    references.selfReferences = true;
    OneUnit joined;
    joined.files = 2000;
    joined.directoryBytes = 1 << 20;
    OneUnit sharing;
    sharing.sharingFunctions = 1000;
    sharing.listEntries = 20000;
    OneUnit afterData;
    afterData.dataUnitFirst = true;
    const Case cases[] = {
        {"a sound unit", OneUnit(), 10},
        {"a sound unit after a unit without code", afterData, 10},
        {"names referring to themselves", references, 0},
        {"2000 files of a directory of 1 MB", joined, 0},
        {"1000 functions of one list of 20000 ranges", sharing, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        const std::vector<uint8_t> image = c.unit.Image();
        rusage before{};
        getrusage(RUSAGE_SELF, &before);
        // A hang is caught by a deadline far above what a lookup takes.
        auto done = std::make_shared<std::promise<std::vector<std::vector<objrt::stacktrace::Frame>>>>();
        auto answer = done->get_future();
        std::thread([image, done] {
            std::vector<std::vector<objrt::stacktrace::Frame>> frames;
            objrt::stacktrace::ImageFrames(image.data(), image.size(), 0, {0x1011, 0x2001}, frames);
            done->set_value(std::move(frames));
        }).detach();
        if (answer.wait_for(std::chrono::seconds(90)) != std::future_status::ready)
        {
            ADD_FAILURE() << "the lookup does not end";
            std::abort();
        }
        const auto frames = answer.get();
        rusage after{};
        getrusage(RUSAGE_SELF, &after);
        EXPECT_LT(after.ru_maxrss - before.ru_maxrss, 256 * 1024) << "KB more at the most";
        ASSERT_EQ(frames.size(), 2u);
        EXPECT_TRUE(frames[1].empty()) << "an address in no unit";
        if (c.line == 0)
        {
            EXPECT_TRUE(frames[0].empty());
            continue;
        }
        ASSERT_EQ(frames[0].size(), 1u);
        EXPECT_EQ(frames[0][0].function, "lookup_target");
        EXPECT_EQ(frames[0][0].file, "/sss/a.cpp");
        EXPECT_EQ(frames[0][0].line, c.line);
        EXPECT_EQ(frames[0][0].pc, 0x1011u);
    }
}

// The debug information reader's sort (defined by the runtime in place of the reader's own).
extern "C" void backtrace_qsort(void* base, size_t count, size_t size, int (*compare)(const void*, const void*));

namespace
{
// Ordered by key only: equal keys keep the order given (`tag`), as a stable sort keeps them.
struct Keyed
{
    int key;
    int tag;
};
int CompareKeys(const void* a, const void* b)
{
    const int x = static_cast<const Keyed*>(a)->key, y = static_cast<const Keyed*>(b)->key;
    return x < y ? -1 : x > y ? 1 : 0;
}
}

TEST(Exceptions, TheReadersSortIsStableOverRunsInAndOutOfOrder)
{
    unsigned seed = 7;
    auto next = [&] { return seed = seed * 1103515245u + 12345u, static_cast<int>((seed >> 16) & 0x7fff); };
    struct Case
    {
        const char* name;
        std::vector<int> keys;
    };
    std::vector<Case> cases = {
        {"empty", {}},
        {"one", {5}},
        {"in order", {1, 2, 2, 3, 9}},
        {"reversed", {9, 7, 5, 3, 1, 0}},
        {"runs apart, out of order", {20, 21, 22, 1, 2, 3, 10, 11}},
        {"runs touching with equal keys", {5, 6, 7, 1, 2, 5, 7, 7, 0}},
        {"all equal", {4, 4, 4, 4}},
    };
    Case randomKeys{"random, few keys", {}};
    for (int i = 0; i < 3000; ++i)
        randomKeys.keys.push_back(next() % 50);
    cases.push_back(randomKeys);
    Case sequences{"many sequences apart", {}};
    for (int run : {7, 3, 9, 0, 5, 1, 8, 2, 6, 4})
        for (int i = 0; i < 100; ++i)
            sequences.keys.push_back(run * 1000 + i);
    cases.push_back(sequences);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        std::vector<Keyed> items;
        for (size_t i = 0; i < c.keys.size(); ++i)
            items.push_back({c.keys[i], static_cast<int>(i)});
        std::vector<Keyed> expected = items;
        std::stable_sort(expected.begin(), expected.end(), [](const Keyed& a, const Keyed& b) { return a.key < b.key; });
        backtrace_qsort(items.data(), items.size(), sizeof(Keyed), &CompareKeys);
        ASSERT_EQ(items.size(), expected.size());
        for (size_t i = 0; i < items.size(); ++i)
        {
            EXPECT_EQ(items[i].key, expected[i].key) << "at " << i;
            EXPECT_EQ(items[i].tag, expected[i].tag) << "at " << i;
        }
    }
}

// The serialization member store: values by name in the order added, each name once,
// and an exception's state written to it and restored from it.
#include "objrt/serialization.h"

namespace
{
namespace ser = System::Runtime::Serialization;
using objrt::Ref;

Ref<System::String> S(const char* text)
{
    return System::String::NewUtf8(text);
}

template <class Raised, class F> std::string MessageOf(F&& f)
{
    try
    {
        f();
    }
    catch (const objrt::Thrown<Raised>& e)
    {
        return objrt::ToUtf8(e.Object()->_message);
    }
    return "(nothing raised)";
}

TEST(SerializationInfoTest, MembersAreKeptByNameAndRefusalsSayWhy)
{
    Ref<ser::SerializationInfo> info = objrt::New<ser::SerializationInfo>(S("Some.Type"));
    EXPECT_EQ(objrt::ToUtf8(info->get_FullTypeName()), "Some.Type");
    // More members than the first capacity.
    for (int i = 0; i < 9; ++i)
        info->AddValue(S(("m" + std::to_string(i)).c_str()), int32_t{i * 10});
    info->AddValue(S("text"), Ref<System::Object>(S("value")));
    info->AddValue(S("none"), Ref<System::Object>(nullptr));
    info->AddValue(S("flag"), objrt::Bool(true));
    EXPECT_EQ(info->get_MemberCount(), 12);
    EXPECT_EQ(objrt::ToUtf8(info->GetMemberName(0)), "m0");
    EXPECT_EQ(info->GetInt32(S("m8")), 80);
    EXPECT_EQ(objrt::ToUtf8(info->GetString(S("text"))), "value");
    EXPECT_EQ(info->GetString(S("none")).Raw(), nullptr);
    EXPECT_TRUE(static_cast<bool>(info->GetBoolean(S("flag"))));
    EXPECT_EQ(info->GetValueNoThrow(S("absent")).Raw(), nullptr);

    EXPECT_EQ(MessageOf<ser::SerializationException>([&] { info->AddValue(S("m3"), int32_t{1}); }),
              "Cannot add the same member twice to a SerializationInfo object.");
    EXPECT_EQ(MessageOf<ser::SerializationException>([&] { info->GetValue(S("absent")); }),
              "Member 'absent' was not found.");
    EXPECT_NE(MessageOf<System::InvalidCastException>([&] { info->GetInt32(S("text")); }), "(nothing raised)");
    EXPECT_NE(MessageOf<System::InvalidCastException>([&] { info->GetString(S("m1")); }), "(nothing raised)");
    EXPECT_NE(MessageOf<System::ArgumentNullException>([&] { info->AddValue(nullptr, int32_t{1}); }),
              "(nothing raised)");
    EXPECT_NE(MessageOf<System::ArgumentNullException>([&] { objrt::New<ser::SerializationInfo>(Ref<System::String>()); }),
              "(nothing raised)");
}

TEST(SerializationInfoTest, AnExceptionIsRestoredFromWhatItWrote)
{
    Ref<System::Exception> inner = objrt::New<System::FormatException>(S("bad digits"));
    Ref<System::SystemException> original = objrt::New<System::SystemException>(S("outer"), inner);
    original->_hresult = -2146233087;
    Ref<ser::SerializationInfo> info = objrt::New<ser::SerializationInfo>(S("System.SystemException"));
    const ser::StreamingContext context = ser::StreamingContext::Make(ser::StreamingContextStates::File);
    original->GetObjectData(info, context);
    const char* members[] = {"ClassName", "Message", "InnerException", "StackTraceString", "HResult"};
    ASSERT_EQ(info->get_MemberCount(), 5);
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(objrt::ToUtf8(info->GetMemberName(i)), members[i]);
    EXPECT_EQ(objrt::ToUtf8(info->GetString(S("ClassName"))), "System.SystemException");

    Ref<System::SystemException> restored = objrt::New<System::SystemException>(info, context);
    EXPECT_EQ(objrt::ToUtf8(restored->_message), "outer");
    EXPECT_EQ(restored->_innerException.Raw(), inner.Raw());
    EXPECT_EQ(restored->_hresult, -2146233087);

    // Data without a member, or with an inner value that is no exception, is refused.
    Ref<ser::SerializationInfo> partial = objrt::New<ser::SerializationInfo>(S("System.SystemException"));
    partial->AddValue(S("Message"), Ref<System::Object>(S("m")));
    EXPECT_EQ(MessageOf<ser::SerializationException>([&] { objrt::New<System::SystemException>(partial, context); }),
              "Member 'InnerException' was not found.");
    partial->AddValue(S("InnerException"), Ref<System::Object>(S("not an exception")));
    EXPECT_NE(MessageOf<System::InvalidCastException>([&] { objrt::New<System::SystemException>(partial, context); }),
              "(nothing raised)");
    EXPECT_NE(MessageOf<System::ArgumentNullException>(
                  [&] { objrt::New<System::SystemException>(Ref<ser::SerializationInfo>(), context); }),
              "(nothing raised)");
}
} // namespace
