// Text meshes rebuild their mesh only when the text, the font or the activation changes, or a
// font finishes loading; in between the mesh is an ordinary static mesh. The layout works in the
// font's units (pixels for rectangle fonts, cells for grid fonts), so rectangle fonts are scaled
// by a tenth to give text of about one unit per line at character size 1.
#include "Runtime/Filters/Misc/TextMesh.h"

#include <cstring>
#include <vector>
#include "Runtime/Allocator/TempMemory.h"
#include "Runtime/BaseClasses/InstanceIDMap.h"
#include "Runtime/BaseClasses/MessageHandler.h"
#include "Runtime/BaseClasses/MessageIdentifier.h"
#include "Runtime/Filters/Mesh/Mesh.h"
#include "Runtime/Filters/Mesh/MeshRenderer.h"
#include "Runtime/Filters/Mesh/VertexChannel.h"
#include "Runtime/Filters/Misc/Font.h"
#include "Runtime/Filters/Misc/TextLayout.h"
#include "Runtime/Serialize/SerializeUtility.h"

namespace
{
const int kTextMeshVersion = 3;
const int kAwakeFromCode = 4;
const int kTextMeshHideFlags = 13;
const UInt32 kTextChannels = kVertexChannelMaskVertex | kVertexChannelMaskTexCoord0;

// Runs when a component is added to the game object, so a renderer that arrives after the text
// mesh still receives the mesh. The cast holds because PostInitializeClass registers this handler
// under the TextMesh class.
void TextMeshDidAddComponent(Object* receiver, int, MessageData*) { static_cast<TextMesh*>(receiver)->SetupMeshRenderer(); }

MeshRenderer* ExactMeshRenderer(Velta::GameObject& gameObject)
{
    return static_cast<MeshRenderer*>(gameObject.GetComponentExactClass(MeshRenderer::GetClassIDStatic()));
}

// The layout writes position and uv side by side; the mesh keeps each channel where its
// layout puts it.
void CopyIntoMesh(Mesh& mesh, const TextLayout::Vertex* vertices, size_t count)
{
    const VertexData& data = mesh.GetVertexData();
    UInt8* base = data.GetDataPtr();
    const SInt32 posOffset = data.GetChannelOffset(kVertexChannelVertex), posStride = data.GetChannelStride(kVertexChannelVertex);
    const SInt32 uvOffset = data.GetChannelOffset(kVertexChannelTexCoord0), uvStride = data.GetChannelStride(kVertexChannelTexCoord0);
    // A mesh without vertex memory, or without one of the two channels, is left as it is.
    if (base == nullptr || posOffset < 0 || uvOffset < 0)
        return;
    for (size_t v = 0; v < count; v++)
    {
        // Offset and stride are applied per channel, so interleaved and separate layouts both
        // work. With position at 0, uv at 12 and both strides 20, vertex 2 is written at bytes 40
        // and 52.
        memcpy(base + posOffset + v * (size_t)posStride, &vertices[v].position, sizeof(Vector3f));
        memcpy(base + uvOffset + v * (size_t)uvStride, &vertices[v].uv, sizeof(Vector2f));
    }
}
}   // namespace

TextMesh::TextMesh(MemoryLabel label, ObjectCreationMode mode) : Super(label, mode) { Reset(); }

TextMesh::~TextMesh()
{
    // The text mesh owns its generated mesh but holds only the instance ID, so one that was never
    // made or is already gone is simply not found.
    if (Object* mesh = LookupObjectByInstanceID(m_MeshID))
        DestroySingleObject(mesh);
}

void TextMesh::PostInitializeClass()
{
    Velta::GameObject::RegisterMessageHandler(GetClassIDStatic(), kDidAddComponent, &TextMeshDidAddComponent, 0);
}

void TextMesh::Reset()
{
    Super::Reset();
    m_OffsetZ = 0;
    m_Alignment = 0;
    m_Anchor = 0;
    m_CharacterSize = 1;
    m_LineSpacing = 1;
    m_TabSize = 4;
}

IMPLEMENT_OBJECT_SERIALIZE(TextMesh)

// The anchor is stored before the alignment, the other way round from the fields.
template<class TransferFunction> void TextMesh::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.SetVersion(kTextMeshVersion);
    transfer.Transfer(m_Text, "m_Text");
    // The string can end at any byte, so padding follows it before the numeric fields. The order
    // of these calls is the stored format.
    transfer.Align();
    transfer.Transfer(m_OffsetZ, "m_OffsetZ");
    transfer.Transfer(m_CharacterSize, "m_CharacterSize");
    transfer.Transfer(m_LineSpacing, "m_LineSpacing");
    transfer.Transfer(m_Anchor, "m_Anchor");
    transfer.Transfer(m_Alignment, "m_Alignment");
    transfer.Transfer(m_TabSize, "m_TabSize");
    transfer.TransferWithTypeString(m_FontSize, "m_FontSize", "int");
    transfer.TransferWithTypeString(m_FontStyle, "m_FontStyle", "int");
    transfer.Transfer(m_Font, "m_Font");
}

void TextMesh::AwakeAfterLoad(int mode)
{
    Super::AwakeAfterLoad(mode);
    // Inactive objects build nothing on load, which saves the layout work for text that is not
    // shown.
    if (!IsGameObjectActive())
        return;
    SetupMeshRenderer();
    ApplyToMesh();
}

void TextMesh::SetText(const std::string& text)
{
    if (text == m_Text)
        return;
    m_Text = text;
    ApplyToMesh();
}

void TextMesh::SetFont(int fontInstanceID)
{
    // IDs are compared rather than resolved fonts, so a font that is not loaded yet can be
    // assigned; until it resolves, GetFont falls back to the built-in one.
    if (fontInstanceID == m_Font.GetInstanceID())
        return;
    m_Font.SetInstanceID(fontInstanceID);
    ApplyToMesh();
}

// Uses the same fallback as TextLayout, because ApplyToMesh picks the scale from this font and the
// layout must draw with the same one.
Font* TextMesh::GetFont() const
{
    Font* font = m_Font;
    return font != nullptr ? font : TextLayout::GetBuiltinFont();
}

Mesh* TextMesh::GetMesh()
{
    // The mesh is made on first use, and made again if the remembered ID no longer resolves.
    if (Object* existing = LookupObjectByInstanceID(m_MeshID))
        return static_cast<Mesh*>(existing);
    Mesh* mesh = static_cast<Mesh*>(ProduceObject(Mesh::GetClassIDStatic(), 0, kMemBaseObject, kCreateObjectDefault));
    mesh->Reset();
    mesh->AwakeAfterLoad(kAwakeFromCode);
    mesh->SetHideFlags(kTextMeshHideFlags);
    m_MeshID = mesh->GetInstanceID();
    return mesh;
}

void TextMesh::AssignMeshTo(Velta::GameObject& gameObject)
{
    // GetMesh runs only when there is a renderer, so this call creates no mesh for an object
    // without one.
    if (MeshRenderer* renderer = ExactMeshRenderer(gameObject))
        renderer->SetSharedMesh(PPtr<Mesh>(GetMesh()));
}

void TextMesh::SetupMeshRenderer()
{
    Velta::GameObject* gameObject = GetGameObjectPtr();
    if (gameObject != nullptr && gameObject->IsActive())
        AssignMeshTo(*gameObject);
}

// Rebuilds the whole mesh from the current fields, whether or not the object is active. The fields
// are copied into a temporary layout, so a changed field shows only after another call.
void TextMesh::ApplyToMesh()
{
    Mesh& mesh = *GetMesh();
    Font* font = GetFont();
    TextLayout layout;
    layout.SetFont(font);
    layout.SetText(m_Text);
    layout.offsetZ = m_OffsetZ;
    layout.alignment = m_Alignment;
    layout.anchor = m_Anchor;
    layout.lineSpacing = m_LineSpacing;
    layout.characterSize = font != nullptr && !font->IsGridFont() ? m_CharacterSize * 0.1f : m_CharacterSize;
    layout.fontSize = m_FontSize;
    layout.fontStyle = m_FontStyle;
    // Needs the characterSize set above, with its scale already applied. A tab size of 4, a font
    // tab width of 8 and character size 1 give 3.2 units for a rectangle font and 32 for a grid
    // font.
    layout.tabWidth = font != nullptr ? m_TabSize * font->GetTabWidth() * layout.characterSize : 0;
    layout.RequestCharacters();
    if (Velta::GameObject* gameObject = GetGameObjectPtr())
        AssignMeshTo(*gameObject);

    // The layout cut the text at its limit, so 4 vertices a character stay within 16-bit indices.
    const size_t characters = layout.GetText().size();
    mesh.Clear(true);
    // Must come before CopyIntoMesh, which writes into the memory and channel offsets set up here.
    mesh.ResizeVertices((UInt32)(4 * characters), kTextChannels);
    TextLayout::Vertex* vertices;
    ALLOC_TEMP(vertices, TextLayout::Vertex, 4 * characters, kMemFont);
    UInt16* indices;
    ALLOC_TEMP(indices, UInt16, 6 * characters, kMemFont);
    // GenerateMesh writes no uv for whitespace, so without this those vertices would carry
    // uninitialised memory into the mesh. Empty text skips the call, as memset needs a valid
    // pointer even for zero bytes.
    if (characters != 0)
        memset(static_cast<void*>(vertices), 0, 4 * characters * sizeof(TextLayout::Vertex));
    int vertexCount = 0, indexCount = 0;
    AABB bounds;
    layout.GenerateMesh(vertices, indices, vertexCount, indexCount, bounds);
    CopyIntoMesh(mesh, vertices, (size_t)vertexCount);
    mesh.SetBounds(bounds);
    mesh.SetSubMeshCount(1);
    // The index count can be below the 6 per character allocated, since whitespace adds no
    // triangles: "a b" has 12 vertices and 12 indices, not 18. Without a font it is 0.
    mesh.SetTriangles(indices, (UInt32)indexCount, 0, kSetTrianglesUInt16Source | kSetTrianglesMarkCollisionStale);
    // CopyIntoMesh wrote straight into the vertex memory, so the mesh has to be told that its
    // channels changed.
    mesh.SetChannelsDirty(mesh.GetVertexData().GetChannelMask(), true);
}

void RebuildAllTextMeshes()
{
    std::vector<Object*> meshes;
    Object::FindObjectsOfType(TextMesh::GetClassIDStatic(), &meshes, false);
    // Calls ApplyToMesh directly because a font that finishes loading changes neither the text nor
    // the font ID, and SetText and SetFont would return early. The objects found are rebuilt
    // whichever font they use.
    for (Object* object : meshes)
        static_cast<TextMesh*>(object)->ApplyToMesh();
}
