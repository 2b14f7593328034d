// Measures the figures that the README quotes, each run in a process of its own, and prints one line a figure.

#include "backend/routes.h"
#include "engine/core/files.h"
#include "engine/core/format.h"
#include "engine/core/json.h"
#include "runs.h"

#include <CLI/CLI.hpp>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <iostream>
#include <map>

// Handed to posix_spawn, so that children inherit this process's environment, with the SDL drivers
// that main sets.
extern char** environ;

namespace {

using Bench::Figure;
using Bench::RunOptions;

/// A figure's reach: at most, or at least, this much.
struct Reach {
  // Has to equal the name that a run gives its figure, since Measure looks the figure up by it.
  const char* name;
  double bound;
  // Chooses the comparison in Print; a value equal to the bound meets it either way.
  bool atMost;
};

// The order here is the order of the printed table, and Print pairs figures with these entries by
// index.
constexpr Reach reaches[] = {
    {"frame_cpu_p99_ms", 2, true},   {"frame_vs_bare_gl", 2, true},    {"start_to_town_ms", 700, true},
    {"level_load_ms", 150, true},    {"peak_rss_mb", 250, true},       {"rss_growth_mb", 5, true},
    {"paused_cpu_percent", 1, true}, {"headless_speedup", 100, false}, {"store_action_ms", 3, true},
    {"sdk_call_vs_curl", 1.5, true},
};

/// The 9 x 9 levels whose frames are timed; the worst of them counts.
constexpr int timedLevels[] = {8, 14, 20};

// The keys are the words that Measure passes to Spawn and that main looks up after --run, so a
// renamed key has to change there too.
const std::map<std::string, std::function<std::vector<Figure>(const RunOptions&)>>& Runs() {
  static const std::map<std::string, std::function<std::vector<Figure>(const RunOptions&)>> runs{
      {"prepare", Bench::PreparePlayer}, {"start", Bench::DrawnStart},   {"headless", Bench::HeadlessLevel},
      {"game", Bench::HeadlessGame},     {"drawn", Bench::DrawnLevel},   {"levels", Bench::ManyLevels},
      {"paused", Bench::Paused},         {"store", Bench::StoreActions}, {"sdk", Bench::SdkCalls}};
  return runs;
}

/// A run's figures as lines among what the game prints: "figure NAME VALUE", or "figure NAME - WHY".
void PrintRunResult(const std::vector<Figure>& figures) {
  for (const Figure& figure : figures) {
    if (figure.value)
      std::cout << "figure " << figure.name << ' ' << Engine::Format("{0}", *figure.value) << '\n';
    else
      std::cout << "figure " << figure.name << " - " << figure.why << '\n';
  }
  std::cout.flush();
}

// Reads back what PrintRunResult wrote. Lines without the prefix, such as the game's own output,
// are passed over, as are those with no space after the name.
std::vector<Figure> ParseRunResult(const std::string& text) {
  std::vector<Figure> figures;
  std::istringstream lines(text);
  for (std::string line; std::getline(lines, line);) {
    if (!line.starts_with("figure ")) continue;
    line.erase(0, 7);
    const auto space = line.find(' ');
    if (space == std::string::npos) continue;
    Figure figure{line.substr(0, space), std::nullopt, {}};
    const std::string rest = line.substr(space + 1);
    // The space after the dash tells a reason from a negative number: "- the run stopped" is a
    // reason, "-0.5" a value.
    if (rest.starts_with("- "))
      figure.why = rest.substr(2);
    else
      figure.value = std::strtod(rest.c_str(), nullptr);
    figures.push_back(std::move(figure));
  }
  return figures;
}

/// Starts a program with its standard output into a pipe and its standard error appended to the log; returns its
/// process and the pipe's end to read.
std::pair<pid_t, int> Start(const std::filesystem::path& program, std::vector<std::string> words,
                            const std::filesystem::path& log) {
  int out[2];
  if (pipe(out) != 0) throw std::runtime_error("No pipe could be made for " + program.string() + ".");
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // The child carries out these actions in the order they were added, before the program begins;
  // the parent's own descriptors do not change.
  posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
  posix_spawn_file_actions_addclose(&actions, out[0]);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, log.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
  words.insert(words.begin(), program.string());
  std::vector<char*> argv;
  // The pointers lead into the strings of words, so words must not change between here and the
  // spawn. The list has to end in a null pointer.
  for (std::string& word : words)
    argv.push_back(word.data());
  argv.push_back(nullptr);
  pid_t child = 0;
  // The error comes back as the return value. The path is used as given, without a search through
  // PATH.
  const int failed = posix_spawn(&child, program.c_str(), &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  // The parent has to give up its writing end, or a reader would wait for ever: a pipe ends only
  // when every writing end is closed.
  close(out[1]);
  if (failed != 0) {
    close(out[0]);
    throw std::runtime_error(program.string() + " could not be started.");
  }
  // The caller now owns both: it has to close the descriptor and wait for the process.
  return {child, out[0]};
}

/// The local backend in a process of its own, on loopback, as `./run` starts it, with an empty content catalogue.
class LocalBackend {
public:
  LocalBackend(const std::filesystem::path& program, const std::filesystem::path& data,
               const std::filesystem::path& log)
      : caFile(data / "ca.pem") {
    const auto bucket = data / "storage/larkhaven-content/1";
    std::filesystem::create_directories(bucket);
    const std::string catalogue = R"({"entries": []})";
    Engine::Files::Replace(bucket / "catalog_larkhaven.json", catalogue);
    // The hash is taken over the very text written above, so the two files have to change
    // together.
    Engine::Files::Replace(bucket / "catalog_larkhaven.hash", Backend::Sha256Hex(catalogue));
    std::tie(process, out) = Start(program, {"--data-dir", data.string()}, log);
    // It prints its address first.
    for (char letter; read(out, &letter, 1) == 1 && letter != '\n';)
      url += letter;
    // Reading blocks until a letter comes or the pipe ends, so an empty address means a blank
    // first line or a backend that closed its output without printing.
    if (url.empty()) throw std::runtime_error("The local backend did not start; see " + log.string() + ".");
  }

  // A copy would stop the same process and close the same descriptor a second time.
  LocalBackend(const LocalBackend&) = delete;

  // Asks the process to end and waits for it, so that no zombie is left. The pipe is closed last,
  // so that output written while it shuts down still has a reader.
  ~LocalBackend() {
    kill(process, SIGTERM);
    waitpid(process, nullptr, 0);
    close(out);
  }

  std::string url;
  std::filesystem::path caFile;

private:
  pid_t process = 0;
  int out = -1;
};

/// Runs this program again as one run, with its log in the work folder, and reads the figures it prints.
std::vector<Figure> Spawn(const std::filesystem::path& self, const std::string& run, const RunOptions& options,
                          const std::filesystem::path& log) {
  // Taken before the process is made, so that a start's time includes the launch. On Linux the
  // steady clock is shared by all processes, so the child can subtract this from its own reading.
  const auto started = std::chrono::steady_clock::now().time_since_epoch();
  // These names have to match the hidden options in main, which turn the words back into
  // RunOptions.
  std::vector<std::string> words{"--run",     run,
                                 "--work",    options.work.string(),
                                 "--player",  options.player.string(),
                                 "--level",   std::to_string(options.level),
                                 "--backend", options.backend,
                                 "--ca-file", options.caFile.string(),
                                 "--started", std::to_string(std::chrono::nanoseconds(started).count())};
  if (options.batching) words.insert(words.end(), {"--batching", "1"});
  std::string text;
  // Keeps this value if the program cannot be started; WIFEXITED is then false, so the run counts
  // as failed below.
  int status = -1;
  try {
    const auto [child, out] = Start(self, std::move(words), log);
    char buffer[4096];
    // The pipe is emptied before the wait: a child that filled it would block in writing and never
    // exit.
    for (ssize_t got; (got = read(out, buffer, sizeof buffer)) > 0;)
      text.append(buffer, static_cast<size_t>(got));
    close(out);
    waitpid(child, &status, 0);
  } catch (const std::exception& error) {
    std::cerr << "bench: " << error.what() << std::endl;
  }
  auto figures = ParseRunResult(text);
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    const std::string why = Engine::Format("its run \"{0}\" failed; see {1}", run, log.string());
    // A failed run keeps the values and reasons that it did print; only figures with neither get
    // this one.
    for (Figure& figure : figures)
      if (!figure.value && figure.why.empty()) figure.why = why;
    // The figure bears the run's name, not a name from the table. Measure takes the reason from it
    // when "prepare" leaves no player.
    if (figures.empty()) figures.push_back({run, std::nullopt, why});
  }
  return figures;
}

/// Runs every figure's run and gathers the figures in the order of the table.
std::vector<Figure> Measure(const std::filesystem::path& work) {
  const auto self = std::filesystem::canonical("/proc/self/exe");
  const auto log = work / "bench.log";
  std::map<std::string, Figure> found;
  // A later figure replaces an earlier one of the same name.
  const auto keep = [&](const std::vector<Figure>& figures) {
    for (const Figure& figure : figures)
      found.insert_or_assign(figure.name, figure);
  };
  const auto fresh = [&](const std::string& name) {
    const auto folder = work / name;
    std::filesystem::create_directories(folder);
    return folder;
  };

  // Lives until Measure returns, so its address and certificate hold for every run below, and it
  // has stopped before main removes the work folder.
  const LocalBackend backend(self.parent_path() / "backend", work / "backend", log);
  // One object serves all the runs: a field that is not set again carries over to the next.
  RunOptions options{
      .work = fresh("prepare"), .player = work / "player", .backend = backend.url, .caFile = backend.caFile};
  std::cerr << "bench: a first launch and level, drawn" << std::endl;
  const auto prepared = Spawn(self, "prepare", options, log);
  keep(prepared);
  // PreparePlayer puts "player" first once the town was reached, even if the level after it did
  // not load, so this figure alone decides whether there is a folder to copy.
  const bool hasPlayer = !prepared.empty() && prepared.front().name == "player" && prepared.front().value;
  if (hasPlayer) {
    std::cerr << "bench: a returning player's start, drawn" << std::endl;
    // The player's folder is copied, so that each start finds it as the last run left it.
    options.work = fresh("start");
    std::filesystem::copy(work / "player", options.work / "player", std::filesystem::copy_options::recursive);
    options.player = options.work / "player";
    keep(Spawn(self, "start", options, log));
    options.work = fresh("paused");
    // Copied from what "prepare" left, not from the start's copy, so what that run saved does not
    // reach this one.
    std::filesystem::copy(work / "player", options.work / "player", std::filesystem::copy_options::recursive);
    options.player = options.work / "player";
    std::cerr << "bench: paused" << std::endl;
    keep(Spawn(self, "paused", options, log));
  } else {
    const std::string why = "no returning player could be made: " +
                            (prepared.empty() ? std::string("the run printed nothing") : prepared.front().why);
    for (const char* name : {"start_to_town_ms", "level_load_ms", "peak_rss_mb", "paused_cpu_percent"})
      found.try_emplace(name, Figure{name, std::nullopt, why});
  }

  // The worst of the timed levels counts for the frame's time, the slowest for the speed-up: the 9 x 9 ones in the
  // level's preview, and the first level in the whole game, whose saves the preview lacks. Each is played twice:
  // with every vertex built, for the frame's logic and batching, and as playtest plays, with vertices only counted,
  // for the speed-up.
  std::optional<Figure> worstFrame, slowest;
  // Level 0 marks the whole game, which picks its own first level; it also selects the wording of
  // the progress line.
  std::vector<std::pair<std::string, int>> timed{{"game", 0}};
  for (const int level : timedLevels)
    timed.emplace_back("headless", level);
  for (const auto& [run, level] : timed) {
    for (const bool batching : {true, false}) {
      std::cerr << "bench: " << (level ? "level " + std::to_string(level) : "the whole game's first level")
                << " without drawing, " << (batching ? "batched" : "counted") << std::endl;
      options.work = fresh(run + std::to_string(level) + (batching ? "-batched" : "-counted"));
      options.level = level;
      options.batching = batching;
      for (Figure& figure : Spawn(self, run, options, log)) {
        // A figure without a value gives way to whatever comes next and never replaces a measured
        // one: 1.2, none, 1.6 leaves 1.6.
        if (batching && figure.name == "frame_cpu_p99_ms" &&
            (!worstFrame || !worstFrame->value || (figure.value && *figure.value > *worstFrame->value)))
          worstFrame = figure;
        // The same rule with the smallest kept: speed-ups of 240, 180 and 310 leave 180.
        if (!batching && figure.name == "headless_speedup" &&
            (!slowest || !slowest->value || (figure.value && *figure.value < *slowest->value)))
          slowest = figure;
      }
    }
  }
  options.batching = false;
  if (worstFrame) found.insert_or_assign(worstFrame->name, *worstFrame);
  if (slowest) found.insert_or_assign(slowest->name, *slowest);

  std::cerr << "bench: a level drawn against bare quads" << std::endl;
  options.work = fresh("drawn");
  // The loop above left its last level, 20, in the options. This sets 8 for the drawn run, and the
  // "levels" run after it uses the same.
  options.level = timedLevels[0];
  keep(Spawn(self, "drawn", options, log));
  std::cerr << "bench: sixty levels in one process" << std::endl;
  options.work = fresh("levels");
  keep(Spawn(self, "levels", options, log));
  std::cerr << "bench: store actions" << std::endl;
  options.work = fresh("store");
  keep(Spawn(self, "store", options, log));
  std::cerr << "bench: calls to the local backend" << std::endl;
  options.work = fresh("sdk");
  keep(Spawn(self, "sdk", options, log));

  std::vector<Figure> figures;
  // Gives exactly one figure for each entry, in the same order, as Print needs. Figures that no
  // entry names, such as "player", drop out here.
  for (const Reach& reach : reaches) {
    const auto it = found.find(reach.name);
    figures.push_back(it != found.end() ? it->second : Figure{reach.name, std::nullopt, "no run measured it"});
  }
  return figures;
}

// The table form reads reaches at the figure's index, so figures must come as Measure returns
// them.
void Print(const std::vector<Figure>& figures, bool json) {
  if (json) {
    Engine::Json object = Engine::Json::object();
    // A figure that was not measured still gets its key, with null; its reason appears only in the
    // table.
    for (const Figure& figure : figures)
      object[figure.name] = figure.value ? Engine::Json(*figure.value) : Engine::Json(nullptr);
    std::cout << Engine::WriteJson(object) << std::endl;
    return;
  }
  for (size_t index = 0; index < figures.size(); ++index) {
    const Figure& figure = figures[index];
    const Reach& reach = reaches[index];
    const std::string bound = Engine::Format("{0} {1}", reach.atMost ? "<=" : ">=", reach.bound);
    if (!figure.value) {
      std::cout << Engine::Format("{0:<20} {1:>10}  {2:<9} not measured: {3}\n", figure.name, "-", bound, figure.why);
      continue;
    }
    // Compares the unrounded value: 2.004 against at most 2 prints as 2.00 and is still missed.
    const bool met = reach.atMost ? *figure.value <= reach.bound : *figure.value >= reach.bound;
    std::cout << Engine::Format("{0:<20} {1:>10.2f}  {2:<9} {3}\n", figure.name, *figure.value, bound,
                                met ? "met" : "missed");
  }
  std::cout.flush();
}

} // namespace

// Without --run this is the parent that measures and prints; with it, a child that performs one
// run. A missed figure does not change the exit status, which is 1 for a failure and 2 for an
// unknown run.
int main(int count, char** arguments) {
  CLI::App parser("Measures the figures that the README quotes.", "bench");
  bool json = false;
  std::string run;
  RunOptions options;
  int64_t started = 0;
  bool keepWork = false;
  parser.add_flag("--json", json, "Prints one object of name to number");
  parser.add_flag("--keep", keepWork, "Keeps the work folder, with the runs' log, and prints where it is");
  // The program starts itself with these, one run a process.
  parser.add_option("--run", run)->group("");
  // An empty group keeps an option out of the help.
  parser.add_option("--work", options.work)->group("");
  parser.add_option("--player", options.player)->group("");
  parser.add_option("--level", options.level)->group("");
  parser.add_option("--batching", options.batching)->group("");
  parser.add_option("--backend", options.backend)->group("");
  parser.add_option("--ca-file", options.caFile)->group("");
  parser.add_option("--started", started)->group("");
  CLI11_PARSE(parser, count, arguments);
  // The last argument, 0, leaves a driver already chosen in the environment alone. This comes
  // before both branches, so it holds for a run here and for the children.
  setenv("SDL_VIDEODRIVER", "offscreen", 0);
  setenv("SDL_AUDIODRIVER", "dummy", 0);

  if (!run.empty()) {
    options.started = std::chrono::nanoseconds(started);
    const auto found = Runs().find(run);
    if (found == Runs().end()) {
      std::cerr << "There is no run \"" << run << "\".\n";
      return 2;
    }
    try {
      // Figures are printed only after the run has returned. One that throws prints none, and its
      // exit status of 1 tells Spawn that it failed.
      PrintRunResult(found->second(options));
      return 0;
    } catch (const std::exception& error) {
      std::cerr << "error: the run stopped: " << error.what() << std::endl;
      return 1;
    }
  }

  std::string pattern = (std::filesystem::temp_directory_path() / "bench-XXXXXX").string();
  // Replaces the six X in place, so pattern holds the folder's real name only after this call.
  if (!mkdtemp(pattern.data())) {
    std::cerr << "No work folder could be made in " << std::filesystem::temp_directory_path() << ".\n";
    return 1;
  }
  const std::filesystem::path work = pattern;
  int status = 0;
  try {
    // The table goes to standard output and progress to standard error, so the output of --json
    // can be piped on.
    Print(Measure(work), json);
  } catch (const std::exception& error) {
    std::cerr << "bench stopped: " << error.what() << std::endl;
    status = 1;
  }
  // Reached after a failure too. The log that the reasons point to goes with the folder unless
  // --keep was given.
  if (keepWork)
    std::cerr << "bench: the runs and their log are in " << work << std::endl;
  else
    std::filesystem::remove_all(work);
  return status;
}
