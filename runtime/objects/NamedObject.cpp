/*
 * Keeps an asset's name, taking null as empty and storing only text that differs.
 */
#include "runtime/objects/NamedObject.h"

#include "runtime/objects/ClassRegistration.h"
#include "runtime/serialize/TransferUtility.h"

#include <cstring>

NamedObject::NamedObject(MemoryLabel label, int mode) : EditorExtension(label, mode)
{
    m_Name.SetEmpty();
}

void NamedObject::SetName(const char* name)
{
    if (!name)
        name = "";
    // Passing back the object's own GetName() pointer also ends here, before Set runs.
    if (std::strcmp(name, m_Name.c_str()) == 0)
        return;
    m_Name.Set(name, GetMemoryLabel());
}

IMPLEMENT_OBJECT_SERIALIZE(NamedObject)

void NamedObject::RegisterClass()
{
    RegisterClassRecordOf<NamedObject>("NamedObject", true);
}
