#include "runtime/ui/CanvasBatchRuns.h"

#include <algorithm>
#include <cfloat>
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
    std::vector<int32_t> members;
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

class ElementSorter
{
public:
    ElementSorter(const CanvasElement* elements, int count) : m_Elements(elements), m_Layers(kMemTempAlloc)
    {
        m_Layers.Resize(static_cast<uint32_t>(count), ElementLayer{0, 0});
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
            ElementGroup& group = m_Groups.emplace_back();
            group.members.push_back(i);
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
                if (group.mixed && group.members.size() == 8)
                    break;
                if (!Compatible(m_Elements[k], first))
                {
                    if (group.members.size() > 7)
                        break;
                    group.mixed = true;
                }
                if (AssignLayer(k))
                {
                    group.members.push_back(k);
                    group.maxOrder = std::max(group.maxOrder, m_Elements[k].order);
                    group.bounds = Union(group.bounds, m_Elements[k].rect);
                }
                // Examined elements are consumed whether or not they joined.
                ++consumed;
            }
            i += consumed + 1;
        }

        std::sort(m_Layers.begin(), m_Layers.end(), [](const ElementLayer& a, const ElementLayer& b) {
            return a.layer != b.layer ? a.layer < b.layer : a.index < b.index;
        });
        int written = 0;
        for (const ElementLayer& entry : m_Layers)
            if (entry.layer != -1)
                out[written++] = m_Elements[entry.index];
        return written;
    }

private:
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
        int last = static_cast<int>(m_Groups.size()) - 1;
        if (last >= 0 && !m_Groups[static_cast<size_t>(last)].mixed)
            --last;
        for (int g = last; g >= 0; --g)
        {
            int d = ObstacleLayer(m_Groups[static_cast<size_t>(g)], k);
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
            int first = group.members.front();
            if (first == k || Compatible(element, m_Elements[first]))
                return -1;
        }
        for (int32_t member : group.members)
            if (Overlaps(m_Elements[member].rect, element.rect))
                return group.maxOrder;
        return -1;
    }

    const CanvasElement* m_Elements;
    DynamicArray<ElementLayer> m_Layers;
    std::vector<ElementGroup> m_Groups;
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
