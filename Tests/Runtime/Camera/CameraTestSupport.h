/*
 * Builds a small world for camera tests and records what happens in it as one ordered list of
 * strings. The fixture puts a render manager and a Scene into their context slots, and its helpers
 * then create cameras, renderers and listeners that live in them. Messages reach a listener
 * through the registered handlers, which record the event and then run the test's callback;
 * renderers record changes of visibility in the same list. Tear-down destroys game objects and
 * renderers while the Scene and manager are still in place, and empties the slots afterwards.
 */
#pragma once
// The camera tests' fixture: cameras, test renderers and message listeners, and the events they
// record in order.
#include <gtest/gtest.h>
#include <functional>
#include <string>
#include <vector>
#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/BaseClasses/MessageIdentifier.h"
#include "Runtime/Camera/BaseRenderer.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/Culler.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/Camera/Scene.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Math/Quaternion.h"
#include "Runtime/Misc/GameObjectUtility.h"
#include "Tests/Runtime/BaseClasses/ObjectTestSupport.h"
#include "Tests/TestSupport/ExpectedReports.h"

// What the cameras, renderers and listeners of a test did, in order: "<name>:<event>".
inline std::vector<std::string>& CameraEvents()
{
    // A static inside an inline function is a single list for the whole program, so handlers and
    // tests in different source files share it. SetUp empties it for each test.
    static std::vector<std::string> events;
    return events;
}

// Hears "OnPreCull" and "OnWillRenderObject" in place of a script: a component registered under
// class 205, which has no handlers of its own in these tests. onMessage runs after the record.
class MessageListener : public Velta::Component
{
public:
    MessageListener() : Velta::Component(kMemBaseObject, kCreateObjectDefault) {}
    // The listener is built in labelled engine memory and gets its instance ID before it joins the
    // game object.
    static MessageListener* AttachTo(Velta::GameObject& gameObject)
    {
        void* memory = AllocateWithLabel(sizeof(MessageListener), 16, kMemBaseObject, 0, __FILE__, __LINE__);
        MessageListener* listener = new (memory) MessageListener();
        Object::AssignNewInstanceID(listener);
        gameObject.AddComponentInternal(listener);
        return listener;
    }
    // Messages are dispatched by class ID, so this must match the ID the handlers are registered
    // under.
    virtual int32_t GetClassID() const override { return kListenerClassID; }
    static void Handle(Object* receiver, int, MessageData*);

    enum
    {
        kListenerClassID = 205
    };
    std::function<void(const std::string& message)> onMessage;

protected:
    // Protected, so a test can neither declare a listener as a local nor delete one directly.
    virtual ~MessageListener() override {}
};

// The event is stored first, so it is in the list even if the callback destroys things or causes
// further events. The callback must not destroy this listener or assign its onMessage, since the
// function being run is stored there.
inline void RecordMessage(MessageListener& listener, const char* message)
{
    CameraEvents().push_back(std::string(listener.GetName()) + ":" + message);
    if (listener.onMessage)
        listener.onMessage(message);
}
inline void RecordPreCull(Object* receiver, int, MessageData*) { RecordMessage(*static_cast<MessageListener*>(receiver), "OnPreCull"); }
inline void RecordWillRender(Object* receiver, int, MessageData*)
{
    RecordMessage(*static_cast<MessageListener*>(receiver), "OnWillRenderObject");
}

// A renderer behind the interface: a box at a position, a layer, and the calls it receives.
class TestRenderer : public BaseRenderer
{
public:
    explicit TestRenderer(std::string name, Vector3f center = Vector3f(0.0f, 0.0f, 10.0f), uint32_t layer = 0)
        : BaseRenderer(1), m_Name(std::move(name)), m_Center(center), m_Layer(layer)
    {}

    void Render(int, const ChannelAssigns&) override {}
    // The world box follows m_Center while the local box stays at the origin, and the matrix holds
    // the translation between them. The counter lets a test see how often the update ran.
    void UpdateTransformInfo() override
    {
        m_TransformInfo.worldMatrix.SetTranslate(m_Center);
        m_TransformInfo.worldAABB = AABB(m_Center, Vector3f(0.5f, 0.5f, 0.5f));
        m_TransformInfo.localAABB = AABB(Vector3f(0.0f, 0.0f, 0.0f), Vector3f(0.5f, 0.5f, 0.5f));
        m_TransformInfo.transformType = 1;
        updates++;
    }
    void RendererBecameVisible() override
    {
        BaseRenderer::RendererBecameVisible();
        CameraEvents().push_back(m_Name + ":visible");
        // Runs last, after the base class has changed its state and the event is recorded.
        if (onVisible)
            onVisible();
    }
    void RendererBecameInvisible() override
    {
        BaseRenderer::RendererBecameInvisible();
        CameraEvents().push_back(m_Name + ":invisible");
    }
    uint32_t GetLayer() const override { return m_Layer; }
    // With a count of 0 no index is in range, which is why GetMaterial can answer null.
    int GetMaterialCount() const override { return 0; }
    Velta::Material* GetMaterial(int) const override { return nullptr; }
    // Lets the handle change after AddTo, so RemoveFrom uses the current one and not the one first
    // returned.
    void SetSceneHandle(int32_t newHandle) override { handle = newHandle; }
    // Null unless the renderer was made with wantsWillRender, which gives it a listener.
    Velta::Component* GetRendererComponent() override { return component; }

    // As a renderer component enters and leaves the Scene.
    void AddTo(Velta::Scene& scene) { handle = scene.AddRenderer(*this); }
    void RemoveFrom(Velta::Scene& scene)
    {
        scene.RemoveRenderer(handle);
        // Marks the renderer as outside the Scene, so that tear-down does not remove it a second
        // time.
        handle = kInvalidSceneHandle;
    }
    // Only stores the centre and marks the transform as changed; the boxes keep their old place
    // until UpdateTransformInfo runs.
    void MoveTo(const Vector3f& center)
    {
        m_Center = center;
        SetTransformDirty();
    }

    const std::string& GetName() const { return m_Name; }
    int32_t handle = kInvalidSceneHandle;
    int updates = 0;
    Velta::Component* component = nullptr;
    std::function<void()> onVisible;

private:
    std::string m_Name;
    Vector3f m_Center;
    uint32_t m_Layer;
};

class CameraTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        EnsureEngineCoreInitialized();
        static bool handlers = false;
        if (!handlers)
        {
            handlers = true;
            Camera::PostInitializeClass();
            Velta::GameObject::RegisterMessageHandler(MessageListener::kListenerClassID, kPreCull, &RecordPreCull, 0);
            Velta::GameObject::RegisterMessageHandler(MessageListener::kListenerClassID, kOnWillRenderObject, &RecordWillRender, 0);
            Velta::GameObject::InitializeMessageHandlers();
        }
    }
    void SetUp() override
    {
        CameraEvents().clear();
        manager = static_cast<RenderManager*>(objects.Produce(RenderManager::GetClassIDStatic()));
        SetManagerInContext(kRenderManagerSlot, manager);
        scene = static_cast<Velta::Scene*>(objects.Produce(Velta::Scene::GetClassIDStatic()));
        SetManagerInContext(kSceneSlot, scene);
        SetRenderManagerWindowRect(0, 0, 480, 320);
        // Cameras rendered through this function are only recorded, so these tests need no
        // drawing.
        SetCameraRenderFunction(&RecordRender);
    }
    void TearDown() override
    {
        SetCameraRenderFunction(nullptr);
        // Goes by instance ID because a test may have destroyed the object already; the lookup
        // then gives null and the ID is skipped.
        for (int32_t id : gameObjects)
            if (Object* object = LookupObjectByInstanceID(id))
                DestroyObjectImmediate(object);
        gameObjects.clear();
        for (TestRenderer* renderer : renderers)
        {
            // The second condition skips a handle beyond the Scene's nodes: with 2 nodes left,
            // handle 2 is no longer valid and is not removed.
            if (renderer->handle != kInvalidSceneHandle && scene->GetNodeCount() > renderer->handle)
                renderer->RemoveFrom(*scene);
            delete renderer;
        }
        renderers.clear();
        SetManagerInContext(kSceneSlot, nullptr);
        SetManagerInContext(kRenderManagerSlot, nullptr);
        // Shaders give their device state back, so they go while a test's device still exists.
        objects.DestroyAll();
    }

    static void RecordRender(Camera& camera, int flags)
    {
        // Flags of 2 add nothing to the event, other values are appended: "cam:render" for 2,
        // "cam:render0" for 0.
        CameraEvents().push_back(std::string(camera.GetName()) + ":render" + (flags == 2 ? "" : std::to_string(flags)));
    }

    // A camera at the origin looking down +z (its Transform's forward).
    Camera* MakeCamera(const char* name, float depth = 0.0f)
    {
        Velta::GameObject* gameObject = CreateGameObject(name, "Transform", "Camera", nullptr);
        // Handing over the ID makes tear-down destroy the camera together with its game object.
        gameObjects.push_back(gameObject->GetInstanceID());
        Camera* camera = gameObject->QueryComponent<Camera>();
        camera->SetDepth(depth);
        return camera;
    }
    MessageListener* ListenTo(Velta::Component& component) { return MessageListener::AttachTo(component.GetGameObject()); }
    static Transform& TransformOf(Camera& camera) { return *camera.GetGameObject().QueryComponent<Transform>(); }
    // In the Scene, with a game object that hears OnWillRenderObject when wanted.
    TestRenderer* MakeRenderer(const char* name, Vector3f center = Vector3f(0.0f, 0.0f, 10.0f), uint32_t layer = 0,
                               bool wantsWillRender = false)
    {
        TestRenderer* renderer = new TestRenderer(name, center, layer);
        renderers.push_back(renderer);
        if (wantsWillRender)
        {
            Velta::GameObject* gameObject = CreateGameObject(name, nullptr);
            gameObjects.push_back(gameObject->GetInstanceID());
            renderer->component = MessageListener::AttachTo(*gameObject);
        }
        // Must come before the request for OnWillRenderObject, which needs the handle that the
        // Scene gives out here.
        renderer->AddTo(*scene);
        if (wantsWillRender)
            scene->SetRendererWantsWillRenderObject(renderer->handle, true);
        return renderer;
    }
    // Destroys the renderer at once, as its component's destruction does.
    void DestroyRenderer(TestRenderer* renderer)
    {
        if (renderer->handle != kInvalidSceneHandle)
            renderer->RemoveFrom(*scene);
        // The renderer has to be in this list, as erasing the end iterator is undefined. Taking it
        // out before the delete keeps tear-down from deleting it again.
        renderers.erase(std::find(renderers.begin(), renderers.end(), renderer));
        delete renderer;
    }
    static std::vector<std::string> VisibleNames(const Camera& camera)
    {
        std::vector<std::string> names;
        // The cast assumes that the Scene holds only TestRenderer objects or types derived from
        // them. The names keep the order of the camera's visible nodes.
        for (const VisibleNode& node : camera.GetVisibleNodes())
            names.push_back(static_cast<TestRenderer*>(node.renderer)->GetName());
        return names;
    }

    ObjectScope objects;
    RenderManager* manager = nullptr;
    Velta::Scene* scene = nullptr;
    std::vector<int32_t> gameObjects;
    // Owns its renderers: they are deleted by TearDown or, earlier, by DestroyRenderer.
    std::vector<TestRenderer*> renderers;
};

typedef std::vector<std::string> Events;
