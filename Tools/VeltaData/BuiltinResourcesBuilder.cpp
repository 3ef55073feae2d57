// Writing the built-in resources file from the built-in resource table and Content/Shaders.
#include "Tools/VeltaData/BuiltinResourcesBuilder.h"

#include <vector>
#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/Filters/Mesh/Mesh.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Misc/BuiltinResourceManager.h"
#include "Runtime/Utilities/File.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/PathNameUtility.h"
#include "Runtime/Utilities/Word.h"
#include "Runtime/Filters/Misc/Font.h"
#include "Tools/VeltaData/BuiltinFontBuilder.h"
#include "Tools/VeltaData/BuiltinSkinBuilder.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/MonoScript.h"
#include "Tools/VeltaData/PrimitiveMeshes.h"
#include "Tools/VeltaData/SerializedFileWriter.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Shaders/Material.h"
#include "External/tinctor/Library/BuildShader.h"
#include "External/tinctor/Library/IntShader.h"
#include "External/tinctor/Library/ParseShader.h"
#include "External/tinctor/Library/ShaderErrors.h"
#include "Runtime/GfxDevice/GfxDevice.h"

#include <map>
#include <memory>

namespace
{
// The built-in textures' pixels are made here: an 8 x 8 RGBA32 image, white
// with a soft vertical alpha ramp, so widgets and particles drawn with them
// show something.
void FillBuiltinTexturePixels(Texture2D& texture)
{
    const int kSize = 8;
    if (!texture.InitTexture(kSize, kSize, kTexFormatRGBA32, 0, 1))
        return;
    uint8_t* pixels = texture.GetRawImageData();
    for (int y = 0; y < kSize; y++)
        for (int x = 0; x < kSize; x++)
        {
            uint8_t* p = pixels + (y * kSize + x) * 4;
            p[0] = p[1] = p[2] = 0xFF;
            p[3] = (uint8_t)(0xFF - y * 16);
        }
}
// The built-in materials and the shaders they draw with.
struct MaterialShader
{
    const char* material;
    const char* shader;
};
const MaterialShader kMaterialShaders[] = {
    {"Default-Diffuse.mat", "Diffuse"},
    {"Default-Particle.mat", "Particles/Alpha Blended"},
    {"Arial.ttf", "GUI/Text Shader"},
};

} // namespace

bool LoadBuiltinShaderText(const std::string& path, const std::string& name, std::string& text, std::string& error)
{
    if (!ReadStringFromFile(&text, path))
    {
        error = "Could not read " + path;
        return false;
    }
    Tinctor::ShaderErrors errors;
    Tinctor::ParserShader* parsed = nullptr;
    std::unique_ptr<Tinctor::IntShader> shader(Tinctor::ParseShaderText(text.data(), text.size(), parsed, errors, kGfxRendererOpenGLES));
    delete parsed;
    if (Tinctor::HasShaderErrors(errors))
    {
        error = "The shader " + path + " has errors:";
        for (const Tinctor::ShaderError& message : errors)
            if (!message.warning)
                error += Format("\n%s:%d: %s", path.c_str(), message.line, message.message.c_str());
        return false;
    }
    if (Tinctor::GetParsedShaderName() != name)
    {
        error = Format("The shader %s is named \"%s\", not \"%s\"", path.c_str(), Tinctor::GetParsedShaderName().c_str(), name.c_str());
        return false;
    }
    return true;
}

const std::string& GetContentFolder()
{
#ifdef VELTA_CONTENT_DIR
    static const std::string folder = VELTA_CONTENT_DIR;
#else
    static const std::string folder = "Content";
#endif
    return folder;
}

bool BuildBuiltinResources(const std::string& dataFolder, std::string& error)
{
    return BuildBuiltinResources(dataFolder, GetContentFolder(), error);
}

bool BuildBuiltinResources(const std::string& dataFolder, const std::string& contentFolder, std::string& error)
{
    if (!IsDirectoryCreated(dataFolder) && !CreateDirectoryRecursive(dataFolder))
    {
        error = "Could not create the folder " + dataFolder;
        return false;
    }
    size_t count = 0;
    const BuiltinResourceStore::Row* rows = BuiltinResourceStore::GetBuiltinRows(count);
    SerializedFileWriter writer;
    std::vector<Object*> made;
    Font* font = nullptr;
    Texture2D* fontAtlas = nullptr;
    std::map<std::string, Shader*> shaders;
    std::map<std::string, Velta::Material*> materials;
    std::map<std::string, Texture2D*> skinTextures;
    MonoBehaviour* skin = nullptr;
    MonoScript* skinScript = nullptr;
    // Materials made here may make the default shader object; the build leaves nothing behind.
    const bool hadDefaultShader = Shader::FindDefault() != nullptr;
    bool ok = true;
    for (size_t i = 0; i < count && ok; i++)
    {
        const BuiltinResourceStore::Row& row = rows[i];
        const int32_t classID = StringToClassID(row.className);
        Object* object = classID != -1 ? ProduceObject(classID, 0, kMemBaseObject, kCreateObjectDefault) : nullptr;
        if (object == nullptr)
        {
            error = Format("The class %s of the built-in resource %s can not be produced", row.className, row.name);
            ok = false;
            break;
        }
        made.push_back(object);
        object->Reset();
        object->SetName(row.objectName);
        if (Shader* shader = ObjectCast<Shader>(object))
        {
            std::string text;
            const std::string path = AppendPathName(contentFolder, std::string("Shaders/") + row.name);
            if (!LoadBuiltinShaderText(path, row.objectName, text, error))
            {
                ok = false;
                break;
            }
            // The device cannot run every built-in shader (the cube-mapped skybox needs cube
            // maps): that is news only to content that draws with one, which the player says
            // when it parses the shader there. The text was checked above.
            const ConsoleSink console = GetConsoleSink();
            SetConsoleSink([](const char*) {});
            shader->SetScript(text);
            SetConsoleSink(console);
            shaders[row.objectName] = shader;
        }
        if (Velta::Material* material = ObjectCast<Velta::Material>(object))
            materials[row.name] = material;
        // The primitives get their geometry; the other meshes stay empty.
        if (Mesh* mesh = ObjectCast<Mesh>(object))
            FillPrimitiveMesh(row.name, *mesh);
        if (Texture2D* texture = ObjectCast<Texture2D>(object))
        {
            if (PaintBuiltinSkinTexture(row.name, *texture))
                skinTextures[row.name] = texture;
            else
                FillBuiltinTexturePixels(*texture);
        }
        if (MonoScript* script = ObjectCast<MonoScript>(object))
        {
            NameBuiltinScript(row.name, *script);
            if (std::string(row.name) == "GUISkin")
                skinScript = script;
        }
        if (ObjectCast<MonoBehaviour>(object) != nullptr && std::string(row.name) == "GameSkin/GameSkin.guiskin")
            skin = ObjectCast<MonoBehaviour>(object);
        // The font's atlas shares its row name; both are filled once the loop has made them.
        if (ObjectCast<Font>(object) != nullptr)
            font = ObjectCast<Font>(object);
        if (classID == Texture2D::GetClassIDStatic() && font != nullptr && std::string(row.name) == font->GetName())
            fontAtlas = ObjectCast<Texture2D>(object);
        if (!writer.AddObject(*object, row.localID))
        {
            error = Format("The local ID %d of %s is taken twice", (int)row.localID, row.name);
            ok = false;
        }
    }
    if (ok && font != nullptr && fontAtlas != nullptr)
        ok = BuildBuiltinFont(*font, *fontAtlas, error);
    // The skin is a script object: without the script runtime (content without scripts) it stays
    // an empty object that names no script, which the player reads as no skin.
    std::string skinError;
    if (ok && skin != nullptr && skinScript != nullptr && skinScript->GetClass() != nullptr && !BuildBuiltinSkin(*skin, *skinScript, skinTextures, skinError))
    {
        error = "The built-in skin: " + skinError;
        ok = false;
    }
    // Materials are written with the shaders they name, which may come later in the table.
    for (const MaterialShader& pair : kMaterialShaders)
    {
        auto material = materials.find(pair.material);
        auto shader = shaders.find(pair.shader);
        if (material != materials.end() && shader != shaders.end())
            material->second->SetShader(shader->second);
    }
    // The font draws with its own material, which samples the glyph atlas.
    auto fontMaterial = materials.find("Arial.ttf");
    if (ok && font != nullptr && fontAtlas != nullptr && fontMaterial != materials.end())
    {
        font->SetMaterial(PPtr<Velta::Material>(fontMaterial->second));
        // Written into the saved sheet: without a device the shader is unsupported, so the
        // material declares no properties the setters could fill.
        fontMaterial->second->GetSavedProperties().m_TexEnvs[FastPropertyName("_MainTex")].m_Texture = fontAtlas;
    }
    const std::string path = AppendPathName(dataFolder, kBuiltinResourcesDataFileName);
    if (ok && !writer.WriteToFile(path))
    {
        error = "Could not write " + path;
        ok = false;
    }
    for (Object* object : made)
        DestroySingleObject(object);
    if (!hadDefaultShader)
        DestroySingleObject(Shader::FindDefault());
    return ok;
}
