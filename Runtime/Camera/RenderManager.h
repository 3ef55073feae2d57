#pragma once
// The render manager: the cameras and renderables of the frame, the camera being rendered, and
// the interface the frame loop calls it through.
#include <map>
#include <vector>
#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Math/Rect.h"
#include "Runtime/Utilities/LinkedList.h"

// What drawing code reads of the camera being rendered (grab passes size and project
// their copy of the screen by it).
struct CurrentCameraInfo
{
    bool hdr = false;
    // The camera's pixel rectangle on the screen.
    Rectf screenViewport = Rectf(0, 0, 0, 0);
    // The rectangle of the current target it renders into.
    Rectf currentTargetRect = Rectf(0, 0, 0, 0);
    Matrix4x4f projection = Matrix4x4f().SetIdentity();
};

class Camera;
class MonoBehaviour;

// The render manager and scene steps as the frame loop calls them. By default they go to the
// render manager in the manager table and to the level's Scene (nothing while there is none);
// tests install fakes.
class RenderManagerInterface
{
public:
    virtual ~RenderManagerInterface() {}
    virtual void RenderOffscreenCameras();
    virtual void RenderCameras();
    // Scene::UpdateVisibilityStates.
    virtual void UpdateVisibilityStates();
    // Scene::DeleteIntermediateRenderers, after the cameras have rendered.
    virtual void RunEndOfFrameCallbacks();
    // The size of the current camera's pixel viewport rectangle; false when no camera is
    // being rendered.
    virtual bool GetCurrentCameraPixelSize(float& width, float& height);
    // The camera being rendered; false while there is none.
    virtual bool GetCurrentCamera(CurrentCameraInfo& info);
};

RenderManagerInterface& GetRenderManagerInterface();
void SetRenderManagerInterface(RenderManagerInterface* implementation);

// RenderManager::SetWindowRect as the host calls it when it makes or resizes the surface. The
// rectangle is kept also while no render manager exists, and a manager made later starts from it.
void SetRenderManagerWindowRect(int x, int y, int width, int height);
// The render manager's window rectangle; the last one set while there is no manager.
void GetRenderManagerWindowRect(int& x, int& y, int& width, int& height);

// An object drawn by the render loop at its render queue position (projectors, halos).
class Renderable
{
public:
    virtual ~Renderable() {}
    // Draws the object for the current camera.
    virtual void RenderRenderable() = 0;
};

// One camera's render step, which the walk calls after the camera's cull in place of
// Camera::Render (tests install recorders; null renders the camera while a device exists).
// renderFlags: 2 for the walk.
typedef void (*CameraRenderFunction)(Camera& camera, int renderFlags);
void SetCameraRenderFunction(CameraRenderFunction function);
CameraRenderFunction GetCameraRenderFunction();

// The global manager (slot 6) that owns the order in which cameras render: cameras with a target
// texture first, then the screen cameras, each list by ascending depth (equal depths in the
// order they were added). Lists hold references: a camera that is gone resolves to nothing and
// is skipped. While a list is walked it never changes: additions and removals wait in two
// pending lists until the walk ends. Main thread only.
class RenderManager : public GlobalGameManager
{
    DECLARE_OBJECT_CLASS(RenderManager, GlobalGameManager, 30)
public:
    typedef std::vector<PPtr<Camera>> CameraContainer;
    typedef std::multimap<int, Renderable*> Renderables;
    enum
    {
        kRenderFlagsFromWalk = 2
    };

    RenderManager(MemoryLabel label, ObjectCreationMode mode);

    void AddCamera(Camera* camera);
    void RemoveCamera(Camera* camera);
    void ApplyPendingCameraChanges();
    void RenderOffscreenCameras();
    void RenderCameras();

    // fullRect null: the same as rect. Screen cameras with an implicit aspect follow it.
    void SetWindowRect(const Rectf& rect, const Rectf* fullRect = nullptr);
    const Rectf& GetWindowRect() const { return m_WindowRect; }
    const Rectf& GetFullWindowRect() const { return m_FullWindowRect; }

    Camera* GetCurrentCamera() const { return m_CurrentCamera; }
    void SetCurrentCamera(Camera* camera) { m_CurrentCamera = camera; }
    void GetCurrentViewPort(int viewport[4]) const;
    void SetCurrentViewPort(const int viewport[4]);

    // Equal queues keep the order in which they were added.
    void AddRenderable(int queue, Renderable* renderable) { m_Renderables.insert(std::make_pair(queue, renderable)); }
    void RemoveRenderable(Renderable* renderable);
    const Renderables& GetRenderables() const { return m_Renderables; }

    // The script behaviours whose class defines OnRenderObject, in the order they joined; a
    // behaviour already listed keeps its place.
    void AddOnRenderObject(MonoBehaviour& behaviour);
    void RemoveOnRenderObject(MonoBehaviour& behaviour);
    // Once per camera after its main render. A behaviour that leaves during the calls (or is
    // made to leave) is not called again; one that joins is called from the next camera on.
    void CallOnRenderObject();
    // The call made for each listed behaviour (MonoBehaviour::CallOnRenderObject); tests
    // replace it. Null restores the default.
    typedef void (*RenderObjectCall)(MonoBehaviour& behaviour);
    static void SetRenderObjectCall(RenderObjectCall call);

    const CameraContainer& GetScreenCameras() const { return m_Cameras; }
    const CameraContainer& GetOffScreenCameras() const { return m_OffScreenCameras; }
    bool IsInsideRenderOrCull() const { return m_InsideRenderOrCull; }

protected:
    virtual ~RenderManager() override;

private:
    void RenderCameraList(CameraContainer& cameras, bool screen);
    static void InsertByDepth(CameraContainer& cameras, Camera* camera);

    Camera* m_CurrentCamera;
    CameraContainer m_Cameras;
    CameraContainer m_OffScreenCameras;
    CameraContainer m_CamerasToAdd;
    CameraContainer m_CamerasToRemove;
    bool m_InsideRenderOrCull;
    Rectf m_WindowRect;
    Rectf m_FullWindowRect;
    int m_CurrentViewPort[4];
    Renderables m_Renderables;
    List<MonoBehaviour> m_OnRenderObjectCallbacks;
    // The list's nodes, one per listed behaviour; a node unlinks itself when it goes.
    std::map<MonoBehaviour*, ListNode<MonoBehaviour>*> m_OnRenderObjectNodes;
};

// The manager of slot 6, or null.
RenderManager* GetRenderManagerPtr();
RenderManager& GetRenderManager();
