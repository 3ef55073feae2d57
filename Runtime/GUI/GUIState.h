#pragma once
// The GUI state: the control-ID lists of script-side GUI passes.
#include <cstdint>
#include <utility>
#include <vector>

// The control IDs of one script-side ID list: (hint, control ID) pairs in the order they were first
// asked for, and the position the next request starts looking from.
struct IDList
{
    int32_t idx = 0;
    std::vector<std::pair<int32_t, int32_t>> ids;

    // Moves the index to the first pair from the index on that has this control ID; an unknown ID
    // leaves the index where it is.
    static void SkipToControlID(IDList& list, int32_t id);
    // The control ID of the next pair with this hint, or a new ID from the GUI state's counter.
    static int32_t CalculateNextFromHintList(IDList& list, int32_t hint);
};

// The GUI's one global record: the control-ID counter (from 1, unique for the run) and the ID list
// of the in-game windows with the handle of its script-side wrapper.
struct GUIState
{
    int32_t nextControlID = 1;
    IDList inGameWindowsIDList;
    uint32_t inGameWindowsIDListHandle = 0;
};

GUIState& GetGUIState();
