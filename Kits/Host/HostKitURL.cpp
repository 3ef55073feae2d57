// Opening addresses: the request is recorded here and handed to the running backend.
#include "Kits/Host/HostKitLocal.h"

namespace HostKit
{
URLState& OpenedURLState()
{
    static URLState state;
    return state;
}

void OpenURL(const std::string& url)
{
    OpenedURLState().opened.push_back(url);
    KitState& g = G();
    if (g.started && g.backend)
        g.backend->OpenURL(url);
}

const KitVector<std::string>& OpenedURLs() { return OpenedURLState().opened; }

void ClearOpenedURLs() { OpenedURLState().opened.clear(); }
}
