// The text of a finished 4 MB UTF-8 answer as script code reads it (WWW.text: the
// bytes copied out of the download, the headers parsed for the character set, the
// decode) beside the runtime's UTF-8 decode of the same bytes, in the same run.
#include "Classes/Vanta/LoopbackServerTestSupport.h"
#include "Classes/Vanta/WWWConnection.h"
#include "api/services/WWW.h"
#include "objrt/enc.h"
#include "runtime/core/threads/Thread.h"
#include "runtime/core/webstream/WebStream.h"
#include "runtime/objects/ObjectModelTestSupport.h"
#include "runtime/player/PlayerStartup.h"
#include "runtime/scripting/RiziManager.h"
#include "runtime/scripting/ScriptingRuntime.h"

#include "bench/support/RatioReporter.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>
#include <vector>

namespace
{
using objrt::Ref;
using ScriptWWW = VantaEngine::WWW;

constexpr size_t kBodySize = 4 * 1024 * 1024;

// Mostly ASCII with two- and three-byte sequences, as game text is.
std::string Utf8Body()
{
    // The literal is 45 bytes in UTF-8: each \xC3\xA9 pair is one two-byte character and
    // \xE2\x80\x94 is one three-byte character.
    static const std::string kPiece = "Morva \xC3\xA9p\xC3\xA9\xE2\x80\x94 quest text, line of dialogue.\n";
    std::string body;
    body.reserve(kBodySize + kPiece.size());
    // Only whole pieces are added, so no multi-byte sequence is cut at the end. 93206 pieces of 45
    // bytes make 4194270 bytes, which leaves 34 of the 4194304 for the filler.
    while (body.size() + kPiece.size() <= kBodySize)
        body += kPiece;
    // One-byte padding brings the body to exactly kBodySize, the length both benchmarks check for
    // before they measure.
    body.append(kBodySize - body.size(), 'v');
    return body;
}

// Does the download once, in its constructor, and keeps the finished request and its bytes for
// both benchmarks. If the download times out or reports an error, bytes is never assigned, and the
// benchmarks take that as failure.
struct Answer
{
    vanta::test::LoopbackServer server;
    // Native memory is no root for the collector: the two live in GC handles.
    objrt::Handle<ScriptWWW> request;
    objrt::Handle<ScriptWWW::Bytes> bytes;

    Answer()
    {
        objects_test::StartObjectModel(&RegisterBuiltinClasses);
        auto* registry = static_cast<RiziManager*>(
            Object::Produce(RiziManager::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        registry->SetAssemblyNames({"VantaEngine.dll"});
        registry->PostLoad(0);
        CreateWebStreamList();
        CreateDownloadChunkPool();
        InstallPlatformWWW();
        // Static because the handler below uses it without a capture and runs after this
        // constructor's locals could be gone.
        static const std::string body = Utf8Body();
        server.Routes().Get("/text", [](const httplib::Request&, httplib::Response& response) {
            response.set_content(body, "text/plain; charset=utf-8");
        });
        server.Start();
        Ref<ScriptWWW> download = objrt::New<ScriptWWW>(System::String::NewUtf8(server.Url("/text")));
        request = objrt::Handle<ScriptWWW>(download);
        // Completion is awaited by pumping the main queue from this thread. The error is read only
        // once the request is done.
        if (!vanta::test::PumpMainQueueUntil([&] { return download->get_isDone(); }, 30000))
            std::fprintf(stderr, "bench_www: the download did not finish\n");
        else if (Ref<System::String> error = download->get_error())
            std::fprintf(stderr, "bench_www: the download failed: %s\n", objrt::ToUtf8(error).c_str());
        else
            bytes = objrt::Handle<ScriptWWW::Bytes>(download->get_bytes());
    }
};

Answer& TheAnswer()
{
    // Built on the first call, which comes from a running benchmark and so after main has set up
    // the scripting runtime. It is never deleted, so the server and handles last until the process
    // ends.
    static Answer* answer = new Answer();
    return *answer;
}

void BM_WWWText_Text4MB(benchmark::State& state)
{
    Ref<ScriptWWW> request = TheAnswer().request.Target();
    Ref<ScriptWWW::Bytes> bytes = TheAnswer().bytes.Target();
    // A null array means the download failed. The length check also rejects a short or error body,
    // which would make the fixed byte count reported below wrong.
    if (!bytes || bytes->Length() != static_cast<int32_t>(kBodySize))
    {
        state.SkipWithError("download failed");
        return;
    }
    // Each pass calls get_text on the same finished request, so no network time is measured.
    for (auto _ : state)
        benchmark::DoNotOptimize(request->get_text().Get());
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kBodySize));
}

void BM_WWWText_Utf8Decode4MB(benchmark::State& state)
{
    Ref<ScriptWWW::Bytes> bytes = TheAnswer().bytes.Target();
    if (!bytes || bytes->Length() != static_cast<int32_t>(kBodySize))
    {
        state.SkipWithError("download failed");
        return;
    }
    for (auto _ : state)
        benchmark::DoNotOptimize(objrt::enc::GetString(objrt::enc::Encoding::Utf8, bytes).Get());
    // Both benchmarks count kBodySize bytes per iteration, so their rates compare directly: a text
    // read taking twice as long as this decode gives a ratio of 0.5.
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kBodySize));
}
} // namespace

// These names must match the pair given to RunWithBaselines in main.
BENCHMARK(BM_WWWText_Text4MB)->Name("WWWText/Text4MB");
BENCHMARK(BM_WWWText_Utf8Decode4MB)->Name("WWWText/Utf8Decode4MB");

int main(int argc, char** argv)
{
    // The runtime setup and the benchmarks, including the queue pumping in Answer, all run on this
    // thread, so it is marked as the main one first.
    Thread::SetCurrentThreadAsMainThread();
    InstallScriptingHooks();
    InitScriptingRuntime();
    return vanta::bench::RunWithBaselines(
        argc, argv, "A 4 MB UTF-8 answer's text: bytes per second relative to the runtime's UTF-8 decode in the same run:",
        {{"WWWText/Text4MB", "WWWText/Utf8Decode4MB"}}, vanta::bench::kInterleavedRepetitions, "bytes_per_second",
        "MB/s");
}
