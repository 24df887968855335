// The kit's objects, its mixer thread and its outputs. One lock (recursive, so that
// callbacks may call back in) guards every object; the mixer takes it per block.
#include "platform/audiokit/AudioKit.h"
#include "platform/audiokit/Decoders.h"
#include "platform/audiokit/Effects.h"

#include <plat/clock.h>
#include <plat/files.h>
#include <plat/media.h>
#include <plat/notify.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <map>
#include <mutex>
#include <thread>
#include <type_traits>
#include <unordered_map>

namespace audiokit
{
namespace
{
constexpr float kPi = 3.14159265358979f;
constexpr int kMaxVirtualChannels = 1024;
constexpr int kDefaultPriority = 128;
constexpr uint64_t kSamplesPerRefresh = kOutputRate / plat::Clock::kRefreshesPerSecond;
static_assert(kOutputRate % plat::Clock::kRefreshesPerSecond == 0);

std::recursive_mutex& KitLock()
{
    static std::recursive_mutex lock;
    return lock;
}

// Memory ---------------------------------------------------------------------------------

struct MemoryHooks
{
    FMOD_MEMORY_ALLOCCALLBACK alloc = nullptr;
    FMOD_MEMORY_FREECALLBACK free = nullptr;
    FMOD_MEMORY_TYPE mask = 0;
} g_Memory;

// A float array allocated through the memory callbacks for its type.
class KitFloats
{
public:
    KitFloats() = default;
    KitFloats(const KitFloats&) = delete;
    KitFloats& operator=(const KitFloats&) = delete;
    ~KitFloats() { Reset(); }
    bool Allocate(size_t count, FMOD_MEMORY_TYPE type)
    {
        Reset();
        if (count == 0)
            return true;
        size_t bytes = count * sizeof(float);
        if (bytes > 0xffffffffu)
            return false;
        m_Hooked = g_Memory.alloc && g_Memory.free && (g_Memory.mask & type) != 0;
        m_Type = type;
        m_Hooks = g_Memory;
        void* p = m_Hooked ? m_Hooks.alloc(unsigned(bytes), type) : std::malloc(bytes);
        if (!p)
            return false;
        m_Data = static_cast<float*>(p);
        m_Count = count;
        return true;
    }
    void Reset()
    {
        if (m_Data)
        {
            if (m_Hooked)
                m_Hooks.free(m_Data, m_Type);
            else
                std::free(m_Data);
        }
        m_Data = nullptr;
        m_Count = 0;
    }
    float* Data() { return m_Data; }
    const float* Data() const { return m_Data; }
    size_t Size() const { return m_Count; }

private:
    float* m_Data = nullptr;
    size_t m_Count = 0;
    bool m_Hooked = false;
    FMOD_MEMORY_TYPE m_Type = 0;
    MemoryHooks m_Hooks;
};

// Call log and injected failures -----------------------------------------------------------

std::atomic<bool> g_LogOn{false};
std::vector<std::string> g_Log;
std::map<std::string, std::pair<FMOD_RESULT, int>> g_Failures;

template <class T> void Append(std::string& line, const T& value)
{
    line += ' ';
    if constexpr (std::is_same_v<T, bool>)
        line += value ? "true" : "false";
    else if constexpr (std::is_floating_point_v<T>)
    {
        char text[32];
        std::snprintf(text, sizeof text, "%g", double(value));
        line += text;
    }
    else if constexpr (std::is_integral_v<T> || std::is_enum_v<T>)
        line += std::to_string(static_cast<long long>(value));
    else if constexpr (std::is_same_v<T, const char*> || std::is_same_v<T, char*>)
        line += value ? std::string("\"") + value + "\"" : std::string("null");
    else if constexpr (std::is_same_v<T, std::string>)
        line += "\"" + value + "\"";
    else if constexpr (std::is_same_v<T, const FMOD_VECTOR*>)
    {
        if (!value)
            line += "null";
        else
        {
            char text[96];
            std::snprintf(text, sizeof text, "(%g,%g,%g)", double(value->x), double(value->y), double(value->z));
            line += text;
        }
    }
    else if constexpr (std::is_pointer_v<T>)
        line += value ? "#" + std::to_string(reinterpret_cast<uintptr_t>(value) >> 3) : std::string("null");
    else
        line += "?";
}

// Logs the call and answers an injected failure, FMOD_OK otherwise.
template <class... Args> FMOD_RESULT Enter(const char* name, const Args&... args)
{
    if (g_LogOn.load(std::memory_order_relaxed))
    {
        std::string line = name;
        (Append(line, args), ...);
        g_Log.push_back(std::move(line));
    }
    if (!g_Failures.empty())
    {
        auto it = g_Failures.find(name);
        if (it != g_Failures.end())
        {
            FMOD_RESULT code = it->second.first;
            if (--it->second.second <= 0)
                g_Failures.erase(it);
            return code;
        }
    }
    return FMOD_OK;
}

#define KIT_ENTER(...)                                                                                                 \
    std::lock_guard<std::recursive_mutex> kitGuard(KitLock());                                                       \
    if (FMOD_RESULT injected = Enter(__VA_ARGS__); injected != FMOD_OK)                                                \
    return injected

// Objects and handles -------------------------------------------------------------------

enum Kind : uintptr_t
{
    kSystemKind = 1,
    kSoundKind,
    kChannelKind,
    kGroupKind,
    kDspKind,
    kReverbKind,
};

struct Object
{
    uintptr_t handle = 0;
    virtual ~Object() = default;
};

std::unordered_map<uintptr_t, Object*> g_Objects;
uint64_t g_Serial = 0;

void Register(Object* object, Kind kind)
{
    object->handle = uintptr_t(++g_Serial) << 3 | kind;
    g_Objects[object->handle] = object;
}
void Unregister(Object* object) { g_Objects.erase(object->handle); }

template <class T> T* Find(const void* handle, Kind kind)
{
    uintptr_t value = reinterpret_cast<uintptr_t>(handle);
    if ((value & 7) != kind)
        return nullptr;
    auto it = g_Objects.find(value);
    return it == g_Objects.end() ? nullptr : static_cast<T*>(it->second);
}
template <class H> H* HandleOf(const Object* object)
{
    return object ? reinterpret_cast<H*>(object->handle) : nullptr;
}

struct SystemImpl;
struct ChannelImpl;
struct GroupImpl;

struct SoundImpl : Object
{
    SystemImpl* system = nullptr;
    FMOD_MODE mode = 0;
    StreamInfo info;
    KitFloats data; // decoded samples: 1 float per frame when mono, else 2 (downmixed)
    int dataChannels = 1;
    uint64_t frames = 0;
    std::unique_ptr<Decoder> stream; // streams decode while they play
    ChannelImpl* streamChannel = nullptr;
    // A sample too long to hold decoded: each channel that plays it decodes its own copy
    // of the data as it plays, from a decoder this opens.
    std::function<FMOD_RESULT(std::unique_ptr<Decoder>&)> openDecoder;
    // Read through the caller's file callbacks (its code runs where the sound decodes).
    bool userFile = false;
};

struct DspImpl : Object
{
    SystemImpl* system = nullptr;
    std::unique_ptr<Effect> effect;
    FMOD_DSP_DESCRIPTION description{};
    bool custom = false;
    FMOD_DSP_STATE state{};
    bool bypass = false;
    bool active = true;
    GroupImpl* group = nullptr;
    std::vector<float> input;
};

struct GroupImpl : Object
{
    SystemImpl* system = nullptr;
    std::string name;
    float volume = 1.0f;
    GroupImpl* parent = nullptr;
    std::vector<GroupImpl*> children;
    std::vector<DspImpl*> dsps;
    KitFloats buffer;
};

struct ChannelImpl : Object
{
    SystemImpl* system = nullptr;
    SoundImpl* sound = nullptr;
    DspImpl* dsp = nullptr;
    GroupImpl* group = nullptr;
    uint64_t age = 0;
    FMOD_MODE mode = 0;
    bool paused = false;
    bool mute = false;
    float volume = 1.0f;
    float frequency = float(kOutputRate);
    float pan = 0.0f;
    int priority = kDefaultPriority;
    void* userData = nullptr;
    double position = 0.0; // source frames; a stream's count on across loops
    bool hasStart = false, hasEnd = false;
    uint64_t startClock = 0, endClock = 0;
    FMOD_VECTOR position3D{}, velocity3D{};
    float minDistance = 1.0f, maxDistance = 10000.0f;
    float dopplerLevel = 1.0f, panLevel = 1.0f, spread = 0.0f;
    FMOD_REVERB_CHANNELPROPERTIES reverb{0, 0, 0, nullptr};
    // Worked out by System::update for 3D channels.
    float attenuation = 1.0f, pan3D = 0.0f, doppler = 1.0f;
    bool audible = true;
    // The channel's own decoder of a sample that decodes as it plays.
    std::unique_ptr<Decoder> decoder;
    // A stream's decoded frames (stereo) from pendingStart on.
    std::vector<float> pending;
    uint64_t pendingStart = 0;
    bool streamEnded = false;
    uint64_t streamEnd = 0;
};

struct ReverbImpl : Object
{
    SystemImpl* system = nullptr;
    FMOD_VECTOR position{};
    float minDistance = 0.0f, maxDistance = 0.0f;
    FMOD_REVERB_PROPERTIES properties{0, -1, 1.0f, -10000, -10000, 0, 1.0f, 1.0f, 1.0f, -2602, 0.007f, 200, 0.011f,
                                      0.25f, 0.0f, 5000.0f, 250.0f, 0.0f, 0.0f, 0x33f};
    bool active = true;
};

// The 16-bit stereo WAV the capture driver writes; sizes completed by Finish.
struct WavWriter
{
    FILE* file = nullptr;
    uint64_t frames = 0;

    bool Open(const std::string& path)
    {
        // Named by the person: a device or a pipe with a reader may take it (the sizes then
        // stay open); the open never waits for a FIFO's reader.
        std::string failure;
        file = plat::OpenStreamForWriting(path, plat::WriteMode::Truncate, failure, plat::FileKinds::AlsoStreams);
        if (!file)
        {
            plat::ReportWriteError(failure);
            return false;
        }
        WriteHeader();
        return true;
    }
    void WriteHeader()
    {
        uint32_t dataBytes = uint32_t(std::min<uint64_t>(frames * 4, 0xffffffffu - 36));
        uint8_t h[44];
        auto put32 = [&](int at, uint32_t v) {
            for (int i = 0; i < 4; ++i)
                h[at + i] = uint8_t(v >> (8 * i));
        };
        auto put16 = [&](int at, uint16_t v) {
            h[at] = uint8_t(v);
            h[at + 1] = uint8_t(v >> 8);
        };
        std::memcpy(h, "RIFF", 4);
        put32(4, 36 + dataBytes);
        std::memcpy(h + 8, "WAVEfmt ", 8);
        put32(16, 16);
        put16(20, 1);
        put16(22, kOutputChannels);
        put32(24, kOutputRate);
        put32(28, kOutputRate * 4);
        put16(32, 4);
        put16(34, 16);
        std::memcpy(h + 36, "data", 4);
        put32(40, dataBytes);
        std::fseek(file, 0, SEEK_SET);
        std::fwrite(h, 1, sizeof h, file);
        std::fseek(file, 0, SEEK_END);
    }
    void Write(const int16_t* samples, size_t count)
    {
        uint8_t bytes[8192];
        size_t done = 0;
        while (done < count)
        {
            size_t n = std::min<size_t>(count - done, sizeof bytes / 2);
            for (size_t i = 0; i < n; ++i)
            {
                uint16_t v = uint16_t(samples[done + i]);
                bytes[2 * i] = uint8_t(v);
                bytes[2 * i + 1] = uint8_t(v >> 8);
            }
            std::fwrite(bytes, 1, n * 2, file);
            done += n;
        }
        frames += count / 2;
    }
    void Finish()
    {
        if (!file)
            return;
        WriteHeader();
        std::fclose(file);
        file = nullptr;
    }
};

struct SystemImpl;

// What the mixer thread and the clock listener share with a system.
struct Pace
{
    // The system the pace mixes for; read only under the kit lock while `stop` is false.
    SystemImpl* system = nullptr;
    std::mutex mutex;
    std::condition_variable wake;
    std::condition_variable caughtUp;
    bool stop = false;
    std::atomic<uint64_t> mixed{0};
    plat::Clock::Mode mode = plat::Clock::Mode::Virtual;
    uint64_t baseMixed = 0;
    uint64_t baseRefresh = 0;
    double baseSeconds = 0.0;
    std::atomic<bool> deviceChanged{false};
    // On the virtual clock the mixer thread mixes only when the clock's mover asks it to
    // (under mutex), so that it never races the mover for blocks the mover mixes itself.
    bool asked = false;

    void Rebase()
    {
        mode = plat::Clock::GetMode();
        baseMixed = mixed.load();
        baseRefresh = plat::Clock::GetRefreshCount();
        baseSeconds = plat::Clock::GetMonotonicSeconds();
    }
    // Samples the mix should have reached by now (under mutex).
    uint64_t Target()
    {
        if (plat::Clock::GetMode() != mode)
            Rebase();
        if (mode == plat::Clock::Mode::Virtual)
        {
            uint64_t refreshes = plat::Clock::GetRefreshCount();
            return baseMixed + (refreshes > baseRefresh ? refreshes - baseRefresh : 0) * kSamplesPerRefresh;
        }
        double seconds = plat::Clock::GetMonotonicSeconds() - baseSeconds;
        return baseMixed + (seconds > 0.0 ? uint64_t(seconds * kOutputRate) : 0);
    }
};

std::mutex g_PacesMutex;
std::vector<std::shared_ptr<Pace>> g_Paces;

struct SystemImpl : Object
{
    bool initialized = false;
    FMOD_OUTPUTTYPE output = FMOD_OUTPUTTYPE_AUTODETECT;
    int driver = 0;
    FMOD_SPEAKERMODE speakerMode = FMOD_SPEAKERMODE_STEREO;
    unsigned bufferLength = 1024;
    int bufferCount = 4;
    FMOD_SYSTEM_CALLBACK callback = nullptr;
    FMOD_3D_ROLLOFFCALLBACK rolloff = nullptr;
    int maxChannels = 0;
    float dopplerScale = 1.0f, distanceFactor = 1.0f, rolloffScale = 1.0f;
    FMOD_VECTOR listenerPosition{}, listenerVelocity{}, listenerForward{0, 0, 1}, listenerUp{0, 1, 0};

    GroupImpl* master = nullptr;
    std::vector<GroupImpl*> groups;
    std::vector<ChannelImpl*> channels;
    std::vector<SoundImpl*> sounds;
    std::vector<DspImpl*> dsps;
    std::vector<ReverbImpl*> reverbs;
    uint64_t channelAge = 0;

    std::shared_ptr<Pace> pace;
    std::thread mixer;
    int routeToken = 0;
    std::unique_ptr<WavWriter> writer;
    std::unique_ptr<ReverbEngine> reverbEngine;
    std::vector<float> reverbSend, scratch, source;
    std::vector<int16_t> pcm;
};

std::string g_CaptureFile;

template <class T> void EraseFrom(std::vector<T*>& list, T* item)
{
    list.erase(std::remove(list.begin(), list.end(), item), list.end());
}

std::atomic<uint64_t> g_SampleMemory{kDefaultSampleMemory};

// What a channel decodes from as it plays: its own decoder, its stream's, or none (the
// sound's samples are held decoded).
Decoder* StreamOf(const ChannelImpl* c)
{
    return c->decoder ? c->decoder.get() : c->sound->stream.get();
}

// Channels -------------------------------------------------------------------------------

void FreeChannel(ChannelImpl* channel)
{
    SystemImpl* s = channel->system;
    if (channel->sound && channel->sound->streamChannel == channel)
        channel->sound->streamChannel = nullptr;
    EraseFrom(s->channels, channel);
    Unregister(channel);
    delete channel;
}

void StopChannelsOf(SystemImpl* s, SoundImpl* sound, DspImpl* dsp)
{
    for (ChannelImpl* c : std::vector<ChannelImpl*>(s->channels))
        if ((sound && c->sound == sound) || (dsp && c->dsp == dsp))
            FreeChannel(c);
}

// A new channel in a free slot, or in place of the least important one.
ChannelImpl* NewChannel(SystemImpl* s)
{
    if (int(s->channels.size()) >= kMaxVirtualChannels)
    {
        ChannelImpl* worst = s->channels.front();
        for (ChannelImpl* c : s->channels)
            if (c->priority > worst->priority || (c->priority == worst->priority && c->age < worst->age))
                worst = c;
        FreeChannel(worst);
    }
    auto* channel = new ChannelImpl;
    channel->system = s;
    channel->age = ++s->channelAge;
    channel->group = s->master;
    Register(channel, kChannelKind);
    s->channels.push_back(channel);
    return channel;
}

// Groups and DSPs ------------------------------------------------------------------------

void DetachDsp(DspImpl* dsp)
{
    if (dsp->group)
        EraseFrom(dsp->group->dsps, dsp);
    dsp->group = nullptr;
}

void FreeDsp(DspImpl* dsp)
{
    SystemImpl* s = dsp->system;
    DetachDsp(dsp);
    StopChannelsOf(s, nullptr, dsp);
    if (dsp->custom && dsp->description.release)
        dsp->description.release(&dsp->state);
    EraseFrom(s->dsps, dsp);
    Unregister(dsp);
    delete dsp;
}

void SetParent(GroupImpl* group, GroupImpl* parent)
{
    if (group->parent)
        EraseFrom(group->parent->children, group);
    group->parent = parent;
    if (parent)
        parent->children.push_back(group);
}

void FreeGroup(GroupImpl* group)
{
    SystemImpl* s = group->system;
    for (GroupImpl* child : std::vector<GroupImpl*>(group->children))
        SetParent(child, s->master != group ? s->master : nullptr);
    for (ChannelImpl* c : s->channels)
        if (c->group == group)
            c->group = s->master != group ? s->master : nullptr;
    for (DspImpl* dsp : std::vector<DspImpl*>(group->dsps))
        DetachDsp(dsp);
    SetParent(group, nullptr);
    EraseFrom(s->groups, group);
    Unregister(group);
    delete group;
}

GroupImpl* NewGroup(SystemImpl* s, const char* name, GroupImpl* parent)
{
    auto* group = new GroupImpl;
    group->system = s;
    group->name = name ? name : "";
    Register(group, kGroupKind);
    s->groups.push_back(group);
    SetParent(group, parent);
    return group;
}

void RunDsp(DspImpl* dsp, float* buffer, int frames)
{
    if (dsp->bypass || !dsp->active)
        return;
    if (dsp->custom)
    {
        if (!dsp->description.read)
            return;
        dsp->input.assign(buffer, buffer + size_t(frames) * 2);
        dsp->description.read(&dsp->state, dsp->input.data(), buffer, unsigned(frames), 2, 2);
        for (int i = 0; i < frames * 2; ++i)
            if (!(std::fabs(buffer[i]) <= 1e6f))
                buffer[i] = 0.0f; // a callback's NaN or runaway value stops here
    }
    else if (dsp->effect)
        dsp->effect->Process(buffer, frames);
}

// 3D ------------------------------------------------------------------------------------

FMOD_VECTOR Sub(FMOD_VECTOR a, FMOD_VECTOR b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
float Dot(FMOD_VECTOR a, FMOD_VECTOR b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
FMOD_VECTOR Cross(FMOD_VECTOR a, FMOD_VECTOR b)
{
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
float Finite(float v, float fallback) { return std::isfinite(v) ? v : fallback; }

void Update3D(SystemImpl* s, ChannelImpl* c)
{
    if ((c->mode & FMOD_3D) == 0)
    {
        c->attenuation = 1.0f;
        c->pan3D = 0.0f;
        c->doppler = 1.0f;
        return;
    }
    FMOD_VECTOR rel = Sub(c->position3D, s->listenerPosition);
    float distance = std::sqrt(Dot(rel, rel));
    if (!std::isfinite(distance))
        distance = 0.0f;
    float attenuation;
    if ((c->mode & FMOD_3D_CUSTOMROLLOFF) != 0 && s->rolloff)
        attenuation = s->rolloff(reinterpret_cast<FMOD_CHANNEL*>(c->handle), distance);
    else
    {
        float d = std::clamp(distance, c->minDistance, std::max(c->minDistance, c->maxDistance));
        float excess = (d - c->minDistance) * s->rolloffScale;
        attenuation = c->minDistance <= 0.0f ? (excess > 0.0f ? 0.0f : 1.0f) : c->minDistance / (c->minDistance + excess);
    }
    c->attenuation = std::clamp(Finite(attenuation, 0.0f), 0.0f, 1.0f);
    float pan = 0.0f, doppler = 1.0f;
    if (distance > 1e-6f)
    {
        FMOD_VECTOR dir{rel.x / distance, rel.y / distance, rel.z / distance};
        FMOD_VECTOR right = Cross(s->listenerUp, s->listenerForward);
        float length = std::sqrt(Dot(right, right));
        if (length > 1e-6f)
            pan = std::clamp(Dot(dir, right) / length, -1.0f, 1.0f);
        float speed = 340.0f * std::max(s->distanceFactor, 1e-3f);
        float k = s->dopplerScale * c->dopplerLevel;
        float towardListener = -Dot(c->velocity3D, dir);
        float towardSource = Dot(s->listenerVelocity, dir);
        doppler = (speed + k * towardSource) / std::max(speed - k * towardListener, 1e-3f);
    }
    c->pan3D = Finite(pan * (1.0f - std::clamp(c->spread, 0.0f, 360.0f) / 180.0f), 0.0f);
    c->doppler = std::clamp(Finite(doppler, 1.0f), 0.1f, 10.0f);
}

// Mixing ---------------------------------------------------------------------------------

// n stereo frames of the channel's sound from frame first on: wrapped when looping,
// silence past the end. Returns false once the sound has nothing at or after first.
bool Fetch(ChannelImpl* c, int64_t first, size_t n, float* out)
{
    SoundImpl* sound = c->sound;
    bool loop = (c->mode & FMOD_LOOP_NORMAL) != 0;
    Decoder* stream = StreamOf(c);
    if (!stream)
    {
        int64_t length = int64_t(sound->frames);
        const float* data = sound->data.Data();
        int dc = sound->dataChannels;
        for (size_t i = 0; i < n; ++i)
        {
            int64_t f = first + int64_t(i);
            if (loop && length > 0)
                f %= length;
            if (f < 0 || f >= length)
            {
                out[2 * i] = out[2 * i + 1] = 0.0f;
                continue;
            }
            out[2 * i] = data[f * dc];
            out[2 * i + 1] = data[f * dc + dc - 1];
        }
        return first < length || (loop && length > 0);
    }
    // Stream: decode on until [first, first + n) is held.
    Decoder& decoder = *stream;
    int channels = decoder.Info().channels;
    if (first > int64_t(c->pendingStart))
    {
        size_t drop = std::min<size_t>(size_t(first - int64_t(c->pendingStart)), c->pending.size() / 2);
        c->pending.erase(c->pending.begin(), c->pending.begin() + std::ptrdiff_t(drop * 2));
        c->pendingStart += drop;
    }
    std::vector<float>& block = c->system->source;
    int emptyReads = 0;
    while (!c->streamEnded && c->pendingStart + c->pending.size() / 2 < uint64_t(first) + n)
    {
        size_t want = 1024;
        block.resize(want * size_t(channels));
        size_t got = decoder.Read(block.data(), want);
        if (got == 0)
        {
            if (loop && ++emptyReads < 2 && decoder.Seek(0))
                continue;
            c->streamEnded = true;
            c->streamEnd = c->pendingStart + c->pending.size() / 2;
            break;
        }
        emptyReads = 0;
        for (size_t i = 0; i < got; ++i)
        {
            const float* frame = block.data() + i * size_t(channels);
            float l = frame[0], r = frame[channels - 1];
            for (int k = 2; k < channels; ++k)
                (k % 2 == 0 ? l : r) += frame[k] * 0.5f;
            c->pending.push_back(l);
            c->pending.push_back(r);
        }
    }
    for (size_t i = 0; i < n; ++i)
    {
        int64_t at = first + int64_t(i) - int64_t(c->pendingStart);
        bool have = at >= 0 && size_t(at) < c->pending.size() / 2;
        out[2 * i] = have ? c->pending[size_t(at) * 2] : 0.0f;
        out[2 * i + 1] = have ? c->pending[size_t(at) * 2 + 1] : 0.0f;
    }
    return !c->streamEnded || uint64_t(first) < c->streamEnd;
}

void Gains(const ChannelImpl* c, bool mono, float* left, float* right)
{
    float volume = c->mute ? 0.0f : c->volume;
    float pan = c->pan;
    if ((c->mode & FMOD_3D) != 0)
    {
        volume *= c->attenuation;
        float level = std::clamp(c->panLevel, 0.0f, 1.0f);
        pan = pan * (1.0f - level) + c->pan3D * level;
    }
    pan = std::clamp(pan, -1.0f, 1.0f);
    if (mono)
    {
        float angle = (pan + 1.0f) * kPi / 4.0f;
        *left = std::cos(angle) * volume;
        *right = std::sin(angle) * volume;
    }
    else
    {
        *left = volume * (pan > 0.0f ? 1.0f - pan : 1.0f);
        *right = volume * (pan < 0.0f ? 1.0f + pan : 1.0f);
    }
}

// The level a channel sends to the 3D reverbs.
float SendGain(const ChannelImpl* c, bool send)
{
    return !send || c->reverb.Room <= -10000 ? 0.0f : std::pow(10.0f, float(c->reverb.Room) / 2000.0f);
}

// Mixes frames frames of the channel from the system clock clock on into its group's
// buffer. Returns false when the channel has finished.
bool MixChannel(SystemImpl* s, ChannelImpl* c, uint64_t clock, int frames, bool send)
{
    if (c->paused)
        return true;
    int offset = 0;
    if (c->hasStart && c->startClock > clock)
    {
        if (c->startClock >= clock + uint64_t(frames))
            return true;
        offset = int(c->startClock - clock);
    }
    int count = frames - offset;
    bool endsHere = false;
    if (c->hasEnd && c->endClock < clock + uint64_t(frames))
    {
        count = c->endClock > clock + uint64_t(offset) ? int(c->endClock - clock - uint64_t(offset)) : 0;
        endsHere = true;
    }
    GroupImpl* group = c->group;
    bool heard = c->audible && group && !c->mute;
    float* target = heard ? group->buffer.Data() + size_t(offset) * 2 : nullptr;
    bool alive = true;

    if (c->dsp)
    {
        std::vector<float>& tmp = s->scratch;
        tmp.assign(size_t(count) * 2, 0.0f);
        DspImpl* dsp = c->dsp;
        if (dsp->active && !dsp->bypass && count > 0)
            RunDsp(dsp, tmp.data(), count);
        float gl, gr;
        Gains(c, false, &gl, &gr);
        if (target)
            for (int i = 0; i < count; ++i)
            {
                target[2 * i] += tmp[size_t(2 * i)] * gl;
                target[2 * i + 1] += tmp[size_t(2 * i + 1)] * gr;
            }
        return !endsHere;
    }

    SoundImpl* sound = c->sound;
    Decoder* stream = StreamOf(c);
    bool mono = stream ? stream->Info().channels == 1 : sound->dataChannels == 1;
    float gl, gr;
    Gains(c, mono, &gl, &gr);
    double step = std::max(0.0, double(c->frequency) * c->doppler / kOutputRate);
    bool loop = (c->mode & FMOD_LOOP_NORMAL) != 0;
    double p = c->position;
    int64_t length = int64_t(sound->frames);
    int64_t start = int64_t(std::floor(p));

    bool fast = !stream && step == 1.0 && p == double(start) && start >= 0 && start + count <= length;
    if (fast)
    {
        if (target)
        {
            const float* data = sound->data.Data();
            if (mono)
            {
                const float* d = data + start;
                for (int i = 0; i < count; ++i)
                {
                    target[2 * i] += d[i] * gl;
                    target[2 * i + 1] += d[i] * gr;
                }
            }
            else
            {
                const float* d = data + start * 2;
                for (int i = 0; i < count; ++i)
                {
                    target[2 * i] += d[2 * i] * gl;
                    target[2 * i + 1] += d[2 * i + 1] * gr;
                }
            }
            float sendGain = SendGain(c, send);
            if (sendGain > 0.0f)
                for (int i = 0; i < count; ++i)
                {
                    float l = mono ? data[start + i] : data[(start + i) * 2];
                    float r = mono ? l : data[(start + i) * 2 + 1];
                    s->reverbSend[size_t(offset + i) * 2] += l * gl * sendGain;
                    s->reverbSend[size_t(offset + i) * 2 + 1] += r * gr * sendGain;
                }
        }
        p += count;
    }
    else if (count > 0)
    {
        double last = p + double(count - 1) * step;
        size_t needed = size_t(int64_t(std::floor(last)) - start) + 2;
        std::vector<float>& src = s->scratch;
        src.resize(needed * 2);
        alive = Fetch(c, start, needed, src.data());
        if (target)
        {
            float sendGain = SendGain(c, send);
            double q = p - double(start);
            for (int i = 0; i < count; ++i)
            {
                size_t j = size_t(q);
                float f = float(q - double(j));
                float l = src[2 * j] + (src[2 * j + 2] - src[2 * j]) * f;
                float r = src[2 * j + 1] + (src[2 * j + 3] - src[2 * j + 1]) * f;
                target[2 * i] += l * gl;
                target[2 * i + 1] += r * gr;
                if (sendGain > 0.0f)
                {
                    s->reverbSend[size_t(offset + i) * 2] += l * gl * sendGain;
                    s->reverbSend[size_t(offset + i) * 2 + 1] += r * gr * sendGain;
                }
                q += step;
            }
        }
        p += double(count) * step;
    }
    if (!stream)
    {
        if (loop && length > 0)
            p = std::fmod(p, double(length));
        else if (p >= double(length))
            alive = false;
    }
    else
    {
        if (!alive || (c->streamEnded && p >= double(c->streamEnd) && !loop))
            alive = false;
    }
    c->position = p;
    return alive && !endsHere;
}

void MixGroup(GroupImpl* group, int frames, int depth)
{
    float* out = group->buffer.Data();
    if (depth < 64)
        for (GroupImpl* child : group->children)
        {
            MixGroup(child, frames, depth + 1);
            const float* in = child->buffer.Data();
            float v = child->volume;
            for (int i = 0; i < frames * 2; ++i)
                out[i] += in[i] * v;
        }
    for (DspImpl* dsp : std::vector<DspImpl*>(group->dsps))
        RunDsp(dsp, out, frames);
}

// One block of frames frames: channels, groups, reverbs, the output.
void MixBlock(SystemImpl* s, int frames)
{
    uint64_t clock = s->pace->mixed.load();
    for (GroupImpl* g : s->groups)
    {
        if (g->buffer.Size() < size_t(frames) * 2)
            g->buffer.Allocate(size_t(std::max<unsigned>(s->bufferLength, unsigned(frames))) * 2,
                               FMOD_MEMORY_DSP_OUTPUTBUFFER);
        std::fill(g->buffer.Data(), g->buffer.Data() + size_t(frames) * 2, 0.0f);
    }

    // The most important channels are heard; the rest play on silently.
    std::vector<ChannelImpl*> running;
    for (ChannelImpl* c : s->channels)
    {
        c->audible = false;
        if (!c->paused && !(c->hasStart && c->startClock >= clock + uint64_t(frames)))
            running.push_back(c);
    }
    if (int(running.size()) > s->maxChannels)
        std::stable_sort(running.begin(), running.end(), [](const ChannelImpl* a, const ChannelImpl* b) {
            return a->priority != b->priority ? a->priority < b->priority : a->age < b->age;
        });
    for (size_t i = 0; i < running.size() && int(i) < s->maxChannels; ++i)
        running[i]->audible = true;

    // 3D reverb: the zone that holds the listener most.
    ReverbImpl* zone = nullptr;
    float weight = 0.0f;
    for (ReverbImpl* r : s->reverbs)
    {
        if (!r->active)
            continue;
        FMOD_VECTOR rel = Sub(r->position, s->listenerPosition);
        float d = std::sqrt(Dot(rel, rel));
        float w = d <= r->minDistance ? 1.0f
                  : d >= r->maxDistance ? 0.0f
                                        : (r->maxDistance - d) / std::max(r->maxDistance - r->minDistance, 1e-6f);
        if (w > weight)
        {
            weight = w;
            zone = r;
        }
    }
    bool send = zone && weight > 0.0f && zone->properties.Room > -10000;
    if (send)
        s->reverbSend.assign(size_t(frames) * 2, 0.0f);

    for (ChannelImpl* c : std::vector<ChannelImpl*>(s->channels))
        if (!MixChannel(s, c, clock, frames, send))
            FreeChannel(c);

    if (s->master)
    {
        if (send)
        {
            if (!s->reverbEngine)
                s->reverbEngine = std::make_unique<ReverbEngine>();
            s->reverbEngine->SetProperties(zone->properties, weight);
            s->reverbEngine->Process(s->reverbSend.data(), s->master->buffer.Data(), frames);
        }
        MixGroup(s->master, frames, 0);
    }
    if (s->writer && s->writer->file)
    {
        s->pcm.resize(size_t(frames) * 2);
        const float* mix = s->master ? s->master->buffer.Data() : nullptr;
        float v = s->master ? s->master->volume : 0.0f;
        for (size_t i = 0; i < s->pcm.size(); ++i)
        {
            float x = mix ? std::clamp(mix[i] * v, -1.0f, 1.0f) : 0.0f;
            s->pcm[i] = int16_t(std::lrint(x * 32767.0f));
        }
        s->writer->Write(s->pcm.data(), s->pcm.size());
    }
    s->pace->mixed.fetch_add(uint64_t(frames));
}

// Who mixed (over all systems; tests count them).
std::atomic<uint64_t> g_BlocksMixed{0};
std::atomic<uint64_t> g_MixerWakes{0};
std::atomic<uint64_t> g_BlocksMixedByClock{0};
std::atomic<uint64_t> g_SilentCatchUps{0};

// Whether a mix now would make nothing anyone hears, reads or keeps: no channel, no
// effect on a group, no active reverb zone, no capture file. Only the DSP clock would
// move. Under the kit lock.
bool NothingToMix(const SystemImpl* s)
{
    if (!s->initialized || !s->channels.empty() || (s->writer && s->writer->file))
        return false;
    for (const GroupImpl* g : s->groups)
        if (!g->dsps.empty())
            return false;
    for (const ReverbImpl* r : s->reverbs)
        if (r->active)
            return false;
    return true;
}

void MixerMain(SystemImpl* s, std::shared_ptr<Pace> pace)
{
    std::unique_lock<std::mutex> lock(pace->mutex);
    while (!pace->stop)
    {
        uint64_t target = pace->Target();
        uint64_t mixed = pace->mixed.load();
        const bool virtualClock = pace->mode == plat::Clock::Mode::Virtual;
        if (mixed >= target || (virtualClock && !pace->asked))
        {
            if (mixed >= target)
                pace->asked = false;
            pace->caughtUp.notify_all();
            if (virtualClock)
                pace->wake.wait(lock);
            else
                pace->wake.wait_for(lock, std::chrono::milliseconds(5));
            continue;
        }
        lock.unlock();
        bool mixedAny = false;
        while (mixed < target)
        {
            std::lock_guard<std::recursive_mutex> kit(KitLock());
            if (pace->stop)
                break;
            // The clock's mover may have moved the mix on over a stretch with nothing to
            // mix (OnClockChange) since the last block.
            mixed = pace->mixed.load();
            if (mixed >= target)
                break;
            MixBlock(s, int(std::min<uint64_t>(s->bufferLength, target - mixed)));
            g_BlocksMixed.fetch_add(1, std::memory_order_relaxed);
            mixedAny = true;
            mixed = pace->mixed.load();
        }
        if (mixedAny)
            g_MixerWakes.fetch_add(1, std::memory_order_relaxed);
        lock.lock();
    }
    pace->caughtUp.notify_all();
}

// Whether a mix calls back into the owner's code, which runs on the mixer thread: a
// custom effect's read callback, or the file callbacks of a sound that a channel decodes
// as it plays.
bool MixCallsOwnerCode(const SystemImpl* s)
{
    for (const DspImpl* dsp : s->dsps)
        if (dsp->custom)
            return true;
    for (const ChannelImpl* c : s->channels)
        if (c->sound && c->sound->userFile)
            return true;
    return false;
}

// On the virtual clock the clock's mover waits until the mixer has caught up with the new
// time; where the mix calls no code of the owner's (which runs on the mixer thread) the
// mover mixes the same blocks itself, and with nothing to mix it only moves the DSP clock
// on, the same samples of silence the mixer would have counted. Either way the mixer
// thread is neither woken nor waited for. False (the mixer catches up as ever) on the
// real clock, when the mix calls the owner's code, or when another thread holds the kit.
bool CatchUpHere(const std::shared_ptr<Pace>& pace)
{
    if (plat::Clock::GetMode() != plat::Clock::Mode::Virtual)
        return false;
    std::unique_lock<std::recursive_mutex> kit(KitLock(), std::try_to_lock);
    if (!kit.owns_lock())
        return false;
    uint64_t target = 0;
    {
        std::lock_guard<std::mutex> lock(pace->mutex);
        if (pace->stop || pace->mode != plat::Clock::Mode::Virtual || !pace->system)
            return false;
        target = pace->Target();
    }
    SystemImpl* s = pace->system;
    if (NothingToMix(s))
    {
        if (pace->mixed.load() < target)
        {
            pace->mixed.store(target);
            g_SilentCatchUps.fetch_add(1, std::memory_order_relaxed);
        }
        return true;
    }
    if (MixCallsOwnerCode(s))
        return false;
    for (uint64_t mixed = pace->mixed.load(); mixed < target; mixed = pace->mixed.load())
    {
        MixBlock(s, int(std::min<uint64_t>(s->bufferLength, target - mixed)));
        g_BlocksMixedByClock.fetch_add(1, std::memory_order_relaxed);
    }
    return true;
}

// The clock moved: every mixer catches up before the clock's mover goes on.
void OnClockChange(void*)
{
    std::vector<std::shared_ptr<Pace>> paces;
    {
        std::lock_guard<std::mutex> lock(g_PacesMutex);
        paces = g_Paces;
    }
    for (const std::shared_ptr<Pace>& pace : paces)
    {
        if (CatchUpHere(pace))
            continue;
        std::unique_lock<std::mutex> lock(pace->mutex);
        pace->asked = true;
        pace->wake.notify_all();
        if (pace->mode != plat::Clock::GetMode())
            continue;
        if (pace->mode == plat::Clock::Mode::Virtual)
            pace->caughtUp.wait(lock, [&] { return pace->stop || pace->mixed.load() >= pace->Target(); });
    }
}

void StopMixer(SystemImpl* s)
{
    if (!s->pace)
        return;
    {
        std::lock_guard<std::mutex> lock(s->pace->mutex);
        s->pace->stop = true;
        s->pace->wake.notify_all();
        s->pace->caughtUp.notify_all();
    }
    {
        std::lock_guard<std::mutex> lock(g_PacesMutex);
        g_Paces.erase(std::remove(g_Paces.begin(), g_Paces.end(), s->pace), g_Paces.end());
    }
}

std::vector<SystemImpl*> g_Systems;

// Tears down what init made; the kit lock is not held while the mixer is joined.
void CloseSystem(SystemImpl* s, std::unique_lock<std::recursive_mutex>& kit)
{
    if (!s->initialized)
        return;
    StopMixer(s);
    std::thread mixer = std::move(s->mixer);
    kit.unlock();
    if (mixer.joinable())
        mixer.join();
    kit.lock();
    if (s->routeToken)
        plat::NotificationCenter::Default().RemoveObserver(s->routeToken);
    s->routeToken = 0;
    if (s->writer)
        s->writer->Finish();
    s->writer.reset();
    while (!s->channels.empty())
        FreeChannel(s->channels.back());
    while (!s->sounds.empty())
    {
        SoundImpl* sound = s->sounds.back();
        s->sounds.pop_back();
        Unregister(sound);
        delete sound;
    }
    while (!s->dsps.empty())
        FreeDsp(s->dsps.back());
    while (!s->reverbs.empty())
    {
        ReverbImpl* r = s->reverbs.back();
        s->reverbs.pop_back();
        Unregister(r);
        delete r;
    }
    for (GroupImpl* g : std::vector<GroupImpl*>(s->groups))
        if (g != s->master)
            FreeGroup(g);
    if (s->master)
        FreeGroup(s->master);
    s->master = nullptr;
    s->reverbEngine.reset();
    s->pace.reset();
    s->initialized = false;
}

// At exit every system still there is closed (its capture file completed) and freed.
void CloseAllAtExit()
{
    std::unique_lock<std::recursive_mutex> kit(KitLock());
    while (!g_Systems.empty())
    {
        SystemImpl* s = g_Systems.back();
        CloseSystem(s, kit);
        EraseFrom(g_Systems, s);
        Unregister(s);
        delete s;
    }
}

std::string Utf16ToUtf8(const char* bytes)
{
    std::string out;
    const auto* p = reinterpret_cast<const uint8_t*>(bytes);
    for (size_t i = 0; i < (1u << 20); i += 2)
    {
        uint32_t u = uint32_t(p[i] | p[i + 1] << 8);
        if (u == 0)
            break;
        if (u >= 0xd800 && u < 0xdc00)
        {
            uint32_t low = uint32_t(p[i + 2] | p[i + 3] << 8);
            if (low >= 0xdc00 && low < 0xe000)
            {
                u = 0x10000 + ((u - 0xd800) << 10) + (low - 0xdc00);
                i += 2;
            }
            else
                u = 0xfffd;
        }
        if (u < 0x80)
            out += char(u);
        else if (u < 0x800)
            out += {char(0xc0 | u >> 6), char(0x80 | (u & 0x3f))};
        else if (u < 0x10000)
            out += {char(0xe0 | u >> 12), char(0x80 | (u >> 6 & 0x3f)), char(0x80 | (u & 0x3f))};
        else
            out += {char(0xf0 | u >> 18), char(0x80 | (u >> 12 & 0x3f)), char(0x80 | (u >> 6 & 0x3f)),
                    char(0x80 | (u & 0x3f))};
    }
    return out;
}

// Decodes the whole sound into its sample data when it takes at most maxFloats floats;
// fits is false (and nothing is kept) when the sound is longer.
FMOD_RESULT DecodeAll(Decoder& decoder, SoundImpl& sound, uint64_t maxFloats, bool& fits)
{
    const StreamInfo& info = decoder.Info();
    int channels = info.channels;
    sound.dataChannels = channels == 1 ? 1 : 2;
    const uint64_t cap = maxFloats / uint64_t(sound.dataChannels);
    fits = info.frames <= cap;
    if (!fits)
        return FMOD_OK; // the decoder's own count says so: nothing is decoded
    std::vector<float> all;
    all.reserve(size_t(info.frames) * size_t(sound.dataChannels));
    std::vector<float> block(size_t(4096) * size_t(channels));
    uint64_t framesDone = 0;
    for (;;)
    {
        // One frame past the cap tells a sound that ends there from a longer one.
        size_t want = size_t(std::min<uint64_t>(4096, cap - framesDone + 1));
        size_t got = decoder.Read(block.data(), want);
        if (got == 0)
            break;
        if (framesDone + got > cap)
        {
            fits = false;
            return FMOD_OK;
        }
        for (size_t i = 0; i < got; ++i)
        {
            const float* f = block.data() + i * size_t(channels);
            if (channels == 1)
                all.push_back(f[0]);
            else
            {
                float l = f[0], r = f[1];
                for (int k = 2; k < channels; ++k)
                    (k % 2 == 0 ? l : r) += f[k] * 0.5f;
                all.push_back(l);
                all.push_back(r);
            }
        }
        framesDone += got;
    }
    if (!sound.data.Allocate(all.size(), FMOD_MEMORY_SAMPLEDATA))
        return FMOD_ERR_MEMORY;
    if (!all.empty())
        std::memcpy(sound.data.Data(), all.data(), all.size() * sizeof(float));
    sound.frames = framesDone;
    return FMOD_OK;
}

// The floats a new sample of dataBytes bytes of data may decode into (see
// kSampleBytesPerDataByte), within what the system's other samples leave.
uint64_t SampleBudget(const SystemImpl* s, uint64_t dataBytes)
{
    uint64_t own = dataBytes == UINT64_MAX || dataBytes > (uint64_t(1) << 40)
                       ? kMinSampleBudget
                       : std::max(kMinSampleBudget, dataBytes * kSampleBytesPerDataByte);
    uint64_t used = 0;
    for (const SoundImpl* sound : s->sounds)
        used += uint64_t(sound->data.Size()) * sizeof(float);
    uint64_t total = g_SampleMemory.load();
    uint64_t left = total > used ? total - used : 0;
    return std::min(own, left) / sizeof(float);
}
} // namespace

uint64_t SetSampleMemory(uint64_t bytes)
{
    return g_SampleMemory.exchange(bytes);
}

void SetCaptureFile(const std::string& path)
{
    std::lock_guard<std::recursive_mutex> kit(KitLock());
    g_CaptureFile = path;
}
std::string GetCaptureFile()
{
    std::lock_guard<std::recursive_mutex> kit(KitLock());
    return g_CaptureFile;
}
void SetCallLog(bool on)
{
    std::lock_guard<std::recursive_mutex> kit(KitLock());
    g_LogOn = on;
}
std::vector<std::string> TakeCallLog()
{
    std::lock_guard<std::recursive_mutex> kit(KitLock());
    std::vector<std::string> out;
    out.swap(g_Log);
    return out;
}
void InjectFailure(const std::string& operation, FMOD_RESULT code, int times)
{
    std::lock_guard<std::recursive_mutex> kit(KitLock());
    g_Failures[operation] = {code, times};
}
void ClearFailures()
{
    std::lock_guard<std::recursive_mutex> kit(KitLock());
    g_Failures.clear();
}
MixerCounts GetMixerCounts()
{
    MixerCounts counts;
    counts.blocksByMixer = g_BlocksMixed.load(std::memory_order_relaxed);
    counts.mixerCatchUps = g_MixerWakes.load(std::memory_order_relaxed);
    counts.blocksByClock = g_BlocksMixedByClock.load(std::memory_order_relaxed);
    counts.silentCatchUps = g_SilentCatchUps.load(std::memory_order_relaxed);
    return counts;
}
} // namespace audiokit

using namespace audiokit;

namespace FMOD
{
namespace
{
SystemImpl* Sys(System* handle) { return Find<SystemImpl>(handle, kSystemKind); }
SoundImpl* Snd(Sound* handle) { return Find<SoundImpl>(handle, kSoundKind); }
ChannelImpl* Chn(Channel* handle) { return Find<ChannelImpl>(handle, kChannelKind); }
GroupImpl* Grp(ChannelGroup* handle) { return Find<GroupImpl>(handle, kGroupKind); }
DspImpl* Dsp(DSP* handle) { return Find<DspImpl>(handle, kDspKind); }
ReverbImpl* Rvb(Reverb* handle) { return Find<ReverbImpl>(handle, kReverbKind); }

int NumDrivers() { return g_CaptureFile.empty() ? 0 : 1; }
} // namespace

FMOD_RESULT Memory_Initialize(void* poolmem, int poollen, FMOD_MEMORY_ALLOCCALLBACK useralloc,
                              FMOD_MEMORY_REALLOCCALLBACK userrealloc, FMOD_MEMORY_FREECALLBACK userfree,
                              FMOD_MEMORY_TYPE memtypeflags)
{
    KIT_ENTER("Memory_Initialize", poollen, memtypeflags);
    (void)userrealloc;
    if (poolmem || poollen != 0 || (useralloc == nullptr) != (userfree == nullptr))
        return FMOD_ERR_INVALID_PARAM;
    if (!g_Systems.empty())
        return FMOD_ERR_INITIALIZED;
    g_Memory.alloc = useralloc;
    g_Memory.free = userfree;
    g_Memory.mask = memtypeflags;
    return FMOD_OK;
}

namespace
{
std::atomic<FMOD_DEBUGLEVEL> g_DebugLevel{0};
}

FMOD_RESULT Debug_SetLevel(FMOD_DEBUGLEVEL level)
{
    KIT_ENTER("Debug_SetLevel", level);
    g_DebugLevel.store(level, std::memory_order_relaxed);
    return FMOD_OK;
}

FMOD_RESULT Debug_GetLevel(FMOD_DEBUGLEVEL* level)
{
    KIT_ENTER("Debug_GetLevel");
    if (!level)
        return FMOD_ERR_INVALID_PARAM;
    *level = g_DebugLevel.load(std::memory_order_relaxed);
    return FMOD_OK;
}

FMOD_RESULT System_Create(System** system)
{
    KIT_ENTER("System_Create");
    if (!system)
        return FMOD_ERR_INVALID_PARAM;
    static bool registered = false;
    if (!registered)
    {
        registered = true;
        plat::Clock::AddChangeListener(OnClockChange, nullptr);
        // The notification center must outlive the exit handler that closes systems
        // (and removes their observers): made first, it is destroyed after it.
        plat::NotificationCenter::Default();
        std::atexit(CloseAllAtExit);
    }
    auto* s = new SystemImpl;
    Register(s, kSystemKind);
    g_Systems.push_back(s);
    *system = HandleOf<System>(s);
    return FMOD_OK;
}

FMOD_RESULT System::release()
{
    std::unique_lock<std::recursive_mutex> kit(KitLock());
    if (FMOD_RESULT injected = Enter("System::release", this); injected != FMOD_OK)
        return injected;
    SystemImpl* s = Sys(this);
    if (!s)
        return FMOD_ERR_INVALID_HANDLE;
    CloseSystem(s, kit);
    EraseFrom(g_Systems, s);
    Unregister(s);
    delete s;
    return FMOD_OK;
}

FMOD_RESULT System::getNumDrivers(int* numdrivers)
{
    KIT_ENTER("System::getNumDrivers", this);
    if (!Sys(this))
        return FMOD_ERR_INVALID_HANDLE;
    if (!numdrivers)
        return FMOD_ERR_INVALID_PARAM;
    *numdrivers = NumDrivers();
    return FMOD_OK;
}

FMOD_RESULT System::setOutput(FMOD_OUTPUTTYPE output)
{
    KIT_ENTER("System::setOutput", this, output);
    SystemImpl* s = Sys(this);
    if (!s)
        return FMOD_ERR_INVALID_HANDLE;
    if (s->initialized)
        return FMOD_ERR_INITIALIZED;
    if (output != FMOD_OUTPUTTYPE_AUTODETECT && output != FMOD_OUTPUTTYPE_NOSOUND && output != FMOD_OUTPUTTYPE_WAVWRITER)
        return FMOD_ERR_INVALID_PARAM;
    s->output = output;
    return FMOD_OK;
}

FMOD_RESULT System::getOutput(FMOD_OUTPUTTYPE* output)
{
    KIT_ENTER("System::getOutput", this);
    SystemImpl* s = Sys(this);
    if (!s)
        return FMOD_ERR_INVALID_HANDLE;
    if (!output)
        return FMOD_ERR_INVALID_PARAM;
    *output = s->output;
    return FMOD_OK;
}

FMOD_RESULT System::getDriver(int* driver)
{
    KIT_ENTER("System::getDriver", this);
    SystemImpl* s = Sys(this);
    if (!s)
        return FMOD_ERR_INVALID_HANDLE;
    if (!driver)
        return FMOD_ERR_INVALID_PARAM;
    *driver = s->driver;
    return FMOD_OK;
}

FMOD_RESULT System::setDriver(int driver)
{
    KIT_ENTER("System::setDriver", this, driver);
    SystemImpl* s = Sys(this);
    if (!s)
        return FMOD_ERR_INVALID_HANDLE;
    if (driver < -1 || driver >= std::max(1, NumDrivers()))
        return FMOD_ERR_INVALID_PARAM;
    s->driver = std::max(driver, 0);
    return FMOD_OK;
}

FMOD_RESULT System::getDriverCaps(int id, FMOD_CAPS* caps, int* controlpaneloutputrate,
                                  FMOD_SPEAKERMODE* controlpanelspeakermode)
{
    KIT_ENTER("System::getDriverCaps", this, id);
    if (!Sys(this))
        return FMOD_ERR_INVALID_HANDLE;
    if (id < 0 || id >= std::max(1, NumDrivers()))
        return FMOD_ERR_INVALID_PARAM;
    if (caps)
        *caps = 0;
    if (controlpaneloutputrate)
        *controlpaneloutputrate = kOutputRate;
    if (controlpanelspeakermode)
        *controlpanelspeakermode = FMOD_SPEAKERMODE_STEREO;
    return FMOD_OK;
}

FMOD_RESULT System::setSpeakerMode(FMOD_SPEAKERMODE speakermode)
{
    KIT_ENTER("System::setSpeakerMode", this, speakermode);
    SystemImpl* s = Sys(this);
    if (!s)
        return FMOD_ERR_INVALID_HANDLE;
    if (s->initialized)
        return FMOD_ERR_INITIALIZED;
    if (speakermode < FMOD_SPEAKERMODE_RAW || speakermode >= FMOD_SPEAKERMODE_MAX)
        return FMOD_ERR_INVALID_PARAM;
    s->speakerMode = speakermode;
    return FMOD_OK;
}

FMOD_RESULT System::setDSPBufferSize(unsigned int bufferlength, int numbuffers)
{
    KIT_ENTER("System::setDSPBufferSize", this, bufferlength, numbuffers);
    SystemImpl* s = Sys(this);
    if (!s)
        return FMOD_ERR_INVALID_HANDLE;
    if (s->initialized)
        return FMOD_ERR_INITIALIZED;
    if (bufferlength < 64 || bufferlength > 16384 || numbuffers < 2 || numbuffers > 16)
        return FMOD_ERR_INVALID_PARAM;
    s->bufferLength = bufferlength;
    s->bufferCount = numbuffers;
    return FMOD_OK;
}

FMOD_RESULT System::getDSPBufferSize(unsigned int* bufferlength, int* numbuffers)
{
    KIT_ENTER("System::getDSPBufferSize", this);
    SystemImpl* s = Sys(this);
    if (!s)
        return FMOD_ERR_INVALID_HANDLE;
    if (bufferlength)
        *bufferlength = s->bufferLength;
    if (numbuffers)
        *numbuffers = s->bufferCount;
    return FMOD_OK;
}

FMOD_RESULT System::getSoftwareFormat(int* samplerate, FMOD_SOUND_FORMAT* format, int* numoutputchannels,
                                      int* maxinputchannels, FMOD_DSP_RESAMPLER* resamplemethod, int* bits)
{
    KIT_ENTER("System::getSoftwareFormat", this);
    if (!Sys(this))
        return FMOD_ERR_INVALID_HANDLE;
    if (samplerate)
        *samplerate = kOutputRate;
    if (format)
        *format = FMOD_SOUND_FORMAT_PCM16;
    if (numoutputchannels)
        *numoutputchannels = kOutputChannels;
    if (maxinputchannels)
        *maxinputchannels = kMaxSoundChannels;
    if (resamplemethod)
        *resamplemethod = FMOD_DSP_RESAMPLER_LINEAR;
    if (bits)
        *bits = 16;
    return FMOD_OK;
}

FMOD_RESULT System::setStreamBufferSize(unsigned int filebuffersize, FMOD_TIMEUNIT filebuffersizetype)
{
    KIT_ENTER("System::setStreamBufferSize", this, filebuffersize, filebuffersizetype);
    if (!Sys(this))
        return FMOD_ERR_INVALID_HANDLE;
    if (filebuffersizetype != FMOD_TIMEUNIT_MS && filebuffersizetype != FMOD_TIMEUNIT_PCM &&
        filebuffersizetype != FMOD_TIMEUNIT_PCMBYTES && filebuffersizetype != FMOD_TIMEUNIT_RAWBYTES)
        return FMOD_ERR_INVALID_PARAM;
    return FMOD_OK; // streams decode in the mixer as they play
}

FMOD_RESULT System::setCallback(FMOD_SYSTEM_CALLBACK callback)
{
    KIT_ENTER("System::setCallback", this);
    SystemImpl* s = Sys(this);
    if (!s)
        return FMOD_ERR_INVALID_HANDLE;
    s->callback = callback;
    return FMOD_OK;
}

FMOD_RESULT System::set3DRolloffCallback(FMOD_3D_ROLLOFFCALLBACK callback)
{
    KIT_ENTER("System::set3DRolloffCallback", this);
    SystemImpl* s = Sys(this);
    if (!s)
        return FMOD_ERR_INVALID_HANDLE;
    s->rolloff = callback;
    return FMOD_OK;
}

FMOD_RESULT System::init(int maxchannels, FMOD_INITFLAGS flags, void* extradriverdata)
{
    KIT_ENTER("System::init", this, maxchannels, flags);
    (void)extradriverdata;
    SystemImpl* s = Sys(this);
    if (!s)
        return FMOD_ERR_INVALID_HANDLE;
    if (s->initialized)
        return FMOD_ERR_INITIALIZED;
    if (maxchannels < 0 || maxchannels > 4093)
        return FMOD_ERR_INVALID_PARAM;
    bool capture = s->output == FMOD_OUTPUTTYPE_WAVWRITER ||
                   (s->output == FMOD_OUTPUTTYPE_AUTODETECT && NumDrivers() > 0);
    if (capture)
    {
        if (g_CaptureFile.empty())
            return FMOD_ERR_OUTPUT_INIT;
        auto writer = std::make_unique<WavWriter>();
        if (!writer->Open(g_CaptureFile))
            return FMOD_ERR_OUTPUT_INIT;
        s->writer = std::move(writer);
    }
    s->maxChannels = maxchannels;
    s->master = NewGroup(s, "FMOD master group", nullptr);
    s->pace = std::make_shared<Pace>();
    s->pace->system = s;
    s->pace->Rebase();
    std::shared_ptr<Pace> pace = s->pace;
    s->routeToken = plat::NotificationCenter::Default().AddObserver(
        plat::kAudioRouteChangeNotification, nullptr, [pace](const plat::Notification&) { pace->deviceChanged = true; });
    {
        std::lock_guard<std::mutex> lock(g_PacesMutex);
        g_Paces.push_back(pace);
    }
    s->initialized = true;
    s->mixer = std::thread(MixerMain, s, pace);
    return FMOD_OK;
}

FMOD_RESULT System::close()
{
    std::unique_lock<std::recursive_mutex> kit(KitLock());
    if (FMOD_RESULT injected = Enter("System::close", this); injected != FMOD_OK)
        return injected;
    SystemImpl* s = Sys(this);
    if (!s)
        return FMOD_ERR_INVALID_HANDLE;
    CloseSystem(s, kit);
    return FMOD_OK;
}

FMOD_RESULT System::update()
{
    KIT_ENTER("System::update", this);
    SystemImpl* s = Sys(this);
    if (!s)
        return FMOD_ERR_INVALID_HANDLE;
    if (!s->initialized)
        return FMOD_ERR_UNINITIALIZED;
    if (s->pace->deviceChanged.exchange(false) && s->callback)
    {
        s->callback(reinterpret_cast<FMOD_SYSTEM*>(s->handle), FMOD_SYSTEM_CALLBACKTYPE_DEVICELISTCHANGED, nullptr,
                    nullptr);
        if (!Sys(this) || !s->initialized)
            return FMOD_OK;
    }
    for (ChannelImpl* c : std::vector<ChannelImpl*>(s->channels))
        if (Find<ChannelImpl>(reinterpret_cast<void*>(c->handle), kChannelKind) == c)
            Update3D(s, c);
    return FMOD_OK;
}

FMOD_RESULT System::set3DSettings(float dopplerscale, float distancefactor, float rolloffscale)
{
    KIT_ENTER("System::set3DSettings", this, dopplerscale, distancefactor, rolloffscale);
    SystemImpl* s = Sys(this);
    if (!s)
        return FMOD_ERR_INVALID_HANDLE;
    if (!std::isfinite(dopplerscale) || !std::isfinite(distancefactor) || !std::isfinite(rolloffscale) ||
        distancefactor <= 0.0f || dopplerscale < 0.0f || rolloffscale < 0.0f)
        return FMOD_ERR_INVALID_PARAM;
    s->dopplerScale = dopplerscale;
    s->distanceFactor = distancefactor;
    s->rolloffScale = rolloffscale;
    return FMOD_OK;
}

FMOD_RESULT System::set3DListenerAttributes(int listener, const FMOD_VECTOR* pos, const FMOD_VECTOR* vel,
                                            const FMOD_VECTOR* forward, const FMOD_VECTOR* up)
{
    KIT_ENTER("System::set3DListenerAttributes", this, listener, pos, vel, forward, up);
    SystemImpl* s = Sys(this);
    if (!s)
        return FMOD_ERR_INVALID_HANDLE;
    if (listener != 0)
        return FMOD_ERR_INVALID_PARAM;
    auto take = [](const FMOD_VECTOR* v, FMOD_VECTOR& into) {
        if (v && std::isfinite(v->x) && std::isfinite(v->y) && std::isfinite(v->z))
            into = *v;
    };
    take(pos, s->listenerPosition);
    take(vel, s->listenerVelocity);
    take(forward, s->listenerForward);
    take(up, s->listenerUp);
    return FMOD_OK;
}

FMOD_RESULT System::getMasterChannelGroup(ChannelGroup** channelgroup)
{
    KIT_ENTER("System::getMasterChannelGroup", this);
    SystemImpl* s = Sys(this);
    if (!s)
        return FMOD_ERR_INVALID_HANDLE;
    if (!channelgroup)
        return FMOD_ERR_INVALID_PARAM;
    if (!s->initialized)
        return FMOD_ERR_UNINITIALIZED;
    *channelgroup = HandleOf<ChannelGroup>(s->master);
    return FMOD_OK;
}

FMOD_RESULT System::createChannelGroup(const char* name, ChannelGroup** channelgroup)
{
    KIT_ENTER("System::createChannelGroup", this, name);
    SystemImpl* s = Sys(this);
    if (!s)
        return FMOD_ERR_INVALID_HANDLE;
    if (!channelgroup)
        return FMOD_ERR_INVALID_PARAM;
    if (!s->initialized)
        return FMOD_ERR_UNINITIALIZED;
    *channelgroup = HandleOf<ChannelGroup>(NewGroup(s, name, s->master));
    return FMOD_OK;
}

FMOD_RESULT System::createSound(const char* name_or_data, FMOD_MODE mode, FMOD_CREATESOUNDEXINFO* exinfo,
                                Sound** sound)
{
    bool memory = (mode & (FMOD_OPENMEMORY | FMOD_OPENMEMORY_POINT)) != 0;
    KIT_ENTER("System::createSound", this, memory ? "<memory>" : (mode & FMOD_UNICODE) ? "<unicode>" : name_or_data,
              mode, exinfo ? int(exinfo->suggestedsoundtype) : -1);
    SystemImpl* s = Sys(this);
    if (!s)
        return FMOD_ERR_INVALID_HANDLE;
    if (!sound || (!name_or_data && !(exinfo && exinfo->useropen)))
        return FMOD_ERR_INVALID_PARAM;
    *sound = nullptr;
    if (!s->initialized)
        return FMOD_ERR_UNINITIALIZED;
    if (exinfo && exinfo->cbsize != int(sizeof(FMOD_CREATESOUNDEXINFO)))
        return FMOD_ERR_INVALID_PARAM;

    // How to open the sound's bytes: once to find what they hold, and again for each
    // channel of a sample that decodes as it plays.
    std::function<FMOD_RESULT(std::unique_ptr<ByteSource>&)> openSource;
    if (exinfo && exinfo->useropen)
    {
        // The name may be an object of the caller's (a download): it is passed on as it is.
        const FMOD_CREATESOUNDEXINFO record = *exinfo;
        bool unicode = (mode & FMOD_UNICODE) != 0;
        openSource = [name_or_data, unicode, record](std::unique_ptr<ByteSource>& out) {
            return MakeUserSource(name_or_data, unicode, record, out);
        };
    }
    else if (memory)
    {
        if (!exinfo || exinfo->length == 0)
            return FMOD_ERR_INVALID_PARAM;
        const auto* bytes = reinterpret_cast<const uint8_t*>(name_or_data) + exinfo->fileoffset;
        size_t length = exinfo->length;
        if (mode & FMOD_OPENMEMORY_POINT)
            openSource = [bytes, length](std::unique_ptr<ByteSource>& out) {
                out = MakeMemorySource(bytes, length, false);
                return FMOD_OK;
            };
        else
        {
            // The kit's own copy, shared by the sound's decoders.
            auto copy = std::make_shared<const std::vector<uint8_t>>(bytes, bytes + length);
            openSource = [copy](std::unique_ptr<ByteSource>& out) {
                out = MakeSharedMemorySource(copy);
                return FMOD_OK;
            };
        }
    }
    else
    {
        std::string path = (mode & FMOD_UNICODE) ? Utf16ToUtf8(name_or_data) : std::string(name_or_data);
        uint64_t offset = exinfo ? exinfo->fileoffset : 0, length = exinfo ? exinfo->length : 0;
        openSource = [path, offset, length](std::unique_ptr<ByteSource>& out) {
            return MakeFileSource(path, offset, length, out);
        };
    }
    FMOD_SOUND_TYPE suggested = exinfo ? exinfo->suggestedsoundtype : FMOD_SOUND_TYPE_UNKNOWN;
    std::shared_ptr<const FMOD_CREATESOUNDEXINFO> record =
        exinfo ? std::make_shared<const FMOD_CREATESOUNDEXINFO>(*exinfo) : nullptr;
    auto openDecoder = [openSource, suggested, mode, record](std::unique_ptr<Decoder>& out) {
        std::unique_ptr<ByteSource> source;
        if (FMOD_RESULT result = openSource(source); result != FMOD_OK)
            return result;
        return OpenDecoder(std::move(source), suggested, mode, record.get(), out);
    };
    std::unique_ptr<Decoder> decoder;
    uint64_t dataBytes = UINT64_MAX;
    {
        std::unique_ptr<ByteSource> source;
        if (FMOD_RESULT result = openSource(source); result != FMOD_OK)
            return result;
        dataBytes = source->Size();
        if (FMOD_RESULT result = OpenDecoder(std::move(source), suggested, mode, exinfo, decoder); result != FMOD_OK)
            return result;
    }

    auto impl = std::make_unique<SoundImpl>();
    impl->userFile = exinfo && exinfo->useropen;
    impl->system = s;
    impl->info = decoder->Info();
    impl->mode = mode;
    bool whole = false;
    if (!(mode & FMOD_CREATESTREAM))
    {
        if (FMOD_RESULT result = DecodeAll(*decoder, *impl, SampleBudget(s, dataBytes), whole); result != FMOD_OK)
            return result;
    }
    if (!whole)
    {
        // A stream, or a sample too long to hold decoded: it decodes as it plays, a stream
        // through its one decoder, such a sample through one per channel.
        impl->frames = impl->info.frames;
        impl->dataChannels = std::min(impl->info.channels, 2);
        if (mode & FMOD_CREATESTREAM)
            impl->stream = std::move(decoder);
        else
            impl->openDecoder = openDecoder;
    }
    SoundImpl* created = impl.release();
    Register(created, kSoundKind);
    s->sounds.push_back(created);
    *sound = HandleOf<Sound>(created);
    return FMOD_OK;
}

FMOD_RESULT System::createDSP(const FMOD_DSP_DESCRIPTION* description, DSP** dsp)
{
    KIT_ENTER("System::createDSP", this, description ? description->name : "");
    SystemImpl* s = Sys(this);
    if (!s)
        return FMOD_ERR_INVALID_HANDLE;
    if (!description || !dsp)
        return FMOD_ERR_INVALID_PARAM;
    if (!s->initialized)
        return FMOD_ERR_UNINITIALIZED;
    auto* impl = new DspImpl;
    impl->system = s;
    impl->custom = true;
    impl->description = *description;
    impl->description.name[sizeof impl->description.name - 1] = 0;
    Register(impl, kDspKind);
    impl->state.instance = reinterpret_cast<FMOD_DSP*>(impl->handle);
    s->dsps.push_back(impl);
    *dsp = HandleOf<DSP>(impl);
    if (impl->description.create)
        impl->description.create(&impl->state);
    return FMOD_OK;
}

FMOD_RESULT System::createDSPByType(FMOD_DSP_TYPE type, DSP** dsp)
{
    KIT_ENTER("System::createDSPByType", this, type);
    SystemImpl* s = Sys(this);
    if (!s)
        return FMOD_ERR_INVALID_HANDLE;
    if (!dsp)
        return FMOD_ERR_INVALID_PARAM;
    if (!s->initialized)
        return FMOD_ERR_UNINITIALIZED;
    std::unique_ptr<Effect> effect = MakeEffect(type);
    if (!effect)
        return FMOD_ERR_INVALID_PARAM;
    auto* impl = new DspImpl;
    impl->system = s;
    impl->effect = std::move(effect);
    Register(impl, kDspKind);
    impl->state.instance = reinterpret_cast<FMOD_DSP*>(impl->handle);
    s->dsps.push_back(impl);
    *dsp = HandleOf<DSP>(impl);
    return FMOD_OK;
}

FMOD_RESULT System::createReverb(Reverb** reverb)
{
    KIT_ENTER("System::createReverb", this);
    SystemImpl* s = Sys(this);
    if (!s)
        return FMOD_ERR_INVALID_HANDLE;
    if (!reverb)
        return FMOD_ERR_INVALID_PARAM;
    if (!s->initialized)
        return FMOD_ERR_UNINITIALIZED;
    auto* impl = new ReverbImpl;
    impl->system = s;
    Register(impl, kReverbKind);
    s->reverbs.push_back(impl);
    *reverb = HandleOf<Reverb>(impl);
    return FMOD_OK;
}

FMOD_RESULT System::playSound(FMOD_CHANNELINDEX channelid, Sound* sound, bool paused, Channel** channel)
{
    KIT_ENTER("System::playSound", this, channelid, sound, paused);
    SystemImpl* s = Sys(this);
    if (!s)
        return FMOD_ERR_INVALID_HANDLE;
    SoundImpl* snd = Snd(sound);
    if (!snd || snd->system != s)
        return FMOD_ERR_INVALID_HANDLE;
    if (channelid != FMOD_CHANNEL_FREE && channelid != FMOD_CHANNEL_REUSE)
        return FMOD_ERR_INVALID_PARAM;
    if (!s->initialized)
        return FMOD_ERR_UNINITIALIZED;
    if (channelid == FMOD_CHANNEL_REUSE && channel)
        if (ChannelImpl* old = Chn(*channel))
            FreeChannel(old);
    if (snd->stream)
    {
        // A stream feeds one channel: the previous one stops, and it starts over.
        if (snd->streamChannel)
            FreeChannel(snd->streamChannel);
        snd->stream->Seek(0);
    }
    std::unique_ptr<Decoder> decoder;
    if (snd->openDecoder)
        if (FMOD_RESULT result = snd->openDecoder(decoder); result != FMOD_OK)
            return result;
    ChannelImpl* c = NewChannel(s);
    c->sound = snd;
    c->decoder = std::move(decoder);
    c->mode = snd->mode & (FMOD_LOOP_OFF | FMOD_LOOP_NORMAL | FMOD_2D | FMOD_3D | FMOD_3D_CUSTOMROLLOFF);
    c->frequency = float(snd->info.rate);
    c->paused = paused;
    if (snd->stream)
        snd->streamChannel = c;
    Update3D(s, c);
    if (channel)
        *channel = HandleOf<Channel>(c);
    return FMOD_OK;
}

FMOD_RESULT System::playDSP(FMOD_CHANNELINDEX channelid, DSP* dsp, bool paused, Channel** channel)
{
    KIT_ENTER("System::playDSP", this, channelid, dsp, paused);
    SystemImpl* s = Sys(this);
    if (!s)
        return FMOD_ERR_INVALID_HANDLE;
    DspImpl* d = Dsp(dsp);
    if (!d || d->system != s)
        return FMOD_ERR_INVALID_HANDLE;
    if (channelid != FMOD_CHANNEL_FREE && channelid != FMOD_CHANNEL_REUSE)
        return FMOD_ERR_INVALID_PARAM;
    if (!s->initialized)
        return FMOD_ERR_UNINITIALIZED;
    if (channelid == FMOD_CHANNEL_REUSE && channel)
        if (ChannelImpl* old = Chn(*channel))
            FreeChannel(old);
    ChannelImpl* c = NewChannel(s);
    c->dsp = d;
    c->mode = FMOD_2D | FMOD_LOOP_NORMAL;
    c->paused = paused;
    if (channel)
        *channel = HandleOf<Channel>(c);
    return FMOD_OK;
}

FMOD_RESULT System::getDSPClock(unsigned int* hi, unsigned int* lo)
{
    KIT_ENTER("System::getDSPClock", this);
    SystemImpl* s = Sys(this);
    if (!s)
        return FMOD_ERR_INVALID_HANDLE;
    uint64_t clock = s->pace ? s->pace->mixed.load() : 0;
    if (hi)
        *hi = unsigned(clock >> 32);
    if (lo)
        *lo = unsigned(clock);
    return FMOD_OK;
}

FMOD_RESULT System::getChannelsPlaying(int* channels)
{
    KIT_ENTER("System::getChannelsPlaying", this);
    SystemImpl* s = Sys(this);
    if (!s)
        return FMOD_ERR_INVALID_HANDLE;
    if (!channels)
        return FMOD_ERR_INVALID_PARAM;
    *channels = int(s->channels.size());
    return FMOD_OK;
}

// Sound ------------------------------------------------------------------------------------

FMOD_RESULT Sound::release()
{
    KIT_ENTER("Sound::release", this);
    SoundImpl* s = Snd(this);
    if (!s)
        return FMOD_ERR_INVALID_HANDLE;
    StopChannelsOf(s->system, s, nullptr);
    EraseFrom(s->system->sounds, s);
    Unregister(s);
    delete s;
    return FMOD_OK;
}

FMOD_RESULT Sound::getFormat(FMOD_SOUND_TYPE* type, FMOD_SOUND_FORMAT* format, int* channels, int* bits)
{
    KIT_ENTER("Sound::getFormat", this);
    SoundImpl* s = Snd(this);
    if (!s)
        return FMOD_ERR_INVALID_HANDLE;
    if (type)
        *type = s->info.type;
    if (format)
        *format = s->info.format;
    if (channels)
        *channels = s->info.channels;
    if (bits)
        *bits = s->info.bits;
    return FMOD_OK;
}

FMOD_RESULT Sound::getDefaults(float* frequency, float* volume, float* pan, int* priority)
{
    KIT_ENTER("Sound::getDefaults", this);
    SoundImpl* s = Snd(this);
    if (!s)
        return FMOD_ERR_INVALID_HANDLE;
    if (frequency)
        *frequency = float(s->info.rate);
    if (volume)
        *volume = 1.0f;
    if (pan)
        *pan = 0.0f;
    if (priority)
        *priority = kDefaultPriority;
    return FMOD_OK;
}

FMOD_RESULT Sound::getMode(FMOD_MODE* mode)
{
    KIT_ENTER("Sound::getMode", this);
    SoundImpl* s = Snd(this);
    if (!s)
        return FMOD_ERR_INVALID_HANDLE;
    if (!mode)
        return FMOD_ERR_INVALID_PARAM;
    *mode = s->mode;
    return FMOD_OK;
}

namespace
{
FMOD_MODE MergeMode(FMOD_MODE current, FMOD_MODE change)
{
    if (change & (FMOD_LOOP_OFF | FMOD_LOOP_NORMAL))
        current = (current & ~(FMOD_LOOP_OFF | FMOD_LOOP_NORMAL)) | (change & (FMOD_LOOP_OFF | FMOD_LOOP_NORMAL));
    if (change & (FMOD_2D | FMOD_3D))
        current = (current & ~(FMOD_2D | FMOD_3D)) | (change & (FMOD_2D | FMOD_3D));
    if (change & FMOD_3D_CUSTOMROLLOFF)
        current |= FMOD_3D_CUSTOMROLLOFF;
    return current;
}
} // namespace

FMOD_RESULT Sound::setMode(FMOD_MODE mode)
{
    KIT_ENTER("Sound::setMode", this, mode);
    SoundImpl* s = Snd(this);
    if (!s)
        return FMOD_ERR_INVALID_HANDLE;
    if ((mode & FMOD_LOOP_OFF) && (mode & FMOD_LOOP_NORMAL))
        return FMOD_ERR_INVALID_PARAM;
    s->mode = MergeMode(s->mode, mode);
    return FMOD_OK;
}

FMOD_RESULT Sound::getLength(unsigned int* length, FMOD_TIMEUNIT lengthtype)
{
    KIT_ENTER("Sound::getLength", this, lengthtype);
    SoundImpl* s = Snd(this);
    if (!s)
        return FMOD_ERR_INVALID_HANDLE;
    if (!length)
        return FMOD_ERR_INVALID_PARAM;
    uint64_t frames = s->frames;
    if (lengthtype == FMOD_TIMEUNIT_PCM)
        *length = unsigned(std::min<uint64_t>(frames, 0xffffffffu));
    else if (lengthtype == FMOD_TIMEUNIT_MS)
        *length = s->info.rate > 0 ? unsigned(std::min<uint64_t>(frames * 1000 / uint64_t(s->info.rate), 0xffffffffu)) : 0;
    else if (lengthtype == FMOD_TIMEUNIT_PCMBYTES)
        *length = unsigned(std::min<uint64_t>(frames * uint64_t(s->info.channels) * uint64_t(s->info.bits / 8), 0xffffffffu));
    else
        return FMOD_ERR_INVALID_PARAM;
    return FMOD_OK;
}

// Channel ----------------------------------------------------------------------------------

#define CHANNEL_ENTER(name, ...)                                                                                      \
    KIT_ENTER(name, this, ##__VA_ARGS__);                                                                              \
    ChannelImpl* c = Chn(this);                                                                                        \
    if (!c)                                                                                                            \
    return FMOD_ERR_INVALID_HANDLE

FMOD_RESULT Channel::stop()
{
    CHANNEL_ENTER("Channel::stop");
    FreeChannel(c);
    return FMOD_OK;
}

FMOD_RESULT Channel::isPlaying(bool* isplaying)
{
    if (isplaying)
        *isplaying = false;
    CHANNEL_ENTER("Channel::isPlaying");
    if (isplaying)
        *isplaying = true;
    return FMOD_OK;
}

FMOD_RESULT Channel::setPaused(bool paused)
{
    CHANNEL_ENTER("Channel::setPaused", paused);
    c->paused = paused;
    return FMOD_OK;
}

FMOD_RESULT Channel::getPaused(bool* paused)
{
    CHANNEL_ENTER("Channel::getPaused");
    if (!paused)
        return FMOD_ERR_INVALID_PARAM;
    *paused = c->paused;
    return FMOD_OK;
}

FMOD_RESULT Channel::setMode(FMOD_MODE mode)
{
    CHANNEL_ENTER("Channel::setMode", mode);
    if ((mode & FMOD_LOOP_OFF) && (mode & FMOD_LOOP_NORMAL))
        return FMOD_ERR_INVALID_PARAM;
    c->mode = MergeMode(c->mode, mode);
    Update3D(c->system, c);
    return FMOD_OK;
}

FMOD_RESULT Channel::setVolume(float volume)
{
    CHANNEL_ENTER("Channel::setVolume", volume);
    if (!std::isfinite(volume))
        return FMOD_ERR_INVALID_PARAM;
    c->volume = std::clamp(volume, 0.0f, 1.0f);
    return FMOD_OK;
}

FMOD_RESULT Channel::getVolume(float* volume)
{
    CHANNEL_ENTER("Channel::getVolume");
    if (!volume)
        return FMOD_ERR_INVALID_PARAM;
    *volume = c->volume;
    return FMOD_OK;
}

FMOD_RESULT Channel::setFrequency(float frequency)
{
    CHANNEL_ENTER("Channel::setFrequency", frequency);
    if (!std::isfinite(frequency))
        return FMOD_ERR_INVALID_PARAM;
    c->frequency = std::clamp(frequency, 0.0f, float(kMaxSoundRate) * 4.0f);
    return FMOD_OK;
}

FMOD_RESULT Channel::getFrequency(float* frequency)
{
    CHANNEL_ENTER("Channel::getFrequency");
    if (!frequency)
        return FMOD_ERR_INVALID_PARAM;
    *frequency = c->frequency;
    return FMOD_OK;
}

FMOD_RESULT Channel::setPan(float pan)
{
    CHANNEL_ENTER("Channel::setPan", pan);
    if (!std::isfinite(pan))
        return FMOD_ERR_INVALID_PARAM;
    c->pan = std::clamp(pan, -1.0f, 1.0f);
    return FMOD_OK;
}

FMOD_RESULT Channel::setPriority(int priority)
{
    CHANNEL_ENTER("Channel::setPriority", priority);
    if (priority < 0 || priority > 256)
        return FMOD_ERR_INVALID_PARAM;
    c->priority = priority;
    return FMOD_OK;
}

FMOD_RESULT Channel::setMute(bool mute)
{
    CHANNEL_ENTER("Channel::setMute", mute);
    c->mute = mute;
    return FMOD_OK;
}

FMOD_RESULT Channel::getCurrentSound(Sound** sound)
{
    CHANNEL_ENTER("Channel::getCurrentSound");
    if (!sound)
        return FMOD_ERR_INVALID_PARAM;
    *sound = HandleOf<Sound>(c->sound);
    return FMOD_OK;
}

FMOD_RESULT Channel::setChannelGroup(ChannelGroup* channelgroup)
{
    CHANNEL_ENTER("Channel::setChannelGroup", channelgroup);
    GroupImpl* g = Grp(channelgroup);
    if (!g || g->system != c->system)
        return FMOD_ERR_INVALID_HANDLE;
    c->group = g;
    return FMOD_OK;
}

FMOD_RESULT Channel::setUserData(void* userdata)
{
    CHANNEL_ENTER("Channel::setUserData");
    c->userData = userdata;
    return FMOD_OK;
}

FMOD_RESULT Channel::getUserData(void** userdata)
{
    CHANNEL_ENTER("Channel::getUserData");
    if (!userdata)
        return FMOD_ERR_INVALID_PARAM;
    *userdata = c->userData;
    return FMOD_OK;
}

FMOD_RESULT Channel::setPosition(unsigned int position, FMOD_TIMEUNIT postype)
{
    CHANNEL_ENTER("Channel::setPosition", position, postype);
    if (!c->sound)
        return FMOD_ERR_INVALID_PARAM;
    uint64_t frame;
    if (postype == FMOD_TIMEUNIT_PCM)
        frame = position;
    else if (postype == FMOD_TIMEUNIT_MS)
        frame = uint64_t(position) * uint64_t(c->sound->info.rate) / 1000;
    else
        return FMOD_ERR_INVALID_PARAM;
    if (c->sound->frames && frame >= c->sound->frames)
        return FMOD_ERR_INVALID_PARAM;
    if (Decoder* stream = StreamOf(c))
    {
        if (!stream->Seek(frame))
            return FMOD_ERR_FILE_COULDNOTSEEK;
        c->pending.clear();
        c->pendingStart = frame;
        c->streamEnded = false;
    }
    c->position = double(frame);
    return FMOD_OK;
}

FMOD_RESULT Channel::getPosition(unsigned int* position, FMOD_TIMEUNIT postype)
{
    CHANNEL_ENTER("Channel::getPosition", postype);
    if (!position)
        return FMOD_ERR_INVALID_PARAM;
    double frame = c->position;
    if (c->sound && c->sound->frames > 0)
        frame = std::fmod(frame, double(c->sound->frames));
    int rate = c->sound ? c->sound->info.rate : kOutputRate;
    if (postype == FMOD_TIMEUNIT_PCM)
        *position = unsigned(frame);
    else if (postype == FMOD_TIMEUNIT_MS)
        *position = unsigned(frame * 1000.0 / rate);
    else
        return FMOD_ERR_INVALID_PARAM;
    return FMOD_OK;
}

FMOD_RESULT Channel::setDelay(FMOD_DELAYTYPE delaytype, unsigned int delayhi, unsigned int delaylo)
{
    CHANNEL_ENTER("Channel::setDelay", delaytype, delayhi, delaylo);
    uint64_t clock = uint64_t(delayhi) << 32 | delaylo;
    if (delaytype == FMOD_DELAYTYPE_DSPCLOCK_START)
    {
        c->startClock = clock;
        c->hasStart = clock != 0;
    }
    else if (delaytype == FMOD_DELAYTYPE_DSPCLOCK_END)
    {
        c->endClock = clock;
        c->hasEnd = clock != 0;
    }
    else
        return FMOD_ERR_INVALID_PARAM;
    return FMOD_OK;
}

FMOD_RESULT Channel::getDelay(FMOD_DELAYTYPE delaytype, unsigned int* delayhi, unsigned int* delaylo)
{
    CHANNEL_ENTER("Channel::getDelay", delaytype);
    uint64_t clock;
    if (delaytype == FMOD_DELAYTYPE_DSPCLOCK_START)
        clock = c->hasStart ? c->startClock : 0;
    else if (delaytype == FMOD_DELAYTYPE_DSPCLOCK_END)
        clock = c->hasEnd ? c->endClock : 0;
    else
        return FMOD_ERR_INVALID_PARAM;
    if (delayhi)
        *delayhi = unsigned(clock >> 32);
    if (delaylo)
        *delaylo = unsigned(clock);
    return FMOD_OK;
}

FMOD_RESULT Channel::set3DAttributes(const FMOD_VECTOR* pos, const FMOD_VECTOR* vel)
{
    CHANNEL_ENTER("Channel::set3DAttributes", pos, vel);
    auto take = [](const FMOD_VECTOR* v, FMOD_VECTOR& into) {
        if (v && std::isfinite(v->x) && std::isfinite(v->y) && std::isfinite(v->z))
            into = *v;
    };
    take(pos, c->position3D);
    take(vel, c->velocity3D);
    return FMOD_OK;
}

FMOD_RESULT Channel::set3DMinMaxDistance(float mindistance, float maxdistance)
{
    CHANNEL_ENTER("Channel::set3DMinMaxDistance", mindistance, maxdistance);
    if (!std::isfinite(mindistance) || !std::isfinite(maxdistance) || mindistance < 0.0f || maxdistance < mindistance)
        return FMOD_ERR_INVALID_PARAM;
    c->minDistance = mindistance;
    c->maxDistance = maxdistance;
    return FMOD_OK;
}

FMOD_RESULT Channel::set3DDopplerLevel(float level)
{
    CHANNEL_ENTER("Channel::set3DDopplerLevel", level);
    if (!std::isfinite(level) || level < 0.0f || level > 5.0f)
        return FMOD_ERR_INVALID_PARAM;
    c->dopplerLevel = level;
    return FMOD_OK;
}

FMOD_RESULT Channel::set3DPanLevel(float level)
{
    CHANNEL_ENTER("Channel::set3DPanLevel", level);
    if (!std::isfinite(level) || level < 0.0f || level > 1.0f)
        return FMOD_ERR_INVALID_PARAM;
    c->panLevel = level;
    return FMOD_OK;
}

FMOD_RESULT Channel::set3DSpread(float angle)
{
    CHANNEL_ENTER("Channel::set3DSpread", angle);
    if (!std::isfinite(angle) || angle < 0.0f || angle > 360.0f)
        return FMOD_ERR_INVALID_PARAM;
    c->spread = angle;
    return FMOD_OK;
}

FMOD_RESULT Channel::setReverbProperties(const FMOD_REVERB_CHANNELPROPERTIES* prop)
{
    CHANNEL_ENTER("Channel::setReverbProperties", prop ? prop->Room : 0);
    if (!prop)
        return FMOD_ERR_INVALID_PARAM;
    c->reverb = *prop;
    c->reverb.Room = std::clamp(prop->Room, -10000, 1000);
    return FMOD_OK;
}

// ChannelGroup -----------------------------------------------------------------------------

FMOD_RESULT ChannelGroup::release()
{
    KIT_ENTER("ChannelGroup::release", this);
    GroupImpl* g = Grp(this);
    if (!g)
        return FMOD_ERR_INVALID_HANDLE;
    if (g == g->system->master)
        return FMOD_ERR_INVALID_PARAM;
    FreeGroup(g);
    return FMOD_OK;
}

FMOD_RESULT ChannelGroup::addGroup(ChannelGroup* group)
{
    KIT_ENTER("ChannelGroup::addGroup", this, group);
    GroupImpl* parent = Grp(this);
    GroupImpl* child = Grp(group);
    if (!parent || !child || parent->system != child->system)
        return FMOD_ERR_INVALID_HANDLE;
    for (GroupImpl* up = parent; up; up = up->parent)
        if (up == child)
            return FMOD_ERR_INVALID_PARAM; // would make a loop
    SetParent(child, parent);
    return FMOD_OK;
}

FMOD_RESULT ChannelGroup::setVolume(float volume)
{
    KIT_ENTER("ChannelGroup::setVolume", this, volume);
    GroupImpl* g = Grp(this);
    if (!g)
        return FMOD_ERR_INVALID_HANDLE;
    if (!std::isfinite(volume))
        return FMOD_ERR_INVALID_PARAM;
    g->volume = std::clamp(volume, 0.0f, 1.0f);
    return FMOD_OK;
}

FMOD_RESULT ChannelGroup::getVolume(float* volume)
{
    KIT_ENTER("ChannelGroup::getVolume", this);
    GroupImpl* g = Grp(this);
    if (!g)
        return FMOD_ERR_INVALID_HANDLE;
    if (!volume)
        return FMOD_ERR_INVALID_PARAM;
    *volume = g->volume;
    return FMOD_OK;
}

FMOD_RESULT ChannelGroup::addDSP(DSP* dsp, DSPConnection** connection)
{
    KIT_ENTER("ChannelGroup::addDSP", this, dsp);
    GroupImpl* g = Grp(this);
    DspImpl* d = Dsp(dsp);
    if (!g || !d || g->system != d->system)
        return FMOD_ERR_INVALID_HANDLE;
    DetachDsp(d);
    g->dsps.push_back(d);
    d->group = g;
    if (connection)
        *connection = nullptr;
    return FMOD_OK;
}

FMOD_RESULT ChannelGroup::getName(char* name, int namelen)
{
    KIT_ENTER("ChannelGroup::getName", this);
    GroupImpl* g = Grp(this);
    if (!g)
        return FMOD_ERR_INVALID_HANDLE;
    if (!name || namelen <= 0)
        return FMOD_ERR_INVALID_PARAM;
    std::snprintf(name, size_t(namelen), "%s", g->name.c_str());
    return FMOD_OK;
}

// DSP --------------------------------------------------------------------------------------

FMOD_RESULT DSP::release()
{
    KIT_ENTER("DSP::release", this);
    DspImpl* d = Dsp(this);
    if (!d)
        return FMOD_ERR_INVALID_HANDLE;
    FreeDsp(d);
    return FMOD_OK;
}

FMOD_RESULT DSP::remove()
{
    KIT_ENTER("DSP::remove", this);
    DspImpl* d = Dsp(this);
    if (!d)
        return FMOD_ERR_INVALID_HANDLE;
    DetachDsp(d);
    return FMOD_OK;
}

FMOD_RESULT DSP::setParameter(int index, float value)
{
    KIT_ENTER("DSP::setParameter", this, index, value);
    DspImpl* d = Dsp(this);
    if (!d)
        return FMOD_ERR_INVALID_HANDLE;
    if (!d->effect || !d->effect->SetParameter(index, value))
        return FMOD_ERR_INVALID_PARAM;
    return FMOD_OK;
}

FMOD_RESULT DSP::getParameter(int index, float* value, char* valuestr, int valuestrlen)
{
    KIT_ENTER("DSP::getParameter", this, index);
    DspImpl* d = Dsp(this);
    if (!d)
        return FMOD_ERR_INVALID_HANDLE;
    float v = 0.0f;
    if (!d->effect || !d->effect->GetParameter(index, &v))
        return FMOD_ERR_INVALID_PARAM;
    if (value)
        *value = v;
    if (valuestr && valuestrlen > 0)
        std::snprintf(valuestr, size_t(valuestrlen), "%g", double(v));
    return FMOD_OK;
}

FMOD_RESULT DSP::setBypass(bool bypass)
{
    KIT_ENTER("DSP::setBypass", this, bypass);
    DspImpl* d = Dsp(this);
    if (!d)
        return FMOD_ERR_INVALID_HANDLE;
    d->bypass = bypass;
    return FMOD_OK;
}

FMOD_RESULT DSP::getBypass(bool* bypass)
{
    KIT_ENTER("DSP::getBypass", this);
    DspImpl* d = Dsp(this);
    if (!d)
        return FMOD_ERR_INVALID_HANDLE;
    if (!bypass)
        return FMOD_ERR_INVALID_PARAM;
    *bypass = d->bypass;
    return FMOD_OK;
}

FMOD_RESULT DSP::setActive(bool active)
{
    KIT_ENTER("DSP::setActive", this, active);
    DspImpl* d = Dsp(this);
    if (!d)
        return FMOD_ERR_INVALID_HANDLE;
    d->active = active;
    return FMOD_OK;
}

FMOD_RESULT DSP::getActive(bool* active)
{
    KIT_ENTER("DSP::getActive", this);
    DspImpl* d = Dsp(this);
    if (!d)
        return FMOD_ERR_INVALID_HANDLE;
    if (!active)
        return FMOD_ERR_INVALID_PARAM;
    *active = d->active;
    return FMOD_OK;
}

FMOD_RESULT DSP::getUserData(void** userdata)
{
    KIT_ENTER("DSP::getUserData", this);
    DspImpl* d = Dsp(this);
    if (!d)
        return FMOD_ERR_INVALID_HANDLE;
    if (!userdata)
        return FMOD_ERR_INVALID_PARAM;
    *userdata = d->custom ? d->description.userdata : nullptr;
    return FMOD_OK;
}

// Reverb -----------------------------------------------------------------------------------

FMOD_RESULT Reverb::release()
{
    KIT_ENTER("Reverb::release", this);
    ReverbImpl* r = Rvb(this);
    if (!r)
        return FMOD_ERR_INVALID_HANDLE;
    EraseFrom(r->system->reverbs, r);
    Unregister(r);
    delete r;
    return FMOD_OK;
}

FMOD_RESULT Reverb::set3DAttributes(const FMOD_VECTOR* position, float mindistance, float maxdistance)
{
    KIT_ENTER("Reverb::set3DAttributes", this, position, mindistance, maxdistance);
    ReverbImpl* r = Rvb(this);
    if (!r)
        return FMOD_ERR_INVALID_HANDLE;
    if (!std::isfinite(mindistance) || !std::isfinite(maxdistance))
        return FMOD_ERR_INVALID_PARAM;
    if (position && std::isfinite(position->x) && std::isfinite(position->y) && std::isfinite(position->z))
        r->position = *position;
    r->minDistance = std::max(0.0f, mindistance);
    r->maxDistance = std::max(r->minDistance, maxdistance);
    return FMOD_OK;
}

FMOD_RESULT Reverb::setProperties(const FMOD_REVERB_PROPERTIES* properties)
{
    KIT_ENTER("Reverb::setProperties", this, properties ? properties->Environment : 0,
              properties ? properties->Room : 0);
    ReverbImpl* r = Rvb(this);
    if (!r)
        return FMOD_ERR_INVALID_HANDLE;
    if (!properties)
        return FMOD_ERR_INVALID_PARAM;
    r->properties = *properties;
    return FMOD_OK;
}

FMOD_RESULT Reverb::getProperties(FMOD_REVERB_PROPERTIES* properties)
{
    KIT_ENTER("Reverb::getProperties", this);
    ReverbImpl* r = Rvb(this);
    if (!r)
        return FMOD_ERR_INVALID_HANDLE;
    if (!properties)
        return FMOD_ERR_INVALID_PARAM;
    *properties = r->properties;
    return FMOD_OK;
}

FMOD_RESULT Reverb::setActive(bool active)
{
    KIT_ENTER("Reverb::setActive", this, active);
    ReverbImpl* r = Rvb(this);
    if (!r)
        return FMOD_ERR_INVALID_HANDLE;
    r->active = active;
    return FMOD_OK;
}
} // namespace FMOD
