/*
 * Builds clips from plain vectors and ties them by pointer to the runtime's clip types, so that
 * tests can sample curves whose values they know. The vectors are filled first, through Frame for
 * keys or by direct pushes, and Link then publishes their sizes and addresses; MakeDenseClip does
 * both from a function of curve and time. The quaternion helpers and Xf supply inputs and expected
 * poses, which the macros compare within a tolerance.
 */
#pragma once
// Clips built in memory for the sampling tests: a key stream written frame by frame, a
// dense table and constants, linked into a Clip and a muscle clip that own them, and
// small quaternion helpers.
#include "runtime/animation/ClipMuscle.h"

#include <cmath>
#include <cstring>
#include <functional>
#include <memory>
#include <vector>

namespace sampling_test
{
using kinetra::float4;
using kinetra::xform;

struct Key
{
    uint32_t curve;
    float c[4];
};

// Owns the storage that clip and muscle point into, so after Link it must stay alive, in place and
// with its vectors unresized.
struct TestClip
{
    std::vector<uint32_t> stream;
    std::vector<float> dense;
    std::vector<float> constants;
    std::vector<kinetra::ValueDelta> deltas;
    kinetra::Clip clip;
    kinetra::ClipMuscleConstant muscle;

    // Appends the time, the key count and five words per key: a frame with two keys takes 2 + 2 *
    // 5 = 12 words.
    void Frame(float time, std::vector<Key> keys)
    {
        uint32_t bits;
        // Copies the bit pattern; a numeric conversion would turn 0.5 into 0.
        std::memcpy(&bits, &time, 4);
        stream.push_back(bits);
        stream.push_back(static_cast<uint32_t>(keys.size()));
        for (const Key& key : keys)
        {
            stream.push_back(key.curve);
            for (float f : key.c)
            {
                std::memcpy(&bits, &f, 4);
                stream.push_back(bits);
            }
        }
    }
    // Links the storage; call after the vectors are complete.
    void Link(uint32_t streamedCurves, int32_t frames, uint32_t denseCurves, float rate, float begin)
    {
        clip.m_StreamedClip.curveCount = streamedCurves;
        // Counted in 32-bit words, not in frames or keys.
        clip.m_StreamedClip.data.count = static_cast<uint32_t>(stream.size());
        clip.m_StreamedClip.data.data.Set(stream.empty() ? nullptr : stream.data());
        clip.m_DenseClip.m_FrameCount = frames;
        clip.m_DenseClip.m_CurveCount = denseCurves;
        clip.m_DenseClip.m_SampleRate = rate;
        clip.m_DenseClip.m_BeginTime = begin;
        // Should equal frames * denseCurves, which nothing here checks; seven curves at 1000
        // frames a second give 7007.
        clip.m_DenseClip.m_SampleArray.count = static_cast<uint32_t>(dense.size());
        clip.m_DenseClip.m_SampleArray.data.Set(dense.empty() ? nullptr : dense.data());
        clip.m_ConstantClip.data.count = static_cast<uint32_t>(constants.size());
        clip.m_ConstantClip.data.data.Set(constants.empty() ? nullptr : constants.data());
        muscle.m_Clip.Set(&clip);
        muscle.m_ValueArrayDelta.count = static_cast<uint32_t>(deltas.size());
        muscle.m_ValueArrayDelta.data.Set(deltas.empty() ? nullptr : deltas.data());
        // Cleared by each Link, so a test that wants it on must set it afterwards.
        muscle.m_KeepOriginalPositionY = false;
    }
};

// A dense clip of `curves` curves over [0, 1] at `rate` frames a second, curve k at
// time t taking f(k, t); channel i of the muscle clip's index array named by channels.
inline std::unique_ptr<TestClip> MakeDenseClip(uint32_t curves, float rate, const std::function<float(uint32_t, float)>& f)
{
    auto clip = std::make_unique<TestClip>();
    // One more than the rate, so that both 0 and 1 have a sample: a rate of 1000 gives frames 0 to
    // 1000.
    const int32_t frames = static_cast<int32_t>(std::lround(rate)) + 1;
    // Frame by frame, all curves of one frame together: curve k of frame i sits at i * curves + k.
    for (int32_t i = 0; i < frames; ++i)
        for (uint32_t k = 0; k < curves; ++k)
            clip->dense.push_back(f(k, static_cast<float>(static_cast<double>(i) / rate)));
    for (uint32_t k = 0; k < curves; ++k)
        clip->deltas.push_back({f(k, 0), f(k, 1)});
    clip->Link(0, frames, curves, rate, 0);
    return clip;
}

// Half the angle goes into the quaternion: a quarter turn is (0, 0.7071, 0, 0.7071) and takes +x
// to -z.
inline float4 AboutY(float radians)
{
    return float4(0, std::sin(radians / 2), 0, std::cos(radians / 2));
}
inline float4 AboutX(float radians)
{
    return float4(std::sin(radians / 2), 0, 0, std::cos(radians / 2));
}
inline float4 AboutZ(float radians)
{
    return float4(0, 0, std::sin(radians / 2), std::cos(radians / 2));
}
// The angle of a rotation about Y (signed by its y part, w >= 0 assumed).
inline float YAngle(const float4& q)
{
    // For -q the result is a full turn off: 0.2 would read as 0.2 - 2 pi, about -6.08.
    return 2 * std::atan2(q.y, q.w);
}
inline xform Xf(float x, float y, float z, float4 q = float4(0, 0, 0, 1))
{
    xform out;
    out.t = float4(x, y, z, 0);
    out.q = q;
    return out;
}
}

// Evaluates v three times and leaves its w unchecked.
#define EXPECT_VEC3_NEAR(v, X, Y, Z, tol)                                                                    \
    do                                                                                                       \
    {                                                                                                        \
        EXPECT_NEAR((v).x, X, tol);                                                                          \
        EXPECT_NEAR((v).y, Y, tol);                                                                          \
        EXPECT_NEAR((v).z, Z, tol);                                                                          \
    } while (0)
// Equal rotations up to sign.
#define EXPECT_QUAT_NEAR(a, b, tol)                                                                          \
    do                                                                                                       \
    {                                                                                                        \
        const float s_ = (a).x * (b).x + (a).y * (b).y + (a).z * (b).z + (a).w * (b).w < 0 ? -1.0f : 1.0f;   \
        EXPECT_NEAR((a).x, s_ * (b).x, tol);                                                                 \
        EXPECT_NEAR((a).y, s_ * (b).y, tol);                                                                 \
        EXPECT_NEAR((a).z, s_ * (b).z, tol);                                                                 \
        EXPECT_NEAR((a).w, s_ * (b).w, tol);                                                                 \
    } while (0)
