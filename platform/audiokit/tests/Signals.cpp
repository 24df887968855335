/*
 * Builds test sounds in memory and measures what a player made of them. Sine's float samples go to
 * one of the encoders, which returns a complete file as a byte string; the tracker modules are
 * assembled byte by byte without samples from outside. Two functions work on finished bytes:
 * ChainOgg rewrites the pages of an Ogg stream, and EncodeLongMod patches the module from
 * EncodeMod at fixed offsets. On the way back, ReadCapture fills a Capture from a WAV file, and
 * the three measuring functions read one side of it over a half-open range of frames, cut off at
 * the capture's end.
 */
#include "platform/audiokit/tests/Signals.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <ctime>

#include <lame/lame.h>
#include <vorbis/vorbisenc.h>

namespace audiokit::test
{
std::vector<float> Sine(double frequency, double amplitude, double seconds, int rate)
{
    // The product is cut to a whole number of samples: 0.5 s at 44100 gives 22050.
    std::vector<float> out(size_t(seconds * rate));
    for (size_t i = 0; i < out.size(); ++i)
        out[i] = float(amplitude * std::sin(2.0 * M_PI * frequency * double(i) / rate));
    return out;
}

namespace
{
void Put32(std::string& s, uint32_t v)
{
    // Lowest byte first whatever the machine's own order: 0x01020304 is stored as 04 03 02 01.
    for (int i = 0; i < 4; ++i)
        s += char(v >> (8 * i));
}
void Put16(std::string& s, uint16_t v)
{
    s += char(v);
    s += char(v >> 8);
}
} // namespace

std::string EncodeWav16(const std::vector<float>& samples, int rate, int channels)
{
    std::string s = "RIFF";
    // RIFF's size leaves out its own first 8 bytes, so the 44-byte header counts as 36: 100
    // samples give 236.
    Put32(s, uint32_t(36 + samples.size() * 2));
    s += "WAVEfmt ";
    Put32(s, 16);
    // Format tag 1 is plain integer PCM, which needs no extension to the 16-byte format chunk.
    Put16(s, 1);
    Put16(s, uint16_t(channels));
    Put32(s, uint32_t(rate));
    // Bytes per second, then bytes per frame: mono at 44100 gives 88200 and 2.
    Put32(s, uint32_t(rate * 2 * channels));
    Put16(s, uint16_t(2 * channels));
    Put16(s, 16);
    s += "data";
    Put32(s, uint32_t(samples.size() * 2));
    // Clamping comes before scaling, so 1.5 becomes 32767 instead of wrapping to a negative
    // sample. The scale is symmetric: -1.0 gives -32767.
    for (float f : samples)
        Put16(s, uint16_t(int16_t(std::lrint(std::fmax(-1.0, std::fmin(1.0, f)) * 32767.0))));
    return s;
}

std::string EncodeOgg(const std::vector<float>& samples, int rate)
{
    return EncodeOgg(samples, rate, 1, 0.5f);
}

std::string EncodeOgg(const std::vector<float>& samples, int rate, int channels, float quality)
{
    // libvorbis needs its states built in this order, as the dsp state refers to info and the
    // block to the dsp state. They are cleared in reverse at the end.
    std::string out;
    vorbis_info info;
    vorbis_info_init(&info);
    vorbis_encode_init_vbr(&info, channels, rate, quality);
    vorbis_comment comment;
    vorbis_comment_init(&comment);
    vorbis_dsp_state dsp;
    vorbis_analysis_init(&dsp, &info);
    vorbis_block block;
    vorbis_block_init(&dsp, &block);
    ogg_stream_state stream;
    ogg_stream_init(&stream, 1);
    ogg_packet header, headerComment, headerCode;
    vorbis_analysis_headerout(&dsp, &comment, &header, &headerComment, &headerCode);
    ogg_stream_packetin(&stream, &header);
    ogg_stream_packetin(&stream, &headerComment);
    ogg_stream_packetin(&stream, &headerCode);
    ogg_page page;
    // Without flush, libogg hands out a page only once enough data has gathered; with it, whatever
    // is pending is forced out. Both loop until no page is left.
    auto emit = [&](bool flush) {
        while (flush ? ogg_stream_flush(&stream, &page) : ogg_stream_pageout(&stream, &page))
        {
            out.append(reinterpret_cast<const char*>(page.header), size_t(page.header_len));
            out.append(reinterpret_cast<const char*>(page.body), size_t(page.body_len));
        }
    };
    // The flush ends the header pages here, because Vorbis in Ogg requires audio to start on a
    // fresh page.
    emit(true);
    size_t done = 0;
    // samples.size() counts single values, so stereo has half as many frames; values short of a
    // full frame at the end are dropped.
    const size_t frames = samples.size() / size_t(channels);
    for (;;)
    {
        // 2500 frames go in as 1024, 1024, 452 and then 0.
        size_t n = std::min<size_t>(1024, frames - done);
        if (n > 0)
        {
            float** buffer = vorbis_analysis_buffer(&dsp, int(n));
            for (size_t i = 0; i < n; ++i)
                for (int c = 0; c < channels; ++c)
                    buffer[c][i] = samples[(done + i) * size_t(channels) + size_t(c)];
        }
        // A count of 0 tells libvorbis that the input has ended, which makes it release its last
        // blocks and mark the final packet. That is why the loop runs once more after the samples
        // are used up and breaks only after draining.
        vorbis_analysis_wrote(&dsp, int(n));
        done += n;
        while (vorbis_analysis_blockout(&dsp, &block) == 1)
        {
            vorbis_analysis(&block, nullptr);
            vorbis_bitrate_addblock(&block);
            ogg_packet packet;
            while (vorbis_bitrate_flushpacket(&dsp, &packet))
            {
                ogg_stream_packetin(&stream, &packet);
                emit(false);
            }
        }
        if (n == 0)
            break;
    }
    emit(true);
    ogg_stream_clear(&stream);
    vorbis_block_clear(&block);
    vorbis_dsp_clear(&dsp);
    vorbis_comment_clear(&comment);
    vorbis_info_clear(&info);
    return out;
}

namespace
{
// Ogg's checksum: highest bit first, starting from 0, with no final inversion. The common zlib
// CRC-32 reflects its bits and inverts, so it can't replace this.
uint32_t OggCrc(const uint8_t* data, size_t size)
{
    uint32_t crc = 0;
    for (size_t i = 0; i < size; ++i)
    {
        crc ^= uint32_t(data[i]) << 24;
        for (int bit = 0; bit < 8; ++bit)
            crc = crc & 0x80000000u ? crc << 1 ^ 0x04c11db7u : crc << 1;
    }
    return crc;
}
} // namespace

std::string ChainOgg(const std::string& link, int count)
{
    std::string out;
    for (int n = 0; n < count; ++n)
    {
        std::string copy = link;
        for (size_t at = 0; at + 27 <= copy.size();)
        {
            auto* page = reinterpret_cast<uint8_t*>(copy.data() + at);
            // A page is a 27-byte header, a table of segment lengths whose count is in byte 26,
            // and the body those lengths add up to. Two segments of 255 and 10 bytes make 27 + 2 +
            // 265 = 294.
            size_t segments = page[26], size = 27 + segments;
            for (size_t i = 0; i < segments && at + 27 + i < copy.size(); ++i)
                size += page[27 + i];
            // One page that is cut short or out of step empties the whole result, not just this
            // copy.
            if (std::memcmp(page, "OggS", 4) != 0 || at + size > copy.size())
                return {};
            // Copies get 1000, 1001 and so on. Pages of one copy share a number, and a new number
            // is what marks the next link of the chain.
            const uint32_t serial = uint32_t(n) + 1000;
            const uint8_t zero[4] = {0, 0, 0, 0};
            std::memcpy(page + 14, &serial, 4); // little endian, as the machine is
            // The checksum covers the whole page with its own field as zero, so the field is
            // cleared first and the serial must already be in place.
            std::memcpy(page + 22, zero, 4);
            const uint32_t crc = OggCrc(page, size);
            for (int i = 0; i < 4; ++i)
                page[22 + i] = uint8_t(crc >> (8 * i));
            at += size;
        }
        out += copy;
    }
    return out;
}

std::string EncodeMp3(const std::vector<float>& samples, int rate)
{
    lame_t lame = lame_init();
    lame_set_in_samplerate(lame, rate);
    lame_set_num_channels(lame, 1);
    lame_set_mode(lame, MONO);
    lame_set_brate(lame, 128);
    lame_init_params(lame);
    // LAME's stated worst case, 1.25 bytes a sample plus 7200: 44100 samples reserve 62325 bytes.
    std::vector<unsigned char> buffer(samples.size() * 5 / 4 + 7200);
    int n = lame_encode_buffer_ieee_float(lame, samples.data(), samples.data(), int(samples.size()), buffer.data(),
                                          int(buffer.size()));
    std::string out(reinterpret_cast<const char*>(buffer.data()), size_t(n > 0 ? n : 0));
    // The encoder holds back its last frames until flushed. The buffer can be reused because its
    // earlier bytes are already in out; a negative result, an error, adds nothing.
    n = lame_encode_flush(lame, buffer.data(), int(buffer.size()));
    out.append(reinterpret_cast<const char*>(buffer.data()), size_t(n > 0 ? n : 0));
    lame_close(lame);
    return out;
}

std::string EncodeMod()
{
    std::string s(20, '\0');
    s.replace(0, 4, "test");
    // Module files store words high byte first, the reverse of Put16.
    auto be16 = [&](uint16_t v) {
        s += char(v >> 8);
        s += char(v);
    };
    // Counted in 16-bit words, so the sample data at the end is 64 bytes.
    const uint16_t sampleWords = 32;
    for (int i = 0; i < 31; ++i)
    {
        s += std::string(22, '\0');
        be16(i == 0 ? sampleWords : 0);
        s += char(0);                  // finetune
        s += char(i == 0 ? 64 : 0);    // volume
        be16(0);                       // repeat start
        be16(i == 0 ? sampleWords : 1); // repeat length: the whole sample loops
    }
    s += char(1);   // song length
    s += char(127); // restart
    s += std::string(128, '\0');
    s += "M.K.";
    std::string pattern(64 * 4 * 4, '\0');
    const uint16_t period = 428;
    // A cell packs the sample number around a 12-bit period. Sample 1 at period 428 (0x1ac) gives
    // the bytes 01 ac 10, and the fourth byte is the effect's parameter.
    pattern[0] = char((1 & 0xf0) | (period >> 8));
    pattern[1] = char(period & 0xff);
    pattern[2] = char((1 & 0x0f) << 4);
    // Row 16: pattern break ends the song early.
    pattern[16 * 16 + 2] = 0x0d;
    s += pattern;
    // One cycle of a square wave in signed 8-bit samples: 32 bytes high, then 32 low.
    for (int i = 0; i < sampleWords * 2; ++i)
        s += char(i < sampleWords ? 100 : -100);
    return s;
}

std::string EncodeLongMod()
{
    std::string s = EncodeMod();
    // Every order plays pattern 0; the pattern has no break and its first row sets the
    // slowest speed (31 ticks a row) and tempo (32 beats a minute): 155 s a pattern.
    const size_t orders = 20 + 31 * 30;
    // Raises the song length from 1 to 128. The order table after it is already zero, so each
    // entry names pattern 0.
    s[orders] = char(128);
    // Skips the length and restart bytes, the 128 orders and the four-letter tag: 950 + 134 =
    // 1084. A change to EncodeMod's layout must be carried over here.
    const size_t pattern = orders + 2 + 128 + 4;
    s[pattern + 16 * 16 + 2] = 0;
    // The note starts again on every row, so the sound goes on from wherever play starts.
    for (size_t row = 1; row < 64; ++row)
        s.replace(pattern + row * 16, 3, s.substr(pattern, 3));
    // The second and third channels of row 0 carry the same effect twice: a parameter below 0x20
    // sets ticks a row, one from 0x20 up sets the tempo.
    s[pattern + 4 + 2] = 0x0f;
    s[pattern + 4 + 3] = 0x1f;
    s[pattern + 8 + 2] = 0x0f;
    s[pattern + 8 + 3] = 0x20;
    return s;
}

bool ReadCapture(const std::string& path, Capture& capture)
{
    FILE* f = std::fopen(path.c_str(), "rb");
    if (!f)
        return false;
    std::vector<uint8_t> bytes;
    uint8_t chunk[65536];
    size_t n;
    while ((n = std::fread(chunk, 1, sizeof chunk, f)) > 0)
        bytes.insert(bytes.end(), chunk, chunk + n);
    std::fclose(f);
    // The fields below are read at fixed offsets, so the file must have a 16-byte format chunk
    // with the data chunk right behind it. On failure capture is left untouched.
    if (bytes.size() < 44 || std::memcmp(bytes.data(), "RIFF", 4) != 0)
        return false;
    auto u32 = [&](size_t at) {
        return uint32_t(bytes[at]) | uint32_t(bytes[at + 1]) << 8 | uint32_t(bytes[at + 2]) << 16 |
               uint32_t(bytes[at + 3]) << 24;
    };
    auto u16 = [&](size_t at) { return uint16_t(bytes[at] | bytes[at + 1] << 8); };
    capture.riffSize = u32(4);
    capture.formatTag = u16(20);
    capture.channels = u16(22);
    capture.rate = int(u32(24));
    capture.bits = u16(34);
    capture.dataSize = u32(40);
    // The count comes from the file's real length, not from dataSize, so a test can compare the
    // two. An odd last byte is dropped.
    size_t count = (bytes.size() - 44) / 2;
    capture.samples.resize(count);
    for (size_t i = 0; i < count; ++i)
        capture.samples[i] = int16_t(u16(44 + 2 * i));
    return true;
}

double MeasureFrequency(const Capture& capture, size_t from, size_t to, bool right)
{
    auto at = [&](size_t i) { return right ? capture.Right(i) : capture.Left(i); };
    double first = -1, last = -1;
    int crossings = 0;
    for (size_t i = from + 1; i < to && i < capture.Frames(); ++i)
    {
        float a = at(i - 1), b = at(i);
        // Strictly below zero, then zero or above: a sample of exactly 0 is counted once, and b -
        // a can't be 0 in the division.
        if (a < 0 && b >= 0)
        {
            // Places the crossing between the frames on a straight line: a = -0.25 and b = 0.75
            // put it a quarter of a frame after i - 1.
            double t = double(i - 1) + double(-a / (b - a));
            // The first crossing only starts the clock. Crossings at frames 100, 200 and 300 are 2
            // periods in 200 frames, 441 Hz at a rate of 44100.
            if (first < 0)
                first = t;
            else
                ++crossings;
            last = t;
        }
    }
    // Fewer than two crossings span no period; silence therefore measures as 0.
    if (crossings == 0)
        return 0.0;
    return capture.rate * crossings / (last - first);
}

// An empty range, or one wholly past the end, gives 0.
double Peak(const Capture& capture, size_t from, size_t to, bool right)
{
    double peak = 0;
    for (size_t i = from; i < to && i < capture.Frames(); ++i)
        peak = std::fmax(peak, std::fabs(right ? capture.Right(i) : capture.Left(i)));
    return peak;
}

double Rms(const Capture& capture, size_t from, size_t to, bool right)
{
    double sum = 0;
    size_t n = 0;
    for (size_t i = from; i < to && i < capture.Frames(); ++i, ++n)
    {
        double v = right ? capture.Right(i) : capture.Left(i);
        sum += v * v;
    }
    // Divides by the frames really read, so a range running past the end isn't diluted. A
    // full-scale sine gives about 0.707.
    return n ? std::sqrt(sum / double(n)) : 0.0;
}
} // namespace audiokit::test
