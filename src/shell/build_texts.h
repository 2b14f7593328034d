#pragma once

#include <string>

namespace Quillbrook::Util {

/// The commit the game was built from.
namespace GitUtil {

/// The text resource "git" when it is exactly 40 characters long; otherwise logs an error and gives "".
std::string GitHash();

} // namespace GitUtil

/// The licences of the libraries the game is built on.
namespace LicensesUtil {

/// The text resource "QB_LICENSES"; otherwise logs an error and gives "".
std::string BundleLicenses();

} // namespace LicensesUtil

} // namespace Quillbrook::Util
