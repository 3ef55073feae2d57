/*
 * Declares engine classes as thin layers over the component, behaviour, manager and asset bases,
 * so that the type tree can be used before the subsystems exist. Each constructor passes the
 * memory label and creation mode up to its direct base, and each destructor is protected. Little
 * else has content: Renderer keeps material references, MeshFilter keeps a mesh reference, and
 * Texture, Mesh and MonoBehaviour answer type queries. A base must be complete before a class
 * derives from it, so both the includes between the classes and the order of the classes matter.
 */
#pragma once
#include "Runtime/BaseClasses/EditorExtension.h"

// Classes whose subsystems are still to come. Each has its final class ID, registered name, base
// and abstract flag, so that class IDs, derivation, message handlers and component rules work
// from the start; the owning subsystem gives it its fields and behaviour in its own files.

#include "Runtime/BaseClasses/GameObject.h"

#include "Runtime/BaseClasses/GameManager.h"

#include "Runtime/Graphics/Transform.h"

#include "Runtime/Input/TimeManager.h"

#include "Runtime/GameCode/Behaviour.h"

class AudioManager : public GlobalGameManager
{
    // The last argument is the class ID and must be unique. The message matrix is read at classID
    // + messageID * classCount: with 300 classes, class 11 and message 2 use bit 11 + 2 * 300 =
    // 611, and a second class numbered 11 would share that bit.
    DECLARE_OBJECT_CLASS(AudioManager, GlobalGameManager, 11)
public:
    // Super has to be the direct base, as the language allows no other ordinary base in this
    // initialiser. The same pattern is repeated in the classes below.
    AudioManager(MemoryLabel label, ObjectCreationMode mode) : Super(label, mode) {}
protected:
    // Being protected, the destructor keeps outside code from deleting the object directly or
    // placing it on the stack. The object has to end through code that the class hierarchy
    // provides.
    virtual ~AudioManager() override {}
};

// The class stands in the global namespace, so its base needs the Velta qualifier.
class ParticleAnimator : public Velta::Component
{
    DECLARE_OBJECT_CLASS(ParticleAnimator, Velta::Component, 12)
public:
    ParticleAnimator(MemoryLabel label, ObjectCreationMode mode) : Super(label, mode) {}
protected:
    virtual ~ParticleAnimator() override {}
};

class InputManager : public GlobalGameManager
{
    DECLARE_OBJECT_CLASS(InputManager, GlobalGameManager, 13)
public:
    InputManager(MemoryLabel label, ObjectCreationMode mode) : Super(label, mode) {}
protected:
    virtual ~InputManager() override {}
};

// Common base of the particle emitters, declared ahead of EllipsoidParticleEmitter although its ID
// is the higher one.
class ParticleEmitter : public Velta::Component
{
    // The base has ID 88 and its derived class has 15, so the order of IDs says nothing about
    // derivation.
    DECLARE_ABSTRACT_OBJECT_CLASS(ParticleEmitter, Velta::Component, 88)
public:
    ParticleEmitter(MemoryLabel label, ObjectCreationMode mode) : Super(label, mode) {}
protected:
    virtual ~ParticleEmitter() override {}
};

class EllipsoidParticleEmitter : public ParticleEmitter
{
    // The second argument repeats the base in the class head; the two must be changed together.
    DECLARE_OBJECT_CLASS(EllipsoidParticleEmitter, ParticleEmitter, 15)
public:
    EllipsoidParticleEmitter(MemoryLabel label, ObjectCreationMode mode) : Super(label, mode) {}
protected:
    virtual ~EllipsoidParticleEmitter() override {}
};

class Camera : public Behaviour
{
    DECLARE_OBJECT_CLASS(Camera, Behaviour, 20)
public:
    Camera(MemoryLabel label, ObjectCreationMode mode) : Super(label, mode) {}
protected:
    virtual ~Camera() override {}
};

#include "Runtime/BaseClasses/NamedObject.h"

namespace Velta
{
    // Lives in namespace Velta, so global code writes Velta::Material. The name comes from
    // NamedObject, and no material data is added yet.
    class Material : public NamedObject
    {
        DECLARE_OBJECT_CLASS(Material, NamedObject, 21)
    public:
        Material(MemoryLabel label, ObjectCreationMode mode) : Super(label, mode) {}
    protected:
        virtual ~Material() override {}
    };
}

// Holds the material slots for all renderer classes below. ResetFromAttachedData sets the list to
// exactly one slot: an empty list gains a null reference, a list of three keeps only its first,
// and a list of one keeps its material. The reset does not clear a material already in slot 0.
class Renderer : public Velta::Component
{
    DECLARE_ABSTRACT_OBJECT_CLASS(Renderer, Velta::Component, 25)
public:
    // The list starts empty. Until ResetFromAttachedData has run, the count is 0 and SetMaterial
    // ignores even index 0.
    Renderer(MemoryLabel label, ObjectCreationMode mode) : Super(label, mode) {}
    // One material slot until the renderer subsystem gives the list its serialized form.
    virtual void ResetFromAttachedData() override { m_Materials.resize(1); }
    // The cast to int lets the count be compared with the signed indices that callers pass.
    int GetMaterialCount() const { return (int)m_Materials.size(); }
    // With one slot, index 0 gives that slot, while -1 and 1 give a reference with instance ID 0,
    // which reads as null. A caller cannot tell an empty slot from an index out of range by the
    // result alone.
    PPtr<Velta::Material> GetMaterial(int index) const { return index >= 0 && index < GetMaterialCount() ? m_Materials[(size_t)index] : PPtr<Velta::Material>(); }
    // The index must be below the material count; others are ignored.
    void SetMaterial(PPtr<Velta::Material> material, int index)
    {
        // The sign is tested before the cast, because -1 as size_t would be a huge index. The list
        // never grows here.
        if (index >= 0 && index < GetMaterialCount())
            m_Materials[(size_t)index] = material;
    }
protected:
    virtual ~Renderer() override {}
private:
    // The slots hold instance IDs, not addresses, so the renderer does not own its materials; each
    // use looks the target up again and may load it.
    std::vector<PPtr<Velta::Material>> m_Materials;
};

// Inherits the material slots. The mesh reference is not kept here but in MeshFilter.
class MeshRenderer : public Renderer
{
    DECLARE_OBJECT_CLASS(MeshRenderer, Renderer, 23)
public:
    MeshRenderer(MemoryLabel label, ObjectCreationMode mode) : Super(label, mode) {}
protected:
    virtual ~MeshRenderer() override {}
};

class ParticleRenderer : public Renderer
{
    DECLARE_OBJECT_CLASS(ParticleRenderer, Renderer, 26)
public:
    ParticleRenderer(MemoryLabel label, ObjectCreationMode mode) : Super(label, mode) {}
protected:
    virtual ~ParticleRenderer() override {}
};

// Base of the texture classes, so a reference typed to Texture can name a Texture2D,
// RenderTexture, Cubemap or ProceduralTexture.
class Texture : public NamedObject
{
    DECLARE_ABSTRACT_OBJECT_CLASS(Texture, NamedObject, 27)
public:
    Texture(MemoryLabel label, ObjectCreationMode mode) : Super(label, mode) {}
    // The derived textures in this header do not override this, so they give the same answer.
    virtual bool IsBulkDataAsset() const override { return true; }
protected:
    virtual ~Texture() override {}
};

// Not abstract, yet also the base of Cubemap: a Texture2D pointer may therefore refer to a
// cubemap, and code that needs a plain 2D texture must check the class itself.
class Texture2D : public Texture
{
    DECLARE_OBJECT_CLASS(Texture2D, Texture, 28)
public:
    Texture2D(MemoryLabel label, ObjectCreationMode mode) : Super(label, mode) {}
protected:
    virtual ~Texture2D() override {}
};

namespace Velta
{
    class Scene : public LevelGameManager
    {
        DECLARE_OBJECT_CLASS(Scene, LevelGameManager, 29)
    public:
        Scene(MemoryLabel label, ObjectCreationMode mode) : Super(label, mode) {}
    protected:
        virtual ~Scene() override {}
    };
}

class RenderManager : public GlobalGameManager
{
    DECLARE_OBJECT_CLASS(RenderManager, GlobalGameManager, 30)
public:
    RenderManager(MemoryLabel label, ObjectCreationMode mode) : Super(label, mode) {}
protected:
    virtual ~RenderManager() override {}
};

// Keeps which mesh to draw, apart from the renderer that holds the materials. Setting it only
// stores the instance ID and informs no renderer.
class MeshFilter : public Velta::Component
{
    DECLARE_OBJECT_CLASS(MeshFilter, Velta::Component, 33)
public:
    MeshFilter(MemoryLabel label, ObjectCreationMode mode) : Super(label, mode) {}
    // The mesh drawn; the mesh subsystem gives it its serialized form and the renderer link.
    void SetSharedMesh(PPtr<Object> mesh) { m_Mesh = mesh; }
    // Returns the reference without resolving it, so no load happens until the caller dereferences
    // the result.
    PPtr<Object> GetSharedMesh() const { return m_Mesh; }
protected:
    virtual ~MeshFilter() override {}
private:
    // Typed to Object, so dereferencing applies no class check: an ID naming some other kind of
    // object is returned as that object. Code that needs a Mesh has to cast. Unset, it holds ID 0
    // and reads as null.
    PPtr<Object> m_Mesh;
};

class Mesh : public NamedObject
{
    DECLARE_OBJECT_CLASS(Mesh, NamedObject, 43)
public:
    Mesh(MemoryLabel label, ObjectCreationMode mode) : Super(label, mode) {}
    // Same answer as in Texture, given separately because the two classes share only NamedObject
    // and its bases.
    virtual bool IsBulkDataAsset() const override { return true; }
protected:
    virtual ~Mesh() override {}
};

class Skybox : public Behaviour
{
    DECLARE_OBJECT_CLASS(Skybox, Behaviour, 45)
public:
    Skybox(MemoryLabel label, ObjectCreationMode mode) : Super(label, mode) {}
protected:
    virtual ~Skybox() override {}
};

#include "Runtime/Misc/QualitySettings.h"

#include "Runtime/Scripting/TextAsset.h"

// Derives from TextAsset, whose header must be included above this point since a base has to be a
// complete type.
class Shader : public TextAsset
{
    DECLARE_OBJECT_CLASS(Shader, TextAsset, 48)
public:
    Shader(MemoryLabel label, ObjectCreationMode mode) : Super(label, mode) {}
protected:
    virtual ~Shader() override {}
};

#include "Runtime/Misc/NotificationManager.h"

class Rigidbody : public Velta::Component
{
    DECLARE_OBJECT_CLASS(Rigidbody, Velta::Component, 54)
public:
    Rigidbody(MemoryLabel label, ObjectCreationMode mode) : Super(label, mode) {}
protected:
    virtual ~Rigidbody() override {}
};

class PhysicsManager : public GlobalGameManager
{
    DECLARE_OBJECT_CLASS(PhysicsManager, GlobalGameManager, 55)
public:
    PhysicsManager(MemoryLabel label, ObjectCreationMode mode) : Super(label, mode) {}
protected:
    virtual ~PhysicsManager() override {}
};

class Collider : public Velta::Component
{
    // The trigger messages in MessageIdentifier.cpp name 56 as their parameter class, so this ID
    // and those declarations must stay equal.
    DECLARE_ABSTRACT_OBJECT_CLASS(Collider, Velta::Component, 56)
public:
    Collider(MemoryLabel label, ObjectCreationMode mode) : Super(label, mode) {}
protected:
    virtual ~Collider() override {}
};

namespace Velta
{
    // Inside the namespace the base is written plainly as Component. Joint is the common base of
    // HingeJoint and SpringJoint.
    class Joint : public Component
    {
        DECLARE_ABSTRACT_OBJECT_CLASS(Joint, Component, 57)
    public:
        Joint(MemoryLabel label, ObjectCreationMode mode) : Super(label, mode) {}
    protected:
        virtual ~Joint() override {}
    };
}

namespace Velta
{
    class HingeJoint : public Joint
    {
        DECLARE_OBJECT_CLASS(HingeJoint, Joint, 59)
    public:
        HingeJoint(MemoryLabel label, ObjectCreationMode mode) : Super(label, mode) {}
    protected:
        virtual ~HingeJoint() override {}
    };
}

class MeshCollider : public Collider
{
    DECLARE_OBJECT_CLASS(MeshCollider, Collider, 64)
public:
    MeshCollider(MemoryLabel label, ObjectCreationMode mode) : Super(label, mode) {}
protected:
    virtual ~MeshCollider() override {}
};

class BoxCollider : public Collider
{
    DECLARE_OBJECT_CLASS(BoxCollider, Collider, 65)
public:
    BoxCollider(MemoryLabel label, ObjectCreationMode mode) : Super(label, mode) {}
protected:
    virtual ~BoxCollider() override {}
};

class AnimationManager : public GlobalGameManager
{
    DECLARE_OBJECT_CLASS(AnimationManager, GlobalGameManager, 71)
public:
    AnimationManager(MemoryLabel label, ObjectCreationMode mode) : Super(label, mode) {}
protected:
    virtual ~AnimationManager() override {}
};

class AnimationClip : public NamedObject
{
    DECLARE_OBJECT_CLASS(AnimationClip, NamedObject, 74)
public:
    AnimationClip(MemoryLabel label, ObjectCreationMode mode) : Super(label, mode) {}
protected:
    virtual ~AnimationClip() override {}
};

class ConstantForce : public Behaviour
{
    DECLARE_OBJECT_CLASS(ConstantForce, Behaviour, 75)
public:
    ConstantForce(MemoryLabel label, ObjectCreationMode mode) : Super(label, mode) {}
protected:
    virtual ~ConstantForce() override {}
};

#include "Runtime/BaseClasses/Tags.h"

// Groups the listener and the source under Behaviour. Its ID 180 is above theirs, 81 and 82, but
// it must still be declared first.
class AudioBehaviour : public Behaviour
{
    DECLARE_ABSTRACT_OBJECT_CLASS(AudioBehaviour, Behaviour, 180)
public:
    AudioBehaviour(MemoryLabel label, ObjectCreationMode mode) : Super(label, mode) {}
protected:
    virtual ~AudioBehaviour() override {}
};

class AudioListener : public AudioBehaviour
{
    DECLARE_OBJECT_CLASS(AudioListener, AudioBehaviour, 81)
public:
    AudioListener(MemoryLabel label, ObjectCreationMode mode) : Super(label, mode) {}
protected:
    virtual ~AudioListener() override {}
};

class AudioSource : public AudioBehaviour
{
    DECLARE_OBJECT_CLASS(AudioSource, AudioBehaviour, 82)
public:
    AudioSource(MemoryLabel label, ObjectCreationMode mode) : Super(label, mode) {}
protected:
    virtual ~AudioSource() override {}
};

// An asset with a name, not an AudioBehaviour. Unlike Texture and Mesh it does not override
// IsBulkDataAsset, so the inherited answer holds.
class AudioClip : public NamedObject
{
    DECLARE_OBJECT_CLASS(AudioClip, NamedObject, 83)
public:
    AudioClip(MemoryLabel label, ObjectCreationMode mode) : Super(label, mode) {}
protected:
    virtual ~AudioClip() override {}
};

// Derives from Texture directly, so it fits a Texture pointer but not a Texture2D pointer.
class RenderTexture : public Texture
{
    DECLARE_OBJECT_CLASS(RenderTexture, Texture, 84)
public:
    RenderTexture(MemoryLabel label, ObjectCreationMode mode) : Super(label, mode) {}
protected:
    virtual ~RenderTexture() override {}
};

// Reaches Texture through Texture2D, so it passes for either one and inherits the bulk data
// answer.
class Cubemap : public Texture2D
{
    DECLARE_OBJECT_CLASS(Cubemap, Texture2D, 89)
public:
    Cubemap(MemoryLabel label, ObjectCreationMode mode) : Super(label, mode) {}
protected:
    virtual ~Cubemap() override {}
};

class GUILayer : public Behaviour
{
    DECLARE_OBJECT_CLASS(GUILayer, Behaviour, 92)
public:
    GUILayer(MemoryLabel label, ObjectCreationMode mode) : Super(label, mode) {}
protected:
    virtual ~GUILayer() override {}
};

class ScriptMapper : public GlobalGameManager
{
    DECLARE_OBJECT_CLASS(ScriptMapper, GlobalGameManager, 94)
public:
    ScriptMapper(MemoryLabel label, ObjectCreationMode mode) : Super(label, mode) {}
protected:
    virtual ~ScriptMapper() override {}
};

#include "Runtime/GameCode/CallDelayed.h"

// A component despite its name: it is not derived from Mesh and has no asset name from
// NamedObject.
class TextMesh : public Velta::Component
{
    DECLARE_OBJECT_CLASS(TextMesh, Velta::Component, 102)
public:
    TextMesh(MemoryLabel label, ObjectCreationMode mode) : Super(label, mode) {}
protected:
    virtual ~TextMesh() override {}
};

class RenderSettings : public LevelGameManager
{
    DECLARE_OBJECT_CLASS(RenderSettings, LevelGameManager, 104)
public:
    RenderSettings(MemoryLabel label, ObjectCreationMode mode) : Super(label, mode) {}
protected:
    virtual ~RenderSettings() override {}
};

class Light : public Behaviour
{
    DECLARE_OBJECT_CLASS(Light, Behaviour, 108)
public:
    Light(MemoryLabel label, ObjectCreationMode mode) : Super(label, mode) {}
protected:
    virtual ~Light() override {}
};

class CGProgram : public TextAsset
{
    DECLARE_OBJECT_CLASS(CGProgram, TextAsset, 109)
public:
    CGProgram(MemoryLabel label, ObjectCreationMode mode) : Super(label, mode) {}
protected:
    virtual ~CGProgram() override {}
};

class Animation : public Behaviour
{
    DECLARE_OBJECT_CLASS(Animation, Behaviour, 111)
public:
    Animation(MemoryLabel label, ObjectCreationMode mode) : Super(label, mode) {}
protected:
    virtual ~Animation() override {}
};

// The behaviour class for scripts; it adds no fields here, only the answer that tells it from
// native behaviours.
class MonoBehaviour : public Behaviour
{
    DECLARE_OBJECT_CLASS(MonoBehaviour, Behaviour, 114)
public:
    MonoBehaviour(MemoryLabel label, ObjectCreationMode mode) : Super(label, mode) {}
    // Lets code holding a base pointer recognise a script behaviour through a virtual call,
    // without a cast to this class.
    virtual bool IsScriptBehaviour() const override { return true; }
protected:
    virtual ~MonoBehaviour() override {}
};

#include "Runtime/Mono/MonoScript.h"

#include "Runtime/Mono/MonoManager.h"

class Projector : public Behaviour
{
    DECLARE_OBJECT_CLASS(Projector, Behaviour, 119)
public:
    Projector(MemoryLabel label, ObjectCreationMode mode) : Super(label, mode) {}
protected:
    virtual ~Projector() override {}
};

class FlareLayer : public Behaviour
{
    DECLARE_OBJECT_CLASS(FlareLayer, Behaviour, 124)
public:
    FlareLayer(MemoryLabel label, ObjectCreationMode mode) : Super(label, mode) {}
protected:
    virtual ~FlareLayer() override {}
};

class NavMeshLayers : public GlobalGameManager
{
    DECLARE_OBJECT_CLASS(NavMeshLayers, GlobalGameManager, 126)
public:
    NavMeshLayers(MemoryLabel label, ObjectCreationMode mode) : Super(label, mode) {}
protected:
    virtual ~NavMeshLayers() override {}
};

class HaloManager : public LevelGameManager
{
    DECLARE_OBJECT_CLASS(HaloManager, LevelGameManager, 127)
public:
    HaloManager(MemoryLabel label, ObjectCreationMode mode) : Super(label, mode) {}
protected:
    virtual ~HaloManager() override {}
};

class Font : public NamedObject
{
    DECLARE_OBJECT_CLASS(Font, NamedObject, 128)
public:
    Font(MemoryLabel label, ObjectCreationMode mode) : Super(label, mode) {}
protected:
    virtual ~Font() override {}
};

#include "Runtime/Misc/PlayerSettings.h"

// Must precede GUITexture and GUIText, which derive from it with the lower IDs 131 and 132.
class GUIElement : public Behaviour
{
    DECLARE_ABSTRACT_OBJECT_CLASS(GUIElement, Behaviour, 133)
public:
    GUIElement(MemoryLabel label, ObjectCreationMode mode) : Super(label, mode) {}
protected:
    virtual ~GUIElement() override {}
};

// A behaviour, not a texture asset: it is unrelated to Texture except through the bases they
// share.
class GUITexture : public GUIElement
{
    DECLARE_OBJECT_CLASS(GUITexture, GUIElement, 131)
public:
    GUITexture(MemoryLabel label, ObjectCreationMode mode) : Super(label, mode) {}
protected:
    virtual ~GUITexture() override {}
};

class GUIText : public GUIElement
{
    DECLARE_OBJECT_CLASS(GUIText, GUIElement, 132)
public:
    GUIText(MemoryLabel label, ObjectCreationMode mode) : Super(label, mode) {}
protected:
    virtual ~GUIText() override {}
};

// Not derived from Velta::Material, so it cannot be put in a renderer's material slot.
class PhysicMaterial : public NamedObject
{
    DECLARE_OBJECT_CLASS(PhysicMaterial, NamedObject, 134)
public:
    PhysicMaterial(MemoryLabel label, ObjectCreationMode mode) : Super(label, mode) {}
protected:
    virtual ~PhysicMaterial() override {}
};

class SphereCollider : public Collider
{
    DECLARE_OBJECT_CLASS(SphereCollider, Collider, 135)
public:
    SphereCollider(MemoryLabel label, ObjectCreationMode mode) : Super(label, mode) {}
protected:
    virtual ~SphereCollider() override {}
};

class CapsuleCollider : public Collider
{
    DECLARE_OBJECT_CLASS(CapsuleCollider, Collider, 136)
public:
    CapsuleCollider(MemoryLabel label, ObjectCreationMode mode) : Super(label, mode) {}
protected:
    virtual ~CapsuleCollider() override {}
};

// Shares the slots and index rules of Renderer; it has no mesh reference of its own here.
class SkinnedMeshRenderer : public Renderer
{
    DECLARE_OBJECT_CLASS(SkinnedMeshRenderer, Renderer, 137)
public:
    SkinnedMeshRenderer(MemoryLabel label, ObjectCreationMode mode) : Super(label, mode) {}
protected:
    virtual ~SkinnedMeshRenderer() override {}
};

#include "Runtime/Misc/BuildSettings.h"

#include "Runtime/Misc/AssetBundle.h"

// Is itself a Collider, so code that walks or receives colliders can meet one of these as well.
class CharacterController : public Collider
{
    DECLARE_OBJECT_CLASS(CharacterController, Collider, 143)
public:
    CharacterController(MemoryLabel label, ObjectCreationMode mode) : Super(label, mode) {}
protected:
    virtual ~CharacterController() override {}
};

namespace Velta
{
    // The namespace is opened again so that Joint is found without a qualifier.
    class SpringJoint : public Joint
    {
        DECLARE_OBJECT_CLASS(SpringJoint, Joint, 145)
    public:
        SpringJoint(MemoryLabel label, ObjectCreationMode mode) : Super(label, mode) {}
    protected:
        virtual ~SpringJoint() override {}
    };
}

#include "Runtime/Misc/ResourceManager.h"

class NetworkView : public Behaviour
{
    DECLARE_OBJECT_CLASS(NetworkView, Behaviour, 148)
public:
    NetworkView(MemoryLabel label, ObjectCreationMode mode) : Super(label, mode) {}
protected:
    virtual ~NetworkView() override {}
};

class NetworkManager : public GlobalGameManager
{
    DECLARE_OBJECT_CLASS(NetworkManager, GlobalGameManager, 149)
public:
    NetworkManager(MemoryLabel label, ObjectCreationMode mode) : Super(label, mode) {}
protected:
    virtual ~NetworkManager() override {}
};

#include "Runtime/Misc/PreloadData.h"

class MasterServerInterface : public GlobalGameManager
{
    DECLARE_OBJECT_CLASS(MasterServerInterface, GlobalGameManager, 155)
public:
    MasterServerInterface(MemoryLabel label, ObjectCreationMode mode) : Super(label, mode) {}
protected:
    virtual ~MasterServerInterface() override {}
};

class LightmapSettings : public LevelGameManager
{
    DECLARE_OBJECT_CLASS(LightmapSettings, LevelGameManager, 157)
public:
    LightmapSettings(MemoryLabel label, ObjectCreationMode mode) : Super(label, mode) {}
protected:
    virtual ~LightmapSettings() override {}
};

class SubstanceArchive : public NamedObject
{
    DECLARE_OBJECT_CLASS(SubstanceArchive, NamedObject, 184)
public:
    SubstanceArchive(MemoryLabel label, ObjectCreationMode mode) : Super(label, mode) {}
protected:
    virtual ~SubstanceArchive() override {}
};

// As a Velta::Material it can be assigned to a renderer slot through SetMaterial like an ordinary
// material.
class ProceduralMaterial : public Velta::Material
{
    DECLARE_OBJECT_CLASS(ProceduralMaterial, Velta::Material, 185)
public:
    ProceduralMaterial(MemoryLabel label, ObjectCreationMode mode) : Super(label, mode) {}
protected:
    virtual ~ProceduralMaterial() override {}
};

// A sibling of Texture2D, not a kind of it, so a pointer typed to Texture2D cannot hold one.
class ProceduralTexture : public Texture
{
    DECLARE_OBJECT_CLASS(ProceduralTexture, Texture, 186)
public:
    ProceduralTexture(MemoryLabel label, ObjectCreationMode mode) : Super(label, mode) {}
protected:
    virtual ~ProceduralTexture() override {}
};

class Tree : public Velta::Component
{
    DECLARE_OBJECT_CLASS(Tree, Velta::Component, 193)
public:
    Tree(MemoryLabel label, ObjectCreationMode mode) : Super(label, mode) {}
protected:
    virtual ~Tree() override {}
};

class NavMeshSettings : public LevelGameManager
{
    DECLARE_OBJECT_CLASS(NavMeshSettings, LevelGameManager, 196)
public:
    NavMeshSettings(MemoryLabel label, ObjectCreationMode mode) : Super(label, mode) {}
protected:
    virtual ~NavMeshSettings() override {}
};

// Stands directly on Component and has no tie to ParticleEmitter or ParticleAnimator.
class ParticleSystem : public Velta::Component
{
    DECLARE_OBJECT_CLASS(ParticleSystem, Velta::Component, 198)
public:
    ParticleSystem(MemoryLabel label, ObjectCreationMode mode) : Super(label, mode) {}
protected:
    virtual ~ParticleSystem() override {}
};

// Derives from Renderer, not from ParticleRenderer, so a check for that class does not match it.
class ParticleSystemRenderer : public Renderer
{
    DECLARE_OBJECT_CLASS(ParticleSystemRenderer, Renderer, 199)
public:
    ParticleSystemRenderer(MemoryLabel label, ObjectCreationMode mode) : Super(label, mode) {}
protected:
    virtual ~ParticleSystemRenderer() override {}
};

class LODGroup : public Velta::Component
{
    // 205 is the highest ID in this header. HasMessageCallback rejects IDs at or above the class
    // count, so the matrix needs at least 206 classes for this one to receive messages.
    DECLARE_OBJECT_CLASS(LODGroup, Velta::Component, 205)
public:
    LODGroup(MemoryLabel label, ObjectCreationMode mode) : Super(label, mode) {}
protected:
    virtual ~LODGroup() override {}
};
