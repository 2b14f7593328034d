/*
 * Listens to step queues and draws what they are doing over the screen. Observe records a queue
 * and subscribes two handlers, which just store the reported events. The text is rebuilt from
 * those stores in every GUI pass, so the duration of a running step grows without new events. The
 * list of queues sets what is shown and in which order, and two maps keyed by queue hold its
 * latest state event and the steps of its current run; Unobserve clears all three.
 */
#include "debug/overlays/execution_debug_gui.h"

#include "engine/core/clock.h"
#include "engine/core/enum_names.h"
#include "engine/core/format.h"
#include "engine/core/screen.h"
#include "engine/core/type_name.h"
#include "engine/gui/gui.h"

#include <chrono>
#include <cmath>

namespace {

/// Whole milliseconds between two times, cut toward zero.
long long Milliseconds(Engine::Clock::TimePoint from, Engine::Clock::TimePoint to) {
  return std::chrono::duration_cast<std::chrono::milliseconds>(to - from).count();
}

} // namespace

void ExecutionDebugGUI::OnCreate() {
  // The optional list is read once, here; a queue that appears later has to be passed to Observe.
  if (!ExecutionStepQueues) return;
  for (const Engine::Ref<Queue>& queue : *ExecutionStepQueues)
    Observe(queue);
}

void ExecutionDebugGUI::Observe(Engine::Ref<Queue> queue) {
  // A second subscription to the same queue would record each of its running steps twice.
  if (!queue || std::ranges::find(_executionStepQueues, queue) != _executionStepQueues.end()) return;
  _executionStepQueues.push_back(queue);
  queue->StepQueueStateChanged.Add(this, &ExecutionDebugGUI::QueueStateChanged);
  queue->StepStateChanged.Add(this, &ExecutionDebugGUI::StepStateChanged);
  _stepEventArgs[queue] = {};
}

void ExecutionDebugGUI::Unobserve(Engine::Ref<Queue> queue) {
  const auto found = std::ranges::find(_executionStepQueues, queue);
  if (found == _executionStepQueues.end()) return;
  _stepEventArgs.erase(queue);
  // A destroyed queue has no events left to unsubscribe from, but its entries in the list and the
  // maps still have to go.
  if (Queue* live = queue.Get()) {
    live->StepQueueStateChanged.Remove(this, &ExecutionDebugGUI::QueueStateChanged);
    live->StepStateChanged.Remove(this, &ExecutionDebugGUI::StepStateChanged);
  }
  _executionStepQueues.erase(found);
  _latestManagerEventArgs.erase(queue);
}

void ExecutionDebugGUI::QueueStateChanged(Queue& sender, const QueueArgs& args) {
  const Engine::Ref<Queue> queue(&sender);
  // Only the newest event is kept; its time tells UpdateDisplayText how long ago the queue
  // finished.
  _latestManagerEventArgs.insert_or_assign(queue, args);
  // A new run drops the steps of the previous one, which stay available until then.
  if (args.State == Queue::State::Running) _stepEventArgs[queue].clear();
}

void ExecutionDebugGUI::StepStateChanged(Queue& sender, const StepArgs& args) {
  std::vector<StepArgs>& events = _stepEventArgs[Engine::Ref<Queue>(&sender)];
  // A step that leaves the Executing state replaces its own entry, so it is not listed as both
  // running and finished. After "A executing, B executing, A finished" the list holds B, then A.
  if (args.StepState != StepArgs::State::Executing) {
    // The search runs from the back to find the newest entry of a step that was reported more than
    // once.
    const auto same = std::find_if(events.rbegin(), events.rend(),
                                   [&](const StepArgs& entry) { return entry.ExecutionStep == args.ExecutionStep; });
    // The base of a reverse iterator lies one past its element, so it is advanced first: for a
    // match at index 2, base() gives 3 and this expression gives 2.
    if (same != events.rend()) events.erase(std::next(same).base());
  }
  events.push_back(args);
}

std::string ExecutionDebugGUI::StepLine(const StepArgs& args) const {
  const bool running = args.StepState == StepArgs::State::Executing;
  // A running step has no finish time yet, so it is measured up to now.
  const long long ms = Milliseconds(args.StartTime, running ? Engine::Clock::Now() : args.FinishTime);
  // Seconds are cut, not rounded: 999 gives "999ms" and 1999 gives "1s".
  const std::string duration = ms < 1000 ? Engine::Format("{0}ms", ms) : Engine::Format("{0}s", ms / 1000);
  const std::string thread =
      args.ExecutionThread == 1 ? std::string("MainThread") : Engine::Format("BG Thread {0}", args.ExecutionThread);
  const Quillbrook::Util::ExecutionStep* step = args.ExecutionStep.Get();
  // typeid on the dereferenced pointer names the step's actual class, which needs a live object;
  // an entry can outlast its step.
  const std::string type = step ? Engine::FullTypeName(typeid(*step)) : std::string("(destroyed)");
  return Engine::Format("[{0}] {1} {2} - {3} \n", Engine::EnumName(args.StepState), type, duration, thread);
}

void ExecutionDebugGUI::UpdateDisplayText() {
  _displayText.clear();
  const Engine::Clock::TimePoint now = Engine::Clock::Now();
  for (const Engine::Ref<Queue>& queue : _executionStepQueues) {
    if (!_displayText.empty()) _displayText += "\n";
    const Queue* live = queue.Get();
    // A queue that never ran has nothing to tell, and would cover every development run.
    if (!live || !live->LatestStartExecutionArgs) continue;
    // A finished queue is listed only while its finish event is recent: with a setting of 1, an
    // age of 1000 ms still shows and 1001 ms does not.
    if (live->CurrentState() == Queue::State::Finished) {
      const auto latest = _latestManagerEventArgs.find(queue);
      if (latest == _latestManagerEventArgs.end() || latest->second.State != Queue::State::Finished ||
          Milliseconds(latest->second.Time, now) > SecondsToDisplayAfterFinishedExecution * 1000LL) {
        continue;
      }
    }
    _displayText += Engine::Format("[{0}] EXECUTION QUEUE: {1}\n", Engine::EnumName(live->CurrentState()),
                                   live->LatestStartExecutionArgs->Name);
    // These pointers lead into the stored entries, which the handlers may move, so they must not
    // be kept beyond this pass.
    std::vector<const StepArgs*> running;
    std::vector<const StepArgs*> longest;
    for (const StepArgs& entry : _stepEventArgs[queue]) {
      if (entry.StepState == StepArgs::State::Executing) {
        running.push_back(&entry);
        continue;
      }
      const long long duration = Milliseconds(entry.StartTime, entry.FinishTime);
      // The list stays sorted from longest to shortest, and of equal durations the earlier entry
      // comes first. With a limit of 4 and 90, 50, 40, 20 in the list, a new 60 goes in at
      // position 1 and the 20 is cut off below.
      for (int position = 0; position < MaxLongestStepsToDisplay; ++position) {
        if (position == static_cast<int>(longest.size())) {
          longest.push_back(&entry);
          break;
        }
        if (longest[position] == &entry) break;
        if (Milliseconds(longest[position]->StartTime, longest[position]->FinishTime) < duration) {
          longest.insert(longest.begin() + position, &entry);
          break;
        }
      }
      // An insertion can leave the list one too long. A limit of zero or less keeps it empty, and
      // max stops a negative limit from turning into a huge size.
      if (static_cast<int>(longest.size()) > std::max(0, MaxLongestStepsToDisplay)) {
        longest.resize(std::max(0, MaxLongestStepsToDisplay));
      }
    }
    if (!longest.empty()) {
      _displayText += "\nLONGEST STEPS:\n";
      for (const StepArgs* entry : longest)
        _displayText += StepLine(*entry);
    }
    if (!running.empty()) {
      _displayText += "\nRUNNING STEPS:\n";
      for (const StepArgs* entry : running)
        _displayText += StepLine(*entry);
    }
  }
}

void ExecutionDebugGUI::OnGui() {
  UpdateDisplayText();
  if (_displayText.empty()) return;
  const int width = Engine::Screen::Width();
  const int height = Engine::Screen::Height();
  // The area keeps a margin of 50 pixels on every side, hence 100 off each dimension.
  const Engine::Rect area{{50, 50}, {float(width - 100), float(height - 100)}};
  Engine::Gui::Box(area, {});
  Engine::GuiStyle style;
  style.wordWrap = true;
  style.normal.textColor = {0, 1, 0, 1};
  // The division is done in float, so 1920 by 1080 gives 43.2, cut to 43; whole-number division
  // would give 40.
  style.fontSize = static_cast<int>(std::trunc(float(std::min(width, height)) / 500 * 20));
  Engine::Gui::Label(area, _displayText, style);
}
