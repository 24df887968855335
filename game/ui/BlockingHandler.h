#pragma once
// The blocking overlay shown while a screen waits for the game server: a text
// under the overlay's label, set by the popup service.
#include "api/Behaviours.h"
#include "game/widgets/UILabel.h"

namespace game
{
class BlockingHandler : public VantaEngine::RiziBehaviour
{
    OBJRT_CLASS(BlockingHandler, VantaEngine::RiziBehaviour)

public:
    objrt::Ref<UILabel> m_label;

    // The label shows the text (nothing without a label).
    void SetText(objrt::Ref<System::String> text)
    {
        if (VantaEngine::Object::op_Implicit(m_label))
            m_label->set_text(text);
    }
};
}
