#pragma once
// Test inputs for the audio kit: tones as WAV, Ogg Vorbis and MP3 bytes, and the
// measurements made on captured output.
#include <cstdint>
#include <string>
#include <vector>

namespace audiokit::test
{
// A mono sine of frequency Hz, amplitude 0..1, seconds long.
std::vector<float> Sine(double frequency, double amplitude, double seconds, int rate = 44100);

// Encodings of mono float samples.
std::string EncodeWav16(const std::vector<float>& samples, int rate, int channels = 1);
std::string EncodeOgg(const std::vector<float>& samples, int rate);
// Interleaved samples of the channels, at a quality of -0.1..1.
std::string EncodeOgg(const std::vector<float>& samples, int rate, int channels, float quality);
// count copies of a whole Ogg stream, one after the other, each with its own serial
// number: a chained stream count times as long.
std::string ChainOgg(const std::string& link, int count);
std::string EncodeMp3(const std::vector<float>& samples, int rate);
// A four-channel tracker module playing one looped square-wave note for a few rows.
std::string EncodeMod();
// A module of the same size that plays its one pattern 128 times at the slowest speed:
// more than five hours.
std::string EncodeLongMod();

// The 16-bit stereo samples of a captured WAV file and its format facts.
struct Capture
{
    int formatTag = 0, channels = 0, rate = 0, bits = 0;
    uint32_t riffSize = 0, dataSize = 0;
    std::vector<int16_t> samples; // interleaved
    size_t Frames() const { return samples.size() / 2; }
    float Left(size_t frame) const { return samples[frame * 2] / 32767.0f; }
    float Right(size_t frame) const { return samples[frame * 2 + 1] / 32767.0f; }
};
bool ReadCapture(const std::string& path, Capture& capture);

// Frequency by rising zero crossings of one side over [from, to).
double MeasureFrequency(const Capture& capture, size_t from, size_t to, bool right = false);
double Peak(const Capture& capture, size_t from, size_t to, bool right = false);
double Rms(const Capture& capture, size_t from, size_t to, bool right = false);
} // namespace audiokit::test
