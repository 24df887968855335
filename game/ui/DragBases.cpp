/*
 * Gives each draggable entry its pair of colours and describes both list bases to the managed
 * runtime. The C++ virtual methods have empty bodies, while the registration marks the classes and
 * these handlers abstract, so the concrete classes supply the behaviour.
 */
#include "game/ui/DragBases.h"

#include "game/ui/lists/DList.h"
#include "game/widgets/UILabel.h"
#include "game/widgets/UISprite.h"

namespace game
{
void DDragContent::ctor()
{
    VantaEngine::RiziBehaviour::ctor();
    // Each entry makes its own array, so changing a colour in one does not touch the others. Index
    // 0 is the grey look and index 1 the white.
    m_color = objrt::Array<VantaEngine::Color>::New(2);
    (*m_color)[0] = VantaEngine::Color(0.5f, 0.5f, 0.5f, 1.0f);
    (*m_color)[1] = VantaEngine::Color(1.0f, 1.0f, 1.0f, 1.0f);
}
}

using namespace objrt::attrs;

OBJRT_REGISTER(game::DDragContent, "", "DDragContent")
{
    using T = game::DDragContent;
    c.Abstract();
    c.Field("m_dsl", &T::m_dsl, Public);
    c.Field("m_label", &T::m_label, Public);
    c.Field("m_sprite", &T::m_sprite, Public);
    c.Field("m_color", &T::m_color, Public);
    c.Ctor(&T::ctor);
    c.Property("Image", &T::get_Image, &T::set_Image, Public);
    c.Method("OnPress", &T::OnPress, Public | Virtual | Abstract);
    c.Method("OnDrag", &T::OnDrag, Public | Virtual | Abstract);
}

OBJRT_REGISTER(game::DControlListener, "", "DControlListener")
{
    using T = game::DControlListener;
    c.Abstract();
    c.Method("OnEnable", &T::OnEnable, Family | Virtual | Abstract);
    c.Method("OnDisable", &T::OnDisable, Family | Virtual | Abstract);
    c.Method("OnSelection", &T::OnSelection, Public | Virtual | Abstract);
    c.Method("OnDeselection", &T::OnDeselection, Public | Virtual | Abstract);
    c.Method("OnDrag", &T::OnDrag, Public | Virtual | Abstract);
}
