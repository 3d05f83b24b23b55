// End to end: the example program on a display of its own, driven by real key presses and
// clicks from xdotool; what it prints tells what its widgets did.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <mutex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "support/private_display.h"
#include "support/process.h"

namespace {

const auto* const gDisplay =
    ::testing::AddGlobalTestEnvironment(new PrivateDisplayForSuite("WidgetsExample"));

const char kXdotool[] = "/usr/bin/xdotool";

std::string ExamplePath() {
  char buffer[4096];
  ssize_t n = readlink("/proc/self/exe", buffer, sizeof(buffer) - 1);
  std::string self(buffer, n > 0 ? n : 0);
  return self.substr(0, self.rfind('/')) + "/../examples/widgets_example";
}

// The example running in the background, its output collected line by line as it comes.
class Example {
 public:
  Example() {
    std::string command = "cd '" + std::string(TOLVANE_SOURCE_DIR) +
                          "' && ALSOFT_DRIVERS=null exec '" + ExamplePath() + "' 2>/dev/null";
    pipe_ = popen(command.c_str(), "r");
    if (pipe_ != nullptr) reader_ = std::thread([this] { Read(); });
  }
  ~Example() { Finish(); }
  // Waits for the program to end; its exit code, or -1.
  int Finish() {
    if (pipe_ == nullptr) return -1;
    reader_.join();
    int status = pclose(pipe_);
    pipe_ = nullptr;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
  bool IsRunning() const { return pipe_ != nullptr; }

  // The first line starting with prefix, waiting up to ms for it; "" when none came.
  std::string WaitFor(const std::string& prefix, int ms = 10000) {
    std::unique_lock<std::mutex> lock(mutex_);
    std::string found;
    changed_.wait_for(lock, std::chrono::milliseconds(ms), [&] {
      for (const std::string& line : lines_)
        if (line.compare(0, prefix.size(), prefix) == 0) return !(found = line).empty();
      return done_;
    });
    return found;
  }
  std::vector<std::string> Lines() {
    std::lock_guard<std::mutex> lock(mutex_);
    return lines_;
  }

 private:
  void Read() {
    char line[1024];
    while (std::fgets(line, sizeof(line), pipe_) != nullptr) {
      std::string text(line);
      if (!text.empty() && text.back() == '\n') text.pop_back();
      std::lock_guard<std::mutex> lock(mutex_);
      lines_.push_back(text);
      changed_.notify_all();
    }
    std::lock_guard<std::mutex> lock(mutex_);
    done_ = true;
    changed_.notify_all();
  }

  FILE* pipe_ = nullptr;
  std::thread reader_;
  std::mutex mutex_;
  std::condition_variable changed_;
  std::vector<std::string> lines_;
  bool done_ = false;
};

void Xdotool(const std::vector<std::string>& args) {
  std::vector<std::string> argv = {kXdotool};
  argv.insert(argv.end(), args.begin(), args.end());
  ProcessResult result = RunProcess(argv);
  EXPECT_EQ(result.exit_code, 0) << result.err;
}

void Pause(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

TEST(WidgetsExample, KeysAndClicksDriveTheMenuAndTheDialogs) {
  ASSERT_EQ(access(ExamplePath().c_str(), X_OK), 0) << ExamplePath() << " is not built";
  Example example;
  ASSERT_TRUE(example.IsRunning());
  ASSERT_EQ(example.WaitFor("ready"), "ready");
  ProcessResult found = RunProcess({kXdotool, "search", "--name", "^Widgets example$"});
  ASSERT_EQ(found.exit_code, 0) << found.err;
  std::string window = found.out.substr(0, found.out.find('\n'));
  Xdotool({"windowfocus", "--sync", window});
  Pause(300);
  // Where each item is: "item <label> <x> <y>".
  auto click_item = [&](const std::string& label) {
    std::istringstream line(example.WaitFor("item " + label + " ").substr(6 + label.size()));
    int x = 0, y = 0;
    line >> x >> y;
    Xdotool({"mousemove", "--window", window, std::to_string(x), std::to_string(y)});
    Pause(300);
    Xdotool({"click", "1"});
  };

  // The first item, a text prompt, is chosen: Enter opens it, typing replaces, Enter stores.
  Xdotool({"key", "--delay", "80", "Return", "a", "l", "Return"});
  EXPECT_EQ(example.WaitFor("Name = "), "Name = al");

  click_item("Colour");  // the moving mouse chose it, the click uses it
  EXPECT_EQ(example.WaitFor("Colour = "), "Colour = green");

  click_item("Message dialog");
  Pause(700);
  Xdotool({"key", "y"});
  EXPECT_EQ(example.WaitFor("Message dialog: "), "Message dialog: 0");

  click_item("Text dialog");
  Pause(700);
  Xdotool({"key", "--delay", "80", "h", "i", "Return"});
  EXPECT_EQ(example.WaitFor("Text dialog: "), "Text dialog: 2 hi");

  click_item("Quit");
  EXPECT_EQ(example.WaitFor("bye"), "bye");
  EXPECT_EQ(example.Finish(), 0);
  for (const std::string& line : example.Lines()) std::printf("example: %s\n", line.c_str());
}

}  // namespace
