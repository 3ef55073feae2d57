// The control-ID lists of the GUI state.
#include "Runtime/GUI/GUIState.h"
#include <cstddef>

namespace
{
// Hands out control IDs that stay the same from pass to pass, by matching each request's hint
// against the pairs recorded earlier.
GUIState g_GUIState;
}

GUIState& GetGUIState() { return g_GUIState; }

void IDList::SkipToControlID(IDList& list, int32_t id)
{
    for (size_t i = list.idx < 0 ? 0 : size_t(list.idx); i < list.ids.size(); ++i)
        if (list.ids[i].second == id)
        {
            list.idx = int32_t(i);
            return;
        }
}

int32_t IDList::CalculateNextFromHintList(IDList& list, int32_t hint)
{
    for (size_t i = list.idx < 0 ? 0 : size_t(list.idx); i < list.ids.size(); ++i)
        if (list.ids[i].first == hint)
        {
            list.idx = int32_t(i + 1);
            // A stored ID of 0 counts as none: the search stops and a new pair goes to the end.
            if (list.ids[i].second != 0)
                return list.ids[i].second;
            break;
        }
    int32_t id = g_GUIState.nextControlID++;
    list.ids.emplace_back(hint, id);
    list.idx = int32_t(list.ids.size());
    return id;
}
