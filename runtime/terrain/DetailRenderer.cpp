#include "runtime/terrain/DetailRenderer.h"

// Detail patches come with the terrain's details; until then a detail renderer draws nothing.
void DetailRenderer::Render(Camera&, float, int, float, bool)
{
}

void DetailRenderer::ReloadAllDetails()
{
}

void DetailRenderer::RemoveDirtyDetails()
{
}
