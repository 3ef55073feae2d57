#pragma once
// The serialization of a script component's managed fields.
#include <string>
#include "Runtime/Mono/MonoTypes.h"

struct CommonScriptingClasses;

// Meta flags of script fields: every field carries 0x800; bool and byte fields 0x900.
constexpr unsigned int kScriptFieldMetaFlags = 0x800;
constexpr unsigned int kScriptByteFieldMetaFlags = 0x900;
// Nested objects deeper than this stop the walk of the class that holds them.
constexpr int kMaxNestedScriptObjectDepth = 7;

// The object whose declared fields one walk visits. The instance is null only while the type
// tree of array elements is built.
struct ScriptFieldContext
{
    MonoObject* instance = nullptr;
    MonoClass* klass = nullptr;
    bool serializePrivate = false;
    const CommonScriptingClasses* commonClasses = nullptr;
    int depth = 0;
};

// Visits the serializable fields of the context's class (base classes first, each class in
// declaration order) under one transfer kind. Instantiated for the four transfer kinds, which
// therefore meet the same fields in the same order.
template<class TransferFunction> void TransferScriptFields(const ScriptFieldContext& context, TransferFunction& transfer);

// The class's own attributes contain SerializePrivateVariables (base classes are not asked).
bool HasSerializePrivateVariables(MonoClass* klass);

// The class may be nested in script data: marked serializable, outside the core library, in
// an assembly the script manager loaded.
bool IsNestableScriptClass(MonoClass* klass);

// An array or list field of the walked context (nothing for element types that are not
// transferred).
template<class TransferFunction> void TransferScriptArrayField(const ScriptFieldContext& context, MonoClassField* field, const char* name, TransferFunction& transfer);

// "PPtr<$" + the class's name + ">", the type-tree name of a reference to an engine object or
// script of that class.
std::string BuildScriptPPtrTypeName(MonoClass* klass);

// The managed object a reference read from data names, or null: for 0, a missing object, an
// object without a managed side, or one that is not of the declared class (damaged data must
// not put an object of another class into a typed field). threadSafe on the loading thread.
MonoObject* ScriptReferenceTarget(int instanceID, MonoClass* declaredClass, bool threadSafe);

// A single reference field of the walked context.
template<class TransferFunction> void TransferScriptPPtrField(const ScriptFieldContext& context, MonoClassField* field, const char* name, MonoClass* fieldClass, TransferFunction& transfer);

// The context of a nested serializable object held by the field; a null field gets a new
// object (stored into the owner when there is one). False when the class does not qualify.
bool PrepareNestedScriptObject(MonoClassField* field, MonoClass* fieldClass, MonoObject* owner, int ownerDepth,
                               const CommonScriptingClasses& commonClasses, ScriptFieldContext& child);

template<class T> class AnimationCurveTpl;
// The native curve of the field's managed AnimationCurve; a null field gets a new curve object
// (stored into the owner). Null without an owner.
AnimationCurveTpl<float>* GetOrCreateScriptCurve(MonoClassField* field, MonoObject* owner, const CommonScriptingClasses& commonClasses);

class MonoBehaviour;
// The fields of the component's script instance (nothing when it has none).
template<class TransferFunction> void TransferMonoBehaviourScriptFields(MonoBehaviour& behaviour, TransferFunction& transfer);

// For a script asset being destroyed: the component's delayed calls are cancelled and its
// script instance released, so that it transfers its head alone from then on.
void ReleaseBehaviourForDestroyedScript(MonoBehaviour& behaviour);
