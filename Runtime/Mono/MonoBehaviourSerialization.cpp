// The script-field walk: which fields of a script instance take part in its transfer, in which
// order, and what each transfer kind does with each form. Plain and math values are transferred
// in place at the field's offset inside the instance; strings, curves and nested objects go
// through the runtime's field get and set.
#include "Runtime/Mono/MonoBehaviourSerialization.h"

#include <string>
#include <type_traits>
#include "Runtime/Animation/AnimationCurve.h"
#include "Runtime/GameCode/CallDelayed.h"
#include "Runtime/Math/AABB.h"
#include "Runtime/Math/Color.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Math/Quaternion.h"
#include "Runtime/Math/Rect.h"
#include "Runtime/Math/Vector2.h"
#include "Runtime/Math/Vector3.h"
#include "Runtime/Math/Vector4.h"
#include "Runtime/Mono/CommonScriptingClasses.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/MonoCalls.h"
#include "Runtime/Mono/MonoIncludes.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/MonoUtility.h"
#include "Runtime/Scripting/ScriptingUtility.h"
#include "Runtime/Serialize/BinaryReadTransfer.h"
#include "Runtime/Serialize/BinaryWriteTransfer.h"
#include "Runtime/Serialize/PPtrRemapTransfer.h"
#include "Runtime/Serialize/TypeTreeTransfer.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/Word.h"

namespace
{
// Field attribute flags of the runtime's metadata.
constexpr uint32_t kFieldStatic = 0x10;        // also every constant
constexpr uint32_t kFieldInitOnly = 0x20;
constexpr uint32_t kFieldNotSerialized = 0x80;
constexpr uint32_t kFieldAccessMask = 0x7;
constexpr uint32_t kFieldAccessFamily = 4;
// Type attribute flag of classes marked serializable.
constexpr uint32_t kTypeSerializable = 0x2000;

// None leaves no trace of the field in any transfer kind. Nested and Array are only candidates:
// PrepareNestedScriptObject and TransferScriptArrayField can still drop the field after its class
// has been looked at more closely.
enum class ScriptFieldForm
{
    None, Int, Float, Double, Byte, String, Vector2, Vector3, Vector4, Quaternion, Rect, Matrix4x4,
    Bounds, Color, Color32, LayerMask, Nested, Reference, Curve, Array
};

// Takes over the attribute list and frees it once the lookup is done, so a caller must not use or
// free it afterwards. A null list means no attributes, and a null attribute class gives false but
// still frees the list.
bool HasAttribute(MonoCustomAttrInfo* attributes, MonoClass* attribute)
{
    if (attributes == nullptr)
        return false;
    const bool has = attribute != nullptr && mono_custom_attrs_has_attr(attributes, attribute);
    mono_custom_attrs_free(attributes);
    return has;
}

// The three excluding flags are tested first, so neither the serializeField attribute nor
// serializePrivate can bring back a static, read-only or not-serialized field. With flags 0x81
// (private, not serialized) the field is out at once; with 0x01 it goes on to the access test.
bool IsFieldSelected(const ScriptFieldContext& context, MonoClassField* field)
{
    const uint32_t flags = mono_field_get_flags(field);
    if (flags & (kFieldStatic | kFieldInitOnly | kFieldNotSerialized))
        return false;
    const uint32_t access = flags & kFieldAccessMask;
    // Private (1), assembly (3) and family-or-assembly (5) are the odd access values, and family
    // (4) is named on its own. Public is 6, which is even and not 4, so it passes without an
    // attribute lookup.
    const bool nonPublic = (access & 1) != 0 || access == kFieldAccessFamily;
    if (!nonPublic || context.serializePrivate)
        return true;
    // The context's class must be the one that declares the field, because attributes are looked
    // up on that pair. The base-class walk keeps to this by replacing klass at each level.
    return HasAttribute(mono_custom_attrs_from_field(context.klass, field), context.commonClasses->serializeField);
}

// Math structs are recognised by class identity, not by name, so a script's own struct called
// Vector3 does not match. A struct that is neither listed nor an enum gives None without a
// message.
ScriptFieldForm ValueTypeForm(const CommonScriptingClasses& common, MonoClass* klass, const char* fieldName)
{
    const struct { MonoClass* klass; ScriptFieldForm form; } mathClasses[] = {
        {common.vector2, ScriptFieldForm::Vector2}, {common.vector3, ScriptFieldForm::Vector3},
        {common.vector4, ScriptFieldForm::Vector4}, {common.quaternion, ScriptFieldForm::Quaternion},
        {common.rect, ScriptFieldForm::Rect}, {common.matrix4x4, ScriptFieldForm::Matrix4x4},
        {common.bounds, ScriptFieldForm::Bounds}, {common.color, ScriptFieldForm::Color},
        {common.color32, ScriptFieldForm::Color32}, {common.layerMask, ScriptFieldForm::LayerMask},
    };
    for (const auto& entry : mathClasses)
    {
        // An entry can be null when the class was not found; it is passed over so that it cannot
        // match a null field class.
        if (entry.klass != nullptr && entry.klass == klass)
            return entry.form;
    }
    if (!mono_class_is_enum(klass))
        return ScriptFieldForm::None;
    // An enum travels as its underlying integer. Only byte and 32-bit int bases are handled: an
    // enum based on short logs the error and its field is left out of the data.
    switch (mono_type_get_type(mono_class_enum_basetype(klass)))
    {
    case MONO_TYPE_U1: return ScriptFieldForm::Byte;
    case MONO_TYPE_I4: return ScriptFieldForm::Int;
    default:
        ErrorString(Format("Unsupported enum type: %s", fieldName));
        return ScriptFieldForm::None;
    }
}

// The form of a selected field, with its meta flags.
ScriptFieldForm ClassifyField(const ScriptFieldContext& context, MonoClassField* field, MonoClass*& fieldClass, uint32_t& metaFlags)
{
    // Sets both out parameters on every path. fieldClass stays null except for struct and class
    // fields, where the nested and reference handlers need it.
    MonoType* type = mono_field_get_type(field);
    fieldClass = nullptr;
    metaFlags = kScriptFieldMetaFlags;
    switch (mono_type_get_type(type))
    {
    case MONO_TYPE_BOOLEAN:
    case MONO_TYPE_U1:
        // Only fields declared as bool or byte get 0x900. An enum based on byte also ends up as
        // Byte, but through ValueTypeForm, and keeps 0x800.
        metaFlags = kScriptByteFieldMetaFlags;
        return ScriptFieldForm::Byte;
    case MONO_TYPE_I4: return ScriptFieldForm::Int;
    case MONO_TYPE_R4: return ScriptFieldForm::Float;
    case MONO_TYPE_R8: return ScriptFieldForm::Double;
    case MONO_TYPE_STRING: return ScriptFieldForm::String;
    case MONO_TYPE_VALUETYPE:
        fieldClass = mono_type_get_class(type);
        return ValueTypeForm(*context.commonClasses, fieldClass, mono_field_get_name(field));
    case MONO_TYPE_CLASS:
        fieldClass = mono_type_get_class(type);
        // The order of these tests matters: engine classes are stored as references and must be
        // caught before the fallback to Nested, which would walk their fields by value.
        if (ScriptingClassToClassID(fieldClass) != -1)
            return ScriptFieldForm::Reference;
        if (fieldClass == context.commonClasses->animationCurve)
            return ScriptFieldForm::Curve;
        // A field of the class's own type is dropped. Null nested fields are filled with new
        // objects, so a class holding itself would otherwise grow a chain down to the depth limit.
        // Longer cycles, such as A holding B holding A, are not caught here and are ended by that
        // limit.
        if (fieldClass == context.klass)
            return ScriptFieldForm::None;
        return ScriptFieldForm::Nested;
    // Covers every generic class, not just lists. The array code sorts them out and transfers
    // nothing when FindListItemsField finds no items field.
    case MONO_TYPE_GENERICINST:
    case MONO_TYPE_SZARRAY:
        return ScriptFieldForm::Array;
    default:
        return ScriptFieldForm::None;
    }
}

// Storage of a plain or math field: inside the instance, or a scratch value while the type
// tree of array elements is built without one.
template<class T> T& FieldStorage(MonoObject* instance, MonoClassField* field, T& scratch)
{
    if (instance == nullptr)
        return scratch;
    // The runtime's offset for an instance field counts from the start of the object, header
    // included, so it is added to the object pointer directly. T must have exactly the layout of
    // the managed field, since nothing checks the cast.
    return *reinterpret_cast<T*>(reinterpret_cast<char*>(instance) + mono_field_get_offset(field));
}

template<class T, class TransferFunction> void TransferInPlace(MonoObject* instance, MonoClassField* field, const char* name, uint32_t metaFlags, TransferFunction& transfer)
{
    // The scratch value is zeroed and used only without an instance. With one, the transfer reads
    // or writes the managed memory itself and needs no copy back.
    T scratch{};
    transfer.Transfer(FieldStorage(instance, field, scratch), name, metaFlags);
}

// Script bools are stored as "UInt8"; a file's byte other than 0 or 1 reads as true (1), so
// that scripts comparing two true flags find them equal.
void NormalizeReadBoolean(MonoObject* instance, MonoClassField* field)
{
    // The Byte form also covers byte fields and byte enums, whose values must stay as read. A
    // stored 7 stays 7 in a byte field but becomes 1 in a bool.
    if (instance == nullptr || mono_type_get_type(mono_field_get_type(field)) != MONO_TYPE_BOOLEAN)
        return;
    UInt8 scratch = 0;
    UInt8& stored = FieldStorage(instance, field, scratch);
    stored = stored != 0 ? 1 : 0;
}

// 32-bit integers are "int" in type trees, not the native "SInt32".
template<class TransferFunction> void TransferIntField(MonoObject* instance, MonoClassField* field, const char* name, uint32_t metaFlags, TransferFunction& transfer)
{
    SInt32 scratch = 0;
    transfer.TransferWithTypeString(FieldStorage(instance, field, scratch), name, "int", metaFlags);
}

// The managed string is touched only by the two binary kinds: a write fetches it before the
// transfer and a read stores a newly made string after it. The remap and type tree kinds pass an
// empty text, which is enough to visit the node.
template<class TransferFunction> void TransferStringField(MonoObject* instance, MonoClassField* field, const char* name, TransferFunction& transfer)
{
    std::string text;
    if constexpr (std::is_same_v<TransferFunction, BinaryWriteTransfer>)
    {
        MonoString* value = nullptr;
        if (instance != nullptr)
            mono_field_get_value(instance, field, &value);
        text = ScriptingStringToCpp(value);
    }
    transfer.Transfer(text, name, kScriptFieldMetaFlags);
    if constexpr (std::is_same_v<TransferFunction, BinaryReadTransfer>)
    {
        if (instance != nullptr)
            mono_field_set_value(instance, field, ScriptingStringNewFromCpp(text));
    }
}

template<class TransferFunction> void TransferLayerMaskField(MonoObject* instance, MonoClassField* field, const char* name, TransferFunction& transfer)
{
    UInt32 scratch = 0;
    // The mask is handled as a bare 32-bit value at the field's offset, but wrapped in a
    // "BitField" node with one child, so its layout differs from that of a plain int field.
    UInt32& bits = FieldStorage(instance, field, scratch);
    transfer.BeginTransfer(name, "BitField", &bits, kScriptFieldMetaFlags);
    transfer.Transfer(bits, "m_Bits");
    transfer.EndTransfer();
}

// Without an owner (type tree of array elements) a scratch curve stands in, so the node is the
// same either way.
template<class TransferFunction>
void TransferCurveField(const ScriptFieldContext& context, MonoClassField* field, const char* name, TransferFunction& transfer)
{
    AnimationCurve scratch;
    // This can change the script even during a write: a null curve field with an owner is filled
    // with a new curve object first.
    AnimationCurve* curve = GetOrCreateScriptCurve(field, context.instance, *context.commonClasses);
    // Both branches are lvalues of the same type, so the expression names the curve itself and
    // makes no copy. A read therefore lands in the native curve.
    transfer.Transfer(curve != nullptr ? *curve : scratch, name, kScriptFieldMetaFlags);
}

// The class compared is the one of the current walk level. For a class derived from guiStyle, the
// call comes at the end of the base level, before the derived class's own fields are read.
void ApplyIfGUIStyle(const ScriptFieldContext& context)
{
    if (context.instance != nullptr && context.klass != nullptr && context.klass == context.commonClasses->guiStyle)
        CallMonoMethodByName(context.instance, "Apply", nullptr, 0);
}

// False when the walk of the class stops at this field.
template<class TransferFunction> bool TransferField(const ScriptFieldContext& context, MonoClassField* field, TransferFunction& transfer)
{
    MonoClass* fieldClass = nullptr;
    uint32_t metaFlags = 0;
    const ScriptFieldForm form = ClassifyField(context, field, fieldClass, metaFlags);
    const char* name = mono_field_get_name(field);
    MonoObject* instance = context.instance;
    switch (form)
    {
    case ScriptFieldForm::Int: TransferIntField(instance, field, name, metaFlags, transfer); break;
    case ScriptFieldForm::Float: TransferInPlace<float>(instance, field, name, metaFlags, transfer); break;
    case ScriptFieldForm::Double: TransferInPlace<double>(instance, field, name, metaFlags, transfer); break;
    case ScriptFieldForm::Byte:
        TransferInPlace<UInt8>(instance, field, name, metaFlags, transfer);
        // Must follow the transfer, since it corrects the byte that has just been read into the
        // instance.
        if constexpr (std::is_same_v<TransferFunction, BinaryReadTransfer>)
            NormalizeReadBoolean(instance, field);
        // Alignment follows each single byte field, so two neighbouring bools are not packed
        // together. It runs for every transfer kind to keep their layouts equal.
        transfer.Align();
        break;
    case ScriptFieldForm::String: TransferStringField(instance, field, name, transfer); break;
    case ScriptFieldForm::Vector2: TransferInPlace<Vector2f>(instance, field, name, metaFlags, transfer); break;
    case ScriptFieldForm::Vector3: TransferInPlace<Vector3f>(instance, field, name, metaFlags, transfer); break;
    case ScriptFieldForm::Vector4: TransferInPlace<Vector4f>(instance, field, name, metaFlags, transfer); break;
    case ScriptFieldForm::Quaternion: TransferInPlace<Quaternionf>(instance, field, name, metaFlags, transfer); break;
    case ScriptFieldForm::Rect: TransferInPlace<Rectf>(instance, field, name, metaFlags, transfer); break;
    case ScriptFieldForm::Matrix4x4: TransferInPlace<Matrix4x4f>(instance, field, name, metaFlags, transfer); break;
    case ScriptFieldForm::Bounds: TransferInPlace<AABB>(instance, field, name, metaFlags, transfer); break;
    case ScriptFieldForm::Color: TransferInPlace<ColorRGBAf>(instance, field, name, metaFlags, transfer); break;
    case ScriptFieldForm::Color32: TransferInPlace<ColorRGBA32>(instance, field, name, metaFlags, transfer); break;
    case ScriptFieldForm::LayerMask: TransferLayerMaskField(instance, field, name, transfer); break;
    case ScriptFieldForm::Nested:
    {
        // The component is at depth 0, so objects at depths 1 to 8 are walked, and a nested field
        // inside one at depth 8 ends that class's walk. The test precedes the class check, so even
        // a field whose class would be refused stops it. It depends on depth and class alone, so
        // each kind stops at the same field.
        if (context.depth > kMaxNestedScriptObjectDepth)
            return false;
        ScriptFieldContext child;
        // A class that does not qualify skips this field only; the walk goes on with the next one.
        if (!PrepareNestedScriptObject(field, fieldClass, instance, context.depth, *context.commonClasses, child))
            break;
        transfer.BeginTransfer(name, mono_class_get_name(fieldClass), child.instance, kScriptFieldMetaFlags);
        TransferScriptFields(child, transfer);
        transfer.EndTransfer();
        break;
    }
    case ScriptFieldForm::Curve: TransferCurveField(context, field, name, transfer); break;
    case ScriptFieldForm::Array:
        TransferScriptArrayField(context, field, name, transfer);
        break;
    case ScriptFieldForm::Reference:
        TransferScriptPPtrField(context, field, name, fieldClass, transfer);
        break;
    case ScriptFieldForm::None:
        break;
    }
    return true;
}
}

// Asked separately for each class in the chain, so the attribute on a derived class does not
// expose its base's private fields, nor the reverse.
bool HasSerializePrivateVariables(MonoClass* klass)
{
    MonoManager* manager = GetMonoManager();
    if (klass == nullptr || manager == nullptr)
        return false;
    return HasAttribute(mono_custom_attrs_from_class(klass), manager->GetCommonClasses().serializePrivateVariables);
}

bool IsNestableScriptClass(MonoClass* klass)
{
    if (klass == nullptr || (mono_class_get_flags(klass) & kTypeSerializable) == 0)
        return false;
    // Many core library classes carry the serializable flag too; without this test their internal
    // fields would be walked as script data.
    if (mono_class_get_image(klass) == mono_get_corlib())
        return false;
    MonoManager* manager = GetMonoManager();
    return manager != nullptr && manager->GetAssemblyIndexFromImage(mono_class_get_image(klass)) != -1;
}

bool PrepareNestedScriptObject(MonoClassField* field, MonoClass* fieldClass, MonoObject* owner, int ownerDepth,
                               const CommonScriptingClasses& commonClasses, ScriptFieldContext& child)
{
    if (!IsNestableScriptClass(fieldClass))
        return false;

    MonoObject* nested = nullptr;
    if (owner != nullptr)
        mono_field_get_value(owner, field, &nested);
    if (nested == nullptr)
    {
        // The runtime's object_new only allocates, so the constructor has to be called separately
        // for field initialisers to take effect. This happens in every transfer kind, so even a
        // write leaves a new object in a field that was null. Without an owner the object serves
        // this walk alone.
        nested = mono_object_new(mono_domain_get(), fieldClass);
        if (nested == nullptr)
            return false;
        CallDefaultConstructor(nested);
        if (owner != nullptr)
            mono_field_set_value(owner, field, nested);
    }
    child.instance = nested;
    child.klass = fieldClass;
    child.serializePrivate = HasSerializePrivateVariables(fieldClass);
    child.commonClasses = &commonClasses;
    // One level deeper than the owner; this count is what ends cyclic class graphs. On the false
    // paths above, child is left untouched.
    child.depth = ownerDepth + 1;
    return true;
}

AnimationCurve* GetOrCreateScriptCurve(MonoClassField* field, MonoObject* owner, const CommonScriptingClasses& commonClasses)
{
    // Null tells TransferCurveField to use its scratch curve.
    if (owner == nullptr || commonClasses.animationCurve == nullptr)
        return nullptr;
    MonoObject* curve = nullptr;
    mono_field_get_value(owner, field, &curve);
    if (curve == nullptr)
    {
        curve = mono_object_new(mono_domain_get(), commonClasses.animationCurve);
        if (curve == nullptr)
            return nullptr;
        // The managed constructor makes the native curve.
        CallDefaultConstructor(curve);
        mono_field_set_value(owner, field, curve);
    }
    // The managed curve keeps its native curve in its first field, after the object header.
    return *reinterpret_cast<AnimationCurve**>(reinterpret_cast<char*>(curve) + sizeof(void*) * 2);
}

// Recurses to the topmost script class first and lists fields on the way back. For C deriving from
// B deriving from MonoBehaviour, B's fields come first, then C's. This order is the data layout,
// so changing it would make existing data unreadable without its type tree.
template<class TransferFunction> void TransferScriptFields(const ScriptFieldContext& context, TransferFunction& transfer)
{
    if (context.klass == nullptr || context.commonClasses == nullptr)
        return;
    MonoClass* parent = mono_class_get_parent(context.klass);
    if (parent != nullptr && parent != context.commonClasses->monoBehaviour && parent != context.commonClasses->scriptableObject)
    {
        // The copy keeps the instance and depth, because a base class is another part of the same
        // object and not a nested one.
        ScriptFieldContext base = context;
        base.klass = parent;
        base.serializePrivate = HasSerializePrivateVariables(parent);
        TransferScriptFields(base, transfer);
    }

    // The runtime's iteration starts from a null iterator and yields only fields declared by this
    // class, which is why base classes need the recursion above.
    void* iterator = nullptr;
    while (MonoClassField* field = mono_class_get_fields(context.klass, &iterator))
    {
        if (!IsFieldSelected(context, field))
            continue;
        // Leaves out the remaining fields of this class and the Apply call below. When this is a
        // base level, the derived class's fields are still walked afterwards.
        if (!TransferField(context, field, transfer))
            return;
    }

    if constexpr (std::is_same_v<TransferFunction, BinaryReadTransfer>)
        ApplyIfGUIStyle(context);
}

template<class TransferFunction> void TransferMonoBehaviourScriptFields(MonoBehaviour& behaviour, TransferFunction& transfer)
{
    MonoObject* instance = behaviour.GetInstance();
    MonoClass* klass = behaviour.GetClass();
    MonoManager* manager = GetMonoManager();
    // Without an instance nothing is visited by any kind, the type tree included, so the
    // component's data and its tree stay in step.
    if (instance == nullptr || klass == nullptr || manager == nullptr)
        return;
    ScriptFieldContext context;
    context.instance = instance;
    context.klass = klass;
    context.serializePrivate = HasSerializePrivateVariables(klass);
    context.commonClasses = &manager->GetCommonClasses();
    context.depth = 0;
    TransferScriptFields(context, transfer);
}

void ReleaseBehaviourForDestroyedScript(MonoBehaviour& behaviour)
{
    if (behaviour.GetInstance() == nullptr)
        return;
    // Cancelled before the release, so that no delayed call stays queued for the component once
    // its instance is gone. A component without an instance returns earlier and keeps its queue as
    // it is.
    GetDelayedCallManager().CancelAllCallDelayed(PPtr<Object>(&behaviour));
    behaviour.ReleaseInstance();
}

// The templates are defined in this source file, so other files can link only against the kinds
// listed here. A new transfer kind needs a line here and matching instantiations of the array and
// reference field functions.
#define VELTA_INSTANTIATE_SCRIPT_FIELDS(TransferFunction) \
    template void TransferScriptFields<TransferFunction>(const ScriptFieldContext&, TransferFunction&); \
    template void TransferMonoBehaviourScriptFields<TransferFunction>(MonoBehaviour&, TransferFunction&);
VELTA_INSTANTIATE_SCRIPT_FIELDS(BinaryWriteTransfer)
VELTA_INSTANTIATE_SCRIPT_FIELDS(BinaryReadTransfer)
VELTA_INSTANTIATE_SCRIPT_FIELDS(PPtrRemapTransfer)
VELTA_INSTANTIATE_SCRIPT_FIELDS(TypeTreeTransfer)
