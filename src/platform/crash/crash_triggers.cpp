#include "platform/crash/crash_triggers.h"

#include <atomic>
#include <cstdlib>
#include <stdexcept>
#include <thread>
#include <vector>

namespace Platform::Crash::Triggers {

namespace {

// Volatile, so that the compiler keeps the fault that the helpers are for.
int* volatile nowhere = nullptr;
std::atomic<int> spins = 0;

[[noreturn]] void Throw() {
  throw std::runtime_error("CppException: thrown from native code.");
}

[[noreturn]] void ThrowThrough() noexcept {
  Throw();
}

} // namespace

// The sanitizers would report the write instead of letting it fault.
__attribute__((no_sanitize("undefined", "address"))) void CppNullDeRef() {
  *nowhere = 1;
  std::abort();
}

void CppException() {
  ThrowThrough();
}

void CrashIndexOutOfBounds() {
  std::thread([] {
    const std::vector<int> values = {1, 2, 3};
    volatile size_t index = 3;
    (void)values.at(index);
  }).join();
  std::abort();
}

void InfiniteLoop() {
  while (true)
    spins.fetch_add(1, std::memory_order_relaxed);
}

} // namespace Platform::Crash::Triggers
