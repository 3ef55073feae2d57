#pragma once

// The player's sound output on this host. The window backend plays through the audio kit's
// SDL2 output; headless and no-graphics runs use the render-to-buffer output and mix one frame
// interval of samples per frame (the display-link interval at 60 Hz), so the sound follows the
// virtual clock exactly; with a capture folder the mixed sound also goes to "audio.wav" there.
// Main thread.

// Chooses the kit's output; before the audio manager starts.
void HostAudioSelectOutput();
// After each player loop step.
void HostAudioRenderFrame();
// Closes the capture file.
void HostAudioShutdown();
