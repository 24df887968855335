// Baked occlusion data from a level: the bytes load as a tome (unusable data gives an
// unusable tome, never a fault); a usable tome answers a camera's visibility, a box test
// and the shadow-caster queries without reading or writing out of bounds.
#include "platform/occlusion/OcclusionKit.h"

#include <cstdint>
#include <new>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    occlusion::Tome* tome = occlusion::LoadTome(data, size);
    if (occlusion::GetTomeStatus(tome) == occlusion::kTomeValid)
    {
        const int objects = occlusion::GetTomeObjectCount(tome);
        for (int i = 0; i < occlusion::GetTomeGateCount(tome); ++i)
            occlusion::GetTomeGateUserNumber(tome, i);
        alignas(16) static uint8_t queryBuffer[102400];
        occlusion::Query* query = occlusion::CreateQuery(tome, queryBuffer, sizeof queryBuffer);
        if (!query)
            __builtin_trap(); // a usable tome always fits the engine's buffer
        // A perspective camera at the origin looking down +z, 90 degrees, near 0.3.
        occlusion::Camera camera;
        const float m[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1.006f, 1, 0, 0, -0.6018f, 0};
        for (int i = 0; i < 16; ++i)
            camera.worldToClip[i] = m[i];
        const float plane[1][4] = {{0, 1, 0, 5}};
        camera.extraPlanes = plane;
        camera.extraPlaneCount = 1;
        std::vector<int> visible(static_cast<size_t>(objects));
        occlusion::IndexList list{visible.data(), objects, 0};
        occlusion::QueryVisibility(query, occlusion::kQueryOccluders, list, camera);
        for (int k = 0; k < list.size; ++k)
            if (visible[static_cast<size_t>(k)] < 0 || visible[static_cast<size_t>(k)] >= objects)
                __builtin_trap();
        const float box[1][6] = {{-1, -1, 2, 1, 1, 3}};
        occlusion::IsBoxVisible(query, box[0], box[0] + 3);
        alignas(16) static uint8_t work[40975];
        const float light[3] = {0.3f, -1, 0.2f};
        const int seenBox = 0;
        const occlusion::ShadowCullState* state = occlusion::CreateShadowCullState(
            work, sizeof work, query, light, visible.data(), list.size, box, 1, &seenBox, 1);
        std::vector<int> out(static_cast<size_t>(objects) + 1);
        occlusion::QueryShadowBakedCasters(state, out.data(), objects);
        occlusion::QueryShadowBoxCasters(state, out.data(), 1);
        occlusion::DestroyQuery(query);
    }
    occlusion::ReleaseTome(tome);
    return 0;
}
