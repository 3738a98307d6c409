#pragma once
// Child processes for the tests that need real programs (a broker, its clients, tavlor
// itself): started with their output on a pipe read by a thread of its own, waited for with a
// deadline, and ended by the test that started them.

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace testsupport {

class ChildProcess {
 public:
  // Starts `arguments` (found on the PATH); its standard output is kept line by line, its
  // standard error goes to the test's.
  explicit ChildProcess(std::vector<std::string> arguments,
                        std::vector<std::string> environment = {}) {
    int pipe[2];
    if (::pipe2(pipe, O_CLOEXEC) != 0) return;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipe[1], STDOUT_FILENO);
    std::vector<char*> argv;
    for (std::string& argument : arguments) argv.push_back(argument.data());
    argv.push_back(nullptr);
    std::vector<std::string> variables = environment;
    for (char** variable = environ; *variable; ++variable) variables.emplace_back(*variable);
    std::vector<char*> envp;
    for (std::string& variable : variables) envp.push_back(variable.data());
    envp.push_back(nullptr);
    if (posix_spawnp(&pid_, argv[0], &actions, nullptr, argv.data(), envp.data()) != 0) pid_ = -1;
    posix_spawn_file_actions_destroy(&actions);
    ::close(pipe[1]);
    reader_ = std::thread([this, fd = pipe[0]] { Read(fd); });
  }
  ~ChildProcess() {
    Signal(SIGKILL);
    Wait();
    if (reader_.joinable()) reader_.join();
  }
  ChildProcess(const ChildProcess&) = delete;
  ChildProcess& operator=(const ChildProcess&) = delete;

  bool Started() const { return pid_ > 0; }
  void Signal(int signal) {
    if (pid_ > 0 && !waited_) ::kill(pid_, signal);
  }
  // The exit status, once it ended.
  int Wait() {
    if (pid_ > 0 && !waited_) {
      ::waitpid(pid_, &status_, 0);
      waited_ = true;
    }
    return status_;
  }
  // The lines written so far.
  std::vector<std::string> Lines() const {
    std::lock_guard lock(mutex_);
    return lines_;
  }
  // Waits until the lines satisfy `enough` or the output ends or the deadline passes.
  bool WaitForLines(const std::function<bool(const std::vector<std::string>&)>& enough,
                    std::chrono::milliseconds deadline = std::chrono::seconds(10)) {
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, deadline, [&] { return enough(lines_) || ended_; }) &&
           enough(lines_);
  }

 private:
  void Read(int fd) {
    std::string partial;
    char buffer[4096];
    for (ssize_t got; (got = ::read(fd, buffer, sizeof buffer)) != 0;) {
      if (got < 0) {
        if (errno == EINTR) continue;
        break;
      }
      partial.append(buffer, static_cast<std::size_t>(got));
      std::lock_guard lock(mutex_);
      for (std::size_t end; (end = partial.find('\n')) != std::string::npos;) {
        lines_.push_back(partial.substr(0, end));
        partial.erase(0, end + 1);
      }
      changed_.notify_all();
    }
    ::close(fd);
    std::lock_guard lock(mutex_);
    ended_ = true;
    changed_.notify_all();
  }

  pid_t pid_ = -1;
  int status_ = -1;
  bool waited_ = false;
  mutable std::mutex mutex_;
  std::condition_variable changed_;
  std::vector<std::string> lines_;
  bool ended_ = false;
  std::thread reader_;
};

// Runs a command to its end; its exit status (0 is success).
inline int RunCommand(std::vector<std::string> arguments) {
  ChildProcess child(std::move(arguments));
  if (!child.Started()) return -1;
  const int status = child.Wait();
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace testsupport
