// The leaf blend of a layer: four leaves of 500 positions, 500 rotations and 500
// floats blended with defaults into one value array, beside a plain loop forming the
// same weighted sums (rotations along the shorter arc, then normalised). Rates are
// slots per second.
#include "runtime/animation/KinetraMemory.h"
#include "runtime/animation/kinetra/AvatarBlocks.h"
#include "runtime/animation/kinetra/ValueBlend.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

using kinetra::float4;

namespace
{
constexpr uint32_t kSlots = 500;
constexpr uint32_t kLeaves = 4;

struct BlendFixture
{
    kinetra::memory::ChainedAllocator allocator;
    kinetra::ValueArrayConstant* constant = nullptr;
    kinetra::ValueArray* defaults = nullptr;
    kinetra::ValueArray* destination = nullptr;
    kinetra::ValueArray* leaves[kLeaves] = {};
    kinetra::ValueArrayMask* mask = nullptr;
    // These sum to about 0.9, deliberately short of 1 in effect: the remaining 0.1 falls to the
    // defaults, so the default term is part of the blend.
    float weights[kLeaves] = {0.1f, 0.2f, 0.3f, 0.3f};

    BlendFixture()
    {
        constant = kinetra::CreateValueArrayConstant(kinetra::kNoValueType, kSlots * 3, allocator);
        for (uint32_t i = 0; i < kSlots * 3; ++i)
        {
            kinetra::ValueConstant& entry = constant->m_ValueArray[i];
            // Entries 0 to 499 are positions, 500 to 999 rotations and 1000 to 1499 floats. The
            // index restarts within each type, so entry 1203 is float number 203.
            entry.m_Type = i < kSlots ? kinetra::kPositionType : i < 2 * kSlots ? kinetra::kQuaternionType
                                                                                : kinetra::kFloatType;
            entry.m_Index = i % kSlots;
        }
        // The arrays and the mask are created from the constant, so its types and indices must be
        // filled in first. All of them share its layout, which lets one slot number address the
        // same value in each.
        defaults = kinetra::CreateValueArray(*constant, allocator);
        destination = kinetra::CreateValueArray(*constant, allocator);
        mask = kinetra::CreateValueArrayMask(*constant, allocator);
        kinetra::SetValueMask(*mask, true);
        for (uint32_t k = 0; k < kLeaves; ++k)
        {
            leaves[k] = kinetra::CreateValueArray(*constant, allocator);
            for (uint32_t i = 0; i < kSlots; ++i)
            {
                // The offset of 37 per leaf makes the leaves differ. The largest angle is 0.001 *
                // (499 + 111) = 0.61 radians, so the cosine below stays positive before its sign
                // is chosen.
                const float a = 0.001f * static_cast<float>(i + 37 * k);
                leaves[k]->m_PositionValues[i] = float4(a, 2 * a, 3 * a, 0);
                // Odd leaves get a negative w, which puts them in the opposite hemisphere from the
                // even ones and brings the shorter-arc handling into play. At slot 0, leaf 0 is
                // (0, 0, 0, 1) and leaf 1 is about (0.037, 0, 0, -0.999), a negative dot product.
                leaves[k]->m_QuaternionValues[i] = float4(std::sin(a), 0, 0, (k & 1 ? -1.f : 1.f) * std::cos(a));
                leaves[k]->m_FloatValues[i] = a;
            }
        }
    }
};

BlendFixture& Fixture()
{
    static BlendFixture s_Fixture;
    return s_Fixture;
}

void BM_ValueBlend(benchmark::State& state)
{
    BlendFixture& f = Fixture();
    for (auto _ : state)
    {
        kinetra::BlendValueArrays(f.defaults, *f.destination, f.leaves, f.weights, kLeaves, *f.mask);
        benchmark::DoNotOptimize(f.destination->m_PositionValues.begin());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kSlots * 3);
}

void BM_Baseline_PlainBlend(benchmark::State& state)
{
    BlendFixture& f = Fixture();
    float sum = 0;
    for (float w : f.weights)
        sum += w;
    // What the leaves leave over goes to the defaults, here about 0.1. Weights summing to 1 or
    // more give the defaults nothing rather than a negative share.
    const float share = sum < 1 ? 1 - sum : 0;
    for (auto _ : state)
    {
        const kinetra::ValueArray& d = *f.defaults;
        kinetra::ValueArray& out = *f.destination;
        for (uint32_t i = 0; i < kSlots; ++i)
        {
            float x = share * d.m_PositionValues[i].x, y = share * d.m_PositionValues[i].y,
                  z = share * d.m_PositionValues[i].z;
            for (uint32_t k = 0; k < kLeaves; ++k)
            {
                const float4& p = f.leaves[k]->m_PositionValues[i];
                x += f.weights[k] * p.x, y += f.weights[k] * p.y, z += f.weights[k] * p.z;
            }
            out.m_PositionValues[i] = float4(x, y, z, 0);
        }
        for (uint32_t i = 0; i < kSlots; ++i)
        {
            float q[4] = {0, 0, 0, 0};
            auto add = [&q](const float4& v, float w) {
                // The sign is chosen against the running sum. The sum starts at zero, so the first
                // dot product is 0 and the first leaf keeps its weight and sets the hemisphere. At
                // slot 0 the sum is then (0, 0, 0, 0.1); leaf 1 gives a negative dot, its weight
                // turns to -0.2, and w rises to about 0.3 instead of cancelling.
                const float s = q[0] * v.x + q[1] * v.y + q[2] * v.z + q[3] * v.w < 0 ? -w : w;
                q[0] += s * v.x, q[1] += s * v.y, q[2] += s * v.z, q[3] += s * v.w;
            };
            for (uint32_t k = 0; k < kLeaves; ++k)
                add(f.leaves[k]->m_QuaternionValues[i], f.weights[k]);
            // The defaults come last here, unlike for positions and floats, because the order
            // matters: the first quaternion added decides the sign of the result.
            add(d.m_QuaternionValues[i], share);
            // The length cannot be 0: each term is added on the side of the sum, so it never
            // shortens it, and the first leaf alone gives a length of 0.1.
            const float inverse = 1 / std::sqrt(q[0] * q[0] + q[1] * q[1] + q[2] * q[2] + q[3] * q[3]);
            out.m_QuaternionValues[i] = float4(q[0] * inverse, q[1] * inverse, q[2] * inverse, q[3] * inverse);
        }
        for (uint32_t i = 0; i < kSlots; ++i)
        {
            float v = share * d.m_FloatValues[i];
            for (uint32_t k = 0; k < kLeaves; ++k)
                v += f.weights[k] * f.leaves[k]->m_FloatValues[i];
            out.m_FloatValues[i] = v;
        }
        benchmark::DoNotOptimize(out.m_PositionValues.begin());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kSlots * 3);
}
}

void RegisterValueBlendBenchmarks()
{
    benchmark::RegisterBenchmark("ValueBlend/4x500", &BM_ValueBlend);
    benchmark::RegisterBenchmark("Baseline_PlainBlend/4x500", &BM_Baseline_PlainBlend);
}
