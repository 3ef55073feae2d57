// Internal calls of VeltaEngine.IDList: the control-ID list behind a managed list, passed as the
// address its first instance field holds. A list whose behaviour is gone raises.
#include <cstdint>
#include "Runtime/ExportGenerated/InternalCallList.h"
#include "Runtime/GUI/GUIState.h"
#include "Runtime/Mono/MonoCalls.h"

namespace
{
// IDList.ResetIdx(IntPtr)
void IDList_ResetIdx(IDList* list)
{
    if (list == nullptr)
        RaiseNullException("ResetIDx accessing GUI state from destroyed monobehaviour");
    list->idx = 0;
}

// IDList.CalculateNextFromHintList(IntPtr, int hint) -> the control ID
int32_t IDList_CalculateNextFromHintList(IDList* list, int32_t hint)
{
    if (list == nullptr)
        RaiseNullException("CalculateNextFromHintList accessing GUI state from destroyed monobehaviour");
    return IDList::CalculateNextFromHintList(*list, hint);
}

// IDList.Internal_SkipToControlID(IntPtr, int id) -> the number of pairs
int32_t IDList_Internal_SkipToControlID(IDList* list, int32_t id)
{
    if (list == nullptr)
        RaiseNullException("SkipToControlID accessing GUI state from destroyed monobehaviour");
    IDList::SkipToControlID(*list, id);
    return int32_t(list->ids.size());
}
}   // namespace

void RegisterIDListBindings(InternalCallList& calls)
{
    calls.Add<&IDList_ResetIdx>("VeltaEngine.IDList::ResetIdx");
    calls.Add<&IDList_CalculateNextFromHintList>("VeltaEngine.IDList::CalculateNextFromHintList");
    calls.Add<&IDList_Internal_SkipToControlID>("VeltaEngine.IDList::Internal_SkipToControlID");
}
