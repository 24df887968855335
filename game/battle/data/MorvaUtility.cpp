#include "game/battle/data/MorvaUtility.h"

#include "api/Behaviours.h"
#include "objrt/class.h"
#include "objrt/exceptions.h"
#include "objrt/text.h"
#include "objrt/type.h"

#include <cstring>

namespace game
{
objrt::Ref<MorvaUtility::Texts> MorvaUtility::splitParam(objrt::Ref<System::String> inputString)
{
    if (!inputString)
        return nullptr;
    return objrt::text::Split(inputString, u";");
}

objrt::Ref<VantaEngine::Component> MorvaUtility::CopyComponent(objrt::Ref<VantaEngine::Component> original,
                                                               objrt::Ref<VantaEngine::GameObject> destination)
{
    if (!original || !destination)
        objrt::ThrowArgumentNull(original ? "destination" : "original");
    objrt::ClassInfo* klass = original->klass();
    objrt::Ref<VantaEngine::Component> copy = destination->AddComponent(objrt::Ref<System::Type>(klass->SystemType()));
    if (!copy)
        return nullptr;
    // The fields of the script classes only: the engine classes below them hold the
    // native side, which the new component has of its own.
    objrt::ClassInfo* engine = VantaEngine::RiziBehaviour::StaticClass();
    for (objrt::ClassInfo* c = klass; c && c != engine; c = c->parent)
        for (const objrt::FieldInfo* field : c->fields)
        {
            if (field->IsStatic() || !field->IsPublic() || (field->attrs & objrt::attrs::Literal) != 0)
                continue;
            const objrt::ClassInfo* type = field->type.klass;
            const bool reference = field->type.kind == objrt::ElementType::Class ||
                                   field->type.kind == objrt::ElementType::Object ||
                                   field->type.kind == objrt::ElementType::String ||
                                   field->type.kind == objrt::ElementType::SzArray ||
                                   field->type.kind == objrt::ElementType::Array ||
                                   (field->type.kind == objrt::ElementType::GenericInst && type && !type->isValueType);
            const int32_t size = reference ? static_cast<int32_t>(sizeof(void*)) : (type ? type->valueSize : -1);
            if (size <= 0)
                continue;
            std::memcpy(field->Address(copy.Get()), field->Address(original.Get()), static_cast<size_t>(size));
        }
    return copy;
}
}

using namespace objrt::attrs;

OBJRT_REGISTER(game::MorvaConstant, "", "MorvaConstant")
{
    using T = game::MorvaConstant;
    c.StaticField("DEFAULT_UNITID", &T::Statics::DEFAULT_UNITID, Public);
    c.Ctor(&T::ctor);
}

OBJRT_REGISTER(game::MorvaUtility, "", "MorvaUtility")
{
    c.Method("splitParam", &game::MorvaUtility::splitParam, Public);
    c.Method("CopyComponent", &game::MorvaUtility::CopyComponent, Public);
}
