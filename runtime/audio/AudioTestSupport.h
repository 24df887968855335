/*
 * Gives audio tests a known global state before each test and takes it down afterwards, with fakes
 * for what the engine would otherwise reach outside the process. AudioFixture resets the kit, the
 * clock mode and the script hooks in SetUp; its Make functions build objects and remember them,
 * and TearDown destroys them and clears the hooks again. MemoryDownload and SineWav supply bytes
 * to load, FakeScriptFilters stands behind the script hooks, and CallsOf and ArgumentsOf pick
 * apart the kit's call log. The fake filters are one static object that the fixture unhooks but
 * does not reset, so its arrays, script and call count carry over between tests in a process.
 */
#pragma once
// Set-up shared by the audio tests: the engine's classes with the audio classes, the
// virtual clock, an audio manager in its slot started against the kit, game objects
// made from code, script filter hooks over plain float arrays, and an in-memory
// download.
#include "platform/audiokit/AudioKit.h"
#include "plat/clock.h"
#include "runtime/assets/AssetsTestBytes.h"
#include "runtime/assets/WWW.h"
#include "runtime/audio/AudioClip.h"
#include "runtime/audio/AudioFilters.h"
#include "runtime/audio/AudioListener.h"
#include "runtime/audio/AudioManager.h"
#include "runtime/audio/AudioModule.h"
#include "runtime/objects/GameObject.h"
#include "runtime/objects/ManagerSlots.h"
#include "runtime/objects/ObjectModelTestSupport.h"
#include "runtime/player/ObjectDestruction.h"
#include "runtime/player/PlayerStartup.h"
#include "runtime/player/TimeManager.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace audio_test
{
// A download held in memory: `arrived` bytes of `data` are there; done when all are.
class MemoryDownload : public WWW
{
public:
    // Pass an arrivedCount no larger than the byte count: it is stored as given, and only Arrive
    // clamps.
    MemoryDownload(std::string url, std::vector<uint8_t> bytes, size_t arrivedCount)
        : WWW(false, 0, 0), m_Url(std::move(url)), m_Data(std::move(bytes)), m_Arrived(arrivedCount)
    {
    }
    // Both data getters return the start of the whole buffer, so a reader must take the size
    // getters as the limit of what has arrived.
    const uint8_t* GetData() override { return m_Data.data(); }
    const uint8_t* GetPartialData() override { return m_Data.data(); }
    size_t GetSize() override { return m_Arrived; }
    size_t GetPartialSize() override { return m_Arrived; }
    double GetETA() override { return 0.0; }
    // The lock is held from this call until UnlockPartialData, so Arrive on another thread waits.
    // The mutex is not recursive: the thread holding it must not call Arrive.
    void LockPartialData() override { m_Lock.lock(); }
    void UnlockPartialData() override { m_Lock.unlock(); }
    void Cancel() override {}
    float GetProgress() override
    {
        // The empty check avoids dividing zero by zero. 50 of 200 bytes give 0.25; an empty
        // download reports 0 although IsDownloadingDone is true for it.
        return m_Data.empty() ? 0.0f : static_cast<float>(m_Arrived) / static_cast<float>(m_Data.size());
    }
    float GetUploadProgress() override { return 1.0f; }
    std::string GetUrl() override { return m_Url; }
    bool IsDataAvailable() override { return IsDownloadingDone(); }
    void BlockUntilDone() override {}
    int GetType() override { return 0; }
    bool IsDownloadingDone() override { return m_Arrived >= m_Data.size(); }
    // Sets the total that has arrived rather than adding to it: Arrive(100) and then Arrive(150)
    // leaves 150, or the data's size if that is smaller.
    void Arrive(size_t count)
    {
        std::lock_guard<std::mutex> guard(m_Lock);
        m_Arrived = std::min(count, m_Data.size());
    }

private:
    std::string m_Url;
    std::vector<uint8_t> m_Data;
    size_t m_Arrived;
    std::mutex m_Lock;
};

// A 16-bit PCM WAV file of a sine wave.
inline std::vector<uint8_t> SineWav(double seconds, int rate = 44100, int channelCount = 1, double hz = 440.0)
{
    // The fraction of a frame is cut off. Half a second at 44100 is 22050 frames, which in mono
    // makes 44100 data bytes.
    const uint32_t frames = static_cast<uint32_t>(seconds * rate);
    const uint32_t dataBytes = frames * static_cast<uint32_t>(channelCount) * 2;
    std::vector<uint8_t> out;
    // Shifting writes the lowest byte first whatever the host's byte order, as WAV needs:
    // 0x01020304 goes out as 04 03 02 01.
    auto u32 = [&](uint32_t v) {
        for (int i = 0; i < 4; ++i)
            out.push_back(static_cast<uint8_t>(v >> (8 * i)));
    };
    auto u16 = [&](uint16_t v) {
        out.push_back(static_cast<uint8_t>(v));
        out.push_back(static_cast<uint8_t>(v >> 8));
    };
    out.insert(out.end(), {'R', 'I', 'F', 'F'});
    // This size counts what follows the field: 4 bytes of "WAVE", 24 of the format chunk with its
    // header and 8 of the data chunk's header make 36, plus the samples.
    u32(36 + dataBytes);
    out.insert(out.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
    u32(16);
    u16(1);
    u16(static_cast<uint16_t>(channelCount));
    u32(static_cast<uint32_t>(rate));
    // Bytes per second, then bytes per frame: 88200 and 2 for mono at 44100, 176400 and 4 for
    // stereo.
    u32(static_cast<uint32_t>(rate * channelCount * 2));
    u16(static_cast<uint16_t>(channelCount * 2));
    u16(16);
    out.insert(out.end(), {'d', 'a', 't', 'a'});
    u32(dataBytes);
    for (uint32_t i = 0; i < frames; ++i)
    {
        // The phase is worked out from the frame index, so no rounding error builds up over a long
        // clip. The peak of 12000 stays well inside the 16-bit range.
        const auto sample = static_cast<int16_t>(std::lround(12000.0 * std::sin(2.0 * M_PI * hz * i / rate)));
        // Channels are interleaved, and each gets the same sample.
        for (int c = 0; c < channelCount; ++c)
            u16(static_cast<uint16_t>(sample));
    }
    return out;
}

// Script float arrays as plain vectors, and a scripted "OnAudioFilterRead".
struct FakeScriptFilters
{
    static FakeScriptFilters& Get()
    {
        static FakeScriptFilters s;
        return s;
    }
    // A map keeps an array's storage in place while other handles come and go, which the filter
    // hook relies on when it uses the data pointer after unlocking.
    std::map<uintptr_t, std::vector<float>> arrays;
    // Counting starts at 1, so handle 0 is not given out first.
    uintptr_t next = 1;
    // What the "script" does to a block; false: it throws.
    bool (*script)(float* data, int count, int channels) = nullptr;
    int calls = 0;
    std::mutex lock;

    static void Install()
    {
        // The hooks are plain function pointers, so the lambdas can't capture anything and reach
        // their state through Get().
        AudioScriptHooks hooks{};
        hooks.newFloatArray = [](int length) {
            FakeScriptFilters& f = Get();
            std::lock_guard<std::mutex> guard(f.lock);
            f.arrays[f.next] = std::vector<float>(static_cast<size_t>(length));
            return f.next++;
        };
        hooks.floatArrayData = [](uintptr_t array) {
            FakeScriptFilters& f = Get();
            std::lock_guard<std::mutex> guard(f.lock);
            return f.arrays[array].data();
        };
        hooks.releaseFloatArray = [](uintptr_t array) {
            FakeScriptFilters& f = Get();
            std::lock_guard<std::mutex> guard(f.lock);
            f.arrays.erase(array);
        };
        hooks.invokeFilterRead = [](Behaviour&, uintptr_t array, int channels) {
            FakeScriptFilters& f = Get();
            float* data;
            size_t size;
            {
                // The lock covers just the lookup and the count. The script runs outside it, since
                // a script that came back into one of the other hooks would lock the same mutex
                // twice.
                std::lock_guard<std::mutex> guard(f.lock);
                data = f.arrays[array].data();
                size = f.arrays[array].size();
                ++f.calls;
            }
            // The count passed is the whole array's length over all channels, not frames. With no
            // script set the call succeeds and leaves the data alone.
            return f.script ? f.script(data, static_cast<int>(size), channels) : true;
        };
        SetAudioScriptHooks(&hooks);
    }
};

class AudioFixture : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        // The audio registration has to be added before the object model starts. gtest runs this
        // once per suite, not once per test.
        AddClassRegistration(&RegisterAudioClasses);
        objects_test::StartObjectModel(&RegisterBuiltinClasses);
    }

    void SetUp() override
    {
        plat::Clock::SetMode(plat::Clock::Mode::Virtual);
        audiokit::ClearFailures();
        audiokit::SetCallLog(false);
        // Taking the log and dropping it discards lines left by an earlier test.
        audiokit::TakeCallLog();
        SetAudioScriptHooks(nullptr);
    }

    void TearDown() override
    {
        // Goes backwards so that what was made last, such as a child made after its parent, is
        // destroyed first. Looking up by instance ID skips objects that are already gone, which a
        // stored pointer could not tell.
        for (auto it = m_Objects.rbegin(); it != m_Objects.rend(); ++it)
            if (Object* object = Object::FindByInstanceID(*it))
                DestroyObjectImmediate(object);
        m_Objects.clear();
        if (m_Time)
        {
            DestroyObjectNow(m_Time);
            m_Time = nullptr;
        }
        if (manager)
        {
            DestroyObjectNow(manager);
            manager = nullptr;
        }
        // The slot is emptied after the manager's destruction, so the manager is still in its slot
        // while it is being destroyed. This also runs when no manager was made.
        SetManagerInSlot(kAudioManagerSlot, nullptr);
        audiokit::ClearFailures();
        audiokit::SetCallLog(false);
        audiokit::SetCaptureFile("");
        SetAudioScriptHooks(nullptr);
        SetIAudio(nullptr);
    }

    // A manager in slot 3 with its defaults; `configure` runs before the start.
    template <class Configure>
    AudioManager* MakeManager(Configure configure, bool start = true)
    {
        // Reset comes before configure, or the defaults would overwrite the test's settings, and
        // the slot is filled before PostLoad runs. Call this once per test: TearDown destroys only
        // the manager remembered last. With start false the test must call PostLoad itself.
        manager = static_cast<AudioManager*>(
            Object::Produce(AudioManager::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        manager->Reset();
        configure(*manager);
        SetManagerInSlot(kAudioManagerSlot, manager);
        if (start)
            manager->PostLoad(0);
        return manager;
    }
    AudioManager* MakeManager(bool start = true)
    {
        return MakeManager([](AudioManager&) {}, start);
    }

    TimeManager* MakeTimeManager()
    {
        // Unlike the audio manager, this one goes through PostLoad before it enters its slot.
        m_Time = static_cast<TimeManager*>(
            Object::Produce(TimeManager::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        m_Time->Reset();
        m_Time->PostLoad(0);
        SetManagerInSlot(kTimeManagerSlot, m_Time);
        return m_Time;
    }

    // A new game object with a transform, kept until the test ends.
    GameObject* MakeGameObject(const char* name, bool active = false, GameObject* parent = nullptr)
    {
        GameObject* gameObject = objects_test::NewGameObjectWithTransform(name, parent);
        m_Objects.push_back(gameObject->GetInstanceID());
        if (active)
            gameObject->Activate();
        return gameObject;
    }

    template <class T>
    T* AddComponent(GameObject& gameObject)
    {
        // The cast is unchecked, so T::kClassID must produce a T. The component is not put in
        // m_Objects; it is left to its game object.
        auto* component = static_cast<T*>(Object::Produce(T::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        component->Reset();
        gameObject.AddComponentInternal(component);
        return component;
    }

    // A run-time object kept until the test ends.
    template <class T>
    T* MakeObject()
    {
        auto* object = static_cast<T*>(Object::Produce(T::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        object->Reset();
        m_Objects.push_back(object->GetInstanceID());
        return object;
    }

    AudioManager* manager = nullptr;

private:
    TimeManager* m_Time = nullptr;
    // IDs in the order of creation, which TearDown walks in reverse.
    std::vector<InstanceID> m_Objects;
};

// Lines of the kit's call log that begin with the operation's name.
inline std::vector<std::string> CallsOf(const std::vector<std::string>& log, const std::string& operation)
{
    std::vector<std::string> found;
    // This is a prefix test, so "Set" would also pick up lines of a longer name such as
    // "SetVolume".
    for (const std::string& line : log)
        if (line.rfind(operation, 0) == 0)
            found.push_back(line);
    return found;
}
// A call's arguments: the line without the operation's name and the handle it was called on.
inline std::string ArgumentsOf(const std::string& line)
{
    // "Play #3 0.5 1" gives "0.5 1" and "Init 32" gives "32"; a line with nothing after the name
    // or the handle gives an empty string.
    size_t at = line.find(' ');
    if (at != std::string::npos && line.compare(at + 1, 1, "#") == 0)
        at = line.find(' ', at + 1);
    return at == std::string::npos ? std::string() : line.substr(at + 1);
}
} // namespace audio_test
