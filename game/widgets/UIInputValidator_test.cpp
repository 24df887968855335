// The character filters of text fields, typed one character at a time.
#include "game/widgets/UIInput.h"
#include "game/widgets/UIInputValidator.h"
#include "game/widgets/WidgetTestSupport.h"
#include "objrt/reflection.h"

#include <gtest/gtest.h>

#include <string>

namespace widgets_test
{
using game::UIInputValidator;
using Validation = UIInputValidator::Validation;

// Feeds the filter by hand, as the field does: each character is judged against the text kept so
// far, and a 0 adds nothing. No field is needed, since Validate is called directly.
class UIInputValidatorTest : public WidgetFixture
{
protected:
    // The field's text after typing `typed` through the filter.
    std::u16string Type(Validation logic, const std::u16string& typed)
    {
        // A new object for each call, so that no setting carries over from the previous case.
        Ref<UIInputValidator> v = Make("Field")->AddComponent<UIInputValidator>();
        v->logic = logic;
        std::u16string text;
        for (char16_t ch : typed)
        {
            const char16_t out = v->Validate(System::String::NewUtf16(text.data(), static_cast<int32_t>(text.size())), ch);
            if (out != 0)
                text += out;
        }
        return text;
    }
};

TEST_F(UIInputValidatorTest, EachKindAcceptsOnlyItsCharacters)
{
    struct Case
    {
        Validation logic;
        std::u16string typed, text;
    } cases[] = {
        {Validation::Integer, u"-5-+7", u"-57"},
        {Validation::Float, u"3.1.4", u"3.14"},
        {Validation::Float, u".5-", u".5"},
        {Validation::Alphanumeric, u"aZ9_ é", u"aZ9"},
        {Validation::Username, u"Ab_1", u"ab1"},
        {Validation::Name, u"jean claude", u"Jean Claude"},
        {Validation::Name, u"JOHN", u"John"},
        {Validation::Name, u"o'NeIl  o'x", u"O'Neil Ox"},
        {Validation::Name, u"a '", u"A "},
        {Validation::None, u"é_ ", u"é_ "},
    };
    for (const Case& c : cases)
        EXPECT_TRUE(Type(c.logic, c.typed) == c.text) << static_cast<int>(c.logic);
}

TEST_F(UIInputValidatorTest, ADisabledFilterLetsEverythingThrough)
{
    Ref<UIInputValidator> v = Make("Field")->AddComponent<UIInputValidator>();
    v->logic = Validation::Integer;
    // Shows first that the enabled integer filter refuses 'x', so that the pass below can come
    // from disabling it and nothing else.
    EXPECT_EQ(v->Validate(System::String::NewUtf8(""), u'x'), 0);
    v->set_enabled(false);
    EXPECT_EQ(v->Validate(System::String::NewUtf8(""), u'x'), u'x');
}

// The validator declares the text box it filters as a component its object needs, so
// that adding it to an object adds the box too; its start hooks itself into that box.
using InputValidatorRequiresInputTest = UIInputValidatorTest;

TEST_F(InputValidatorRequiresInputTest, TheValidatorRequiresTheTextBoxItFilters)
{
    auto attributes = objrt::reflection::GetClassAttributes(objrt::ClassOf<UIInputValidator>(),
                                                            objrt::ClassOf<VantaEngine::RequireComponent>(), false);
    // Checked before the element is read: exactly one requirement is declared, and its first type
    // is the text box.
    ASSERT_EQ(attributes->Length(), 1);
    Ref<VantaEngine::RequireComponent> require = (*attributes)[0].Cast<VantaEngine::RequireComponent>();
    EXPECT_TRUE(require->m_Type0 == objrt::TypeOf<game::UIInput>());

    Ref<VantaEngine::GameObject> field = Make("Field");
    Ref<game::UIInput> input = field->AddComponent<game::UIInput>();
    Ref<UIInputValidator> v = field->AddComponent<UIInputValidator>();
    // Called directly so that the hook is in place before the check below.
    v->Start();
    EXPECT_TRUE(input->validator);
}
}
