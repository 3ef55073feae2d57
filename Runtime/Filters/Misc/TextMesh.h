#pragma once
// A string laid out as glyph quads in the game object's local space. The text mesh owns the
// generated mesh and hands it to the game object's MeshRenderer, which draws it with the font's
// material like any other mesh.
#include <string>
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/PPtr.h"

class Font;
class Mesh;

class TextMesh : public Velta::Component
{
    DECLARE_OBJECT_CLASS(TextMesh, Velta::Component, 102)
    DECLARE_OBJECT_SERIALIZE()
public:
    TextMesh(MemoryLabel label, ObjectCreationMode mode);
    static void PostInitializeClass();

    virtual void Reset() override;
    virtual void AwakeAfterLoad(int mode) override;

    // Each rebuilds the mesh when the value changed, whether or not the game object is active.
    void SetText(const std::string& text);
    void SetFont(int fontInstanceID);
    const std::string& GetText() const { return m_Text; }
    // The text's font, else the built-in "Arial.ttf" (null when that is missing too).
    Font* GetFont() const;
    PPtr<Font> GetFontPPtr() const { return m_Font; }

    // The generated mesh, made on the first call and again when something destroyed it.
    Mesh* GetMesh();
    void ApplyToMesh();
    // An active game object's MeshRenderer (exactly that class) draws the generated mesh.
    void SetupMeshRenderer();

    void SetOffsetZ(float z) { m_OffsetZ = z; }
    void SetAlignment(int alignment) { m_Alignment = (SInt16)alignment; }
    void SetAnchor(int anchor) { m_Anchor = (SInt16)anchor; }
    void SetCharacterSize(float size) { m_CharacterSize = size; }
    void SetLineSpacing(float spacing) { m_LineSpacing = spacing; }
    void SetTabSize(float size) { m_TabSize = size; }
    void SetFontSize(int size) { m_FontSize = size; }
    void SetFontStyle(int style) { m_FontStyle = style; }

protected:
    virtual ~TextMesh() override;

private:
    void AssignMeshTo(Velta::GameObject& gameObject);

    std::string m_Text;
    PPtr<Font> m_Font;
    float m_OffsetZ;
    SInt16 m_Alignment;
    SInt16 m_Anchor;
    float m_CharacterSize;
    float m_LineSpacing;
    float m_TabSize;
    int m_FontSize = 0;
    int m_FontStyle = 0;
    // By instance ID: the hidden mesh is an object of its own that scripts can find and destroy.
    int32_t m_MeshID = 0;
};

// Rebuilds every live text mesh; fonts call it when they finish loading, so text meshes loaded
// before their font pick up its glyphs.
void RebuildAllTextMeshes();
