#pragma once

#include "engine/core/scope_exit.h"

#include <cstdint>
#include <filesystem>
#include <mutex>
#include <optional>
#include <string>
#include <variant>
#include <vector>

struct sqlite3;

namespace Backend {

/// The backend's SQLite file. Values are always bound, never spliced into the SQL. Safe on any thread: one statement
/// runs at a time.
class Database {
public:
  using Value = std::variant<std::nullptr_t, std::string, int64_t>;
  using Row = std::vector<std::optional<std::string>>;

  explicit Database(const std::filesystem::path& file);
  Database(const Database&) = delete;
  ~Database();

  void Execute(const std::string& sql, const std::vector<Value>& values = {});
  std::vector<Row> Query(const std::string& sql, const std::vector<Value>& values = {});
  /// The first column of the first row, if there is one.
  std::optional<std::string> Single(const std::string& sql, const std::vector<Value>& values = {});

  /// Runs `work` as one transaction. Inside another one it joins that: it lands with it or not at all.
  template <class Work>
  auto Transaction(Work work) {
    const std::lock_guard lock(mutex);
    if (inTransaction) return work();
    inTransaction = true;
    const Engine::ScopeExit leave([this] { inTransaction = false; });
    Run("BEGIN IMMEDIATE", {});
    try {
      if constexpr (std::is_void_v<decltype(work())>) {
        work();
        Run("COMMIT", {});
      } else {
        auto result = work();
        Run("COMMIT", {});
        return result;
      }
    } catch (...) {
      Run("ROLLBACK", {});
      throw;
    }
  }

private:
  std::vector<Row> Run(const std::string& sql, const std::vector<Value>& values);

  std::recursive_mutex mutex;
  bool inTransaction = false; ///< under `mutex`
  sqlite3* connection = nullptr;
};

} // namespace Backend
