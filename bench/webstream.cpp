// Decoding throughput of a "VantaWeb" stream: the in-memory file stream (fed in
// download-sized chunks, decoded in 256 KB steps into 100 KB blocks) and the whole
// web stream pipeline (chunk queue and worker thread), beside the LZMA SDK's
// one-call decoder on the same data. A summary prints each as a ratio to the decoder.
#include "runtime/core/webstream/WebStream.h"
#include "runtime/core/memory/MemoryManager.h"
#include "runtime/core/webstream/FileStream.h"
#include "tools/webstream/WebStreamWriter.h"

#include <benchmark/benchmark.h>

#include "bench/support/RatioReporter.h"

#include <lzma/LzmaDec.h>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <random>
#include <string>
#include <vector>

namespace
{
// Offsets and sizes the three benchmarks share. The stream is the header followed by the section,
// and headerSize is where the cut falls. All three report dataSize as the bytes they processed, so
// their rates compare directly.
struct Content
{
    std::string stream;  // the whole web stream
    std::string section; // its LZMA data section
    uint32_t headerSize = 0;
    size_t dataSize = 0; // decompressed data section
};

// Asset-like data: runs of structured records and words, compressing about 3:1.
std::string MakeFile(size_t size, unsigned seed)
{
    // The seed fixes the bytes: the same seed gives the same file on every run, and each of the
    // eight files gets its own seed.
    std::mt19937 random(seed);
    static const char* kWords[] = {"m_Name", "m_Script", "Transform", "position", "rotation",
                                   "0.5",    "1",        "true",      "mesh",     "texture",
                                   "shader", "layer",    "enabled",   "children", "parent"};
    std::string out;
    out.reserve(size);
    // A turn adds up to 16 bytes, so the loop can end as much as 15 past the size (a random run
    // begun at size - 1). The resize below trims it to the exact length.
    while (out.size() < size)
    {
        if (random() % 4 == 0)
            for (int i = 0; i < 16; ++i)
                out.push_back(static_cast<char>(random()));
        else
        {
            out += kWords[random() % (sizeof(kWords) / sizeof(kWords[0]))];
            out.push_back(' ');
        }
    }
    out.resize(size);
    return out;
}

const Content& GetContent()
{
    // Built on the first call and shared from then on. main makes that call before any benchmark
    // runs, which keeps the compression out of the timings.
    static Content content = []
    {
        Content c;
        std::vector<vanta::tools::WebStreamFile> files;
        // Compressing the stream takes most of a short run: the smoke run (VANTA_BENCH_SMOKE
        // set) decodes a quarter of the data.
        const size_t fileSize = std::getenv("VANTA_BENCH_SMOKE") ? 192 * 1024 : 768 * 1024;
        // BM_FileStream expects exactly eight entries, so this count and its check change
        // together. Eight files of 768 KB make 6 MB, or 1.5 MB in the smoke run.
        for (unsigned i = 0; i < 8; ++i)
            files.push_back({"file" + std::to_string(i), MakeFile(fileSize, i)});
        vanta::tools::WebStreamOptions options;
        c.stream = vanta::tools::WriteWebStream(files, options);
        // Measured on the built data section and not computed as 8 x fileSize, so it also counts
        // whatever the writer puts beside the files' bytes. Both writer calls must get the same
        // files and options, or the decoder's size check fails.
        c.dataSize = vanta::tools::BuildWebStreamData(files, options).size();
        WebStreamHeader header;
        const uint8_t* begin = reinterpret_cast<const uint8_t*>(c.stream.data());
        ParseWebStreamHeader(header, begin, begin + c.stream.size());
        c.headerSize = header.headerSize;
        c.section = c.stream.substr(c.headerSize);
        return c;
    }();
    return content;
}

void* SdkAlloc(void*, size_t size)
{
    return std::malloc(size);
}
void SdkFree(void*, void* address)
{
    std::free(address);
}
// LzmaDecode takes its working memory from here. It decodes straight into the caller's output
// buffer, which also serves as its dictionary.
ISzAlloc g_SdkAllocator = {&SdkAlloc, &SdkFree};

void BM_LzmaDecoder(benchmark::State& state)
{
    const Content& content = GetContent();
    std::vector<Byte> out(content.dataSize);
    const Byte* section = reinterpret_cast<const Byte*>(content.section.data());
    for (auto _ : state)
    {
        // Both sizes are in-out: the decoder overwrites them with the bytes written and consumed,
        // so they are set again on every pass. The section starts with its LZMA header, whose
        // first bytes are the properties, and the packed data follows it.
        SizeT outSize = out.size();
        SizeT inSize = content.section.size() - kLzmaHeaderSize;
        ELzmaStatus status;
        SRes result = LzmaDecode(out.data(), &outSize, section + kLzmaHeaderSize, &inSize, section, kLzmaPropertiesSize,
                                 LZMA_FINISH_END, &status, &g_SdkAllocator);
        if (result != SZ_OK || outSize != content.dataSize)
            state.SkipWithError("decoder failed");
        benchmark::DoNotOptimize(out.data());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * content.dataSize));
}

void BM_FileStream(benchmark::State& state)
{
    const Content& content = GetContent();
    const uint8_t* section = reinterpret_cast<const uint8_t*>(content.section.data());
    for (auto _ : state)
    {
        // A fresh stream each pass, so its construction and destruction are timed too. The last
        // chunk is shorter: a section of two and a half chunks is fed as two full ones and a half.
        CompressedFileStreamMemory stream;
        for (size_t at = 0; at < content.section.size(); at += kDownloadChunkSize)
            stream.Feed(section + at,
                        static_cast<uint32_t>(std::min<size_t>(kDownloadChunkSize, content.section.size() - at)));
        stream.Complete();
        if (stream.HasError() || stream.GetEntries().size() != 8)
            state.SkipWithError("file stream failed");
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * content.dataSize));
}

void BM_WebStream(benchmark::State& state)
{
    const Content& content = GetContent();
    for (auto _ : state)
    {
        WebStream* stream = WebStream::Create(nullptr, 0, 0);
        // The loop's own reference, given back by Release after the error state and text have been
        // read.
        stream->Retain();
        for (size_t at = 0; at < content.stream.size(); at += kDownloadChunkSize)
        {
            size_t length = std::min<size_t>(kDownloadChunkSize, content.stream.size() - at);
            // The last argument is true just for the chunk that reaches the end of the stream.
            stream->Append(content.stream.data() + at, length, at + length == content.stream.size());
        }
        // Decoding goes on in the worker after the last Append. Without the wait, the pass would
        // leave part of that work untimed and read the failure flag too early.
        stream->WaitForWorker();
        if (stream->IsFailed())
            state.SkipWithError(stream->GetErrorText().c_str());
        stream->Release();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * content.dataSize));
}

} // namespace

int main(int argc, char** argv)
{
    GetAllocationManager().PrepareThread(0);
    CreateWebStreamList();
    CreateDownloadChunkPool();
    GetContent();

    // Wall-clock time, because the web stream decodes on another thread, which the main thread's
    // CPU time would miss. It also adds "/real_time" to the benchmark names, and the reporter
    // below looks its baseline up under that full name.
    benchmark::RegisterBenchmark("LzmaDecoder", &BM_LzmaDecoder)->UseRealTime()->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("FileStream", &BM_FileStream)->UseRealTime()->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("WebStream", &BM_WebStream)->UseRealTime()->Unit(benchmark::kMillisecond);

    std::vector<char*> args = vanta::bench::WithDefaultFlags(
        argc, argv,
        {"--benchmark_repetitions=5", "--benchmark_enable_random_interleaving=true", "--benchmark_min_time=0.2"});
    int count = static_cast<int>(args.size()) - 1;
    benchmark::Initialize(&count, args.data());
    vanta::bench::RatioReporter reporter(
        "Decoded bytes per second relative to the LZMA SDK's one-call decoder in the same run:",
        [](const std::string&) { return std::string("LzmaDecoder/real_time"); }, "bytes_per_second", "MB/s");
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    // Runs after the last benchmark has released its streams: the stream system goes first, then
    // the chunk pool it was started with.
    ShutdownWebStreams();
    DestroyDownloadChunkPool();
    ReleaseSharedLzmaDictionary();
    return 0;
}
