/*
 * Stands in for a real transfer: the test sets a flag, and the completion queries and the download
 * progress follow it, while data, sizes and error stay empty.
 */
#pragma once
// A download whose completion the test decides (`done`); it counts its references and holds
// no data.
#include "Runtime/Misc/WWW.h"

class ManualWWW : public WWW
{
public:
    ManualWWW() : WWW(false, 0) {}
    // Starts at 1 for the creator. Release only counts down and deletes nothing, so the test owns
    // the object and can read the count afterwards.
    int references = 1;
    bool done = false;

    void Retain() override { references++; }
    void Release() override { references--; }
    const UInt8* GetData() override { return nullptr; }
    const UInt8* GetPartialData() override { return nullptr; }
    size_t GetSize() override { return 0; }
    size_t GetPartialSize() override { return 0; }
    double GetETA() override { return 0.0; }
    void LockPartialData() override {}
    void UnlockPartialData() override {}
    void Cancel() override {}
    bool IsDone() override { return done; }
    float GetProgress() override { return done ? 1.0f : 0.0f; }
    float GetUploadProgress() override { return 0.0f; }
    const char* GetError() override { return nullptr; }
    const char* GetUrl() override { return "http://localhost/"; }
    bool IsDownloadingDone() override { return done; }
    // Returns at once even while done is false.
    void BlockUntilDone() override {}
    int GetType() override { return kWWWTypePlain; }
};
