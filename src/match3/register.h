#pragma once

/// Registers the component types of the level engine: the board, its pieces, pools, effects and sounds.
void RegisterMatch3Types();
