#pragma once

namespace App {

/// Registers the component types of every folder, so that content can name them.
void RegisterAllTypes();

} // namespace App
