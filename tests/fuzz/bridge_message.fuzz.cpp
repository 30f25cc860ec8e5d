// Whole bridge messages, as the page's script posts them, through the secret
// check, the routing and the real command table.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "fuzz_world.hpp"
#include "shell/bridge.hpp"

namespace {

// The seeds carry this secret, so mutations reach past the check.
constexpr std::string_view kSecret = "4f2a9c1d7e3b8a6f0c5d2e9b1a7f3c8d6e0b4a2f9c7d1e5b3a8f6c0d2e4b9a7f";

class RecordingOperations final : public orvane::shell::ShellOperations {
 public:
  void perform(orvane::shell::ShellOp, const orvane::Json& args, orvane::Dispatcher::Completion done) override {
    // Shell operations see only arguments that passed the bridge's checks.
    orvane::fuzzing::require(args.is_object());
    done(orvane::Outcome::success());
  }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace orvane;
  static fuzzing::CommandWorld world;
  static RecordingOperations operations;
  static shell::Bridge bridge(std::string(kSecret), world.dispatcher, operations);
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  for (const bool ours : {true, false}) {
    int answers = 0;
    Outcome last = Outcome::success();
    bridge.handle_text(text, ours, [&](Outcome outcome) {
      ++answers;
      last = std::move(outcome);
    });
    world.executor.pump();
    fuzzing::require(answers == 1);
    (void)shell::reply_text(last);
    if (!ours) fuzzing::require(!last.ok() && last.error() == shell::kBridgeRefused);
  }
  world.launcher.started.clear();
  return 0;
}
