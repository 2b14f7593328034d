#pragma once

#include "engine/core/json.h"

#include <map>
#include <string>

/// The story bundle made from the CSV tables, given by table name: the content build ships it as "story_bundle", so
/// that both loaders of the registry read one content. Throws the errors of the tables.
Engine::Json StoryBundleFromCsv(const std::map<std::string, std::string>& textsByTable);
