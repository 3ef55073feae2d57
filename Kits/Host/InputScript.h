#pragma once
// The headless host's input: a text file of timed events, one a line. The format is described
// in Kits/Host/README.md.
#include <cstdint>
#include <string>
#include <vector>
#include "Runtime/Allocator/STLAllocator.h"

namespace HostKit
{
enum class InputEventKind
{
    kTouch,          // finger, phase, x, y (view points, origin top-left)
    kAccelerometer,  // x, y, z (g)
    kGyroscope,      // x, y, z (rad/s)
    kKeyText,        // text typed into the shown keyboard
    kKeyReturn,
    kKeyDone,
    kPause,
    kResume,
    kBackground,
    kForeground,
    kMemoryWarning,
    kTerminate,
    kOrientation,    // value: device orientation 0..6
    kAlertButton,    // value: button index of the oldest alert shown
    // For tests only: a network peer the application layer starts or ends (it installs the
    // handler, see SetNetworkCommandHandler).
    kNetworkServer,      // value: port
    kNetworkConnect,     // text: host, value: port
    kNetworkDisconnect
};

enum TouchPhase : int32_t
{
    kTouchBegan = 0,
    kTouchMoved = 1,
    kTouchStationary = 2,
    kTouchEnded = 3,
    kTouchCancelled = 4
};

struct InputEvent
{
    uint32_t frame = 0;
    int32_t line = 0;
    InputEventKind kind = InputEventKind::kPause;
    int32_t finger = 0;
    TouchPhase phase = kTouchBegan;
    float x = 0.0f, y = 0.0f, z = 0.0f;
    int32_t value = 0;
    std::string text;
};

typedef std::vector<InputEvent, STLAllocator<InputEvent, kMemDefault>> InputEventList;

// Parses a whole script. On the first bad line: false, events cleared, and error set to
// "line N: reason". Frames never go back; touches follow their fingers (a finger begins before
// it moves or ends, and does not begin twice).
bool ParseInputScript(const std::string& text, InputEventList& events, std::string& error);

// Reads and parses a file; errors read "PATH:N: reason" (or "PATH: reason" when unreadable).
bool LoadInputScript(const std::string& path, InputEventList& events, std::string& error);

// The script line that gives `event` at its frame, without the line end; ParseInputScript reads
// it back as the same event (positions to float precision). Empty for an event that no line can
// give: typed text with a line break or nothing but blanks.
std::string FormatInputEvent(const InputEvent& event);
}
