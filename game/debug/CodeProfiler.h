#pragma once
// An on-screen profiler: code brackets a named stretch with CodeProfiler::Begin and
// End; twice a second (after a first wait of 5 s of game time) the component builds a
// report of the mean frame time and rate, the memory figures and one row per stretch,
// shows it in a box and writes it to the engine log. "Mem Test" holds another 50 MB
// block (at most four at once), "Mem Reset" releases them.
#include "System/Collections/Generic/Dictionary.h"
#include "System/Collections/Generic/List.h"
#include "api/Behaviours.h"
#include "api/values/Geometry.h"

#include <cstdint>
#include <string>

namespace game
{
// The figures of one named stretch.
class ProfilerRecording : public System::Object
{
    OBJRT_CLASS(ProfilerRecording, System::Object)

public:
    int32_t count;
    float startTime;
    float accumulatedTime;
    objrt::Bool started;
    objrt::Ref<System::String> id;

    void ctor(objrt::Ref<System::String> recordingId);
    // A second Start before the Stop reports the balance error and counts again.
    void Start();
    void Stop();
    void Reset();
    int32_t get_Count() { return count; }
    float get_Seconds() { return accumulatedTime; }

    // Not for callers.
    void BalanceError();
};

class CodeProfiler : public VantaEngine::RiziBehaviour
{
    OBJRT_CLASS(CodeProfiler, VantaEngine::RiziBehaviour)

public:
    using Recordings = System::Collections::Generic::Dictionary<objrt::Ref<System::String>, objrt::Ref<ProfilerRecording>>;
    using Blocks = System::Collections::Generic::List<objrt::Ref<objrt::Array<uint8_t>>>;
    struct Statics
    {
        objrt::Ref<Recordings> recordings;
        static void Init(Statics& s);
    };
    static Statics& S() { return objrt::StaticsOf<CodeProfiler>(); }
    static constexpr int32_t kBlockBytes = 52428800;
    static constexpr int32_t kMaxBlocks = 4;

    float startTime;
    float nextOutputTime;
    int32_t numFrames;
    objrt::Ref<System::String> displayText;
    VantaEngine::Rect displayRect;
    objrt::Bool m_bShowMemoryWindow;
    int64_t m_nHighestMemory;
    objrt::Ref<Blocks> lMemBlock;

    void ctor();
    static void Begin(objrt::Ref<System::String> id);
    static void End(objrt::Ref<System::String> id);
    void Awake();
    void OnGUI();
    void Update();
    void MemTest();
    void MemReset();
    // The report of the period just ended (T milliseconds over `frames` frames) with the
    // highest and the current total memory, the script heap's allocated bytes and the
    // engine's used heap; resets every recording.
    static std::string Report(float periodMs, int32_t frames, int64_t highest, int64_t total, int64_t scriptHeap,
                              int64_t engineHeap);
};
}
