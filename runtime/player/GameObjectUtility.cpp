#include "runtime/player/GameObjectUtility.h"

#include "runtime/core/files/Log.h"
#include "runtime/core/objects/GameObject.h"

#include <map>

Component* AddComponentToGameObject(GameObject& gameObject, int classID, Object*, std::string* error)
{
    const std::string& className = Object::ClassIDToName(classID);
    if (!Object::IsDerivedFrom(classID, kClassComponent))
    {
        if (error)
            *error = FormatString("Can't add component because '%s' is not derived from Component.", className.c_str());
        return nullptr;
    }
    Object* produced = Object::Produce(classID, 0, kMemBaseObject, kCreateObjectDefault);
    if (!produced)
    {
        if (error)
            *error = FormatString("Cannot add component of type '%s' because it is abstract. Add component of type "
                                  "that is derived from '%s' instead.",
                                  className.c_str(), className.c_str());
        return nullptr;
    }
    auto* component = static_cast<Component*>(produced);
    component->Reset();
    gameObject.AddComponentInternal(component);
    component->Reset();
    component->ResetWithContext();
    if (classID == kClassTransform || classID == kClassRectTransform)
        gameObject.EnsureTransformFirst(classID == kClassTransform, true);
    component->PostLoad(4);
    return component;
}

const std::vector<int>& GetConflictingComponentClasses(int classID)
{
    // The component rules of the engine classes; no rule is entered while the
    // classes they name are stand-ins.
    static const std::map<int, std::vector<int>> s_Rules;
    static const std::vector<int> s_None;
    auto it = s_Rules.find(classID);
    return it == s_Rules.end() ? s_None : it->second;
}
