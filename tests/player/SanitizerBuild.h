#pragma once
// VANTA_SANITIZER_BUILD is defined in an address or thread sanitizer build, whose memory
// figures are not the player's own.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define VANTA_SANITIZER_BUILD 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
#define VANTA_SANITIZER_BUILD 1
#endif
#endif
