// Sprite-sheet packer text from outside, read into a collection of a 64 x 64
// texture: then its look-ups and a plain sprite built from every definition.
// Malformed lines are reported and give no collection; a collection's
// definitions are complete quads.
//
// Input: the bytes are the packer text.
#include <cstdint>
#include <string>

#include "fuzz/support/Check.h"
#include "fuzz/support/GuiWorld.h"
#include "game/sprites/SpriteCollectionGenerator.h"
#include "game/sprites/sk2dSprite.h"
#include "objrt/exceptions.h"
#include "runtime/render/Camera.h"

namespace
{
using objrt::Ref;
using vanta::fuzz::Check;
namespace VE = VantaEngine;
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    [[maybe_unused]] static vanta::fuzz::GuiWorld* world = []
    {
        auto* w = new vanta::fuzz::GuiWorld();
        vanta::fuzz::StartScriptPlayer(*w, "MorvaKits.dll", &RegisterRenderClasses, nullptr);
        return w;
    }();
    if (size > 8192)
        return 0;
    const std::string text(reinterpret_cast<const char*>(data), size);
    Ref<VE::Texture2D> texture = objrt::New<VE::Texture2D>(64, 64);
    try
    {
        Ref<game::sk2dSpriteCollectionData> c = game::sk2dRuntime::SpriteCollectionGenerator::CreateFromTexturePacker(
            game::sk2dSpriteCollectionSize::PixelsPerMeter(100), System::String::NewUtf8(text), texture);
        if (c)
        {
            const int32_t n = c->spriteDefinitions->Length();
            for (int32_t i = 0; i < n; ++i)
            {
                Ref<game::sk2dSpriteDefinition> d = (*c->spriteDefinitions)[i];
                Check(d && d->positions->Length() == 4 && d->uvs->Length() == 4 && d->indices->Length() == 6);
            }
            c->GetSpriteIdByName(System::String::NewUtf8("a"), -1);
            c->get_FirstValidDefinitionIndex();
            Ref<VE::GameObject> go = objrt::New<VE::GameObject>(System::String::NewUtf8("Sprite"));
            for (int32_t i = 0; i < n && i < 16; ++i)
            {
                Ref<game::sk2dSprite> s = game::sk2dSprite::AddComponent(go, c, i);
                Check(s->meshVertices->Length() == s->meshColors->Length());
                // The sprite destroys its mesh at the end of a frame, which never comes here.
                VE::Object::DestroyImmediate(s->mesh);
                VE::Object::DestroyImmediate(s);
            }
            VE::Object::DestroyImmediate(go);
            VE::Object::DestroyImmediate(c->get_gameObject());
        }
    }
    catch (const objrt::ManagedException&)
    {
    }
    VE::Object::DestroyImmediate(texture);
    // What the input destroyed later (through delayed calls) goes in the next frame:
    // without it the queue grew with every input.
    world->player->Frame(1);
    vanta::fuzz::ForgetDeviceRecords(*world);
    return 0;
}
