#include "platform/audiokit/Decoders.h"

#include <algorithm>
#include <cstring>
#include <mutex>

#include <libopenmpt/libopenmpt.h>
#include <mpg123.h>
#include <vorbis/vorbisfile.h>

namespace audiokit
{
namespace
{
// Sources -----------------------------------------------------------------------------

class MemorySource final : public ByteSource
{
public:
    MemorySource(const uint8_t* data, size_t length, bool copy)
    {
        if (copy)
        {
            m_Copy.assign(data, data + length);
            m_Data = m_Copy.data();
        }
        else
            m_Data = data;
        m_Length = length;
    }
    FMOD_RESULT Read(void* buffer, size_t bytes, size_t* got) override
    {
        size_t n = m_Position < m_Length ? std::min(bytes, size_t(m_Length - m_Position)) : 0;
        if (n)
            std::memcpy(buffer, m_Data + m_Position, n);
        m_Position += n;
        *got = n;
        return n == bytes ? FMOD_OK : FMOD_ERR_FILE_EOF;
    }
    FMOD_RESULT Seek(uint64_t position) override
    {
        if (position > m_Length)
            return FMOD_ERR_FILE_COULDNOTSEEK;
        m_Position = position;
        return FMOD_OK;
    }
    uint64_t Tell() const override { return m_Position; }
    uint64_t Size() const override { return m_Length; }

private:
    std::vector<uint8_t> m_Copy;
    const uint8_t* m_Data = nullptr;
    uint64_t m_Length = 0;
    uint64_t m_Position = 0;
};

class SharedMemorySource final : public ByteSource
{
public:
    explicit SharedMemorySource(std::shared_ptr<const std::vector<uint8_t>> bytes)
        : m_Bytes(std::move(bytes)), m_Reader(m_Bytes->data(), m_Bytes->size(), false)
    {
    }
    FMOD_RESULT Read(void* buffer, size_t bytes, size_t* got) override { return m_Reader.Read(buffer, bytes, got); }
    FMOD_RESULT Seek(uint64_t position) override { return m_Reader.Seek(position); }
    uint64_t Tell() const override { return m_Reader.Tell(); }
    uint64_t Size() const override { return m_Reader.Size(); }

private:
    std::shared_ptr<const std::vector<uint8_t>> m_Bytes;
    MemorySource m_Reader;
};

class FileSource final : public ByteSource
{
public:
    FileSource(FILE* file, uint64_t offset, uint64_t length) : m_File(file), m_Offset(offset), m_Length(length)
    {
        Seek(0);
    }
    ~FileSource() override { std::fclose(m_File); }
    FMOD_RESULT Read(void* buffer, size_t bytes, size_t* got) override
    {
        size_t want = m_Position < m_Length ? std::min(bytes, size_t(m_Length - m_Position)) : 0;
        size_t n = want ? std::fread(buffer, 1, want, m_File) : 0;
        m_Position += n;
        *got = n;
        return n == bytes ? FMOD_OK : FMOD_ERR_FILE_EOF;
    }
    FMOD_RESULT Seek(uint64_t position) override
    {
        if (position > m_Length || fseeko(m_File, off_t(m_Offset + position), SEEK_SET) != 0)
            return FMOD_ERR_FILE_COULDNOTSEEK;
        m_Position = position;
        return FMOD_OK;
    }
    uint64_t Tell() const override { return m_Position; }
    uint64_t Size() const override { return m_Length; }

private:
    FILE* m_File;
    uint64_t m_Offset;
    uint64_t m_Length;
    uint64_t m_Position = 0;
};

class UserSource final : public ByteSource
{
public:
    UserSource(const FMOD_CREATESOUNDEXINFO& exinfo, void* handle, void* userdata, unsigned size)
        : m_Close(exinfo.userclose), m_Read(exinfo.userread), m_Seek(exinfo.userseek), m_Handle(handle),
          m_UserData(userdata), m_Size(size)
    {
    }
    ~UserSource() override
    {
        if (m_Close)
            m_Close(m_Handle, m_UserData);
    }
    FMOD_RESULT Read(void* buffer, size_t bytes, size_t* got) override
    {
        *got = 0;
        if (!m_Read)
            return FMOD_ERR_FILE_EOF;
        size_t total = 0;
        FMOD_RESULT result = FMOD_OK;
        while (total < bytes)
        {
            unsigned chunk = unsigned(std::min<size_t>(bytes - total, 1u << 30));
            unsigned read = 0;
            result = m_Read(m_Handle, static_cast<uint8_t*>(buffer) + total, chunk, &read, m_UserData);
            read = std::min(read, chunk);
            total += read;
            if (result != FMOD_OK || read == 0)
                break;
        }
        m_Position += total;
        *got = total;
        if (total == bytes)
            return FMOD_OK;
        return result == FMOD_OK ? FMOD_ERR_FILE_EOF : result;
    }
    FMOD_RESULT Seek(uint64_t position) override
    {
        if (position > 0xffffffffu)
            return FMOD_ERR_FILE_COULDNOTSEEK;
        if (m_Seek)
        {
            FMOD_RESULT result = m_Seek(m_Handle, unsigned(position), m_UserData);
            if (result != FMOD_OK)
                return result;
        }
        else if (position != m_Position)
            return FMOD_ERR_FILE_COULDNOTSEEK;
        m_Position = position;
        return FMOD_OK;
    }
    uint64_t Tell() const override { return m_Position; }
    uint64_t Size() const override { return m_Size == 0xffffffffu ? UINT64_MAX : m_Size; }

private:
    FMOD_FILE_CLOSECALLBACK m_Close;
    FMOD_FILE_READCALLBACK m_Read;
    FMOD_FILE_SEEKCALLBACK m_Seek;
    void* m_Handle;
    void* m_UserData;
    uint64_t m_Size;
    uint64_t m_Position = 0;
};

uint16_t U16(const uint8_t* p) { return uint16_t(p[0] | p[1] << 8); }
uint32_t U32(const uint8_t* p) { return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24; }

// PCM (WAV and raw) ---------------------------------------------------------------------

class PcmDecoder final : public Decoder
{
public:
    // sampleFormat: 1 integer, 3 float.
    PcmDecoder(std::unique_ptr<ByteSource> source, uint64_t dataStart, uint64_t dataBytes, int sampleFormat,
               int bits, int channels, int rate, FMOD_SOUND_TYPE type)
        : m_Source(std::move(source)), m_Start(dataStart), m_Float(sampleFormat == 3), m_Bytes(bits / 8)
    {
        m_Info.type = type;
        m_Info.channels = channels;
        m_Info.rate = rate;
        m_Info.bits = bits;
        m_Info.format = m_Float ? FMOD_SOUND_FORMAT_PCMFLOAT
                        : bits == 8 ? FMOD_SOUND_FORMAT_PCM8
                        : bits == 16 ? FMOD_SOUND_FORMAT_PCM16
                        : bits == 24 ? FMOD_SOUND_FORMAT_PCM24
                                     : FMOD_SOUND_FORMAT_PCM32;
        m_FrameBytes = size_t(m_Bytes) * size_t(channels);
        uint64_t available = m_Source->Size();
        if (available != UINT64_MAX)
            dataBytes = std::min<uint64_t>(dataBytes, available > dataStart ? available - dataStart : 0);
        m_Info.frames = dataBytes / m_FrameBytes;
        m_Source->Seek(m_Start);
    }
    size_t Read(float* out, size_t frames) override
    {
        if (m_Frame >= m_Info.frames)
            return 0;
        frames = std::min<uint64_t>(frames, m_Info.frames - m_Frame);
        m_Raw.resize(frames * m_FrameBytes);
        size_t got = 0;
        m_Source->Read(m_Raw.data(), m_Raw.size(), &got);
        size_t done = got / m_FrameBytes;
        size_t count = done * size_t(m_Info.channels);
        const uint8_t* p = m_Raw.data();
        for (size_t i = 0; i < count; ++i, p += m_Bytes)
            out[i] = Sample(p);
        m_Frame += done;
        if (done < frames)
            m_Info.frames = m_Frame; // the data ended early
        return done;
    }
    bool Seek(uint64_t frame) override
    {
        frame = std::min(frame, m_Info.frames);
        if (m_Source->Seek(m_Start + frame * m_FrameBytes) != FMOD_OK)
            return false;
        m_Frame = frame;
        return true;
    }

private:
    float Sample(const uint8_t* p) const
    {
        switch (m_Bytes)
        {
        case 1:
            return (float(p[0]) - 128.0f) / 128.0f;
        case 2:
            return float(int16_t(U16(p))) / 32768.0f;
        case 3:
            return float(int32_t(uint32_t(p[0]) << 8 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 24) >> 8) / 8388608.0f;
        default:
            if (m_Float)
            {
                float f;
                uint32_t bits = U32(p);
                std::memcpy(&f, &bits, 4);
                return CleanSample(f);
            }
            return float(double(int32_t(U32(p))) / 2147483648.0);
        }
    }

    std::unique_ptr<ByteSource> m_Source;
    uint64_t m_Start;
    bool m_Float;
    int m_Bytes;
    size_t m_FrameBytes = 1;
    uint64_t m_Frame = 0;
    std::vector<uint8_t> m_Raw;
};

bool ValidPcm(int sampleFormat, int bits, int channels, int rate)
{
    bool bitsOk = sampleFormat == 3 ? bits == 32 : (bits == 8 || bits == 16 || bits == 24 || bits == 32);
    return bitsOk && channels >= 1 && channels <= kMaxSoundChannels && rate >= kMinSoundRate && rate <= kMaxSoundRate;
}

FMOD_RESULT OpenWav(std::unique_ptr<ByteSource>& source, std::unique_ptr<Decoder>& out)
{
    uint8_t header[12];
    size_t got = 0;
    source->Seek(0);
    source->Read(header, 12, &got);
    if (got < 12)
        return got >= 4 && std::memcmp(header, "RIFF", 4) == 0 ? FMOD_ERR_FILE_EOF : FMOD_ERR_FORMAT;
    if (std::memcmp(header, "RIFF", 4) != 0 || std::memcmp(header + 8, "WAVE", 4) != 0)
        return FMOD_ERR_FORMAT;
    bool haveFormat = false;
    int sampleFormat = 0, channels = 0, rate = 0, bits = 0;
    uint64_t position = 12;
    for (int chunks = 0; chunks < 4096; ++chunks)
    {
        uint8_t chunk[8];
        if (source->Seek(position) != FMOD_OK || (source->Read(chunk, 8, &got), got < 8))
            return FMOD_ERR_FILE_EOF;
        uint32_t size = U32(chunk + 4);
        position += 8;
        if (std::memcmp(chunk, "fmt ", 4) == 0)
        {
            uint8_t fmt[40] = {};
            if (size < 16)
                return FMOD_ERR_FORMAT;
            source->Read(fmt, std::min<uint32_t>(size, 40), &got);
            if (got < 16)
                return FMOD_ERR_FILE_EOF;
            sampleFormat = U16(fmt);
            channels = U16(fmt + 2);
            rate = int(std::min<uint32_t>(U32(fmt + 4), 0x7fffffff));
            bits = U16(fmt + 14);
            if (sampleFormat == 0xfffe)
            {
                if (got < 26)
                    return FMOD_ERR_FILE_EOF;
                sampleFormat = U16(fmt + 24);
            }
            if ((sampleFormat != 1 && sampleFormat != 3) || !ValidPcm(sampleFormat, bits, channels, rate))
                return FMOD_ERR_FORMAT;
            haveFormat = true;
        }
        else if (std::memcmp(chunk, "data", 4) == 0)
        {
            if (!haveFormat)
                return FMOD_ERR_FORMAT;
            out = std::make_unique<PcmDecoder>(std::move(source), position, size, sampleFormat, bits, channels, rate,
                                               FMOD_SOUND_TYPE_WAV);
            return FMOD_OK;
        }
        position += uint64_t(size) + (size & 1);
    }
    return FMOD_ERR_FORMAT;
}

FMOD_RESULT OpenRaw(std::unique_ptr<ByteSource>& source, const FMOD_CREATESOUNDEXINFO* exinfo,
                    std::unique_ptr<Decoder>& out)
{
    if (!exinfo)
        return FMOD_ERR_INVALID_PARAM;
    int bits = 0, sampleFormat = 1;
    switch (exinfo->format)
    {
    case FMOD_SOUND_FORMAT_PCM8: bits = 8; break;
    case FMOD_SOUND_FORMAT_PCM16: bits = 16; break;
    case FMOD_SOUND_FORMAT_PCM24: bits = 24; break;
    case FMOD_SOUND_FORMAT_PCM32: bits = 32; break;
    case FMOD_SOUND_FORMAT_PCMFLOAT: bits = 32; sampleFormat = 3; break;
    default: return FMOD_ERR_FORMAT;
    }
    if (!ValidPcm(sampleFormat, bits, exinfo->numchannels, exinfo->defaultfrequency))
        return FMOD_ERR_INVALID_PARAM;
    out = std::make_unique<PcmDecoder>(std::move(source), 0, UINT64_MAX, sampleFormat, bits, exinfo->numchannels,
                                       exinfo->defaultfrequency, FMOD_SOUND_TYPE_RAW);
    return FMOD_OK;
}

// Ogg Vorbis -------------------------------------------------------------------------

size_t VorbisRead(void* ptr, size_t size, size_t count, void* source)
{
    size_t got = 0;
    if (size == 0)
        return 0;
    static_cast<ByteSource*>(source)->Read(ptr, size * count, &got);
    return got / size;
}
int VorbisSeek(void* source, ogg_int64_t offset, int whence)
{
    auto* s = static_cast<ByteSource*>(source);
    int64_t base = whence == SEEK_SET ? 0 : whence == SEEK_CUR ? int64_t(s->Tell()) : int64_t(s->Size());
    if (whence == SEEK_END && s->Size() == UINT64_MAX)
        return -1;
    int64_t target = base + offset;
    return target >= 0 && s->Seek(uint64_t(target)) == FMOD_OK ? 0 : -1;
}
long VorbisTell(void* source) { return long(static_cast<ByteSource*>(source)->Tell()); }

class VorbisDecoder final : public Decoder
{
public:
    explicit VorbisDecoder(std::unique_ptr<ByteSource> source) : m_Source(std::move(source)) {}
    ~VorbisDecoder() override
    {
        if (m_Open)
            ov_clear(&m_File);
    }
    FMOD_RESULT Open()
    {
        ov_callbacks callbacks{VorbisRead, VorbisSeek, nullptr, VorbisTell};
        m_Source->Seek(0);
        int error = ov_open_callbacks(m_Source.get(), &m_File, nullptr, 0, callbacks);
        if (error != 0)
            return error == OV_EREAD ? FMOD_ERR_FILE_EOF : FMOD_ERR_FORMAT;
        m_Open = true;
        vorbis_info* info = ov_info(&m_File, -1);
        if (!info || info->channels < 1 || info->channels > kMaxSoundChannels || info->rate < kMinSoundRate ||
            info->rate > kMaxSoundRate)
            return FMOD_ERR_FORMAT;
        m_Info.type = FMOD_SOUND_TYPE_OGGVORBIS;
        m_Info.channels = info->channels;
        m_Info.rate = int(info->rate);
        m_Info.bits = 16;
        m_Info.format = FMOD_SOUND_FORMAT_PCM16;
        ogg_int64_t total = ov_seekable(&m_File) ? ov_pcm_total(&m_File, -1) : 0;
        m_Info.frames = total > 0 ? uint64_t(total) : 0;
        return FMOD_OK;
    }
    size_t Read(float* out, size_t frames) override
    {
        size_t done = 0;
        int stalls = 0;
        while (done < frames)
        {
            float** pcm = nullptr;
            int section = 0;
            long n = ov_read_float(&m_File, &pcm, int(std::min<size_t>(frames - done, 4096)), &section);
            if (n == OV_HOLE && ++stalls < 64)
                continue;
            if (n <= 0)
                break;
            vorbis_info* info = ov_info(&m_File, -1);
            int channels = info ? info->channels : 0;
            for (long i = 0; i < n; ++i)
                for (int c = 0; c < m_Info.channels; ++c)
                    out[(done + size_t(i)) * size_t(m_Info.channels) + size_t(c)] =
                        c < channels ? CleanSample(pcm[c][i]) : 0.0f;
            done += size_t(n);
        }
        return done;
    }
    bool Seek(uint64_t frame) override { return ov_pcm_seek(&m_File, ogg_int64_t(frame)) == 0; }

private:
    std::unique_ptr<ByteSource> m_Source;
    OggVorbis_File m_File{};
    bool m_Open = false;
};

// MPEG audio -------------------------------------------------------------------------

std::once_flag g_Mpg123Init;

ssize_t MpegRead(void* source, void* buffer, size_t bytes)
{
    size_t got = 0;
    static_cast<ByteSource*>(source)->Read(buffer, bytes, &got);
    return ssize_t(got);
}
off_t MpegSeek(void* source, off_t offset, int whence)
{
    auto* s = static_cast<ByteSource*>(source);
    if (whence == SEEK_END && s->Size() == UINT64_MAX)
        return -1;
    int64_t base = whence == SEEK_SET ? 0 : whence == SEEK_CUR ? int64_t(s->Tell()) : int64_t(s->Size());
    int64_t target = base + int64_t(offset);
    if (target < 0 || s->Seek(uint64_t(target)) != FMOD_OK)
        return -1;
    return off_t(target);
}

class MpegDecoder final : public Decoder
{
public:
    explicit MpegDecoder(std::unique_ptr<ByteSource> source) : m_Source(std::move(source)) {}
    ~MpegDecoder() override
    {
        if (m_Handle)
        {
            mpg123_close(m_Handle);
            mpg123_delete(m_Handle);
        }
    }
    FMOD_RESULT Open()
    {
        std::call_once(g_Mpg123Init, [] { mpg123_init(); });
        int error = 0;
        m_Handle = mpg123_new(nullptr, &error);
        if (!m_Handle)
            return FMOD_ERR_MEMORY;
        mpg123_param(m_Handle, MPG123_ADD_FLAGS, MPG123_QUIET | MPG123_FORCE_FLOAT, 0.0);
        mpg123_param(m_Handle, MPG123_RESYNC_LIMIT, 64 * 1024, 0.0);
        mpg123_format_none(m_Handle);
        const long* rates = nullptr;
        size_t count = 0;
        mpg123_rates(&rates, &count);
        for (size_t i = 0; i < count; ++i)
            mpg123_format(m_Handle, rates[i], MPG123_MONO | MPG123_STEREO, MPG123_ENC_FLOAT_32);
        if (mpg123_replace_reader_handle(m_Handle, MpegRead, MpegSeek, nullptr) != MPG123_OK)
            return FMOD_ERR_FORMAT;
        m_Source->Seek(0);
        if (mpg123_open_handle(m_Handle, m_Source.get()) != MPG123_OK)
            return FMOD_ERR_FORMAT;
        long rate = 0;
        int channels = 0, encoding = 0;
        if (mpg123_getformat(m_Handle, &rate, &channels, &encoding) != MPG123_OK || channels < 1 || channels > 2 ||
            rate < kMinSoundRate || rate > kMaxSoundRate || encoding != MPG123_ENC_FLOAT_32)
            return FMOD_ERR_FORMAT;
        m_Info.type = FMOD_SOUND_TYPE_MPEG;
        m_Info.channels = channels;
        m_Info.rate = int(rate);
        m_Info.bits = 16;
        m_Info.format = FMOD_SOUND_FORMAT_PCM16;
        off_t length = mpg123_length(m_Handle);
        m_Info.frames = length > 0 ? uint64_t(length) : 0;
        return FMOD_OK;
    }
    size_t Read(float* out, size_t frames) override
    {
        size_t want = frames * size_t(m_Info.channels) * sizeof(float);
        size_t total = 0;
        while (total < want)
        {
            size_t done = 0;
            int result = mpg123_read(m_Handle, reinterpret_cast<unsigned char*>(out) + total, want - total, &done);
            total += done;
            if (result == MPG123_NEW_FORMAT)
            {
                long rate = 0;
                int channels = 0, encoding = 0;
                mpg123_getformat(m_Handle, &rate, &channels, &encoding);
                if (channels != m_Info.channels || encoding != MPG123_ENC_FLOAT_32)
                    break; // a stream that changes shape midway ends there
                continue;
            }
            if (result != MPG123_OK || done == 0)
                break;
        }
        size_t count = total / sizeof(float);
        for (size_t i = 0; i < count; ++i)
            out[i] = CleanSample(out[i]);
        return total / (size_t(m_Info.channels) * sizeof(float));
    }
    bool Seek(uint64_t frame) override { return mpg123_seek(m_Handle, off_t(frame), SEEK_SET) >= 0; }

private:
    std::unique_ptr<ByteSource> m_Source;
    mpg123_handle* m_Handle = nullptr;
};

// Tracker modules --------------------------------------------------------------------

inline constexpr uint64_t kMaxModuleBytes = 64u << 20;

class ModuleDecoder final : public Decoder
{
public:
    ~ModuleDecoder() override
    {
        if (m_Module)
            openmpt_module_destroy(m_Module);
    }
    FMOD_RESULT Open(ByteSource& source)
    {
        std::vector<uint8_t> bytes;
        source.Seek(0);
        uint8_t chunk[65536];
        for (;;)
        {
            size_t got = 0;
            source.Read(chunk, sizeof chunk, &got);
            bytes.insert(bytes.end(), chunk, chunk + got);
            if (got < sizeof chunk)
                break;
            if (bytes.size() > kMaxModuleBytes)
                return FMOD_ERR_FORMAT;
        }
        if (bytes.empty())
            return FMOD_ERR_FILE_EOF;
        int error = 0;
        m_Module = openmpt_module_create_from_memory2(bytes.data(), bytes.size(), openmpt_log_func_silent, nullptr,
                                                      openmpt_error_func_ignore, nullptr, &error, nullptr, nullptr);
        if (!m_Module)
            return FMOD_ERR_FORMAT;
        openmpt_module_set_repeat_count(m_Module, 0);
        const char* kind = openmpt_module_get_metadata(m_Module, "type");
        std::string type = kind ? kind : "";
        openmpt_free_string(kind);
        m_Info.type = type == "xm"    ? FMOD_SOUND_TYPE_XM
                      : type == "it"  ? FMOD_SOUND_TYPE_IT
                      : type == "s3m" ? FMOD_SOUND_TYPE_S3M
                                      : FMOD_SOUND_TYPE_MOD;
        m_Info.channels = 2;
        m_Info.rate = kOutputRate;
        m_Info.bits = 16;
        m_Info.format = FMOD_SOUND_FORMAT_PCM16;
        double seconds = openmpt_module_get_duration_seconds(m_Module);
        // A module may play for days: the length is kept within what a frame count holds.
        double frames = seconds > 0.0 ? seconds * kOutputRate : 0.0;
        m_Info.frames = uint64_t(std::min(frames, 0x1p52));
        return FMOD_OK;
    }
    size_t Read(float* out, size_t frames) override
    {
        size_t done = 0;
        while (done < frames)
        {
            size_t n = openmpt_module_read_interleaved_float_stereo(m_Module, kOutputRate,
                                                                    std::min<size_t>(frames - done, 4096),
                                                                    out + done * 2);
            if (n == 0)
                break;
            for (size_t i = done * 2; i < (done + n) * 2; ++i)
                out[i] = CleanSample(out[i]);
            done += n;
        }
        return done;
    }
    bool Seek(uint64_t frame) override
    {
        openmpt_module_set_position_seconds(m_Module, double(frame) / kOutputRate);
        return true;
    }

private:
    openmpt_module* m_Module = nullptr;
};

bool IsTracker(FMOD_SOUND_TYPE type)
{
    return type == FMOD_SOUND_TYPE_IT || type == FMOD_SOUND_TYPE_MOD || type == FMOD_SOUND_TYPE_S3M ||
           type == FMOD_SOUND_TYPE_XM;
}

FMOD_RESULT OpenAs(FMOD_SOUND_TYPE type, std::unique_ptr<ByteSource>& source, const FMOD_CREATESOUNDEXINFO* exinfo,
                   std::unique_ptr<Decoder>& out)
{
    if (type == FMOD_SOUND_TYPE_WAV)
        return OpenWav(source, out);
    if (type == FMOD_SOUND_TYPE_RAW)
        return OpenRaw(source, exinfo, out);
    if (type == FMOD_SOUND_TYPE_OGGVORBIS)
    {
        auto decoder = std::make_unique<VorbisDecoder>(std::move(source));
        FMOD_RESULT result = decoder->Open();
        if (result == FMOD_OK)
            out = std::move(decoder);
        return result;
    }
    if (type == FMOD_SOUND_TYPE_MPEG)
    {
        auto decoder = std::make_unique<MpegDecoder>(std::move(source));
        FMOD_RESULT result = decoder->Open();
        if (result == FMOD_OK)
            out = std::move(decoder);
        return result;
    }
    if (IsTracker(type))
    {
        auto decoder = std::make_unique<ModuleDecoder>();
        FMOD_RESULT result = decoder->Open(*source);
        if (result == FMOD_OK)
            out = std::move(decoder);
        return result;
    }
    return FMOD_ERR_FORMAT;
}
} // namespace

std::unique_ptr<ByteSource> MakeMemorySource(const uint8_t* data, size_t length, bool copy)
{
    return std::make_unique<MemorySource>(data, length, copy);
}

std::unique_ptr<ByteSource> MakeSharedMemorySource(std::shared_ptr<const std::vector<uint8_t>> bytes)
{
    return std::make_unique<SharedMemorySource>(std::move(bytes));
}

FMOD_RESULT MakeFileSource(const std::string& path, uint64_t offset, uint64_t length, std::unique_ptr<ByteSource>& out)
{
    FILE* file = std::fopen(path.c_str(), "rb");
    if (!file)
        return FMOD_ERR_FILE_NOTFOUND;
    if (fseeko(file, 0, SEEK_END) != 0)
    {
        std::fclose(file);
        return FMOD_ERR_FILE_COULDNOTSEEK;
    }
    off_t end = ftello(file);
    uint64_t size = end > 0 ? uint64_t(end) : 0;
    if (offset > size)
    {
        std::fclose(file);
        return FMOD_ERR_FILE_EOF;
    }
    uint64_t available = size - offset;
    out = std::make_unique<FileSource>(file, offset, length ? std::min(length, available) : available);
    return FMOD_OK;
}

FMOD_RESULT MakeUserSource(const char* name, bool unicode, const FMOD_CREATESOUNDEXINFO& exinfo,
                           std::unique_ptr<ByteSource>& out)
{
    unsigned size = 0;
    void* handle = nullptr;
    void* userdata = nullptr;
    FMOD_RESULT result = exinfo.useropen(name, unicode ? 1 : 0, &size, &handle, &userdata);
    if (result != FMOD_OK)
        return result;
    out = std::make_unique<UserSource>(exinfo, handle, userdata, size);
    return FMOD_OK;
}

FMOD_RESULT OpenDecoder(std::unique_ptr<ByteSource> source, FMOD_SOUND_TYPE suggested, FMOD_MODE mode,
                        const FMOD_CREATESOUNDEXINFO* exinfo, std::unique_ptr<Decoder>& out)
{
    if ((mode & FMOD_OPENRAW) != 0)
        suggested = FMOD_SOUND_TYPE_RAW;
    if (suggested != FMOD_SOUND_TYPE_UNKNOWN)
        return OpenAs(suggested, source, exinfo, out);

    uint8_t head[16] = {};
    size_t got = 0;
    source->Seek(0);
    source->Read(head, sizeof head, &got);
    source->Seek(0);
    if (got == 0)
        return FMOD_ERR_FILE_EOF;
    if (got >= 4 && std::memcmp(head, "RIFF", 4) == 0)
        return OpenAs(FMOD_SOUND_TYPE_WAV, source, exinfo, out);
    if (got >= 4 && std::memcmp(head, "OggS", 4) == 0)
        return OpenAs(FMOD_SOUND_TYPE_OGGVORBIS, source, exinfo, out);
    if ((got >= 3 && std::memcmp(head, "ID3", 3) == 0) || (got >= 2 && head[0] == 0xff && (head[1] & 0xe0) == 0xe0))
        return OpenAs(FMOD_SOUND_TYPE_MPEG, source, exinfo, out);
    // Tracker modules have no common signature: the module reader decides.
    return OpenAs(FMOD_SOUND_TYPE_MOD, source, exinfo, out);
}
} // namespace audiokit
