// Stub bodies: every operation answers FMOD_ERR_UNSUPPORTED until the mixer lands.
#include "platform/audiokit/AudioKit.h"
#pragma GCC diagnostic ignored "-Wunused-parameter"

// Gives the audio kit's operations fixed answers without mixing any sound. Memory_Initialize and
// Debug_SetLevel succeed, so a caller's set-up gets as far as System_Create, which is refused;
// without a system handle there is no way on to sounds, channels, groups, DSPs or reverbs. No body
// keeps state or writes through an out-parameter, so the order of calls makes no difference and
// callers must test the result before reading any output. The audiokit controls accept their
// arguments and drop them. The error text separates only success from the rest:
// FMOD_ERR_UNSUPPORTED, 82, reads "Unknown error."
const char* FMOD_ErrorString(FMOD_RESULT result) { return result == FMOD_OK ? "No errors." : "Unknown error."; }
namespace FMOD {
// Success here does not mean the callbacks are in use: they are not stored, so no allocation is
// routed through them.
FMOD_RESULT Memory_Initialize(void*, int, FMOD_MEMORY_ALLOCCALLBACK, FMOD_MEMORY_REALLOCCALLBACK, FMOD_MEMORY_FREECALLBACK, FMOD_MEMORY_TYPE) { return FMOD_OK; }
// The level is accepted and dropped, so start-up code that checks this result can carry on.
FMOD_RESULT Debug_SetLevel(FMOD_DEBUGLEVEL) { return FMOD_OK; }
// The caller's pointer is not assigned, not even to null. One declared without a value is still
// indeterminate afterwards, so the result alone tells whether there is a system.
FMOD_RESULT System_Create(System**) { return FMOD_ERR_UNSUPPORTED; }
FMOD_RESULT System::release() { return FMOD_ERR_UNSUPPORTED; }
// The count keeps whatever the caller stored before the call: preset to 0 it reads as no drivers,
// left unset it means nothing.
FMOD_RESULT System::getNumDrivers(int* numdrivers) { return FMOD_ERR_UNSUPPORTED; }
FMOD_RESULT System::setOutput(FMOD_OUTPUTTYPE output) { return FMOD_ERR_UNSUPPORTED; }
FMOD_RESULT System::getOutput(FMOD_OUTPUTTYPE* output) { return FMOD_ERR_UNSUPPORTED; }
FMOD_RESULT System::getDriver(int* driver) { return FMOD_ERR_UNSUPPORTED; }
FMOD_RESULT System::setDriver(int driver) { return FMOD_ERR_UNSUPPORTED; }
FMOD_RESULT System::getDriverCaps(int id, FMOD_CAPS* caps, int* controlpaneloutputrate, FMOD_SPEAKERMODE* controlpanelspeakermode) { return FMOD_ERR_UNSUPPORTED; }
FMOD_RESULT System::setSpeakerMode(FMOD_SPEAKERMODE speakermode) { return FMOD_ERR_UNSUPPORTED; }
FMOD_RESULT System::setDSPBufferSize(unsigned int bufferlength, int numbuffers) { return FMOD_ERR_UNSUPPORTED; }
// Neither value is written, so a buffer size computed as length times count must wait for an
// FMOD_OK.
FMOD_RESULT System::getDSPBufferSize(unsigned int* bufferlength, int* numbuffers) { return FMOD_ERR_UNSUPPORTED; }
FMOD_RESULT System::getSoftwareFormat(int* samplerate, FMOD_SOUND_FORMAT* format, int* numoutputchannels, int* maxinputchannels, FMOD_DSP_RESAMPLER* resamplemethod, int* bits) { return FMOD_ERR_UNSUPPORTED; }
FMOD_RESULT System::setStreamBufferSize(unsigned int filebuffersize, FMOD_TIMEUNIT filebuffersizetype) { return FMOD_ERR_UNSUPPORTED; }
// The callback is not kept, and update calls nothing, so code that waits to be told of a device
// change is never woken.
FMOD_RESULT System::setCallback(FMOD_SYSTEM_CALLBACK callback) { return FMOD_ERR_UNSUPPORTED; }
FMOD_RESULT System::set3DRolloffCallback(FMOD_3D_ROLLOFFCALLBACK callback) { return FMOD_ERR_UNSUPPORTED; }
// The driver data is not read, so null and a filled record get the same answer.
FMOD_RESULT System::init(int maxchannels, FMOD_INITFLAGS flags, void* extradriverdata) { return FMOD_ERR_UNSUPPORTED; }
FMOD_RESULT System::close() { return FMOD_ERR_UNSUPPORTED; }
// Calling this every frame costs only the return; no clock advances and no callback runs.
FMOD_RESULT System::update() { return FMOD_ERR_UNSUPPORTED; }
FMOD_RESULT System::set3DSettings(float dopplerscale, float distancefactor, float rolloffscale) { return FMOD_ERR_UNSUPPORTED; }
FMOD_RESULT System::set3DListenerAttributes(int listener, const FMOD_VECTOR* pos, const FMOD_VECTOR* vel, const FMOD_VECTOR* forward, const FMOD_VECTOR* up) { return FMOD_ERR_UNSUPPORTED; }
FMOD_RESULT System::getMasterChannelGroup(ChannelGroup** channelgroup) { return FMOD_ERR_UNSUPPORTED; }
FMOD_RESULT System::createChannelGroup(const char* name, ChannelGroup** channelgroup) { return FMOD_ERR_UNSUPPORTED; }
// The creation record is not looked at: its cbsize is not checked and its file callbacks are not
// called, so no file is opened that would need closing. Data passed in memory stays entirely the
// caller's.
FMOD_RESULT System::createSound(const char* name_or_data, FMOD_MODE mode, FMOD_CREATESOUNDEXINFO* exinfo, Sound** sound) { return FMOD_ERR_UNSUPPORTED; }
FMOD_RESULT System::createDSP(const FMOD_DSP_DESCRIPTION* description, DSP** dsp) { return FMOD_ERR_UNSUPPORTED; }
FMOD_RESULT System::createDSPByType(FMOD_DSP_TYPE type, DSP** dsp) { return FMOD_ERR_UNSUPPORTED; }
FMOD_RESULT System::createReverb(Reverb** reverb) { return FMOD_ERR_UNSUPPORTED; }
// A channel variable reused from an earlier call keeps its old value, so it must not be taken for
// the channel of this sound.
FMOD_RESULT System::playSound(FMOD_CHANNELINDEX channelid, Sound* sound, bool paused, Channel** channel) { return FMOD_ERR_UNSUPPORTED; }
FMOD_RESULT System::playDSP(FMOD_CHANNELINDEX channelid, DSP* dsp, bool paused, Channel** channel) { return FMOD_ERR_UNSUPPORTED; }
// The two words are left alone; joined into one 64-bit count they would only give back the
// caller's own starting values.
FMOD_RESULT System::getDSPClock(unsigned int* hi, unsigned int* lo) { return FMOD_ERR_UNSUPPORTED; }
FMOD_RESULT System::getChannelsPlaying(int* channels) { return FMOD_ERR_UNSUPPORTED; }
FMOD_RESULT Sound::release() { return FMOD_ERR_UNSUPPORTED; }
// All four outputs stay as they were, so a sample size derived from channels and bits is valid
// only after FMOD_OK.
FMOD_RESULT Sound::getFormat(FMOD_SOUND_TYPE* type, FMOD_SOUND_FORMAT* format, int* channels, int* bits) { return FMOD_ERR_UNSUPPORTED; }
FMOD_RESULT Sound::getDefaults(float* frequency, float* volume, float* pan, int* priority) { return FMOD_ERR_UNSUPPORTED; }
FMOD_RESULT Sound::getMode(FMOD_MODE* mode) { return FMOD_ERR_UNSUPPORTED; }
FMOD_RESULT Sound::setMode(FMOD_MODE mode) { return FMOD_ERR_UNSUPPORTED; }
FMOD_RESULT Sound::getLength(unsigned int* length, FMOD_TIMEUNIT lengthtype) { return FMOD_ERR_UNSUPPORTED; }
FMOD_RESULT Channel::stop() { return FMOD_ERR_UNSUPPORTED; }
// A loop that waits for the flag to turn false must also stop on an error result, since a flag
// preset to true stays true.
FMOD_RESULT Channel::isPlaying(bool* isplaying) { return FMOD_ERR_UNSUPPORTED; }
FMOD_RESULT Channel::setPaused(bool paused) { return FMOD_ERR_UNSUPPORTED; }
FMOD_RESULT Channel::getPaused(bool* paused) { return FMOD_ERR_UNSUPPORTED; }
FMOD_RESULT Channel::setMode(FMOD_MODE mode) { return FMOD_ERR_UNSUPPORTED; }
FMOD_RESULT Channel::setVolume(float volume) { return FMOD_ERR_UNSUPPORTED; }
// The value from setVolume is not remembered, so the pair does not round-trip.
FMOD_RESULT Channel::getVolume(float* volume) { return FMOD_ERR_UNSUPPORTED; }
FMOD_RESULT Channel::setFrequency(float frequency) { return FMOD_ERR_UNSUPPORTED; }
FMOD_RESULT Channel::getFrequency(float* frequency) { return FMOD_ERR_UNSUPPORTED; }
FMOD_RESULT Channel::setPan(float pan) { return FMOD_ERR_UNSUPPORTED; }
FMOD_RESULT Channel::setPriority(int priority) { return FMOD_ERR_UNSUPPORTED; }
FMOD_RESULT Channel::setMute(bool mute) { return FMOD_ERR_UNSUPPORTED; }
FMOD_RESULT Channel::getCurrentSound(Sound** sound) { return FMOD_ERR_UNSUPPORTED; }
FMOD_RESULT Channel::setChannelGroup(ChannelGroup* channelgroup) { return FMOD_ERR_UNSUPPORTED; }
// The pointer is not stored; its owner keeps it and cannot get it back through getUserData.
FMOD_RESULT Channel::setUserData(void* userdata) { return FMOD_ERR_UNSUPPORTED; }
FMOD_RESULT Channel::getUserData(void** userdata) { return FMOD_ERR_UNSUPPORTED; }
FMOD_RESULT Channel::setPosition(unsigned int position, FMOD_TIMEUNIT postype) { return FMOD_ERR_UNSUPPORTED; }
FMOD_RESULT Channel::getPosition(unsigned int* position, FMOD_TIMEUNIT postype) { return FMOD_ERR_UNSUPPORTED; }
FMOD_RESULT Channel::setDelay(FMOD_DELAYTYPE delaytype, unsigned int delayhi, unsigned int delaylo) { return FMOD_ERR_UNSUPPORTED; }
// Both halves of the delay stay untouched, as with the DSP clock.
FMOD_RESULT Channel::getDelay(FMOD_DELAYTYPE delaytype, unsigned int* delayhi, unsigned int* delaylo) { return FMOD_ERR_UNSUPPORTED; }
FMOD_RESULT Channel::set3DAttributes(const FMOD_VECTOR* pos, const FMOD_VECTOR* vel) { return FMOD_ERR_UNSUPPORTED; }
FMOD_RESULT Channel::set3DMinMaxDistance(float mindistance, float maxdistance) { return FMOD_ERR_UNSUPPORTED; }
FMOD_RESULT Channel::set3DDopplerLevel(float level) { return FMOD_ERR_UNSUPPORTED; }
FMOD_RESULT Channel::set3DPanLevel(float level) { return FMOD_ERR_UNSUPPORTED; }
FMOD_RESULT Channel::set3DSpread(float angle) { return FMOD_ERR_UNSUPPORTED; }
// The properties are not read or retained, so the record may be a temporary.
FMOD_RESULT Channel::setReverbProperties(const FMOD_REVERB_CHANNELPROPERTIES* prop) { return FMOD_ERR_UNSUPPORTED; }
FMOD_RESULT ChannelGroup::release() { return FMOD_ERR_UNSUPPORTED; }
FMOD_RESULT ChannelGroup::addGroup(ChannelGroup* group) { return FMOD_ERR_UNSUPPORTED; }
FMOD_RESULT ChannelGroup::setVolume(float volume) { return FMOD_ERR_UNSUPPORTED; }
FMOD_RESULT ChannelGroup::getVolume(float* volume) { return FMOD_ERR_UNSUPPORTED; }
// The DSP joins no chain and no connection is handed back, so the caller still owns the DSP and
// has nothing to detach.
FMOD_RESULT ChannelGroup::addDSP(DSP* dsp, DSPConnection** connection) { return FMOD_ERR_UNSUPPORTED; }
// The buffer is not even terminated; a caller that prints it regardless needs an empty string in
// it beforehand.
FMOD_RESULT ChannelGroup::getName(char* name, int namelen) { return FMOD_ERR_UNSUPPORTED; }
FMOD_RESULT DSP::release() { return FMOD_ERR_UNSUPPORTED; }
FMOD_RESULT DSP::remove() { return FMOD_ERR_UNSUPPORTED; }
FMOD_RESULT DSP::setParameter(int index, float value) { return FMOD_ERR_UNSUPPORTED; }
// Both the number and its text are left alone, and valuestrlen is not consulted.
FMOD_RESULT DSP::getParameter(int index, float* value, char* valuestr, int valuestrlen) { return FMOD_ERR_UNSUPPORTED; }
FMOD_RESULT DSP::setBypass(bool bypass) { return FMOD_ERR_UNSUPPORTED; }
FMOD_RESULT DSP::getBypass(bool* bypass) { return FMOD_ERR_UNSUPPORTED; }
FMOD_RESULT DSP::setActive(bool active) { return FMOD_ERR_UNSUPPORTED; }
FMOD_RESULT DSP::getActive(bool* active) { return FMOD_ERR_UNSUPPORTED; }
FMOD_RESULT DSP::getUserData(void** userdata) { return FMOD_ERR_UNSUPPORTED; }
FMOD_RESULT Reverb::release() { return FMOD_ERR_UNSUPPORTED; }
FMOD_RESULT Reverb::set3DAttributes(const FMOD_VECTOR* position, float mindistance, float maxdistance) { return FMOD_ERR_UNSUPPORTED; }
FMOD_RESULT Reverb::setProperties(const FMOD_REVERB_PROPERTIES* properties) { return FMOD_ERR_UNSUPPORTED; }
// None of the twenty fields is filled in, so changing one field by get, edit and set must stop
// when the get fails.
FMOD_RESULT Reverb::getProperties(FMOD_REVERB_PROPERTIES* properties) { return FMOD_ERR_UNSUPPORTED; }
FMOD_RESULT Reverb::setActive(bool active) { return FMOD_ERR_UNSUPPORTED; }
}
namespace audiokit {
// The path is dropped, so GetCaptureFile returns an empty string whatever was set.
void SetCaptureFile(const std::string&) {}
std::string GetCaptureFile() { return {}; }
// Turning the log on records nothing: TakeCallLog gives a new, empty list on each call.
void SetCallLog(bool) {}
std::vector<std::string> TakeCallLog() { return {}; }
// Injected codes do not take effect: after asking for FMOD_ERR_OUTPUT_INIT, 60, on
// System::setDriver, that operation still answers 82.
void InjectFailure(const std::string&, FMOD_RESULT, int) {}
// No failure is ever queued, so there is nothing to drop.
void ClearFailures() {}
}
