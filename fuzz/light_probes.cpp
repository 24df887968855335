// Light probe sets read from damaged or hostile bytes, then queried: the bytes are read
// as a stored LightProbes record, and what follows the record gives query positions
// (three floats each, at most 64). Every probe position, the midpoints of the cells'
// first edges and points far outside are queried too. Each position is looked up from
// no start cell, from cell 0, from the last cell and from a cell past the end, once
// without and once with a renderer whose cached cell carries over between queries, and
// once through the forward light choice's probe query with the set as the scene's.
// A cell outside [-1, count) or a cached cell outside the cells aborts.
//
// Input: the record, then the query floats (seeds: the unit tetrahedron and its outer
// cells, the demo's probes, and damaged forms of both).
#include "fuzz/support/Silence.h"
#include "runtime/core/files/Log.h"
#include "runtime/objects/ManagerSlots.h"
#include "runtime/objects/ObjectModelTestSupport.h"
#include "runtime/player/ObjectDestruction.h"
#include "runtime/player/PlayerStartup.h"
#include "runtime/render/Camera.h"
#include "runtime/render/MeshRenderer.h"
#include "runtime/render/lighting/LightProbes.h"
#include "runtime/render/lighting/LightmapSettings.h"
#include "runtime/serialize/SerializeTestSupport.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace
{
void Require(bool condition)
{
    if (!condition)
        std::abort();
}

template <class T>
T* Make()
{
    return static_cast<T*>(Object::Produce(T::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool s_Started = [] {
        AddClassRegistration(&RegisterRenderClasses);
        objects_test::StartObjectModel(&RegisterBuiltinClasses);
        vanta::fuzz::SilenceConsole();
        return true;
    }();
    (void)s_Started;

    LightProbes* probes = Make<LightProbes>();
    const size_t used = serialize_test::ReadFromBytes(*probes, std::vector<uint8_t>(data, data + size));

    std::vector<Vector3f> positions;
    for (size_t at = std::min(used, size); at + 12 <= size && positions.size() < 64; at += 12)
    {
        float xyz[3];
        std::memcpy(xyz, data + at, sizeof xyz);
        positions.emplace_back(xyz[0], xyz[1], xyz[2]);
    }
    const int probeCount = probes->GetProbeCount();
    for (int i = 0; i < probeCount && i < 64; ++i)
        positions.push_back(probes->m_BakedPositions[static_cast<uint32_t>(i)]);
    const int cells = probes->GetTetrahedronCount();
    for (int c = 0; c < cells && c < 64; ++c)
    {
        const Tetrahedron& tet = probes->m_Tetrahedra[static_cast<uint32_t>(c)];
        if (tet.indices[0] >= 0 && tet.indices[0] < probeCount && tet.indices[1] >= 0 && tet.indices[1] < probeCount)
            positions.push_back((probes->m_BakedPositions[static_cast<uint32_t>(tet.indices[0])] +
                                 probes->m_BakedPositions[static_cast<uint32_t>(tet.indices[1])]) *
                                0.5f);
    }
    positions.emplace_back(1e4f, -1e4f, 3e4f);
    positions.emplace_back(0.0f, 0.0f, 0.0f);

    MeshRenderer* renderer = Make<MeshRenderer>();
    renderer->SetUseLightProbes(true);
    LightmapSettings* settings = Make<LightmapSettings>();
    settings->SetLightProbes(probes);
    Object* savedSettings = GetManagerInSlot(kLightmapSettingsSlot);
    SetManagerInSlot(kLightmapSettingsSlot, settings);

    const int starts[] = {-1, 0, cells - 1, cells + 5};
    for (const Vector3f& position : positions)
    {
        for (int start : starts)
            for (Renderer* with : {static_cast<Renderer*>(nullptr), static_cast<Renderer*>(renderer)})
            {
                float sh[27];
                float weights[4];
                float t = 0.0f;
                int cell = start;
                probes->GetInterpolatedProbe(position, with, sh, cell, weights, t);
                Require(cell >= -1 && cell < std::max(cells, 0));
                const int cached = renderer->GetLightProbeTetrahedronHint();
                Require(cached >= -1 && cached < std::max(cells, 0));
            }
        float sh[27];
        GetRendererProbeSH(renderer, position, sh);
    }

    SetManagerInSlot(kLightmapSettingsSlot, savedSettings);
    DestroyObjectNow(settings);
    DestroyObjectNow(renderer);
    DestroyObjectNow(probes);
    return 0;
}
