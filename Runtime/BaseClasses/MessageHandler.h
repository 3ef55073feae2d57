#pragma once
// The message handler, which delivers messages to the components that handle them.
#include <cstdint>
#include <map>
#include <string>
#include <vector>
#include "Runtime/Allocator/STLAllocator.h"
#include "Runtime/BaseClasses/DynamicBitSet.h"
#include "Runtime/BaseClasses/MessageIdentifier.h"

class Object;

// A native message handler: (receiver, message ID, data).
typedef void (*MessageHandlerFunction)(Object* receiver, int messageID, MessageData* data);
// Asks a receiver whether it handles a message (script behaviours: whether the script has the method).
typedef bool (*CanHandleMessageFunction)(Object* receiver, int messageID, MessageData* data);

// The handlers of one class, indexed by message ID.
struct MessageForwarder
{
    std::vector<MessageHandlerFunction, STLAllocator<MessageHandlerFunction, kMemPermanent> > handlers;
    std::vector<int32_t, STLAllocator<int32_t, kMemPermanent> > declaredParameters;   // 0: any parameter
    MessageHandlerFunction allMessagesHandler = nullptr;
    CanHandleMessageFunction canHandle = nullptr;

    MessageHandlerFunction GetHandler(int messageID) const
    {
        return messageID >= 0 && (size_t)messageID < handlers.size() ? handlers[(size_t)messageID] : nullptr;
    }
    int32_t GetDeclaredParameter(int messageID) const
    {
        return messageID >= 0 && (size_t)messageID < declaredParameters.size() ? declaredParameters[(size_t)messageID] : 0;
    }
    // Takes the base's handlers where this class has none of its own.
    void AddBaseMessages(const MessageForwarder& base);
};

typedef std::vector<MessageForwarder, STLAllocator<MessageForwarder, kMemPermanent> > MessageForwarders;

// Which class handles which message: one bit per (class, message), built once at start-up.
class MessageHandler
{
public:
    // Numbers the identifiers: message ID i is the i-th name of the sorted map.
    void InitializeMessageIdentifiers(const SortedMessageIdentifiers& sorted);
    // Builds the matrix from the per-class records (indexed by class ID).
    void BuildHandlerMatrix(const MessageForwarders& forwarders);

    // One bit test. Both IDs may come from data: IDs outside the matrix handle nothing.
    bool HasMessageCallback(int32_t classID, int32_t messageID) const
    {
        if (classID < 0 || messageID < 0 || classID >= m_ClassCount || messageID >= m_MessageCount)
            return false;
        return m_SupportedMessages.test((size_t)classID + (size_t)messageID * (size_t)m_ClassCount);
    }
    // Sets or clears one class's bit for a message (a caller switching delivery off for a while);
    // IDs outside the matrix change nothing.
    void SetMessageEnabled(int32_t classID, const MessageIdentifier& message, bool enabled)
    {
        const int32_t messageID = message.messageID;
        if (classID < 0 || messageID < 0 || classID >= m_ClassCount || messageID >= m_MessageCount)
            return;
        m_SupportedMessages.set((size_t)classID + (size_t)messageID * (size_t)m_ClassCount, enabled);
    }
    // Calls the class's own handler, else its all-messages handler. Callers test the bit first.
    void HandleMessage(Object* receiver, int32_t classID, int32_t messageID, MessageData& data) const;
    // The per-object test: the class's own handler, else the can-handle check for script messages.
    bool WillHandleMessage(Object* receiver, int32_t classID, int32_t messageID) const;

    int32_t GetClassCount() const { return m_ClassCount; }
    int32_t GetMessageCount() const { return m_MessageCount; }
    // -1 for a name that was not numbered.
    int32_t MessageNameToIndex(const std::string& name) const;
    // A copy of the numbered identifier; an ID outside the numbering gives an empty record.
    MessageIdentifier GetMessageIdentifier(int32_t messageID) const;
    const char* GetMessageName(int32_t messageID) const;
    int32_t GetMessageParameterClassID(int32_t messageID) const;

private:
    DynamicBitSet m_SupportedMessages;
    MessageForwarders m_Forwarders;
    int32_t m_ClassCount = 0;
    int32_t m_MessageCount = 0;
    std::vector<MessageIdentifier, STLAllocator<MessageIdentifier, kMemPermanent> > m_Identifiers;
    std::map<std::string, int32_t, std::less<std::string>, STLAllocator<std::pair<const std::string, int32_t>, kMemPermanent> > m_NameToIndex;
};

MessageHandler& GetMessageHandler();

// Numbers the built-in messages (start-up, after the classes are initialised).
void InitializeGlobalMessageHandler();

// Dispatches to the receiver when its class handles the message.
void SendMessageToObject(Object* receiver, const MessageIdentifier& message, MessageData& data);
