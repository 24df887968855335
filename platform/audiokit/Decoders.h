#pragma once
// Byte sources and decoders behind System::createSound. Every decoder produces
// interleaved float frames of the stream's own channel count.
#include "platform/audiokit/AudioKit.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace audiokit
{
// Where a sound's bytes come from. Read answers FMOD_OK when it filled the request,
// FMOD_ERR_FILE_EOF with what there was otherwise.
class ByteSource
{
public:
    virtual ~ByteSource() = default;
    virtual FMOD_RESULT Read(void* buffer, size_t bytes, size_t* got) = 0;
    virtual FMOD_RESULT Seek(uint64_t position) = 0;
    virtual uint64_t Tell() const = 0;
    // Total bytes; UINT64_MAX when unknown.
    virtual uint64_t Size() const = 0;
};

// Bytes in memory: a copy the source owns, or a caller's block it only points at.
std::unique_ptr<ByteSource> MakeMemorySource(const uint8_t* data, size_t length, bool copy);
// Bytes in memory that several sources read at once; each keeps them alive.
std::unique_ptr<ByteSource> MakeSharedMemorySource(std::shared_ptr<const std::vector<uint8_t>> bytes);
// A file, from offset on, length bytes (0: to the end). FMOD_ERR_FILE_NOTFOUND when it
// cannot be opened.
FMOD_RESULT MakeFileSource(const std::string& path, uint64_t offset, uint64_t length,
                           std::unique_ptr<ByteSource>& out);
// The creation record's file callbacks, opened with name.
FMOD_RESULT MakeUserSource(const char* name, bool unicode, const FMOD_CREATESOUNDEXINFO& exinfo,
                           std::unique_ptr<ByteSource>& out);

struct StreamInfo
{
    FMOD_SOUND_TYPE type = FMOD_SOUND_TYPE_UNKNOWN;
    FMOD_SOUND_FORMAT format = FMOD_SOUND_FORMAT_PCM16;
    int channels = 0;
    int bits = 16;
    int rate = 0;
    uint64_t frames = 0; // 0 when not known
};

class Decoder
{
public:
    virtual ~Decoder() = default;
    const StreamInfo& Info() const { return m_Info; }
    // Up to frames frames into out (frames * channels floats); 0 at the end.
    virtual size_t Read(float* out, size_t frames) = 0;
    virtual bool Seek(uint64_t frame) = 0;

protected:
    StreamInfo m_Info;
};

// The most channels a sound may have, and the sample rates accepted.
inline constexpr int kMaxSoundChannels = 8;
inline constexpr int kMinSoundRate = 1000;
inline constexpr int kMaxSoundRate = 384000;
// Decoded samples cost memory out of all proportion to their data (a silent Ogg or a
// tracker module of a few bytes plays for hours), so a sample is decoded whole only when
// it fits in kSampleBytesPerDataByte bytes of floats per byte of data (more than the
// lowest bit rates of the lossy codecs give), or in kMinSampleBudget whatever its data,
// and in what is left of the system's sample memory. Longer sounds decode as they play.
inline constexpr uint64_t kSampleBytesPerDataByte = 128;
inline constexpr uint64_t kMinSampleBudget = uint64_t(4) << 20;
inline constexpr uint64_t kDefaultSampleMemory = uint64_t(256) << 20;

// A decoded sample as the mixer takes it: values that are not finite are silence, the
// rest are held within 4 times full scale.
inline float CleanSample(float value)
{
    return std::isfinite(value) ? std::clamp(value, -4.0f, 4.0f) : 0.0f;
}

// Opens a decoder over source: the suggested type's decoder when one is given (raw
// data needs the record's format, channels and rate), otherwise by the data's first
// bytes. FMOD_ERR_FORMAT for data no decoder takes, FMOD_ERR_FILE_EOF for data that
// ends inside what a decoder needs to start.
FMOD_RESULT OpenDecoder(std::unique_ptr<ByteSource> source, FMOD_SOUND_TYPE suggested, FMOD_MODE mode,
                        const FMOD_CREATESOUNDEXINFO* exinfo, std::unique_ptr<Decoder>& out);
} // namespace audiokit
