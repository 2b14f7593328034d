/*
 * Wraps one SQLite connection and sends all its statements through `Run`, which prepares, binds,
 * steps and collects rows as text. `Execute` and `Query` lock the mutex first; it is recursive
 * because work inside `Transaction` calls them while that lock is held. A failure throws, which
 * makes an enclosing transaction roll back.
 */
#include "database.h"

#include "engine/core/errors.h"

#include <sqlite3.h>

namespace Backend {

Database::Database(const std::filesystem::path& file) {
  if (sqlite3_open(file.c_str(), &connection) != SQLITE_OK) {
    // The message belongs to the connection, so it is copied before the close. The destructor does
    // not run after a throwing constructor.
    const std::string reason = connection ? sqlite3_errmsg(connection) : "out of memory";
    sqlite3_close(connection);
    throw Engine::IoError("The backend's database " + file.string() + " cannot be opened: " + reason);
  }
  sqlite3_busy_timeout(connection, 5000);
  Execute("PRAGMA journal_mode=WAL");
}

Database::~Database() {
  sqlite3_close(connection);
}

void Database::Execute(const std::string& sql, const std::vector<Value>& values) {
  const std::lock_guard lock(mutex);
  Run(sql, values);
}

std::vector<Database::Row> Database::Query(const std::string& sql, const std::vector<Value>& values) {
  const std::lock_guard lock(mutex);
  return Run(sql, values);
}

std::optional<std::string> Database::Single(const std::string& sql, const std::vector<Value>& values) {
  const auto rows = Query(sql, values);
  if (rows.empty() || rows.front().empty()) return std::nullopt;
  // A NULL in that column also gives none, just like a missing row.
  return rows.front().front();
}

std::vector<Database::Row> Database::Run(const std::string& sql, const std::vector<Value>& values) {
  sqlite3_stmt* statement = nullptr;
  // Only the first statement in `sql` is compiled, so two statements need two calls.
  if (sqlite3_prepare_v2(connection, sql.c_str(), int(sql.size()), &statement, nullptr) != SQLITE_OK) {
    throw Engine::IoError(std::string("The backend's database refused a statement: ") + sqlite3_errmsg(connection));
  }
  const auto finish = std::unique_ptr<sqlite3_stmt, decltype(&sqlite3_finalize)>(statement, sqlite3_finalize);
  for (size_t i = 0; i < values.size(); ++i) {
    // SQLite numbers its parameters from 1.
    const int index = int(i + 1);
    if (const auto* text = std::get_if<std::string>(&values[i])) {
      sqlite3_bind_text(statement, index, text->data(), int(text->size()), SQLITE_TRANSIENT);
    } else if (const auto* number = std::get_if<int64_t>(&values[i])) {
      sqlite3_bind_int64(statement, index, *number);
    } else {
      sqlite3_bind_null(statement, index);
    }
  }
  std::vector<Row> rows;
  for (;;) {
    const int step = sqlite3_step(statement);
    if (step == SQLITE_DONE) return rows;
    if (step != SQLITE_ROW) {
      throw Engine::IoError(std::string("The backend's database failed: ") + sqlite3_errmsg(connection));
    }
    Row row;
    for (int column = 0; column < sqlite3_column_count(statement); ++column) {
      if (sqlite3_column_type(statement, column) == SQLITE_NULL) {
        row.emplace_back();
      } else {
        // Numbers arrive as text too: 42 becomes "42". The byte count is asked for after the
        // conversion, whose length it gives.
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, column));
        row.emplace_back(std::string(text, size_t(sqlite3_column_bytes(statement, column))));
      }
    }
    rows.push_back(std::move(row));
  }
}

} // namespace Backend
