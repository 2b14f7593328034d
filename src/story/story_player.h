#pragma once

/// Plays the story scripts.
class StoryPlayer {
public:
  enum class StoryState { JustStarted = 0, IsCompleted = 1 };
};
