// How a run ends. A fatal condition throws FatalError; the usage screen, the
// editor's abort and the end of storing throw RunEnd. Only main catches them.
#pragma once
#include <stdexcept>
#include <string>

#include "platform/run/problem.h"

namespace yarchrn {

// Where a fatal condition arose, in a sysop's words: the file as the run
// resolved it (an absolute path) and the step ("while saving the old news to
// Nws.Tmp"). Either may be empty.
struct FatalPlace {
  std::string file;
  std::string step;
};

class FatalError : public std::runtime_error {
 public:
  // A place without a step takes the innermost FatalStep's step, and its
  // file when the place names none.
  FatalError(std::string message, std::string where, FatalPlace place = {});
  const std::string& Message() const { return message_; }  // the system's own text
  // The procedure that raised it: for tests and debugging, never shown.
  const std::string& Where() const { return where_; }
  const std::string& File() const { return place_.file; }
  const std::string& Step() const { return place_.step; }
  // The one line a sysop reads: the condition first, then the file (unless
  // the step names it), then the step; the names as they are: whoever
  // shows the line escapes it (platform/codes/escape.h), so that a name cannot act on
  // the terminal that shows the report.
  // "Disk full: /srv/bbs/work/Nws.Tmp, while saving the old news to Nws.Tmp"
  std::string Report() const;

 private:
  std::string message_;
  std::string where_;
  FatalPlace place_;
};

// Names the step, and the file it works on, for every fatal condition raised
// while it lives: the platform raises the condition, the caller knows what the
// sysop asked for. Steps nest; the innermost one counts.
class FatalStep {
 public:
  explicit FatalStep(std::string step, std::string file = {});
  ~FatalStep();
  FatalStep(const FatalStep&) = delete;
  FatalStep& operator=(const FatalStep&) = delete;

 private:
  friend class FatalError;
  FatalPlace place_;
  const FatalStep* outer_;
};

struct RunEnd {
  int status;
  // Why the run gave up, for the line on standard error after the usage
  // screen ("no -C option"), as EndRun got it (the line escapes it); empty
  // after a normal end or an abort.
  std::string reason = {};
};

// The one line of a report (FatalError::Report) of a problem the run does
// not end with: its reason stands where the step would.
std::string ReportOf(const Problem& problem);

[[noreturn]] void Fatal(const std::string& message, const std::string& where, FatalPlace place = {});
[[noreturn]] void EndRun(int status, std::string reason = {});

}  // namespace yarchrn
