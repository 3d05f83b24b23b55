// Test support: expects a statement to end the process through the library's fatal path with
// the given message (a regular expression), as a user sees it on standard error.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "Plon/foundation/Base.h"

inline void FatalErrorsToStderr() {
  SetFatalErrorHandler([](const std::string& m) { std::fprintf(stderr, "%s\n", m.c_str()); },
                       false);
}

#define EXPECT_FATAL(statement, regex)                                                   \
  EXPECT_EXIT(                                                                           \
      {                                                                                  \
        FatalErrorsToStderr();                                                           \
        statement;                                                                       \
      },                                                                                 \
      ::testing::ExitedWithCode(255), regex)
