// Script fields holding a one-dimensional array or a core-library List`1: plain elements cross
// between the managed array and the data by raw copies of their bytes; elements that are
// nested serializable objects are walked one by one. A read always makes a new array for plain
// elements; an array of nested objects of the right length is kept and read into.
#include "Runtime/Mono/MonoBehaviourSerialization.h"

#include <cstring>
#include <string>
#include <type_traits>
#include "Runtime/Mono/CommonScriptingClasses.h"
#include "Runtime/Mono/MonoIncludes.h"
#include "Runtime/Mono/MonoUtility.h"
#include "Runtime/Scripting/ScriptingUtility.h"
#include "Runtime/Serialize/BinaryReadTransfer.h"
#include "Runtime/Serialize/BinaryWriteTransfer.h"
#include "Runtime/Serialize/PPtrRemapTransfer.h"
#include "Runtime/Serialize/TransferFlags.h"
#include "Runtime/Serialize/TypeTreeTransfer.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/Word.h"

namespace
{
// Added to the common 0x800 for bool arrays, giving 0x900. Byte arrays and arrays of byte enums
// stay at 0x800, unlike single byte fields.
constexpr unsigned int kBoolElementMetaFlag = 0x100;

// Where the array lives: the script's field, or the items field of a list (with its size).
struct ScriptArrayTarget
{
    // For an array field this is the script object and field is the script's own. For a list it is
    // the list object and field is its items array. Null means that there is nothing to read from
    // or store into.
    MonoObject* owner = nullptr;
    MonoClassField* field = nullptr;
    MonoClass* elementClass = nullptr;
    int elementTypeCode = 0;
    // Points into the list object itself, so it is valid only along with that list. Null for plain
    // arrays and without an owner.
    int32_t* countMember = nullptr;
    // The list to be put back into the script's field at the end; null for plain arrays.
    MonoObject* list = nullptr;
};

enum class ElementForm
{
    None, Int, Float, Byte, String, Vector2, Vector3, Vector4, Quaternion, Matrix4x4, Color, Color32, Rect, Reference, Nested
};

// Reduces both shapes to one: an object, its array field and perhaps a count. For int[] the target
// is the script's field itself; for a list of int it is the items field inside the list, with
// countMember pointing at the list's size. False means that the field is neither shape or a needed
// class or object could not be had.
bool ResolveScriptArrayField(MonoClassField* field, MonoObject* owner, ScriptArrayTarget& target)
{
    MonoType* type = mono_field_get_type(field);
    const int typeCode = mono_type_get_type(type);
    target.owner = owner;
    target.field = field;
    if (typeCode == MONO_TYPE_SZARRAY)
        target.elementClass = mono_class_get_element_class(mono_type_get_class(type));
    else
    {
        MonoClassField* items = FindListItemsField(typeCode, type);
        if (items == nullptr)
            return false;
        MonoClass* listClass = mono_class_from_mono_type(type);
        // The items field of the concrete list class has the type T[] with T already filled in, so
        // its element class is the list's element type.
        target.elementClass = mono_class_get_element_class(mono_class_from_mono_type(mono_field_get_type(items)));
        MonoObject* list = nullptr;
        if (owner != nullptr)
            mono_field_get_value(owner, field, &list);
        if (list == nullptr)
        {
            // The new list is not stored into the script yet. That waits until the element type is
            // known to be transferable, at the end of TransferScriptArrayField.
            list = mono_object_new(mono_domain_get(), listClass);
            if (list == nullptr)
                return false;
            CallDefaultConstructor(list);
        }
        // A list made without an owner is dropped here. Owner then becomes null too, which turns
        // HeldArray into null and StoreArray into no operation.
        target.list = owner != nullptr ? list : nullptr;
        target.owner = target.list;
        target.field = items;
        // The size member is the instance field declared after the items array.
        void* iterator = nullptr;
        // The flag holds for one turn of the loop, so only the member straight after the items
        // array is considered, and 0x10 rules out a static one. The core library's list declares
        // its size there.
        bool afterItems = false;
        while (MonoClassField* member = mono_class_get_fields(listClass, &iterator))
        {
            if (afterItems && (mono_field_get_flags(member) & 0x10) == 0)
            {
                if (target.owner != nullptr)
                    target.countMember = reinterpret_cast<int32_t*>(reinterpret_cast<char*>(target.owner) + mono_field_get_offset(member));
                break;
            }
            afterItems = member == items;
        }
    }
    if (target.elementClass == nullptr)
        return false;
    target.elementTypeCode = mono_type_get_type(mono_class_get_type(target.elementClass));
    return true;
}

// Reads the field anew on each call, so after an array has been replaced the caller must ask again
// instead of keeping the earlier pointer.
MonoArray* HeldArray(const ScriptArrayTarget& target)
{
    MonoArray* array = nullptr;
    if (target.owner != nullptr)
        mono_field_get_value(target.owner, target.field, &array);
    return array;
}

// The result never exceeds the items array, and is 0 when there is none, so loops up to it can
// index the array without a null check. A list of 3 elements with room for 4 gives 3, which keeps
// spare slots out of the data. A size of 9 over 4 slots gives 4.
int32_t ElementCount(const ScriptArrayTarget& target)
{
    MonoArray* array = HeldArray(target);
    const int32_t length = array != nullptr ? (int32_t)GetScriptingArraySize(array) : 0;
    if (target.countMember == nullptr)
        return length;
    // A size beyond the items array (never made by the list itself) is not trusted.
    return *target.countMember >= 0 && *target.countMember <= length ? *target.countMember : length;
}

// Array and count are changed together: a list whose size did not match its new items array would
// show too few elements or reach past the end.
void StoreArray(ScriptArrayTarget& target, MonoArray* array, int32_t count)
{
    if (target.owner == nullptr)
        return;
    mono_field_set_value(target.owner, target.field, array);
    if (target.countMember != nullptr)
        *target.countMember = count;
}

// Supports fewer types than single fields do. A double[] or an array of Bounds matches no case and
// gives None, so nothing is transferred for it.
ElementForm ClassifyElement(const ScriptFieldContext& context, const ScriptArrayTarget& target, const char* fieldName)
{
    const CommonScriptingClasses& common = *context.commonClasses;
    switch (target.elementTypeCode)
    {
    case MONO_TYPE_I4: return ElementForm::Int;
    case MONO_TYPE_R4: return ElementForm::Float;
    case MONO_TYPE_U1: return ElementForm::Byte;
    case MONO_TYPE_STRING: return ElementForm::String;
    default: break;
    }
    const struct { MonoClass* klass; ElementForm form; } mathClasses[] = {
        {common.vector3, ElementForm::Vector3}, {common.vector2, ElementForm::Vector2}, {common.vector4, ElementForm::Vector4},
        {common.quaternion, ElementForm::Quaternion}, {common.matrix4x4, ElementForm::Matrix4x4}, {common.color, ElementForm::Color},
        {common.color32, ElementForm::Color32}, {common.rect, ElementForm::Rect},
    };
    for (const auto& entry : mathClasses)
    {
        if (entry.klass != nullptr && entry.klass == target.elementClass)
            return entry.form;
    }
    // Bools share the byte path. The read later tells them apart by elementTypeCode, which is also
    // why an enum keeps its own type code here.
    if (target.elementTypeCode == MONO_TYPE_BOOLEAN)
        return ElementForm::Byte;
    if (target.elementTypeCode == MONO_TYPE_VALUETYPE && mono_class_is_enum(target.elementClass))
    {
        switch (mono_type_get_type(mono_class_enum_basetype(target.elementClass)))
        {
        case MONO_TYPE_U1: return ElementForm::Byte;
        case MONO_TYPE_I4: return ElementForm::Int;
        default:
            ErrorString(Format("Unsupported enum type: %s", fieldName));
            return ElementForm::None;
        }
    }
    // Engine classes must be tested before nestable ones, so that their elements are stored as
    // references and not by value.
    if (target.elementTypeCode == MONO_TYPE_CLASS && ScriptingClassToClassID(target.elementClass) != -1)
        return ElementForm::Reference;
    // Unlike a single field, an array of the walked class itself is accepted: a node class may
    // hold an array of nodes. The depth test in TransferScriptArrayField bounds that recursion.
    if (target.elementTypeCode == MONO_TYPE_CLASS && IsNestableScriptClass(target.elementClass))
        return ElementForm::Nested;
    return ElementForm::None;
}

// With a resource image active, arrays are read as a reference into it and no elements are
// read; the next array reads normally again. True when that happened.
template<class TransferFunction> bool ReadFromResourceImage(TransferFunction& transfer)
{
    if constexpr (std::is_same_v<TransferFunction, BinaryReadTransfer>)
    {
        CachedStreamReader& reader = transfer.GetCachedReader();
        if (reader.GetActiveResourceImage() == nullptr)
            return false;
        // These two values take the place of the count and elements. The data holds the size first
        // and then the offset, while ResourceImageAddress takes them the other way round.
        UInt32 size = 0, offset = 0;
        transfer.Transfer(size, "ri_size");
        transfer.Transfer(offset, "ri_offset");
        transfer.ResourceImageAddress(offset, size);
        // Clearing the image is what limits it to one array; otherwise the next array's count
        // would be taken for another size and offset.
        reader.SetActiveResourceImage(nullptr);
        return true;
    }
    return false;
}

// Keeps integer elements under the same "int" name that single integer fields use.
template<class T> const char* ElementTypeName()
{
    if constexpr (std::is_same_v<T, SInt32>)
        return "int";
    else
        return SerializeTraits<T>::GetTypeString();
}

// Each transfer kind has its own branch, chosen at compile time. The element order and the final
// alignment must agree between the write, read and type tree branches, or data would no longer
// match its tree.
template<class T, class TransferFunction> void TransferPlainArray(ScriptArrayTarget& target, const char* name, UInt32 metaFlags, TransferFunction& transfer)
{
    constexpr bool kIsString = std::is_same_v<T, std::string>;
    constexpr bool kIsByte = std::is_same_v<T, UInt8>;
    // Plain elements hold no object references, so a remap has nothing to change in them.
    if constexpr (std::is_same_v<TransferFunction, PPtrRemapTransfer>)
        return;
    else if constexpr (std::is_same_v<TransferFunction, TypeTreeTransfer>)
    {
        // The tree describes one sample element whatever the array holds, so the managed array is
        // not looked at and the walk works without an owner.
        T element{};
        SInt32 size = 0;
        transfer.BeginTransfer(name, "vector", nullptr, metaFlags);
        transfer.BeginArrayTransfer("Array", "Array", size, 0);
        transfer.TransferWithTypeString(element, "data", ElementTypeName<T>(), 0);
        transfer.EndArrayTransfer();
        if (kIsByte)
            transfer.Align();
        transfer.EndTransfer();
    }
    else if constexpr (std::is_same_v<TransferFunction, BinaryWriteTransfer>)
    {
        MonoArray* array = HeldArray(target);
        SInt32 size = ElementCount(target);
        // The stride comes from the managed class, while the copy takes sizeof(T) bytes. The two
        // must agree for each type that ClassifyElement maps to T.
        const int32_t elementSize = mono_class_array_element_size(target.elementClass);
        transfer.BeginArrayTransfer("Array", "Array", size, 0);
        for (SInt32 i = 0; i < size; i++)
        {
            char* slot = mono_array_addr_with_size(array, elementSize, (uintptr_t)i);
            T element{};
            // A string slot holds a reference to a managed string, so its text has to be
            // converted; copying the slot's bytes would store a pointer.
            if constexpr (kIsString)
                element = ScriptingStringToCpp(*reinterpret_cast<MonoString**>(slot));
            else
                memcpy(&element, slot, sizeof(T));
            transfer.Transfer(element, "data");
        }
        // Once after the whole array, not per element: five bytes lie next to each other and only
        // the end is padded.
        if (kIsByte)
            transfer.Align();
    }
    else
    {
        if (ReadFromResourceImage(transfer))
        {
            // Leaves the script with an empty array and a list size of 0, not with its previous
            // elements.
            StoreArray(target, mono_array_new(mono_domain_get(), target.elementClass, 0), 0);
            return;
        }
        // The last argument below is the least space one element can take: 4 bytes for a string,
        // whose length precedes its text, and sizeof(T) otherwise. With 10 bytes left, 3 floats
        // would need 12 and are refused.
        SInt32 size = 0;
        // A count that cannot fit in the bytes left is refused before anything is made.
        transfer.BeginArrayTransfer("Array", "Array", size, 0, kIsString ? sizeof(SInt32) : sizeof(T));
        MonoArray* array = mono_array_new(mono_domain_get(), target.elementClass, (uintptr_t)size);
        if (array == nullptr)
            return;
        const int32_t elementSize = mono_class_array_element_size(target.elementClass);
        for (SInt32 i = 0; i < size; i++)
        {
            T element{};
            transfer.Transfer(element, "data");
            // Bools are stored as bytes; any nonzero byte is true (1).
            if constexpr (kIsByte)
                if (target.elementTypeCode == MONO_TYPE_BOOLEAN && element != 0)
                    element = 1;
            // References go in through the runtime's setter, which tells the garbage collector
            // about the store. Raw copies are right only for elements that hold no references.
            if constexpr (kIsString)
                mono_array_setref(array, (uintptr_t)i, ScriptingStringNewFromCpp(element));
            else
                memcpy(mono_array_addr_with_size(array, elementSize, (uintptr_t)i), &element, sizeof(T));
        }
        if (kIsByte)
            transfer.Align();
        // Stored only after all elements are read, so a failed allocation above leaves the
        // script's old array in place. For a list the capacity then equals the size.
        StoreArray(target, array, size);
    }
}

// Each element as a persistent pointer; a read makes a new array of exactly the count read.
template<class TransferFunction> void TransferReferenceArray(ScriptArrayTarget& target, const char* name, UInt32 metaFlags, TransferFunction& transfer)
{
    const std::string typeName = BuildScriptPPtrTypeName(target.elementClass);
    const bool threadSafe = (transfer.GetFlags() & kThreadedLoadUnregistered) != 0;
    if constexpr (std::is_same_v<TransferFunction, TypeTreeTransfer>)
    {
        SInt32 size = 0, instanceID = 0;
        transfer.BeginTransfer(name, "vector", nullptr, metaFlags);
        transfer.BeginArrayTransfer("Array", "Array", size, 0);
        transfer.TransferPPtr(instanceID, typeName.c_str(), "data", 0);
        transfer.EndArrayTransfer();
        transfer.EndTransfer();
    }
    else if constexpr (std::is_same_v<TransferFunction, BinaryReadTransfer>)
    {
        if (ReadFromResourceImage(transfer))
        {
            StoreArray(target, mono_array_new(mono_domain_get(), target.elementClass, 0), 0);
            return;
        }
        SInt32 size = 0;
        // A stored pointer takes at least two 32-bit values, 8 bytes. With 20 bytes left, a count
        // of 3 would need 24 and is refused.
        transfer.BeginArrayTransfer("Array", "Array", size, 0, 2 * sizeof(SInt32));
        MonoArray* array = mono_array_new(mono_domain_get(), target.elementClass, (uintptr_t)size);
        if (array == nullptr)
            return;
        for (SInt32 i = 0; i < size; i++)
        {
            SInt32 instanceID = 0;
            transfer.TransferPPtr(instanceID, typeName.c_str(), "data", 0);
            // A reference without a usable target leaves null in its slot; the array keeps its
            // length, so the other elements keep their indices.
            mono_array_setref(array, (uintptr_t)i, ScriptReferenceTarget(instanceID, target.elementClass, threadSafe));
        }
        StoreArray(target, array, size);
    }
    else
    {
        MonoArray* array = HeldArray(target);
        SInt32 size = ElementCount(target);
        // Only the write puts out a count. The remap has no data to lay out and opens a named
        // node, which is closed after the loop under the same condition.
        if constexpr (std::is_same_v<TransferFunction, BinaryWriteTransfer>)
            transfer.BeginArrayTransfer("Array", "Array", size, 0);
        else
            transfer.BeginTransfer(name, "vector", nullptr, metaFlags);
        for (SInt32 i = 0; i < size; i++)
        {
            // The ID before the transfer is kept to detect a change. If 12 becomes 40, the slot
            // gets the object for 40; if it stays 12, the slot is not written, and the array
            // itself is never replaced.
            const SInt32 before = GetManagedInstanceIDField(mono_array_get(array, MonoObject*, (uintptr_t)i));
            SInt32 instanceID = before;
            transfer.TransferPPtr(instanceID, typeName.c_str(), "data", 0);
            // A remap that writes back gives new IDs; one that does not leaves the elements.
            if (instanceID != before)
                mono_array_setref(array, (uintptr_t)i, ScriptReferenceTarget(instanceID, target.elementClass, threadSafe));
        }
        if constexpr (std::is_same_v<TransferFunction, PPtrRemapTransfer>)
            transfer.EndTransfer();
    }
}

// The element at index, a null slot first filled with a new object.
MonoObject* ElementObject(MonoArray* array, MonoClass* elementClass, SInt32 index)
{
    MonoObject* element = mono_array_get(array, MonoObject*, (uintptr_t)index);
    if (element == nullptr)
    {
        element = mono_object_new(mono_domain_get(), elementClass);
        if (element == nullptr)
            return nullptr;
        CallDefaultConstructor(element);
        mono_array_setref(array, (uintptr_t)index, element);
    }
    return element;
}

template<class TransferFunction> void TransferNestedArray(const ScriptFieldContext& context, ScriptArrayTarget& target, const char* name, UInt32 metaFlags, TransferFunction& transfer)
{
    // One context serves all elements: class, private flag and depth are the same for each, and
    // only the instance changes in the loop.
    ScriptFieldContext child;
    child.klass = target.elementClass;
    child.serializePrivate = HasSerializePrivateVariables(target.elementClass);
    child.commonClasses = context.commonClasses;
    child.depth = context.depth + 1;
    if constexpr (std::is_same_v<TransferFunction, TypeTreeTransfer>)
    {
        SInt32 size = 0;
        transfer.BeginTransfer(name, mono_class_get_name(target.elementClass), nullptr, metaFlags);
        transfer.BeginArrayTransfer("Array", "Array", size, 0);
        transfer.BeginTransfer("data", "Generic Mono", nullptr, 0);
        // The child has no instance here, so in-place fields use scratch values and nothing is
        // read from a script object.
        TransferScriptFields(child, transfer);
        transfer.EndTransfer();
        transfer.EndArrayTransfer();
        transfer.EndTransfer();
        return;
    }
    else
    {
        // For a write and a remap this is the number of elements held. A read replaces it with the
        // count from the data.
        SInt32 size = ElementCount(target);
        if constexpr (std::is_same_v<TransferFunction, BinaryReadTransfer>)
        {
            // Returns without storing an array, so the script keeps the elements it had, unlike
            // plain and reference arrays, which become empty.
            if (ReadFromResourceImage(transfer))
                return;
            // Each element takes at least its nothing; a count beyond the bytes left is still
            // refused, counting one byte per element.
            transfer.BeginArrayTransfer("Array", "Array", size, 0, 1);
            // Keeping an array of equal length also keeps its element objects, with any fields
            // that are not transferred. The array's length is compared, not the list's size: a
            // list of 3 with room for 4 gets a new array when the data holds 3. New slots start
            // null and are filled by ElementObject.
            MonoArray* held = HeldArray(target);
            if (held == nullptr || (SInt32)GetScriptingArraySize(held) != size)
            {
                MonoArray* array = mono_array_new(mono_domain_get(), target.elementClass, (uintptr_t)size);
                if (array == nullptr)
                    return;
                if (target.owner != nullptr)
                    mono_field_set_value(target.owner, target.field, array);
            }
            // Needed even when the array was kept: a list of 2 with room for 4 keeps its array
            // when the data holds 4, but its size must rise to 4.
            if (target.countMember != nullptr)
                *target.countMember = size;
        }
        else if constexpr (std::is_same_v<TransferFunction, BinaryWriteTransfer>)
            transfer.BeginArrayTransfer("Array", "Array", size, 0);
        else
            transfer.BeginTransfer(name, "", nullptr, metaFlags);

        // Fetched after the read branch, which may have put a new array into the field. It is null
        // without an owner, and the loop then does nothing.
        MonoArray* array = HeldArray(target);
        for (SInt32 i = 0; array != nullptr && i < size; i++)
        {
            child.instance = ElementObject(array, target.elementClass, i);
            if (child.instance != nullptr)
                TransferScriptFields(child, transfer);
        }
        if constexpr (std::is_same_v<TransferFunction, PPtrRemapTransfer>)
            transfer.EndTransfer();
    }
}
}

// Finds where the array lives, chooses the element form, then runs the matching transfer. A field
// that fails either of the first two steps adds nothing to the data.
template<class TransferFunction> void TransferScriptArrayField(const ScriptFieldContext& context, MonoClassField* field, const char* name, TransferFunction& transfer)
{
    ScriptArrayTarget target;
    if (!ResolveScriptArrayField(field, context.instance, target))
        return;
    UInt32 metaFlags = kScriptFieldMetaFlags;
    switch (ClassifyElement(context, target, name))
    {
    case ElementForm::Int: TransferPlainArray<SInt32>(target, name, metaFlags, transfer); break;
    case ElementForm::Float: TransferPlainArray<float>(target, name, metaFlags, transfer); break;
    case ElementForm::Byte:
        if (target.elementTypeCode == MONO_TYPE_BOOLEAN)
            metaFlags |= kBoolElementMetaFlag;
        TransferPlainArray<UInt8>(target, name, metaFlags, transfer);
        break;
    case ElementForm::String: TransferPlainArray<std::string>(target, name, metaFlags, transfer); break;
    case ElementForm::Vector2: TransferPlainArray<Vector2f>(target, name, metaFlags, transfer); break;
    case ElementForm::Vector3: TransferPlainArray<Vector3f>(target, name, metaFlags, transfer); break;
    case ElementForm::Vector4: TransferPlainArray<Vector4f>(target, name, metaFlags, transfer); break;
    case ElementForm::Quaternion: TransferPlainArray<Quaternionf>(target, name, metaFlags, transfer); break;
    case ElementForm::Matrix4x4: TransferPlainArray<Matrix4x4f>(target, name, metaFlags, transfer); break;
    case ElementForm::Color: TransferPlainArray<ColorRGBAf>(target, name, metaFlags, transfer); break;
    case ElementForm::Color32: TransferPlainArray<ColorRGBA32>(target, name, metaFlags, transfer); break;
    case ElementForm::Rect: TransferPlainArray<Rectf>(target, name, metaFlags, transfer); break;
    case ElementForm::Reference: TransferReferenceArray(target, name, metaFlags, transfer); break;
    case ElementForm::Nested:
        // Skips this field alone, whereas a single nested field at the same depth ends the walk of
        // its class. The limit matters most for the type tree, where an array of the class itself
        // would unroll without end.
        if (context.depth > kMaxNestedScriptObjectDepth)
            return;
        TransferNestedArray(context, target, name, metaFlags, transfer);
        break;
    case ElementForm::None:
        // Leaves before the list is stored, so a list made for an untransferable element type
        // never reaches the script.
        return;
    }
    // Matters when the field was null and ResolveScriptArrayField made the list; otherwise it puts
    // back the same reference. It runs for every transfer kind, so a write also turns a null list
    // field into a list.
    if (target.list != nullptr && context.instance != nullptr)
        mono_field_set_value(context.instance, field, target.list);
}

// The field walk calls these from another source file, where only the declaration is visible, so
// each transfer kind instantiated there needs its line here.
template void TransferScriptArrayField<BinaryWriteTransfer>(const ScriptFieldContext&, MonoClassField*, const char*, BinaryWriteTransfer&);
template void TransferScriptArrayField<BinaryReadTransfer>(const ScriptFieldContext&, MonoClassField*, const char*, BinaryReadTransfer&);
template void TransferScriptArrayField<PPtrRemapTransfer>(const ScriptFieldContext&, MonoClassField*, const char*, PPtrRemapTransfer&);
template void TransferScriptArrayField<TypeTreeTransfer>(const ScriptFieldContext&, MonoClassField*, const char*, TypeTreeTransfer&);
