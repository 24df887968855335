// A sprite collection and a clip library from outside (definitions and clips as a
// bundle would store them): the collection resolved through `inst`, its look-ups,
// plain, sliced and clipped sprites built from every definition and switched,
// scaled, tinted and resized, and an animator playing the clip through its
// updates. Managed errors are answers; the sprites' mesh arrays always match the
// layout they report.
//
// Input: byte 0 the definition count (at most 8); per definition a flags byte
// (bit 0 complex geometry, bit 1 normals, bit 2 tangents, bits 3-4 the flip mode,
// bits 5-6 the collider type, bit 7 2D physics), a position count (0..9), a
// texture-coordinate count (0..9), an index count (0..15) with one byte per index
// (signed: past the positions and negative ones occur), then bytes for the
// positions and bounds (each coordinate a signed byte / 8); then the clip: frame
// count (0..15), fps (signed), wrap mode, loop start (signed), one sprite id byte
// (signed) per frame; the rest are operations, one byte each (and its argument). The 2D
// physics classes are registered as in the player, so sprites with 2D colliders build
// real ones.
#include <cstdint>
#include <functional>

#include "fuzz/support/Check.h"
#include "fuzz/support/GuiWorld.h"
#include "fuzz/support/SmallValues.h"
#include "game/sprites/sk2dSlicedSprite.h"
#include "game/sprites/sk2dSprite.h"
#include "game/sprites/sk2dSpriteAnimator.h"
#include "objrt/exceptions.h"
#include "objrt/gc.h"
#include "runtime/objects/ManagerSlots.h"
#include "runtime/physics2d/Physics2DSettings.h"
#include "runtime/physics2d/Physics2DWorld.h"
#include "runtime/render/Camera.h"

namespace
{
using objrt::Ref;

// The sprites' colliders are the player's: 2D physics is registered beside rendering.
void RegisterClasses()
{
    RegisterRenderClasses();
    RegisterPhysics2DClasses();
}
using vanta::fuzz::Check;
namespace VE = VantaEngine;
using Def = game::sk2dSpriteDefinition;

using Reader = vanta::fuzz::SmallValues<8>;
using vanta::fuzz::Try;

Ref<Def> ReadDefinition(Reader& in, int id)
{
    Ref<Def> d = objrt::New<Def>();
    const uint8_t flags = in.U8();
    d->name = System::String::NewUtf8(id % 3 == 2 ? "" : "s" + std::to_string(id % 5));
    d->complexGeometry = (flags & 1) != 0;
    d->flipped = static_cast<Def::FlipMode>((flags >> 3) & 3);
    d->colliderType = static_cast<Def::ColliderType>((flags >> 5) & 3);
    d->physicsEngine = static_cast<Def::PhysicsEngine>(flags >> 7);
    const int positions = in.U8() % 10, uvs = in.U8() % 10, indices = in.U8() % 16;
    d->indices = objrt::Array<int32_t>::New(indices);
    for (int i = 0; i < indices; ++i)
        (*d->indices)[i] = in.S8();
    d->positions = objrt::Array<VE::Vector3>::New(positions);
    for (int i = 0; i < positions; ++i)
        (*d->positions)[i] = VE::Vector3(in.F(), in.F(), in.F());
    d->uvs = objrt::Array<VE::Vector2>::New(uvs);
    for (int i = 0; i < uvs; ++i)
        (*d->uvs)[i] = VE::Vector2(in.F(), in.F());
    if (flags & 2)
        d->normals = objrt::Array<VE::Vector3>::New(positions);
    if (flags & 4)
        d->tangents = objrt::Array<VE::Vector4>::New(in.U8() % 10);
    const int bounds = in.U8() % 3;
    d->boundsData = objrt::Array<VE::Vector3>::New(bounds);
    d->untrimmedBoundsData = objrt::Array<VE::Vector3>::New(bounds);
    for (int i = 0; i < bounds; ++i)
    {
        (*d->boundsData)[i] = VE::Vector3(in.F(), in.F(), 0);
        (*d->untrimmedBoundsData)[i] = VE::Vector3(in.F(), in.F(), 0);
    }
    d->texelSize = VE::Vector2(in.F(), in.F());
    d->colliderVertices = objrt::Array<VE::Vector3>::New(in.U8() % 3);
    d->materialId = in.S8();
    return d;
}

// A sprite's arrays hold the layout it reports.
template <class S> void CheckLayout(const Ref<S>& s)
{
    if (s->meshVertices && s->meshColors)
        Check(s->meshColors->Length() == s->meshVertices->Length());
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static vanta::fuzz::GuiWorld* world = []
    {
        auto* w = new vanta::fuzz::GuiWorld();
        vanta::fuzz::StartScriptPlayer(*w, "MorvaKits.dll", &RegisterClasses, nullptr);
        StartPhysics2DModule();
        auto* settings = static_cast<Physics2DSettings*>(
            Object::Produce(Physics2DSettings::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        settings->Reset();
        settings->PostLoad(0);
        SetManagerInSlot(kPhysics2DSettingsSlot, settings);
        return w;
    }();
    if (size > 4096)
        return 0;
    Reader in{data, size};
    Ref<VE::GameObject> holder = objrt::New<VE::GameObject>(System::String::NewUtf8("Sheet"));
    Ref<game::sk2dSpriteCollectionData> c = holder->AddComponent<game::sk2dSpriteCollectionData>();
    const int defs = in.U8() % 9;
    c->spriteDefinitions = objrt::Array<Ref<Def>>::New(defs);
    for (int i = 0; i < defs; ++i)
        (*c->spriteDefinitions)[i] = ReadDefinition(in, i);
    c->materials = objrt::Array<Ref<VE::Material>>::New(in.U8() % 3);
    c->needMaterialInstance = (in.U8() & 1) != 0;

    Try(
        [&]
        {
            Ref<game::sk2dSpriteCollectionData> inst = c->get_inst();
            Check(inst.Get() == c.Get());
            c->GetSpriteIdByName(System::String::NewUtf8("s1"), -1);
            c->GetSpriteDefinition(System::String::NewUtf8(""));
            c->get_FirstValidDefinitionIndex();
            c->InitMaterialIds();
            for (int id = -1; id <= defs; ++id)
                c->IsValidSpriteId(id);
        });

    Ref<VE::GameObject> go = objrt::New<VE::GameObject>(System::String::NewUtf8("Sprites"));
    Ref<game::sk2dSprite> plain = nullptr;
    Ref<game::sk2dSlicedSprite> sliced = nullptr;
    Ref<game::sk2dClippedSprite> clipped = nullptr;
    Try([&] { plain = game::sk2dSprite::AddComponent(go, c, in.S8()); });
    Try([&]
        { sliced = game::sk2dBaseSprite::AddComponent<game::sk2dSlicedSprite>(objrt::New<VE::GameObject>(), c, 0); });
    Try([&]
        { clipped = game::sk2dBaseSprite::AddComponent<game::sk2dClippedSprite>(objrt::New<VE::GameObject>(), c, 0); });

    Ref<game::sk2dSpriteAnimation> library = go->AddComponent<game::sk2dSpriteAnimation>();
    Ref<game::sk2dSpriteAnimationClip> clip = objrt::New<game::sk2dSpriteAnimationClip>();
    const int frames = in.U8() % 16;
    clip->fps = in.S8();
    clip->wrapMode = static_cast<game::sk2dSpriteAnimationClip::WrapMode>(in.U8() % 8);
    clip->loopStart = in.S8();
    clip->frames = game::sk2dSpriteAnimationClip::Frames::New(frames);
    for (int i = 0; i < frames; ++i)
    {
        Ref<game::sk2dSpriteAnimationFrame> f = objrt::New<game::sk2dSpriteAnimationFrame>();
        f->spriteCollection = c;
        f->spriteId = in.S8();
        f->triggerEvent = (i & 1) != 0;
        (*clip->frames)[i] = f;
    }
    library->clips = objrt::Array<Ref<game::sk2dSpriteAnimationClip>>::New(1);
    (*library->clips)[0] = clip;
    Ref<game::sk2dSpriteAnimator> animator = go->AddComponent<game::sk2dSpriteAnimator>();
    animator->set_Library(library);
    animator->AnimationEventTriggered = objrt::NewDelegate<game::sk2dAnimationEventTriggered>(
        [](Ref<game::sk2dSpriteAnimator>, Ref<game::sk2dSpriteAnimationClip> played, int32_t frame)
        { Check(frame >= 0 && frame < played->frames->Length()); });

    while (!in.Done())
    {
        const uint8_t op = in.U8();
        const float a = in.F(), b = in.F();
        Try(
            [&]
            {
                switch (op % 12)
                {
                case 0:
                    if (plain)
                        plain->set_spriteId(in.S8());
                    break;
                case 1:
                    if (plain)
                        plain->set_scale(VE::Vector3(a, b, 1));
                    break;
                case 2:
                    if (plain)
                        plain->set_color(VE::Color(a, b, 1, a));
                    break;
                case 3:
                    if (sliced)
                    {
                        sliced->set_dimensions(VE::Vector2(a * 100, b * 100));
                        sliced->SetBorder(a, b, b, a);
                        sliced->set_anchor(static_cast<game::sk2dBaseSprite::Anchor>(in.U8() % 10));
                    }
                    break;
                case 4:
                    if (clipped)
                        clipped->set_ClipRect(VE::Rect(a, b, b, a));
                    break;
                case 5:
                    animator->Play(clip, a, b);
                    break;
                case 6:
                    animator->UpdateAnimation(a * 10);
                    break;
                case 7:
                    animator->SetFrame(in.S8());
                    break;
                case 8:
                    animator->get_CurrentFrame();
                    animator->PlayFromFrame(clip, in.S8());
                    break;
                case 9:
                    if (plain)
                        plain->ReshapeBounds(VE::Vector3(a, b, 0), VE::Vector3(b, a, 0));
                    if (sliced)
                        sliced->ReshapeBounds(VE::Vector3(a, b, 0), VE::Vector3(b, a, 0));
                    break;
                case 10:
                    if (sliced)
                        sliced->SetSprite(c, in.S8());
                    if (clipped)
                        clipped->set_spriteId(in.S8());
                    break;
                default:
                    if (plain)
                        plain->ForceBuild();
                    objrt::New<game::sk2dSpriteAnimationClip>(clip);
                    break;
                }
            });
        if (plain)
            CheckLayout(plain);
        if (sliced)
            CheckLayout(sliced);
        if (clipped)
            CheckLayout(clipped);
    }
    for (const Ref<VE::GameObject>& o : {go, holder})
        VE::Object::DestroyImmediate(o);
    if (sliced)
        VE::Object::DestroyImmediate(sliced->get_gameObject());
    if (clipped)
        VE::Object::DestroyImmediate(clipped->get_gameObject());
    // The sprites' meshes go at the end of a frame, as their Destroy asks.
    world->player->Frame();
    return 0;
}
