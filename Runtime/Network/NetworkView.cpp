#include "Runtime/Network/NetworkView.h"

void NetworkView::SetScope(int index, bool inScope)
{
    if (index < 0)
        return;
    if ((size_t)index >= m_Scope.size())
        m_Scope.resize((size_t)index + 1, false);
    m_Scope.set((size_t)index, inScope);
}

void NetworkView::SetInitialStateSent(int index, bool sent)
{
    if (index < 0)
        return;
    if ((size_t)index >= m_InitialStateSent.size())
    {
        if (!sent)
            return;
        m_InitialStateSent.resize((size_t)index + 1, false);
    }
    m_InitialStateSent.set((size_t)index, sent);
}

void NetworkView::ResetNetworkState()
{
    m_InitialStateSent.resize(0);
    m_OwnerAddress = NoOwner();
}
