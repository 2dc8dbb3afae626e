#pragma once
// Whether LeakSanitizer runs in this build: with AddressSanitizer (clang or
// gcc) or on its own (clang).
#if defined(__SANITIZE_ADDRESS__)
#define TOLV_LEAK_CHECK 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(leak_sanitizer)
#define TOLV_LEAK_CHECK 1
#endif
#endif
#ifndef TOLV_LEAK_CHECK
#define TOLV_LEAK_CHECK 0
#endif

namespace tolv::test {

// The exit status of a test program whose tests passed but which leaked,
// LeakSanitizer's own.
constexpr int LeakExitStatus = 23;

} // namespace tolv::test
