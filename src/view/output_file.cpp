// The viewer's output file, walked to, locked, checked and replaced as the
// install replaces the news.
#include "view/output_file.h"

#include "platform/run/fatal.h"
#include "platform/files/locked_update.h"
#include "view/view_note.h"

namespace yarchrn {

namespace {

// A problem as one part of the viewer's line: the system's text, then why.
Problem Worded(const Problem& problem) {
  return {problem.reason.empty() ? problem.message : problem.message + ": " + problem.reason, problem.file};
}

}  // namespace

Problem WriteOutputFile(const std::string& name, const TextSource& source, const FillFile& fill) {
  LockedUpdate update(UpdatePolicy{.targets = {{.name = name, .what = "the output", .nullDeviceInPlace = true}},
                                   .waitSeconds = LockWaitSeconds(),
                                   .othersDo = "storing news",
                                   .onWait = ViewNote,
                                   .onRemoved = ViewNote,
                                   .onNote = ViewNote});
  const HoldResult held = update.Hold();
  switch (held.end) {
    case HoldEnd::Held:
      break;
    case HoldEnd::Refused:
      if (held.refusal == ReadRefusal::Directory || held.refusal == ReadRefusal::NotAFile) return {"not a regular file"};
      return Worded(held.problem);
    case HoldEnd::Unusable:
      return {"cannot lock its directory: " + ReportOf(held.problem)};
    case HoldEnd::Busy:
      return {"another run still writes in " + held.busy + " after " + std::to_string(LockWaitSeconds()) +
              " s; nothing was changed, try again later"};
    case HoldEnd::KeptMoving:
      return {"its name kept leading to other directories; nothing was changed"};
    case HoldEnd::KeptPlanted:
      return {"lock files that no run could hold kept appearing; nothing was changed"};
  }
  if (struct stat info{}; source.Info(&info)) {
    if (std::string same = update.SameFileRefusal(0, info, "the input file"); !same.empty()) return {std::move(same)};
  }
  return Worded(update.Commit(0, fill));
}

}  // namespace yarchrn
