#pragma once
// The state-object cache every device keeps per descriptor kind: one object per
// distinct descriptor (compared member by member in declaration order), created on
// first request, owned by the cache and never evicted, so callers may compare states
// by pointer.
#include "runtime/gfx/device/GfxDeviceTypes.h"

#include <map>
#include <memory>
#include <tuple>
#include <utility>

struct RenderStateDescLess
{
    bool operator()(const BlendStateDesc& a, const BlendStateDesc& b) const
    {
        return std::tie(a.srcBlend, a.dstBlend, a.srcBlendAlpha, a.dstBlendAlpha, a.blendOp, a.blendOpAlpha,
                        a.renderTargetWriteMask, a.alphaTest, a.alphaToMask) <
               std::tie(b.srcBlend, b.dstBlend, b.srcBlendAlpha, b.dstBlendAlpha, b.blendOp, b.blendOpAlpha,
                        b.renderTargetWriteMask, b.alphaTest, b.alphaToMask);
    }
    bool operator()(const DepthStateDesc& a, const DepthStateDesc& b) const
    {
        return std::tie(a.depthWrite, a.depthFunc) < std::tie(b.depthWrite, b.depthFunc);
    }
    bool operator()(const StencilStateDesc& a, const StencilStateDesc& b) const
    {
        return std::tie(a.stencilEnable, a.readMask, a.writeMask, a.stencilFuncFront, a.stencilPassOpFront,
                        a.stencilFailOpFront, a.stencilZFailOpFront, a.stencilFuncBack, a.stencilPassOpBack,
                        a.stencilFailOpBack, a.stencilZFailOpBack) <
               std::tie(b.stencilEnable, b.readMask, b.writeMask, b.stencilFuncFront, b.stencilPassOpFront,
                        b.stencilFailOpFront, b.stencilZFailOpFront, b.stencilFuncBack, b.stencilPassOpBack,
                        b.stencilFailOpBack, b.stencilZFailOpBack);
    }
    bool operator()(const RasterStateDesc& a, const RasterStateDesc& b) const
    {
        return std::tie(a.cullMode, a.depthBias, a.slopeScaledDepthBias) <
               std::tie(b.cullMode, b.depthBias, b.slopeScaledDepthBias);
    }
};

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
