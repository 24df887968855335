/*
 * Hands the class registry the callbacks for this group of render classes: one that registers the
 * class and, where there is work to do, one that sets it up and one that cleans it up.
 * RegisterRenderExtrasClasses passes function pointers, so the set-up steps are left for the
 * registry to run. A class with nothing to set up or clean up passes null in that place.
 */
#include "runtime/render/RenderExtras.h"

#include "runtime/objects/Object.h"
#include "runtime/render/GUITexture.h"
#include "runtime/render/Halo.h"
#include "runtime/render/LensFlare.h"
#include "runtime/render/LineRenderer.h"
#include "runtime/render/TrailRenderer.h"
#include "runtime/render/WindZone.h"
#include "runtime/serialize/RenamedFieldTable.h"

namespace
{
// The flare classes' shared set-up hangs on LensFlare's registration, paired there with
// CleanupFlareClasses, which is why Flare and FlareLayer pass null for both.
void InitLensFlareClass()
{
    LensFlare::InitClass();
    InitFlareClasses();
}

// Data stored under the line renderer's older field name loads into the new one.
void InitLineRendererClass()
{
    RegisterRenamedField("LineRenderer", "m_WorldSpace", "m_UseWorldSpace");
}

// A halo's initialisation only registers message handlers, which go with the message
// table: its clean-up has nothing to do.
void CleanupHaloClass() {}
} // namespace

void RegisterRenderExtrasClasses()
{
    RegisterClassCallbacks(LineRenderer::kClassID, &LineRenderer::RegisterClass, &InitLineRendererClass, nullptr,
                           nullptr);
    RegisterClassCallbacks(TrailRenderer::kClassID, &TrailRenderer::RegisterClass, &TrailRenderer::InitClass, nullptr,
                           nullptr);
    RegisterClassCallbacks(GUITexture::kClassID, &GUITexture::RegisterClass, &GUITexture::InitClass, nullptr,
                           &GUITexture::CleanupClass);
    RegisterClassCallbacks(Flare::kClassID, &Flare::RegisterClass, nullptr, nullptr, nullptr);
    RegisterClassCallbacks(LensFlare::kClassID, &LensFlare::RegisterClass, &InitLensFlareClass, nullptr,
                           &CleanupFlareClasses);
    RegisterClassCallbacks(FlareLayer::kClassID, &FlareLayer::RegisterClass, nullptr, nullptr, nullptr);
    RegisterClassCallbacks(Halo::kClassID, &Halo::RegisterClass, &Halo::InitClass, nullptr, &CleanupHaloClass);
    RegisterClassCallbacks(HaloLayer::kClassID, &HaloLayer::RegisterClass, nullptr, nullptr, nullptr);
    RegisterClassCallbacks(HaloManager::kClassID, &HaloManager::RegisterClass, nullptr, nullptr, nullptr);
    // WindZone brings its own registration function, so its callbacks are not listed here.
    RegisterWindZoneClass();
}
