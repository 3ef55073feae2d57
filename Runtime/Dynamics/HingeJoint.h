#pragma once
#include "Runtime/Dynamics/Joint.h"

// Class ID, registered name, base and abstract flag are final; the owning subsystem gives the
// class its fields and behaviour here.
namespace Velta
{
    class HingeJoint : public Joint
    {
        DECLARE_OBJECT_CLASS(HingeJoint, Joint, 59)
    public:
        HingeJoint(MemoryLabel label, ObjectCreationMode mode) : Super(label, mode) {}
    protected:
        virtual ~HingeJoint() override {}
    };
}
