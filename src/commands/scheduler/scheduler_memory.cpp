/*
 * Holds the scheduler's in-memory state for an AppState: a replaceable clock, a wake-up counter
 * and the finished runs not yet stored. Every function first gets the one SchedulerMemory through
 * scheduler_memory, then takes its mutex for the shared fields. A waiting thread reads the signal
 * count, looks for work, and then waits with that count.
 */
#include "commands/scheduler/scheduler_memory.h"

#include <algorithm>
#include <memory>
#include <utility>

namespace emberkeep {

SchedulerMemory& scheduler_memory(AppState& state) {
  // The slot's lock covers both the check and the creation, so two first callers get the same
  // object. The reference stays valid after unlocking because the state keeps the shared pointer.
  const auto slot = state.scheduler_memory.lock();
  if (!*slot) *slot = std::make_shared<SchedulerMemory>();
  return **slot;
}

Instant scheduler_now(AppState& state) {
  SchedulerMemory& memory = scheduler_memory(state);
  std::function<Instant()> clock;
  {
    // The clock is copied out and called after unlocking, since a clock that used this memory
    // would otherwise deadlock on the non-recursive mutex.
    const std::scoped_lock lock(memory.mutex);
    clock = memory.clock;
  }
  return clock ? clock() : current_instant();
}

void set_scheduler_clock(AppState& state, std::function<Instant()> clock) {
  SchedulerMemory& memory = scheduler_memory(state);
  const std::scoped_lock lock(memory.mutex);
  memory.clock = std::move(clock);
}

void signal_scheduler(AppState& state) {
  SchedulerMemory& memory = scheduler_memory(state);
  {
    // Counting under the mutex keeps a signal from slipping between a waiter's check and its
    // sleep.
    const std::scoped_lock lock(memory.mutex);
    ++memory.signals;
  }
  memory.woken.notify_all();
}

uint64_t scheduler_signal_count(AppState& state) {
  SchedulerMemory& memory = scheduler_memory(state);
  const std::scoped_lock lock(memory.mutex);
  return memory.signals;
}

void wait_for_scheduler_signal(AppState& state, uint64_t seen, std::chrono::nanoseconds limit) {
  SchedulerMemory& memory = scheduler_memory(state);
  std::unique_lock lock(memory.mutex);
  // Comparing counts catches a signal sent before the wait began: with 5 seen and the count now 6,
  // this returns at once. Spurious wake-ups go back to waiting.
  memory.woken.wait_for(lock, limit, [&] { return memory.signals != seen; });
}

void remember_unsaved_finish(AppState& state, FinishPlan plan) {
  SchedulerMemory& memory = scheduler_memory(state);
  const std::scoped_lock lock(memory.mutex);
  memory.unsaved.push_back(std::move(plan));
}

std::vector<FinishPlan> unsaved_finishes(AppState& state) {
  SchedulerMemory& memory = scheduler_memory(state);
  const std::scoped_lock lock(memory.mutex);
  // Being a copy, the list can be walked while forget_unsaved_finish takes the mutex and erases
  // from the original.
  return memory.unsaved;
}

bool has_unsaved_finishes(AppState& state) {
  SchedulerMemory& memory = scheduler_memory(state);
  const std::scoped_lock lock(memory.mutex);
  return !memory.unsaved.empty();
}

void forget_unsaved_finish(AppState& state, const std::string& record_id) {
  SchedulerMemory& memory = scheduler_memory(state);
  const std::scoped_lock lock(memory.mutex);
  // An id that is not kept changes nothing.
  std::erase_if(memory.unsaved, [&](const FinishPlan& plan) { return plan.record.id == record_id; });
}

bool has_unsaved_finish(AppState& state, const std::string& schedule_id, const Instant& due) {
  SchedulerMemory& memory = scheduler_memory(state);
  const std::scoped_lock lock(memory.mutex);
  // A finish for 09:00 that advances the schedule answers true for 09:00 and false for 10:00; the
  // due time must match exactly.
  return std::ranges::any_of(memory.unsaved, [&](const FinishPlan& plan) {
    // A run that leaves the schedule's time as it was does not stand for its due run.
    const bool moves_schedule = plan.advance_schedule || plan.delayed_until.has_value();
    return moves_schedule && plan.entry.id == schedule_id && plan.record.scheduled_for_utc == due;
  });
}

}  // namespace emberkeep
