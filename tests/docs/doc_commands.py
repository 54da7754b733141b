#!/usr/bin/env python3
"""Every command line of README.md and docs/ runs as written.

The command lines are taken from the pages themselves: the lines of their code
blocks and the code spans of their text that start with one of our programs
or scripts (or a tool a page tells the reader to run), and the examples of the
manual pages. Each one must be in COMMANDS below, which says how it is run:
on the sample bench (tools/virtual_bench/sample-devices.json, served by
hidbench-virtual) with build/bin on PATH, in a folder of its own per page that
also holds build/, tools/ and docs/ as in a clone; or, for what needs root, a
real device, apt, a display or Wine, which test runs it; or why it is no
command line (a name, or a synopsis with placeholders). A command a page gains
that is not in the table fails the check, and so does one the table has that
no page has any longer, so that the pages and the table cannot drift apart.

    doc_commands.py SOURCE_DIR BUILD_DIR

Exit 77 (skipped) where the virtual bench cannot be mounted, except under
CI=true.
"""
import dataclasses
import os
import pathlib
import re
import signal
import subprocess
import sys
import tempfile
import time


@dataclasses.dataclass(frozen=True)
class Run:
    """Run in the page's folder on the sample bench; ends with this status.
    With `needs`, only in a build that has that program (the benchmarks are
    an option of the build); elsewhere it is said to be passed over."""

    status: int = 0
    needs: str = ""
    timeout: int = 120


@dataclasses.dataclass(frozen=True)
class Serve:
    """A server the page's next commands use: started, ready, stopped at the
    end of the page with SIGTERM, after which it ends with 0."""


@dataclasses.dataclass(frozen=True)
class RunElsewhere:
    """Needs what this check does not have (root, a real device, apt, a
    display, Wine); `by` is the test that runs it."""

    by: str


@dataclasses.dataclass(frozen=True)
class NoCommand:
    """A program named in the text, or a synopsis with placeholders."""

    why: str


NAMED = NoCommand("names a program, script or command in the text")
SYNOPSIS = NoCommand("a synopsis: its words in capitals are placeholders")
PACKAGE_CHECK = RunElsewhere("tests/packaging/check_installed_package.sh (./test.sh; root)")
WINDOWS_TESTS = RunElsewhere("tools/test-windows.sh (./test.sh; mingw-w64 and Wine)")
KERNEL_BENCH = RunElsewhere("kernel_bench (QEMU; ./test.sh)")
ALLOW = RunElsewhere("CliOnBenchTest.AllowGrantsOneDeviceRefusesTheKeyboardAndRevokeUndoesIt "
                     "and the package check (root, udev)")
RUN_SH = RunElsewhere("run_sh_builds_both_programs_and_ends_with_0 (apt, a display)")

# Every command line of the pages, by page, in the page's order.
COMMANDS = {
    "README.md": {
        "./run.sh": RUN_SH,
        "./test.sh": RunElsewhere("this suite itself, with the sanitizer build, the package "
                                  "check and the Windows tests"),
        "tools/build-package.sh": PACKAGE_CHECK,
        "tools/ensure-packages.sh run": RUN_SH,
        "tools/ensure-packages.sh": NAMED,
        "hidbench-cli allow": NAMED,
        "hidbench-cli allow --device N": SYNOPSIS,
        "build/bin/hidbench-cli list": Run(),
        "build/bin/hidbench-cli record --device 16c0:05df --count 6 -o device.json": Run(),
        "build/bin/hidbench-virtual device.json bench": Serve(),
        "HIDBENCH_SYSFS=bench/sys HIDBENCH_DEV=bench/dev build/bin/hidbench-cli monitor "
        "--device 16c0:05df --count 6": Run(),
        "sudo build/bin/hidbench-uhid device.json": KERNEL_BENCH,
        "hidbench-cli monitor": NAMED,
    },
    "docs/access-to-devices.md": {
        "hidbench-cli doctor": Run(),
        "hidbench-cli allow --device 16c0:05df": ALLOW,
        "hidbench-cli revoke --device 16c0:05df": ALLOW,
        "hidbench-cli allow --device 0 --allow-sensitive": ALLOW,
        "hidbench-cli allow --device 1 --group plugdev": ALLOW,
        "hidbench-cli allow --station": ALLOW,
        "hidbench-cli revoke --station": ALLOW,
        "sudo usermod -aG hidbench USER": SYNOPSIS,
        "udevadm test": NAMED,
    },
    "docs/architecture.md": {
        "tools/form_layout_from_ui.py": NAMED,
        "tools/draw_desktop_icons.py": NAMED,
        "tools/form_control_centre.py": NAMED,
        "./test.sh": NAMED,
    },
    "docs/benches.md": {
        "build/bin/hidbench-virtual [--speed F] [--loop] DEVICES ROOT": SYNOPSIS,
        "hidbench-cli record": NAMED,
        "HIDBENCH_SYSFS=ROOT/sys HIDBENCH_DEV=ROOT/dev build/bin/hidbench": SYNOPSIS,
        "tools/kernel_bench/kernel-bench.sh": NAMED,
        "apt-get download": NAMED,
        "dpkg-deb -x": NAMED,
        "tools/kernel_bench/kernel-bench.sh CACHE_DIR COMMAND [ARG...]": SYNOPSIS,
        "tools/kernel_bench/kernel-bench.sh build/kernel-bench sh -c 'ls -l /sys/class/hidraw'":
            KERNEL_BENCH,
        "tools/kernel_bench/kernel-bench.sh build/kernel-bench "
        "build/bin/hidbench-uhid tools/virtual_bench/sample-devices.json "
        "cat /sys/class/hidraw/hidraw5/device/uevent": KERNEL_BENCH,
        "hidbench-uhid [--speed F] [--loop] DEVICES [COMMAND [ARG...]]": SYNOPSIS,
        "hidbench-uhid --speed 4": NAMED,
        "udevadm test": NAMED,
        "ctest --test-dir build -R kernel_bench --output-on-failure": KERNEL_BENCH,
    },
    "docs/benchmarks.md": {
        "build/bin/PROGRAM --benchmark_repetitions=5 --benchmark_report_aggregates_only=true":
            SYNOPSIS,
        "hidbench-cli monitor --json": NAMED,
        "build/bin/startup_benchmark --benchmark_repetitions=5 "
        "--benchmark_report_aggregates_only=true": Run(needs="startup_benchmark", timeout=900),
    },
    "docs/hidbench-cli.md": {
        "man -l docs/man/hidbench-cli.1": Run(),
        "hidbench-cli send 55 --device all": Run(1),  # device 3 stalls feature reports
        "HIDBENCH_SYSFS=ROOT/sys HIDBENCH_DEV=ROOT/dev build/bin/hidbench-cli ...": SYNOPSIS,
        "hidbench-cli list": Run(),
        "hidbench-cli list --json | jq -r '.[].product'": Run(),
        "hidbench-cli send aa --device 1": Run(),
        'hidbench-cli send --report "02 AA 00 F4" --device 1': Run(),
        "hidbench-cli get-feature 2 --length 4 --device 1": Run(),
        "hidbench-cli monitor --device 16c0:05df --json --count 10": Run(),
        "hidbench-cli record --device 1 --duration 10 -o device.json": Run(),
        "hidbench-cli get-input 2 --device 1": Run(),
        'hidbench-cli send --output "01 05" --device 1': Run(),
        "hidbench-cli describe --device 2": Run(),
        "hidbench-cli doctor": Run(),
        "hidbench-cli allow --device /dev/hidrawN": SYNOPSIS,
        "hidbench-cli allow --device 1": ALLOW,
        "hidbench-cli revoke --device 16c0:05df": ALLOW,
        "hidbench-cli list > /dev/full": Run(1),
    },
    "docs/user-guide.md": {
        "./run.sh": RUN_SH,
        "cat /tmp/hidbench-run-XXXXXX/bench/feature-reports.log": SYNOPSIS,
        "tools/draw_mainicon.py": NAMED,
        "tools/build-package.sh": PACKAGE_CHECK,
        "sudo apt-get install ./build-deb/hidbench_0.1_amd64.deb": PACKAGE_CHECK,
        "sudo apt-get purge hidbench": PACKAGE_CHECK,
        # Writes into /usr as root; CPack installs the same rules into its own tree.
        "cmake --install build --prefix /usr": PACKAGE_CHECK,
        "dpkg-deb -c": NAMED,
        "tools/form_layout_from_ui.py": NAMED,
        "hidbench-cli allow": NAMED,
        "./test.sh": NAMED,
        "hidbench-cli record": NAMED,
    },
    "docs/windows.md": {
        "tools/xpm_to_ico.py": NAMED,
        "hidbench-cli.exe --version": WINDOWS_TESTS,
        "tools/make-windows-archives.sh": WINDOWS_TESTS,
        "cmake -S . -B build-windows -G Ninja "
        "-DCMAKE_TOOLCHAIN_FILE=cmake/toolchains/mingw-w64-x86_64.cmake": WINDOWS_TESTS,
        "cmake --build build-windows": WINDOWS_TESTS,
        "cmake -S . -B build-windows32 -G Ninja "
        "-DCMAKE_TOOLCHAIN_FILE=cmake/toolchains/mingw-w64-i686.cmake": WINDOWS_TESTS,
        "cmake --build build-windows32": WINDOWS_TESTS,
        "tools/windows-build.sh 64|32 [TARGET...]": SYNOPSIS,
        'export WINEPREFIX=$(mktemp -d) WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="':
            WINDOWS_TESTS,
        "wineboot -i && wineserver -w": WINDOWS_TESTS,
        "wine build-windows/bin/hidbench.exe": WINDOWS_TESTS,
        "wine build-windows/bin/search_on_windows_test.exe": WINDOWS_TESTS,
        "ctest --test-dir build-windows        # every test, each run through wine": WINDOWS_TESTS,
        "wine build-windows/bin/hidbench-cli.exe list --json": WINDOWS_TESTS,
        "wine build-windows/bin/hidbench-cli.exe send 55 --device all": WINDOWS_TESTS,
        "hidbench-cli.exe list --json": WINDOWS_TESTS,
        "tools/test-windows.sh": WINDOWS_TESTS,
        "tools/ensure-packages.sh test --wine32": WINDOWS_TESTS,
        "tools/runs-32-bit-x86.sh": NAMED,
        "tools/ensure-packages.sh": NAMED,
        "./test.sh": NAMED,
        "./run.sh": NAMED,
    },
    "docs/man/hidbench-cli.1": {
        "hidbench-cli send 55 --device all": Run(1),
        "hidbench-cli list --json | jq -r '.[].product'": Run(),
        'hidbench-cli send --report "02 AA 00 F4" --device 1': Run(),
        "hidbench-cli get-feature 2 --length 4 --device 1": Run(),
        "hidbench-cli get-feature 2 --device 16c0:05df:0 --json": Run(),
        # The pipe's status is jq's: the error's code is printed either way.
        "hidbench-cli describe --device serial:A1B2C3 --json | jq -r .error.code": Run(),
        "hidbench-cli allow --device 16c0:05df": ALLOW,
        "hidbench-cli revoke --device 16c0:05df": ALLOW,
    },
    "docs/man/hidbench-virtual.1": {
        "hidbench-cli record --device 16c0:05df --count 6 -o device.json": Run(),
        "hidbench-virtual device.json bench": Serve(),
        "HIDBENCH_SYSFS=bench/sys HIDBENCH_DEV=bench/dev hidbench-cli monitor "
        "--device 16c0:05df --count 6": Run(),
    },
}

# The first word of a command line: one of our programs (installed or in a
# build tree), a script of ours, or a tool the pages tell the reader to run.
PROGRAM = re.compile(
    r"(hidbench(-[a-z-]+)?(\.exe)?|build[\w-]*/bin/\S+|\./\S+|tools/\S+\.(sh|py)"
    r"|cmake|ctest|wine\w*|man|apt-get|dpkg-deb|udevadm|export|cat|usermod)")
ASSIGNMENT = re.compile(r"[A-Z_]+=\S*\s+")


def is_command(text):
    """Whether a code line or span is a command line: its first word, past
    a prompt, variable assignments and sudo, is a program above, and it has
    arguments or is a script run by its path."""
    words = text.removeprefix("$ ")
    while match := ASSIGNMENT.match(words):
        words = words[match.end():]
    words = re.sub(r"^sudo(\s+-n)?(\s+|$)", "", words)
    if not words:
        return False
    first = words.split()[0]
    if not PROGRAM.fullmatch(first):
        return False
    return len(text.split()) > 1 or first.startswith(("./", "tools/"))


def markdown_commands(text):
    commands = []
    fenced = False
    lines = text.splitlines()
    i = 0
    while i < len(lines):
        line = lines[i]
        i += 1
        if line.lstrip().startswith("```"):
            fenced = not fenced
            continue
        if fenced or line.startswith("    "):
            command = line.strip()
            while command.endswith("\\") and i < len(lines):
                command = command[:-1].rstrip() + " " + lines[i].strip()
                i += 1
            if is_command(command):
                commands.append(command.removeprefix("$ "))
            continue
        # A code span in a table cell writes a pipe as \|.
        in_table = line.startswith("|")
        for span in re.findall(r"`([^`]+)`", line):
            if in_table:
                span = span.replace("\\|", "|")
            if is_command(span):
                commands.append(span.removeprefix("$ "))
    return commands


def manual_page_commands(text):
    """The bold lines of a manual page's EXAMPLES, as a reader types them."""
    commands = []
    examples = False
    for line in text.splitlines():
        if line.startswith(".SH"):
            examples = line.split(None, 1)[1:] == ["EXAMPLES"]
        elif examples and line.startswith(".B "):
            command = line[3:].replace("\\-", "-").replace("\\(dq", '"').replace("\\e", "\\")
            if is_command(command):
                commands.append(command)
    return commands


def page_commands(source):
    pages = {"README.md": markdown_commands((source / "README.md").read_text())}
    for page in sorted((source / "docs").glob("*.md")):
        pages[str(page.relative_to(source))] = markdown_commands(page.read_text())
    for page in sorted((source / "docs/man").glob("*.1")):
        pages[str(page.relative_to(source))] = manual_page_commands(page.read_text())
    return {page: commands for page, commands in pages.items() if commands}


def table_differences(pages):
    """What the pages and the table do not share, as lines to print."""
    differences = []
    for page in sorted(set(pages) | set(COMMANDS)):
        found = pages.get(page, [])
        listed = COMMANDS.get(page, {})
        differences += [f"{page}: not in the table: {c}" for c in found if c not in listed]
        differences += [f"{page}: no longer in the page: {c}" for c in listed if c not in found]
    return differences


def wait_for_ready(process, log, what):
    deadline = time.monotonic() + 60
    while time.monotonic() < deadline:
        if "ready" in log.read_text().splitlines():
            return True
        if process.poll() is not None:
            break
        time.sleep(0.1)
    print(f"{what} did not become ready:\n{log.read_text()}", file=sys.stderr)
    return False


def stop(process):
    if process.poll() is None:
        process.send_signal(signal.SIGTERM)
    try:
        return process.wait(timeout=20)
    except subprocess.TimeoutExpired:
        process.kill()
        return process.wait()


def page_folder(root, page, source, build):
    folder = root / page.replace("/", "_")
    folder.mkdir()
    (folder / "build").symlink_to(build)
    (folder / "tools").symlink_to(source / "tools")
    (folder / "docs").symlink_to(source / "docs")
    return folder


def run_page(page, commands, folder, env):
    """Runs the page's commands in its order, each once; returns the failures."""
    failures = []
    servers = []
    for number, command in enumerate(dict.fromkeys(commands)):
        how = COMMANDS[page][command]
        if isinstance(how, Serve):
            log = folder / f".server-{number}.log"
            process = subprocess.Popen(["bash", "-c", "exec " + command], cwd=folder, env=env,
                                       stdout=log.open("w"), stderr=subprocess.STDOUT)
            servers.append((command, process))
            if not wait_for_ready(process, log, command):
                failures.append(f"{page}: {command}: did not start")
                break
        elif isinstance(how, Run):
            if how.needs and not (folder / "build/bin" / how.needs).exists():
                print(f"{page}: {command}: passed over, this build has no {how.needs}")
                continue
            try:
                done = subprocess.run(["bash", "-c", command], cwd=folder, env=env,
                                      capture_output=True, text=True, timeout=how.timeout)
                status, output = done.returncode, done.stdout + done.stderr
            except subprocess.TimeoutExpired as e:
                status, output = "a timeout", f"{e.stdout or ''}{e.stderr or ''}"
            if status != how.status:
                failures.append(f"{page}: {command}\n  ended with {status}, not {how.status}:\n"
                                + "".join(f"  | {line}\n" for line in output.splitlines()[-15:]))
    for command, process in servers:
        status = stop(process)
        if status != 0:
            failures.append(f"{page}: {command}: ended with {status} on SIGTERM, not 0")
    return failures


def skip(reason):
    if os.environ.get("CI") == "true":
        print(f"cannot run under CI: {reason}", file=sys.stderr)
        sys.exit(1)
    print(f"SKIPPED: {reason}")
    sys.exit(77)


def main():
    source, build = (pathlib.Path(a).resolve() for a in sys.argv[1:3])
    pages = page_commands(source)
    differences = table_differences(pages)
    if differences:
        print("The pages' command lines and this check's table differ:", file=sys.stderr)
        print("\n".join(differences), file=sys.stderr)
        return 1

    with tempfile.TemporaryDirectory(prefix="hidbench-doc-commands-") as temporary:
        root = pathlib.Path(temporary)
        bench_log = root / "sample-bench.log"
        bench = subprocess.Popen(
            [build / "bin/hidbench-virtual", source / "tools/virtual_bench/sample-devices.json",
             root / "sample-bench"], stdout=bench_log.open("w"), stderr=subprocess.STDOUT)
        try:
            if not wait_for_ready(bench, bench_log, "the sample bench"):
                skip(f"the virtual bench cannot run here (FUSE): {bench_log.read_text()}")
            env = dict(os.environ, PATH=f"{build / 'bin'}:{os.environ['PATH']}",
                       HIDBENCH_SYSFS=str(root / "sample-bench/sys"),
                       HIDBENCH_DEV=str(root / "sample-bench/dev"))
            failures = []
            for page in COMMANDS:
                if any(isinstance(how, (Run, Serve)) for how in COMMANDS[page].values()):
                    failures += run_page(page, pages[page], page_folder(root, page, source, build),
                                         env)
        finally:
            stop(bench)
    if failures:
        print("\n".join(failures), file=sys.stderr)
        return 1
    runs = sum(isinstance(how, (Run, Serve)) for page in COMMANDS.values() for how in page.values())
    print(f"{runs} command lines of the pages ran as written")
    return 0


if __name__ == "__main__":
    sys.exit(main())
