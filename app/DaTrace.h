#pragma once
// --trace-da: every DA write as it is made, one line "CHANNEL VOLTS" appended to a file, so that
// a test or a bench sees what the card was told, also by a process that was killed.

#include <string>

namespace app {

class DaTrace {
 public:
  // Starts the file afresh; Error() says why it could not be opened.
  explicit DaTrace(const std::string& path);
  ~DaTrace();
  DaTrace(const DaTrace&) = delete;
  DaTrace& operator=(const DaTrace&) = delete;

  const std::string& Error() const { return error_; }
  // One write a line, unsynced: the trace never holds up the output it records. A failed write
  // is lost, never a reason to stop.
  void Append(int channel, double volts);

 private:
  int descriptor_ = -1;  // -1 when the file could not be opened
  std::string error_;
};

}  // namespace app
