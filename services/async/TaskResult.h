// The outcome of an asynchronous service call, as its continuation sees it:
// still running, completed, faulted (with the errors that caused it,
// flattened) or cancelled.
#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace services {

enum class TaskStatus { Running, Completed, Faulted, Canceled };

struct TaskError {
  std::string message;
  // Set when the error comes from the push messaging service: its error code.
  std::optional<int> pushErrorCode;
};

struct TaskResult {
  TaskStatus status = TaskStatus::Completed;
  std::vector<TaskError> errors;  // the inner errors of a faulted task

  static TaskResult Completed() { return {}; }
  static TaskResult Canceled() { return {TaskStatus::Canceled, {}}; }
  static TaskResult Faulted(TaskError error) { return {TaskStatus::Faulted, {std::move(error)}}; }
  static TaskResult Faulted(std::string message) { return Faulted(TaskError{std::move(message), std::nullopt}); }

  bool IsCompleted() const { return status == TaskStatus::Completed; }
  bool IsFaulted() const { return status == TaskStatus::Faulted; }
  bool IsCanceled() const { return status == TaskStatus::Canceled; }
};

}  // namespace services
