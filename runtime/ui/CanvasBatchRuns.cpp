#include "runtime/ui/CanvasBatchRuns.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <vector>

namespace
{
struct ElementLayer
{
    int32_t index;
    int32_t layer; // -1: left out
};

// A window of consecutive input elements that later elements are tested against.
struct ElementGroup
{
    // The members' indices: memberCount entries of the sorter's member list from
    // firstMember (a group's members are listed together, as it is the last group
    // while it grows).
    int32_t firstMember = 0;
    int32_t memberCount = 0;
    int32_t maxOrder = 0;
    Rectf bounds{0.0f, 0.0f, 0.0f, 0.0f};
    bool mixed = false; // a member differs from the first in material or texture
};

// Rectangles that only touch overlap.
bool Overlaps(const Rectf& a, const Rectf& b)
{
    return !(a.x + a.width < b.x || b.x + b.width < a.x || a.y + a.height < b.y || b.y + b.height < a.y);
}

bool Compatible(const CanvasElement& k, const CanvasElement& m)
{
    return k.material == m.material && k.texture == m.texture && !k.nestedCanvas;
}

Rectf Union(const Rectf& a, const Rectf& b)
{
    float minX = std::min(a.x, b.x), minY = std::min(a.y, b.y);
    float maxX = std::max(a.x + a.width, b.x + b.width), maxY = std::max(a.y + a.height, b.y + b.height);
    return Rectf(minX, minY, maxX - minX, maxY - minY);
}

// The closed groups (every group but the last) by the cells of a uniform grid that
// their bounds cover, so that an element meets only the groups whose bounds may
// overlap its rectangle. A cell range comes from the same float ends the overlap test
// compares (x and x + width, y and y + height) through a monotonic map onto the
// cells, clamped at the grid's edges: two rectangles that overlap always share a
// cell, so the candidates hold every group the backward scan could stop at. Groups
// with a NaN end or bounds over much of the grid (a nested canvas's cover-all bounds)
// are candidates for every element; an element with a NaN end or a rectangle over much
// of the grid is tested against every group.
class GroupGrid
{
public:
    // Spans the finite rectangles of the elements; small canvases are not indexed.
    void Setup(const CanvasElement* elements, int count)
    {
        m_Enabled = false;
        if (count < kMinElements)
            return;
        double minX = HUGE_VAL, minY = HUGE_VAL, maxX = -HUGE_VAL, maxY = -HUGE_VAL;
        for (int i = 0; i < count; ++i)
        {
            const Rectf& r = elements[i].rect;
            const float ends[4] = {r.x, r.x + r.width, r.y, r.y + r.height};
            if (!std::isfinite(ends[0]) || !std::isfinite(ends[1]) || !std::isfinite(ends[2]) ||
                !std::isfinite(ends[3]))
                continue;
            minX = std::min({minX, double(ends[0]), double(ends[1])});
            maxX = std::max({maxX, double(ends[0]), double(ends[1])});
            minY = std::min({minY, double(ends[2]), double(ends[3])});
            maxY = std::max({maxY, double(ends[2]), double(ends[3])});
        }
        if (!(minX <= maxX && minY <= maxY))
            return;
        const double width = std::max(maxX - minX, 1e-6), height = std::max(maxY - minY, 1e-6);
        // About one cell per element, shaped like the canvas's extent.
        const double target = std::min(double(count), double(kMaxCells));
        m_CellsX = static_cast<int>(std::clamp(std::round(std::sqrt(target * width / height)), 1.0, double(kMaxSide)));
        m_CellsY = static_cast<int>(std::clamp(std::round(target / m_CellsX), 1.0, double(kMaxSide)));
        m_OriginX = minX;
        m_OriginY = minY;
        m_ScaleX = m_CellsX / width;
        m_ScaleY = m_CellsY / height;
        m_Heads.assign(size_t(m_CellsX) * size_t(m_CellsY), -1);
        m_Entries.clear();
        m_Unindexed.clear();
        m_Enabled = true;
    }
    bool Enabled() const { return m_Enabled; }

    void Add(int32_t groupIndex, const Rectf& bounds)
    {
        CellRange range;
        if (!Range(bounds, range) || range.Area() > LargeArea())
        {
            m_Unindexed.push_back(groupIndex);
            return;
        }
        for (int y = range.y0; y <= range.y1; ++y)
            for (int x = range.x0; x <= range.x1; ++x)
            {
                int32_t& head = m_Heads[size_t(y) * size_t(m_CellsX) + size_t(x)];
                m_Entries.push_back(Entry{groupIndex, head});
                head = static_cast<int32_t>(m_Entries.size() - 1);
            }
    }

    // Calls visit(group) for the closed groups whose bounds may overlap the rectangle,
    // from the last backwards, until it answers true; false when the rectangle must be
    // tested against every group instead. Each cell lists its groups last first, so the
    // cells' lists merge into one descending sequence and the search stops where the
    // backward scan would.
    template <class Visit>
    bool Search(const Rectf& rect, Visit&& visit)
    {
        CellRange range;
        if (!Range(rect, range) || range.Area() > LargeArea())
            return false;
        m_Cursors.clear();
        for (int y = range.y0; y <= range.y1; ++y)
            for (int x = range.x0; x <= range.x1; ++x)
            {
                const int32_t head = m_Heads[size_t(y) * size_t(m_CellsX) + size_t(x)];
                if (head >= 0)
                    m_Cursors.push_back(head);
            }
        size_t unindexed = m_Unindexed.size(); // ascending: read from the end
        for (;;)
        {
            int32_t next = -1;
            for (int32_t cursor : m_Cursors)
                if (cursor >= 0)
                    next = std::max(next, m_Entries[size_t(cursor)].group);
            if (unindexed > 0)
                next = std::max(next, m_Unindexed[unindexed - 1]);
            if (next < 0)
                return true;
            // A group listed in several cells is visited once.
            for (int32_t& cursor : m_Cursors)
                if (cursor >= 0 && m_Entries[size_t(cursor)].group == next)
                    cursor = m_Entries[size_t(cursor)].next;
            if (unindexed > 0 && m_Unindexed[unindexed - 1] == next)
                --unindexed;
            if (visit(next))
                return true;
        }
    }

private:
    static constexpr int kMinElements = 64;
    static constexpr int kMaxCells = 1 << 16;
    static constexpr int kMaxSide = 1024;

    struct Entry
    {
        int32_t group;
        int32_t next; // the entry of an earlier group in the same cell; -1 for none
    };
    struct CellRange
    {
        int x0, x1, y0, y1;
        int64_t Area() const { return int64_t(x1 - x0 + 1) * int64_t(y1 - y0 + 1); }
    };

    int64_t LargeArea() const { return std::max<int64_t>(64, int64_t(m_CellsX) * m_CellsY / 8); }

    static int Cell(float value, double origin, double scale, int cells)
    {
        const double t = std::clamp((double(value) - origin) * scale, 0.0, double(cells - 1));
        return static_cast<int>(t);
    }
    bool Range(const Rectf& r, CellRange& range) const
    {
        const float x0 = r.x, x1 = r.x + r.width, y0 = r.y, y1 = r.y + r.height;
        if (std::isnan(x0) || std::isnan(x1) || std::isnan(y0) || std::isnan(y1))
            return false;
        const int cx0 = Cell(x0, m_OriginX, m_ScaleX, m_CellsX), cx1 = Cell(x1, m_OriginX, m_ScaleX, m_CellsX);
        const int cy0 = Cell(y0, m_OriginY, m_ScaleY, m_CellsY), cy1 = Cell(y1, m_OriginY, m_ScaleY, m_CellsY);
        range = CellRange{std::min(cx0, cx1), std::max(cx0, cx1), std::min(cy0, cy1), std::max(cy0, cy1)};
        return true;
    }

    bool m_Enabled = false;
    int m_CellsX = 1, m_CellsY = 1;
    double m_OriginX = 0.0, m_OriginY = 0.0, m_ScaleX = 1.0, m_ScaleY = 1.0;
    std::vector<int32_t> m_Heads;
    std::vector<Entry> m_Entries;
    std::vector<int32_t> m_Unindexed;
    std::vector<int32_t> m_Cursors; // per cell of a search: its next entry, -1 past the end
};

class ElementSorter
{
public:
    ElementSorter(const CanvasElement* elements, int count) : m_Elements(elements), m_Layers(kMemTempAlloc)
    {
        m_Layers.Resize(static_cast<uint32_t>(count), ElementLayer{0, 0});
        m_Members.reserve(size_t(count));
        m_Grid.Setup(elements, count);
    }

    int Sort(CanvasElement* out, int count)
    {
        for (int i = 0; i < count;)
        {
            if (!AssignLayer(i))
            {
                ++i;
                continue;
            }
            const CanvasElement& first = m_Elements[i];
            // The group that was last is closed now: later elements find it in the grid.
            if (m_Grid.Enabled() && !m_Groups.empty())
                m_Grid.Add(static_cast<int32_t>(m_Groups.size() - 1), m_Groups.back().bounds);
            ElementGroup& group = m_Groups.emplace_back();
            group.firstMember = static_cast<int32_t>(m_Members.size());
            AddMember(group, i);
            group.maxOrder = first.order;
            group.bounds = first.rect;
            if (first.nestedCanvas)
            {
                // A nested canvas covers everything: later elements stay behind it.
                group.bounds = Rectf(-FLT_MAX / 2.0f, -FLT_MAX / 2.0f, FLT_MAX, FLT_MAX);
                ++i;
                continue;
            }
            int consumed = 0;
            for (int k = i + 1; k < count; ++k)
            {
                if (group.mixed && group.memberCount == 8)
                    break;
                if (!Compatible(m_Elements[k], first))
                {
                    if (group.memberCount > 7)
                        break;
                    group.mixed = true;
                }
                if (AssignLayer(k))
                {
                    AddMember(group, k);
                    group.maxOrder = std::max(group.maxOrder, m_Elements[k].order);
                    group.bounds = Union(group.bounds, m_Elements[k].rect);
                }
                // Examined elements are consumed whether or not they joined.
                ++consumed;
            }
            i += consumed + 1;
        }

        // The records stand in index order: when no layer falls, they are sorted already.
        const auto byLayerThenIndex = [](const ElementLayer& a, const ElementLayer& b) {
            return a.layer != b.layer ? a.layer < b.layer : a.index < b.index;
        };
        if (!std::is_sorted(m_Layers.begin(), m_Layers.end(), byLayerThenIndex))
            std::sort(m_Layers.begin(), m_Layers.end(), byLayerThenIndex);
        int written = 0;
        for (const ElementLayer& entry : m_Layers)
            if (entry.layer != -1)
                out[written++] = m_Elements[entry.index];
        return written;
    }

private:
    void AddMember(ElementGroup& group, int32_t k)
    {
        m_Members.push_back(k);
        ++group.memberCount;
    }

    bool AssignLayer(int k)
    {
        ElementLayer& record = m_Layers[static_cast<uint32_t>(k)];
        record.index = k;
        const CanvasElement& element = m_Elements[k];
        if ((element.vertexCount == 0 || element.material == 0) && !element.nestedCanvas)
        {
            record.layer = -1;
            return false;
        }
        record.layer = 0;
        const int last = static_cast<int>(m_Groups.size()) - 1;
        if (last < 0)
            return true;
        // The last group is still open; it is searched only once it is mixed.
        if (m_Groups[size_t(last)].mixed)
        {
            const int d = ObstacleLayer(m_Groups[size_t(last)], k);
            if (d >= 0)
            {
                record.layer = d + 1;
                return true;
            }
        }
        // The closed groups from the last backwards: the first obstacle decides.
        if (m_Grid.Enabled() && m_Grid.Search(element.rect, [&](int32_t g) {
                const int d = ObstacleLayer(m_Groups[size_t(g)], k);
                if (d < 0)
                    return false;
                record.layer = d + 1;
                return true;
            }))
            return true;
        for (int g = last - 1; g >= 0; --g)
        {
            const int d = ObstacleLayer(m_Groups[size_t(g)], k);
            if (d >= 0)
            {
                record.layer = d + 1;
                break;
            }
        }
        return true;
    }

    int ObstacleLayer(const ElementGroup& group, int k) const
    {
        const CanvasElement& element = m_Elements[k];
        if (!Overlaps(group.bounds, element.rect))
            return -1;
        if (!group.mixed)
        {
            int first = m_Members[size_t(group.firstMember)];
            if (first == k || Compatible(element, m_Elements[first]))
                return -1;
        }
        const int32_t* members = m_Members.data() + group.firstMember;
        for (int32_t j = 0; j < group.memberCount; ++j)
            if (Overlaps(m_Elements[members[j]].rect, element.rect))
                return group.maxOrder;
        return -1;
    }

    const CanvasElement* m_Elements;
    DynamicArray<ElementLayer> m_Layers;
    std::vector<ElementGroup> m_Groups;
    std::vector<int32_t> m_Members;
    GroupGrid m_Grid;
};
}

int SortCanvasElements(const CanvasElement* elements, int count, CanvasElement* out)
{
    if (count <= 0)
        return 0;
    ElementSorter sorter(elements, count);
    return sorter.Sort(out, count);
}

void BuildBatchRuns(const CanvasElement* first, const CanvasElement* last, DynamicArray<BatchRun>& runs)
{
    for (const CanvasElement* p = first; p != last;)
    {
        BatchRun run;
        run.first = p;
        if (p->nestedCanvas)
        {
            run.elementCount = 1;
            run.batchable = false;
        }
        else
        {
            const CanvasElement* q = p;
            while (q != last && !q->nestedCanvas && q->material == p->material && q->texture == p->texture)
            {
                run.vertexCount += q->vertexCount;
                ++q;
            }
            run.elementCount = static_cast<int32_t>(q - p);
            run.batchable = true;
        }
        runs.PushBack(run);
        p += run.elementCount;
    }
}
