#pragma once
// The close button of a layer whose screen is not built yet: a click closes the layer it
// belongs to, the topmost popup when it is that layer, a placed layer by its name, and
// otherwise the layer's root object.
#include "api/Behaviours.h"

namespace game
{
class LayerCloseButton : public VantaEngine::RiziBehaviour
{
    OBJRT_CLASS(LayerCloseButton, VantaEngine::RiziBehaviour)

public:
    void ctor() { VantaEngine::RiziBehaviour::ctor(); }
    void OnCloseClicked();
};
}
