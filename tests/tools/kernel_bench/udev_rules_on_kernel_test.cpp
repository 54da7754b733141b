// allow's rules under udev's own rule engine, on the kernel's real device
// tree: udev_rules_on_kernel.sh says what it checks.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <string>

namespace {

TEST(UdevRulesOnKernelTest, AllowTagsTheMouseNotTheKeyboardAndLeavesOtherRulesGroup) {
  const std::string command =
      std::string("bash ") + UDEV_RULES_SCRIPT + " " + HIDBENCH_CLI + " 2>&1";
  FILE* pipe = popen(command.c_str(), "r");
  ASSERT_NE(pipe, nullptr);
  std::string output;
  char buffer[4096];
  while (const std::size_t got = fread(buffer, 1, sizeof buffer, pipe)) output.append(buffer, got);
  const int status = pclose(pipe);
  ASSERT_TRUE(WIFEXITED(status)) << output;
  if (WEXITSTATUS(status) == 77) GTEST_SKIP() << output;
  EXPECT_EQ(WEXITSTATUS(status), 0) << output;
}

}  // namespace
