#pragma once
// The state-object cache every device keeps per descriptor kind: one object per
// distinct descriptor (compared byte-wise as raw memory), created on
// first request, owned by the cache and never evicted, so callers may compare states
// by pointer.
#include "runtime/gfx/device/GfxDeviceTypes.h"

#include <map>
#include <memory>
#include <cstring>
#include <type_traits>
#include <utility>

// Descriptors are keys as raw memory: two descriptors are the same state exactly when
// their bytes are equal. A float member compared by value would make a NaN equal to
// every other descriptor and break the map's ordering; byte order has no such holes.
// Every descriptor spells its padding out as zero-initialised members, so no byte of
// a key is indeterminate.
template <class Desc>
constexpr bool kRenderStateDescIsPlainBytes = std::is_trivially_copyable_v<Desc> && std::is_standard_layout_v<Desc>;

struct RenderStateDescLess
{
    template <class Desc>
    bool operator()(const Desc& a, const Desc& b) const
    {
        static_assert(kRenderStateDescIsPlainBytes<Desc>, "descriptors are compared as raw memory");
        return std::memcmp(&a, &b, sizeof(Desc)) < 0;
    }
};
static_assert(sizeof(BlendStateDesc) == 9 * 4 && sizeof(DepthStateDesc) == 2 * 4 &&
                  sizeof(StencilStateDesc) == 9 * 4 && sizeof(RasterStateDesc) == 3 * 4,
              "descriptors have no padding the compiler adds");

// State must be constructible from its descriptor's copy as the first member
// (`State{desc}`), or the device passes its own factory.
template <class Desc, class State>
class RenderStateCache
{
public:
    // The object of the descriptor; `create(desc)` builds a new one (returning a
    // std::unique_ptr<State>) the first time it is asked for.
    template <class Create>
    const State* Get(const Desc& desc, Create&& create)
    {
        auto it = m_States.find(desc);
        if (it != m_States.end())
            return it->second.get();
        std::unique_ptr<State> state = create(desc);
        if (!state)
            return nullptr; // a device that cannot build the state is asked again next time
        const State* result = state.get();
        m_States.emplace(desc, std::move(state));
        return result;
    }
    const State* Get(const Desc& desc)
    {
        return Get(desc, [](const Desc& d) { return std::unique_ptr<State>(new State{d}); });
    }

    size_t Size() const { return m_States.size(); }

private:
    std::map<Desc, std::unique_ptr<State>, RenderStateDescLess> m_States;
};

// The four caches of a device.
template <class Blend = DeviceBlendState, class Depth = DeviceDepthState, class Stencil = DeviceStencilState,
          class Raster = DeviceRasterState>
struct RenderStateCaches
{
    RenderStateCache<BlendStateDesc, Blend> blend;
    RenderStateCache<DepthStateDesc, Depth> depth;
    RenderStateCache<StencilStateDesc, Stencil> stencil;
    RenderStateCache<RasterStateDesc, Raster> raster;
};
