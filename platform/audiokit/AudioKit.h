#pragma once
// The audio kit: a software mixer with its decoders, behind the kit's public operation
// names. One system mixes 44100 Hz stereo on its own thread; channels play sounds or
// DSPs into a tree of channel groups; DSP chains sit on groups; 3D channels are placed
// against listener 0 and 3D reverbs. Every operation returns an FMOD_RESULT, FMOD_OK
// on success; a handle written through an out-parameter is valid only on success.
//
// Handles are identifiers, not addresses: an operation on a released object or on a
// channel that finished (or was taken by another sound) answers
// FMOD_ERR_INVALID_HANDLE and touches nothing. A null handle must not be called.
//
// Timing: the mix follows the host clock (plat::Clock). Under the virtual clock the
// mixer catches up inside the clock's change listener, so the samples mixed by a given
// virtual time are the same in every run; under the real clock it keeps pace on its own.
//
// Outputs: no sound card. Without a capture file the kit has no driver and mixes into
// the no-sound output, which only advances the DSP clock. With a capture file
// (audiokit::SetCaptureFile) it has one driver, which writes the mix as a 16-bit stereo
// 44100 Hz WAV file; the header's sizes are completed when the system closes.
#include <cstdint>
#include <string>
#include <vector>

#define F_CALLBACK

// Result codes -----------------------------------------------------------------------
// The kit has 96 codes, 0..95; FMOD_ErrorString describes each. The named ones are
// those callers test for.
enum FMOD_RESULT : int
{
    FMOD_OK = 0,
    FMOD_ERR_FILE_COULDNOTSEEK = 20,
    FMOD_ERR_FILE_EOF = 22,
    FMOD_ERR_FILE_NOTFOUND = 23,
    FMOD_ERR_FORMAT = 25,
    FMOD_ERR_INITIALIZED = 33,
    FMOD_ERR_INVALID_HANDLE = 36,
    FMOD_ERR_INVALID_PARAM = 37,
    FMOD_ERR_MEMORY = 43,
    FMOD_ERR_NOTREADY = 54,
    FMOD_ERR_OUTPUT_INIT = 60,
    FMOD_ERR_UNINITIALIZED = 81,
    FMOD_ERR_UNSUPPORTED = 82,
    FMOD_RESULT_COUNT = 96,
};

// The description of a result code; "Unknown error." for a code outside 0..95.
const char* FMOD_ErrorString(FMOD_RESULT result);

// Mode bits --------------------------------------------------------------------------
typedef unsigned int FMOD_MODE;
enum : FMOD_MODE
{
    FMOD_DEFAULT = 0x00000000,
    FMOD_LOOP_OFF = 0x00000001,
    FMOD_LOOP_NORMAL = 0x00000002,
    FMOD_2D = 0x00000008,
    FMOD_3D = 0x00000010,
    FMOD_SOFTWARE = 0x00000040,
    FMOD_CREATESTREAM = 0x00000080,
    FMOD_CREATESAMPLE = 0x00000100,
    FMOD_CREATECOMPRESSEDSAMPLE = 0x00000200,
    FMOD_OPENUSER = 0x00000400,
    FMOD_OPENMEMORY = 0x00000800,
    FMOD_OPENRAW = 0x00001000,
    FMOD_ACCURATETIME = 0x00004000,
    FMOD_MPEGSEARCH = 0x00008000,
    FMOD_UNICODE = 0x01000000,
    FMOD_IGNORETAGS = 0x02000000,
    FMOD_3D_CUSTOMROLLOFF = 0x04000000,
    FMOD_OPENMEMORY_POINT = 0x10000000,
};

// Sound types (also the suggested type of a creation record) ----------------------------
enum FMOD_SOUND_TYPE : int
{
    FMOD_SOUND_TYPE_UNKNOWN = 0,
    FMOD_SOUND_TYPE_AAC = 1,
    FMOD_SOUND_TYPE_AIFF = 2,
    FMOD_SOUND_TYPE_IT = 10,
    FMOD_SOUND_TYPE_MOD = 12,
    FMOD_SOUND_TYPE_MPEG = 13,
    FMOD_SOUND_TYPE_OGGVORBIS = 14,
    FMOD_SOUND_TYPE_RAW = 16,
    FMOD_SOUND_TYPE_S3M = 17,
    FMOD_SOUND_TYPE_WAV = 20,
    FMOD_SOUND_TYPE_XM = 21,
    FMOD_SOUND_TYPE_XMA = 22,
    FMOD_SOUND_TYPE_VAG = 23,
    FMOD_SOUND_TYPE_AUDIOQUEUE = 24,
};

enum FMOD_SOUND_FORMAT : int
{
    FMOD_SOUND_FORMAT_NONE = 0,
    FMOD_SOUND_FORMAT_PCM8 = 1,
    FMOD_SOUND_FORMAT_PCM16 = 2,
    FMOD_SOUND_FORMAT_PCM24 = 3,
    FMOD_SOUND_FORMAT_PCM32 = 4,
    FMOD_SOUND_FORMAT_PCMFLOAT = 5,
};

enum FMOD_OUTPUTTYPE : int
{
    FMOD_OUTPUTTYPE_AUTODETECT = 0,
    FMOD_OUTPUTTYPE_UNKNOWN = 1,
    FMOD_OUTPUTTYPE_NOSOUND = 2,
    FMOD_OUTPUTTYPE_WAVWRITER = 3,
};

// Speaker modes: the mix is always stereo; a mode is accepted and reported back.
enum FMOD_SPEAKERMODE : int
{
    FMOD_SPEAKERMODE_RAW = 0,
    FMOD_SPEAKERMODE_MONO = 1,
    FMOD_SPEAKERMODE_STEREO = 2,
    FMOD_SPEAKERMODE_QUAD = 3,
    FMOD_SPEAKERMODE_SURROUND = 4,
    FMOD_SPEAKERMODE_5POINT1 = 5,
    FMOD_SPEAKERMODE_7POINT1 = 6,
    FMOD_SPEAKERMODE_SRS5_1_MATRIX = 7,
    FMOD_SPEAKERMODE_MYEARS = 8,
    FMOD_SPEAKERMODE_MAX = 9,
};

typedef unsigned int FMOD_CAPS;
typedef unsigned int FMOD_INITFLAGS;
enum : FMOD_INITFLAGS
{
    FMOD_INIT_NORMAL = 0,
    FMOD_INIT_ENABLE_PROFILE = 32,
};

typedef unsigned int FMOD_TIMEUNIT;
enum : FMOD_TIMEUNIT
{
    FMOD_TIMEUNIT_MS = 1,
    FMOD_TIMEUNIT_PCM = 2,
    FMOD_TIMEUNIT_PCMBYTES = 4,
    FMOD_TIMEUNIT_RAWBYTES = 8,
};

typedef int FMOD_CHANNELINDEX;
enum : FMOD_CHANNELINDEX
{
    FMOD_CHANNEL_FREE = -1,
    FMOD_CHANNEL_REUSE = -2,
};

enum FMOD_DELAYTYPE : int
{
    FMOD_DELAYTYPE_DSPCLOCK_START = 1,
    FMOD_DELAYTYPE_DSPCLOCK_END = 2,
};

enum FMOD_DSP_RESAMPLER : int
{
    FMOD_DSP_RESAMPLER_NOINTERP = 0,
    FMOD_DSP_RESAMPLER_LINEAR = 1,
};

// Memory types handed to the memory callbacks (low 16 bits).
typedef unsigned int FMOD_MEMORY_TYPE;
enum : FMOD_MEMORY_TYPE
{
    FMOD_MEMORY_NORMAL = 0x00000000,
    FMOD_MEMORY_STREAM_FILE = 0x00000001,
    FMOD_MEMORY_STREAM_DECODE = 0x00000002,
    FMOD_MEMORY_SAMPLEDATA = 0x00000004,
    FMOD_MEMORY_DSP_OUTPUTBUFFER = 0x00000008,
    FMOD_MEMORY_ALL = 0xffffffff,
};

typedef unsigned int FMOD_DEBUGLEVEL;

enum FMOD_SYSTEM_CALLBACKTYPE : int
{
    FMOD_SYSTEM_CALLBACKTYPE_DEVICELISTCHANGED = 0,
};

// Built-in DSP types and their parameter indexes.
enum FMOD_DSP_TYPE : int
{
    FMOD_DSP_TYPE_LOWPASS = 3,
    FMOD_DSP_TYPE_HIGHPASS = 5,
    FMOD_DSP_TYPE_ECHO = 6,
    FMOD_DSP_TYPE_DISTORTION = 8,
    FMOD_DSP_TYPE_CHORUS = 12,
    FMOD_DSP_TYPE_SFXREVERB = 17,
};
enum
{
    FMOD_DSP_LOWPASS_CUTOFF = 0,    // Hz, 10..22000, default 5000
    FMOD_DSP_LOWPASS_RESONANCE = 1, // Q, 1..10, default 1
    FMOD_DSP_HIGHPASS_CUTOFF = 0,   // Hz, 10..22000, default 5000
    FMOD_DSP_HIGHPASS_RESONANCE = 1,
    FMOD_DSP_ECHO_DELAY = 0,      // ms, 10..5000, default 500
    FMOD_DSP_ECHO_DECAYRATIO = 1, // 0..1, default 0.5
    FMOD_DSP_ECHO_MAXCHANNELS = 2,
    FMOD_DSP_ECHO_DRYMIX = 3, // 0..1, default 1
    FMOD_DSP_ECHO_WETMIX = 4, // 0..1, default 1
    FMOD_DSP_DISTORTION_LEVEL = 0, // 0..1, default 0.5
    FMOD_DSP_CHORUS_DRYMIX = 0,    // 0..1, default 0.5
    FMOD_DSP_CHORUS_WETMIX1 = 1,
    FMOD_DSP_CHORUS_WETMIX2 = 2,
    FMOD_DSP_CHORUS_WETMIX3 = 3,
    FMOD_DSP_CHORUS_DELAY = 4, // ms, 0.1..100, default 40
    FMOD_DSP_CHORUS_RATE = 5,  // Hz, 0..20, default 0.8
    FMOD_DSP_CHORUS_DEPTH = 6, // 0..1, default 0.03
    FMOD_DSP_SFXREVERB_DRYLEVEL = 0,         // mB, -10000..0
    FMOD_DSP_SFXREVERB_ROOM = 1,             // mB, -10000..0
    FMOD_DSP_SFXREVERB_ROOMHF = 2,           // mB, -10000..0
    FMOD_DSP_SFXREVERB_DECAYTIME = 3,        // s, 0.1..20
    FMOD_DSP_SFXREVERB_DECAYHFRATIO = 4,     // 0.1..2
    FMOD_DSP_SFXREVERB_REFLECTIONSLEVEL = 5, // mB, -10000..1000
    FMOD_DSP_SFXREVERB_REFLECTIONSDELAY = 6, // s, 0..0.3
    FMOD_DSP_SFXREVERB_REVERBLEVEL = 7,      // mB, -10000..2000
    FMOD_DSP_SFXREVERB_REVERBDELAY = 8,      // s, 0..0.1
    FMOD_DSP_SFXREVERB_DIFFUSION = 9,        // %, 0..100
    FMOD_DSP_SFXREVERB_DENSITY = 10,         // %, 0..100
    FMOD_DSP_SFXREVERB_HFREFERENCE = 11,     // Hz, 20..20000
    FMOD_DSP_SFXREVERB_ROOMLF = 12,          // mB, -10000..0
    FMOD_DSP_SFXREVERB_LFREFERENCE = 13,     // Hz, 20..1000
};

// Records ----------------------------------------------------------------------------
namespace FMOD
{
class System;
class Sound;
class Channel;
class ChannelGroup;
class DSP;
class DSPConnection;
class Reverb;
} // namespace FMOD

// The C-side names of the handles that callbacks receive; each converts to the
// matching FMOD:: handle with reinterpret_cast.
struct FMOD_SYSTEM;
struct FMOD_CHANNEL;
struct FMOD_DSP;

struct FMOD_VECTOR
{
    float x, y, z;
};

// A 3D reverb's (or a preset's) properties: twenty four-byte fields.
struct FMOD_REVERB_PROPERTIES
{
    int Instance;
    int Environment; // -1 for user properties
    float EnvDiffusion;
    int Room;   // mB
    int RoomHF; // mB
    int RoomLF; // mB
    float DecayTime;
    float DecayHFRatio;
    float DecayLFRatio;
    int Reflections; // mB
    float ReflectionsDelay;
    int Reverb; // mB
    float ReverbDelay;
    float ModulationTime;
    float ModulationDepth;
    float HFReference;
    float LFReference;
    float Diffusion;
    float Density;
    unsigned int Flags;
};

// A channel's send to the 3D reverbs: Room -10000 sends nothing.
struct FMOD_REVERB_CHANNELPROPERTIES
{
    int Direct;
    int Room;
    unsigned int Flags;
    FMOD::DSP* ConnectionPoint;
};

// File callbacks of a sound opened through its creation record. The name is what was
// passed to System::createSound; handle and userdata come back on every later call.
typedef FMOD_RESULT(F_CALLBACK* FMOD_FILE_OPENCALLBACK)(const char* name, int unicode, unsigned int* filesize,
                                                        void** handle, void** userdata);
typedef FMOD_RESULT(F_CALLBACK* FMOD_FILE_CLOSECALLBACK)(void* handle, void* userdata);
typedef FMOD_RESULT(F_CALLBACK* FMOD_FILE_READCALLBACK)(void* handle, void* buffer, unsigned int sizebytes,
                                                        unsigned int* bytesread, void* userdata);
typedef FMOD_RESULT(F_CALLBACK* FMOD_FILE_SEEKCALLBACK)(void* handle, unsigned int pos, void* userdata);

// Extra facts for System::createSound; all fields zero unless set. cbsize must be
// sizeof(FMOD_CREATESOUNDEXINFO): the record holds pointers, so its size is that of this
// 64-bit build, not a fixed number of bytes.
struct FMOD_CREATESOUNDEXINFO
{
    int cbsize;
    unsigned int length;     // bytes of data (open-memory, or of a file from fileoffset)
    unsigned int fileoffset; // where the sound starts in its file
    int numchannels;         // raw data: channels
    int defaultfrequency;    // raw data: sample rate
    FMOD_SOUND_FORMAT format;
    unsigned int decodebuffersize; // stream decode block, in samples
    FMOD_SOUND_TYPE suggestedsoundtype;
    FMOD_FILE_OPENCALLBACK useropen;
    FMOD_FILE_CLOSECALLBACK userclose;
    FMOD_FILE_READCALLBACK userread;
    FMOD_FILE_SEEKCALLBACK userseek;
    void* userdata;
    int audioqueuepolicy; // 0 hardware first, 1 software only (recorded, the kit decodes in software)
};

// The DSP instance as a custom DSP's callbacks see it.
struct FMOD_DSP_STATE
{
    FMOD_DSP* instance;
    void* plugindata;
};

typedef FMOD_RESULT(F_CALLBACK* FMOD_DSP_CREATECALLBACK)(FMOD_DSP_STATE* dsp_state);
typedef FMOD_RESULT(F_CALLBACK* FMOD_DSP_RELEASECALLBACK)(FMOD_DSP_STATE* dsp_state);
typedef FMOD_RESULT(F_CALLBACK* FMOD_DSP_RESETCALLBACK)(FMOD_DSP_STATE* dsp_state);
// Called on the mixer thread with interleaved 32-bit float buffers of length samples
// per channel; it writes length * outchannels floats to outbuffer (outchannels equals
// inchannels here). A callback that leaves outbuffer alone passes the input on.
typedef FMOD_RESULT(F_CALLBACK* FMOD_DSP_READCALLBACK)(FMOD_DSP_STATE* dsp_state, float* inbuffer, float* outbuffer,
                                                       unsigned int length, int inchannels, int outchannels);

struct FMOD_DSP_DESCRIPTION
{
    char name[32];
    unsigned int version;
    int channels; // 0: as many as its input
    FMOD_DSP_CREATECALLBACK create;
    FMOD_DSP_RELEASECALLBACK release;
    FMOD_DSP_RESETCALLBACK reset;
    FMOD_DSP_READCALLBACK read;
    void* userdata; // DSP::getUserData answers it
};

// The platform's driver data for System::init: recorded, it changes nothing here.
struct FMOD_IOS_EXTRADRIVERDATA
{
    int32_t sessionCategory; // 1 ambient, 2 solo ambient, 4 play and record
    bool forceSpeakerOutput;
    bool forceMixWithOthers;
};

typedef void*(F_CALLBACK* FMOD_MEMORY_ALLOCCALLBACK)(unsigned int size, FMOD_MEMORY_TYPE type);
typedef void*(F_CALLBACK* FMOD_MEMORY_REALLOCCALLBACK)(void* ptr, unsigned int size, FMOD_MEMORY_TYPE type);
typedef void(F_CALLBACK* FMOD_MEMORY_FREECALLBACK)(void* ptr, FMOD_MEMORY_TYPE type);

// Called inside System::update on the thread that calls it.
typedef FMOD_RESULT(F_CALLBACK* FMOD_SYSTEM_CALLBACK)(FMOD_SYSTEM* system, FMOD_SYSTEM_CALLBACKTYPE type,
                                                      void* commanddata1, void* commanddata2);
// A 3D channel's distance attenuation (0..1) in place of the kit's own; called inside
// System::update for every playing channel whose mode has FMOD_3D_CUSTOMROLLOFF.
typedef float(F_CALLBACK* FMOD_3D_ROLLOFFCALLBACK)(FMOD_CHANNEL* channel, float distance);

// Operations -------------------------------------------------------------------------
namespace FMOD
{
// The kit's allocations (sample data, stream buffers, DSP buffers) go through these
// callbacks for the memory types in typeflags. Only before the first system exists;
// pool must be null and poollen 0 (no fixed pool here).
FMOD_RESULT Memory_Initialize(void* poolmem, int poollen, FMOD_MEMORY_ALLOCCALLBACK useralloc,
                              FMOD_MEMORY_REALLOCCALLBACK userrealloc, FMOD_MEMORY_FREECALLBACK userfree,
                              FMOD_MEMORY_TYPE memtypeflags);
// The kit's debug level (0 until set); the kit keeps it and writes no debug output.
FMOD_RESULT Debug_SetLevel(FMOD_DEBUGLEVEL level);
FMOD_RESULT Debug_GetLevel(FMOD_DEBUGLEVEL* level);
FMOD_RESULT System_Create(System** system);

class System
{
public:
    FMOD_RESULT release();

    // Set-up, before init.
    FMOD_RESULT getNumDrivers(int* numdrivers);
    FMOD_RESULT setOutput(FMOD_OUTPUTTYPE output);
    FMOD_RESULT getOutput(FMOD_OUTPUTTYPE* output);
    FMOD_RESULT getDriver(int* driver);
    FMOD_RESULT setDriver(int driver);
    FMOD_RESULT getDriverCaps(int id, FMOD_CAPS* caps, int* controlpaneloutputrate,
                              FMOD_SPEAKERMODE* controlpanelspeakermode);
    FMOD_RESULT setSpeakerMode(FMOD_SPEAKERMODE speakermode);
    FMOD_RESULT setDSPBufferSize(unsigned int bufferlength, int numbuffers);
    FMOD_RESULT getDSPBufferSize(unsigned int* bufferlength, int* numbuffers);
    FMOD_RESULT getSoftwareFormat(int* samplerate, FMOD_SOUND_FORMAT* format, int* numoutputchannels,
                                  int* maxinputchannels, FMOD_DSP_RESAMPLER* resamplemethod, int* bits);
    FMOD_RESULT setStreamBufferSize(unsigned int filebuffersize, FMOD_TIMEUNIT filebuffersizetype);
    FMOD_RESULT setCallback(FMOD_SYSTEM_CALLBACK callback);
    FMOD_RESULT set3DRolloffCallback(FMOD_3D_ROLLOFFCALLBACK callback);

    // maxchannels: how many channels are heard at once, by priority; more may play
    // silently (virtual) until better ones finish.
    FMOD_RESULT init(int maxchannels, FMOD_INITFLAGS flags, void* extradriverdata);
    FMOD_RESULT close();
    FMOD_RESULT update();

    FMOD_RESULT set3DSettings(float dopplerscale, float distancefactor, float rolloffscale);
    FMOD_RESULT set3DListenerAttributes(int listener, const FMOD_VECTOR* pos, const FMOD_VECTOR* vel,
                                        const FMOD_VECTOR* forward, const FMOD_VECTOR* up);

    FMOD_RESULT getMasterChannelGroup(ChannelGroup** channelgroup);
    FMOD_RESULT createChannelGroup(const char* name, ChannelGroup** channelgroup);
    // name_or_data: a file path (UTF-16 with FMOD_UNICODE), the data itself with
    // FMOD_OPENMEMORY / FMOD_OPENMEMORY_POINT, or the name handed to exinfo->useropen.
    FMOD_RESULT createSound(const char* name_or_data, FMOD_MODE mode, FMOD_CREATESOUNDEXINFO* exinfo,
                            Sound** sound);
    FMOD_RESULT createDSP(const FMOD_DSP_DESCRIPTION* description, DSP** dsp);
    FMOD_RESULT createDSPByType(FMOD_DSP_TYPE type, DSP** dsp);
    FMOD_RESULT createReverb(Reverb** reverb);
    FMOD_RESULT playSound(FMOD_CHANNELINDEX channelid, Sound* sound, bool paused, Channel** channel);
    FMOD_RESULT playDSP(FMOD_CHANNELINDEX channelid, DSP* dsp, bool paused, Channel** channel);

    // Output samples mixed since init, as high and low words.
    FMOD_RESULT getDSPClock(unsigned int* hi, unsigned int* lo);
    FMOD_RESULT getChannelsPlaying(int* channels);
};

class Sound
{
public:
    FMOD_RESULT release();
    FMOD_RESULT getFormat(FMOD_SOUND_TYPE* type, FMOD_SOUND_FORMAT* format, int* channels, int* bits);
    FMOD_RESULT getDefaults(float* frequency, float* volume, float* pan, int* priority);
    FMOD_RESULT getMode(FMOD_MODE* mode);
    FMOD_RESULT setMode(FMOD_MODE mode);
    // Length in FMOD_TIMEUNIT_MS or FMOD_TIMEUNIT_PCM.
    FMOD_RESULT getLength(unsigned int* length, FMOD_TIMEUNIT lengthtype);
};

class Channel
{
public:
    FMOD_RESULT stop();
    FMOD_RESULT isPlaying(bool* isplaying);
    FMOD_RESULT setPaused(bool paused);
    FMOD_RESULT getPaused(bool* paused);
    FMOD_RESULT setMode(FMOD_MODE mode);
    FMOD_RESULT setVolume(float volume);
    FMOD_RESULT getVolume(float* volume);
    FMOD_RESULT setFrequency(float frequency);
    FMOD_RESULT getFrequency(float* frequency);
    FMOD_RESULT setPan(float pan);
    FMOD_RESULT setPriority(int priority); // 0 most important .. 256 least
    FMOD_RESULT setMute(bool mute);
    FMOD_RESULT getCurrentSound(Sound** sound);
    FMOD_RESULT setChannelGroup(ChannelGroup* channelgroup);
    FMOD_RESULT setUserData(void* userdata);
    FMOD_RESULT getUserData(void** userdata);
    FMOD_RESULT setPosition(unsigned int position, FMOD_TIMEUNIT postype);
    FMOD_RESULT getPosition(unsigned int* position, FMOD_TIMEUNIT postype);
    FMOD_RESULT setDelay(FMOD_DELAYTYPE delaytype, unsigned int delayhi, unsigned int delaylo);
    FMOD_RESULT getDelay(FMOD_DELAYTYPE delaytype, unsigned int* delayhi, unsigned int* delaylo);
    FMOD_RESULT set3DAttributes(const FMOD_VECTOR* pos, const FMOD_VECTOR* vel);
    FMOD_RESULT set3DMinMaxDistance(float mindistance, float maxdistance);
    FMOD_RESULT set3DDopplerLevel(float level);  // 0..5
    FMOD_RESULT set3DPanLevel(float level);      // 0 pan as 2D .. 1 pan by position
    FMOD_RESULT set3DSpread(float angle);        // degrees, 0..360
    FMOD_RESULT setReverbProperties(const FMOD_REVERB_CHANNELPROPERTIES* prop);
};

class ChannelGroup
{
public:
    FMOD_RESULT release(); // the master group belongs to its system: 37
    FMOD_RESULT addGroup(ChannelGroup* group);
    FMOD_RESULT setVolume(float volume);
    FMOD_RESULT getVolume(float* volume);
    // Puts dsp at the end of this group's chain (processed after those added before).
    FMOD_RESULT addDSP(DSP* dsp, DSPConnection** connection);
    FMOD_RESULT getName(char* name, int namelen);
};

class DSP
{
public:
    FMOD_RESULT release();
    // Takes the DSP out of the chain (or channel) it sits on; nowhere is fine.
    FMOD_RESULT remove();
    FMOD_RESULT setParameter(int index, float value);
    FMOD_RESULT getParameter(int index, float* value, char* valuestr, int valuestrlen);
    // A bypassed DSP passes sound through unchanged.
    FMOD_RESULT setBypass(bool bypass);
    FMOD_RESULT getBypass(bool* bypass);
    // An inactive DSP is skipped as if bypassed; played on a channel it is silent.
    FMOD_RESULT setActive(bool active);
    FMOD_RESULT getActive(bool* active);
    FMOD_RESULT getUserData(void** userdata);
};

class Reverb
{
public:
    FMOD_RESULT release();
    // Full reverb within mindistance of the listener, none beyond maxdistance.
    FMOD_RESULT set3DAttributes(const FMOD_VECTOR* position, float mindistance, float maxdistance);
    FMOD_RESULT setProperties(const FMOD_REVERB_PROPERTIES* properties);
    FMOD_RESULT getProperties(FMOD_REVERB_PROPERTIES* properties);
    FMOD_RESULT setActive(bool active);
};
} // namespace FMOD

// The kit's own controls: outputs, test aids ---------------------------------------------
namespace audiokit
{
inline constexpr int kOutputRate = 44100;
inline constexpr int kOutputChannels = 2;

// The WAV file the next system's driver writes (empty: no driver). The shell sets it
// from the command line before the engine starts audio.
void SetCaptureFile(const std::string& path);
std::string GetCaptureFile();

// The bytes of decoded samples all sounds of a system may hold together (256 MiB; a
// sample beyond it decodes as it plays, as one too long for its data does). Answers the
// previous amount. Tests lower it.
uint64_t SetSampleMemory(uint64_t bytes);

// Call log for tests: while on, every operation appends one line, its name and
// arguments ("Channel::setVolume 0.5"), handles shown as "#<id>".
void SetCallLog(bool on);
std::vector<std::string> TakeCallLog();

// Test aid: the next `times` calls of the operation ("System::setDriver") answer code
// without doing anything. ClearFailures drops all.
void InjectFailure(const std::string& operation, FMOD_RESULT code, int times = 1);
void ClearFailures();

// Who has mixed so far, over all systems (tests count them). On the real clock each
// system's mixer thread mixes as time passes. On the virtual clock the thread that moves
// the clock waits until every mix has caught up with it: a system with nothing to mix
// (no channel, no group effect, no active reverb zone, no capture file) only has its DSP
// clock moved on; one whose mix calls none of the owner's code is mixed by that thread
// itself, the same blocks; only one with a custom effect or a playing sound read through
// file callbacks, whose callbacks run on the mixer thread, wakes its mixer thread and
// waits for it.
struct MixerCounts
{
    uint64_t blocksByMixer = 0;  // blocks mixed on mixer threads
    uint64_t mixerCatchUps = 0;  // times a mixer thread woke and mixed at least one block
    uint64_t blocksByClock = 0;  // blocks mixed by the thread that moved the clock
    uint64_t silentCatchUps = 0; // clock moves that only moved a silent system's DSP clock
};
MixerCounts GetMixerCounts();
} // namespace audiokit
