#pragma once
// The toolkit's key-to-text service: one persistent instance holds the
// dictionary of the current language, read from a text asset named after the
// language, and remembers the choice in the player preferences. A change of
// language tells every interface root "OnLocalize".
#include "System/Collections/Generic/Dictionary.h"
#include "api/Behaviours.h"
#include "api/TextAsset.h"

namespace game
{
class Localization : public VantaEngine::RiziBehaviour
{
    OBJRT_CLASS(Localization, VantaEngine::RiziBehaviour)

public:
    using Map = System::Collections::Generic::Dictionary<objrt::Ref<System::String>, objrt::Ref<System::String>>;
    struct Statics
    {
        objrt::Ref<Localization> mInstance;
        static void Init(Statics&) {}
    };
    static Statics& S() { return objrt::StaticsOf<Localization>(); }

    objrt::Ref<System::String> startingLanguage;
    objrt::Ref<objrt::Array<objrt::Ref<VantaEngine::TextAsset>>> languages;
    objrt::Ref<Map> mDictionary;
    objrt::Ref<System::String> mLanguage;

    void ctor();
    // The live instance, the scene's, or a new persistent "_Localization".
    static objrt::Ref<Localization> get_instance();
    objrt::Ref<System::String> get_currentLanguage() { return mLanguage; }
    void set_currentLanguage(objrt::Ref<System::String> value);
    // The text of key + " Mobile", else of key, else key itself.
    objrt::Ref<System::String> Get(objrt::Ref<System::String> key);
    static objrt::Ref<System::String> Localize(objrt::Ref<System::String> key) { return get_instance()->Get(key); }

    void Awake();
    void OnEnable();
    void OnDestroy();

private:
    void Load(objrt::Ref<VantaEngine::TextAsset> asset);
};
}
