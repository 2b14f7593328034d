#include "app/screen_queries.h"

namespace App {

ScreenQueries& ScreenQueries::Current() {
  static auto& queries = *new ScreenQueries;
  return queries;
}

} // namespace App
