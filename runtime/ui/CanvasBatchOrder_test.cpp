// The order SortCanvasElements gives, against the plain backward scan over every group
// written out here, on random layouts: lattice rectangles that touch, stacked and
// scattered ones, runs of one material that make uniform groups longer than eight,
// mixed groups, nested canvases, elements left out, and rectangles with infinite,
// NaN or negative sizes.
#include "runtime/ui/CanvasBatchRuns.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <limits>
#include <random>
#include <vector>

namespace
{
// The reference: every group searched from the last backwards for each element.
class PlainScan
{
public:
    // Keeps a reference to the elements and copies nothing, so the vector must outlive the scan.
    explicit PlainScan(const std::vector<CanvasElement>& e) : m_E(e), m_Layers(e.size(), Layer{0, 0}) {}

    // Walks the elements once, giving each a layer and collecting them into groups that later
    // elements are tested against, then orders by layer. The group limits are part of the expected
    // result, since they decide which elements are tested against each other.
    std::vector<CanvasElement> Sort()
    {
        const int n = static_cast<int>(m_E.size());
        for (int i = 0; i < n;)
        {
            if (!AssignLayer(i))
            {
                ++i;
                continue;
            }
            // Added only after AssignLayer(i) has run, so an opening element is never tested
            // against its own group.
            Group& g = m_Groups.emplace_back();
            g.members = {i};
            g.maxOrder = m_E[size_t(i)].order;
            g.bounds = m_E[size_t(i)].rect;
            if (m_E[size_t(i)].nestedCanvas)
            {
                // Halving the origin keeps both edges finite, at plus and minus FLT_MAX / 2. These
                // bounds only keep the quick rejection from skipping the group for ordinary
                // rectangles; the hit itself is still decided by the nested canvas's own
                // rectangle.
                g.bounds = Rectf(-FLT_MAX / 2.0f, -FLT_MAX / 2.0f, FLT_MAX, FLT_MAX);
                ++i;
                continue;
            }
            // Counts the elements consumed after i, including those AssignLayer leaves out.
            int j = 0;
            for (int k = i + 1; k < n; ++k)
            {
                // A mixed group is full at 8 members. A uniform one may grow without limit, but
                // can no longer become mixed once it has 8.
                if (g.mixed && g.members.size() == 8)
                    break;
                if (!Compatible(m_E[size_t(k)], m_E[size_t(i)]))
                {
                    if (g.members.size() > 7)
                        break;
                    // Set before AssignLayer(k), which searches the newest group only when it is
                    // mixed, so this first differing element is already tested against the members
                    // before it. An element that is then left out still marks the group.
                    g.mixed = true;
                }
                if (AssignLayer(k))
                {
                    Group& h = m_Groups.back();
                    h.members.push_back(k);
                    h.maxOrder = std::max(h.maxOrder, m_E[size_t(k)].order);
                    const Rectf a = h.bounds, b = m_E[size_t(k)].rect;
                    const float minX = std::min(a.x, b.x), minY = std::min(a.y, b.y);
                    const float maxX = std::max(a.x + a.width, b.x + b.width);
                    const float maxY = std::max(a.y + a.height, b.y + b.height);
                    h.bounds = Rectf(minX, minY, maxX - minX, maxY - minY);
                }
                ++j;
            }
            // Steps over the opener and the j elements after it: from i = 10 with j = 4 the next
            // group starts at 15.
            i += j + 1;
        }
        // Stability matters: elements of equal layer must keep their input order, or the
        // comparison with the sorted output would fail.
        std::stable_sort(m_Layers.begin(), m_Layers.end(),
                         [](const Layer& a, const Layer& b) { return a.layer < b.layer; });
        std::vector<CanvasElement> out;
        // Layer -1 marks elements that draw nothing; they sort to the front and are dropped here.
        for (const Layer& l : m_Layers)
            if (l.layer != -1)
                out.push_back(m_E[size_t(l.index)]);
        return out;
    }

private:
    struct Layer
    {
        int index, layer;
    };
    struct Group
    {
        std::vector<int> members;
        // The highest order value among the members, not their highest layer.
        int maxOrder = 0;
        Rectf bounds;
        bool mixed = false;
    };
    static bool Overlaps(const Rectf& a, const Rectf& b)
    {
        // Strict comparisons make touching edges overlap: 0..10 and 10..20 do. With NaN every
        // comparison is false, so such a rectangle overlaps everything unless its other axis
        // separates it.
        return !(a.x + a.width < b.x || b.x + b.width < a.x || a.y + a.height < b.y || b.y + b.height < a.y);
    }
    static bool Compatible(const CanvasElement& k, const CanvasElement& m)
    {
        // Only k is checked for being a nested canvas, so the argument order matters.
        return k.material == m.material && k.texture == m.texture && !k.nestedCanvas;
    }
    // Returns false, with layer -1, for an element without vertices or material, unless it is a
    // nested canvas. Otherwise the newest group holding an overlapping, incompatible element
    // decides the layer.
    bool AssignLayer(int k)
    {
        Layer& l = m_Layers[size_t(k)];
        l.index = k;
        const CanvasElement& e = m_E[size_t(k)];
        if ((e.vertexCount == 0 || e.material == 0) && !e.nestedCanvas)
        {
            l.layer = -1;
            return false;
        }
        l.layer = 0;
        // The newest group takes part only when it is mixed.
        int last = static_cast<int>(m_Groups.size()) - 1;
        if (last >= 0 && !m_Groups[size_t(last)].mixed)
            --last;
        for (int g = last; g >= 0; --g)
        {
            const Group& h = m_Groups[size_t(g)];
            if (!Overlaps(h.bounds, e.rect))
                continue;
            // Members of a uniform group with the same material and texture can share a layer with
            // the element, so overlap with them doesn't matter.
            if (!h.mixed && (h.members.front() == k || Compatible(e, m_E[size_t(h.members.front())])))
                continue;
            bool hit = false;
            for (int m : h.members)
                hit = hit || Overlaps(m_E[size_t(m)].rect, e.rect);
            if (hit)
            {
                // One above everything in that group: member orders 3, 7 and 5 give layer 8. Older
                // groups are not looked at any more.
                l.layer = h.maxOrder + 1;
                break;
            }
        }
        return true;
    }

    const std::vector<CanvasElement>& m_E;
    std::vector<Layer> m_Layers;
    std::vector<Group> m_Groups;
};

enum class Shape
{
    Lattice,   // integer corners and sizes: many rectangles touch
    Scattered, // fractional positions over a wide area
    Rows,      // a grid of equal quads, runs of one material
    Stacked,   // large rectangles over one another
};

std::vector<CanvasElement> Layout(std::mt19937& rng, Shape shape, int count)
{
    std::uniform_real_distribution<float> unit(0.0f, 1.0f);
    // Each call consumes one random number, so adding or removing a call changes every layout
    // generated after it.
    const auto chance = [&](float p) { return unit(rng) < p; };
    std::vector<CanvasElement> elements(static_cast<size_t>(count));
    int material = 1;
    for (int i = 0; i < count; ++i)
    {
        CanvasElement& e = elements[size_t(i)];
        e.matrix.SetIdentity();
        e.localMin.x = float(i); // the element's identity in the output
        e.vertexCount = chance(0.03f) ? 0 : 4;
        // Runs of one material, sometimes long enough to fill a uniform group past eight.
        if (chance(shape == Shape::Rows ? 1.0f / 16.0f : 0.3f))
            material = 1 + int(unit(rng) * 3.0f);
        // Only this element loses its material; the variable keeps its value, so the run continues
        // with the next one.
        e.material = chance(0.03f) ? 0 : material;
        // A differing texture breaks up a run even where the material stays the same.
        e.texture = chance(0.1f) ? 7 : 0;
        e.order = chance(0.5f) ? i : int(unit(rng) * float(count));
        switch (shape)
        {
        case Shape::Lattice:
            // Whole numbers make edges meet exactly, and sizes can be 0.
            e.rect = Rectf(std::floor(unit(rng) * 40), std::floor(unit(rng) * 40), std::floor(unit(rng) * 6),
                           std::floor(unit(rng) * 6));
            break;
        case Shape::Scattered:
            e.rect = Rectf(unit(rng) * 2000 - 1000, unit(rng) * 1200 - 600, unit(rng) * 60, unit(rng) * 60);
            break;
        case Shape::Rows:
            // Quads stand 12 apart and are usually 10 wide, leaving a gap of 2. A width of 12
            // closes it: 5..17 touches the neighbour starting at 17, which counts as an overlap.
            e.rect = Rectf(float(i % 64) * 12.0f + 5.0f, float(i / 64) * 12.0f, chance(0.1f) ? 12.0f : 10.0f, 10.0f);
            break;
        case Shape::Stacked:
            e.rect = Rectf(unit(rng) * 100, unit(rng) * 100, 50 + unit(rng) * 400, 50 + unit(rng) * 400);
            break;
        }
        if (chance(0.02f))
        {
            // A nested canvas, with or without a rectangle of its own.
            e.nestedCanvas = true;
            // Without the nestedCanvas flag, either of these zeros would leave the element out.
            e.material = 0;
            e.vertexCount = 0;
            if (chance(0.5f))
                e.rect = Rectf(0, 0, 0, 0);
        }
        if (chance(0.01f))
        {
            const float inf = std::numeric_limits<float>::infinity();
            const float nan = std::numeric_limits<float>::quiet_NaN();
            const float odd[] = {inf, -inf, nan, -50.0f, 1e30f, -1e30f};
            // The modulo keeps the index valid even if the float draw comes out as exactly 1.
            const float value = odd[size_t(unit(rng) * 6.0f) % 6];
            switch (int(unit(rng) * 4.0f))
            {
            case 0: e.rect.x = value; break;
            case 1: e.rect.y = value; break;
            case 2: e.rect.width = value; break;
            default: e.rect.height = value; break;
            }
        }
    }
    return elements;
}

TEST(CanvasBatchOrderTest, TheIndexedSearchGivesThePlainScansOrder)
{
    // The fixed seed repeats the same layouts on each run, so a failure can be reproduced; the one
    // generator is shared, so every round gets different ones.
    std::mt19937 rng(20261219);
    const Shape shapes[] = {Shape::Lattice, Shape::Scattered, Shape::Rows, Shape::Stacked};
    // 64 elements fill exactly one line of the Rows shape, and 65 start a second.
    const int counts[] = {3, 40, 64, 65, 200, 1000, 3000};
    int layouts = 0;
    for (int round = 0; round < 12; ++round)
        for (Shape shape : shapes)
            for (int count : counts)
            {
                const std::vector<CanvasElement> elements = Layout(rng, shape, count);
                const std::vector<CanvasElement> expected = PlainScan(elements).Sort();
                std::vector<CanvasElement> out(elements.size());
                const int written = SortCanvasElements(elements.data(), count, out.data());
                // Checked before the element comparison, which indexes both lists up to written.
                ASSERT_EQ(written, static_cast<int>(expected.size())) << int(shape) << " " << count << " " << round;
                for (int i = 0; i < written; ++i)
                    ASSERT_EQ(out[size_t(i)].localMin.x, expected[size_t(i)].localMin.x)
                        << "at " << i << ", shape " << int(shape) << ", " << count << " elements, round " << round;
                ++layouts;
            }
    // Confirms that all 336 combinations were really compared.
    EXPECT_EQ(layouts, 12 * 4 * 7);
}
} // namespace
