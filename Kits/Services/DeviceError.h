#pragma once
// An error as the device's service kits report it (ads, movies, web pages, notification
// registration): a code and the two localized texts, each of which may be absent.
#include <cstdint>
#include <string>

struct DeviceError
{
    int32_t code = 0;
    bool hasDescription = false;
    std::string localizedDescription;
    bool hasFailureReason = false;
    std::string localizedFailureReason;

    static DeviceError WithDescription(int32_t code, const std::string& description)
    {
        DeviceError error;
        error.code = code;
        error.hasDescription = true;
        error.localizedDescription = description;
        return error;
    }
};
