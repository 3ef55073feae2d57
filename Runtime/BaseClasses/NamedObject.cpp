// The named object's name setter and class registration.
#include "Runtime/BaseClasses/NamedObject.h"

#include <cstring>
#include "Runtime/Serialize/SerializeUtility.h"

void NamedObject::SetName(const char* name)
{
    if (name == nullptr)
        name = "";
    if (strcmp(m_Name.c_str(), name) != 0)
        m_Name = name;
}

IMPLEMENT_OBJECT_CLASS(NamedObject)
IMPLEMENT_OBJECT_SERIALIZE(NamedObject)
