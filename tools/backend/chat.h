#pragma once

#include "database.h"

#include <filesystem>
#include <string>

namespace Backend {

/// Sends an admin message into the user's channel of custom type "notifications", as the backend's pushes to the
/// game's store travel: the message's custom type names the topic and its text is JSON.
void PushAdminMessage(Database& database, const std::string& uid, const std::string& customType,
                      const std::string& text);

/// The key that the admin route asks for, made on first use in the data folder.
std::string AdminKey(const std::filesystem::path& dataDir);

} // namespace Backend
