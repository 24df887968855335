// Widget helpers of the general extensions: buttons switched and coloured in one
// call, textures drawn through one material per texture, a horizontal flip, a fade
// of a whole widget tree and particle switches.
#include "api/GameObject.h"
#include "api/Material.h"
#include "api/ParticleEmitter.h"
#include "api/ParticleSystem.h"
#include "api/Physics.h"
#include "api/Renderer.h"
#include "api/Textures.h"
#include "api/Transform.h"
#include "game/plugins/GeneralExtensions.h"
#include "game/widgets/UIButton.h"
#include "game/widgets/UISprite.h"
#include "game/widgets/UITexture.h"
#include "game/widgets/UITweener.h"
#include "System/Collections/Generic/Dictionary.h"
#include "game/base/Alive.h"

using game::Alive;

namespace VantaExtensions
{
using objrt::Ref;
using System::String;
using VantaEngine::Color;
using VantaEngine::GameObject;
using VantaEngine::Vector3;

namespace
{
const Color kWhite(1, 1, 1, 1);
const Color kGrey(0.5f, 0.5f, 0.5f, 1);

// Unset colours (equal to 0, 0, 0, 0) read as white when on and grey when off.
void Defaults(Color& on, Color& off)
{
    // Callers therefore cannot ask for fully transparent black; black with another alpha is kept.
    if (on == Color(0, 0, 0, 0))
        on = kWhite;
    if (off == Color(0, 0, 0, 0))
        off = kGrey;
}

// Hover gets the same colour as the default, so pointing at the button does not change it. Both
// are set before UpdateColor, which applies the button's colours.
void Paint(const Ref<game::UIButton>& button, bool on, Color onColor, Color offColor)
{
    Color c = on ? onColor : offColor;
    button->set_defaultColor(c);
    button->hover = c;
    button->UpdateColor(on, true);
}

// The first sprite on the object or its children (active ones unless told otherwise).
Ref<game::UISprite> FirstSprite(const Ref<GameObject>& object, bool includeInactive)
{
    auto sprites = object->GetComponentsInChildren<game::UISprite>(includeInactive);
    return sprites->Length() > 0 ? (*sprites)[0] : nullptr;
}

bool Empty(const Ref<String>& text)
{
    // Null and zero length count alike here, although SetButtonEnable tells them apart before it
    // calls this.
    return !text || text->Length() == 0;
}
}

void GeneralExtensions::SetButtonToggle(Ref<game::UIButton> targetbtn, bool isToggleOn, bool isChangeColor,
                                        Color toggleOnColor, Color toggleOffColor)
{
    Defaults(toggleOnColor, toggleOffColor);
    // The button keeps no toggle state here: without a colour change the call has no effect.
    if (!isChangeColor)
        return;
    Paint(targetbtn, isToggleOn, toggleOnColor, toggleOffColor);
}

void GeneralExtensions::SetButtonEnable(Ref<game::UIButton> targetbtn, bool isEnable, bool isChangeColor,
                                        Color toggleOnColor, Color toggleOffColor)
{
    Defaults(toggleOnColor, toggleOffColor);
    if (isChangeColor)
        Paint(targetbtn, isEnable, toggleOnColor, toggleOffColor);
    // Runs whether or not the button was painted, so isChangeColor governs the look alone.
    targetbtn->set_isEnabled(isEnable);
}

// Switches the collider, the image button and the look together; each part is optional. A sprite
// name with text is used for both states, an empty one takes the image button's normal and pressed
// sprites, and null keeps the sprite now shown.
void GeneralExtensions::SetButtonEnable(Ref<GameObject> buttonObject, bool enable, Ref<String> targetSpriteName,
                                        bool greyOut)
{
    if (!Alive(buttonObject))
        return;
    if (Ref<VantaEngine::Collider> collider = buttonObject->GetComponent<VantaEngine::Collider>())
        collider->set_enabled(enable);
    Ref<String> onName = targetSpriteName, offName = targetSpriteName;
    if (Ref<game::UIImageButton> image = buttonObject->GetComponent<game::UIImageButton>())
    {
        image->set_enabled(enable);
        // Null must not enter here, as it means "keep the sprite". With an empty name, normal "a"
        // and pressed "b", enabling shows "a" and disabling shows "b".
        if (targetSpriteName && targetSpriteName->Length() == 0)
        {
            onName = image->normalSprite;
            offName = image->pressedSprite;
        }
    }
    // Inactive children count too, so a button that is hidden now has the right look when it is
    // shown.
    Ref<game::UISprite> sprite = FirstSprite(buttonObject, true);
    if (!sprite)
        return;
    // Also catches an image button whose own sprite names are empty; without this the sprite would
    // lose its name.
    if (Empty(onName))
        onName = sprite->get_spriteName();
    if (Empty(offName))
        offName = sprite->get_spriteName();
    sprite->set_spriteName(enable ? onName : offName);
    // Grey needs both a disabled button and greyOut. Otherwise the colour goes back to white,
    // which also removes a tint set through SetButtonColor.
    sprite->set_color(enable || !greyOut ? kWhite : kGrey);
    sprite->MakePixelPerfect();
}

// Does nothing to an object without an image button, not even to its sprite. Hover shares the
// normal sprite, so only a press changes the picture.
void GeneralExtensions::SetImageButton(Ref<GameObject> buttonObject, Ref<String> normalSprite, Ref<String> pressedSprite)
{
    if (!Alive(buttonObject))
        return;
    Ref<game::UIImageButton> image = buttonObject->GetComponent<game::UIImageButton>();
    if (!image)
        return;
    image->normalSprite = normalSprite;
    image->hoverSprite = normalSprite;
    image->pressedSprite = pressedSprite;
    // The fields above are just names for later states; the sprite on display has to be changed
    // directly.
    if (Ref<game::UISprite> sprite = FirstSprite(buttonObject, false))
        sprite->set_spriteName(normalSprite);
}

void GeneralExtensions::SetButtonColor(Ref<GameObject> buttonObject, Color color)
{
    if (!Alive(buttonObject))
        return;
    if (Ref<game::UISprite> sprite = FirstSprite(buttonObject, false))
        sprite->set_color(color);
}

// Widgets with the same texture get the same material object, so a change to the returned material
// shows on all of them. The map and the material for no texture are static and made on first use.
Ref<VantaEngine::Material> GeneralExtensions::MaterialFor(Ref<VantaEngine::Texture> texture)
{
    Statics& s = S();
    if (!s.materials)
        s.materials = objrt::New<MaterialMap>();
    Ref<VantaEngine::Material> material;
    // Null cannot be a dictionary key, so the case without a texture has its own field.
    if (!texture)
    {
        if (!Alive(s.materialForNone))
            s.materialForNone = objrt::New<VantaEngine::Material>(
                VantaEngine::Shader::Find(String::NewUtf8("Unlit/Transparent Colored")));
        return s.materialForNone;
    }
    // Finding the entry is not enough: the engine may have destroyed the material while the map
    // still refers to it. Such an entry is replaced below.
    if (s.materials->TryGetValue(texture, material) && Alive(material))
        return material;
    material = objrt::New<VantaEngine::Material>(VantaEngine::Shader::Find(String::NewUtf8("Unlit/Transparent Colored")));
    material->set_mainTexture(texture);
    // set_Item overwrites a dead entry, where Add would throw on the existing key.
    s.materials->set_Item(texture, material);
    return material;
}

void GeneralExtensions::SetTexture(Ref<game::UITexture> texture, Ref<VantaEngine::Texture> targetTex, bool pixelPerfect)
{
    if (!Alive(texture))
        return;
    // A null targetTex is allowed and gives the widget the shared material without a texture.
    texture->set_material(MaterialFor(targetTex));
    if (pixelPerfect)
        texture->MakePixelPerfect();
}

void GeneralExtensions::FlipWidget(Ref<game::UIWidget> widget)
{
    if (!Alive(widget))
        return;
    Vector3 scale = widget->get_transform()->get_localScale();
    // The scale also holds the widget's size, so only the sign of x changes; a second call
    // restores the first state.
    widget->get_transform()->set_localScale(Vector3(-scale.x, scale.y, scale.z));
}

// Fades the active widgets of the tree, each with its own tween. Red, green and blue are taken as
// they are at the call, so (1, 0.5, 0, 1) faded to 0 ends at (1, 0.5, 0, 0). The object is not
// checked and must be live.
void GeneralExtensions::TweenAllAlpha(Ref<GameObject> go, float alpha, float tweenDuration)
{
    auto widgets = go->GetComponentsInChildren<game::UIWidget>();
    for (int32_t i = 0; i < widgets->Length(); ++i)
    {
        Ref<game::UIWidget> w = (*widgets)[i];
        Color c = w->get_color();
        Ref<game::TweenColor> tween = game::TweenColor::Begin(w->get_gameObject(), tweenDuration, Color(c.r, c.g, c.b, alpha));
        tween->method = game::UITweener::Method::EaseOut;
    }
}

// Switching off normally just stops new particles, and those in flight live out their time;
// offImmediately hides them at once through the renderer. An inactive object is left as it is.
void GeneralExtensions::SetParticleEnable(Ref<GameObject> particleObject, bool setEnable, bool offImmediately)
{
    if (!Alive(particleObject) || !particleObject->get_activeSelf())
        return;
    auto systems = particleObject->GetComponentsInChildren<VantaEngine::ParticleSystem>();
    for (int32_t i = 0; i < systems->Length(); ++i)
    {
        Ref<VantaEngine::ParticleSystem> system = (*systems)[i];
        system->set_enableEmission(setEnable);
        // Switching on must always enable the renderer, because an earlier immediate switch-off
        // may have disabled it.
        if (setEnable || offImmediately)
            if (Ref<VantaEngine::Renderer> renderer = system->get_renderer())
                renderer->set_enabled(setEnable);
        if (setEnable)
        {
            // Leftover particles are removed before playing, so the effect starts empty.
            system->Clear();
            system->Play();
        }
    }
}

void GeneralExtensions::SetParticleEmitterEnable(Ref<GameObject> particleObject, bool setEnable, bool offImmediately)
{
    if (!Alive(particleObject) || !particleObject->get_activeSelf())
        return;
    // Looks at the object itself only, whereas SetParticleEnable also reaches the children.
    auto emitters = particleObject->GetComponents<VantaEngine::ParticleEmitter>();
    for (int32_t i = 0; i < emitters->Length(); ++i)
    {
        Ref<VantaEngine::ParticleEmitter> emitter = (*emitters)[i];
        emitter->set_emit(setEnable);
        if (setEnable || offImmediately)
            if (Ref<VantaEngine::Renderer> renderer = emitter->get_renderer())
                renderer->set_enabled(setEnable);
        if (setEnable)
            emitter->ClearParticles();
    }
}
}
