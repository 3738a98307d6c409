/*
 * Turns an event into one line of text and back. Writing looks up the action's name, appends the
 * fields that action uses and then the dialog answers; reading cuts the line into tokens, finds
 * the action by name, splits off the answers and checks the remaining tokens against the action's
 * form. The two directions share the name tables and the quoting rules, so a change to one side's
 * form needs the same change on the other. Reading is strict: a malformed line yields no event
 * rather than a partly filled one.
 */
#include "tests/monkey/MonkeyEvent.h"

#include <array>
#include <cerrno>
#include <charconv>
#include <cstdio>
#include <string_view>

namespace monkey {

namespace {

struct ActionName {
  Action action;
  const char* name;
};

// Searched by action when writing and by name when reading, so names must stay distinct, and
// renaming one makes lines saved under the old name unreadable. A new action needs an entry here
// and a case in both switches below.
constexpr std::array<ActionName, 18> kActionNames = {{
    {Action::Entry, "entry"},
    {Action::Keys, "keys"},
    {Action::Leave, "leave"},
    {Action::Click, "click"},
    {Action::DoubleClick, "dblclick"},
    {Action::Hover, "hover"},
    {Action::Select, "select"},
    {Action::Scroll, "scroll"},
    {Action::Menu, "menu"},
    {Action::FormClick, "formclick"},
    {Action::Close, "close"},
    {Action::Tick, "tick"},
    {Action::Fire, "fire"},
    {Action::Jump, "jump"},
    {Action::SetClock, "clock"},
    {Action::Counts, "counts"},
    {Action::Fault, "fault"},
    {Action::Heal, "heal"},
}};

struct ErrorEntry {
  int error;
  const char* name;
};

constexpr std::array<ErrorEntry, 3> kErrors = {{
    {ENOSPC, "ENOSPC"},
    {EIO, "EIO"},
    {EACCES, "EACCES"},
}};

// Escaping control bytes keeps the event on one line: a newline becomes \x0A. The loop variable is
// unsigned so that byte 0xE9 compares as 233 and prints as \xE9; as a negative char it would be
// sign-extended to more digits.
std::string Quoted(const std::string& text) {
  std::string quoted = "\"";
  for (unsigned char c : text) {
    if (c == '"' || c == '\\') {
      quoted += '\\';
      quoted += static_cast<char>(c);
    } else if (c < 0x20 || c >= 0x7f) {
      // Backslash, x, two hex digits and the terminating zero: exactly five.
      char escape[5];
      std::snprintf(escape, sizeof escape, "\\x%02X", c);
      quoted += escape;
    } else {
      quoted += static_cast<char>(c);
    }
  }
  return quoted + "\"";
}

// Shortest text that reads back to the same double.
std::string Exact(double value) {
  char buffer[32];
  auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
  return std::string(buffer, result.ptr);
}

// The quoted flag keeps the text "with" or "cancel" apart from the bare keyword of the same
// spelling.
struct Token {
  std::string text;
  bool quoted = false;
};

// Bare tokens run to the next blank, and a quote inside one is an ordinary character. Quoted
// tokens may hold blanks or be empty. An unclosed quote, a backslash at the end of the line or a
// bad hex escape makes the whole line unreadable.
std::optional<std::vector<Token>> Tokens(std::string_view line) {
  std::vector<Token> tokens;
  std::size_t i = 0;
  while (i < line.size()) {
    if (line[i] == ' ' || line[i] == '\t' || line[i] == '\r') {
      ++i;
      continue;
    }
    Token token;
    if (line[i] != '"') {
      while (i < line.size() && line[i] != ' ' && line[i] != '\t' && line[i] != '\r')
        token.text += line[i++];
      tokens.push_back(std::move(token));
      continue;
    }
    token.quoted = true;
    ++i;
    bool closed = false;
    while (i < line.size()) {
      char c = line[i++];
      if (c == '"') {
        closed = true;
        break;
      }
      if (c != '\\') {
        token.text += c;
        continue;
      }
      if (i >= line.size()) return std::nullopt;
      char escaped = line[i++];
      // Any escaped character but x stands for itself, which covers \" and \\; \n therefore reads
      // as the letter n, not as a newline.
      if (escaped != 'x') {
        token.text += escaped;
        continue;
      }
      unsigned value = 0;
      // The length test comes first so that the parse stays inside the line. Exactly two hex
      // digits must be consumed: \x4G stops after the 4 and is refused, while \x41B gives A
      // followed by a plain B.
      if (i + 2 > line.size() ||
          std::from_chars(line.data() + i, line.data() + i + 2, value, 16).ptr !=
              line.data() + i + 2)
        return std::nullopt;
      token.text += static_cast<char>(value);
      i += 2;
    }
    if (!closed) return std::nullopt;
    tokens.push_back(std::move(token));
  }
  return tokens;
}

// The whole text must be a number in range for T: "12a", "" and "+5" all fail.
template <typename T>
bool Number(const std::string& text, T& value) {
  auto result = std::from_chars(text.data(), text.data() + text.size(), value);
  return result.ec == std::errc() && result.ptr == text.data() + text.size();
}

// Splits at the first dot, so a target may contain further dots but a window name can't. Both
// parts must be non-empty, and the event is untouched on failure.
bool WindowAndTarget(const std::string& text, Event& event) {
  const std::size_t dot = text.find('.');
  if (dot == std::string::npos || dot == 0 || dot + 1 == text.size()) return false;
  event.window = text.substr(0, dot);
  event.target = text.substr(dot + 1);
  return true;
}

}  // namespace

std::optional<int> ErrorNumber(const std::string& name) {
  for (const ErrorEntry& entry : kErrors)
    if (name == entry.name) return entry.error;
  return std::nullopt;
}

std::string ErrorName(int error) {
  for (const ErrorEntry& entry : kErrors)
    if (error == entry.error) return entry.name;
  return std::to_string(error);
}

std::string EventLine(const Event& event) {
  std::string line;
  for (const ActionName& entry : kActionNames)
    if (entry.action == event.action) line = entry.name;
  const std::string control = " " + event.window + "." + event.target;
  switch (event.action) {
    case Action::Entry:
    case Action::Keys:
      line += control + " " + Quoted(event.text);
      break;
    case Action::Leave:
    case Action::Click:
    case Action::DoubleClick:
    case Action::Menu:
    case Action::Fire:
      line += control;
      break;
    case Action::Hover:
      line += control + " " + Exact(event.x) + " " + Exact(event.y);
      break;
    case Action::Select:
    case Action::Scroll:
      line += control + " " + std::to_string(event.number);
      break;
    case Action::FormClick:
    case Action::Close:
      line += " " + event.window;
      break;
    case Action::Jump:
    case Action::SetClock:
      line += " " + std::to_string(event.number);
      break;
    case Action::Counts:
      line += " " + std::to_string(event.number) + " " + std::to_string(event.count);
      break;
    case Action::Fault:
      line += " " + event.operation + " " + Quoted(event.target) + " " +
              ErrorName(static_cast<int>(event.number)) + " " + std::to_string(event.count);
      break;
    case Action::Tick:
    case Action::Heal:
      break;
  }
  // An empty answer is written as "" and a cancel as the bare word, so the two stay distinct when
  // read back.
  if (!event.answers.empty()) {
    line += " with";
    for (const std::optional<std::string>& answer : event.answers)
      line += answer ? " " + Quoted(*answer) : std::string(" cancel");
  }
  return line;
}

std::optional<Event> ReadEventLine(const std::string& line) {
  std::optional<std::vector<Token>> tokens = Tokens(line);
  if (!tokens || tokens->empty()) return std::nullopt;
  std::vector<Token>& t = *tokens;
  Event event;
  bool known = false;
  for (const ActionName& entry : kActionNames) {
    if (!t[0].quoted && t[0].text == entry.name) {
      event.action = entry.action;
      known = true;
    }
  }
  if (!known) return std::nullopt;
  // The answers, after "with", are the same for every action.
  std::size_t end = t.size();
  // Only a bare "with" starts the answers; in an entry whose text is "with", the quoted token is
  // passed over. Everything after it must be a quoted text or a bare cancel.
  for (std::size_t i = 1; i < t.size(); ++i) {
    if (t[i].quoted || t[i].text != "with") continue;
    end = i;
    for (std::size_t j = i + 1; j < t.size(); ++j) {
      if (t[j].quoted)
        event.answers.emplace_back(t[j].text);
      else if (t[j].text == "cancel")
        event.answers.emplace_back(std::nullopt);
      else
        return std::nullopt;
    }
    break;
  }
  // Tokens before the answers, action name included. Each case tests n before it indexes t,
  // relying on && to stop early, and demands an exact count so that surplus words are refused.
  const std::size_t n = end;
  auto control = [&] { return n >= 2 && !t[1].quoted && WindowAndTarget(t[1].text, event); };
  bool ok = false;
  switch (event.action) {
    case Action::Entry:
    case Action::Keys:
      ok = n == 3 && control() && t[2].quoted;
      if (ok) event.text = t[2].text;
      break;
    case Action::Leave:
    case Action::Click:
    case Action::DoubleClick:
    case Action::Menu:
    case Action::Fire:
      ok = n == 2 && control();
      break;
    case Action::Hover:
      ok = n == 4 && control() && Number(t[2].text, event.x) && Number(t[3].text, event.y);
      break;
    case Action::Select:
    case Action::Scroll:
      ok = n == 3 && control() && Number(t[2].text, event.number);
      break;
    case Action::FormClick:
    case Action::Close:
      ok = n == 2 && !t[1].quoted;
      if (ok) event.window = t[1].text;
      break;
    case Action::Jump:
    case Action::SetClock:
      ok = n == 2 && Number(t[1].text, event.number);
      break;
    case Action::Counts:
      ok = n == 3 && Number(t[1].text, event.number) && Number(t[2].text, event.count);
      break;
    case Action::Fault: {
      // With the wrong token count or an unknown error name this stays empty, and the test below
      // then stops before touching t[2] or t[4]. For fault Write "adcx.log" ENOSPC 3, n is 5, t[3]
      // gives the error and t[4] the count 3.
      std::optional<int> error = n == 5 ? ErrorNumber(t[3].text) : std::nullopt;
      ok = error && t[2].quoted && Number(t[4].text, event.count);
      if (ok) {
        event.operation = t[1].text;
        event.target = t[2].text;
        event.number = *error;
      }
      break;
    }
    case Action::Tick:
    case Action::Heal:
      ok = n == 1;
      break;
  }
  if (!ok) return std::nullopt;
  return event;
}

}  // namespace monkey
