#pragma once

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace Bench {

/// One figure as a run measured it: a number, or why there is none.
struct Figure {
  std::string name;
  std::optional<double> value;
  std::string why; ///< Set when there is no value.
};

/// What a run is given by the program that started it.
struct RunOptions {
  std::filesystem::path work;         ///< a folder of the run's own, for data and content
  std::filesystem::path player;       ///< a returning player's data folder, for the runs that start in the town
  std::chrono::nanoseconds started{}; ///< the steady clock when the run's process was started
  std::string backend;                ///< the local backend's address, for the runs that start in the town
  std::filesystem::path caFile;       ///< the certificate that it is to be trusted by
  int level = 0;                      ///< the shipped level that a level run plays, where it plays one
  bool batching = false; ///< whether a run without drawing has every vertex built, to time a frame's batching too
};

/// The runs, each in a process of its own. Each measures its figures in this process and returns them.
std::vector<Figure> PreparePlayer(const RunOptions& options);
std::vector<Figure> DrawnStart(const RunOptions& options);
std::vector<Figure> HeadlessLevel(const RunOptions& options);
std::vector<Figure> HeadlessGame(const RunOptions& options);
std::vector<Figure> DrawnLevel(const RunOptions& options);
std::vector<Figure> ManyLevels(const RunOptions& options);
std::vector<Figure> Paused(const RunOptions& options);
std::vector<Figure> StoreActions(const RunOptions& options);
std::vector<Figure> SdkCalls(const RunOptions& options);

/// Times a frame of a background and 324 cell-sized textured quads, drawn with bare GL ES calls into the current
/// context at this size; the median over `frames`, in milliseconds.
double BareQuadsFrameMs(int width, int height, int frames);

/// The resident set: now and at its peak, in MiB.
double ResidentMb();
double PeakResidentMb();

} // namespace Bench
