// Drivers are built with hidden symbols; only the entry points (and, for the
// recording driver, its test hooks) are exported, with C linkage.
#pragma once

#define TALVON_DRIVER_EXPORT extern "C" __attribute__((visibility("default")))
