#pragma once
#include "Runtime/BaseClasses/NamedObject.h"

// Class ID, registered name, base and abstract flag are final; the owning subsystem gives the
// class its fields and behaviour here.
class AnimationClip : public NamedObject
{
    DECLARE_OBJECT_CLASS(AnimationClip, NamedObject, 74)
public:
    AnimationClip(MemoryLabel label, ObjectCreationMode mode) : Super(label, mode) {}
protected:
    virtual ~AnimationClip() override {}
};
