/*
 * Owns the FMOD system and decides when sources, listeners, clips and reverb zones may touch it.
 * PostLoad starts the system, or closes and restarts it when the speaker mode changes, after which
 * the objects that lost their kit handles are rebuilt in dependency order. Each frame Update first
 * starts scheduled sources, then lets listeners, sources and zones report their state, and last
 * advances FMOD. Sources move between scheduled, playing and paused lists, and the DSP clock,
 * together with a running total of paused samples, keeps their start times right across a global
 * pause. Failures are kept as the last error, and many of them are logged too.
 */
#include "runtime/audio/AudioManager.h"

#include "runtime/assets/PlayerSettings.h"
#include "runtime/audio/AudioClip.h"
#include "runtime/audio/AudioFilters.h"
#include "runtime/audio/AudioListener.h"
#include "runtime/audio/AudioReverbZone.h"
#include "runtime/audio/AudioSource.h"
#include "runtime/core/files/CommandLine.h"
#include "runtime/core/files/Log.h"
#include "runtime/core/memory/MemoryManager.h"
#include "runtime/objects/ClassRegistration.h"
#include "runtime/objects/GameObject.h"
#include "runtime/objects/ManagerSlots.h"
#include "runtime/objects/Transform.h"
#include "runtime/serialize/TransferUtility.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace
{
// Given to System::init, this caps the channels FMOD manages, virtual ones included.
constexpr int kMaxChannels = 100;

const char* const kInitPrefix = "FMOD failed to initialize ... ";
const char* const kChannelGroupsPrefix = "FMOD failed to setup channel groups ... ";

// Only the low 16 bits of the type are looked at. Allocation, reallocation and freeing all map
// through here, so a block is freed under the label it was allocated with as long as FMOD passes
// the same type.
MemoryLabel LabelForMemoryType(FMOD_MEMORY_TYPE type)
{
    switch (static_cast<unsigned>(type) & 0xffffu)
    {
    case 1:
    case 2:
        return kMemFMODStream;
    case 4:
        return kMemFMODSample;
    case 8:
        return kMemFMODExtraDSP;
    default:
        return kMemFMOD;
    }
}

void* F_CALLBACK KitAlloc(unsigned int size, FMOD_MEMORY_TYPE type)
{
    return AllocateWithLabel(size, 16, LabelForMemoryType(type), 0, "", 0);
}

void* F_CALLBACK KitRealloc(void* pointer, unsigned int size, FMOD_MEMORY_TYPE type)
{
    return ReallocateWithLabel(pointer, size, 16, LabelForMemoryType(type), 0, "", 0);
}

void F_CALLBACK KitFree(void* pointer, FMOD_MEMORY_TYPE type)
{
    FreeWithLabel(pointer, LabelForMemoryType(type));
}

// A device-list change moves output to the first driver.
FMOD_RESULT F_CALLBACK AudioSystemCallback(FMOD_SYSTEM* system, FMOD_SYSTEM_CALLBACKTYPE type, void*, void*)
{
    if (type != FMOD_SYSTEM_CALLBACKTYPE_DEVICELISTCHANGED)
        return FMOD_OK;
    auto* kitSystem = reinterpret_cast<FMOD::System*>(system);
    int drivers = 0;
    FMOD_RESULT result = kitSystem->getNumDrivers(&drivers);
    if (result != FMOD_OK)
        return result;
    // With no driver left there is nothing to switch to, and that is not treated as an error.
    if (drivers == 0)
        return FMOD_OK;
    result = kitSystem->setDriver(0);
    if (result != FMOD_OK)
    {
        ErrorString(FormatString(
                        "Default audio device was changed, but the audio system failed to initialize it (%s). This "
                        "may be because the audio device that Vanta was started on and the device switched to have "
                        "different sampling rates or speaker configurations. To get sound back you can either adjust "
                        "the sampling rate on the new device (on Windows using the control panel, on Mac via the "
                        "Audio MIDI Setup application), switch back to the old device or restart Vanta.",
                        FMODResultDescription(result))
                        .c_str());
        return result;
    }
    return FMOD_OK;
}

// The objects are gathered before the first call, so ones that f creates are not visited. The list
// holds raw pointers, so f must not destroy an object still waiting in it.
template <class F>
void ForEachLiveObject(int classID, F f)
{
    std::vector<Object*> objects;
    Object::FindObjectsOfClass(classID, &objects, 0);
    for (Object* object : objects)
        f(object);
}
} // namespace

const char* FMODResultDescription(int code)
{
    // Codes outside 0 to 95, such as -1 or 96, never reach the cast and the FMOD lookup.
    if (code < 0 || code > 95)
        return "Unknown error.";
    return FMOD_ErrorString(static_cast<FMOD_RESULT>(code));
}

bool DescribeFMODResult(int code, const char* prefix)
{
    // Code 0 is success and logs nothing. A failure goes through the manager if there is one, so
    // that it also becomes the last error; otherwise it is just logged.
    if (code == 0)
        return true;
    if (AudioManager* manager = GetAudioManager())
        return manager->CheckResult(static_cast<FMOD_RESULT>(code), prefix);
    ErrorString((std::string(prefix) + FMODResultDescription(code)).c_str());
    return false;
}

AudioManager* GetAudioManager()
{
    // The cast gives null both for an empty slot and for a manager of another type, so callers
    // have to check the result.
    return dynamic_cast<AudioManager*>(GetManagerInSlot(kAudioManagerSlot));
}

// ---------------------------------------------------------------------------
// Script buffer pool

ScriptBufferPool::ScriptBufferPool(unsigned int bufferLength, int channels)
    : m_Length(static_cast<int>(bufferLength) * std::max(channels, 1))
{
    const AudioScriptHooks& hooks = GetAudioScriptHooks();
    // The length counts floats over all channels, with a channel count below 1 taken as 1: 1024
    // samples in 2 channels make 2048 floats.
    if (hooks.newFloatArray)
        m_FilterArray = hooks.newFloatArray(m_Length);
}

ScriptBufferPool::~ScriptBufferPool()
{
    const AudioScriptHooks& hooks = GetAudioScriptHooks();
    if (m_FilterArray && hooks.releaseFloatArray)
        hooks.releaseFloatArray(m_FilterArray);
}

// Returns an array of exactly n floats, or 0 when the hooks or the shared array are missing. The
// result may be the shared array itself, so it has to go back through ReleaseFilterBuffer, which
// can tell the two apart.
uintptr_t ScriptBufferPool::GetFilterBuffer(int n)
{
    const AudioScriptHooks& hooks = GetAudioScriptHooks();
    if (!m_FilterArray || !hooks.newFloatArray || !hooks.floatArrayData)
        return 0;
    if (n == m_Length)
        return m_FilterArray;
    uintptr_t array = hooks.newFloatArray(n);
    if (!array)
        return 0;
    // Copies no more than the shorter array holds: with a pool of 2048 floats, n = 512 copies 512
    // and n = 4096 copies 2048.
    std::memcpy(hooks.floatArrayData(array), hooks.floatArrayData(m_FilterArray),
                static_cast<size_t>(std::min(n, m_Length)) * sizeof(float));
    return array;
}

void ScriptBufferPool::ReleaseFilterBuffer(uintptr_t array)
{
    const AudioScriptHooks& hooks = GetAudioScriptHooks();
    // The shared array is skipped because it belongs to the pool and is released by the
    // destructor.
    if (array && array != m_FilterArray && hooks.releaseFloatArray)
        hooks.releaseFloatArray(array);
}

// ---------------------------------------------------------------------------
// The manager

AudioManager::AudioManager(MemoryLabel label, int mode) : GlobalGameManager(label, mode)
{
}

AudioManager::~AudioManager()
{
    CloseSoundSystem();
    // Closing leaves the system object alive so that a reload can initialise it again; it is
    // released only here.
    if (m_System)
    {
        m_System->release();
        m_System = nullptr;
    }
}

IMPLEMENT_OBJECT_SERIALIZE(AudioManager)

void AudioManager::RegisterClass()
{
    RegisterClassRecordOf<AudioManager>("AudioManager", false);
}

// Records and logs a failure and returns false, which lets callers chain setup steps. Success does
// not clear the stored error, so it describes the latest failure and not the latest call.
bool AudioManager::CheckResult(FMOD_RESULT result, const char* prefix)
{
    if (result == FMOD_OK)
        return true;
    lastErrorString = FMODResultDescription(result);
    lastErrorCode = result;
    ErrorString((std::string(prefix) + lastErrorString).c_str());
    return false;
}

// Brings the system up in a fixed order: memory hooks, system object, output settings with init,
// callbacks, channel groups. It stops at the first failure and returns false, with m_System
// possibly already set, so code elsewhere tests the group pointers separately.
bool AudioManager::StartSoundSystem()
{
    std::string level = GetFirstValueForArgument("fmoddebuglevel");
    FMOD::Debug_SetLevel(static_cast<FMOD_DEBUGLEVEL>(level.empty() ? 0 : std::atoi(level.c_str())));

    // After a reload the system object still exists, so this block is skipped. FMOD accepts its
    // memory callbacks only before the first system is created, hence the order inside.
    if (!m_System)
    {
        FMOD::Memory_Initialize(nullptr, 0, &KitAlloc, &KitRealloc, &KitFree, FMOD_MEMORY_ALL);
        if (!CheckResult(FMOD::System_Create(&m_System), kInitPrefix))
            return false;
    }
    if (!ConfigureOutput())
        return false;
    if (!CheckResult(m_System->setStreamBufferSize(64000, FMOD_TIMEUNIT_RAWBYTES), kInitPrefix))
        return false;
    if (!CheckResult(m_System->setCallback(&AudioSystemCallback), "FMOD failed to setup system callbacks ... "))
        return false;
    if (!CheckResult(m_System->set3DRolloffCallback(&AudioSource::RolloffCallback), "FMOD failed to setup channel callbacks ... "))
        return false;

    // Each UseVol group hangs below the IgnoreVol group of the same kind. Filters placed on
    // FX_IgnoreVol are therefore heard on both FX groups, while a volume set on a UseVol group
    // leaves sources in its parent alone.
    if (!CheckResult(m_System->getMasterChannelGroup(&m_MasterGroup), kChannelGroupsPrefix) ||
        !CheckResult(m_System->createChannelGroup("FX_IgnoreVol", &m_GroupFXIgnoreVol), kChannelGroupsPrefix) ||
        !CheckResult(m_System->createChannelGroup("FX_UseVol", &m_GroupFXUseVol), kChannelGroupsPrefix) ||
        !CheckResult(m_System->createChannelGroup("NoFX_IgnoreVol", &m_GroupNoFXIgnoreVol), kChannelGroupsPrefix) ||
        !CheckResult(m_System->createChannelGroup("NoFX_UseVol", &m_GroupNoFXUseVol), kChannelGroupsPrefix) ||
        !CheckResult(m_MasterGroup->addGroup(m_GroupFXIgnoreVol), kChannelGroupsPrefix) ||
        !CheckResult(m_GroupFXIgnoreVol->addGroup(m_GroupFXUseVol), kChannelGroupsPrefix) ||
        !CheckResult(m_MasterGroup->addGroup(m_GroupNoFXIgnoreVol), kChannelGroupsPrefix) ||
        !CheckResult(m_GroupNoFXIgnoreVol->addGroup(m_GroupNoFXUseVol), kChannelGroupsPrefix))
        return false;

    // Stores the requested mode over the one ConfigureOutput chose. PostLoad compares against
    // this, so a driver that forced a lower mode does not cause a reload on every load.
    activeSpeakerMode = speakerMode;
    return true;
}

// Everything set here has to come before System::init, which is why init is the last call.
bool AudioManager::ConfigureOutput()
{
    int drivers = 0;
    if (!CheckResult(m_System->getNumDrivers(&drivers), "FMOD failed to get number of drivers ... "))
        return false;
    // The no-sound output lets the rest of the audio code run normally on a machine without a
    // device or with audio disabled.
    if (drivers == 0 || m_DisableAudio)
        if (!CheckResult(m_System->setOutput(FMOD_OUTPUTTYPE_NOSOUND), "FMOD failed to initialize nosound device ... "))
            return false;

    int driver = 0;
    m_System->getDriver(&driver);
    FMOD_CAPS caps = 0;
    FMOD_SPEAKERMODE driverMode = FMOD_SPEAKERMODE_STEREO;
    if (!CheckResult(m_System->getDriverCaps(driver, &caps, nullptr, &driverMode),
                     "FMOD failed to get driver capabilities ... "))
        return false;
    driverCaps = static_cast<int32_t>(caps);
    driverSpeakerMode = static_cast<int32_t>(driverMode);

    // The setting is cut down to what the driver reports: 5 requested on a driver at 2 gives 2,
    // while 1 on a driver at 5 stays 1. Mode 7 is passed on whatever the driver says.
    int32_t chosen = (driverSpeakerMode >= speakerMode || speakerMode == 7) ? speakerMode : driverSpeakerMode;
    activeSpeakerMode = chosen;
    FMOD_RESULT result = m_System->setSpeakerMode(static_cast<FMOD_SPEAKERMODE>(chosen));
    if (result != FMOD_OK)
    {
        ErrorString("FMOD could not set speaker mode to the one specified in the project settings. Falling back to "
                    "stereo.");
        result = m_System->setSpeakerMode(FMOD_SPEAKERMODE_STEREO);
    }
    if (!CheckResult(result, "FMOD failed to set speaker mode ... "))
        return false;

    const bool profiler = HasArgument("fmodprofiler");

    FMOD_IOS_EXTRADRIVERDATA driverData{};
    PlayerSettings* settings = GetPlayerSettingsPtr();
    const bool recording = settings && settings->prepareIOSForRecording;
    const bool overrideMusic = settings && settings->overrideIPodMusic;
    // Play and record; solo ambient (other applications' audio is silenced); ambient.
    driverData.sessionCategory = recording ? 4 : overrideMusic ? 2 : 1;
    driverData.forceSpeakerOutput = false;
    driverData.forceMixWithOthers = !overrideMusic;

    // Zero keeps FMOD's own buffer size; another value is used as the length of each of 4 buffers.
    if (m_DSPBufferSize != 0)
        if (!CheckResult(m_System->setDSPBufferSize(static_cast<unsigned int>(m_DSPBufferSize), 4),
                         "FMOD failed to set DSP Buffer size ... "))
            return false;

    return CheckResult(m_System->init(kMaxChannels, profiler ? FMOD_INIT_ENABLE_PROFILE : FMOD_INIT_NORMAL,
                                      &driverData),
                       kInitPrefix);
}

void AudioManager::PostLoad(int mode)
{
    Super::PostLoad(mode);
    if (!m_System)
    {
        // The return value is not used; what counts below is whether a system object exists, and
        // the group pointers are tested one by one.
        StartSoundSystem();
        paused = false;
        if (!m_System)
            return;
    }
    // A speaker mode cannot be changed on an initialised system, so a new setting means closing
    // and starting again.
    if (speakerMode != activeSpeakerMode)
    {
        ReloadSoundSystem();
        if (!m_System)
            return;
    }
    activeVolume = m_Volume;
    // The volume goes to the two UseVol groups only, so sources in the IgnoreVol groups keep their
    // level.
    if (m_GroupFXUseVol)
        m_GroupFXUseVol->setVolume(activeVolume);
    if (m_GroupNoFXUseVol)
        m_GroupNoFXUseVol->setVolume(activeVolume);
    m_System->set3DSettings(dopplerFactor, 1.0f, rolloffScale);
}

// Takes down what depends on the system before closing it: sources and filters first, then groups,
// reverbs and clip sounds. The m_System pointer survives for ReloadSoundSystem.
void AudioManager::CloseSoundSystem()
{
    if (m_System)
    {
        // Sources go first, as their channels play the sounds that the clips release further down.
        ForEachLiveObject(AudioSource::kClassID, [](Object* object) { static_cast<AudioSource*>(object)->Cleanup(); });
        ForEachLiveObject(AudioListener::kClassID,
                          [](Object* object) { static_cast<AudioListener*>(object)->ReleaseFilters(); });
        FMOD::ChannelGroup** groups[] = {&m_GroupFXIgnoreVol, &m_GroupNoFXIgnoreVol, &m_GroupFXUseVol,
                                         &m_GroupNoFXUseVol};
        for (FMOD::ChannelGroup** group : groups)
            if (*group)
            {
                (*group)->release();
                *group = nullptr;
            }
        // The master group belongs to the FMOD system, so it is forgotten and not released.
        m_MasterGroup = nullptr;
        ForEachLiveObject(AudioReverbZone::kClassID,
                          [](Object* object) { static_cast<AudioReverbZone*>(object)->ReleaseReverb(); });
        ForEachLiveObject(AudioClip::kClassID,
                          [](Object* object) { static_cast<AudioClip*>(object)->ReleaseSounds(); });
        m_System->close();
    }
    // Outside the check above, because a pool can be created without a system. The next
    // GetScriptBufferPool call builds one that fits the new output format.
    delete m_ScriptBufferPool;
    m_ScriptBufferPool = nullptr;
}

// Restarts the system and rebuilds what closing destroyed. Clips come first because sources need
// their sounds, and script DSPs exist before the listeners gather them in ApplyFilters.
void AudioManager::ReloadSoundSystem()
{
    CloseSoundSystem();
    StartSoundSystem();
    ForEachLiveObject(AudioClip::kClassID, [](Object* object) {
        auto* clip = static_cast<AudioClip*>(object);
        // A clip holding its data in memory can rebuild its sound from there; others have to read
        // their file again.
        if (clip->HoldsDataInMemory())
            clip->Reload();
        else
            clip->ReloadFromDisk();
    });
    ForEachLiveObject(kClassRiziBehaviour, [](Object* object) {
        const AudioScriptHooks& hooks = GetAudioScriptHooks();
        auto* behaviour = static_cast<Behaviour*>(object);
        if (!hooks.getScriptFilterDSP)
            return;
        // The DSP obtained here must take over the behaviour's enabled state: a new script DSP
        // starts bypassed and would otherwise stay silent in its effect.
        if (FMOD::DSP* dsp = hooks.getScriptFilterDSP(*behaviour, true))
            dsp->setBypass(!behaviour->GetEnabled());
    });
    ForEachLiveObject(AudioSource::kClassID, [](Object* object) { static_cast<AudioSource*>(object)->PostLoad(0); });
    m_Listeners.ForEach([](AudioListener* listener) { listener->ApplyFilters(); });
    m_ReverbZones.ForEach([](AudioReverbZone* zone) { zone->Activate(); });
}

FMOD::Sound* AudioManager::CreateSound(const void* nameOrData, FMOD_CREATESOUNDEXINFO& exinfo, FMOD_MODE mode,
                                       bool useHardware)
{
    if (!m_System)
        return nullptr;
    // Declared out here because name points into this string until the last createSound call,
    // including the retry.
    std::u16string wideName;
    const char* name = static_cast<const char*>(nameOrData);
    // With one of these flags the argument is not a narrow path (it is memory, user data or
    // already wide), so it is passed on untouched.
    if (!(mode & (FMOD_OPENMEMORY | FMOD_OPENUSER | FMOD_OPENMEMORY_POINT | FMOD_UNICODE)))
    {
        // A path: handed over as UTF-16 with two 16-bit zeros at the end.
        const std::string utf8 = static_cast<const char*>(nameOrData);
        for (size_t i = 0; i < utf8.size();)
        {
            uint32_t c = static_cast<uint8_t>(utf8[i]);
            // The lead byte tells how many continuation bytes follow, and its marker bits are
            // masked off. For E2 82 AC, extra is 2 and c goes from 2 to 0x82 to 0x20AC. A sequence
            // cut off by the end of the string simply stops early.
            int extra = c >= 0xF0 ? 3 : c >= 0xE0 ? 2 : c >= 0xC0 ? 1 : 0;
            c &= extra == 3 ? 0x07 : extra == 2 ? 0x0F : extra == 1 ? 0x1F : 0x7F;
            ++i;
            for (int k = 0; k < extra && i < utf8.size(); ++k, ++i)
                c = (c << 6) | (static_cast<uint8_t>(utf8[i]) & 0x3F);
            if (c >= 0x10000)
            {
                // Code points above 0xFFFF need a surrogate pair: 0x1F600 minus 0x10000 is 0xF600,
                // which gives 0xD83D and 0xDE00.
                c -= 0x10000;
                wideName.push_back(static_cast<char16_t>(0xD800 + (c >> 10)));
                wideName.push_back(static_cast<char16_t>(0xDC00 + (c & 0x3FF)));
            }
            else
                wideName.push_back(static_cast<char16_t>(c));
        }
        wideName.push_back(0);
        wideName.push_back(0);
        name = reinterpret_cast<const char*>(wideName.data());
        mode |= FMOD_UNICODE;
    }
    if (mode & FMOD_CREATESTREAM)
    {
        // Streamed MPEG is offered to the audio queue codec, and the policy decides whether that
        // may use the hardware decoder.
        if (exinfo.suggestedsoundtype == FMOD_SOUND_TYPE_MPEG)
            exinfo.suggestedsoundtype = FMOD_SOUND_TYPE_AUDIOQUEUE;
        exinfo.audioqueuepolicy = useHardware ? 0 : 1; // hardware first, or software only
    }
    FMOD::Sound* sound = nullptr;
    FMOD_RESULT result = m_System->createSound(name, mode, &exinfo, &sound);
    // A format the suggested codec rejects gets one more try as MPEG. The caller's exinfo is
    // changed by this, so it shows the type used last.
    if (result == FMOD_ERR_FORMAT)
    {
        exinfo.suggestedsoundtype = FMOD_SOUND_TYPE_MPEG;
        result = m_System->createSound(name, mode, &exinfo, &sound);
    }
    if (result != FMOD_OK)
    {
        // The error is stored but not logged; the null result leaves reporting to the caller.
        lastErrorString = FMODResultDescription(result);
        lastErrorCode = result;
        return nullptr;
    }
    sound->setMode(FMOD_LOOP_OFF);
    return sound;
}

FMOD::Sound* AudioManager::CreateWebSound(void* download, bool is3D, int type, int format, int frequency,
                                          int channels, bool stream, bool compressed, void* userData)
{
    if (!m_System)
        return nullptr;
    FMOD_CREATESOUNDEXINFO exinfo{};
    exinfo.cbsize = sizeof(FMOD_CREATESOUNDEXINFO);
    exinfo.decodebuffersize = 16384;
    exinfo.format = static_cast<FMOD_SOUND_FORMAT>(format);
    exinfo.defaultfrequency = frequency;
    exinfo.numchannels = channels;
    exinfo.suggestedsoundtype = static_cast<FMOD_SOUND_TYPE>(type);
    exinfo.userdata = userData;
    // The sound reads through these file callbacks, so the download pointer given to createSound
    // as a name is not a path but an opaque handle.
    AudioClip::FillDownloadFileCallbacks(exinfo);

    FMOD_MODE mode = FMOD_3D_CUSTOMROLLOFF | FMOD_LOOP_NORMAL | FMOD_SOFTWARE | (is3D ? FMOD_3D : FMOD_2D);
    if (type == FMOD_SOUND_TYPE_RAW)
        mode |= FMOD_OPENRAW;
    // MPEG data may not begin on a frame, so FMOD is allowed to search for one; for other types,
    // tag reading is switched off.
    mode |= type == FMOD_SOUND_TYPE_MPEG ? FMOD_MPEGSEARCH : FMOD_IGNORETAGS;
    if (stream)
        mode |= FMOD_CREATESTREAM;
    else
        mode |= compressed ? FMOD_CREATECOMPRESSEDSAMPLE : FMOD_CREATESAMPLE;
    // An accurate length means scanning the whole file, so it is requested only when the sound is
    // not streamed.
    if (type == FMOD_SOUND_TYPE_MPEG && !stream)
        mode |= FMOD_ACCURATETIME;

    FMOD::Sound* sound = nullptr;
    FMOD_RESULT result = m_System->createSound(static_cast<const char*>(download), mode, &exinfo, &sound);
    if (result != FMOD_OK)
    {
        lastErrorString = FMODResultDescription(result);
        lastErrorCode = result;
        return nullptr;
    }
    sound->setMode(FMOD_LOOP_OFF);
    return sound;
}

FMOD::Channel* AudioManager::PlaySound(FMOD::Sound* sound, bool pausedStart)
{
    if (!m_System || !sound)
        return nullptr;
    FMOD::Channel* channel = nullptr;
    // Starting paused while the manager is paused prevents a new sound from being heard during a
    // global pause, whatever the caller asked for.
    FMOD_RESULT result = m_System->playSound(FMOD_CHANNEL_FREE, sound, pausedStart || paused, &channel);
    if (result != FMOD_OK)
    {
        lastErrorString = FMODResultDescription(result);
        lastErrorCode = result;
        return nullptr;
    }
    return channel;
}

void AudioManager::AddListener(AudioListener& listener)
{
    m_Listeners.PushBack(listener.GetListNode());
}

void AudioManager::RemoveListener(AudioListener& listener)
{
    listener.GetListNode().Unlink();
}

void AudioManager::UpdateListenerAttributes(const Vector3f& position, const Vector3f& velocity, const Vector3f& up,
                                            const Vector3f& forward)
{
    if (!m_System)
        return;
    FMOD_VECTOR p{position.x, position.y, position.z};
    FMOD_VECTOR v{velocity.x, velocity.y, velocity.z};
    FMOD_VECTOR f{forward.x, forward.y, forward.z};
    FMOD_VECTOR u{up.x, up.y, up.z};
    m_System->set3DListenerAttributes(0, &p, &v, &f, &u);
}

// Walks from the object up to the root. A rigidbody anywhere on the way moves the object in fixed
// steps, so the answer is 1; otherwise it is 2. It never returns 0, which the listener uses for
// undecided.
int AudioManager::GetAutomaticUpdateMode(GameObject& gameObject)
{
    for (Transform* transform = gameObject.GetTransformComponent(); transform; transform = transform->GetParent())
    {
        GameObject* owner = transform->GetGameObjectPtr();
        if (owner && owner->FindComponentDerivedFrom(kClassRigidbody))
            return 1;
    }
    return 2;
}

uint64_t AudioManager::GetDSPClock() const
{
    if (!m_System)
        return 0;
    unsigned int high = 0, low = 0;
    m_System->getDSPClock(&high, &low);
    // FMOD delivers the clock in two 32-bit halves. The high one is widened before the shift, or
    // its bits would be lost: high 1 and low 5 give 4294967301.
    return (static_cast<uint64_t>(high) << 32) | low;
}

void AudioManager::AddSource(AudioSource& source, bool pausedSource)
{
    (pausedSource ? m_PausedSources : m_Sources).PushBack(source.GetListNode());
}

void AudioManager::RemoveSource(AudioSource& source)
{
    // A source has two nodes, one for the schedule and one for the playing or paused list, and
    // must leave both before it goes away.
    source.GetScheduleNode().Unlink();
    source.GetListNode().Unlink();
}

// Queues the source for the next ProcessScheduledSources. The sign of delay selects the base:
// positive counts from the paused total, negative from the current clock, and 0 sets no start
// time. Scheduling again replaces the earlier request.
void AudioManager::ScheduleSource(AudioSource& source, double delay)
{
    source.GetScheduleNode().Unlink();
    source.scheduledTime = delay;
    m_ScheduledSources.PushBack(source.GetScheduleNode());
}

void AudioManager::AddReverbZone(AudioReverbZone& zone)
{
    m_ReverbZones.PushBack(zone.GetListNode());
}

void AudioManager::RemoveReverbZone(AudioReverbZone& zone)
{
    zone.GetListNode().Unlink();
}

bool AudioManager::IsInPlayingList(AudioSource& source) const
{
    return m_Sources.Contains(source.GetListNode());
}

bool AudioManager::IsInPausedList(AudioSource& source) const
{
    return m_PausedSources.Contains(source.GetListNode());
}

void AudioManager::SetPause(bool pause)
{
    // Repeating the current state must do nothing, since a second pause would overwrite pauseClock
    // and a second resume would add the same gap twice.
    if (pause == paused)
        return;
    paused = pause;
    const uint64_t now = GetDSPClock();
    if (pause)
    {
        pauseClock = now;
        m_Sources.ForEach([this](AudioSource* source) {
            if (source->IsPlaying())
            {
                source->Pause();
                m_PausedSources.PushBack(source->GetListNode());
            }
            source->PauseOneShots();
        });
    }
    else
    {
        // The DSP clock keeps running during a pause, so scheduled times have to move by its
        // length: paused at 48000 and resumed at 72000, they shift by 24000 samples. The sum in
        // pausedSamples does the same for positive delays scheduled later.
        const uint64_t delta = now - pauseClock;
        pausedSamples += delta;
        m_PausedSources.ForEach([delta](AudioSource* source) {
            source->Play(0.0);
            if (source->HasScheduledStart() || source->HasScheduledEnd())
                source->ShiftScheduledTimes(delta);
        });
        m_Sources.ForEach([](AudioSource* source) { source->ResumeOneShots(); });
    }
}

void AudioManager::ProcessScheduledSources()
{
    if (!m_System)
        return;
    const uint64_t now = GetDSPClock();
    m_ScheduledSources.ForEach([this, now](AudioSource* source) {
        FMOD::Channel* channel = source->GetChannel();
        const double delay = source->scheduledTime;
        // Without a delay or a channel no start time is set, but the source is still sorted into a
        // list below.
        if (delay != 0.0 && channel)
        {
            int rate = 0;
            m_System->getSoftwareFormat(&rate, nullptr, nullptr, nullptr, nullptr, nullptr);
            // A start past what 64 bits of samples can hold, or a NaN, waits for ever.
            const double samples = std::fabs(delay) * static_cast<double>(rate);
            // The range is tested before the cast because converting a NaN or a double too large
            // for 64 bits is undefined. Half the maximum leaves room to add the base without
            // wrapping.
            const uint64_t offset = samples < 1.8e19 ? static_cast<uint64_t>(samples) : UINT64_MAX / 2;
            // At 48000 Hz a delay of -0.5 with the clock at 96000 starts at 96000 + 24000 =
            // 120000. A delay of 2.0 with 1000 paused samples starts at 1000 + 96000 = 97000.
            const uint64_t start = (delay > 0.0 ? pausedSamples : now) + offset;
            channel->setDelay(FMOD_DELAYTYPE_DSPCLOCK_START, static_cast<unsigned int>(start >> 32),
                              static_cast<unsigned int>(start));
            // SetPause looks for a scheduled start on resume and shifts the times of such sources.
            source->hasScheduledStart = true;
        }
        // The channel is released only now that its start time is set. A pause by the user
        // outranks the rest; during a global pause only sources that ignore the listener pause may
        // run.
        if (source->IsPausedByUser())
        {
            if (channel)
                channel->setPaused(true);
            m_PausedSources.PushBack(source->GetListNode());
        }
        else if (paused)
        {
            if (channel)
                channel->setPaused(!source->ignoreListenerPause);
            (source->ignoreListenerPause ? m_Sources : m_PausedSources).PushBack(source->GetListNode());
        }
        else
        {
            if (channel)
                channel->setPaused(false);
            m_Sources.PushBack(source->GetListNode());
        }
        source->GetScheduleNode().Unlink();
    });
    m_ScheduledSources.Clear();
}

void AudioManager::Update()
{
    if (!m_System)
        return;
    // Runs first so that sources started here are already in the playing list when it is updated
    // below.
    ProcessScheduledSources();
    m_Listeners.ForEach([](AudioListener* listener) { listener->Update(); });
    m_Sources.ForEach([](AudioSource* source) { source->Update(); });
    m_ReverbZones.ForEach([](AudioReverbZone* zone) { zone->Update(); });
    // FMOD applies the 3D changes collected above during this call, so it has to come last.
    m_System->update();
}

void AudioManager::FixedUpdate()
{
    if (!m_System)
        return;
    // Listener and source positions from a fixed step wait in FMOD until the next frame's Update.
    m_Listeners.ForEach([](AudioListener* listener) { listener->FixedUpdate(); });
    m_Sources.ForEach([](AudioSource* source) { source->FixedUpdate(); });
}

// The pool is created on first use and lives until CloseSoundSystem deletes it, so the reference
// must not be kept across a reload.
ScriptBufferPool& AudioManager::GetScriptBufferPool()
{
    if (!m_ScriptBufferPool)
    {
        // These defaults stand when there is no system and give a pool of 1024 * 2 = 2048 floats.
        unsigned int length = 1024;
        int buffers = 0;
        int outputChannels = 2, inputChannels = 2;
        if (m_System)
        {
            m_System->getDSPBufferSize(&length, &buffers);
            m_System->getSoftwareFormat(nullptr, nullptr, &outputChannels, &inputChannels, nullptr, nullptr);
        }
        // Sized for the larger of the two channel counts, so a full block fits in either
        // direction.
        m_ScriptBufferPool = new ScriptBufferPool(length, std::max(outputChannels, inputChannels));
    }
    return *m_ScriptBufferPool;
}
