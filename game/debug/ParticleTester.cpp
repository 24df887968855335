/*
 * Loads three sets of effect prefabs and plays them from an immediate-mode GUI. Awake instantiates
 * the two switchable sets once as inactive copies, while explosions stay prefabs until their
 * button is pressed. OnGUI draws the toggles from stored flags and feeds what they return into
 * ApplyGroupToggle and ApplyToggle. A change of group is only recorded there; the next Update sees
 * that systemType differs from savedSystemType and switches the old effects off. Each effect has a
 * similar pair: toggleFlag is what its toggle shows, savedToggleFlag what was last applied to its
 * object.
 */
#include "game/debug/ParticleTester.h"

#include "api/GUI.h"
#include "api/GUILayout.h"
#include "api/GameObject.h"
#include "api/ParticleSystem.h"
#include "api/Resources.h"
#include "api/Transform.h"
#include "api/values/Quaternion.h"

namespace game
{
using objrt::Ref;
using System::String;
namespace VE = VantaEngine;

namespace
{
// A null result becomes an empty array, so the loops over Length() need no null check of their
// own.
Ref<ParticleTester::Objects> LoadFolder(const char* folder)
{
    Ref<ParticleTester::Objects> found = VE::Resources::LoadAll(String::NewUtf8(folder), objrt::TypeOf<VE::GameObject>());
    return found ? found : ParticleTester::Objects::New(0);
}

Ref<ParticleTester::Systems> Instantiated(const Ref<ParticleTester::Objects>& prefabs, const Ref<VE::Transform>& parent)
{
    Ref<ParticleTester::Systems> systems = objrt::New<ParticleTester::Systems>();
    for (int32_t i = 0; i < prefabs->Length(); ++i)
    {
        Ref<VE::GameObject> made = VE::Object::Instantiate((*prefabs)[i], VE::Vector3(0.0f, 0.0f, 0.0f),
                                                           VE::Quaternion::get_identity())
                                       .As<VE::GameObject>();
        // An entry that yields no game object is skipped, so positions in the returned list can
        // differ from those in the prefab array. The name is therefore stored with each effect
        // instead of being looked up by index later.
        if (!made)
            continue;
        Ref<FlareSystem> system = objrt::New<FlareSystem>();
        system->name = (*prefabs)[i]->get_name();
        system->particleObject = made;
        // The particle systems are collected once here, before the copy is deactivated, and reused
        // each time the effect is switched on.
        system->particleSystems = made->GetComponentsInChildren<VE::ParticleSystem>();
        made->SetActive(false);
        system->toggleFlag = false;
        made->get_transform()->set_parent(parent);
        systems->Add(system);
    }
    return systems;
}
}

// Both type fields start equal, so Update does nothing until a group is chosen. A systemType set
// beforehand is overwritten with None.
void ParticleTester::Awake()
{
    expBool = false;
    flrBool = false;
    systemType = SystemType::None;
    savedSystemType = SystemType::None;
    particleSystems = LoadFolder("Explosions");
    loadFlareSystems = LoadFolder("Flares");
    loadDirectionalSystems = LoadFolder("Directional");
    flareSystems = Instantiated(loadFlareSystems, get_transform());
    directionalSystems = Instantiated(loadDirectionalSystems, get_transform());
}

void ParticleTester::Update()
{
    if (systemType == savedSystemType)
        return;
    // Runs once per change of group, because the new type is saved right after it. Both lists are
    // cleared, so the group just left needs no separate handling.
    SetNoFlares();
    savedSystemType = systemType;
}

void ParticleTester::SetNoFlares()
{
    for (const Ref<Systems>& systems : {flareSystems, directionalSystems})
        for (int32_t i = 0; systems && i < systems->get_Count(); ++i)
        {
            Ref<FlareSystem> system = systems->get_Item(i);
            system->toggleFlag = false;
            // Clearing the saved flag along with the shown one keeps the pair equal to the
            // inactive object. If it stayed true, switching the same effect on again would look
            // like no change in ApplyToggle and the object would stay hidden.
            system->savedToggleFlag = false;
            system->particleObject->SetActive(false);
        }
}

bool ParticleTester::SetBool()
{
    expBool = false;
    flrBool = false;
    flmBool = false;
    return true;
}

// Clears only the shown flags. The savedToggleFlag values stay, which is how ApplyToggle later
// finds the effects that still have to be deactivated.
bool ParticleTester::SetFlareBool()
{
    for (int32_t i = 0; i < flareSystems->get_Count(); ++i)
        flareSystems->get_Item(i)->toggleFlag = false;
    return true;
}

bool ParticleTester::SetDirBool()
{
    for (int32_t i = 0; i < directionalSystems->get_Count(); ++i)
        directionalSystems->get_Item(i)->toggleFlag = false;
    return true;
}

void ParticleTester::ApplyGroupToggle(SystemType group, bool value)
{
    // A toggle reading off changes nothing: a group is not switched off by its own toggle.
    if (!value)
        return;
    // All three flags are cleared and then set by comparison, so exactly one is on for a real
    // group. The chosen group's toggle reads on in each later event too, and repeating these
    // assignments changes nothing.
    SetBool();
    expBool = group == SystemType::Explosions;
    flrBool = group == SystemType::Flares;
    flmBool = group == SystemType::Flames;
    systemType = group;
}

void ParticleTester::FireExplosion(int32_t index)
{
    Ref<VE::Object> made =
        VE::Object::Instantiate((*particleSystems)[index], VE::Vector3(0.0f, 0.0f, 0.0f), VE::Quaternion::get_identity());
    // The destruction is delayed by 10 seconds and tied to this one copy, so quick presses give
    // overlapping explosions that each end on their own.
    VE::Object::Destroy(made, 10.0f);
}

// Applies a toggle only when it differs from the saved flag. The other effects go off when their
// own toggle is next drawn: with row 0 on, tapping row 2 clears row 0's toggleFlag but leaves its
// savedToggleFlag true, so in the next event row 0 reads off, differs from its saved flag and is
// deactivated. A row below the tapped one is drawn later in the same loop and goes off in the same
// event.
void ParticleTester::ApplyToggle(const Ref<Systems>& systems, int32_t index, bool value)
{
    Ref<FlareSystem> system = systems->get_Item(index);
    system->toggleFlag = value;
    if (system->toggleFlag == system->savedToggleFlag)
        return;
    system->particleObject->SetActive(value);
    if (value)
    {
        // Clear before Play removes particles left from an earlier run, so the effect restarts
        // from empty.
        for (int32_t i = 0; system->particleSystems && i < system->particleSystems->Length(); ++i)
        {
            (*system->particleSystems)[i]->Clear();
            (*system->particleSystems)[i]->Play();
        }
        // The list's identity tells which group the effect belongs to, so callers must pass the
        // member list itself, not a copy.
        if (systems == flareSystems)
            SetFlareBool();
        else
            SetDirBool();
        // The group-wide clearing above also reset this effect's flag, so it has to be set again.
        system->toggleFlag = true;
    }
    system->savedToggleFlag = value;
}

void ParticleTester::OnGUI()
{
    VE::GUILayout::BeginHorizontal(nullptr);
    // Each toggle shows the groups as the toggles before it in this event left them, so
    // a tap on another group's toggle moves the choice there.
    ApplyGroupToggle(SystemType::Explosions, VE::GUILayout::Toggle(expBool, String::NewUtf8("Explosions"), nullptr));
    ApplyGroupToggle(SystemType::Flares, VE::GUILayout::Toggle(flrBool, String::NewUtf8("Flares"), nullptr));
    ApplyGroupToggle(SystemType::Flames, VE::GUILayout::Toggle(flmBool, String::NewUtf8("Flames"), nullptr));
    VE::GUILayout::EndHorizontal();
    VE::GUILayout::Space(20.0f);
    auto size = objrt::Array<Ref<VE::GUILayoutOption>>::New(2);
    (*size)[0] = VE::GUILayout::Width(250.0f);
    (*size)[1] = VE::GUILayout::Height(550.0f);
    scrollPosition = VE::GUILayout::BeginScrollView(scrollPosition, size);
    // The switch runs after the group toggles, so a newly chosen group's list is drawn in the same
    // event. The cases leave with break, not return, because the scroll view opened above must be
    // closed.
    switch (systemType)
    {
    case SystemType::Explosions:
        for (int32_t i = 0; i < particleSystems->Length(); ++i)
            if (VE::GUILayout::Button((*particleSystems)[i]->get_name(), nullptr))
                FireExplosion(i);
        break;
    case SystemType::Flares:
    case SystemType::Flames:
    {
        Ref<Systems> systems = systemType == SystemType::Flares ? flareSystems : directionalSystems;
        for (int32_t i = 0; i < systems->get_Count(); ++i)
        {
            Ref<FlareSystem> system = systems->get_Item(i);
            ApplyToggle(systems, i, VE::GUILayout::Toggle(system->toggleFlag, system->name, nullptr));
        }
        break;
    }
    default: break;
    }
    VE::GUILayout::EndScrollView();
}
}

using namespace objrt::attrs;

OBJRT_REGISTER(game::SystemType, "", "SystemType")
{
    // These names and values repeat the SystemType enum and have to change together with it.
    c.Enum({{"None", 0}, {"Explosions", 1}, {"Flares", 2}, {"Flames", 3}});
}

OBJRT_REGISTER(game::FlareSystem, "", "FlareSystem")
{
    using T = game::FlareSystem;
    c.Field("name", &T::name, Public);
    c.Field("particleObject", &T::particleObject, Public);
    c.Field("particleSystems", &T::particleSystems, Public);
    c.Field("toggleFlag", &T::toggleFlag, Public);
    c.Field("savedToggleFlag", &T::savedToggleFlag, Public);
}

OBJRT_REGISTER(game::ParticleTester, "", "ParticleTester")
{
    using T = game::ParticleTester;
    c.Field("systemType", &T::systemType, Public);
    c.Field("particleSystems", &T::particleSystems, Private | NotSerialized);
    c.Field("loadFlareSystems", &T::loadFlareSystems, Private | NotSerialized);
    c.Field("loadDirectionalSystems", &T::loadDirectionalSystems, Private | NotSerialized);
    c.Field("flareSystems", &T::flareSystems, Private | NotSerialized);
    c.Field("directionalSystems", &T::directionalSystems, Private | NotSerialized);
    c.Field("expBool", &T::expBool, Private | NotSerialized);
    c.Field("flrBool", &T::flrBool, Private | NotSerialized);
    c.Field("flmBool", &T::flmBool, Private | NotSerialized);
    c.Field("scrollPosition", &T::scrollPosition, Private | NotSerialized);
    c.Field("savedSystemType", &T::savedSystemType, Private | NotSerialized);
    c.Method("Awake", &T::Awake, Private);
    c.Method("Update", &T::Update, Private);
    c.Method("OnGUI", &T::OnGUI, Private);
    c.Method("SetNoFlares", &T::SetNoFlares, Private);
    c.Method("SetBool", &T::SetBool, Private);
    c.Method("SetFlareBool", &T::SetFlareBool, Private);
    c.Method("SetDirBool", &T::SetDirBool, Private);
}
