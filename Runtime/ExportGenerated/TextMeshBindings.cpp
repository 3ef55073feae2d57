// Internal calls of VeltaEngine.TextMesh. self is a text mesh (class 102); a missing one raises
// System.NullReferenceException. Each setter rebuilds the mesh when the value changed.
#include "Runtime/Export/BindingHelpers.h"
#include "Runtime/ExportGenerated/InternalCallList.h"
#include "Runtime/Filters/Misc/Font.h"
#include "Runtime/Filters/Misc/TextMesh.h"

namespace
{
// TextMesh.text { set } -> TextMesh::SetText (UTF-8; null reads as empty)
void TextMesh_set_text(MonoObject* self, MonoString* value)
{
    if (TextMesh* mesh = ScriptingSelf<TextMesh>(self))
        mesh->SetText(ScriptingStringArgument(value));
}

// TextMesh.font { set } -> TextMesh::SetFont (the font's instance ID, 0 for none)
void TextMesh_set_font(MonoObject* self, MonoObject* value)
{
    if (TextMesh* mesh = ScriptingSelf<TextMesh>(self))
    {
        Font* font = ScriptingArgument<Font>(value);
        mesh->SetFont(font != nullptr ? font->GetInstanceID() : 0);
    }
}
}   // namespace

void RegisterTextMeshBindings(InternalCallList& calls)
{
    calls.Add<&TextMesh_set_text>("VeltaEngine.TextMesh::set_text");
    calls.Add<&TextMesh_set_font>("VeltaEngine.TextMesh::set_font");
}
