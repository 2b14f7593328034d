#pragma once

/// One task of the town.
class PlayerTask {
public:
  enum class TaskState { Ready = 0, Queued = 1, PendingFinished = 2, Finished = 3 };
};

/// A set of tasks that the goals menu shows together.
class PlayerTaskSet {
public:
  enum class TaskSetState { Ready = 0, Finished = 1 };
};
