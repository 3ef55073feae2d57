#pragma once
#include "Runtime/Dynamics/Joint.h"

// Class ID, registered name, base and abstract flag are final; the owning subsystem gives the
// class its fields and behaviour here.
namespace Velta
{
    class SpringJoint : public Joint
    {
        DECLARE_OBJECT_CLASS(SpringJoint, Joint, 145)
    public:
        SpringJoint(MemoryLabel label, ObjectCreationMode mode) : Super(label, mode) {}
    protected:
        virtual ~SpringJoint() override {}
    };
}
