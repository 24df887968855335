// Runs a fuzz target's entry point over saved inputs (files or folders of files),
// so every target builds and replays its corpus in ordinary test builds.
#include "support/ReplayRun.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

static void RunOne(const std::vector<uint8_t>& bytes)
{
    // As libFuzzer does, an empty input still comes with a valid pointer (an empty
    // vector's data() is null, which the targets pass on to memcpy).
    static const uint8_t kEmpty = 0;
    LLVMFuzzerTestOneInput(bytes.empty() ? &kEmpty : bytes.data(), bytes.size());
}

int main(int argc, char** argv)
{
    // Targets that batch their collections while fuzzing collect after every input
    // here, so a replayed input alone shows what its collection finds.
    setenv("VANTA_FUZZ_COLLECT_EVERY", "1", 0);
    vanta::fuzz::BeginReplay();
    size_t runs = 0;
    // A few fixed inputs so a target with no corpus still executes.
    RunOne({});
    RunOne({0});
    RunOne(std::vector<uint8_t>(64, 0xff));
    runs += 3;
    for (int i = 1; i < argc; ++i)
    {
        std::filesystem::path p(argv[i]);
        std::error_code ec;
        std::vector<std::filesystem::path> files;
        if (std::filesystem::is_directory(p, ec))
        {
            for (auto& e : std::filesystem::recursive_directory_iterator(p, ec))
                if (e.is_regular_file())
                    files.push_back(e.path());
        }
        else if (std::filesystem::is_regular_file(p, ec))
            files.push_back(p);
        for (auto& f : files)
        {
            std::ifstream in(f, std::ios::binary);
            std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
            RunOne(bytes);
            ++runs;
        }
    }
    // Checks that hold across the inputs run once, after the last.
    vanta::fuzz::EndReplay();
    std::printf("replayed %zu inputs\n", runs);
    return 0;
}
