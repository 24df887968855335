#pragma once
// A colour follower (changealpha_morva): while enabled, makes the first 2D sprite
// and the first bitmap text mesh in its object or below take the colour and the
// scale held in its public fields, which an animation may drive.
#include "api/Behaviours.h"
#include "api/values/Color.h"
#include "api/values/Vector.h"

namespace game
{
class sk2dBaseSprite;
class sk2dTextMesh;

class changealpha_morva : public VantaEngine::RiziBehaviour
{
    OBJRT_CLASS(changealpha_morva, VantaEngine::RiziBehaviour)

public:
    VantaEngine::Color m_color;
    VantaEngine::Vector3 m_scale;
    objrt::Ref<sk2dBaseSprite> m_sprite;
    objrt::Ref<sk2dTextMesh> m_textMesh;

    void ctor();
    // Finds the sprite and the text mesh and takes their colour (the text
    // mesh's when both exist).
    void Start();
    void Update() { DoUpdate(); }
    // Writes the colour and scale where they differ, and rebuilds the text mesh.
    void DoUpdate();
};
}
