// Internal calls of VeltaEngine.GUIStyle: the native style record a managed style owns, filled from
// the managed fields, and the measuring on it. The record lives in the style's first instance field.
#include <cstdint>
#include <cstring>
#include <mutex>
#include <unordered_set>
#include "Runtime/Export/BindingHelpers.h"
#include "Runtime/ExportGenerated/InternalCallList.h"
#include "Runtime/Filters/Misc/Font.h"
#include "Runtime/Filters/Misc/TextMeshGenerator2.h"
#include "Runtime/GUI/GUIManager.h"
#include "Runtime/GUI/GUIStyle.h"
#include "Runtime/Graphics/Texture.h"
#include "Runtime/Mono/MonoIncludes.h"
#include "Runtime/Scripting/FinalizerReleaseQueue.h"
#include "Runtime/Scripting/ScriptingUtility.h"

namespace
{
GUIStyle*& RecordField(MonoObject* self) { return *reinterpret_cast<GUIStyle**>(reinterpret_cast<char*>(self) + sizeof(void*) * 2); }

// Every record a style made and has not released yet. The collector need not finalise every
// style before the process ends; the records it left stay reachable here instead of lost.
struct LiveStyleRecords
{
    std::mutex lock;
    std::unordered_set<GUIStyle*> records;
};
LiveStyleRecords& LiveRecords()
{
    static LiveStyleRecords* live = new LiveStyleRecords();
    return *live;
}

GUIStyle* NewStyleRecord()
{
    GUIStyle* record = new GUIStyle();
    LiveStyleRecords& live = LiveRecords();
    std::lock_guard<std::mutex> guard(live.lock);
    live.records.insert(record);
    return record;
}

void ReleaseStyleRecord(void* record)
{
    GUIStyle* style = static_cast<GUIStyle*>(record);
    {
        LiveStyleRecords& live = LiveRecords();
        std::lock_guard<std::mutex> guard(live.lock);
        live.records.erase(style);
    }
    delete style;
}

// A field of a managed object by name; the value is copied out in its managed layout.
template<class T> T ReadField(MonoObject* object, const char* name)
{
    T value{};
    if (object == nullptr)
        return value;
    if (MonoClassField* field = mono_class_get_field_from_name(mono_object_get_class(object), name))
        mono_field_get_value(object, field, &value);
    return value;
}

// The instance ID a managed engine-object reference carries; 0 for null. The object is not
// loaded: the style resolves it when it draws.
int32_t InstanceIDOf(MonoObject* reference) { return reference != nullptr ? GetScriptingObjectFields(reference).instanceID : 0; }

void ApplyState(MonoObject* state, GUIStyleState& target)
{
    target = GUIStyleState();
    if (state == nullptr)
        return;
    target.background.SetInstanceID(InstanceIDOf(ReadField<MonoObject*>(state, "m_Background")));
    target.textColor = ReadField<ColorRGBAf>(state, "m_TextColor");
}

void ApplyOffsets(MonoObject* offsets, EdgeOffsets& target)
{
    target = EdgeOffsets();
    if (offsets == nullptr)
        return;
    target.left = ReadField<int32_t>(offsets, "m_Left");
    target.right = ReadField<int32_t>(offsets, "m_Right");
    target.top = ReadField<int32_t>(offsets, "m_Top");
    target.bottom = ReadField<int32_t>(offsets, "m_Bottom");
}

// The managed text viewed in place (empty for null).
struct TextArgument
{
    explicit TextArgument(MonoString* text)
        : view(text != nullptr ? reinterpret_cast<const UInt16*>(mono_string_chars(text)) : nullptr, text != nullptr ? mono_string_length(text) : 0)
    {
    }
    UTF16String view;
};

Texture* ImageArgument(MonoObject* image) { return ScriptingArgument<Texture>(image); }

// GUIStyle.Init() -> a record with no backgrounds, black text and zero offsets
void GUIStyle_Init(MonoObject* self)
{
    if (self == nullptr)
        return;
    GUIStyle*& field = RecordField(self);
    if (field != nullptr)
        ReleaseFromFinalizer(&ReleaseStyleRecord, field);
    field = NewStyleRecord();
}

// GUIStyle.Cleanup() (the finalizer) -> frees the record. Finalizers run on the runtime's own
// thread: the release waits for the main thread there, so no draw is reading the record.
void GUIStyle_Cleanup(MonoObject* self)
{
    if (self == nullptr)
        return;
    GUIStyle*& field = RecordField(self);
    GUIStyle* record = field;
    field = nullptr;
    if (record != nullptr)
        ReleaseFromFinalizer(&ReleaseStyleRecord, record);
}

// GUIStyle.Internal_ApplyToCache() -> the whole managed style into its record
void GUIStyle_Internal_ApplyToCache(MonoObject* self)
{
    if (self == nullptr)
        return;
    GUIStyle* record = RecordField(self);
    if (record == nullptr)
        return;
    static const char* const kStates[] = {"m_Normal", "m_Hover", "m_Active", "m_Focused", "m_OnNormal", "m_OnHover", "m_OnActive", "m_OnFocused"};
    GUIStyleState* looks[] = {&record->normal,   &record->hover,   &record->active,   &record->focused,
                              &record->onNormal, &record->onHover, &record->onActive, &record->onFocused};
    for (int i = 0; i < 8; ++i)
        ApplyState(ReadField<MonoObject*>(self, kStates[i]), *looks[i]);
    ApplyOffsets(ReadField<MonoObject*>(self, "m_Border"), record->border);
    ApplyOffsets(ReadField<MonoObject*>(self, "m_Margin"), record->margin);
    ApplyOffsets(ReadField<MonoObject*>(self, "m_Padding"), record->padding);
    ApplyOffsets(ReadField<MonoObject*>(self, "m_Overflow"), record->overflow);
    record->font.SetInstanceID(InstanceIDOf(ReadField<MonoObject*>(self, "m_Font")));
    record->alignment = ReadField<int32_t>(self, "m_Alignment");
    record->wordWrap = ReadField<ScriptingBool>(self, "m_WordWrap") != 0;
    record->clipping = ReadField<int32_t>(self, "m_Clipping");
    record->imagePosition = ReadField<int32_t>(self, "m_ImagePosition");
    record->contentOffset = ReadField<Vector2f>(self, "m_ContentOffset");
    record->clipOffset = ReadField<Vector2f>(self, "m_ClipOffset");
    record->fixedWidth = ReadField<float>(self, "m_FixedWidth");
    record->fixedHeight = ReadField<float>(self, "m_FixedHeight");
    record->fontSize = ReadField<int32_t>(self, "m_FontSize");
    record->fontStyle = ReadField<int32_t>(self, "m_FontStyle");
}

// GUIStyle.SetDefaultFont(Font) -> the font of styles without one; null: the built-in font
void GUIStyle_SetDefaultFont(MonoObject* font) { SetGUIDefaultFont(ScriptingArgument<Font>(font)); }

// GUIStyle.Internal_CalcSize(IntPtr, string, Texture, out Vector2)
void GUIStyle_Internal_CalcSize(GUIStyle* style, MonoString* text, MonoObject* image, Vector2f* size)
{
    Vector2f result(0, 0);
    if (style != nullptr)
    {
        TextArgument content(text);
        result = style->CalcSize(content.view, ImageArgument(image));
    }
    if (size != nullptr)
        WriteScriptingValueResult(size, result);
}

// GUIStyle.Internal_CalcHeight(IntPtr, string, Texture, float) -> float
float GUIStyle_Internal_CalcHeight(GUIStyle* style, MonoString* text, MonoObject* image, float width)
{
    if (style == nullptr)
        return 0;
    TextArgument content(text);
    return style->CalcHeight(content.view, ImageArgument(image), width);
}

// GUIStyle.Internal_CalcMinMaxWidth(IntPtr, string, Texture, out float, out float)
void GUIStyle_Internal_CalcMinMaxWidth(GUIStyle* style, MonoString* text, MonoObject* image, float* minWidth, float* maxWidth)
{
    float low = 0, high = 0;
    if (style != nullptr)
    {
        TextArgument content(text);
        style->CalcMinMaxWidth(content.view, ImageArgument(image), low, high);
    }
    if (minWidth != nullptr)
        *minWidth = low;
    if (maxWidth != nullptr)
        *maxWidth = high;
}

// GUIStyle.Internal_GetLineHeight(IntPtr) -> float
float GUIStyle_Internal_GetLineHeight(GUIStyle* style) { return style != nullptr ? style->GetLineHeight() : 0; }

// GUIStyle.Internal_AnyTouchesOnScreen() -> whether a finger is down (no hover without one)
ScriptingBool GUIStyle_Internal_AnyTouchesOnScreen()
{
    GUIManager* manager = GetGUIManager();
    return ToScriptingBool(manager != nullptr && manager->AnyTouchesOnScreen());
}

// The argument block GUIStyle.DrawRaw builds, in its managed field order.
struct DrawArguments
{
    MonoObject* image;
    GUIStyle* style;
    Rectf position;
};

// GUIStyle.Internal_Draw(ref block, string, bool isHover, bool isActive, bool on, bool hasKeyboardFocus)
// -> the background and content in the look the flags choose
void GUIStyle_Internal_Draw(const DrawArguments* arguments, MonoString* text, ScriptingBool isHover, ScriptingBool isActive,
                            ScriptingBool on, ScriptingBool hasKeyboardFocus)
{
    if (arguments == nullptr || arguments->style == nullptr)
        return;
    TextArgument content(text);
    arguments->style->Draw(arguments->position, content.view, ImageArgument(arguments->image), isHover != 0, isActive != 0, on != 0,
                           hasKeyboardFocus != 0);
}
}   // namespace

void RegisterGUIStyleBindings(InternalCallList& calls)
{
    calls.Add<&GUIStyle_Init>("VeltaEngine.GUIStyle::Init");
    calls.Add<&GUIStyle_Cleanup>("VeltaEngine.GUIStyle::Cleanup");
    calls.Add<&GUIStyle_Internal_ApplyToCache>("VeltaEngine.GUIStyle::Internal_ApplyToCache");
    calls.Add<&GUIStyle_SetDefaultFont>("VeltaEngine.GUIStyle::SetDefaultFont");
    calls.Add<&GUIStyle_Internal_CalcSize>("VeltaEngine.GUIStyle::Internal_CalcSize");
    calls.Add<&GUIStyle_Internal_CalcHeight>("VeltaEngine.GUIStyle::Internal_CalcHeight");
    calls.Add<&GUIStyle_Internal_CalcMinMaxWidth>("VeltaEngine.GUIStyle::Internal_CalcMinMaxWidth");
    calls.Add<&GUIStyle_Internal_GetLineHeight>("VeltaEngine.GUIStyle::Internal_GetLineHeight");
    calls.Add<&GUIStyle_Internal_AnyTouchesOnScreen>("VeltaEngine.GUIStyle::Internal_AnyTouchesOnScreen");
    calls.Add<&GUIStyle_Internal_Draw>("VeltaEngine.GUIStyle::Internal_Draw");
}
