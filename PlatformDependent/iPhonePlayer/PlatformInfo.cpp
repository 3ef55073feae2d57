#include "PlatformDependent/iPhonePlayer/PlatformInfo.h"

#include <unistd.h>

int QueryProcessorCount()
{
    long count = sysconf(_SC_NPROCESSORS_ONLN);
    return count < 1 ? 1 : (int)count;
}
