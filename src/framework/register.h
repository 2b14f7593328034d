#pragma once

namespace Quillbrook {

/// Registers the framework's component types.
void RegisterFrameworkTypes();

} // namespace Quillbrook
