/*
 * Pushes a held colour and scale onto a sprite and a text mesh that are looked up once, in Start.
 * Start also seeds the colour from what it finds, but not the scale, which begins at one on each
 * axis. Update then calls DoUpdate, which compares before it writes, so a frame without a change
 * calls no setter.
 */
#include "game/battle/data/ChangeAlpha.h"

#include "api/GameObject.h"
#include "game/sprites/sk2dBaseSprite.h"
#include "game/sprites/sk2dTextMesh.h"

namespace game
{
void changealpha_morva::ctor()
{
    VantaEngine::RiziBehaviour::ctor();
    m_color = VantaEngine::Color(1.0f, 1.0f, 1.0f, 1.0f);
    m_scale = VantaEngine::Vector3(1.0f, 1.0f, 1.0f);
}

void changealpha_morva::Start()
{
    // Either lookup may find nothing, and DoUpdate skips the missing one. A component added later
    // isn't picked up, as the search isn't repeated.
    m_sprite = get_gameObject()->GetComponentInChildren<sk2dBaseSprite>();
    m_textMesh = get_gameObject()->GetComponentInChildren<sk2dTextMesh>();
    if (m_sprite)
        m_color = m_sprite->get_color();
    if (m_textMesh)
        m_color = m_textMesh->get_color();
}

void changealpha_morva::DoUpdate()
{
    if (m_sprite && (m_sprite->get_color() != m_color || m_sprite->get_scale() != m_scale))
    {
        m_sprite->set_color(m_color);
        m_sprite->set_scale(m_scale);
    }
    if (m_textMesh)
    {
        // Both comparisons are made before either write, so that one Commit covers a change of
        // colour, of scale or of both.
        const bool colorDiffers = m_textMesh->get_color() != m_color;
        const bool scaleDiffers = m_textMesh->get_scale() != m_scale;
        if (colorDiffers)
            m_textMesh->set_color(m_color);
        if (scaleDiffers)
            m_textMesh->set_scale(m_scale);
        if (colorDiffers || scaleDiffers)
            m_textMesh->Commit();
    }
}
}

using namespace objrt::attrs;

OBJRT_REGISTER(game::changealpha_morva, "", "changealpha_morva")
{
    using T = game::changealpha_morva;
    c.Field("m_color", &T::m_color, Public);
    c.Field("m_scale", &T::m_scale, Public);
    c.Field("m_sprite", &T::m_sprite, Private);
    c.Field("m_textMesh", &T::m_textMesh, Private);
    c.Ctor(&T::ctor);
    c.Method("Start", &T::Start, Private);
    c.Method("Update", &T::Update, Private);
    c.Method("DoUpdate", &T::DoUpdate, Public);
}
