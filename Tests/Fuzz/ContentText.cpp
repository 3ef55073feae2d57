// The content build's text readers: the first byte picks one. 0: a Wavefront OBJ file; 1: a
// texture description; 2: a primitive mesh; 3: a tone; 4: a scene text's parameters put in. The
// YAML parser's own refusals are what the build reports as a bad file.
#include <cstdint>
#include <cstdio>
#include <map>
#include <set>
#include <string>
#include <vector>
#include <yaml-cpp/yaml.h>
#include "Runtime/Filters/Mesh/Mesh.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Tests/Fuzz/FuzzSupport.h"
#include "Tests/Runtime/BaseClasses/ObjectTestSupport.h"
#include "Tools/VeltaData/ContentAssets.h"
#include "Tools/VeltaData/ContentBuilder.h"

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    FuzzSupport::StartOnce();
    EnsureEngineCoreInitialized();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    const std::string text((const char*)data + 1, size - 1);
    std::string error;
    const int kind = data[0] % 5;
    if (kind == 0)
    {
        static const std::string path = FuzzSupport::HomeFolder() + "/input.obj";
        FILE* file = std::fopen(path.c_str(), "wb");
        if (!file)
            return 0;
        std::fwrite(text.data(), 1, text.size(), file);
        std::fclose(file);
        Mesh* mesh = static_cast<Mesh*>(ProduceObject(Mesh::GetClassIDStatic(), 0, kMemBaseObject, kCreateObjectDefault));
        MakeMeshFromOBJ(path, *mesh, error);
        DestroySingleObject(mesh);
        return 0;
    }
    if (kind == 4)
    {
        const std::map<std::string, std::string> values = {{"name", "Level 1"}, {"speed", "12.5"}};
        std::string result, reason;
        std::set<std::string> used;
        int line = 0;
        SubstituteSceneParameters(text, values, result, used, line, reason);
        return 0;
    }
    YAML::Node node;
    try
    {
        node = YAML::Load(text);
    }
    catch (const YAML::Exception&)
    {
        return 0;
    }
    // The builder reports a node read as the wrong kind (the parser's exception) as a bad file.
    Object* made = nullptr;
    try
    {
        if (kind == 1)
        {
            made = ProduceObject(Texture2D::GetClassIDStatic(), 0, kMemBaseObject, kCreateObjectDefault);
            MakeTextureFromDescription(node, "fuzz.yaml", *static_cast<Texture2D*>(made), error);
        }
        else if (kind == 2)
        {
            made = ProduceObject(Mesh::GetClassIDStatic(), 0, kMemBaseObject, kCreateObjectDefault);
            MakePrimitiveMesh(node, "fuzz.yaml", *static_cast<Mesh*>(made), error);
        }
        else
        {
            std::vector<unsigned char> wav;
            MakeToneWAV(node, "fuzz.yaml", wav, error);
        }
    }
    catch (const YAML::Exception&)
    {
    }
    if (made != nullptr)
        DestroySingleObject(made);
    return 0;
}
