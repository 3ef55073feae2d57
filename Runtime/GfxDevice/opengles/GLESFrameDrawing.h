#pragma once

// Presents that nobody looks at need not be rasterised: a test run that writes only some of its
// frames would otherwise spend most of its time in the software rasteriser on pictures it throws
// away. While the frame is not drawn, clears and draws are dropped, into the screen and into
// render textures alike; every other call (state, uploads, objects, read-backs) reaches the
// driver, so the device and the driver stay as in a run that draws everything, and the frames
// that are drawn again draw as in that run wherever a picture does not carry over from earlier
// frames (the host draws a few frames before each one it captures for that reason). What is
// read back from a frame not drawn is the last picture drawn into that target.
//
// SetGLESFrameDrawn(false) puts a table in front of the one installed now; true puts that one
// back. A SetGLESDispatch in between ends the undrawn stretch. Main thread only.
void SetGLESFrameDrawn(bool drawn);
bool IsGLESFrameDrawn();
