// Address texts, identities and the kit's clock. Addresses are parsed as dotted IPv4 only;
// names go through NetDomainNameToIP, which is the one place the system resolver is asked.
#include "Kits/Network/NetTypes.h"

#include <arpa/inet.h>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <netdb.h>
#include <sched.h>
#include <thread>

// Both constants take their value from the member defaults in the header, all bits set.
const SystemAddress UNASSIGNED_SYSTEM_ADDRESS;
const RakNetGUID UNASSIGNED_RAKNET_GUID;

SystemAddress::SystemAddress(const char* dotted, uint16_t port) : port(port) { SetBinaryAddress(dotted); }

bool SystemAddress::SetBinaryAddress(const char* dotted)
{
    in_addr parsed;
    // Only a complete dotted quad gives 1; "10.0.0" or a host name gives 0. The member is assigned
    // after that check, so a failure leaves it as it was.
    if (dotted == nullptr || inet_pton(AF_INET, dotted, &parsed) != 1)
        return false;
    binaryAddress = parsed.s_addr;
    return true;
}

std::string SystemAddress::ToString(bool withPort) const
{
    char text[INET_ADDRSTRLEN] = {};
    in_addr address;
    address.s_addr = binaryAddress;
    inet_ntop(AF_INET, &address, text, sizeof(text));
    if (!withPort)
        return text;
    return std::string(text) + ":" + std::to_string(port);
}

bool SystemAddress::FromString(const char* text)
{
    if (text == nullptr)
        return false;
    std::string host = text;
    long parsedPort = port;
    size_t colon = host.find(':');
    if (colon != std::string::npos)
    {
        std::string digits = host.substr(colon + 1);
        char* end = nullptr;
        parsedPort = strtol(digits.c_str(), &end, 10);
        // Refuses a missing number, trailing characters and values outside 0 to 65535, so ":",
        // ":50x" and ":70000" all fail.
        if (digits.empty() || *end != 0 || parsedPort < 0 || parsedPort > 0xFFFF)
            return false;
        host.resize(colon);
    }
    // Works on a copy so that a bad host after a good port changes nothing. The copy also carries
    // systemIndex over.
    SystemAddress parsed = *this;
    if (!parsed.SetBinaryAddress(host.c_str()))
        return false;
    parsed.port = static_cast<uint16_t>(parsedPort);
    *this = parsed;
    return true;
}

std::string RakNetGUID::ToString() const
{
    // Sixteen digits and the terminating zero.
    char text[17];
    snprintf(text, sizeof(text), "%016llx", static_cast<unsigned long long>(g));
    return text;
}

uint64_t NetGetTime()
{
    using namespace std::chrono;
    return static_cast<uint64_t>(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

void NetSleep(unsigned milliseconds)
{
    if (milliseconds == 0)
        sched_yield();
    else
        std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

bool NetDomainNameToIP(const char* hostName, std::string& dotted)
{
    if (hostName == nullptr || hostName[0] == 0)
        return false;
    addrinfo hints = {};
    // Restricting the lookup to IPv4 is what makes the cast to sockaddr_in below valid.
    hints.ai_family = AF_INET;
    addrinfo* found = nullptr;
    if (getaddrinfo(hostName, nullptr, &hints, &found) != 0 || found == nullptr)
        return false;
    char text[INET_ADDRSTRLEN] = {};
    const sockaddr_in* address = reinterpret_cast<const sockaddr_in*>(found->ai_addr);
    // Only the first result is used. Its text is made before the list is freed, since address
    // points into that list.
    bool ok = inet_ntop(AF_INET, &address->sin_addr, text, sizeof(text)) != nullptr;
    freeaddrinfo(found);
    if (ok)
        dotted = text;
    return ok;
}
