#pragma once
// The built-in DSP effects. Each processes interleaved stereo floats in place.
#include "platform/audiokit/AudioKit.h"

#include <memory>
#include <vector>

namespace audiokit
{
inline constexpr int kMaxEffectParameters = 16;

class Effect
{
public:
    virtual ~Effect() = default;
    // The value after clamping to the parameter's range; false for an unknown index.
    virtual bool SetParameter(int index, float value) = 0;
    virtual bool GetParameter(int index, float* value) const = 0;
    virtual void Process(float* buffer, int frames) = 0;
};

// Null for a type this kit does not make.
std::unique_ptr<Effect> MakeEffect(FMOD_DSP_TYPE type);

// A reverb fed by a send bus: the 3D reverbs' shared engine.
class ReverbEngine
{
public:
    ReverbEngine();
    ~ReverbEngine();
    void SetProperties(const FMOD_REVERB_PROPERTIES& properties, float weight);
    // Adds the wet signal of send (stereo) to out.
    void Process(const float* send, float* out, int frames);

private:
    std::unique_ptr<Effect> m_Effect;
    std::vector<float> m_Work;
};
} // namespace audiokit
