#pragma once
// The project-wide audio manager (manager slot 3). It owns the audio kit's one system
// object, starts it from its serialized settings and the player settings, builds the
// four top channel groups every sound reaches, keeps the active listeners, drives
// them every frame and fixed step, pauses and resumes audio, and turns every failed
// kit call into one logged message. Main thread, apart from the memory callbacks and
// the script buffer pool, which the kit's threads use.
#include "platform/audiokit/AudioKit.h"
#include "runtime/core/math/Vector.h"
#include "runtime/objects/GameManager.h"

#include <cstdint>
#include <string>

class AudioListener;
class AudioReverbZone;
class AudioSource;
class GameObject;

// A doubly linked list threaded through its members: head and nodes are
// {prev, next, owner}; an unlinked node has null links; insertion is at the tail.
template <class T>
struct AudioListNode
{
    AudioListNode* prev = nullptr;
    AudioListNode* next = nullptr;
    T* owner = nullptr;

    explicit AudioListNode(T* o = nullptr) : owner(o) {}
    ~AudioListNode() { Unlink(); }
    AudioListNode(const AudioListNode&) = delete;
    AudioListNode& operator=(const AudioListNode&) = delete;

    bool IsLinked() const { return prev != nullptr; }
    void Unlink()
    {
        if (!prev)
            return;
        prev->next = next;
        next->prev = prev;
        prev = next = nullptr;
    }
};

template <class T>
class AudioList
{
public:
    AudioList()
    {
        m_Head.prev = &m_Head;
        m_Head.next = &m_Head;
    }
    ~AudioList() { Clear(); }
    AudioList(const AudioList&) = delete;
    AudioList& operator=(const AudioList&) = delete;

    void PushBack(AudioListNode<T>& node)
    {
        node.Unlink();
        node.prev = m_Head.prev;
        node.next = &m_Head;
        m_Head.prev->next = &node;
        m_Head.prev = &node;
    }
    bool IsEmpty() const { return m_Head.next == &m_Head; }
    T* Back() const { return IsEmpty() ? nullptr : m_Head.prev->owner; }
    int Count() const
    {
        int n = 0;
        for (const AudioListNode<T>* node = m_Head.next; node != &m_Head; node = node->next)
            ++n;
        return n;
    }
    bool Contains(const AudioListNode<T>& member) const
    {
        for (const AudioListNode<T>* node = m_Head.next; node != &m_Head; node = node->next)
            if (node == &member)
                return true;
        return false;
    }
    // Calls f(owner) for each member in order; f may unlink the member it is given.
    template <class F>
    void ForEach(F f)
    {
        for (AudioListNode<T>* node = m_Head.next; node != &m_Head;)
        {
            AudioListNode<T>* next = node->next;
            f(node->owner);
            node = next;
        }
    }
    void Clear()
    {
        while (!IsEmpty())
            m_Head.next->Unlink();
    }

private:
    AudioListNode<T> m_Head;
};

// Shared script float arrays for the script filters: one array of
// DSP buffer length x max(output, input channels) floats, made on first use.
class ScriptBufferPool
{
public:
    ScriptBufferPool(unsigned int bufferLength, int channels);
    ~ScriptBufferPool();
    ScriptBufferPool(const ScriptBufferPool&) = delete;
    ScriptBufferPool& operator=(const ScriptBufferPool&) = delete;

    int GetLength() const { return m_Length; }
    // The shared array when n equals its length; otherwise a new array of n floats
    // holding the first min(n, length) values of the shared one, which the caller
    // gives back with ReleaseFilterBuffer. 0 when the script runtime is absent.
    uintptr_t GetFilterBuffer(int n);
    void ReleaseFilterBuffer(uintptr_t array);

private:
    int m_Length = 0;
    uintptr_t m_FilterArray = 0;
};

class AudioManager : public GlobalGameManager
{
public:
    using Super = GlobalGameManager;
    static constexpr int kClassID = 11;

    AudioManager(MemoryLabel label, int mode);
    // Closes the sound system and releases the kit's system object.
    ~AudioManager() override;
    int GetClassID() const override { return kClassID; }
    void PostLoad(int mode) override;

    DECLARE_OBJECT_TRANSFER_SLOTS()
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        Super::Transfer(transfer);
        transfer.Transfer(m_Volume, "m_Volume", 0x800);
        transfer.Transfer(rolloffScale, "Rolloff Scale");
        transfer.Transfer(m_SpeedOfSound, "m_SpeedOfSound");
        transfer.Transfer(dopplerFactor, "Doppler Factor");
        transfer.Transfer(speakerMode, "Default Speaker Mode");
        transfer.Transfer(m_DSPBufferSize, "m_DSPBufferSize");
        transfer.Transfer(m_DisableAudio, "m_DisableAudio");
        transfer.Align();
    }

    static void RegisterClass();

    bool StartSoundSystem();
    void CloseSoundSystem();
    void ReloadSoundSystem();

    // A new kit sound from a path (UTF-8) or from data, or null; the reason of a
    // failure stays in lastErrorString.
    FMOD::Sound* CreateSound(const void* nameOrData, FMOD_CREATESOUNDEXINFO& exinfo, FMOD_MODE mode,
                             bool useHardware);
    // A sound fed by a download through the file callbacks of AudioClip.
    FMOD::Sound* CreateWebSound(void* download, bool is3D, int type, int format, int frequency, int channels,
                                bool stream, bool compressed, void* userData);
    FMOD::Channel* PlaySound(FMOD::Sound* sound, bool paused);

    void AddListener(AudioListener& listener);
    void RemoveListener(AudioListener& listener);
    // The most recently activated listener still active, or null.
    AudioListener* GetListener() const { return m_Listeners.Back(); }
    int GetListenerCount() const { return m_Listeners.Count(); }
    void UpdateListenerAttributes(const Vector3f& position, const Vector3f& velocity, const Vector3f& up,
                                  const Vector3f& forward);

    // Sources: the playing and paused lists, and the sources whose start waits for the
    // next update's scheduling.
    void AddSource(AudioSource& source, bool paused);
    void RemoveSource(AudioSource& source);
    void ScheduleSource(AudioSource& source, double delay);
    int GetPlayingSourceCount() const { return m_Sources.Count(); }
    int GetPausedSourceCount() const { return m_PausedSources.Count(); }
    int GetScheduledSourceCount() const { return m_ScheduledSources.Count(); }
    bool IsInPlayingList(AudioSource& source) const;
    bool IsInPausedList(AudioSource& source) const;
    // Files the scheduled sources: start times on the kit's clock, then the playing
    // or paused list. First step of every update.
    void ProcessScheduledSources();

    void AddReverbZone(AudioReverbZone& zone);
    void RemoveReverbZone(AudioReverbZone& zone);
    int GetReverbZoneCount() const { return m_ReverbZones.Count(); }

    // 1 when the game object or an ancestor carries a Rigidbody (fixed step), else 2.
    static int GetAutomaticUpdateMode(GameObject& gameObject);

    void SetPause(bool paused);
    void Update();
    void FixedUpdate();

    ScriptBufferPool& GetScriptBufferPool();
    bool HasScriptBufferPool() const { return m_ScriptBufferPool != nullptr; }

    // The kit's sample clock (0 without a system).
    uint64_t GetDSPClock() const;

    FMOD::System* GetSystem() const { return m_System; }
    FMOD::ChannelGroup* GetMasterGroup() const { return m_MasterGroup; }
    FMOD::ChannelGroup* GetFXIgnoreVolGroup() const { return m_GroupFXIgnoreVol; }
    FMOD::ChannelGroup* GetFXUseVolGroup() const { return m_GroupFXUseVol; }
    FMOD::ChannelGroup* GetNoFXIgnoreVolGroup() const { return m_GroupNoFXIgnoreVol; }
    FMOD::ChannelGroup* GetNoFXUseVolGroup() const { return m_GroupNoFXUseVol; }
    float GetActiveVolume() const { return activeVolume; }
    float GetRolloffScale() const { return rolloffScale; }
    bool IsPaused() const { return paused; }
    bool IsAudioDisabled() const { return m_DisableAudio; }
    int GetActiveSpeakerMode() const { return activeSpeakerMode; }
    const std::string& GetLastErrorString() const { return lastErrorString; }
    int GetLastErrorCode() const { return lastErrorCode; }
    uint64_t GetPausedSamples() const { return pausedSamples; }

    // Serialized settings.
    float m_Volume = 1.0f;
    float rolloffScale = 1.0f;
    float m_SpeedOfSound = 347.0f;
    float dopplerFactor = 1.0f;
    int32_t speakerMode = 2;
    int32_t m_DSPBufferSize = 0;
    bool m_DisableAudio = false;

    // Set during output set-up (tests read them).
    int32_t driverCaps = 0;
    int32_t driverSpeakerMode = 2;

    // Records the failure (description and code) and logs prefix + description;
    // true for success.
    bool CheckResult(FMOD_RESULT result, const char* prefix);

private:
    bool ConfigureOutput();

    float activeVolume = 1.0f;
    bool paused = false;
    AudioList<AudioSource> m_Sources;
    AudioList<AudioSource> m_PausedSources;
    AudioList<AudioListener> m_Listeners;
    AudioList<AudioSource> m_ScheduledSources;
    AudioList<AudioReverbZone> m_ReverbZones;
    FMOD::System* m_System = nullptr;
    FMOD::ChannelGroup* m_MasterGroup = nullptr;
    FMOD::ChannelGroup* m_GroupFXIgnoreVol = nullptr;
    FMOD::ChannelGroup* m_GroupFXUseVol = nullptr;
    FMOD::ChannelGroup* m_GroupNoFXIgnoreVol = nullptr;
    FMOD::ChannelGroup* m_GroupNoFXUseVol = nullptr;
    int32_t activeSpeakerMode = 2;
    std::string lastErrorString;
    int32_t lastErrorCode = 0;
    ScriptBufferPool* m_ScriptBufferPool = nullptr;
    uint64_t pausedSamples = 0;
    uint64_t pauseClock = 0;
};

// The manager in slot 3, or null before it is loaded.
AudioManager* GetAudioManager();

// The kit's description of a result code ("Unknown error." past the table).
const char* FMODResultDescription(int code);
// True for 0. Otherwise records the failure on the manager (when there is one) and
// logs the prefix followed by the description as an error; false.
bool DescribeFMODResult(int code, const char* prefix);
