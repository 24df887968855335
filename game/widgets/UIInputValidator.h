#pragma once
// A character filter beside a text field: at start it becomes the field's
// validator, and each typed character is then accepted (its case perhaps
// changed) or rejected (0) by the chosen kind of field: integers, decimal
// numbers, letters and digits, lower-case user names, or capitalised names.
#include "api/Behaviours.h"

namespace game
{
class UIInputValidator : public VantaEngine::RiziBehaviour
{
    OBJRT_CLASS(UIInputValidator, VantaEngine::RiziBehaviour)

public:
    enum class Validation : int32_t
    {
        None = 0,
        Integer = 1,
        Float = 2,
        Alphanumeric = 3,
        Username = 4,
        Name = 5,
    };

    Validation logic;

    void ctor() { VantaEngine::RiziBehaviour::ctor(); }
    void Start();
    char16_t Validate(objrt::Ref<System::String> text, char16_t ch);
};
}
