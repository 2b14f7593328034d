#pragma once

/// Makes the character and avatar components known to content.
void RegisterCharacterTypes();
