// The Modbus card through libmodbus against a pymodbus server on loopback that is stopped and
// started again while the card runs.

#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <bit>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "acquisition/BackgroundCard.h"
#include "acquisition/CardBackends.h"
#include "acquisition/ModbusCard.h"
#include "core/Event.h"
#include "portio/LibModbus.h"

// Runs the card over real TCP requests: a child process serves registers and adds the writes it
// takes to a file, which the tests compare with what they asked of the card. The child reports its
// port through a second file, and the constructor waits for that, so the port is known before a
// card is opened. The tests empty a scratch directory of their own first, so no write of an
// earlier run is counted. One replaces the child while the card lives, one reads a register map of
// mixed types, and one freezes the child under a BackgroundCard.
extern char** environ;

namespace {

namespace fs = std::filesystem;

std::string ReadAll(const fs::path& path) {
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// modbus_server.py as a child process, stopped when it goes.
class Server {
 public:
  // `registers` are further arguments: "--inputs", "1,2", "--holding", "0,0,4".
  Server(const fs::path& base, int port, std::vector<std::string> registers = {})
      : portFile_(base / "port"), writes_(base / "writes") {
    // A port file left by an earlier server in the same directory would end the wait below at
    // once, with the old process's port. The writes file stays: a server started again adds to it,
    // so the restart test sees the writes to both.
    fs::remove(portFile_);
    std::vector<std::string> arguments = {
        TAVLOR_PYTHON, TAVLOR_MODBUS_SERVER, "--port-file", portFile_.string(),
        "--writes",    writes_.string(),     "--port",      std::to_string(port)};
    arguments.insert(arguments.end(), registers.begin(), registers.end());
    std::vector<char*> argv;
    // The pointers lead into the strings of `arguments`, so that vector has to be complete by now
    // and stay unchanged until the spawn returns. The null pointer after the last one ends the
    // list, as posix_spawn requires.
    for (std::string& argument : arguments) argv.push_back(argument.data());
    argv.push_back(nullptr);
    // posix_spawn returns an error number and may leave the pid unspecified on failure; 0 stands
    // for "no child" in the rest of the class.
    if (posix_spawn(&pid_, TAVLOR_PYTHON, nullptr, nullptr, argv.data(), environ) != 0) pid_ = 0;
    // 200 waits of 25 ms, so about 5 s at most, and none after a failed spawn. If the file does
    // not come, port_ stays 0, which the tests check before they open a card.
    for (int i = 0; i < 200 && pid_ && !fs::exists(portFile_); ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(25));
    if (fs::exists(portFile_)) port_ = std::stoi(ReadAll(portFile_));
  }
  ~Server() { Stop(); }
  // A copy would hold the same pid and stop the same child a second time.
  Server(const Server&) = delete;
  Server& operator=(const Server&) = delete;
  // Freezes the server or lets it go on: its connection stays open, it answers nothing meanwhile.
  void Freeze(bool frozen) {
    // kill with pid 0 signals the caller's whole process group, so without the check a missing
    // child would freeze the test itself.
    if (pid_ != 0) kill(pid_, frozen ? SIGSTOP : SIGCONT);
  }
  void Stop() {
    if (pid_ == 0) return;
    kill(pid_, SIGTERM);
    // Waits until the child has ended, so its port can be taken by the next server. The 0 after it
    // makes a further Stop, such as the destructor's, do nothing.
    waitpid(pid_, nullptr, 0);
    pid_ = 0;
  }
  int Port() const { return port_; }
  std::string Writes() const { return ReadAll(writes_); }

 private:
  fs::path portFile_;
  fs::path writes_;
  pid_t pid_ = 0;
  int port_ = 0;
};

TEST(ModbusServer, AServerStoppedAndStartedAgainIsAFaultToldOnceAndItsRecovery) {
  const fs::path base = fs::path(TAVLOR_SCRATCH) / "restart";
  fs::remove_all(base);
  fs::create_directories(base);
  auto server = std::make_unique<Server>(base, 0);
  const int port = server->Port();
  ASSERT_NE(port, 0) << "the server did not start";

  const std::string url = "modbus:tcp://127.0.0.1:" + std::to_string(port) + "?timeout=300";
  const acquisition::CardChoice choice = acquisition::ChooseCard(url);
  ASSERT_TRUE(choice.backend) << choice.error;
  acquisition::OpenedCard opened = choice.backend->open({choice.argument, "", {}, {}});
  ASSERT_TRUE(opened.card) << opened.error;
  acquisition::Card& card = *opened.card;
  std::vector<std::string> notices;
  const core::Connection told =
      card.onNotice.Connect([&](const std::string& text) { notices.push_back(text); });
  const acquisition::CardProfile& s14 = *acquisition::FindCardProfile("S14");

  card.Write(0, 2.5, s14);
  EXPECT_EQ(card.Sweep(s14)[1], 8192);
  server->Stop();
  // The fault lasts over three sweeps and a write, yet a single notice is expected after them: the
  // card tells the change, not each failed attempt.
  for (int tick = 0; tick < 3; ++tick) {
    EXPECT_EQ(card.Sweep(s14)[1], 8192) << "the last value stands";
    EXPECT_FALSE(card.InputsRead());
  }
  card.Write(0, 3, s14);
  ASSERT_EQ(notices.size(), 1u);
  EXPECT_EQ(notices[0].rfind("Card 127.0.0.1:" + std::to_string(port) + ": ", 0), 0u) << notices[0];
  EXPECT_NE(notices[0].find("tried again every tick"), std::string::npos) << notices[0];

  // The new server is built before the old object is destroyed, which works because the old one
  // was stopped above and has given up the port. It asks for the same port since the card keeps
  // its endpoint.
  server = std::make_unique<Server>(base, port);
  ASSERT_EQ(server->Port(), port) << "the server did not start again";
  // This one sweep connects again, reads, and sends the 3 V that was asked for while the server
  // was away.
  card.Sweep(s14);
  EXPECT_TRUE(card.InputsRead());
  ASSERT_EQ(notices.size(), 2u);
  EXPECT_EQ(notices[1], "Card 127.0.0.1:" + std::to_string(port) +
                            " answers again; its output is written again.");
  EXPECT_EQ(server->Writes(), "0 2500\n0 3000\n") << "the new server holds the output";
}

TEST(ModbusServer, EachRegisterTypeReadsAndAThirtyTwoBitOutputIsWrittenInOneRequest) {
  const fs::path base = fs::path(TAVLOR_SCRATCH) / "types";
  fs::remove_all(base);
  fs::create_directories(base);
  const std::uint32_t bits = std::bit_cast<std::uint32_t>(2.5f);
  // 2.5f is 0x40200000, so the low word is 0 and the high word 0x4020: the text is "0,16416". The
  // ten zeros put before it move the pair to registers 10 and 11.
  const std::string floatLowFirst =
      std::to_string(bits & 0xffff) + "," + std::to_string(bits >> 16);
  // int16 -1000, uint32 65536, int32 -10; a float in holding registers 10 and 11, low word first.
  Server server(base, 0,
                {"--inputs", "64536,1,0,65535,65526", "--holding",
                 "0,0,0,0,0,0,0,0,0,0," + floatLowFirst});
  ASSERT_NE(server.Port(), 0) << "the server did not start";
  // The number after the type is the scale, the one after that an offset in volts. Channel 0:
  // -1000 * 0.001 + 5 = 4 V, and 4 / 10 * 16384 = 6553.6, so 6554 counts. Channel 2 gets to the
  // same 4 V with -10 * 0.1 + 5.
  const acquisition::ModbusMapRead map = acquisition::ParseModbusMap(
      "0 input 0 int16 0.001 5\n"
      "1 input 1 uint32 1e-5\n"
      "2 input 3 int32:high 0.1 5\n"
      "3 holding 10 float32:low 1\n"
      "out0 holding 0 int32:low 0.0001\n"
      "out1 none\n",
      "types.map");
  ASSERT_TRUE(map.map) << map.error;
  portio::ModbusEndpoint endpoint;
  endpoint.host = "127.0.0.1";
  endpoint.port = server.Port();
  endpoint.timeoutMs = 1000;
  portio::LibModbus driver;
  acquisition::ModbusCard::Opened opened =
      acquisition::ModbusCard::Open(driver, endpoint, *map.map);
  ASSERT_TRUE(opened.card) << opened.error;
  const acquisition::CardProfile& s14 = *acquisition::FindCardProfile("S14");
  const acquisition::RawCounts counts = opened.card->Sweep(s14);
  EXPECT_EQ(counts[0], 6554) << "4 V";
  EXPECT_EQ(counts[1], 1074) << "0.65536 V";
  EXPECT_EQ(counts[2], 6554) << "4 V";
  EXPECT_EQ(counts[3], 4096) << "2.5 V";
  opened.card->Write(0, 2.5, s14);
  opened.card->Write(1, 2.5, s14);
  // For an output the scale divides: 2.5 / 0.0001 = 25000. It fits in the low word, which goes
  // first, so register 0 takes 25000 and register 1 takes 0.
  EXPECT_EQ(server.Writes(), "0 25000\n1 0\n") << "registers 0 and 1 together; output 1 is none";
}

// Sweeps every 10 ms until `done` holds, a few seconds at most; how many it took.
template <typename Done>
int SweepUntil(acquisition::Card& card, const acquisition::CardProfile& profile, Done done) {
  // `done` is asked before the first sweep, so the result is 0 if it already holds. After 1000
  // sweeps the loop gives up without an error; the callers check their condition again afterwards.
  int sweeps = 0;
  while (!done() && sweeps < 1000) {
    card.Sweep(profile);
    ++sweeps;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return sweeps;
}

TEST(ModbusServer, AFrozenServerHoldsNoTickAndTheWayOutZerosReachItOnceItAnswers) {
  const fs::path base = fs::path(TAVLOR_SCRATCH) / "frozen";
  fs::remove_all(base);
  fs::create_directories(base);
  Server server(base, 0);
  ASSERT_NE(server.Port(), 0) << "the server did not start";
  const std::string url = "modbus:tcp://127.0.0.1:" + std::to_string(server.Port()) + "?timeout=1000";
  const acquisition::CardChoice choice = acquisition::ChooseCard(url);
  ASSERT_TRUE(choice.backend) << choice.error;
  acquisition::OpenedCard opened = choice.backend->open({choice.argument, "", {}, {}});
  ASSERT_TRUE(opened.card) << opened.error;
  const acquisition::CardProfile& s14 = *acquisition::FindCardProfile("S14");
  {
    acquisition::BackgroundCard card(std::move(opened.card));
    std::vector<std::string> notices;
    const core::Connection told =
        card.onNotice.Connect([&](const std::string& text) { notices.push_back(text); });
    EXPECT_EQ(card.Sweep(s14)[1], 8192);
    EXPECT_TRUE(card.InputsRead());
    card.Write(0, 2.5, s14);
    // The write may reach the server after Write has returned, so the file is polled instead of
    // read once.
    SweepUntil(card, s14, [&] { return server.Writes() == "0 2500\n"; });
    EXPECT_EQ(server.Writes(), "0 2500\n");

    server.Freeze(true);
    // A tick that waited for the frozen module would see the fault at once; these go on
    // every 10 ms while the request waits its second.
    const int sweeps = SweepUntil(card, s14, [&] { return !notices.empty(); });
    ASSERT_EQ(notices.size(), 1u);
    EXPECT_NE(notices[0].find("no answer within 1000 ms"), std::string::npos) << notices[0];
    EXPECT_GT(sweeps, 5) << "the ticks waited for the module";
    EXPECT_FALSE(card.InputsRead());
    EXPECT_EQ(card.Sweep(s14)[1], 8192) << "the last value stands";

    server.Freeze(false);
    SweepUntil(card, s14, [&] { return notices.size() == 2; });
    ASSERT_EQ(notices.size(), 2u);
    EXPECT_NE(notices[1].find("answers again"), std::string::npos) << notices[1];
    card.Write(0, 0, s14);
    card.Write(1, 0, s14);
  }
  // Compared after the scope has ended the card, so the zeros it still had to send are in the
  // file. The second 2500 is the recovery's.
  EXPECT_EQ(server.Writes(), "0 2500\n0 2500\n0 0\n1 0\n")
      << "the output again after the recovery, then the way-out zeros";
}

}  // namespace
