/*
 * Holds four independent scene components that move or animate objects from values set on them.
 * One sends its object along a node path when startITween is called. One scrolls a texture every
 * frame, through either a widget or a mesh material. One shifts three layers in proportion to a
 * platform's x position, and one clones a particle object a random number of times after each
 * enable. They share no state and do not call one another.
 */
#include "game/ui/SceneComponents.h"

#include "api/Material.h"
#include "api/Transform.h"
#include "api/VantaObject.h"
#include "api/YieldInstructions.h"
#include "api/services/Random.h"
#include "api/services/Time.h"
#include "game/widgets/UITexture.h"
#include "game/base/Alive.h"

namespace game
{
namespace VE = VantaEngine;
using objrt::Ref;
using VE::Vector2;
using VE::Vector3;

namespace
{
}

void ITweenPathLocal::ctor()
{
    HashTweenPath::ctor();
    // Set after the base constructor, so nodes count as offsets from the object unless the flag is
    // changed later.
    m_isLocal = true;
}

void ITweenPathLocal::startITween()
{
    // A missing node list counts as empty; MoveTo is then still called, with a path of no points.
    const int32_t count = nodes ? nodes->get_Count() : 0;
    Ref<objrt::Array<Vector3>> path = objrt::Array<Vector3>::New(count);
    // The position is read once, so the path stays where it was built while the object moves along
    // it. With the object at (5, 0, 0), a local node (1, 2, 0) becomes (6, 2, 0). Only the
    // position is added: the object's rotation and scale do not affect the nodes.
    const Vector3 origin = m_isLocal ? get_transform()->get_position() : Vector3(0.0f, 0.0f, 0.0f);
    for (int32_t i = 0; i < count; ++i)
        (*path)[i] = m_isLocal ? nodes->get_Item(i) + origin : nodes->get_Item(i);
    // Names and values alternate in the argument list, so each name must stay directly before its
    // value.
    HashTween::MoveTo(get_gameObject(),
                      HashTween::HashOf("path", path, "easeType", m_easeType, "loopType", HashTween::LoopType::none,
                                        "time", m_duration, "delay", m_delay));
}

void KinectTextureScrolling::ctor()
{
    VE::RiziBehaviour::ctor();
    uvAnimationRate = Vector2(1.0f, 0.0f);
    m_speed = 0.005f;
    m_alpha = 1.0f;
    m_width = 1.0f;
    m_height = 1.0f;
}

void KinectTextureScrolling::Start()
{
    // Only the component for the current mode is fetched. Changing m_isTexture after Start does
    // not fetch the other one.
    if (m_isTexture)
        m_texture = GetComponent<UITexture>();
    else
        m_renderer = GetComponent<VE::MeshRenderer>();
}

void KinectTextureScrolling::Update()
{
    if (m_isTexture)
    {
        if (!Alive(m_texture))
            return;
        // m_speed reaches an axis only through its flag, so the two axes can be scrolled
        // separately.
        if (m_moveX)
            m_speedX = m_speed;
        if (m_moveY)
            m_speedY = m_speed;
        const float t = VE::Time::get_time();
        // The offset comes from the total time, not from a running sum: at speed 0.005 it is 0.5
        // after 100 seconds. A speed changed at run time therefore makes the texture jump; 0.01 at
        // that moment would give 1.0.
        m_texture->set_uvRect(VE::Rect(t * m_speedX, t * m_speedY, m_width, m_height));
        // Only the alpha is replaced, so a tint set elsewhere on the widget survives.
        VE::Color color = m_texture->get_color();
        color.a = m_alpha;
        m_texture->set_color(color);
        return;
    }
    if (!Alive(m_renderer))
        return;
    // Here the offset is summed frame by frame, so a changed rate carries on from the current
    // place. The default rate moves it by 1 along x each second. The sum advances even while the
    // material is missing.
    m_offset = m_offset + uvAnimationRate * VE::Time::get_deltaTime();
    Ref<VE::Material> material = m_renderer->get_material();
    if (!Alive(material))
        return;
    material->SetTextureOffset(System::String::NewUtf8("_MainTex"), m_offset);
    // Replaces the whole colour, alpha included; m_alpha plays no part in the mesh mode.
    material->set_color(m_color);
}

void ObjectMoveTogetherScript::ctor()
{
    VE::RiziBehaviour::ctor();
    // At 100 a layer moves exactly as far as the platform.
    m_Aurora = m_parallexBehind = m_parallexMid = m_parallexFront = 100.0f;
}

void ObjectMoveTogetherScript::Update()
{
    // The factors are percentages of the platform's x: at x 20, a factor of 50 puts a layer at 10,
    // and 0 holds it at 0. The layers' y and z are set to zero every frame. The platform and the
    // three clouds are used without a check, so they must be assigned.
    const float x = platform->get_transform()->get_position().x;
    Backcloud->get_transform()->set_position(Vector3(x / 100.0f * m_parallexBehind, 0.0f, 0.0f));
    Frontcloud->get_transform()->set_position(Vector3(x / 100.0f * m_parallexFront, 0.0f, 0.0f));
    Midcloud->get_transform()->set_position(Vector3(x / 100.0f * m_parallexMid, 0.0f, 0.0f));
}

void ParticleTrailController::OnEnable()
{
    // The number is drawn again at each enable, so bursts can differ in length.
    const int32_t count = VE::Random::Range(m_ParticleMin, m_ParticleMax);
    StartCoroutine(CreateParticleAfterTime(count));
}

objrt::Coro ParticleTrailController::CreateParticleAfterTime(int32_t count)
{
    // The first copy comes before any wait: a count of 3 with a delay of 0.5 creates copies at
    // about 0, 0.5 and 1 second. A count of zero or less creates none.
    for (int32_t i = 0; i < count; ++i)
    {
        CreateParticle();
        co_yield objrt::New<VE::WaitForSeconds>(m_delay);
    }
}

void ParticleTrailController::CreateParticle()
{
    Ref<VE::Transform> source = m_particleFX->get_transform();
    Ref<VE::GameObject> copy =
        VE::Object::Instantiate(m_particleFX, source->get_position(), source->get_rotation()).As<VE::GameObject>();
    Ref<VE::Transform> t = copy->get_transform();
    // The parent is set before the local scale and position, because those values are relative to
    // it; copied earlier, they would be measured against the wrong parent.
    t->set_parent(source->get_parent());
    t->set_localScale(source->get_localScale());
    t->set_localPosition(source->get_localPosition());
    // Lets the source object stay inactive as a template while its copies show.
    copy->SetActive(true);
}
}

using namespace objrt::attrs;

// The registered names are string literals, separate from the C++ members, so renaming a member
// does not rename its entry.
OBJRT_REGISTER(game::ITweenPathLocal, "", "ITweenPathLocal")
{
    using T = game::ITweenPathLocal;
    c.Field("m_duration", &T::m_duration, Public);
    c.Field("m_easeType", &T::m_easeType, Public);
    c.Field("m_isLocal", &T::m_isLocal, Public);
    c.Field("m_camera", &T::m_camera, Public);
    c.Field("m_delay", &T::m_delay, Public);
    c.Ctor(&T::ctor);
    c.Method("Awake", &T::Awake, Private);
    c.Method("startITween", &T::startITween, Public);
}

OBJRT_REGISTER(game::KinectTextureScrolling, "", "KinectTextureScrolling")
{
    using T = game::KinectTextureScrolling;
    c.Field("m_isTexture", &T::m_isTexture, Public);
    c.Field("uvAnimationRate", &T::uvAnimationRate, Public);
    c.Field("m_moveX", &T::m_moveX, Public);
    c.Field("m_moveY", &T::m_moveY, Public);
    c.Field("m_speed", &T::m_speed, Public);
    c.Field("m_alpha", &T::m_alpha, Public);
    c.Field("m_width", &T::m_width, Public);
    c.Field("m_height", &T::m_height, Public);
    c.Field("m_color", &T::m_color, Public);
    // Start fills one of these two references, depending on m_isTexture.
    c.Field("m_texture", &T::m_texture, Private);
    c.Field("m_renderer", &T::m_renderer, Private);
    c.Field("m_offset", &T::m_offset, Private);
    c.Field("m_speedX", &T::m_speedX, Private);
    c.Field("m_speedY", &T::m_speedY, Private);
    c.Field("m_scroll", &T::m_scroll, Private);
    c.Ctor(&T::ctor);
    c.Method("Start", &T::Start, Private);
    c.Method("Update", &T::Update, Private);
}

OBJRT_REGISTER(game::ObjectMoveTogetherScript, "", "ObjectMoveTogetherScript")
{
    using T = game::ObjectMoveTogetherScript;
    c.Field("platform", &T::platform, Public);
    c.Field("Backcloud", &T::Backcloud, Public);
    c.Field("Midcloud", &T::Midcloud, Public);
    c.Field("Frontcloud", &T::Frontcloud, Public);
    c.Field("Aurora", &T::Aurora, Public);
    c.Field("m_Aurora", &T::m_Aurora, Public);
    c.Field("m_parallexBehind", &T::m_parallexBehind, Public);
    c.Field("m_parallexMid", &T::m_parallexMid, Public);
    c.Field("m_parallexFront", &T::m_parallexFront, Public);
    c.Ctor(&T::ctor);
    c.Method("Start", &T::Start, Private);
    c.Method("Update", &T::Update, Private);
}

OBJRT_REGISTER(game::ParticleTrailController, "", "ParticleTrailController")
{
    using T = game::ParticleTrailController;
    c.Field("m_particleFX", &T::m_particleFX, Public);
    c.Field("m_ParticleMin", &T::m_ParticleMin, Public);
    c.Field("m_ParticleMax", &T::m_ParticleMax, Public);
    // Read again for each wait, so a change takes effect within a running burst.
    c.Field("m_delay", &T::m_delay, Public);
    c.Ctor(&T::ctor);
    c.Method("Start", &T::Start, Private);
    c.Method("OnEnable", &T::OnEnable, Private);
    c.Method("CreateParticleAfterTime", &T::CreateParticleAfterTime, Private);
    c.Method("CreateParticle", &T::CreateParticle, Private);
}
