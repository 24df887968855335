/*
 * Filters typed text one character at a time, given the text accepted so far. Start puts Validate
 * into the validator slot of the UIInput on the same object, and the field then calls it for typed
 * characters. The result is the character to append, perhaps in another case, or 0 to refuse it.
 */
#include "game/widgets/UIInputValidator.h"

#include "api/YieldInstructions.h"
#include "game/widgets/UIInput.h"
#include "objrt/string.h"

#include <string_view>

namespace game
{
using objrt::Ref;

namespace
{
bool Digit(char16_t c)
{
    return c >= u'0' && c <= u'9';
}
bool Upper(char16_t c)
{
    return c >= u'A' && c <= u'Z';
}
bool Lower(char16_t c)
{
    return c >= u'a' && c <= u'z';
}
}

void UIInputValidator::Start()
{
    Ref<UIInput> input = GetComponent<UIInput>();
    if (VantaEngine::Object::op_Implicit(input))
        input->validator = objrt::NewDelegate<UIInput::Validator>(this, &UIInputValidator::Validate);
}

// The field filters touch-keyboard text again from its beginning whenever it changes, so text
// accepted once must pass a second time unchanged. A disabled filter lets the character through.
char16_t UIInputValidator::Validate(Ref<System::String> text, char16_t ch)
{
    if (logic == Validation::None || !get_enabled())
        return ch;
    const std::u16string_view t = text ? text->View() : std::u16string_view();
    switch (logic)
    {
    case Validation::Integer:
        // The minus sign is accepted as the first character alone, which is when the text before
        // it is empty.
        if (Digit(ch) || (ch == u'-' && t.empty()))
            return ch;
        return 0;
    case Validation::Float:
        if (Digit(ch) || (ch == u'.' && t.find(u'.') == std::u16string_view::npos) || (ch == u'-' && t.empty()))
            return ch;
        return 0;
    case Validation::Alphanumeric:
        return Upper(ch) || Lower(ch) || Digit(ch) ? ch : 0;
    case Validation::Username:
        // Adding 32 turns an ASCII capital into its small letter: 'A' is 65, 'a' is 97.
        if (Upper(ch))
            return static_cast<char16_t>(ch + 32);
        return Lower(ch) || Digit(ch) ? ch : 0;
    case Validation::Name:
    {
        // An empty text counts as ending in a space, so the first letter is capitalised like the
        // start of any later word. After an apostrophe a capital is kept but a small letter is not
        // raised: "o'n" gives "O'n".
        const char16_t last = t.empty() ? u' ' : t.back();
        if (Lower(ch))
            return last == u' ' ? static_cast<char16_t>(ch - 32) : ch;
        if (Upper(ch))
            return last == u' ' || last == u'\'' ? ch : static_cast<char16_t>(ch + 32);
        if (ch == u' ')
            return last != u' ' && last != u'\'' ? ch : 0;
        // One apostrophe is allowed in the whole text, and not at the start or after a space.
        if (ch == u'\'')
            return last != u' ' && last != u'\'' && t.find(u'\'') == std::u16string_view::npos ? ch : 0;
        return 0;
    }
    default:
        return ch;
    }
}
}

using namespace objrt::attrs;

OBJRT_REGISTER(game::UIInputValidator::Validation, "", "Validation")
{
    c.Nested<game::UIInputValidator>();
    c.Enum({{"None", 0}, {"Integer", 1}, {"Float", 2}, {"Alphanumeric", 3}, {"Username", 4}, {"Name", 5}});
}

OBJRT_REGISTER(game::UIInputValidator, "", "UIInputValidator")
{
    using T = game::UIInputValidator;
    // A validator filters the text box on its own object: adding it adds the box too.
    c.ClassAttr<VantaEngine::RequireComponent>(
        [] { return objrt::New<VantaEngine::RequireComponent>(objrt::TypeOf<game::UIInput>()); });
    c.Field("logic", &T::logic, Public);
    c.Ctor(&T::ctor);
    c.Method("Start", &T::Start, Private);
    c.Method("Validate", &T::Validate, Public);
}
