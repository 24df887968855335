// One second of output (44100 stereo frames) from 32 playing 2D channels of 16-bit
// sounds, each with its own volume and pan, mixed by the audio kit's mixer thread on
// the virtual clock, beside a plain loop that sums the same 16-bit samples with
// per-voice gains into a stereo float buffer. Items are output frames.
//
// SourceUpdate: one audio manager update of 64 playing 3D sources on moving game
// objects, with pan-level and spread curves and a listener (the clock held, so
// nothing is mixed), beside a plain loop making the same kit calls per channel with
// precomputed values. Items are source updates.
#include "bench/support/RatioReporter.h"
#include "platform/audiokit/AudioKit.h"
#include "runtime/audio/AudioClip.h"
#include "runtime/audio/AudioListener.h"
#include "runtime/audio/AudioManager.h"
#include "runtime/audio/AudioModule.h"
#include "runtime/audio/AudioSource.h"
#include "runtime/objects/GameObject.h"
#include "runtime/objects/ManagerSlots.h"
#include "runtime/objects/ObjectModelTestSupport.h"
#include "runtime/objects/Transform.h"
#include "runtime/player/ObjectDestruction.h"
#include "runtime/player/PlayerStartup.h"

#include <plat/clock.h>

#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

namespace
{
// kFrames is both the number of samples in a voice and the sample rate written by Wav, so a voice
// lasts exactly one second. It is also the item count per iteration in both mixer rows, so a
// change here moves the data, the header and the reported rate together.
constexpr int kVoices = 32;
constexpr int kFrames = 44100;

// A second of a different tone per voice, as 16-bit samples.
const std::vector<std::vector<int16_t>>& Voices()
{
    // Built once, on the first call. Later calls return the same vectors by reference, and both
    // mixer rows call this before their timed loops, so the sine work is never measured.
    static const std::vector<std::vector<int16_t>> voices = [] {
        std::vector<std::vector<int16_t>> out(kVoices);
        for (int v = 0; v < kVoices; ++v)
        {
            out[size_t(v)].resize(kFrames);
            // Voice v completes a whole number of cycles in the buffer (200 for voice 0, 200 + 37
            // * 31 = 1347 for voice 31), so a looping channel passes from the last sample to the
            // first without a jump.
            for (int i = 0; i < kFrames; ++i)
                out[size_t(v)][size_t(i)] = int16_t(8000.0 * std::sin(2.0 * M_PI * (200.0 + 37.0 * v) * i / kFrames));
        }
        return out;
    }();
    return voices;
}

// Gains run from 0.2 for voice 0 to 0.975 for voice 31.
float Volume(int v) { return 0.2f + 0.025f * float(v); }
// Spreads the voices evenly from -1 for voice 0 to -1 + 62 / 31 = 1 for voice 31; the divisor
// needs kVoices to be at least 2.
float Pan(int v) { return -1.0f + 2.0f * float(v) / float(kVoices - 1); }

// Wraps mono 16-bit samples in a 44-byte WAV header, so the kit can open them from memory as a
// sound file. Bytes are written by shifting, lowest first, which gives the little-endian order WAV
// needs whatever the host's own order is.
std::string Wav(const std::vector<int16_t>& samples)
{
    std::string s = "RIFF";
    auto put32 = [&](uint32_t x) {
        for (int i = 0; i < 4; ++i)
            s += char(x >> (8 * i));
    };
    auto put16 = [&](uint16_t x) {
        s += char(x);
        s += char(x >> 8);
    };
    // The RIFF size leaves out its own first 8 bytes: 44 - 8 = 36, plus the sample data. For one
    // voice that is 36 + 88200 = 88236.
    put32(uint32_t(36 + samples.size() * 2));
    s += "WAVEfmt ";
    put32(16);
    // Format tag 1 is uncompressed PCM; the 1 after it is the channel count.
    put16(1);
    put16(1);
    put32(kFrames);
    // Bytes per second: one channel of 2-byte samples, the same 2 that follows as the block size.
    put32(kFrames * 2);
    put16(2);
    put16(16);
    s += "data";
    put32(uint32_t(samples.size() * 2));
    for (int16_t x : samples)
        put16(uint16_t(x));
    return s;
}

void BM_Mixer_Plain32Voices(benchmark::State& state)
{
    const auto& voices = Voices();
    std::vector<float> out(size_t(kFrames) * 2);
    float gl[kVoices], gr[kVoices];
    for (int v = 0; v < kVoices; ++v)
    {
        // Constant-power pan: -1 gives angle 0 (left only), 0 gives a quarter of pi (about 0.707
        // on both sides), and 1 gives half of pi (right only). Dividing by 32768 brings the 16-bit
        // samples into the -1 to 1 range.
        float angle = (Pan(v) + 1.0f) * float(M_PI) / 4.0f;
        gl[v] = std::cos(angle) * Volume(v) / 32768.0f;
        gr[v] = std::sin(angle) * Volume(v) / 32768.0f;
    }
    for (auto _ : state)
    {
        // The voices are added onto the buffer, so without this clear each iteration would pile
        // onto the last. The clear is part of the timed work.
        std::fill(out.begin(), out.end(), 0.0f);
        for (int v = 0; v < kVoices; ++v)
        {
            const int16_t* in = voices[size_t(v)].data();
            for (int i = 0; i < kFrames; ++i)
            {
                out[size_t(2 * i)] += float(in[i]) * gl[v];
                out[size_t(2 * i + 1)] += float(in[i]) * gr[v];
            }
        }
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kFrames);
}

void BM_Mixer_Kit32Channels(benchmark::State& state)
{
    plat::Clock::SetMode(plat::Clock::Mode::Virtual);
    audiokit::SetCaptureFile("");
    FMOD::System* system = nullptr;
    if (FMOD::System_Create(&system) != FMOD_OK || system->setOutput(FMOD_OUTPUTTYPE_NOSOUND) != FMOD_OK ||
        system->init(100, FMOD_INIT_NORMAL, nullptr) != FMOD_OK)
        std::abort();
    std::vector<std::string> files;
    for (int v = 0; v < kVoices; ++v)
    {
        files.push_back(Wav(Voices()[size_t(v)]));
        FMOD_CREATESOUNDEXINFO info{};
        info.cbsize = sizeof info;
        info.length = unsigned(files.back().size());
        FMOD::Sound* sound = nullptr;
        FMOD::Channel* channel = nullptr;
        // Looping matters here: each iteration uses up a full second, the whole length of a sound,
        // so channels that played once would be silent from the second iteration on.
        // FMOD_OPENMEMORY passes a bare pointer, which is why info has to carry the length.
        if (system->createSound(files.back().data(), FMOD_OPENMEMORY | FMOD_2D | FMOD_LOOP_NORMAL, &info, &sound) !=
                FMOD_OK ||
            system->playSound(FMOD_CHANNEL_FREE, sound, false, &channel) != FMOD_OK)
            std::abort();
        channel->setVolume(Volume(v));
        channel->setPan(Pan(v));
    }
    for (auto _ : state)
        plat::Clock::AdvanceRefreshes(plat::Clock::kRefreshesPerSecond); // returns once mixed
    state.SetItemsProcessed(state.iterations() * kFrames);
    system->release();
}
constexpr int kSources = 64;

// T has to supply its own kClassID: the cast is unchecked and relies on the factory making exactly
// that class.
template <class T>
T* Make()
{
    auto* object = static_cast<T*>(Object::Produce(T::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    object->Reset();
    return object;
}

// The started manager, a listener and 64 playing 3D sources on their own game objects.
struct SourceScene
{
    // The manager and the clip are destroyed on their own. The listener's object is the first
    // entry in objects, and the pointers in sources refer to components that belong to the later
    // ones.
    AudioManager* manager = nullptr;
    AudioClip* clip = nullptr;
    std::vector<GameObject*> objects;
    std::vector<AudioSource*> sources;

    SourceScene()
    {
        plat::Clock::SetMode(plat::Clock::Mode::Virtual);
        audiokit::SetCaptureFile("");
        AddClassRegistration(&RegisterAudioClasses);
        objects_test::StartObjectModel(&RegisterBuiltinClasses);
        manager = Make<AudioManager>();
        SetManagerInSlot(kAudioManagerSlot, manager);
        manager->PostLoad(0);
        clip = Make<AudioClip>();
        clip->m_Type = 20;
        clip->m_3D = true;
        const std::string wav = Wav(Voices()[0]);
        clip->SetAudioData(reinterpret_cast<const uint8_t*>(wav.data()), wav.size());
        clip->Reload();
        GameObject* ears = objects_test::NewGameObjectWithTransform("ears");
        ears->AddComponentInternal(Make<AudioListener>());
        ears->Activate();
        objects.push_back(ears);
        // One set of keys, falling from 1 to 0.1, serves both the pan-level and the spread curve
        // of each source.
        const AnimationCurve::KeyframeType keys[] = {{0.0f, 1.0f}, {0.3f, 0.6f}, {1.0f, 0.1f}};
        for (int i = 0; i < kSources; ++i)
        {
            GameObject* gameObject = objects_test::NewGameObjectWithTransform("source");
            auto* source = Make<AudioSource>();
            // Activating the object must not start the sound; Play is called once the source sits
            // on an active object.
            source->m_PlayOnAwake = false;
            source->SetClip(clip);
            source->Loop = true;
            source->MaxDistance = 50.0f;
            source->panLevelCustomCurve.Assign(keys, keys + 3);
            source->spreadCustomCurve.Assign(keys, keys + 3);
            gameObject->AddComponentInternal(source);
            gameObject->Activate();
            source->Play();
            objects.push_back(gameObject);
            sources.push_back(source);
        }
        // A first update runs here, outside the timed loops, so work that is done only once after
        // Play does not count.
        manager->Update();
    }
    // Takes things down in the reverse of their setup: the sources' objects, the listener, then
    // the clip the sources were using. The slot is emptied before the manager is destroyed, so it
    // never points at a dead object.
    ~SourceScene()
    {
        for (auto it = objects.rbegin(); it != objects.rend(); ++it)
            objects_test::DestroyHierarchy(*it);
        DestroyObjectNow(clip);
        SetManagerInSlot(kAudioManagerSlot, nullptr);
        DestroyObjectNow(manager);
    }
};

// An 8 by 8 grid with 3 units between sources, drifting along x by 0.01 a step. Source 10 at step
// 5 is at (6.05, 0, 3). Both update rows use it, so they place their sources identically.
Vector3f SourcePosition(int i, int step)
{
    return Vector3f(float(i % 8) * 3.0f + 0.01f * float(step), 0.0f, float(i / 8) * 3.0f);
}

void BM_SourceUpdate_Manager64(benchmark::State& state)
{
    SourceScene scene;
    int step = 0;
    for (auto _ : state)
    {
        ++step;
        // Moving the transforms is inside the timed loop, so the row covers both the position
        // change and the manager's reading of it.
        for (int i = 0; i < kSources; ++i)
            scene.sources[size_t(i)]->GetGameObject().GetTransformComponent()->SetPosition(SourcePosition(i, step));
        scene.manager->Update();
    }
    state.SetItemsProcessed(state.iterations() * kSources);
}

void BM_SourceUpdate_Plain64(benchmark::State& state)
{
    SourceScene scene;
    std::vector<FMOD::Channel*> channels;
    // Channels are looked up once, before timing, so the loop below holds no engine calls, only
    // kit calls.
    for (AudioSource* source : scene.sources)
        channels.push_back(source->GetChannel());
    FMOD::System* system = scene.manager->GetSystem();
    int step = 0;
    // The x drift of 0.01 per step, taken at 60 steps a second.
    const FMOD_VECTOR velocity{0.6f, 0.0f, 0.0f};
    for (auto _ : state)
    {
        ++step;
        for (int i = 0; i < kSources; ++i)
        {
            FMOD::Channel* channel = channels[size_t(i)];
            bool paused = false, playing = false;
            // The answers are not used; the two queries are here for their cost.
            channel->getPaused(&paused);
            channel->isPlaying(&playing);
            const Vector3f p = SourcePosition(i, step);
            const FMOD_VECTOR position{p.x, p.y, p.z};
            channel->set3DAttributes(&position, &velocity);
            // Fixed values stand where the manager has to evaluate its curves.
            channel->set3DPanLevel(0.5f);
            channel->set3DSpread(180.0f);
        }
        system->update();
    }
    state.SetItemsProcessed(state.iterations() * kSources);
}
} // namespace

int main(int argc, char** argv)
{
    // Wall-clock time is needed because the kit mixes on its own thread, whose work the CPU time
    // of the benchmark thread would not show.
    benchmark::RegisterBenchmark("Mixer/Plain32Voices", &BM_Mixer_Plain32Voices)->UseRealTime();
    benchmark::RegisterBenchmark("Mixer/Kit32Channels", &BM_Mixer_Kit32Channels)->UseRealTime();
    benchmark::RegisterBenchmark("SourceUpdate/Plain64", &BM_SourceUpdate_Plain64)->UseRealTime();
    benchmark::RegisterBenchmark("SourceUpdate/Manager64", &BM_SourceUpdate_Manager64)->UseRealTime();
    // Each pair gives a row and then its baseline; the strings have to match the names registered
    // above.
    return vanta::bench::RunWithBaselines(
        argc, argv,
        "One second of 32 mixed voices, and one update of 64 moving 3D sources: items per second relative to "
        "a plain loop:",
        {{"Mixer/Kit32Channels", "Mixer/Plain32Voices"}, {"SourceUpdate/Manager64", "SourceUpdate/Plain64"}});
}
