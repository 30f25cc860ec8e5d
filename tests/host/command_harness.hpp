#pragma once
// The real command table over the fakes, one command called at a time as the
// dispatcher would, each checked to run where its kind of work belongs.
#include <gtest/gtest.h>

#include <string>

#include "capture_fakes.hpp"
#include "fakes.hpp"
#include "main/dispatcher.hpp"
#include "main/host_commands.hpp"

namespace orvane::testing {

struct CommandHarness {
  explicit CommandHarness(RunsOn runs_on) : expected(runs_on) {}

  RunsOn expected;
  FakeEnvironment env;
  RecordingLauncher launcher;
  FakeHost host;
  HostServices services = host.services(env, launcher);
  CommandTable table = build_command_table(services);

  Outcome call(const std::string& name, const Json& args) {
    const auto* command = table.find(name);
    EXPECT_NE(command, nullptr) << name;
    EXPECT_EQ(command->runs_on, expected) << name;
    return run_guarded(*command, args);
  }
};

}  // namespace orvane::testing
