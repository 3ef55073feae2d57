// The order of cameras. The lists hold persistent references, resolved at each use, so a camera
// destroyed while listed is skipped. While a walk runs (m_InsideRenderOrCull) the lists stay as
// they are: cameras added or removed from script callbacks wait in the pending lists, applied
// removals first when the walk ends. The window rectangle is also kept outside the manager, for
// the surface the host makes before the global managers exist.
#include "Runtime/Camera/RenderManager.h"

#include <algorithm>
#include <chrono>
#include <string>
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/CameraRenderTimes.h"
#include "Runtime/Camera/Scene.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/opengles/GfxDeviceGLES.h"
#include "Runtime/Graphics/RenderTexture.h"
#include "Runtime/Mono/MonoBehaviour.h"

namespace
{
// Keeps two camera lists sorted by depth, one for the screen and one for texture targets, and
// walks them to cull and render the enabled cameras. The frame loop enters through
// GetRenderManagerInterface, whose default object forwards to the manager or does nothing while
// there is none. A walk raises m_InsideRenderOrCull, goes through RenderCameraList, lowers the
// flag and then lets ApplyPendingCameraChanges feed the queued changes back through RemoveCamera
// and AddCamera. The replaceable calls and the early window rectangle sit in g_State and the
// timing totals in g_CameraTiming, so they do not depend on a manager's lifetime.
struct RenderManagerState
{
    RenderManagerInterface defaultInterface;
    RenderManagerInterface* renderManagerInterface = nullptr;
    CameraRenderFunction renderFunction = nullptr;
    RenderManager::RenderObjectCall renderObjectCall = nullptr;
    Rectf windowRect = Rectf(0.0f, 0.0f, 0.0f, 0.0f);
    // Tells a rectangle the host has set from the initial zeros; while false, a new manager starts
    // from kDefaultWindowRect instead.
    bool windowRectSet = false;
};
RenderManagerState g_State;

const Rectf kDefaultWindowRect(0.0f, 0.0f, 128.0f, 128.0f);

struct CameraTiming
{
    bool on = false;
    // One entry per distinct timed name, in the order the names first appeared.
    std::vector<CameraRenderTime> totals;
};
CameraTiming g_CameraTiming;

// Reads zero without a device, so callers can take differences of it at any time.
int32_t DrawCallsSoFar() { return IsGfxDevice() ? GetGfxDevice().GetFrameStats().calls : 0; }

// Drops every entry for the camera and keeps the order of the rest, so the depth order survives. A
// camera that is not listed changes nothing.
void Erase(RenderManager::CameraContainer& cameras, Camera* camera)
{
    const PPtr<Camera> reference(camera);
    cameras.erase(std::remove(cameras.begin(), cameras.end(), reference), cameras.end());
}
}

// --- The seams ---------------------------------------------------------------------------------

RenderManagerInterface& GetRenderManagerInterface()
{
    // An installed implementation wins over the built-in one, so installing null brings the
    // default back. The pointer is not owned here: whoever installs an object keeps it alive until
    // it is replaced.
    return g_State.renderManagerInterface != nullptr ? *g_State.renderManagerInterface : g_State.defaultInterface;
}
void SetRenderManagerInterface(RenderManagerInterface* implementation) { g_State.renderManagerInterface = implementation; }

void RenderManagerInterface::RenderOffscreenCameras()
{
    if (RenderManager* manager = GetRenderManagerPtr())
        manager->RenderOffscreenCameras();
}

void RenderManagerInterface::RenderCameras()
{
    if (RenderManager* manager = GetRenderManagerPtr())
        manager->RenderCameras();
}

void RenderManagerInterface::UpdateVisibilityStates()
{
    if (Velta::Scene* scene = GetScenePtr())
        scene->UpdateVisibilityStates();
}

void RenderManagerInterface::RunEndOfFrameCallbacks()
{
    if (Velta::Scene* scene = GetScenePtr())
        scene->DeleteIntermediateRenderers();
}

// On false, width and height are left as the caller had them.
bool RenderManagerInterface::GetCurrentCameraPixelSize(float& width, float& height)
{
    RenderManager* manager = GetRenderManagerPtr();
    Camera* camera = manager != nullptr ? manager->GetCurrentCamera() : nullptr;
    if (camera == nullptr)
        return false;
    const Rectf rect = camera->GetScreenViewportRect();
    width = rect.width;
    height = rect.height;
    return true;
}

bool RenderManagerInterface::GetCurrentCamera(CurrentCameraInfo& info)
{
    RenderManager* manager = GetRenderManagerPtr();
    Camera* camera = manager != nullptr ? manager->GetCurrentCamera() : nullptr;
    if (camera == nullptr)
        return false;
    info.hdr = camera->GetHDR();
    info.screenViewport = camera->GetScreenViewportRect();
    info.currentTargetRect = camera->GetCurrentTargetRect();
    info.projection = camera->GetProjectionMatrix();
    return true;
}

void SetCameraRenderFunction(CameraRenderFunction function) { g_State.renderFunction = function; }
CameraRenderFunction GetCameraRenderFunction() { return g_State.renderFunction; }

void SetRenderManagerWindowRect(int x, int y, int width, int height)
{
    g_State.windowRect = Rectf((float)x, (float)y, (float)width, (float)height);
    g_State.windowRectSet = true;
    if (RenderManager* manager = GetRenderManagerPtr())
        manager->SetWindowRect(g_State.windowRect);
}

void GetRenderManagerWindowRect(int& x, int& y, int& width, int& height)
{
    const RenderManager* manager = GetRenderManagerPtr();
    // A live manager's own rectangle takes precedence, because RenderManager::SetWindowRect can
    // change it without touching g_State. With no manager and nothing set yet, the result is the
    // zero rectangle, not the 128 by 128 default.
    const Rectf& rect = manager != nullptr ? manager->GetWindowRect() : g_State.windowRect;
    // The casts cut off fractions: a width of 99.9 comes back as 99.
    x = (int)rect.x;
    y = (int)rect.y;
    width = (int)rect.width;
    height = (int)rect.height;
}

RenderManager* GetRenderManagerPtr() { return ObjectCast<RenderManager>(GetManagerFromContext(kRenderManagerSlot)); }
// The pointer is not checked, so a caller must know that the manager exists; others use
// GetRenderManagerPtr.
RenderManager& GetRenderManager() { return *GetRenderManagerPtr(); }

// --- Each camera's time, for the bench report -----------------------------------------------------

void SetCameraRenderTiming(bool on) { g_CameraTiming.on = on; }
bool IsCameraRenderTimingOn() { return g_CameraTiming.on; }
// Clears the totals only; the timing switch stays as it is.
void ResetCameraRenderTimes() { g_CameraTiming.totals.clear(); }
const std::vector<CameraRenderTime>& GetCameraRenderTimes() { return g_CameraTiming.totals; }

// Adds one render to the totals kept under the name. Two calls for one name with 2000 and 3000
// nanoseconds add 5000 to a single entry and raise its renders by two.
void AddCameraRenderTime(const char* name, uint64_t nanoseconds, uint64_t drawCalls)
{
    auto found = std::find_if(g_CameraTiming.totals.begin(), g_CameraTiming.totals.end(),
                              [name](const CameraRenderTime& total) { return total.name == name; });
    if (found == g_CameraTiming.totals.end())
    {
        g_CameraTiming.totals.emplace_back();
        // Growing the vector may move its storage, so the iterator from the search is no longer
        // usable and is taken anew.
        found = g_CameraTiming.totals.end() - 1;
        found->name = name;
    }
    found->nanoseconds += nanoseconds;
    found->renders++;
    found->drawCalls += drawCalls;
}

// --- The manager -------------------------------------------------------------------------------

RenderManager::RenderManager(MemoryLabel label, ObjectCreationMode mode)
    : Super(label, mode), m_CurrentCamera(nullptr), m_InsideRenderOrCull(false),
      m_WindowRect(g_State.windowRectSet ? g_State.windowRect : kDefaultWindowRect),
      m_FullWindowRect(m_WindowRect), m_CurrentViewPort{0, 0, 128, 128}
{}

RenderManager::~RenderManager()
{
    m_OnRenderObjectCallbacks.Clear();
    // The nodes come from new in AddOnRenderObject and the map owns them; the behaviours they
    // point to are not deleted.
    for (auto& entry : m_OnRenderObjectNodes)
        delete entry.second;
}

// Inserts before the first camera of strictly greater depth, which keeps equal depths in order of
// arrival. With depths -1, 0, 0, 2, a new 0 lands between the last 0 and the 2. Depth is read only
// at insertion, so a later change of depth takes effect when the camera is added again.
void RenderManager::InsertByDepth(CameraContainer& cameras, Camera* camera)
{
    const float depth = camera->GetDepth();
    for (auto it = cameras.begin(); it != cameras.end(); ++it)
    {
        Camera* listed = *it;
        if (listed != nullptr && listed->GetDepth() > depth)
        {
            cameras.insert(it, PPtr<Camera>(camera));
            return;
        }
    }
    cameras.push_back(PPtr<Camera>(camera));
}

void RenderManager::AddCamera(Camera* camera)
{
    if (camera == nullptr)
        return;
    if (m_InsideRenderOrCull)
    {
        // Cancels a removal queued earlier in the same walk. RemoveCamera does the reverse, so a
        // camera never waits in both pending lists and the latest request wins.
        Erase(m_CamerasToRemove, camera);
        m_CamerasToAdd.push_back(PPtr<Camera>(camera));
        return;
    }
    // Taking the camera out of every list first makes adding repeatable: a listed camera is not
    // doubled but sorted again by its present depth, and it changes lists when its target texture
    // was set or cleared.
    Erase(m_CamerasToAdd, camera);
    Erase(m_CamerasToRemove, camera);
    Erase(m_Cameras, camera);
    Erase(m_OffScreenCameras, camera);
    InsertByDepth(camera->GetTargetTexture() != nullptr ? m_OffScreenCameras : m_Cameras, camera);
}

void RenderManager::RemoveCamera(Camera* camera)
{
    if (camera == nullptr)
        return;
    Erase(m_CamerasToAdd, camera);
    Erase(m_CamerasToRemove, camera);
    if (m_InsideRenderOrCull)
        m_CamerasToRemove.push_back(PPtr<Camera>(camera));
    else
    {
        Erase(m_Cameras, camera);
        Erase(m_OffScreenCameras, camera);
    }
    if (m_CurrentCamera != camera)
        return;
    // During a walk the camera is still listed: the first entry that is not the camera counts,
    // so a camera being destroyed is never left current.
    m_CurrentCamera = nullptr;
    const PPtr<Camera> removed(camera);
    for (const PPtr<Camera>& reference : m_Cameras)
    {
        if (reference == removed)
            continue;
        m_CurrentCamera = reference;
        break;
    }
}

void RenderManager::ApplyPendingCameraChanges()
{
    // A camera destroyed during the walk no longer resolves: its references go by instance ID.
    CameraContainer removals;
    // Swapping into a local leaves the member empty before the loop, so RemoveCamera and AddCamera
    // can edit the pending lists without disturbing the iteration.
    removals.swap(m_CamerasToRemove);
    for (const PPtr<Camera>& reference : removals)
    {
        if (Camera* camera = reference)
            RemoveCamera(camera);
        else
        {
            m_Cameras.erase(std::remove(m_Cameras.begin(), m_Cameras.end(), reference), m_Cameras.end());
            m_OffScreenCameras.erase(std::remove(m_OffScreenCameras.begin(), m_OffScreenCameras.end(), reference),
                                     m_OffScreenCameras.end());
        }
    }
    CameraContainer additions;
    additions.swap(m_CamerasToAdd);
    for (const PPtr<Camera>& reference : additions)
        if (Camera* camera = reference)
            AddCamera(camera);
}

namespace
{
// A camera that renders into a texture is timed with the texture's size after its name: cameras
// of one name with pictures of different sizes (a shadow's large picture, the small ones) stay
// apart.
std::string TimedCameraName(const Camera& camera)
{
    std::string name = camera.GetName();
    if (const RenderTexture* target = camera.GetTargetTexture())
        name += " " + std::to_string(target->GetWidth()) + "x" + std::to_string(target->GetHeight());
    return name;
}
}   // namespace

// Visits the cameras in list order and makes each one current before its cull. Only the screen
// walk brackets its entries with the scene's steps; scene stays null for the off-screen walk. The
// last entry visited remains the current camera afterwards.
void RenderManager::RenderCameraList(CameraContainer& cameras, bool screen)
{
    Velta::Scene* scene = screen ? GetScenePtr() : nullptr;
    // The list cannot change during the walk; a copy still guards against a nested walk.
    const CameraContainer walk = cameras;
    for (const PPtr<Camera>& reference : walk)
    {
        Camera* camera = reference;
        // Runs for each entry, even one that is disabled or no longer resolves, and is matched by
        // ApplyPendingRemovals at the end of the same pass.
        if (scene != nullptr)
            scene->PrepareForCamera();
        m_CurrentCamera = camera;
        if (camera != nullptr && camera->GetEnabled())
        {
            // Timed for the bench report: the camera's name is taken before its hooks run.
            const bool timed = g_CameraTiming.on && IsGfxDevice();
            const std::string name = timed ? TimedCameraName(*camera) : std::string();
            const auto start = timed ? std::chrono::steady_clock::now() : std::chrono::steady_clock::time_point();
            const int32_t callsBefore = timed ? DrawCallsSoFar() : 0;
            camera->Cull();
            // A script may have disabled the camera in "OnPreCull".
            if (camera->GetEnabled() && camera->IsValidToRender())
            {
                // An installed function is called even without a device. With neither, the camera
                // is culled but not rendered.
                if (g_State.renderFunction != nullptr)
                    g_State.renderFunction(*camera, kRenderFlagsFromWalk);
                else if (IsGfxDevice())
                    camera->Render(kRenderFlagsFromWalk);
            }
            if (timed)
            {
                // The clock is read after this returns, so the measured span covers it together
                // with the cull and the render.
                GetGfxDevice().FinishRendering();
                const auto spent = std::chrono::steady_clock::now() - start;
                // A frame counter that restarted in between would give a negative difference,
                // which the unsigned cast would turn into a huge count. With 40 calls before and
                // 10 after, -30 becomes 0.
                AddCameraRenderTime(name.c_str(), (uint64_t)std::chrono::duration_cast<std::chrono::nanoseconds>(spent).count(),
                                    (uint64_t)std::max(0, DrawCallsSoFar() - callsBefore));
            }
        }
        if (scene != nullptr)
            scene->ApplyPendingRemovals();
    }
}

void RenderManager::RenderCameras()
{
    m_InsideRenderOrCull = true;
    RenderCameraList(m_Cameras, true);
    // The flag must fall before the pending changes are applied; otherwise AddCamera and
    // RemoveCamera would only queue them again.
    m_InsideRenderOrCull = false;
    ApplyPendingCameraChanges();
}

void RenderManager::RenderOffscreenCameras()
{
    m_InsideRenderOrCull = true;
    int viewport[4];
    // The off-screen walk hands back the viewport it found, whatever its cameras set in the
    // meantime.
    GetCurrentViewPort(viewport);
    RenderCameraList(m_OffScreenCameras, false);
    SetCurrentViewPort(viewport);
    m_InsideRenderOrCull = false;
    ApplyPendingCameraChanges();
}

void RenderManager::SetWindowRect(const Rectf& rect, const Rectf* fullRect)
{
    m_WindowRect = rect;
    m_FullWindowRect = fullRect != nullptr ? *fullRect : rect;
    // Only the screen list is told: cameras listed with a target texture are not in m_Cameras.
    for (const PPtr<Camera>& reference : m_Cameras)
        if (Camera* camera = reference)
            camera->UpdateImplicitAspect();
}

void RenderManager::GetCurrentViewPort(int viewport[4]) const
{
    for (int i = 0; i < 4; i++)
        viewport[i] = m_CurrentViewPort[i];
}

void RenderManager::SetCurrentViewPort(const int viewport[4])
{
    for (int i = 0; i < 4; i++)
        m_CurrentViewPort[i] = viewport[i];
}

void RenderManager::RemoveRenderable(Renderable* renderable)
{
    // One renderable may sit under several queues, so the whole map is searched. Erasing yields
    // the next valid iterator, and the object itself is not deleted.
    for (auto it = m_Renderables.begin(); it != m_Renderables.end();)
        it = it->second == renderable ? m_Renderables.erase(it) : std::next(it);
}

void RenderManager::SetRenderObjectCall(RenderObjectCall call) { g_State.renderObjectCall = call; }

void RenderManager::AddOnRenderObject(MonoBehaviour& behaviour)
{
    // Indexing creates a null slot for a new behaviour, and the reference lets the new node be
    // stored in it without a second lookup.
    ListNode<MonoBehaviour>*& node = m_OnRenderObjectNodes[&behaviour];
    if (node != nullptr)
        return;
    node = new ListNode<MonoBehaviour>(&behaviour);
    m_OnRenderObjectCallbacks.PushBack(*node);
}

void RenderManager::RemoveOnRenderObject(MonoBehaviour& behaviour)
{
    auto found = m_OnRenderObjectNodes.find(&behaviour);
    if (found == m_OnRenderObjectNodes.end())
        return;
    delete found->second;
    m_OnRenderObjectNodes.erase(found);
}

void RenderManager::CallOnRenderObject()
{
    if (m_OnRenderObjectCallbacks.empty())
        return;
    // Each behaviour goes back to the real list before its call; a node deleted meanwhile has
    // left the pending list too.
    List<MonoBehaviour> pending;
    // Swapping gives this round a fixed set of behaviours. With A, B and C listed, if A removes B,
    // then C is next; if A adds D, it joins the real list and is not called in this round.
    pending.Swap(m_OnRenderObjectCallbacks);
    while (!pending.empty())
    {
        ListNode<MonoBehaviour>& node = *pending.begin();
        m_OnRenderObjectCallbacks.PushBack(node);
        // Taken before the call because a behaviour may remove itself there, which deletes its
        // node. The node is not read after the call.
        MonoBehaviour& behaviour = *node.GetData();
        if (g_State.renderObjectCall != nullptr)
            g_State.renderObjectCall(behaviour);
        else
            behaviour.CallOnRenderObject();
    }
}
