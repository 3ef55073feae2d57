#pragma once
// The host kit: what the player shell needs of the device's platform, on Linux. One process-wide
// host with one of three backends:
//   headless  Mesa EGL surfaceless, OpenGL ES 1.1, the screen is a framebuffer object; a
//             virtual clock; input from a script file; presented frames optionally as PNG files.
//   window    an SDL2 window with an OpenGL ES 1.1 context; the mouse is a finger, the arrow
//             keys tilt the device, focus pauses and resumes, closing terminates.
//   nogfx     no GL at all, for logic tests; otherwise as headless.
// Everything runs on the main thread.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>
#include "Kits/Host/InputScript.h"
#include "Runtime/Allocator/STLAllocator.h"

namespace HostKit
{
template<class T> using KitVector = std::vector<T, STLAllocator<T, kMemDefault>>;

enum class BackendKind { kHeadless, kWindow, kNoGfx };
enum class ClockMode { kVirtual, kReal };

// The one device the host pretends to be.
struct DeviceFacts
{
    std::string model = "iPhone4,1";  // the kernel's machine name
    int32_t pixelWidth = 960;         // the screen in pixels as the game holds it
    int32_t pixelHeight = 640;
    float scale = 2.0f;               // pixels per point
    std::string osVersion = "5.1";
    std::string language = "en";      // first preferred language code
    // The application's supported interface orientations, by their platform names.
    KitVector<std::string> supportedOrientations = {"UIInterfaceOrientationLandscapeRight", "UIInterfaceOrientationLandscapeLeft"};
    int32_t deviceOrientation = 3;    // physical orientation at start, 0..6

    bool IsTablet() const { return model.compare(0, 4, "iPad") == 0; }
};

// Fills model, pixel size and scale for a known machine name; false (nothing changed) otherwise.
bool DeviceFactsForModel(const std::string& model, DeviceFacts& facts);

// Presents first to last, counted from 1 as the captured frames are numbered.
struct PresentRange
{
    uint32_t first = 0, last = 0;
};

struct Options
{
    BackendKind backend = BackendKind::kHeadless;
    bool clockSet = false;             // without --clock: virtual, except real for the window
    ClockMode clock = ClockMode::kVirtual;
    uint32_t frames = 0;               // stop after this many frames; 0: no limit
    std::string inputPath;             // input script, headless and nogfx only
    std::string capturePath;           // folder for presented frames; empty: none
    KitVector<PresentRange> captureFrames;   // the presents captured; empty: every one
    std::string recordPath;            // window backend: the user's input written as an input script
    DeviceFacts device;
};

// Reads the host's options: --backend headless|window|nogfx, --frames N, --input FILE,
// --clock virtual|real, --size WxH, --device MODEL, --capture DIR, --capture-frames LIST (with
// --capture), --record FILE. Other arguments (and the value after an unknown "--name" option) are
// passed through to `others`. False with the reason on a bad value.
bool ParseOptions(int argc, const char* const* argv, Options& options, std::string& error, KitVector<std::string>* others);

// Starts the host: the backend, the clock, the input script, the capture folder. An input script
// line that cannot be parsed, a capture folder that cannot be made or written, or a backend that
// cannot start is reported and gives false (the host stays stopped).
bool Start(const Options& options, std::string* error = nullptr);
void Shutdown();
bool IsStarted();
BackendKind Backend();
const DeviceFacts& Device();
// The --capture folder; empty when frames (and sound) are not captured.
const std::string& CapturePath();

// ---- Geometry and views ---------------------------------------------------------------------

struct Point { float x = 0, y = 0; };
struct Size { float width = 0, height = 0; };
struct Rect { float x = 0, y = 0, width = 0, height = 0; };

// The main screen: bounds in points, portrait as the platform reports them (320 x 480 for the
// default phone), and its scale.
Rect MainScreenBounds();
float MainScreenScale();
// The part of the screen the application may use; the player hides the status bar, so it is the
// whole screen.
Rect ApplicationFrame();

enum class ViewKind { kWindow, kGLView, kImageView, kActivityIndicator, kPlain, kTextView, kTextField, kToolbar };

// What a text control asks of the keyboard when it becomes first responder.
struct TextInputTraits
{
    int32_t keyboardType = 0;
    int32_t autocorrectionType = 0;   // 0 default, 1 off
    bool secureTextEntry = false;
    int32_t keyboardAppearance = 0;   // 0 default, 1 alert
    int32_t returnKeyType = 0;
};

// A toolbar item: a system Done button, or a view of its own.
struct ToolbarItem
{
    bool doneButton = false;
    class View* customView = nullptr;
};

struct Touch;
typedef KitVector<const Touch*> TouchSet;

// Receives the touches of a GL view: the changed touches and all touches of the event.
class TouchDelegate
{
public:
    virtual ~TouchDelegate() = default;
    virtual void TouchesBegan(const TouchSet& changed, const TouchSet& all) {}
    virtual void TouchesMoved(const TouchSet& changed, const TouchSet& all) {}
    virtual void TouchesEnded(const TouchSet& changed, const TouchSet& all) {}
    virtual void TouchesCancelled(const TouchSet& changed, const TouchSet& all) {}
};

// The drawable behind a GL view: what the context's storage call reads.
struct GLLayer
{
    bool opaque = false;
    bool retainedBacking = false;
    bool colorRGBA8 = true;  // else RGB565
    class View* view = nullptr;
    // Pixel size the storage takes: the view's bounds times its content scale factor, rounded.
    int32_t PixelWidth() const;
    int32_t PixelHeight() const;
};

// A view record: geometry and a tree, nothing drawn but the GL view's picture.
class View
{
public:
    ViewKind Kind() const { return m_Kind; }

    Rect bounds;                 // own coordinates, points
    Point center;                // in the superview
    float rotation = 0;          // the view's transform: a rotation, radians
    bool hidden = false;
    float contentScaleFactor = 1.0f;
    bool multipleTouch = false;
    bool exclusiveTouch = false;
    bool flexibleSize = false;   // resizes with its superview
    bool autoresizesSubviews = false;
    std::string imageName;       // image views
    int32_t indicatorStyle = 0;  // activity indicators
    bool animating = false;      // activity indicators
    // Text views and text fields: the typed text, and what they ask of the keyboard.
    std::string text;
    std::string placeholder;     // text fields
    float fontSize = 0;
    int32_t borderStyle = 0;     // text fields: 3 rounded rectangle
    int32_t clearButtonMode = 0; // text fields: 1 while editing
    TextInputTraits traits;
    KitVector<ToolbarItem> items;   // toolbars

    Rect Frame() const;          // centre and bounds as a frame in the superview (rotation ignored)
    void SetFrame(const Rect& frame);

    void AddSubview(View* child);     // moves it to the top of this view's subviews
    void RemoveFromSuperview();
    void BringSubviewToFront(View* child);
    View* Superview() const { return m_Superview; }
    const KitVector<View*>& Subviews() const { return m_Subviews; }

    GLLayer* Layer() { return m_Kind == ViewKind::kGLView ? &m_Layer : nullptr; }
    void SetTouchDelegate(TouchDelegate* delegate) { m_TouchDelegate = delegate; }
    TouchDelegate* GetTouchDelegate() const { return m_TouchDelegate; }

    void MakeKeyAndVisible();    // windows

    View(ViewKind kind, const Rect& frame);
    ~View();

private:
    ViewKind m_Kind;
    View* m_Superview = nullptr;
    KitVector<View*> m_Subviews;
    GLLayer m_Layer;
    TouchDelegate* m_TouchDelegate = nullptr;
};

View* CreateView(ViewKind kind, const Rect& frame);
void DestroyView(View* view);   // detaches it and its subviews (which are not destroyed)
View* KeyWindow();
// The live windows, the oldest (the application's first window) first.
const KitVector<View*>& Windows();
// The first GL view of the key window, or null.
View* KeyWindowGLView();

// ---- Application life cycle -------------------------------------------------------------------

class ApplicationDelegate
{
public:
    virtual ~ApplicationDelegate() = default;
    virtual void DidFinishLaunching() {}
    virtual void WillResignActive() {}
    virtual void DidBecomeActive() {}
    virtual void DidEnterBackground() {}
    virtual void WillEnterForeground() {}
    virtual void WillTerminate() {}
    virtual void DidReceiveMemoryWarning() {}
    virtual void DeviceOrientationDidChange(int32_t orientation) {}
};

// Runs the application: DidFinishLaunching, then DidBecomeActive, then the run loop until it
// stops (the input script or the window terminates, the frame limit is reached, or
// StopRunLoop), then WillTerminate unless StopRunLoop ended it. Returns 0.
int RunApplication(ApplicationDelegate* delegate);

// ---- Run loop, clock and frame driver ---------------------------------------------------------

// Seconds since Start: virtual (advances only as the run loop moves on or SleepFor asks) or real.
double Now();
void SleepFor(double seconds);
// The clock Start chose: virtual (headless default) or real.
ClockMode Clock();

void PerformAfterDelay(double seconds, std::function<void()> callback);
// For tests that drive the loop by hand: runs, earliest first, the timers due up to the time
// (timers they schedule included), each with the virtual clock moved to its due time, then moves
// the virtual clock to the time. The real clock is not moved: only timers already due run.
void RunTimersUntil(double time);

// Handles at most one pending input event; true when one was handled. With the real clock it
// waits up to the timeout for one to arrive; the virtual clock never waits.
bool RunLoopRunOnce(double timeoutSeconds);
void StopRunLoop();

// The frame driver: the callback runs once every `interval` refreshes of a 60 Hz display.
void StartDisplayLink(std::function<void()> callback, int32_t interval);
void SetDisplayLinkFrameInterval(int32_t interval);  // below 1 becomes 1
int32_t DisplayLinkFrameInterval();
void SetDisplayLinkPaused(bool paused);
bool IsDisplayLinkPaused();
void StopDisplayLink();
bool HasDisplayLink();
// Frames run so far, counted from 1: the number input script lines name and `--frames` counts.
// A frame is an update the application notes (NoteFrame); a display-link callback whose
// application notes none is one frame of its own. The first update a callback notes is that
// callback's frame; updates noted outside a callback (the launch's) or after the first in one (a
// rotation's surface rebuild) are frames of their own.
uint32_t FrameCount();
// The application ran one frame (one update of its engine).
void NoteFrame();

// ---- Touches, accelerometer, gyroscope --------------------------------------------------------

struct Touch
{
    uintptr_t identity = 0;   // stable while the finger is down, never reused
    TouchPhase phase = kTouchBegan;
    Point location;           // in the GL view, points, origin top-left
    Point previousLocation;
    int32_t tapCount = 1;
    double timestamp = 0;     // seconds
};

struct AccelerationSample
{
    float x = 0, y = 0, z = 0;
    double timestamp = 0;
};

class AccelerometerDelegate
{
public:
    virtual ~AccelerometerDelegate() = default;
    virtual void DidAccelerate(const AccelerationSample& sample) = 0;
};

// The shared accelerometer: while it has a delegate it reports the device's acceleration every
// update interval (and at once when the acceleration changes). At rest the device lies flat:
// (0, 0, -1).
void SetAccelerometerDelegate(AccelerometerDelegate* delegate);
AccelerometerDelegate* GetAccelerometerDelegate();
void SetAccelerometerUpdateInterval(double seconds);
double AccelerometerUpdateInterval();

struct GyroscopeState
{
    bool available = true;
    bool active = false;
    double updateInterval = 1.0 / 30.0;
    float rotationRateX = 0, rotationRateY = 0, rotationRateZ = 0;  // rad/s
};
void StartGyroscope(double updateInterval);
void StopGyroscope();
GyroscopeState Gyroscope();

// Device orientation notifications.
void BeginDeviceOrientationNotifications();
void EndDeviceOrientationNotifications();
bool IsGeneratingDeviceOrientationNotifications();
int32_t DeviceOrientation();
void PostDeviceOrientationChanged();   // tells the application delegate the current orientation

// Platform state the shell sets and tests read.
void SetStatusBarOrientation(int32_t orientation);
int32_t StatusBarOrientation();
void SetIdleTimerDisabled(bool disabled);
bool IsIdleTimerDisabled();
// The status bar: hidden while the player runs (the default); while shown it is 20 points high
// along the top of the status-bar orientation, its frame in the main screen's portrait points.
void SetStatusBarHidden(bool hidden);
bool IsStatusBarHidden();
Rect StatusBarFrame();   // all zero while hidden

// ---- On-screen keyboard -----------------------------------------------------------------------

struct KeyboardSettings
{
    int32_t type = 0;
    bool autocorrection = true;
    bool multiline = false;
    bool secure = false;
    bool alert = false;
    std::string placeholder;
};

class KeyboardDelegate
{
public:
    virtual ~KeyboardDelegate() = default;
    virtual void KeyboardDidShow(const Rect& frame) {}      // frame in the GL view's points
    virtual void KeyboardWillHide() {}
    virtual void KeyboardDidChangeFrame(const Rect& frame) {}
    virtual void KeyboardDone(bool returnKey) {}           // Done button, or the return key
};

void SetKeyboardDelegate(KeyboardDelegate* delegate);
// A text view or text field becomes first responder: the keyboard shows with its traits and text,
// and typed text goes into the control. False for other views. Resigning hides the keyboard when
// the control is the first responder.
bool BecomeFirstResponder(View* control);
void ResignFirstResponder(View* control);
View* FirstResponder();
// The text control becomes first responder; the keyboard reports that it showed (and its frame
// change) in the next run-loop slice; hiding reports KeyboardWillHide and a frame below the view. Text typed (script "key text", window text input) goes to the control.
void ShowKeyboard(const KeyboardSettings& settings, const std::string& text);
void HideKeyboard();   // KeyboardWillHide follows at once when it was shown
bool IsKeyboardShown();
KeyboardSettings CurrentKeyboardSettings();
std::string KeyboardText();
void SetKeyboardText(const std::string& text);

// ---- Alerts -----------------------------------------------------------------------------------

struct Alert
{
    int32_t id = 0;
    std::string title;
    std::string message;
    KitVector<std::string> buttons;
    std::function<void(int32_t)> onDismiss;
};

// Shows an alert; it stays until a button is pressed (script "alert N", DismissAlert).
int32_t ShowAlert(const std::string& title, const std::string& message, const KitVector<std::string>& buttons,
                  std::function<void(int32_t)> onDismiss = nullptr);
const KitVector<Alert>& VisibleAlerts();
bool DismissAlert(int32_t buttonIndex);   // the oldest alert; false when none or no such button

// ---- Opening addresses ------------------------------------------------------------------------

// Asks the platform to open the address in the application registered for its scheme. Every
// request is recorded, in order, whether or not the host is started (tests read them back); the
// window backend then starts `xdg-open` with the address as its one argument, without a shell,
// and does not wait for it. Nothing reports whether the address could be opened.
void OpenURL(const std::string& url);
// For tests only: the input script's network lines (kNetworkServer, kNetworkConnect,
// kNetworkDisconnect) go to this handler, which the application layer installs; without one they
// are warnings. The kit itself knows nothing of the engine's networking.
void SetNetworkCommandHandler(std::function<void(const InputEvent&)> handler);

const KitVector<std::string>& OpenedURLs();
void ClearOpenedURLs();

// ---- OpenGL ES --------------------------------------------------------------------------------

class GLContext;

// A context of the given API version; only 1 (OpenGL ES 1.1) exists, and none on nogfx.
// Contexts share their objects.
GLContext* CreateGLContext(int32_t apiVersion);
void DestroyGLContext(GLContext* context);
int32_t GLContextAPIVersion(const GLContext* context);
bool SetCurrentGLContext(GLContext* context);   // null: none current
GLContext* CurrentGLContext();

// Allocates storage for the renderbuffer bound to GL_RENDERBUFFER_OES from the layer: its colour
// format and pixel size. False (nothing allocated) without a context or a sized layer.
bool RenderbufferStorageFromLayer(GLContext* context, GLLayer* layer);
// Shows the renderbuffer bound to GL_RENDERBUFFER_OES: the window backend draws it into the
// window; with a capture folder every presented frame becomes "frame-NNNNNN.png". False when
// nothing could be presented.
bool PresentRenderbuffer(GLContext* context);
uint32_t PresentCount();
// Whether present n (from 1) is looked at, so worth drawing: every one in the window, elsewhere
// every one unless --capture-frames lists some; then those and the kPresentsDrawnBefore presents before each (a picture may carry
// something over from the frames before it: a render texture drawn a frame earlier, a camera
// that does not clear). The shell draws nothing of the others.
const uint32_t kPresentsDrawnBefore = 2;
bool DrawsPresent(uint32_t present);

// Reads the renderbuffer bound to GL_RENDERBUFFER_OES as RGBA rows, top row first.
bool ReadBoundRenderbuffer(KitVector<uint8_t>& rgba, int32_t& width, int32_t& height);

void* GetGLProcAddress(const char* name);
struct GLExtensionFunctions;
// Extension entry points of the current context's backend (filled at context creation).
const GLExtensionFunctions& GLExtensions();
}
