/*
 * Runs a fixed shell script for one change to the rules folder, directly or through the program
 * that Runner picks. RunPrivilegedStep lays out the arguments; RunWithInput forks, feeds the rule
 * text through a pipe and returns the exit status. The script writes to a temporary file in the
 * same folder and renames it, so the rule file changes from old to new in one move. A status other
 * than zero makes RunPrivilegedStep print the ManualCommands for the same step.
 */
#include "cli/linux/privileged_step.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstring>

namespace {

// $1 rules folder, $2 file to write (its text on standard input), $3 group
// to create, $4 "reload" or not, $5 the node's sysfs entry (empty: every
// hidraw node), then the files to remove. Each value is used as one quoted
// word and never evaluated.
constexpr const char* Script = R"(set -eu
dir=$1 write=$2 group=$3 reload=$4 node=$5
shift 5
if [ -n "$group" ]; then
  if entry=$(getent group "$group"); then
    gid=$(echo "$entry" | cut -d: -f3)
    if [ "$gid" -ge 1000 ]; then
      echo "the group $group exists and is not a system group (gid $gid): not used" >&2
      exit 1
    fi
  else
    groupadd --system "$group"
    mkdir -p /var/lib/hidbench
    echo "$group" >>/var/lib/hidbench/created-groups
    echo "created the system group $group"
  fi
fi
if [ -n "$write" ]; then
  tmp=$(mktemp "$dir/.hidbench-XXXXXX")
  cat >"$tmp"
  chmod 0644 "$tmp"
  mv -f "$tmp" "$dir/$write"
  echo "wrote $dir/$write"
fi
for name in "$@"; do
  rm -f -- "$dir/$name"
  echo "removed $dir/$name"
done
[ "$reload" = reload ] || exit 0
if [ ! -d /run/udev ] || ! command -v udevadm >/dev/null 2>&1; then
  echo "udev is not running here: the rules apply from its next start"
  exit 0
fi
udevadm control --reload
echo "udev reloaded its rules"
if [ -n "$node" ]; then
  # A revoked grant's ACL entries go with the tag: udev's uaccess puts back
  # those that another rule still grants.
  if [ -z "$write" ] && command -v setfacl >/dev/null 2>&1; then
    setfacl -b "/dev/${node##*/}" || true
  fi
  udevadm trigger --action=change --settle "$node"
  echo "udev applied them to $node"
else
  udevadm trigger --subsystem-match=hidraw --action=change --settle
  echo "udev applied them to every hidraw node"
fi
)";

bool Executable(const char* path) {
  return access(path, X_OK) == 0;
}

// Gives the words to put before the shell: none when this process is root or may write the folder,
// one program's path, or the marker "none" when neither program is found. The paths are full
// because execv does not search PATH.
std::vector<std::string> Runner(const PrivilegedStep& step) {
  if (geteuid() == 0 || access(step.rulesDir.c_str(), W_OK) == 0) return {};
  for (const char* program : {"/usr/bin/sudo", "/usr/bin/pkexec"})
    if (Executable(program)) return {program};
  return {"none"};
}

// Runs argv with `input` on its standard input; its output goes where ours does.
int RunWithInput(const std::vector<std::string>& args, const std::string& input) {
  int pipeFds[2];
  // Close-on-exec drops the child's copy of the write end. If the runner kept it, the script's cat
  // would wait forever for the end of its own input.
  if (pipe2(pipeFds, O_CLOEXEC) != 0) return -1;
  const pid_t child = fork();
  if (child < 0) return -1;
  if (child == 0) {
    dup2(pipeFds[0], STDIN_FILENO);
    std::vector<char*> argv;
    for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);
    execv(argv[0], argv.data());
    // Reached only if execv fails. _exit skips the exit handlers and stream buffers that the child
    // copied from its parent.
    _exit(127);
  }
  // With this copy open, a runner that had ended would still leave the pipe a reader, and a long
  // write could block instead of failing.
  close(pipeFds[0]);
  // A runner that ends early must not kill us with SIGPIPE.
  struct sigaction ignore {
  }, previous{};
  ignore.sa_handler = SIG_IGN;
  // Set after the fork, because an ignored signal stays ignored across exec and the runner would
  // inherit it.
  sigaction(SIGPIPE, &ignore, &previous);
  for (std::size_t written = 0; written < input.size();) {
    const ssize_t n = write(pipeFds[1], input.data() + written, input.size() - written);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    // write may take only part of the text: after 4096 of 5000 bytes, the next round sends the
    // remaining 904.
    written += static_cast<std::size_t>(n);
  }
  // This is the end of input that cat waits for, so it must come before waitpid, or both processes
  // would wait on each other.
  close(pipeFds[1]);
  sigaction(SIGPIPE, &previous, nullptr);
  int status = 0;
  while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace

std::vector<std::string> ManualCommands(const PrivilegedStep& step) {
  std::vector<std::string> lines;
  if (!step.createGroup.empty())
    lines.push_back("getent group " + step.createGroup + " || groupadd --system " +
                    step.createGroup);
  if (!step.writeFile.empty()) {
    // The quotes around EOF keep the shell from expanding a $ or backquote in the rule text.
    lines.push_back("cat >" + step.rulesDir + "/" + step.writeFile + " <<'EOF'");
    std::size_t start = 0;
    while (start < step.ruleText.size()) {
      const std::size_t end = step.ruleText.find('\n', start);
      lines.push_back(step.ruleText.substr(start, end - start));
      start = end == std::string::npos ? step.ruleText.size() : end + 1;
    }
    lines.push_back("EOF");
  }
  for (const std::string& name : step.removeFiles)
    lines.push_back("rm -f " + step.rulesDir + "/" + name);
  if (step.reloadUdev) {
    lines.push_back("udevadm control --reload");
    lines.push_back(step.node.empty() ? "udevadm trigger --subsystem-match=hidraw --action=change"
                                      : "udevadm trigger --action=change " + step.node);
  }
  return lines;
}

bool RunPrivilegedStep(const PrivilegedStep& step, std::ostream& out, std::ostream& err) {
  const std::vector<std::string> runner = Runner(step);
  const auto manual = [&](const std::string& why) {
    err << "hidbench-cli: " << why << "; run these commands as root:\n";
    for (const std::string& line : ManualCommands(step)) err << "    " << line << '\n';
    return false;
  };
  if (runner == std::vector<std::string>{"none"})
    return manual("writing " + step.rulesDir + " needs root, and neither sudo nor pkexec is here");

  std::vector<std::string> args = runner;
  if (!runner.empty()) out << "Running the step that needs root through " << runner[0] << ":\n";
  // The word after the script becomes its $0, so the rules folder that follows is $1.
  for (const char* arg : {"/bin/sh", "-c", Script, "hidbench-cli"}) args.push_back(arg);
  // Empty values are passed too, because the script reads by position: without an empty $2, the
  // group would be taken for the file to write.
  for (const std::string* arg : {&step.rulesDir, &step.writeFile, &step.createGroup})
    args.push_back(*arg);
  args.push_back(step.reloadUdev ? "reload" : "");
  args.push_back(step.node);
  args.insert(args.end(), step.removeFiles.begin(), step.removeFiles.end());
  // The child writes to the same output, so the heading has to leave our buffer first.
  out.flush();
  const int status = RunWithInput(args, step.ruleText);
  if (status != 0)
    return manual("the step that needs root failed (exit status " + std::to_string(status) + ")");
  return true;
}
