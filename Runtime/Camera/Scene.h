#pragma once
#include "Runtime/BaseClasses/GameManager.h"

// Class ID, registered name, base and abstract flag are final; the owning subsystem gives the
// class its fields and behaviour here.
namespace Velta
{
    class Scene : public LevelGameManager
    {
        DECLARE_OBJECT_CLASS(Scene, LevelGameManager, 29)
    public:
        Scene(MemoryLabel label, ObjectCreationMode mode) : Super(label, mode) {}
    protected:
        virtual ~Scene() override {}
    };
}
