#pragma once
// System.ComponentModel.DescriptionAttribute: a descriptive text for a member.
// Class records keep enumeration members as names and values only, so the
// attribute of an enumeration member is recorded here, beside the class record.
#include "objrt/prelude.h"
#include "objrt/register.h"

#include <string>
#include <string_view>

namespace System::ComponentModel
{
class DescriptionAttribute : public System::Attribute
{
    OBJRT_CLASS(DescriptionAttribute, System::Attribute)

public:
    objrt::Ref<System::String> description;

    void ctor();
    void ctor(objrt::Ref<System::String> text);
    objrt::Ref<System::String> get_Description() { return description; }

    // Puts the attribute with that text on a member of a registered enumeration
    // (at registration time, on the main thread); a second call replaces the text.
    static void OnEnumMember(const objrt::ClassInfo* enumClass, std::string_view member, std::string_view text);
    // The member's attribute, or null when it has none.
    static objrt::Ref<DescriptionAttribute> OfEnumMember(const objrt::ClassInfo* enumClass, std::string_view member);
};
}
