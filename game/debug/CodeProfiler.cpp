/*
 * Sums the real time spent in labelled stretches of code and turns it into a periodic text report.
 * Begin and End find the recording of a label in a static dictionary shared by all instances, and
 * Start and Stop add to it. Update counts frames and, once the game clock passes nextOutputTime,
 * hands the period's figures to Report, whose text it keeps for OnGUI to draw. Report also resets
 * the recordings, so calling it ends their period. A label's Begin must come before its End.
 */
#include "game/debug/CodeProfiler.h"

#include <algorithm>

#include "api/GUI.h"
#include "api/GameObject.h"
#include "api/Resources.h"
#include "api/Screen.h"
#include "api/VantaObject.h"
#include "api/services/Debug.h"
#include "api/services/SystemInfo.h"
#include "api/services/Time.h"
#include "objrt/gc.h"

#include <cstdio>

namespace game
{
using objrt::Ref;
using System::String;
namespace VE = VantaEngine;

namespace
{
// The text padded on the right with blanks to ten characters.
std::string Pad(std::string text)
{
    // Text of ten or more characters passes unchanged, so a wide figure shifts the rest of its row
    // instead of being cut. The test also keeps the unsigned difference below from wrapping round.
    if (text.size() < 10)
        text.append(10 - text.size(), ' ');
    return text;
}

// Formats with a fixed number of decimals, rounded: 16.667 with one digit gives "16.7". Values
// that are not finite get one spelling here instead of the C library's.
std::string Fixed(float value, int digits)
{
    // Large enough for the longest float: 39 digits before the point, a sign, the point and the
    // four decimals used at most here.
    char text[64];
    std::snprintf(text, sizeof text, "%.*f", digits, static_cast<double>(value));
    std::string out = text;
    if (out == "nan" || out == "-nan")
        return "NaN";
    if (out == "inf")
        return "Infinity";
    if (out == "-inf")
        return "-Infinity";
    return out;
}

// "0.#": at most one decimal, none when it is zero.
std::string OneDecimal(float value)
{
    // Rounding comes before the trim, so 16.96 becomes "17.0" and then "17", and 0.04 becomes "0".
    std::string text = Fixed(value, 1);
    if (text.size() > 2 && text.compare(text.size() - 2, 2, ".0") == 0)
        text.resize(text.size() - 2);
    return text;
}

// Whole units of 1048576 bytes, the remainder dropped: 52428800 gives 50, one byte less gives 49.
// The line break is part of the result.
std::string Megabytes(int64_t bytes)
{
    return std::to_string(bytes / 1048576) + " MB\n";
}

// The script heap's allocated bytes, read without a collection.
int64_t ScriptHeap()
{
    return static_cast<int64_t>(objrt::gc::AllocatedBytes());
}
}

void ProfilerRecording::ctor(Ref<String> recordingId)
{
    System::Object::ctor();
    count = 0;
    startTime = 0.0f;
    accumulatedTime = 0.0f;
    started = false;
    id = recordingId;
}

// Only logs: the caller carries on with its own bookkeeping afterwards.
void ProfilerRecording::BalanceError()
{
    VE::Debug::LogError(
        String::NewUtf8("ProfilerRecording start/stops not balanced for '" + objrt::ToUtf8(id) + "'"));
}

void ProfilerRecording::Start()
{
    // After an unbalanced Start the time since the first one is lost, because startTime moves.
    // Starts at 1.0 and 1.4 with a Stop at 2.0 record 0.6 s and two calls.
    if (started)
        BalanceError();
    ++count;
    started = true;
    // The clock is read last here and first in Stop, which keeps the bookkeeping of both out of
    // the measured time.
    startTime = VE::Time::get_realtimeSinceStartup();
}

void ProfilerRecording::Stop()
{
    const float now = VE::Time::get_realtimeSinceStartup();
    if (!started)
        BalanceError();
    started = false;
    accumulatedTime += now - startTime;
}

// Keeps id, so the recording can be used again under its label. Since started is cleared too, a
// stretch should be closed before a report is built: a Stop that comes after it logs the balance
// error.
void ProfilerRecording::Reset()
{
    accumulatedTime = 0.0f;
    count = 0;
    started = false;
}

void CodeProfiler::Statics::Init(Statics& s)
{
    // Begin, End and Report use the dictionary without a null check, so it has to exist before
    // them.
    s.recordings = objrt::New<Recordings>();
}

void CodeProfiler::ctor()
{
    RiziBehaviour::ctor();
    startTime = 0.0f;
    // A point on the game clock, not a delay counted from Awake.
    nextOutputTime = 5.0f;
    numFrames = 0;
    displayRect = VE::Rect(10.0f, 10.0f, 460.0f, 300.0f);
    m_bShowMemoryWindow = true;
    m_nHighestMemory = 0;
    lMemBlock = objrt::New<Blocks>();
}

void CodeProfiler::Begin(Ref<String> id)
{
    // The first Begin of a label creates its recording, which then stays in the dictionary and
    // takes a row in later reports. Labels should therefore come from a fixed set, not be built
    // from changing values.
    Ref<ProfilerRecording> recording;
    if (!S().recordings->TryGetValue(id, recording))
    {
        recording = objrt::New<ProfilerRecording>(id);
        S().recordings->Add(id, recording);
    }
    recording->Start();
}

void CodeProfiler::End(Ref<String> id)
{
    // This lookup expects the label to be there, unlike the TryGetValue in Begin.
    S().recordings->get_Item(id)->Stop();
}

void CodeProfiler::Awake()
{
    startTime = VE::Time::get_time();
    // Shown until the first report. The leading line breaks, which Report has too, move the text
    // below the title of the box drawn in the same rectangle.
    displayText = String::NewUtf8("\n\nTaking initial readings...");
    VE::Object::DontDestroyOnLoad(get_gameObject());
}

void CodeProfiler::OnGUI()
{
    // Read on every pass so that the lower buttons follow the screen's height: at 720 they start
    // at 670 and 620.
    const float height = static_cast<float>(VE::Screen::get_height());
    // Hides the box alone; Update goes on measuring and logging.
    if (VE::GUI::Button(VE::Rect(10.0f, 10.0f, 40.0f, 40.0f), String::NewUtf8("Mem")))
        m_bShowMemoryWindow = !m_bShowMemoryWindow;
    if (VE::GUI::Button(VE::Rect(10.0f, height - 50.0f, 100.0f, 40.0f), String::NewUtf8("Mem Test")))
        MemTest();
    if (VE::GUI::Button(VE::Rect(10.0f, height - 100.0f, 100.0f, 40.0f), String::NewUtf8("Mem Reset")))
        MemReset();
    if (m_bShowMemoryWindow)
    {
        VE::GUI::Box(displayRect, String::NewUtf8("Code Profiler"));
        VE::GUI::Label(displayRect, displayText);
    }
}

void CodeProfiler::MemTest()
{
    // Each block is another 50 MB the process keeps; four at once is the limit.
    if (lMemBlock->get_Count() >= kMaxBlocks)
        return;
    // The list's reference is what keeps the block from being collected. kBlockBytes is 50 *
    // 1048576.
    lMemBlock->Add(objrt::Array<uint8_t>::New(kBlockBytes));
}

void CodeProfiler::MemReset()
{
    // The references go first, otherwise the collections below would still find the blocks in use.
    // m_nHighestMemory is left as it is, so the peak line does not fall.
    lMemBlock->Clear();
    VE::Resources::UnloadUnusedAssets();
    objrt::gc::Collect();
    objrt::gc::RunPendingFinalizers();
    // Objects with a finalizer outlive the collection that finds them unreachable; once their
    // finalizers have run, a second collection can release them.
    objrt::gc::Collect();
}

// The columns are share of the period, time per frame, calls per frame and time per call. With 500
// ms, 30 frames and a recording of 0.06 s over 60 calls, the head line says 16.7ms and 60 fps, and
// the row reads 12.000%, 2.000ms, 2.000 and 1.0000ms.
std::string CodeProfiler::Report(float periodMs, int32_t frames, int64_t highest, int64_t total, int64_t scriptHeap,
                                 int64_t engineHeap)
{
    // A period without frames counts as one, so that no figure is a division by zero.
    const float frameCount = static_cast<float>(std::max(frames, 1));
    // A zero mean frame time gives an infinite rate, printed as the float's text.
    const float average = periodMs / frameCount;
    std::string text = "\n\nAvg frame time: " + OneDecimal(average) + "ms, " + OneDecimal(1000.0f / average) + " fps \n";
    text += "Highest memory peak : " + Megabytes(highest);
    text += "Total allocated memory : " + Megabytes(total);
    text += "Script heap : " + Megabytes(scriptHeap);
    text += "Vanta : " + std::to_string(engineHeap >> 20) + " MB\n";
    text += Pad("Total") + Pad("MS/frame") + Pad("Calls/fra") + Pad("MS/call") + "Label\n";
    for (auto entry : *S().recordings)
    {
        Ref<ProfilerRecording> recording = entry.value;
        const float ms = recording->accumulatedTime * 1000.0f;
        const float calls = static_cast<float>(recording->count);
        // A label not called in the period shows a row of zeros; its time per call, 0/0,
        // prints as the float formatting's not-a-number text.
        text += Pad(Fixed(ms * 100.0f / periodMs, 3) + "%") + Pad(Fixed(ms / frameCount, 3) + "ms") +
                Pad(Fixed(calls / frameCount, 3)) + Pad(Fixed(ms / calls, 4) + "ms") + objrt::ToUtf8(recording->id) +
                "\n";
        // Changes the recording, not the dictionary, so the running enumeration is not disturbed.
        recording->Reset();
    }
    return text;
}

void CodeProfiler::Update()
{
    // Counted before the early return, so the frame that closes a period belongs to it.
    ++numFrames;
    const float now = VE::Time::get_time();
    if (!(now > nextOutputTime))
        return;
    // The measured length, which runs a little past the half second because a period ends on the
    // first frame after its deadline.
    const float period = (now - startTime) * 1000.0f;
    const int64_t scriptHeap = ScriptHeap();
    const int64_t engineHeap = static_cast<int64_t>(VE::Profiler::get_usedHeapSize());
    const int64_t total = scriptHeap + engineHeap;
    // The peak is sampled here alone, so a rise that comes and goes between two reports is not
    // seen. It is raised before Report, which keeps the printed peak from being below the printed
    // total.
    if (total > m_nHighestMemory)
        m_nHighestMemory = total;
    // The script heap is read again for its own line.
    displayText = String::NewUtf8(Report(period, numFrames, m_nHighestMemory, total, ScriptHeap(), engineHeap));
    VE::Debug::Log(displayText);
    numFrames = 0;
    startTime = now;
    // Counted from now and not from the missed deadline, so one long frame does not bring a burst
    // of reports.
    nextOutputTime = now + 0.5f;
}
}

using namespace objrt::attrs;

// Names are given as text and do not follow a rename of the member. Count and Seconds have no
// setter.
OBJRT_REGISTER(game::ProfilerRecording, "", "ProfilerRecording")
{
    using T = game::ProfilerRecording;
    c.Field("count", &T::count, Private);
    c.Field("startTime", &T::startTime, Private);
    c.Field("accumulatedTime", &T::accumulatedTime, Private);
    c.Field("started", &T::started, Private);
    c.Field("id", &T::id, Private);
    c.Ctor(&T::ctor);
    c.Method("Start", &T::Start, Public);
    c.Method("Stop", &T::Stop, Public);
    c.Method("Reset", &T::Reset, Public);
    c.Property("Count", &T::get_Count, nullptr, Public);
    c.Property("Seconds", &T::get_Seconds, nullptr, Public);
}

// MemTest, MemReset and Report are not listed, as they are called directly from the C++ code
// above. Awake, OnGUI and Update have no caller here and are reached from outside.
OBJRT_REGISTER(game::CodeProfiler, "", "CodeProfiler")
{
    using T = game::CodeProfiler;
    c.StaticField("recordings", &T::Statics::recordings, Private);
    c.Field("startTime", &T::startTime, Private | NotSerialized);
    c.Field("nextOutputTime", &T::nextOutputTime, Private | NotSerialized);
    c.Field("numFrames", &T::numFrames, Private | NotSerialized);
    c.Field("displayText", &T::displayText, Private | NotSerialized);
    c.Field("displayRect", &T::displayRect, Private | NotSerialized);
    c.Field("m_bShowMemoryWindow", &T::m_bShowMemoryWindow, Private | NotSerialized);
    c.Field("m_nHighestMemory", &T::m_nHighestMemory, Private | NotSerialized);
    c.Field("lMemBlock", &T::lMemBlock, Private | NotSerialized);
    c.Ctor(&T::ctor);
    c.Method("Begin", &T::Begin, Public);
    c.Method("End", &T::End, Public);
    c.Method("Awake", &T::Awake, Private);
    c.Method("OnGUI", &T::OnGUI, Private);
    c.Method("Update", &T::Update, Private);
}
