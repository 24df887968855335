// The key-to-text dictionary and the localized label: the mobile variant, the
// first run's language, the remembered choice, a switch that re-translates
// labels once, an unknown language, a second dictionary, and a label that
// belongs to an input field.
#include "api/services/PlayerPrefs.h"
#include "game/widgets/FontTestSupport.h"
#include "game/widgets/UICheckbox.h"
#include "game/widgets/UIPopupList.h"
#include "game/widgets/Localization.h"
#include "game/widgets/UIInput.h"
#include "game/widgets/UILabel.h"
#include "game/widgets/UILocalize.h"
#include "game/widgets/UIRoot.h"
#include "runtime/player/TextAsset.h"
#include "runtime/scripting/ScriptingWrappers.h"

#include <gtest/gtest.h>

namespace widgets_test
{
using game::Localization;
using game::UILabel;
using game::UILocalize;

// Counts the broadcasts that reach a component on the interface root, which tells a real language
// load from a request that was ignored.
class LocalizeProbe : public VE::RiziBehaviour
{
    OBJRT_CLASS(LocalizeProbe, VE::RiziBehaviour)

public:
    int32_t count;
    void ctor() { VE::RiziBehaviour::ctor(); }
    void OnLocalize(Ref<System::Object>) { ++count; }
};

inline void HideInputStandIn(bool) {}

// Gives each test two language files, a font and a root with the probe, and starts it with no
// remembered language.
class LocalizationTest : public WidgetFixture
{
protected:
    void SetUp() override
    {
        WidgetFixture::SetUp();
        // The keyboard belongs to the shell; an input field only tells it to hide its line.
        const char* hide = "VantaEngine.TouchScreenKeyboard::set_hideInput";
        objrt::icalls::Fn known = objrt::icalls::Resolve(hide);
        // Adds the empty function only where nothing is registered or where an earlier test
        // already put it; another implementation stays in place.
        if (known == nullptr || known == reinterpret_cast<objrt::icalls::Fn>(&HideInputStandIn))
            objrt::icalls::Add(hide, &HideInputStandIn);
        // A choice left in the preferences would win over the starting language and break the
        // first-run test. TearDown deletes it again for whatever runs next.
        VE::PlayerPrefs::DeleteKey(Str("Language"));
        // Only English has a "K Mobile" entry, so K shows whether the variant or the plain key was
        // used. The NAME line has no spaces around its equals sign, and the reader has to take
        // both forms.
        m_English = Asset("English", "TITLE = Toolkit\nK = plain\nK Mobile = mobile\nNAME=Name\n");
        m_French = Asset("French", "TITLE = Outils\nK = simple\nNAME = Nom\n");
        m_Font = MakeFont(MakeMaterial("FontMat"));
        m_Root = Make("Root");
        m_Root->AddComponent<game::UIRoot>();
        // The probe sits on the root's own object, where the root's broadcast reaches it.
        m_Probe = m_Root->AddComponent<LocalizeProbe>();
    }
    void TearDown() override
    {
        VE::PlayerPrefs::DeleteKey(Str("Language"));
        // Ids are kept instead of pointers, so an asset that is already gone is simply not found
        // and is not destroyed twice.
        for (InstanceID id : m_Assets)
            if (Object* asset = Object::FindByInstanceID(id))
                DestroyObjectNow(asset);
        WidgetFixture::TearDown();
    }
    // Creates the engine object directly, notes its id for TearDown and returns the scripting
    // wrapper that the components work with.
    Ref<VE::TextAsset> Asset(const char* name, const char* text)
    {
        auto* asset = static_cast<::TextAsset*>(
            Object::Produce(::TextAsset::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        asset->SetName(name);
        asset->SetScriptText(text, false);
        m_Assets.push_back(asset->GetInstanceID());
        return Ref<VE::TextAsset>::FromRaw(GetScriptingWrapper(asset));
    }
    // A dictionary object with those language files, woken with them.
    Ref<Localization> Dictionary(std::initializer_list<Ref<VE::TextAsset>> files, const char* name = "Dictionary")
    {
        Ref<VE::GameObject> go = Make(name);
        // Awake picks the language, so it must not run until the array is filled. On an active
        // object it would run inside AddComponent, with no files to choose from.
        go->SetActive(false);
        Ref<Localization> loc = go->AddComponent<Localization>();
        loc->languages = objrt::Array<Ref<VE::TextAsset>>::New(static_cast<int32_t>(files.size()));
        int32_t i = 0;
        for (const Ref<VE::TextAsset>& f : files)
            (*loc->languages)[i++] = f;
        go->SetActive(true);
        return loc;
    }
    // A null key leaves the localizer without one, so that it falls back to the label's text.
    // Without a parent the label goes under the root.
    Ref<UILabel> Label(const char* name, const char* text, const char* key, const Ref<VE::GameObject>& parent = nullptr)
    {
        Ref<VE::GameObject> go = Make(name, parent ? parent : m_Root);
        Ref<UILabel> label = go->AddComponent<UILabel>();
        label->set_font(m_Font);
        label->set_text(Str(text));
        Ref<UILocalize> loc = go->AddComponent<UILocalize>();
        if (key)
            loc->key = Str(key);
        return label;
    }

    Ref<VE::TextAsset> m_English, m_French;
    Ref<game::UIFont> m_Font;
    Ref<VE::GameObject> m_Root;
    Ref<LocalizeProbe> m_Probe;
    std::vector<InstanceID> m_Assets;
};

TEST_F(LocalizationTest, TheFirstRunLoadsEnglishAndTheMobileVariantWins)
{
    // French comes first in the array and English is still loaded: the starting language decides,
    // not the order of the files.
    Ref<Localization> loc = Dictionary({m_French, m_English});
    EXPECT_EQ(U8(loc->get_currentLanguage()), "English");
    EXPECT_EQ(U8(VE::PlayerPrefs::GetString(Str("Language"))), "English");
    EXPECT_EQ(U8(Localization::Localize(Str("K"))), "mobile");
    EXPECT_EQ(U8(loc->Get(Str("TITLE"))), "Toolkit");
    EXPECT_EQ(U8(loc->Get(Str("missing"))), "missing");
    EXPECT_EQ(Localization::get_instance(), loc);
    // Waking loads exactly one file and so sends one broadcast.
    EXPECT_EQ(m_Probe->count, 1);
}

TEST_F(LocalizationTest, WithoutEnglishTheFirstFileAndASavedChoiceIsKept)
{
    Ref<Localization> loc = Dictionary({m_French});
    // "English" is not among the files, so Awake falls back to the first entry.
    EXPECT_EQ(U8(loc->get_currentLanguage()), "French");
    // The French choice is remembered even where English exists.
    VE::Object::DestroyImmediate(loc->get_gameObject());
    // The old instance had to be destroyed at once, or this one would find it alive and remove
    // itself. English is the starting language and the first file here, yet the saved French wins.
    Ref<Localization> again = Dictionary({m_English, m_French}, "Again");
    EXPECT_EQ(U8(again->get_currentLanguage()), "French");
    // French has no mobile entry for K, so the lookup goes on to the plain key.
    EXPECT_EQ(U8(again->Get(Str("K"))), "simple");
}

TEST_F(LocalizationTest, ASwitchReTranslatesLabelsOnceAndAnUnknownLanguageClearsTheTexts)
{
    Ref<Localization> loc = Dictionary({m_English, m_French});
    Ref<UILabel> keyed = Label("Keyed", "", "TITLE");
    Ref<UILabel> byText = Label("ByText", "K", nullptr);
    // The labels get their first translation during this frame.
    Frames(1);
    EXPECT_EQ(U8(keyed->get_text()), "Toolkit");
    // The text "K" served as the key, and the mobile entry answered it.
    EXPECT_EQ(U8(byText->get_text()), "mobile");
    // Loading English on waking already counted once.
    m_Probe->count = 0;
    loc->set_currentLanguage(Str("French"));
    EXPECT_EQ(m_Probe->count, 1);
    // No frame passes between the switch and this check: the labels are translated inside the
    // broadcast.
    EXPECT_EQ(U8(keyed->get_text()), "Outils");
    // The label's first text stays its key.
    EXPECT_EQ(U8(byText->get_text()), "simple");
    // The same language again: no reload, no broadcast.
    loc->set_currentLanguage(Str("French"));
    EXPECT_EQ(m_Probe->count, 1);
    // An unknown one: every key is its own text, the choice forgotten.
    loc->set_currentLanguage(Str("Klingon"));
    // Clearing the texts sends no broadcast; only a loaded file does.
    EXPECT_EQ(m_Probe->count, 1);
    EXPECT_EQ(U8(loc->Get(Str("TITLE"))), "TITLE");
    EXPECT_FALSE(VE::PlayerPrefs::HasKey(Str("Language")));
    // The current language changes only when a file is loaded, while the starting language takes
    // the requested name before the search.
    EXPECT_EQ(U8(loc->get_currentLanguage()), "French");
    EXPECT_EQ(U8(loc->startingLanguage), "Klingon");
}

TEST_F(LocalizationTest, ASecondDictionaryRemovesItself)
{
    Ref<Localization> loc = Dictionary({m_English});
    // It wakes while the first is alive, so it asks for its own destruction and never reads its
    // French file.
    Ref<Localization> second = Dictionary({m_French}, "Second");
    // Destroy takes effect at the end of the frame, so the check needs one to pass.
    Frames(1);
    // The reference itself is still set; the operator asks whether the engine object behind it
    // exists.
    EXPECT_FALSE(VE::Object::op_Implicit(second));
    EXPECT_EQ(Localization::get_instance(), loc);
    EXPECT_EQ(U8(loc->get_currentLanguage()), "English");
}

TEST_F(LocalizationTest, AnInputsLabelGetsTheDefaultTextAndANameServesAsKey)
{
    Dictionary({m_English, m_French});
    Ref<VE::GameObject> fieldObject = Make("Field", m_Root);
    // The label shows its key at design time.
    Ref<UILabel> label = Label("Label", "NAME", "NAME", fieldObject);
    Ref<game::UIInput> field = fieldObject->AddComponent<game::UIInput>();
    // Assigned before the first frame, so the field knows its label when the translation arrives.
    field->label = label;
    Frames(1);
    EXPECT_EQ(U8(field->get_defaultText()), "Name");
    EXPECT_EQ(U8(label->get_text()), "Name");
    // The label shows "Name", but that is the prompt and not something typed, so the field's own
    // text stays empty.
    EXPECT_EQ(U8(field->get_text()), "");
    EXPECT_EQ(U8(field->get_defaultText()), "Name");
    Localization::get_instance()->set_currentLanguage(Str("French"));
    EXPECT_EQ(U8(field->get_defaultText()), "Nom");
    EXPECT_EQ(U8(label->get_text()), "Nom");
    // The switch replaces the prompt and must not turn it into input either.
    EXPECT_EQ(U8(field->get_text()), "");
    // No key and no widget: the object's name is looked up.
    Ref<VE::GameObject> bare = Make("TITLE", m_Root);
    Ref<UILocalize> plain = bare->AddComponent<UILocalize>();
    Frames(1);
    // With no widget there is no text to compare; the language the localizer noted shows that it
    // ran through.
    EXPECT_EQ(U8(plain->mLanguage), "French");
}

TEST_F(LocalizationTest, TheLanguageListOffersTheFilesAndRelabelsOnAChoice)
{
    Dictionary({m_English, m_French});
    Ref<UILabel> keyed = Label("Keyed", "", "TITLE");
    Ref<VE::GameObject> chooser = Make("Languages", m_Root);
    Ref<game::UIPopupList> list = chooser->AddComponent<game::UIPopupList>();
    chooser->AddComponent<game::LanguageSelection>();
    Frames(1);
    // The rows follow the order of the dictionary's files, and the selection starts at the current
    // language.
    ASSERT_EQ(list->items->get_Count(), 2);
    EXPECT_EQ(U8(list->items->get_Item(0)), "English");
    EXPECT_EQ(U8(list->items->get_Item(1)), "French");
    EXPECT_EQ(U8(list->get_selection()), "English");
    EXPECT_EQ(U8(keyed->get_text()), "Toolkit");
    // The list's message, as a pick of the second row sends it.
    list->set_selection(Str("French"));
    EXPECT_EQ(U8(Localization::get_instance()->get_currentLanguage()), "French");
    EXPECT_EQ(U8(keyed->get_text()), "Outils");
}
}

using namespace objrt::attrs;

// The broadcast names its method by a string, and this registration connects that string with the
// probe's method.
OBJRT_REGISTER(widgets_test::LocalizeProbe, "WidgetsTests", "LocalizeProbe")
{
    using T = widgets_test::LocalizeProbe;
    c.Field("count", &T::count, Public);
    c.Ctor(&T::ctor);
    c.Method("OnLocalize", &T::OnLocalize, Public);
}
