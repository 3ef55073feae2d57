// The message handler: the matrix of classes and messages, and delivery of a message.
#include "Runtime/BaseClasses/MessageHandler.h"

#include <algorithm>
#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/Word.h"

// Numbers the messages, records which class handles which message and delivers a message to an
// object. Message IDs are positions in the sorted identifier list, so InitializeMessageIdentifiers
// has to run before BuildHandlerMatrix, which sizes its bit set from that list.
// InitializeGlobalMessageHandler also copies the IDs back into the registered identifiers, because
// SendMessageToObject dispatches by the ID that the sender's identifier carries. Forwarders are
// indexed by class ID, and AddBaseMessages fills a class's gaps from its base without replacing
// the class's own handlers.
void MessageForwarder::AddBaseMessages(const MessageForwarder& base)
{
    const size_t count = std::max(handlers.size(), base.handlers.size());
    handlers.resize(count, nullptr);
    declaredParameters.resize(count, 0);
    for (size_t i = 0; i < base.handlers.size(); i++)
    {
        if (handlers[i] != nullptr || base.handlers[i] == nullptr)
            continue;
        handlers[i] = base.handlers[i];
        // The declared parameter travels with its handler; 0 makes BuildHandlerMatrix skip the
        // type check.
        declaredParameters[i] = i < base.declaredParameters.size() ? base.declaredParameters[i] : 0;
    }
    if (allMessagesHandler == nullptr)
    {
        // Both are taken together, so that canHandle always belongs to the handler it answers for.
        allMessagesHandler = base.allMessagesHandler;
        canHandle = base.canHandle;
    }
}

void MessageHandler::InitializeMessageIdentifiers(const SortedMessageIdentifiers& sorted)
{
    m_Identifiers.clear();
    m_NameToIndex.clear();
    m_Identifiers.resize(sorted.size());
    int32_t index = 0;
    for (SortedMessageIdentifiers::const_iterator i = sorted.begin(); i != sorted.end(); ++i, ++index)
    {
        m_NameToIndex.insert(std::make_pair(i->first, index));
        m_Identifiers[(size_t)index] = i->second;
        // The ID in the copied identifier is overwritten with its position: the third entry gets
        // 2. This keeps m_Identifiers[id].messageID equal to id.
        m_Identifiers[(size_t)index].messageID = index;
    }
    m_MessageCount = index;
}

void MessageHandler::BuildHandlerMatrix(const MessageForwarders& forwarders)
{
    m_Forwarders = forwarders;
    m_ClassCount = (int32_t)m_Forwarders.size();
    m_MessageCount = (int32_t)m_Identifiers.size();
    m_SupportedMessages = DynamicBitSet();
    m_SupportedMessages.resize((size_t)m_ClassCount * (size_t)m_MessageCount, false);

    for (int32_t c = 0; c < m_ClassCount; c++)
    {
        const MessageForwarder& forwarder = m_Forwarders[(size_t)c];
        for (int32_t m = 0; m < m_MessageCount; m++)
        {
            const MessageIdentifier& message = m_Identifiers[(size_t)m];
            bool handles = false;
            if (forwarder.GetHandler(m) != nullptr)
            {
                handles = true;
                const int32_t declared = forwarder.GetDeclaredParameter(m);
                // On a mismatch the bit stays clear, and the class's all-messages handler is not
                // considered instead, since that branch is reached only without a specific
                // handler.
                if (declared != 0 && declared != message.parameterClassID)
                {
                    ErrorString(Format("The message: %s in the class with classID: %d uses a parameter type that is different from the message's parameter type: %d != %d.",
                                       message.messageName, (int)c, (int)declared, (int)message.parameterClassID));
                    handles = false;
                }
            }
            else if (forwarder.allMessagesHandler != nullptr && (message.options & MessageIdentifier::kSendToScripts) != 0)
                handles = true;
            if (handles)
                m_SupportedMessages.set((size_t)c + (size_t)m * (size_t)m_ClassCount);
        }
    }
}

// A specific handler wins over the all-messages one. The script option is not tested here;
// SendMessageToObject asks HasMessageCallback before calling.
void MessageHandler::HandleMessage(Object* receiver, int32_t classID, int32_t messageID, MessageData& data) const
{
    if (classID < 0 || classID >= m_ClassCount)
        return;
    const MessageForwarder& forwarder = m_Forwarders[(size_t)classID];
    if (MessageHandlerFunction handler = forwarder.GetHandler(messageID))
        handler(receiver, messageID, &data);
    else if (forwarder.allMessagesHandler != nullptr)
        forwarder.allMessagesHandler(receiver, messageID, &data);
}

bool MessageHandler::WillHandleMessage(Object* receiver, int32_t classID, int32_t messageID) const
{
    if (classID < 0 || classID >= m_ClassCount || messageID < 0 || messageID >= m_MessageCount)
        return false;
    const MessageForwarder& forwarder = m_Forwarders[(size_t)classID];
    if (forwarder.GetHandler(messageID) != nullptr)
        return true;
    // The matrix bit is per class, but an all-messages handler may depend on the receiver, so
    // canHandle is asked about this very object; without one the answer is no.
    if (forwarder.allMessagesHandler != nullptr && (m_Identifiers[(size_t)messageID].options & MessageIdentifier::kSendToScripts) != 0)
    {
        if (forwarder.canHandle == nullptr)
            return false;
        MessageData empty;
        return forwarder.canHandle(receiver, messageID, &empty);
    }
    return false;
}

int32_t MessageHandler::MessageNameToIndex(const std::string& name) const
{
    auto i = m_NameToIndex.find(name);
    return i != m_NameToIndex.end() ? i->second : -1;
}

MessageIdentifier MessageHandler::GetMessageIdentifier(int32_t messageID) const
{
    if (messageID < 0 || messageID >= (int32_t)m_Identifiers.size())
        return MessageIdentifier();
    return m_Identifiers[(size_t)messageID];
}

const char* MessageHandler::GetMessageName(int32_t messageID) const
{
    if (messageID < 0 || messageID >= (int32_t)m_Identifiers.size())
        return "";
    return m_Identifiers[(size_t)messageID].messageName;
}

int32_t MessageHandler::GetMessageParameterClassID(int32_t messageID) const
{
    if (messageID < 0 || messageID >= (int32_t)m_Identifiers.size())
        return 0;
    return m_Identifiers[(size_t)messageID].parameterClassID;
}

MessageHandler& GetMessageHandler()
{
    // Only the pointer is static, so no destructor runs for the handler at exit.
    static MessageHandler* handler = new (AllocateWithLabel(sizeof(MessageHandler), 16, kMemPermanent, 0, __FILE__, __LINE__)) MessageHandler();
    return *handler;
}

void InitializeGlobalMessageHandler()
{
    SortedMessageIdentifiers sorted = GetSortedMessageIdentifiers(false);
    MessageHandler& handler = GetMessageHandler();
    handler.InitializeMessageIdentifiers(sorted);
    for (size_t i = 0; i < GetRegisteredMessageIdentifierCount(); i++)
    {
        MessageIdentifier* identifier = GetRegisteredMessageIdentifier(i);
        // Identifiers skipped here keep the messageID they had. For the others, a name absent from
        // the table yields -1.
        if (identifier->messageName == nullptr || (identifier->options & MessageIdentifier::kUseNotificationManager) != 0)
            continue;
        identifier->messageID = handler.MessageNameToIndex(identifier->messageName);
    }
}

void SendMessageToObject(Object* receiver, const MessageIdentifier& message, MessageData& data)
{
    if (receiver == nullptr)
        return;
    const MessageHandler& handler = GetMessageHandler();
    // The receiver's own class ID selects the forwarder, whatever type the caller holds it as.
    const int32_t classID = receiver->GetClassID();
    if (handler.HasMessageCallback(classID, message.messageID))
        handler.HandleMessage(receiver, classID, message.messageID, data);
}
