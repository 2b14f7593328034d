#pragma once

#include "backend.h"
#include "database.h"

#include <functional>
#include <map>
#include <optional>
#include <string>

namespace Backend {

/// One call as the routes see it.
struct Call {
  Engine::Json body;                        ///< the JSON object of the body; empty for a body-less call
  std::optional<std::string> uid;           ///< the caller, once the token has been checked
  std::map<std::string, std::string> query; ///< query parameters, and the fields of a posted form
  std::string match;                        ///< the path's variable part, where the route has one
};

/// What the routes share.
struct Context {
  Database& database;
  std::string baseUrl;
  std::filesystem::path mails;
  std::filesystem::path events;
  ActionRunner& actions;
  std::chrono::seconds resetLinkLifetime; ///< how long a password-reset link works
};

struct Route {
  std::string method; ///< "POST" or "GET"
  std::string path;   ///< a pattern for a route with a variable part
  bool actsForUser;   ///< needs a valid session token
  std::function<Engine::Json(Context&, Call&)> handle;
  /// For a person, not a client: the content type of the text that the route answers. A body posted to it is a form;
  /// its errors are plain text.
  std::string pageType = {};
};

std::vector<Route> AccountRoutes();
std::vector<Route> ServiceRoutes();
std::vector<Route> CrashRoutes();
std::vector<Route> StorageRoutes();
std::vector<Route> ChatRoutes();

/// Creates the tables that are missing.
void CreateTables(Database& database);

// Helpers of the routes.

/// A text member of the body; `required` ones answer 400 InvalidInputException when absent.
std::optional<std::string> Text(const Call& call, const char* member, bool required = false);
std::string RandomHex(size_t bytes);
std::string Sha256Hex(std::string_view text);
std::string UtcText(); ///< "2026-12-28T23:47:21Z"

} // namespace Backend
