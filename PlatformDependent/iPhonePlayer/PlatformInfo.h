#pragma once

// The number of processors of the device, at least 1.
int QueryProcessorCount();
