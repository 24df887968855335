/*
 * Keeps one table of description texts for enum members and turns an entry into a managed
 * attribute object when one is asked for. OnEnumMember fills the table and OfEnumMember reads it,
 * both under the same lock. The key pairs the class pointer with the member name, so equal names
 * in different enums stay apart.
 */
#include "System/ComponentModel/DescriptionAttribute.h"

#include "objrt/class.h"

#include <map>
#include <mutex>
#include <utility>

namespace
{
using MemberKey = std::pair<const objrt::ClassInfo*, std::string>;

struct MemberTexts
{
    std::mutex lock;
    std::map<MemberKey, std::string> texts; // UTF-8; the attribute objects are made on request
};

// A function-local static is built on first use, so code that runs during static initialisation
// can already call OnEnumMember.
MemberTexts& Texts()
{
    static MemberTexts s_Texts;
    return s_Texts;
}
}

namespace System::ComponentModel
{
void DescriptionAttribute::ctor()
{
    System::Object::ctor();
    description = System::String::Empty();
}

void DescriptionAttribute::ctor(objrt::Ref<System::String> text)
{
    System::Object::ctor();
    description = text;
}

void DescriptionAttribute::OnEnumMember(const objrt::ClassInfo* enumClass, std::string_view member, std::string_view text)
{
    std::lock_guard<std::mutex> guard(Texts().lock);
    // A second text for the same member replaces the first.
    Texts().texts[MemberKey(enumClass, std::string(member))] = std::string(text);
}

objrt::Ref<DescriptionAttribute> DescriptionAttribute::OfEnumMember(const objrt::ClassInfo* enumClass,
                                                                     std::string_view member)
{
    // The text is copied under the lock so that the object is allocated after the lock is
    // released.
    std::string text;
    {
        std::lock_guard<std::mutex> guard(Texts().lock);
        auto it = Texts().texts.find(MemberKey(enumClass, std::string(member)));
        if (it == Texts().texts.end())
            return nullptr;
        text = it->second;
    }
    return objrt::New<DescriptionAttribute>(System::String::NewUtf8(text));
}
}

OBJRT_REGISTER_IN(objrt::kCorlibImage, System::ComponentModel::DescriptionAttribute, "System.ComponentModel",
                  "DescriptionAttribute")
{
    using T = System::ComponentModel::DescriptionAttribute;
    c.Field("description", &T::description, objrt::attrs::Private);
    c.Ctor<void()>(&T::ctor);
    c.Ctor<void(objrt::Ref<System::String>)>(&T::ctor);
    c.Property("Description", &T::get_Description, nullptr, objrt::attrs::Public | objrt::attrs::Virtual);
}
