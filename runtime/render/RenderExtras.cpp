#include "runtime/render/RenderExtras.h"

#include "runtime/objects/Object.h"
#include "runtime/render/GUITexture.h"
#include "runtime/render/LineRenderer.h"
#include "runtime/render/TrailRenderer.h"

void RegisterRenderExtrasClasses()
{
    RegisterClassCallbacks(LineRenderer::kClassID, &LineRenderer::RegisterClass, nullptr, nullptr, nullptr);
    RegisterClassCallbacks(TrailRenderer::kClassID, &TrailRenderer::RegisterClass, &TrailRenderer::InitClass, nullptr,
                           nullptr);
    RegisterClassCallbacks(GUITexture::kClassID, &GUITexture::RegisterClass, &GUITexture::InitClass, nullptr,
                           &GUITexture::CleanupClass);
}
