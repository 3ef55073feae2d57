// Script fields that reference engine objects or scripts: stored as persistent pointers, turned
// back into managed references when read (on the loading thread under the object map's lock).
#include "Runtime/Mono/MonoBehaviourSerialization.h"

#include <type_traits>
#include "Runtime/Mono/MonoIncludes.h"
#include "Runtime/Mono/MonoUtility.h"
#include "Runtime/Scripting/ScriptingUtility.h"
#include "Runtime/Serialize/BinaryReadTransfer.h"
#include "Runtime/Serialize/BinaryWriteTransfer.h"
#include "Runtime/Serialize/PPtrRemapTransfer.h"
#include "Runtime/Serialize/TransferFlags.h"
#include "Runtime/Serialize/TypeTreeTransfer.h"

// Carries a script field that refers to an engine object or script through a transfer, as an
// instance ID under a PPtr type name. Except when loading, the field's managed object is read
// first and reduced to its ID. Loading then turns the transferred ID back into a managed object
// and stores it; a remap does so only if the ID changed, and the other transfers leave the field
// alone.
std::string BuildScriptPPtrTypeName(MonoClass* klass)
{
    return std::string("PPtr<$") + (klass != nullptr ? mono_class_get_name(klass) : "") + ">";
}

MonoObject* ScriptReferenceTarget(int instanceID, MonoClass* declaredClass, bool threadSafe)
{
    if (instanceID == 0)
        return nullptr;
    MonoObject* object = InstanceIDToScriptingObject(instanceID, threadSafe);
    // The ID may lead to an object of another class than the field declares, and
    // mono_field_set_value doesn't check types, so a mismatch becomes null here. A null declared
    // class also gives null.
    if (object == nullptr || declaredClass == nullptr || mono_object_isinst(object, declaredClass) == nullptr)
        return nullptr;
    return object;
}

template<class TransferFunction> void TransferScriptPPtrField(const ScriptFieldContext& context, MonoClassField* field, const char* name, MonoClass* fieldClass, TransferFunction& transfer)
{
    const std::string typeName = BuildScriptPPtrTypeName(fieldClass);
    MonoObject* instance = context.instance;
    MonoObject* value = nullptr;
    if (instance != nullptr && !std::is_same_v<TransferFunction, BinaryReadTransfer>)
        mono_field_get_value(instance, field, &value);
    SInt32 instanceID = GetManagedInstanceIDField(value);
    const SInt32 before = instanceID;
    transfer.TransferPPtr(instanceID, typeName.c_str(), name, kScriptFieldMetaFlags);
    // The transfer has run by now, so the field is still visited when there is no instance to
    // store into.
    if (instance == nullptr)
        return;
    const bool threadSafe = (transfer.GetFlags() & kThreadedLoadUnregistered) != 0;
    // For a reference field the setter takes the object pointer itself, whereas the getter above
    // writes through the address of one.
    if constexpr (std::is_same_v<TransferFunction, BinaryReadTransfer>)
        mono_field_set_value(instance, field, ScriptReferenceTarget(instanceID, fieldClass, threadSafe));
    else if constexpr (std::is_same_v<TransferFunction, PPtrRemapTransfer>)
    {
        // Only a remap that writes back changes the ID; one that does not leaves the field.
        if (instanceID != before)
            mono_field_set_value(instance, field, ScriptReferenceTarget(instanceID, fieldClass, threadSafe));
    }
}

// The template's body is in this source file, so a transfer type used elsewhere needs its
// instantiation here or linking fails.
template void TransferScriptPPtrField<BinaryWriteTransfer>(const ScriptFieldContext&, MonoClassField*, const char*, MonoClass*, BinaryWriteTransfer&);
template void TransferScriptPPtrField<BinaryReadTransfer>(const ScriptFieldContext&, MonoClassField*, const char*, MonoClass*, BinaryReadTransfer&);
template void TransferScriptPPtrField<PPtrRemapTransfer>(const ScriptFieldContext&, MonoClassField*, const char*, MonoClass*, PPtrRemapTransfer&);
template void TransferScriptPPtrField<TypeTreeTransfer>(const ScriptFieldContext&, MonoClassField*, const char*, MonoClass*, TypeTreeTransfer&);
