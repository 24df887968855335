/*
 * Evaluates a gradient with integer weights on 16-bit times and bakes it into the packed table.
 * The r, g, b and the a of the shared key array form two independent lists, each with its own
 * times and count, so Evaluate searches twice and its second pass replaces only alpha.
 * BuildPackedTable merges both time lists and samples Evaluate at each distinct time. Key times
 * are expected to ascend; nothing here sorts the keys themselves.
 */
#include "runtime/core/math/Gradient.h"

#include <algorithm>

namespace
{
// Key counts beyond the arrays (possible in read data) are limited to them.
int UsableCount(int count)
{
    return std::min(count, static_cast<int>(GradientNEW::kMaxKeys));
}

// 0..256 weight of t between two key times.
int BlendWeight(int t, int from, int to)
{
    // The product can reach 65535 * 65536, too large for 32 bits. At t == to the weight is exactly
    // 256, which makes Blend return the second key unchanged; the divisor of at least 1 covers two
    // keys at the same time.
    int64_t numerator = static_cast<int64_t>(t - from) * 65536;
    return static_cast<int>((numerator / std::max(1, to - from)) >> 8);
}

uint8_t Blend(uint8_t from, uint8_t to, int weight)
{
    // The shift rounds down in both directions: at weight 128, 0 to 255 gives 127, and 255 to 0
    // gives 255 - 128 = 127.
    return static_cast<uint8_t>(from + ((static_cast<int>(to) - static_cast<int>(from)) * weight >> 8));
}
}

GradientNEW::GradientNEW() : m_Keys(), m_ColorTimes(), m_AlphaTimes(), m_NumColorKeys(2), m_NumAlphaKeys(2)
{
    m_Keys[0] = ColorRGBA32(255, 255, 255, 255);
    m_Keys[1] = ColorRGBA32(255, 255, 255, 255);
    m_ColorTimes[1] = 65535;
    m_AlphaTimes[1] = 65535;
}

ColorRGBA32 GradientNEW::Evaluate(float time) const
{
    int t;
    // Negative times and NaN fail the comparison with 0 and become 0. Adding 0.5 rounds to the
    // nearest step: 0.5 becomes 32768.
    if (time > 1.0f)
        t = 65535;
    else
        t = static_cast<int>(static_cast<uint32_t>((time > 0.0f ? time : 0.0f) * 65535.0f + 0.5f));

    ColorRGBA32 result(255, 255, 255, 255);

    int colorCount = UsableCount(m_NumColorKeys);
    if (colorCount > 1)
    {
        // Times outside the keys hold the end key's colour. The bounds go through min and max
        // because std::clamp needs them in order, even if the key times are not.
        int tc = std::clamp<int>(t, std::min<int>(m_ColorTimes[0], m_ColorTimes[colorCount - 1]),
                                 std::max<int>(m_ColorTimes[0], m_ColorTimes[colorCount - 1]));
        for (int i = 1; i < colorCount; ++i)
        {
            if (tc > m_ColorTimes[i])
                continue;
            int weight = BlendWeight(tc, m_ColorTimes[i - 1], m_ColorTimes[i]);
            const ColorRGBA32& from = m_Keys[i - 1];
            const ColorRGBA32& to = m_Keys[i];
            result = ColorRGBA32(Blend(from.r, to.r, weight), Blend(from.g, to.g, weight), Blend(from.b, to.b, weight),
                                 Blend(from.a, to.a, weight));
            break;
        }
    }

    int alphaCount = UsableCount(m_NumAlphaKeys);
    if (alphaCount > 1)
    {
        int ta = std::clamp<int>(t, std::min<int>(m_AlphaTimes[0], m_AlphaTimes[alphaCount - 1]),
                                 std::max<int>(m_AlphaTimes[0], m_AlphaTimes[alphaCount - 1]));
        for (int j = 1; j < alphaCount; ++j)
        {
            if (ta > m_AlphaTimes[j])
                continue;
            int weight = BlendWeight(ta, m_AlphaTimes[j - 1], m_AlphaTimes[j]);
            result.a = Blend(m_Keys[j - 1].a, m_Keys[j].a, weight);
            break;
        }
    }
    return result;
}

PackedGradientTable GradientNEW::BuildPackedTable() const
{
    PackedGradientTable table{};
    uint32_t times[2 * kMaxKeys];
    int count = 0;
    for (int i = 0; i < UsableCount(m_NumColorKeys); ++i)
        times[count++] = m_ColorTimes[i];
    for (int i = 0; i < UsableCount(m_NumAlphaKeys); ++i)
        times[count++] = m_AlphaTimes[i];
    // std::unique drops only neighbouring duplicates, so the merged times must be sorted first.
    std::sort(times, times + count);
    count = static_cast<int>(std::unique(times, times + count) - times);

    for (int j = 0; j < count; ++j)
    {
        table.times[j] = times[j];
        table.colors[j] = Evaluate(static_cast<float>(times[j]) / 65535.0f).GetUInt32();
    }
    table.count = count;
    // The added 1 makes up for the truncated division, so a full segment reaches weight 256: width
    // 65535 gives 257, and 65535 * 257 >> 16 is 256.
    for (int k = 1; k < count; ++k)
        table.reciprocals[k] = 0x1000000u / std::max<uint32_t>(1, times[k] - times[k - 1]) + 1;
    return table;
}

void GradientNEW::RepairKeyCounts()
{
    if (m_NumColorKeys <= 1)
    {
        m_NumColorKeys = 2;
        // Only r, g and b are copied, since the a of key 1 may belong to an alpha list that needs
        // no repair.
        m_Keys[1].r = m_Keys[0].r;
        m_Keys[1].g = m_Keys[0].g;
        m_Keys[1].b = m_Keys[0].b;
        m_ColorTimes[0] = 0;
        m_ColorTimes[1] = 65535;
    }
    if (m_NumAlphaKeys <= 1)
    {
        m_NumAlphaKeys = 2;
        m_Keys[1].a = m_Keys[0].a;
        m_AlphaTimes[0] = 0;
        m_AlphaTimes[1] = 65535;
    }
}
