#include "runtime/terrain/TerrainRenderer.h"

#include "runtime/terrain/TerrainData.h"

TerrainData* TerrainRenderer::GetTerrainData() const
{
    return PPtr<TerrainData>::FromInstanceID(m_TerrainData).Get();
}

// The patch quadtree and its draws come with the terrain's drawing; until then a
// terrain renderer draws nothing.
void TerrainRenderer::SetupLevelOfDetail(Camera&, int, float, float)
{
}

void TerrainRenderer::EnforceNeighborLevels()
{
}

void TerrainRenderer::Render(Camera&, int, bool, Vanta::Material*)
{
}

void TerrainRenderer::ReloadPrecomputedError()
{
}

void TerrainRenderer::ReloadBounds()
{
}

void TerrainRenderer::ReloadHeightmap()
{
}

void TerrainRenderer::UnloadFromGfxDevice()
{
}

void TerrainRenderer::ReloadToGfxDevice()
{
}
