// Whether this build runs under AddressSanitizer: ZOQ_ASAN is defined then, with either compiler.
#pragma once

#if defined(__SANITIZE_ADDRESS__)
#define ZOQ_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define ZOQ_ASAN 1
#endif
#endif
