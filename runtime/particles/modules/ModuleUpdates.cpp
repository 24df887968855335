// The per-particle work of the optional modules: the step's rotation, velocity and
// velocity-limit slots, and the colours, sizes and sheet frames computed for drawing.
// Every per-particle random value comes from the particle's seed and a constant of the
// module, so a particle keeps it for its whole life.
#include "runtime/core/math/Intersection.h"
#include "runtime/core/math/Random.h"
#include "runtime/particles/ParticleStorage.h"
#include "runtime/particles/modules/RecordModules.h"

#include <algorithm>
#include <cmath>

namespace
{
// Added to the particle's seed so that each use draws its own random values; two uses with one
// constant would blend in step. The rotation and velocity constants each serve both the per-step
// update and the replay of older particles, which must draw alike.
constexpr uint32_t kColorSeedOffset = 0x591BC05Cu;
constexpr uint32_t kColorBySpeedSeedOffset = 0x40EB95E4u;
constexpr uint32_t kSizeSeedOffset = 0x8D2C8431u;
constexpr uint32_t kSizeBySpeedSeedOffset = 0xF3857F6Fu;
constexpr uint32_t kUVFrameSeedOffset = 0x13740583u;
constexpr uint32_t kUVRowSeedOffset = 0xAF502044u;
constexpr uint32_t kRotationSeedOffset = 0x6AED452Eu;
constexpr uint32_t kRotationBySpeedSeedOffset = 0xDEC4AEA1u;
constexpr uint32_t kVelocitySeedOffset = 0xE0FBD834u;
constexpr uint32_t kClampVelocitySeedOffset = 0x13371337u;

// Lifetimes count down, so the age is what has been used up: a start lifetime of 5 with 4 left
// gives 0.2. The result is not clamped here, and 0 / 0 gives NaN, so callers must cope with both.
float NormalizedAge(const ParticleStorage& particles, uint32_t i)
{
    return (particles.startLifetimes[i] - particles.lifetimes[i]) / particles.startLifetimes[i];
}

// |velocity + animated velocity| mapped through the range, clamped to [0, 1]. A speed
// or range damaged into NaN maps to 0, as a negative value does.
float NormalizedSpeed(const ParticleStorage& particles, uint32_t i, float scale, float offset)
{
    const float speed = Magnitude(particles.velocities[i] + particles.animatedVelocities[i]);
    const float u = speed * scale + offset;
    // NaN fails the comparison and takes the 0 branch; with std::min applied first it could reach
    // the callers' casts to integer.
    return u > 0.0f ? std::min(u, 1.0f) : 0.0f;
}

// Negative and NaN factors count 0.
float NonNegative(float f)
{
    return f > 0.0f ? f : 0.0f;
}

// A fresh generator for each call makes the byte depend on seed and offset alone, not on how many
// particles were sampled before. The unsigned sum may wrap, which is harmless.
uint32_t RandomByteForSeed(uint32_t seed, uint32_t offset)
{
    RandomGenerator generator(seed + offset);
    return generator.GetByte();
}

// Each channel times (g + 1) / 256.
ColorRGBA32 Tint(ColorRGBA32 out, ColorRGBA32 g)
{
    // The + 1 makes 255 an exact identity: 256 * 200 >> 8 is 200, while a factor of 127 gives 128
    // * 200 >> 8 = 100 and 0 gives 0.
    return ColorRGBA32(static_cast<uint8_t>(((g.r + 1u) * out.r) >> 8), static_cast<uint8_t>(((g.g + 1u) * out.g) >> 8),
                       static_cast<uint8_t>(((g.b + 1u) * out.b) >> 8), static_cast<uint8_t>(((g.a + 1u) * out.a) >> 8));
}

// The gradient's colour for one particle at t16 by the gradient state.
struct GradientSampler
{
    // Prepares the tables once so that a whole range of particles can share them. The sampler
    // keeps a reference to the gradient, which must outlive it.
    explicit GradientSampler(const MinMaxGradient& gradient) : source(gradient)
    {
        gradient.PrepareEvaluation(tables);
    }
    ColorRGBA32 Sample(uint32_t t16, uint32_t seed, uint32_t offset) const
    {
        switch (source.minMaxState)
        {
        case 1:
            return LookupPackedGradient(tables[0], t16);
        case 3:
            // Table 1 stands where minColor stands in state 2 and table 0 where maxColor does;
            // swapping them would reverse the random blend. Table 0 is also the one a single
            // gradient uses.
            return BlendColorsByByte(LookupPackedGradient(tables[1], t16), LookupPackedGradient(tables[0], t16),
                                     RandomByteForSeed(seed, offset));
        case 2:
            return BlendColorsByByte(source.minColor, source.maxColor, RandomByteForSeed(seed, offset));
        default:
            return source.maxColor;
        }
    }
    const MinMaxGradient& source;
    OptimizedGradient tables[2]{};
};

// One curve the way the per-step loops read it: a constant is its scalar; without
// polynomial forms two curves blend by r and every other state takes the max curve
// alone; with them two-sided states blend the two forms and a curve is its max form.
float EvaluateStepCurve(MinMaxCurve& curve, float u, float r)
{
    const int state = curve.minMaxState;
    if (state == kMinMaxScalar)
        return curve.scalar;
    // The fallback multiplies by the scalar here, whereas the polynomial results below are
    // returned as evaluated. With two curves, r = 0.25, a high side of 4 and a low side of 0 give
    // 1.
    if (!curve.polynomialReady)
    {
        const float high = curve.maxCurve.Evaluate(u) * curve.scalar;
        return state == kMinMaxTwoCurves ? r * high + (1.0f - r) * curve.minCurve.Evaluate(u) * curve.scalar : high;
    }
    if (state == kMinMaxTwoCurves || state == kMinMaxTwoScalars)
        return (1.0f - r) * curve.polyMin.Evaluate(u) + r * curve.polyMax.Evaluate(u);
    return curve.polyMax.Evaluate(u);
}

// The three curves at (t, r) through the module-space matrix when one applies.
Vector3f EvaluateAxes(MinMaxCurve& x, MinMaxCurve& y, MinMaxCurve& z, float t, uint32_t seed)
{
    // Returns the values in the module's own space; VelocityModule::Update applies the matrix. The
    // draws are separate statements because C++ leaves the evaluation order of arguments open, and
    // ApplyOverAge relies on the order x, y, z to get the same values.
    RandomGenerator generator(seed + kVelocitySeedOffset);
    const float rx = generator.GetFloat();
    const float ry = generator.GetFloat();
    const float rz = generator.GetFloat();
    return Vector3f(x.Evaluate(t, rx), y.Evaluate(t, ry), z.Evaluate(t, rz));
}
} // namespace

bool GetModuleSpaceMatrices(bool simulationInWorld, bool moduleInWorld, const Matrix4x4f& localToWorld,
                            Matrix4x4f& a, Matrix4x4f& b)
{
    // Set before the early return, so callers hold valid matrices even when the result is false.
    a = b = Matrix4x4f::Identity();
    if (simulationInWorld == moduleInWorld)
        return false;
    Matrix4x4f inverse;
    Matrix4x4f::InvertAffine(localToWorld, inverse);
    if (simulationInWorld)
    {
        a = localToWorld;
        b = inverse;
    }
    else
    {
        a = inverse;
        b = localToWorld;
    }
    return true;
}

ColorRGBA32 LookupPackedGradient(const PackedGradientTable& table, uint32_t t16)
{
    // White is the neutral factor for Tint, so a gradient without a usable segment leaves the
    // particle's colour as it was.
    if (table.count < 2)
        return ColorRGBA32(255, 255, 255, 255);
    const int count = std::min(table.count, 16);
    // Keeps t16 at or above the first key, so the unsigned subtraction below cannot wrap in the
    // first segment; in later segments the search has already passed times[j - 1].
    t16 = std::clamp(t16, table.times[0], table.times[count - 1]);
    // Finds the key that ends the segment. j stays within 1 and count - 1, so j - 1 is a valid
    // index, and a time exactly on a key belongs to the segment ending there.
    int j = 1;
    while (j < count - 1 && t16 > table.times[j])
        ++j;
    // The fraction is in 256ths, matching the shift by 8 in the blend. The reciprocal is stored
    // with the key that ends the segment, hence index j and not j - 1.
    const uint32_t f = ((t16 - table.times[j - 1]) * table.reciprocals[j]) >> 16;
    const ColorRGBA32 c0 = ColorRGBA32::FromUInt32(table.colors[j - 1]);
    const ColorRGBA32 c1 = ColorRGBA32::FromUInt32(table.colors[j]);
    const auto blend = [f](int lo, int hi) {
        // Signed arithmetic lets a channel fall as well as rise: from 200 to 100 at f = 128 the
        // step is -12800 >> 8 = -50, giving 150.
        return static_cast<uint8_t>(lo + ((hi - lo) * static_cast<int32_t>(f) >> 8));
    };
    return ColorRGBA32(blend(c0.r, c1.r), blend(c0.g, c1.g), blend(c0.b, c1.b), blend(c0.a, c1.a));
}

// ---------------------------------------------------------------------------
// Values for drawing

void ColorModule::Update(const ParticleStorage& particles, ColorRGBA32* colors, uint32_t first, uint32_t end) const
{
    // Leaves before the sampler prepares its tables, which an empty range would not use.
    if (first >= end)
        return;
    const GradientSampler sampler(gradient);
    for (uint32_t i = first; i < end; ++i)
    {
        // An age that is NaN (infinite lifetimes from damaged curves) samples the start.
        const float u = NormalizedAge(particles, i);
        // The range is tested before the cast, since converting an out-of-range float to an
        // integer is undefined. Adding 0.5 rounds to nearest: 0.5 becomes 32768, and 1 becomes
        // 65535.
        const uint32_t t16 = !(u > 0.0f) ? 0u : u > 1.0f ? 65535u : static_cast<uint32_t>(u * 65535.0f + 0.5f);
        colors[i] = Tint(colors[i], sampler.Sample(t16, particles.randomSeeds[i], kColorSeedOffset));
    }
}

void ColorBySpeedModule::Update(const ParticleStorage& particles, ColorRGBA32* colors, uint32_t first,
                                uint32_t end) const
{
    if (first >= end)
        return;
    const GradientSampler sampler(gradient);
    const auto [scale, offset] = RangeRemap(range.x, range.y);
    for (uint32_t i = first; i < end; ++i)
    {
        const float u = NormalizedSpeed(particles, i, scale, offset);
        // NormalizedSpeed has already confined u to [0, 1] and removed NaN, so the cast needs none
        // of the tests ColorModule makes.
        const uint32_t t16 = static_cast<uint32_t>(u * 65535.0f + 0.5f);
        colors[i] = Tint(colors[i], sampler.Sample(t16, particles.randomSeeds[i], kColorBySpeedSeedOffset));
    }
}

void SizeModule::Update(const ParticleStorage& particles, float* sizes, uint32_t first, uint32_t end)
{
    for (uint32_t i = first; i < end; ++i)
    {
        const float r = RandomFloatForSeed(particles.randomSeeds[i], kSizeSeedOffset);
        // Multiplies what is already there, so the caller must have filled in the base sizes, and
        // several size modules can be applied in turn.
        sizes[i] *= NonNegative(curve.Evaluate(NormalizedAge(particles, i), r));
    }
}

void SizeBySpeedModule::Update(const ParticleStorage& particles, float* sizes, uint32_t first, uint32_t end)
{
    // A constant does not depend on speed or on the random value, so one factor serves the whole
    // range.
    if (curve.minMaxState == kMinMaxScalar)
    {
        const float f = NonNegative(curve.scalar);
        for (uint32_t i = first; i < end; ++i)
            sizes[i] *= f;
        return;
    }
    const auto [scale, offset] = RangeRemap(range.x, range.y);
    for (uint32_t i = first; i < end; ++i)
    {
        const float t = NormalizedSpeed(particles, i, scale, offset);
        const float r = RandomFloatForSeed(particles.randomSeeds[i], kSizeBySpeedSeedOffset);
        sizes[i] *= NonNegative(curve.Evaluate(t, r));
    }
}

void UVModule::Update(const ParticleStorage& particles, float* frames, uint32_t first, uint32_t end)
{
    // Any other type leaves the frames as the caller set them; CheckConsistency clamps the type to
    // these two.
    if (animationType != 0 && animationType != 1)
        return;
    // The tile product is formed wide: stored counts may be large.
    const float tiles = static_cast<float>(static_cast<int64_t>(tilesX) * static_cast<int64_t>(tilesY));
    // The share of the sheet one row takes, 1 / tilesY: for 4 by 2 tiles, 4 * (1 / 8) = 0.5.
    const float h = static_cast<float>(tilesX) * (1.0f / tiles);
    for (uint32_t i = first; i < end; ++i)
    {
        const uint32_t seed = particles.randomSeeds[i];
        const float m = frameOverTime.Evaluate(NormalizedAge(particles, i), RandomFloatForSeed(seed, kUVFrameSeedOffset));
        const float g = cycles * m;
        // Keeps the fraction so that the animation repeats: 3 cycles at a curve value of 0.5 give
        // 1.5, hence 0.5. A product of exactly 1 wraps to 0, the first frame.
        const float o = g - std::floor(g);
        if (animationType == 0)
        {
            frames[i] = o;
            continue;
        }
        if (!randomRow)
        {
            // With 4 rows and rowIndex 2, h is 0.25 and the row starts at 0.25 * floor(4 * 0.5) =
            // 0.5. It stops at 0.75, so o = 0.5 yields 0.625.
            const float start = h * std::floor(static_cast<float>(tilesY) * (h * static_cast<float>(rowIndex)));
            const float stop = h + start;
            frames[i] = stop * o + start * (1.0f - o);
        }
        else
        {
            // The row has its own seed constant, so it does not follow the random blend of the
            // frame curve, and it comes out the same at every update.
            const float row = std::floor(static_cast<float>(tilesY) * RandomFloatForSeed(seed, kUVRowSeedOffset));
            const float start = h * row;
            frames[i] = start * (1.0f - o) + o * (h + start);
        }
    }
}

// ---------------------------------------------------------------------------
// The step's slots

void RotationModule::Update(ParticleStorage& particles, uint32_t first, uint32_t end)
{
    if (!particles.usesRotationalSpeed)
        return;
    for (uint32_t i = first; i < end; ++i)
    {
        const float r = RandomFloatForSeed(particles.randomSeeds[i], kRotationSeedOffset);
        // Adds to the slot, so this module and RotationBySpeedModule can both contribute to one
        // step.
        particles.rotationalSpeeds[i] += EvaluateStepCurve(curve, NormalizedAge(particles, i), r);
    }
}

// Covers every stored particle and adds to its rotation, so a second call would count the same
// turn again. It draws r exactly as Update does, so a replayed particle keeps its curve blend in
// later steps.
void RotationModule::StartParticles(ParticleStorage& particles) const
{
    const uint32_t count = particles.GetParticleCount();
    for (uint32_t i = 0; i < count; ++i)
    {
        const float u = NormalizedAge(particles, i);
        const float r = RandomFloatForSeed(particles.randomSeeds[i], kRotationSeedOffset);
        float i1, unused;
        IntegrateCurve(curve, curve.polynomialReady, u, r, i1, unused);
        // The integral runs over normalized age, so the start lifetime turns it back into time: a
        // constant 2 at age 0.4 integrates to 0.8, and a lifetime of 5 makes that 4, the same as 2
        // over 2 time units.
        particles.rotations[i] += particles.startLifetimes[i] * i1;
    }
}

// The speed includes the animated velocities as they stand at the call, so whatever the velocity
// module has added by then also affects the turning.
void RotationBySpeedModule::Update(ParticleStorage& particles, uint32_t first, uint32_t end)
{
    if (!particles.usesRotationalSpeed)
        return;
    const auto [scale, offset] = RangeRemap(range.x, range.y);
    for (uint32_t i = first; i < end; ++i)
    {
        const float u = NormalizedSpeed(particles, i, scale, offset);
        const float r = RandomFloatForSeed(particles.randomSeeds[i], kRotationBySpeedSeedOffset);
        particles.rotationalSpeeds[i] += EvaluateStepCurve(curve, u, r);
    }
}

void VelocityModule::Update(const ParticleSystemSettings& settings, const ParticleSystemRunState& state,
                            ParticleStorage& particles, uint32_t first, uint32_t end)
{
    Matrix4x4f a, b;
    const bool transform = GetModuleSpaceMatrices(!settings.moveWithTransform, inWorldSpace, state.localToWorld, a, b);
    for (uint32_t i = first; i < end; ++i)
    {
        Vector3f v = EvaluateAxes(x, y, z, NormalizedAge(particles, i), particles.randomSeeds[i]);
        if (transform)
            v = a.MultiplyVector3(v);
        // Kept apart from the particle's own velocity. NormalizedSpeed and the velocity limit add
        // the two together, so they see this contribution only if they run afterwards.
        particles.animatedVelocities[i] += v;
    }
}

void VelocityModule::ApplyOverAge(const ParticleSystemSettings& settings, const ParticleSystemRunState& state,
                                  ParticleStorage& particles)
{
    Matrix4x4f a, b;
    const bool transform = GetModuleSpaceMatrices(!settings.moveWithTransform, inWorldSpace, state.localToWorld, a, b);
    MinMaxCurve* curves[3] = {&x, &y, &z};
    // One flag covers all three axes: a single curve without polynomial forms sends every axis
    // through the segmented forms.
    const bool polynomial = x.polynomialReady && y.polynomialReady && z.polynomialReady;
    const uint32_t count = particles.GetParticleCount();
    for (uint32_t i = 0; i < count; ++i)
    {
        const float u = NormalizedAge(particles, i);
        const float lifetime = particles.startLifetimes[i];
        RandomGenerator generator(particles.randomSeeds[i] + kVelocitySeedOffset);
        float d[3], v[3];
        for (int c = 0; c < 3; ++c)
        {
            // Drawn once per axis in x, y, z order, as in EvaluateAxes, and used for both the
            // integral and the current value, so the replayed path and the later steps follow the
            // same blend.
            const float r = generator.GetFloat();
            float i1, unused;
            IntegrateCurve(*curves[c], polynomial, u, r, i1, unused);
            d[c] = lifetime * i1;
            v[c] = curves[c]->Evaluate(u, r);
        }
        Vector3f displacement(d[0], d[1], d[2]), velocity(v[0], v[1], v[2]);
        if (transform)
        {
            // The current matrix is applied to the whole past displacement; emitter movement
            // during that age is not considered.
            displacement = a.MultiplyVector3(displacement);
            velocity = a.MultiplyVector3(velocity);
        }
        particles.positions[i] += displacement;
        particles.animatedVelocities[i] += velocity;
    }
}

void VelocityModule::GetDisplacementBounds(Vector3f& boxMin, Vector3f& boxMax, const Matrix4x4f& matrix,
                                           float lifetime) const
{
    const std::pair<float, float> rx = x.GetIntegralRange(), ry = y.GetIntegralRange(), rz = z.GetIntegralRange();
    boxMin = Vector3f(rx.first, ry.first, rz.first) * lifetime;
    boxMax = Vector3f(rx.second, ry.second, rz.second) * lifetime;
    if (!inWorldSpace)
        return;
    Matrix4x4f inverse;
    Matrix4x4f::InvertAffine(matrix, inverse);
    // The box goes in as centre and half size: -2 to 6 becomes centre 2, extent 4. The result is
    // again axis-aligned, so a rotated emitter can make it larger than the original.
    const AABB box = TransformAABBByCorners(AABB((boxMin + boxMax) * 0.5f, (boxMax - boxMin) * 0.5f), inverse);
    boxMin = box.m_Center - box.m_Extent;
    boxMax = box.m_Center + box.m_Extent;
}

void ClampVelocityModule::Update(const ParticleSystemSettings& settings, const ParticleSystemRunState& state,
                                 ParticleStorage& particles, uint32_t first, uint32_t end)
{
    if (separateAxis)
    {
        Matrix4x4f a, b;
        const bool transform =
            GetModuleSpaceMatrices(!settings.moveWithTransform, inWorldSpace, state.localToWorld, a, b);
        for (uint32_t i = first; i < end; ++i)
        {
            RandomGenerator generator(particles.randomSeeds[i] + kClampVelocitySeedOffset);
            const float r1 = generator.GetFloat();
            const float r2 = generator.GetFloat();
            const float r3 = generator.GetFloat();
            const float u = NormalizedAge(particles, i);
            const float limit[3] = {x.Evaluate(u, r1), y.Evaluate(u, r2), z.Evaluate(u, r3)};
            const Vector3f animated = particles.animatedVelocities[i];
            Vector3f v = particles.velocities[i] + animated;
            if (transform)
                v = a.MultiplyVector3(v);
            float in[3] = {v.x, v.y, v.z};
            const float anim[3] = {animated.x, animated.y, animated.z};
            for (int c = 0; c < 3; ++c)
            {
                const float s = in[c] < 0.0f ? -1.0f : 1.0f;
                float m = std::fabs(in[c]);
                // Dampen is the share of the excess removed per call, with no step length
                // involved: 10 against a limit of 2 with dampen 0.25 becomes 8, and dampen 1 lands
                // on the limit at once.
                if (m > limit[c])
                    m = limit[c] * dampen + (1.0f - dampen) * m;
                in[c] = s * m - anim[c];
            }
            Vector3f w(in[0], in[1], in[2]);
            if (transform)
                w = b.MultiplyVector3(w);
            particles.velocities[i] = w;
        }
        return;
    }
    for (uint32_t i = first; i < end; ++i)
    {
        const float r1 = RandomFloatForSeed(particles.randomSeeds[i], kClampVelocitySeedOffset);
        const float limit = EvaluateStepCurve(magnitude, NormalizedAge(particles, i), r1);
        const Vector3f animated = particles.animatedVelocities[i];
        const Vector3f v = particles.velocities[i] + animated;
        float speed = Magnitude(v);
        // Avoids dividing by a speed near zero. The direction is then zero too, so the total
        // becomes zero and the stored velocity just cancels the animated one.
        const Vector3f d = speed > 1e-5f ? v * (1.0f / speed) : Vector3f(0, 0, 0);
        if (speed > limit)
            speed = (1.0f - dampen) * speed + dampen * limit;
        // The limit applies to the total, so the animated part is taken out again before storing.
        // A total of (6, 8, 0) limited to 5 with dampen 1 becomes (3, 4, 0); with (1, 0, 0)
        // animated, (2, 4, 0) is stored.
        particles.velocities[i] = d * speed - animated;
    }
}
