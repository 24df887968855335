// Lines, trails, flares, lens flares, halos, GUI textures and GUI texts from damaged or
// hostile bytes: the first byte picks the record, the rest is read as its stored form;
// the object is awakened and drawn for a camera on the recording device (flares and
// halos through their vertex writers, as no flare or halo shader is loaded here).
// NaN points, sizes, insets and colours must draw something or nothing; image indices
// past a flare layout's cells and text that is not valid UTF-8 must not read outside.
//
// Input: one byte (record kind mod 7), then the record's stored form.
#include "fuzz/support/Silence.h"
#include "runtime/core/files/Log.h"
#include "runtime/gfx/programs/ShaderChannels.h"
#include "runtime/objects/GameObject.h"
#include "runtime/objects/ManagerSlots.h"
#include "runtime/objects/Transform.h"
#include "runtime/player/ObjectDestruction.h"
#include "runtime/render/CameraRegistry.h"
#include "runtime/render/GUITexture.h"
#include "runtime/render/Halo.h"
#include "runtime/render/LensFlare.h"
#include "runtime/render/LineRenderer.h"
#include "runtime/render/TrailRenderer.h"
#include "runtime/serialize/SerializeTestSupport.h"
#include "runtime/shaders/Material.h"
#include "runtime/text/GUIText.h"
#include "runtime/text/TextTestSupport.h"

#include <cstdint>
#include <vector>

namespace
{
// Shared by all inputs: built once, never freed, and used by the cases through plain pointers. The
// font, material, camera and halo manager keep their state from one input to the next, so a case
// has to remove what it adds.
struct World
{
    text_test::TextScene* scene = nullptr;
    Font* font = nullptr;
    Vanta::Material* material = nullptr;
    GameObject* cameraObject = nullptr;
    Camera* camera = nullptr;
    HaloManager* halos = nullptr;
    VertexChannelMap channels;
};

World& TheWorld()
{
    // The initialiser runs on the first call only. The world is held by a raw pointer, so no
    // destructor runs for it at exit.
    static World* s_World = [] {
        auto* world = new World();
        world->scene = new text_test::TextScene();
        vanta::fuzz::SilenceConsole();
        world->font = world->scene->MakeStaticFont();
        world->material = world->scene->Make<Vanta::Material>();
        world->font->m_DefaultMaterial = PPtr<Vanta::Material>(world->material);
        world->cameraObject = objects_test::NewGameObjectWithTransform("camera");
        world->camera = static_cast<Camera*>(Object::Produce(Camera::kClassID, 0, kMemBaseObject, 0));
        // The camera and halo manager are not read from bytes, so Reset takes the place of the
        // read that the fuzzed objects get.
        world->camera->Reset();
        world->cameraObject->AddComponentInternal(world->camera);
        world->cameraObject->Activate();
        world->halos = static_cast<HaloManager*>(Object::Produce(HaloManager::kClassID, 0, kMemBaseObject, 0));
        world->halos->Reset();
        world->halos->PostLoad(0);
        // The manager is in its slot before any halo is activated, and case 4 reads its list
        // through the same pointer.
        SetManagerInSlot(kHaloManagerSlot, world->halos);
        // The same 320 by 240 area as the cameraRect passed to the GUI elements below.
        SetCameraWindowRect(Rectf(0, 0, 320, 240));
        world->channels.Bind(kShaderChannelVertex, 0);
        world->channels.Bind(kShaderChannelColor, 1);
        world->channels.Bind(kShaderChannelTexCoord0, 2);
        return world;
    }();
    // Outside the initialiser on purpose: the current camera is set again for each input, not just
    // the first.
    GetCameraRegistry().SetCurrentCamera(s_World->camera);
    return *s_World;
}

// Makes a T and fills it from an exactly sized copy of the bytes; size 0 gives an empty vector.
// The caller must see to its destruction: components go with the game object from Holder, while a
// Flare is destroyed directly.
template <class T>
T* Read(const uint8_t* data, size_t size)
{
    auto* object = static_cast<T*>(Object::Produce(T::kClassID, 0, kMemBaseObject, 0));
    serialize_test::ReadFromBytes(*object, std::vector<uint8_t>(data, data + size));
    return object;
}

// A game object at a position taken from the input, holding the component.
GameObject* Holder(Component* component, const uint8_t* data, size_t size)
{
    GameObject* gameObject = objects_test::NewGameObjectWithTransform("fuzz");
    // Gives whole numbers from -8 to 7: byte 0x1F is 31, 31 % 16 is 15, so x is 7. The byte is
    // also the first of the stored form, so position and record vary together. No bytes give 0.
    const float x = size > 0 ? float(data[0] % 16) - 8.0f : 0.0f;
    gameObject->GetTransformComponent()->SetPosition(Vector3f(x, 0.5f, 5.0f));
    gameObject->AddComponentInternal(component);
    return gameObject;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    World& world = TheWorld();
    if (size < 1)
        return 0;
    // Byte 9 picks case 2. The record starts after this byte, so a one-byte input runs its case
    // with an empty record.
    const int kind = data[0] % 7;
    ++data;
    --size;
    const GUIRect cameraRect{0, 0, 320, 240};
    switch (kind)
    {
        case 0:
        {
            LineRenderer* line = Read<LineRenderer>(data, size);
            GameObject* gameObject = Holder(line, data, size);
            gameObject->Activate();
            line->PostLoad(0);
            AABB bounds;
            line->GetWorldAABB(bounds);
            line->Render(0, world.channels);
            // Flips the stored flag and draws again, so both coordinate spaces are covered
            // whatever the input holds.
            line->SetUseWorldSpace(!line->GetUseWorldSpace());
            line->Render(0, world.channels);
            DestroyObjectImmediate(gameObject);
            break;
        }
        case 1:
        {
            TrailRenderer* trail = Read<TrailRenderer>(data, size);
            GameObject* gameObject = Holder(trail, data, size);
            gameObject->Activate();
            trail->PostLoad(0);
            // Zigzags through (0,0), (1,1), (2,0) and (3,1), with an update at each stop, so the
            // trail has movement to record. This replaces the position set by Holder.
            for (int i = 0; i < 4; ++i)
            {
                gameObject->GetTransformComponent()->SetPosition(Vector3f(float(i), float(i % 2), 5.0f));
                trail->UpdateRenderer();
            }
            AABB bounds;
            trail->GetWorldAABB(bounds);
            trail->Render(0, world.channels);
            trail->GetWorldAABB(bounds);
            DestroyObjectImmediate(gameObject);
            break;
        }
        case 2:
        {
            Flare* flare = Read<Flare>(data, size);
            flare->PostLoad(0);
            // Limits the work and the buffer: 100 elements are cut to 64, which need 4 * 64 = 256
            // vertices.
            const size_t count = std::min<size_t>(flare->m_Elements.size(), 64);
            std::vector<StripVertex> out(4 * count);
            FlareInstance record;
            record.color = ColorRGBAf(1, 1, 1, 1);
            // With no elements the vector is empty and its data() may be null, so the writer is
            // not called.
            if (count > 0)
                WriteFlareQuads(*flare, Vector3f(1, 2, -5), 0.75f, record, count, out.data());
            DestroyObjectNow(flare);
            break;
        }
        case 3:
        {
            LensFlare* lens = Read<LensFlare>(data, size);
            GameObject* gameObject = Holder(lens, data, size);
            gameObject->Activate();
            lens->PostLoad(0);
            GetFlareManager().AddCamera(*world.camera);
            GetFlareManager().UpdateVisibility(*world.camera);
            GetFlareManager().RenderFlares();
            DestroyObjectImmediate(gameObject);
            // The flare manager outlives the input, so it is cleared before a later input adds the
            // same camera again.
            GetFlareManager().Clear();
            break;
        }
        case 4:
        {
            Halo* halo = Read<Halo>(data, size);
            GameObject* gameObject = Holder(halo, data, size);
            gameObject->Activate();
            halo->PostLoad(0);
            const std::vector<HaloInstance>& records = world.halos->GetHalos();
            // Room for 21 vertices per listed halo, so two need 42. The culling mask is applied
            // only inside the writer, so the buffer is sized for the whole list. The list is used
            // before the game object is destroyed.
            std::vector<StripVertex> out(21 * records.size());
            WriteHaloVertices(records.data(), records.size(), world.camera->GetWorldToCameraMatrix(),
                              world.camera->GetCullingMask(), out.data());
            DestroyObjectImmediate(gameObject);
            break;
        }
        case 5:
        {
            GUITexture* element = Read<GUITexture>(data, size);
            GameObject* gameObject = Holder(element, data, size);
            gameObject->Activate();
            element->PostLoad(0);
            element->GetScreenRect(cameraRect);
            element->Render(cameraRect);
            // A fixed point inside the camera rectangle; whether it hits depends on the stored
            // element.
            element->HitTest(10, 10, cameraRect);
            DestroyObjectImmediate(gameObject);
            break;
        }
        case 6:
        {
            GUIText* text = Read<GUIText>(data, size);
            // Font and material references read from the bytes are replaced before activation, so
            // the text is laid out with the shared font.
            text->m_Font = PPtr<Font>(world.font);
            text->m_Material = PPtr<Vanta::Material>(world.material);
            GameObject* gameObject = Holder(text, data, size);
            gameObject->Activate();
            text->PostLoad(0);
            text->GetScreenRect(cameraRect);
            text->Render(cameraRect);
            DestroyObjectImmediate(gameObject);
            break;
        }
    }
    // Reached after every case, once its object is destroyed, so no pending renderer entry is
    // carried into the next input.
    Renderer::ClearPendingRenderers();
    return 0;
}
