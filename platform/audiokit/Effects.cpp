/*
 * Applies stereo audio effects to interleaved two-channel float buffers, in place and one block at
 * a time. MakeEffect turns a DSP type into one of five effects, each pairing a ParameterSet that
 * checks and clamps settings with delay lines or filter history that carry over between blocks, so
 * consecutive blocks have to go through the same object in order. The filter recomputes its
 * coefficients when a parameter is set; the others derive their working values at the start of
 * each Process call. ReverbEngine wraps one reverb with its dry path silenced and adds the result
 * onto a mix supplied by the caller.
 */
#include "platform/audiokit/Effects.h"

#include <algorithm>
#include <cmath>

namespace audiokit
{
namespace
{
constexpr float kPi = 3.14159265358979f;

// Inclusive limits and the starting value. A min above max marks an index as unknown, which Set
// and Get both test for.
struct Range
{
    float min, max, initial;
};

// Parameters by index with their ranges; an index without a range is unknown.
class ParameterSet
{
public:
    explicit ParameterSet(std::vector<Range> ranges) : m_Ranges(std::move(ranges))
    {
        // Reads the member because the constructor's argument has already been moved from. Each
        // range adds one value, so the two vectors stay the same length and share indices.
        for (const Range& r : m_Ranges)
            m_Values.push_back(r.initial);
    }
    bool Set(int index, float value)
    {
        // The bounds tests come first so that the range lookup after them is valid. Rejecting min
        // above max also protects the clamp below, whose result is undefined for reversed limits.
        if (index < 0 || size_t(index) >= m_Ranges.size() || m_Ranges[size_t(index)].min > m_Ranges[size_t(index)].max)
            return false;
        // NaN is the one value that differs from itself. It would pass through the clamp and then
        // spread into filter history and delay lines, so it is refused and the old value stays.
        // Infinities go on and are clamped.
        if (!(value == value))
            return false;
        m_Values[size_t(index)] = std::clamp(value, m_Ranges[size_t(index)].min, m_Ranges[size_t(index)].max);
        return true;
    }
    bool Get(int index, float* value) const
    {
        if (index < 0 || size_t(index) >= m_Ranges.size() || m_Ranges[size_t(index)].min > m_Ranges[size_t(index)].max)
            return false;
        *value = m_Values[size_t(index)];
        return true;
    }
    // Unchecked access for the effects' own processing, where the index is a fixed one inside the
    // set's ranges.
    float operator[](int index) const { return m_Values[size_t(index)]; }

private:
    std::vector<Range> m_Ranges;
    std::vector<float> m_Values;
};

// Converts hundredths of a decibel to linear gain: 0 gives 1, -2000 gives 0.1. From -10000 down
// the result is exactly 0 instead of 0.00001, so the bottom of a level range is true silence.
float Db100ToGain(float millibels) { return millibels <= -10000.0f ? 0.0f : std::pow(10.0f, millibels / 2000.0f); }

// A second-order filter (low- or high-pass), one state per channel.
class BiquadEffect final : public Effect
{
public:
    // Design runs in the constructor body, after the members' default initializers, so the
    // pass-through coefficients declared below are replaced before the first block.
    explicit BiquadEffect(bool highPass) : m_High(highPass), m_Params({{10, 22000, 5000}, {1, 10, 1}}) { Design(); }
    bool SetParameter(int index, float value) override
    {
        if (!m_Params.Set(index, value))
            return false;
        Design();
        return true;
    }
    bool GetParameter(int index, float* value) const override { return m_Params.Get(index, value); }
    void Process(float* buffer, int frames) override
    {
        for (int i = 0; i < frames; ++i)
            for (int c = 0; c < 2; ++c)
            {
                float x = buffer[i * 2 + c];
                State& s = m_State[c];
                float y = m_B0 * x + m_B1 * s.x1 + m_B2 * s.x2 - m_A1 * s.y1 - m_A2 * s.y2;
                // Flushing tiny results before they enter the history lets the feedback tail reach
                // exact zero instead of lingering in denormal floats, which are slow on many
                // processors.
                if (std::fabs(y) < 1e-20f)
                    y = 0.0f;
                s.x2 = s.x1;
                s.x1 = x;
                s.y2 = s.y1;
                s.y1 = y;
                buffer[i * 2 + c] = y;
            }
    }

private:
    // Derives normalized coefficients from cutoff and resonance, dividing through by a0 so that
    // Process needs no division. The history in m_State is left alone, so a parameter change
    // carries on from the current signal.
    void Design()
    {
        // Holds the cutoff below half the output rate, where the design stops being meaningful. At
        // a rate of 44100, for example, a setting of 22000 becomes 21609.
        float cutoff = std::min(m_Params[0], kOutputRate * 0.49f);
        // A resonance of 1 gives a Q of about 0.707, the flattest response without a peak at the
        // cutoff; 10 gives about 7.07.
        float q = m_Params[1] * 0.7071f;
        float w = 2.0f * kPi * cutoff / kOutputRate;
        float alpha = std::sin(w) / (2.0f * q);
        float cw = std::cos(w);
        float a0 = 1.0f + alpha;
        // Both shapes share the feedback terms and differ in the feed-forward ones. The high-pass
        // terms sum to zero, which blocks a constant input; the low-pass terms give a constant
        // input unity gain.
        if (m_High)
        {
            m_B0 = (1.0f + cw) / 2.0f / a0;
            m_B1 = -(1.0f + cw) / a0;
        }
        else
        {
            m_B0 = (1.0f - cw) / 2.0f / a0;
            m_B1 = (1.0f - cw) / a0;
        }
        m_B2 = m_B0;
        m_A1 = -2.0f * cw / a0;
        m_A2 = (1.0f - alpha) / a0;
    }
    struct State
    {
        float x1 = 0, x2 = 0, y1 = 0, y2 = 0;
    };
    bool m_High;
    ParameterSet m_Params;
    float m_B0 = 1, m_B1 = 0, m_B2 = 0, m_A1 = 0, m_A2 = 0;
    State m_State[2];
};

// A delay line read back at a decaying level.
class EchoEffect final : public Effect
{
public:
    EchoEffect() : m_Params({{10, 5000, 500}, {0, 1, 0.5f}, {0, 16, 0}, {0, 1, 1}, {0, 1, 1}})
    {
        // Sized for the longest delay the parameter allows, 5000 ms of two channels, so Process
        // can change the delay without reallocating.
        m_Line.assign(size_t(5000) * kOutputRate / 1000 * 2 + 2, 0.0f);
    }
    bool SetParameter(int index, float value) override { return m_Params.Set(index, value); }
    bool GetParameter(int index, float* value) const override { return m_Params.Get(index, value); }
    void Process(float* buffer, int frames) override
    {
        size_t delay = std::max<size_t>(1, size_t(m_Params[FMOD_DSP_ECHO_DELAY] * kOutputRate / 1000.0f));
        // Counted in samples, two per frame. An even length keeps left and right on their own
        // slots each time the position wraps.
        size_t length = delay * 2;
        float decay = m_Params[FMOD_DSP_ECHO_DECAYRATIO];
        float dry = m_Params[FMOD_DSP_ECHO_DRYMIX], wet = m_Params[FMOD_DSP_ECHO_WETMIX];
        // A shortened delay can leave the position beyond the new end, so it restarts before the
        // first access.
        if (m_Position >= length)
            m_Position = 0;
        for (int i = 0; i < frames * 2; ++i)
        {
            float delayed = m_Line[m_Position];
            float in = buffer[i];
            // The stored sample includes the decayed echo, which makes the repeats. With decay 0.5
            // and both mixes at 1, a single sample of 1 comes out as 1, then 1, 0.5, 0.25 at
            // successive delays.
            m_Line[m_Position] = in + delayed * decay;
            buffer[i] = in * dry + delayed * wet;
            if (++m_Position >= length)
                m_Position = 0;
        }
    }

private:
    ParameterSet m_Params;
    std::vector<float> m_Line;
    size_t m_Position = 0;
};

class DistortionEffect final : public Effect
{
public:
    DistortionEffect() : m_Params({{0, 1, 0.5f}}) {}
    bool SetParameter(int index, float value) override { return m_Params.Set(index, value); }
    bool GetParameter(int index, float* value) const override { return m_Params.Get(index, value); }
    void Process(float* buffer, int frames) override
    {
        // The cap keeps the divisor 1 - a above zero when the level is set to 1.
        float a = std::min(m_Params[0], 0.999f);
        float k = 2.0f * a / (1.0f - a);
        // A soft curve that lifts quiet samples and leaves full scale at full scale. At level 0.5,
        // k is 2, so 0.5 becomes 1.5 / 2 = 0.75 while 1 stays 3 / 3 = 1.
        for (int i = 0; i < frames * 2; ++i)
            buffer[i] = (1.0f + k) * buffer[i] / (1.0f + k * std::fabs(buffer[i]));
    }

private:
    ParameterSet m_Params;
};

// Three taps whose delays swing around the base delay, a quarter period apart.
class ChorusEffect final : public Effect
{
public:
    ChorusEffect() : m_Params({{0, 1, 0.5f}, {0, 1, 0.5f}, {0, 1, 0.5f}, {0, 1, 0.5f}, {0.1f, 100, 40}, {0, 20, 0.8f}, {0, 1, 0.03f}})
    {
        m_Line.assign(kLineFrames * 2, 0.0f);
    }
    bool SetParameter(int index, float value) override { return m_Params.Set(index, value); }
    bool GetParameter(int index, float* value) const override { return m_Params.Get(index, value); }
    void Process(float* buffer, int frames) override
    {
        float base = m_Params[FMOD_DSP_CHORUS_DELAY] * kOutputRate / 1000.0f;
        // Depth is a fraction of the base delay, so a tap swings between zero and twice the base
        // at most, before the clamp below.
        float depth = m_Params[FMOD_DSP_CHORUS_DEPTH] * base;
        float step = 2.0f * kPi * m_Params[FMOD_DSP_CHORUS_RATE] / kOutputRate;
        float dry = m_Params[FMOD_DSP_CHORUS_DRYMIX];
        const float wet[3] = {m_Params[1], m_Params[2], m_Params[3]};
        for (int i = 0; i < frames; ++i)
        {
            // The input goes into the line before the taps read it and before the output
            // overwrites the buffer.
            for (int c = 0; c < 2; ++c)
                m_Line[m_Write * 2 + size_t(c)] = buffer[i * 2 + c];
            for (int c = 0; c < 2; ++c)
            {
                float sum = buffer[i * 2 + c] * dry;
                for (int t = 0; t < 3; ++t)
                {
                    float d = base + depth * std::sin(m_Phase + float(t) * kPi / 2.0f);
                    // At least one frame of delay keeps the interpolation from reading past the
                    // frame just written into the oldest data; the upper limit keeps the read
                    // inside the line's history.
                    d = std::isfinite(d) ? std::clamp(d, 1.0f, float(kLineFrames - 2)) : 1.0f;
                    // In double: a read just behind the write position wraps to the line's
                    // last frame, where a float would round it onto the line's end.
                    double back = double(m_Write) - double(d);
                    if (back < 0)
                        back += double(kLineFrames);
                    size_t j = size_t(back);
                    float f = float(back - double(j));
                    j %= kLineFrames;
                    size_t k = (j + 1) % kLineFrames;
                    // Blends two neighbouring frames for fractional delays. With the write
                    // position at 10 and a delay of 2.25, back is 7.75, giving a quarter of frame
                    // 7 and three quarters of frame 8.
                    sum += wet[t] * (m_Line[j * 2 + size_t(c)] * (1.0f - f) + m_Line[k * 2 + size_t(c)] * f);
                }
                buffer[i * 2 + c] = sum;
            }
            m_Write = (m_Write + 1) % kLineFrames;
            // The phase advances once per frame, so both channels share the same sweep.
            m_Phase += step;
            if (m_Phase > 2.0f * kPi)
                m_Phase -= 2.0f * kPi;
        }
    }

private:
    // Twice the 100 ms maximum delay, because full depth can double it, plus a few spare frames
    // for interpolation.
    static constexpr size_t kLineFrames = 100 * kOutputRate / 1000 * 2 + 4;
    ParameterSet m_Params;
    std::vector<float> m_Line;
    size_t m_Write = 0;
    float m_Phase = 0.0f;
};

// A room: early reflections, then four damped feedback combs and two all-passes per side.
class SfxReverbEffect final : public Effect
{
public:
    // The ranges are listed in the order of the FMOD_DSP_SFXREVERB_ indices, and reordering them
    // would attach limits to the wrong parameter. Room starts at -10000, which silences both early
    // and late sound until it is set.
    SfxReverbEffect()
        : m_Params({{-10000, 0, 0},
                    {-10000, 0, -10000},
                    {-10000, 0, 0},
                    {0.1f, 20, 1},
                    {0.1f, 2, 0.5f},
                    {-10000, 1000, -10000},
                    {0, 0.3f, 0.02f},
                    {-10000, 2000, 0},
                    {0, 0.1f, 0.04f},
                    {0, 100, 100},
                    {0, 100, 100},
                    {20, 20000, 5000},
                    {-10000, 0, 0},
                    {20, 1000, 250}})
    {
        static const int kCombs[4] = {1116, 1188, 1277, 1356};
        static const int kPasses[2] = {556, 441};
        for (int c = 0; c < 2; ++c)
        {
            // The right side's lines are 23 samples longer than the left's, so the same input on
            // both sides produces different tails.
            for (int i = 0; i < 4; ++i)
                m_Combs[c][i].line.assign(size_t(kCombs[i] + c * 23), 0.0f);
            for (int i = 0; i < 2; ++i)
                m_Passes[c][i].line.assign(size_t(kPasses[i] + c * 23), 0.0f);
        }
        m_PreDelay.assign(size_t(0.4f * kOutputRate) * 2 + 2, 0.0f);
    }
    bool SetParameter(int index, float value) override { return m_Params.Set(index, value); }
    bool GetParameter(int index, float* value) const override { return m_Params.Get(index, value); }
    void Process(float* buffer, int frames) override
    {
        float dry = Db100ToGain(m_Params[FMOD_DSP_SFXREVERB_DRYLEVEL]);
        float room = Db100ToGain(m_Params[FMOD_DSP_SFXREVERB_ROOM]);
        float late = room * Db100ToGain(m_Params[FMOD_DSP_SFXREVERB_REVERBLEVEL]) * 0.25f;
        float early = room * Db100ToGain(m_Params[FMOD_DSP_SFXREVERB_REFLECTIONSLEVEL]);
        float decay = m_Params[FMOD_DSP_SFXREVERB_DECAYTIME];
        // Share of the previous value kept by the low-pass in each comb's loop; higher means
        // duller repeats. It stays between 0.05 and 0.905, below the 1 at which the filter would
        // stop taking input. With a decay ratio of 0.5, ROOMHF at -10000 gives 0.75 * 0.9 + 0.05 =
        // 0.725, while ROOMHF at 0 gives 0.05 whatever the ratio.
        float damp = std::clamp(1.0f - m_Params[FMOD_DSP_SFXREVERB_DECAYHFRATIO] * 0.5f, 0.0f, 0.95f) *
                     (1.0f - Db100ToGain(m_Params[FMOD_DSP_SFXREVERB_ROOMHF])) * 0.9f + 0.05f;
        float diffusion = 0.3f + 0.4f * m_Params[FMOD_DSP_SFXREVERB_DIFFUSION] / 100.0f;
        // Both delays are served by a single line, so early and late sound start from the same
        // delayed sample. The added frame keeps the length above zero, and the minimum keeps it
        // within the allocation.
        size_t preFrames = std::min(m_PreDelay.size() / 2 - 1,
                                    size_t((m_Params[FMOD_DSP_SFXREVERB_REFLECTIONSDELAY] +
                                            m_Params[FMOD_DSP_SFXREVERB_REVERBDELAY]) * kOutputRate) + 1);
        size_t preLength = preFrames * 2;
        if (m_PrePosition >= preLength)
            m_PrePosition = 0;
        float feedbacks[2][4];
        for (int c = 0; c < 2; ++c)
            for (int k = 0; k < 4; ++k)
                feedbacks[c][k] = std::pow(10.0f, -3.0f * float(m_Combs[c][k].line.size()) / kOutputRate / decay);
        for (int i = 0; i < frames; ++i)
        {
            for (int c = 0; c < 2; ++c)
            {
                float in = buffer[i * 2 + c];
                int k = 0;
                float delayed = m_PreDelay[m_PrePosition + size_t(c)];
                m_PreDelay[m_PrePosition + size_t(c)] = in;
                float sum = 0.0f;
                // The four combs run in parallel on the same delayed input and their outputs add
                // up; the quarter in the late gain makes up for that sum.
                for (Comb& comb : m_Combs[c])
                {
                    float out = comb.line[comb.position];
                    float feedback = feedbacks[c][k++];
                    comb.store = out * (1.0f - damp) + comb.store * damp;
                    comb.line[comb.position] = delayed + comb.store * feedback;
                    if (++comb.position >= comb.line.size())
                        comb.position = 0;
                    sum += out;
                }
                // The all-passes run in series, each taking the previous one's output through sum.
                // They thicken the echoes, with diffusion as the feedback amount.
                for (Pass& pass : m_Passes[c])
                {
                    float buffered = pass.line[pass.position];
                    float out = buffered - sum;
                    pass.line[pass.position] = sum + buffered * diffusion;
                    if (++pass.position >= pass.line.size())
                        pass.position = 0;
                    sum = out;
                }
                if (std::fabs(sum) < 1e-20f)
                    sum = 0.0f;
                buffer[i * 2 + c] = in * dry + delayed * early + sum * late;
            }
            // Moves on one whole frame after both channels have used their slots.
            m_PrePosition += 2;
            if (m_PrePosition >= preLength)
                m_PrePosition = 0;
        }
    }

private:
    struct Comb
    {
        std::vector<float> line;
        size_t position = 0;
        float store = 0.0f;
    };
    struct Pass
    {
        std::vector<float> line;
        size_t position = 0;
    };
    ParameterSet m_Params;
    Comb m_Combs[2][4];
    Pass m_Passes[2][2];
    std::vector<float> m_PreDelay;
    size_t m_PrePosition = 0;
};
} // namespace

// The caller owns the new effect. A type without a case yields null, so the result has to be
// checked before use.
std::unique_ptr<Effect> MakeEffect(FMOD_DSP_TYPE type)
{
    switch (type)
    {
    case FMOD_DSP_TYPE_LOWPASS: return std::make_unique<BiquadEffect>(false);
    case FMOD_DSP_TYPE_HIGHPASS: return std::make_unique<BiquadEffect>(true);
    case FMOD_DSP_TYPE_ECHO: return std::make_unique<EchoEffect>();
    case FMOD_DSP_TYPE_DISTORTION: return std::make_unique<DistortionEffect>();
    case FMOD_DSP_TYPE_CHORUS: return std::make_unique<ChorusEffect>();
    case FMOD_DSP_TYPE_SFXREVERB: return std::make_unique<SfxReverbEffect>();
    }
    return nullptr;
}

ReverbEngine::ReverbEngine() : m_Effect(std::make_unique<SfxReverbEffect>()) {}
ReverbEngine::~ReverbEngine() = default;

void ReverbEngine::SetProperties(const FMOD_REVERB_PROPERTIES& p, float weight)
{
    // The weight fades the room level towards silence outside the inner distance.
    float room = weight <= 0.0f ? -10000.0f : float(p.Room) + 2000.0f * std::log10(std::max(weight, 1e-5f));
    // With the dry gain at zero, Process yields reverberation alone and does not add the send
    // signal itself to the mix a second time.
    m_Effect->SetParameter(FMOD_DSP_SFXREVERB_DRYLEVEL, -10000);
    m_Effect->SetParameter(FMOD_DSP_SFXREVERB_ROOM, room);
    m_Effect->SetParameter(FMOD_DSP_SFXREVERB_ROOMHF, float(p.RoomHF));
    m_Effect->SetParameter(FMOD_DSP_SFXREVERB_ROOMLF, float(p.RoomLF));
    m_Effect->SetParameter(FMOD_DSP_SFXREVERB_DECAYTIME, p.DecayTime);
    m_Effect->SetParameter(FMOD_DSP_SFXREVERB_DECAYHFRATIO, p.DecayHFRatio);
    m_Effect->SetParameter(FMOD_DSP_SFXREVERB_REFLECTIONSLEVEL, float(p.Reflections));
    m_Effect->SetParameter(FMOD_DSP_SFXREVERB_REFLECTIONSDELAY, p.ReflectionsDelay);
    m_Effect->SetParameter(FMOD_DSP_SFXREVERB_REVERBLEVEL, float(p.Reverb));
    m_Effect->SetParameter(FMOD_DSP_SFXREVERB_REVERBDELAY, p.ReverbDelay);
    m_Effect->SetParameter(FMOD_DSP_SFXREVERB_DIFFUSION, p.Diffusion);
    m_Effect->SetParameter(FMOD_DSP_SFXREVERB_DENSITY, p.Density);
    m_Effect->SetParameter(FMOD_DSP_SFXREVERB_HFREFERENCE, p.HFReference);
    m_Effect->SetParameter(FMOD_DSP_SFXREVERB_LFREFERENCE, p.LFReference);
}

void ReverbEngine::Process(const float* send, float* out, int frames)
{
    // The effect works in place and send is read-only, so it runs on a copy. Both buffers hold two
    // floats per frame.
    m_Work.assign(send, send + size_t(frames) * 2);
    m_Effect->Process(m_Work.data(), frames);
    // Adds to what out already holds, so the caller must have filled or cleared it beforehand.
    for (size_t i = 0; i < m_Work.size(); ++i)
        out[i] += m_Work[i];
}
} // namespace audiokit
