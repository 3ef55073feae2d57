#pragma once

// Installs (or removes) the script runtime's garbage-collector handles as the backend of the
// engine's script-wrapper links. The runtime start and shutdown call these.
void InstallMonoGCHandleBackend();
void RemoveMonoGCHandleBackend();
