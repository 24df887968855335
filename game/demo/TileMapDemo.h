#pragma once
// The tile map bundle's script, on the map. At start it logs each built layer
// object with its chunk objects ("<root>/<layer>: <chunks in child order>");
// two seconds in it paints tile (10, 6) of the "Decor" layer with the "water"
// sprite, rebuilds the map (only that tile's chunk) and logs "Set tile (10, 6) water".
#include "api/Behaviours.h"
#include "objrt/prelude.h"

namespace game
{
class TileMapDemo : public VantaEngine::RiziBehaviour
{
    OBJRT_CLASS(TileMapDemo, VantaEngine::RiziBehaviour)

public:
    void ctor()
    {
        m_Done = false;
        VantaEngine::RiziBehaviour::ctor();
    }
    void Start();
    void Update();

    bool m_Done;
};
} // namespace game
