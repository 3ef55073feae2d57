#pragma once
// Object cloning (Instantiate) and the remap table between sources and their clones.
#include <utility>
#include <vector>
#include "Runtime/Allocator/STLAllocator.h"
#include "Runtime/Math/Quaternion.h"
#include "Runtime/Math/Vector3.h"
#include "Runtime/Serialize/GenerateIDFunctor.h"

class Object;
namespace Velta { class Component; }

// (source instance ID, clone instance ID), ascending by source; a source is entered once.
typedef std::vector<std::pair<SInt32, SInt32>, STLAllocator<std::pair<SInt32, SInt32>, kMemSerializationTemp>> TempRemapTable;

// Pointers to a cloned source become pointers to its clone; all others stay.
class RemapFunctorTempRemapTable : public GenerateIDFunctor
{
public:
    explicit RemapFunctorTempRemapTable(const TempRemapTable& table) : m_Table(table) {}
    ~RemapFunctorTempRemapTable() override {}
    SInt32 GenerateInstanceID(SInt32 instanceID, UInt32 metaFlags) override;

private:
    const TempRemapTable& m_Table;
};

// Copies of objects at run time: an asset alone, or a whole game object hierarchy (when the
// source is a game object or one of its components) with the references inside it redirected
// to the copies. The source must be a live object. Main thread.

// The clone, named with "(Clone)" appended, awakened.
Object* CloneObject(Object& source);
// The same, with the clone's game object (if any) placed at the world position and rotation
// before it is awakened.
Object* InstantiateObject(Object& source, const Vector3f& position, const Quaternionf& rotation);
// Clone, name and place; the clones are not awakened (AwakeClonedObjects does that).
Object* CloneObjectAtPosition(Object& source, const Vector3f& position, const Quaternionf& rotation, TempRemapTable& table);
// Clears the clones' hide flags and runs their after-load step (mode 4) in class order.
void AwakeClonedObjects(TempRemapTable& table);
// Produces the clones, copies the data and redirects the pointers; the clone of the source.
Object* CloneObjectImpl(Object& source, TempRemapTable& table);

// A script behaviour's clone gets the source's script. The scripting layer tells which script a
// behaviour has; until then behaviours have none.
class CloneScriptSupport
{
public:
    virtual ~CloneScriptSupport() {}
    virtual Object* GetScript(Velta::Component& behaviour) { return nullptr; }
};
CloneScriptSupport& GetCloneScriptSupport();
// Null restores the default. The caller keeps ownership.
void SetCloneScriptSupport(CloneScriptSupport* support);
