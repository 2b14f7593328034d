// Runs a fuzz target without the fuzzing engine, as the tests do: every file of its corpus, then a fixed number of
// seeded random mutations of them, so that each run feeds the reader exactly the same inputs.
//
//   fuzz_<name> [--mutations N] [--seed S] FILE_OR_FOLDER...
//
// An input that ends the program (a crash, a sanitizer report, an escaped exception) is first written to
// "fuzz-failure.bin" in the working folder, where the same program can replay it alone.

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <random>
#include <string>
#include <string_view>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);
extern "C" void __sanitizer_set_death_callback(void (*callback)()) __attribute__((weak));

namespace {

using namespace std::literals;

std::string current;

/// Writes the input that is being read, with calls that may be made from a signal handler.
void KeepCurrent() {
  const int file = open("fuzz-failure.bin", O_WRONLY | O_CREAT | O_TRUNC, 0644);
  if (file < 0) return;
  for (size_t written = 0; written < current.size();) {
    const ssize_t count = write(file, current.data() + written, current.size() - written);
    if (count <= 0) break;
    written += size_t(count);
  }
  close(file);
  constexpr std::string_view note = "The failing input is in fuzz-failure.bin.\n";
  [[maybe_unused]] const ssize_t ignored = write(STDERR_FILENO, note.data(), note.size());
}

void OnFatalSignal(int signal) {
  KeepCurrent();
  std::signal(signal, SIG_DFL);
  std::raise(signal);
}

void Run(std::string input) {
  current = std::move(input);
  LLVMFuzzerTestOneInput(reinterpret_cast<const uint8_t*>(current.data()), current.size());
}

std::string ReadFile(const std::filesystem::path& path) {
  std::ifstream file(path, std::ios::binary);
  if (!file) throw std::runtime_error("Cannot read " + path.string());
  return {std::istreambuf_iterator<char>(file), {}};
}

/// Bytes that readers of text give a meaning to, for insertions.
constexpr std::string_view special = "\0\xff\x80\"\\{}[]:,=#@;\n\r\t -0123456789eE.+$%"sv;

class Mutator {
public:
  explicit Mutator(uint64_t seed) : random(seed) {}

  std::string Mutate(std::string input, const std::vector<std::string>& corpus) {
    const int edits = 1 + int(Below(4));
    for (int edit = 0; edit < edits; ++edit) {
      switch (Below(6)) {
      case 0: // flip a bit
        if (!input.empty()) input[Below(input.size())] ^= char(1u << Below(8));
        break;
      case 1: { // cut a range out
        if (input.empty()) break;
        const size_t from = Below(input.size());
        input.erase(from, 1 + Below(std::min<size_t>(input.size() - from, 64)));
        break;
      }
      case 2: { // repeat a range
        if (input.empty()) break;
        const size_t from = Below(input.size());
        const std::string range = input.substr(from, 1 + Below(std::min<size_t>(input.size() - from, 64)));
        for (uint64_t times = 1 + Below(8); times > 0; --times)
          input.insert(from, range);
        break;
      }
      case 3: { // insert bytes that mean something to a reader
        const size_t at = Below(input.size() + 1);
        for (uint64_t count = 1 + Below(4); count > 0; --count)
          input.insert(input.begin() + std::ptrdiff_t(at), special[Below(special.size())]);
        break;
      }
      case 4: { // insert random bytes
        const size_t at = Below(input.size() + 1);
        for (uint64_t count = 1 + Below(8); count > 0; --count)
          input.insert(input.begin() + std::ptrdiff_t(at), char(Below(256)));
        break;
      }
      default: { // splice in a piece of another input
        const std::string& other = corpus[Below(corpus.size())];
        if (other.empty()) break;
        const size_t from = Below(other.size());
        const std::string piece = other.substr(from, 1 + Below(other.size() - from));
        input.insert(Below(input.size() + 1), piece);
        break;
      }
      }
    }
    return input;
  }

private:
  uint64_t Below(uint64_t bound) { return bound == 0 ? 0 : random() % bound; }

  std::mt19937_64 random;
};

} // namespace

int main(int argc, char** argv) {
  long mutations = 3000;
  uint64_t seed = 1;
  std::vector<std::filesystem::path> paths;
  for (int i = 1; i < argc; ++i) {
    const std::string_view argument = argv[i];
    if (argument == "--mutations" && i + 1 < argc) {
      mutations = std::atol(argv[++i]);
    } else if (argument == "--seed" && i + 1 < argc) {
      seed = std::strtoull(argv[++i], nullptr, 10);
    } else {
      paths.emplace_back(argv[i]);
    }
  }
  if (paths.empty()) {
    std::cerr << "usage: " << argv[0] << " [--mutations N] [--seed S] FILE_OR_FOLDER...\n";
    return 2;
  }

  std::vector<std::string> corpus;
  try {
    for (const auto& path : paths) {
      if (!std::filesystem::is_directory(path)) {
        corpus.push_back(ReadFile(path));
        continue;
      }
      std::vector<std::filesystem::path> files;
      for (const auto& entry : std::filesystem::directory_iterator(path))
        if (entry.is_regular_file()) files.push_back(entry.path());
      std::sort(files.begin(), files.end());
      for (const auto& file : files)
        corpus.push_back(ReadFile(file));
    }
  } catch (const std::exception& error) {
    std::cerr << error.what() << "\n";
    return 2;
  }
  if (corpus.empty()) {
    std::cerr << "The corpus is empty.\n";
    return 2;
  }

  // Under a sanitizer, its own handlers report faults and then call back; without one, the signals come here.
  std::signal(SIGABRT, OnFatalSignal);
  if (__sanitizer_set_death_callback) {
    __sanitizer_set_death_callback(KeepCurrent);
  } else {
    for (const int signal : {SIGSEGV, SIGBUS, SIGFPE, SIGILL})
      std::signal(signal, OnFatalSignal);
  }
  std::set_terminate([] {
    if (const auto error = std::current_exception()) {
      try {
        std::rethrow_exception(error);
      } catch (const std::exception& escaped) {
        std::cerr << "An exception escaped the reader: " << escaped.what() << "\n";
      } catch (...) {
        std::cerr << "An exception escaped the reader.\n";
      }
    }
    std::abort();
  });

  for (const auto& input : corpus)
    Run(input);
  Mutator mutator(seed);
  std::mt19937_64 pick(seed + 1);
  for (long i = 0; i < mutations; ++i)
    Run(mutator.Mutate(corpus[pick() % corpus.size()], corpus));
  std::cout << corpus.size() << " inputs and " << mutations << " mutations of them read.\n";
  return 0;
}
