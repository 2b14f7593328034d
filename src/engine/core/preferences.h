#pragma once

#include <string>

/// Small values that outlast a run, kept in "preferences.json" in the data folder. A key that holds another type reads
/// as the fallback. Safe on any thread.
namespace Engine::Preferences {

bool HasKey(const std::string& key);
int GetInt(const std::string& key, int fallback = 0);
std::string GetString(const std::string& key, const std::string& fallback = {});

void SetInt(const std::string& key, int value);
void SetString(const std::string& key, const std::string& value);
void DeleteKey(const std::string& key);
void DeleteAll();

/// Writes the file if anything changed. The loop does so after every frame, on pausing and on quitting.
void Save();

/// Saves, and forgets the values, so that the next use reads the file again.
void Close();

} // namespace Engine::Preferences
