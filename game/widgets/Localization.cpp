/*
 * Turns a language name into a dictionary of texts and tells the interface about it. Awake claims
 * the shared instance and passes the saved or starting language to set_currentLanguage, which
 * searches the languages array, then the resources, and hands the asset to Load. Load swaps the
 * dictionary before it broadcasts, so a listener that calls Get from OnLocalize already reads the
 * new texts. The static instance is shared by get_instance, Awake, OnEnable and OnDestroy, and a
 * second component gives way to the one that holds it.
 */
#include "game/widgets/Localization.h"

#include "api/GameObject.h"
#include "api/Resources.h"
#include "api/services/PlayerPrefs.h"
#include "game/widgets/BMFont.h"
#include "game/widgets/UIRoot.h"
#include "objrt/text.h"
#include "game/base/Alive.h"

namespace game
{
namespace VE = VantaEngine;
using objrt::Ref;
using System::String;

namespace
{
// Compares by content. Null matches only null, so null and an empty string count as different.
bool Same(const Ref<String>& a, const Ref<String>& b)
{
    if (!a || !b)
        return !a && !b;
    return a->View() == b->View();
}
Ref<String> LanguageKey()
{
    return String::NewUtf8("Language");
}
}

void Localization::ctor()
{
    VE::RiziBehaviour::ctor();
    startingLanguage = String::NewUtf8("English");
    // An empty dictionary from the start lets Get run before a language is loaded; it then returns
    // the keys.
    mDictionary = objrt::New<Map>();
}

Ref<Localization> Localization::get_instance()
{
    Statics& s = S();
    if (!Alive(s.mInstance))
    {
        // A caller may come before the scene's own object has woken; the search finds that one
        // instead of creating a rival.
        s.mInstance = VE::Object::FindObjectOfType<Localization>();
        if (!Alive(s.mInstance))
        {
            Ref<VE::GameObject> go = objrt::New<VE::GameObject>(String::NewUtf8("_Localization"));
            VE::Object::DontDestroyOnLoad(go);
            // This component has no language files assigned, so it can find one only through the
            // resources.
            s.mInstance = go->AddComponent<Localization>();
        }
    }
    return s.mInstance;
}

void Localization::set_currentLanguage(Ref<String> value)
{
    // mLanguage is the name of the last loaded asset, so asking for it again causes neither a
    // reload nor a broadcast.
    if (Same(value, mLanguage))
        return;
    // Taken over before the search, so it holds the requested name even when no asset is found.
    startingLanguage = value;
    if (!objrt::text::IsNullOrEmpty(value))
    {
        if (languages)
            for (int32_t i = 0, n = languages->Length(); i < n; ++i)
            {
                Ref<VE::TextAsset> asset = (*languages)[i];
                if (Alive(asset) && Same(asset->get_name(), value))
                {
                    Load(asset);
                    return;
                }
            }
        Ref<VE::TextAsset> found = VE::Resources::Load<VE::TextAsset>(value);
        if (Alive(found))
        {
            Load(found);
            return;
        }
    }
    // Reached for a null or empty name and for one without an asset. Get now returns keys, and
    // with the saved choice gone the next start uses startingLanguage.
    mDictionary->Clear();
    VE::PlayerPrefs::DeleteKey(LanguageKey());
}

Ref<String> Localization::Get(Ref<String> key)
{
    // Must come before the key is joined with the suffix or used for a lookup.
    if (!key)
        return key;
    Ref<String> value;
    if (mDictionary->TryGetValue(objrt::text::Concat(key, String::NewUtf8(" Mobile")), value))
        return value;
    if (mDictionary->TryGetValue(key, value))
        return value;
    return key;
}

void Localization::Load(Ref<VE::TextAsset> asset)
{
    mLanguage = asset->get_name();
    VE::PlayerPrefs::SetString(LanguageKey(), mLanguage);
    Ref<ByteReader> reader = objrt::New<ByteReader>(asset);
    // The dictionary is replaced, not merged, so a key absent from the new file does not keep its
    // text from the old language.
    mDictionary = reader->ReadDictionary();
    UIRoot::Broadcast(String::NewUtf8("OnLocalize"), Ref<System::Object>(this));
}

void Localization::Awake()
{
    Statics& s = S();
    if (Alive(s.mInstance) && s.mInstance.Get() != this)
    {
        // Removes the whole object and returns before the saved language or the dictionary is
        // touched.
        VE::Object::Destroy(get_gameObject());
        return;
    }
    s.mInstance = this;
    VE::Object::DontDestroyOnLoad(get_gameObject());
    set_currentLanguage(VE::PlayerPrefs::GetString(LanguageKey(), startingLanguage));
    // Still empty only if the first attempt loaded nothing. With no saved choice, "English" as
    // start and only a French file, this loads French.
    if (objrt::text::IsNullOrEmpty(mLanguage) && languages && languages->Length() > 0)
    {
        Ref<VE::TextAsset> first = (*languages)[0];
        if (Alive(first))
            set_currentLanguage(first->get_name());
    }
}

void Localization::OnEnable()
{
    if (!Alive(S().mInstance))
        S().mInstance = this;
}

void Localization::OnDestroy()
{
    // Only the holder clears the reference; a duplicate being destroyed must not take it from the
    // live instance.
    if (S().mInstance.Get() == this)
        S().mInstance = nullptr;
}
}

using namespace objrt::attrs;

OBJRT_REGISTER(game::Localization, "", "Localization")
{
    using T = game::Localization;
    c.StaticField("mInstance", &T::Statics::mInstance, Private);
    c.Field("startingLanguage", &T::startingLanguage, Public);
    c.Field("languages", &T::languages, Public);
    // The dictionary and the current language are rebuilt on waking and not stored with the scene,
    // unlike the two fields above.
    c.Field("mDictionary", &T::mDictionary, Private | NotSerialized);
    c.Field("mLanguage", &T::mLanguage, Private | NotSerialized);
    c.Ctor(&T::ctor);
    c.Property("currentLanguage", &T::get_currentLanguage, &T::set_currentLanguage, Public);
    c.Property("instance", &T::get_instance, nullptr, Public | Static);
    c.Method("Localize", &T::Localize, Public | Static);
    c.Method("Get", &T::Get, Public);
    c.Method("Awake", &T::Awake, Private);
    c.Method("OnEnable", &T::OnEnable, Private);
    c.Method("OnDestroy", &T::OnDestroy, Private);
}
