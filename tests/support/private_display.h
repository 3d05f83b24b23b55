// Test support: a virtual X server for one test process alone. Tests that depend on keyboard
// focus run on it, so that windows of tests running at the same time cannot take the focus away
// (and theirs cannot take focus from the others).
#pragma once

#include <gtest/gtest.h>

#include <string>

// Starts Xvfb (1280 x 1024, 24 bits; no reset when the last client leaves, which would refuse
// the clients connecting meanwhile) and points DISPLAY at it. Call it before anything opens the
// display. Returns false when no server could be started. The server ends with the process.
bool UsePrivateDisplay();

// Moves the process onto a display of its own before any window opens, when a test of the named
// suite is going to run. Register it with ::testing::AddGlobalTestEnvironment.
class PrivateDisplayForSuite : public ::testing::Environment {
 public:
  explicit PrivateDisplayForSuite(std::string suite) : suite_(std::move(suite)) {}
  void SetUp() override;

 private:
  std::string suite_;
};
