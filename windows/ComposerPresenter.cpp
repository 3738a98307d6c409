/*
 * Words the captions, the question and the help line of the Masterfile composer. The functions
 * work on the results handed to them and touch neither windows nor files. Lists of names are cut
 * to a fixed length by a shared helper, so a full directory cannot flood the message.
 */
#include "windows/ComposerPresenter.h"

namespace windows {

std::string_view ActivateCaption(logging::ActivateAction action) {
  switch (action) {
    case logging::ActivateAction::Initial:
      return "Activate Initial ";
    case logging::ActivateAction::NewStarttime:
      return "New Starttime";
    case logging::ActivateAction::Hidden:
      break;
  }
  return "";
}

std::string_view AddCaption(bool shown) { return shown ? "Add to Master" : ""; }

namespace {

// The most names a question or a help line lists; the rest are counted.
constexpr std::size_t kNamesShown = 5;

// One takes the singular and all else the plural: "1 line", "0 lines", "2 lines".
std::string Count(std::int64_t count, std::string_view one, std::string_view many) {
  return std::to_string(count) + " " + std::string(count == 1 ? one : many);
}

// Seven names give the first five, separated by commas, and " and 2 more"; an empty list gives an
// empty text.
std::string Names(const std::vector<std::string>& names) {
  std::string text;
  for (std::size_t i = 0; i < names.size() && i < kNamesShown; ++i)
    text += (i == 0 ? "" : ", ") + names[i];
  if (names.size() > kNamesShown)
    text += " and " + std::to_string(names.size() - kNamesShown) + " more";
  return text;
}

}  // namespace

std::string FinishedRunQuestion(const logging::FinishedRun& run, const std::string& directory,
                                const std::string& archive) {
  // Two log files with 340 lines, one of them unreadable, and a foreign a.txt read: "holds 2 log
  // files of an earlier run (340 lines; 1 could not be read) and 1 other file (a.txt)."
  std::string text = "The log directory " + directory + " holds ";
  if (run.files.empty()) {
    text += "no log file of an earlier run";
  } else {
    text += Count(static_cast<std::int64_t>(run.files.size()), "log file", "log files") +
            " of an earlier run (" + Count(run.lines, "line", "lines");
    if (run.unreadable > 0) text += "; " + std::to_string(run.unreadable) + " could not be read";
    text += ")";
  }
  if (!run.others.empty())
    text += " and " +
            Count(static_cast<std::int64_t>(run.others.size()), "other file", "other files") +
            " (" + Names(run.others) + ")";
  return text + ".\nMove them to " + archive + " and start a new Masterfile?";
}

std::string ActivateHelp(const logging::ActivateResult& result, const std::string& directory) {
  const bool failed = result.kind == logging::ActivateResult::Kind::Failed;
  std::string help;
  // The archive is named here on success alone; after a failure the part below names it, together
  // with what did and did not get there.
  if (!failed && !result.archiveFolder.empty())
    help = "The earlier run's log files are in " + result.archiveFolder + ".";
  // The line break goes in just when some text stands before it, so the help never starts with an
  // empty line.
  if (result.helpText) help += (help.empty() ? "" : "\n") + *result.helpText;
  if (failed && !result.notArchived.empty()) {
    // A move that stopped half way: say where each file is now.
    std::string where = result.archived.empty()
                            ? "Nothing was moved"
                            : "Moved to " + result.archiveFolder + ": " + Names(result.archived);
    where += "; still in " + directory + ": " + Names(result.notArchived) + ".";
    help += (help.empty() ? "" : "\n") + where;
  }
  return help;
}

}  // namespace windows
