// TALVON_ASAN is defined when building under AddressSanitizer (GCC and Clang
// announce it differently), whose frames are larger and whose allocator
// glibc's malloc statistics do not see.
#pragma once

#if defined(__SANITIZE_ADDRESS__)
#define TALVON_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define TALVON_ASAN 1
#endif
#endif
