/*
 * Measures how long a program takes from its launch to the first drawing in a top-level window,
 * and its peak memory. The constructor subscribes to window creation on the root; Run then starts
 * the program, attaches a damage object to each new window and takes the first damage event as the
 * first paint. Runs share one connection, so each discards leftover events before it returns, and
 * any other client drawing in a new window on that display would be counted too.
 */
#include "benchmarks/startup/first_paint.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <xcb/damage.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <stdexcept>

extern char** environ;

namespace {

constexpr auto PaintTimeout = std::chrono::seconds(30);

}  // namespace

FirstPaintWatcher::FirstPaintWatcher(const std::string& display) : display_(display) {
  int screenNumber = 0;
  connection_ = xcb_connect(display.c_str(), &screenNumber);
  if (xcb_connection_has_error(connection_))
    throw std::runtime_error("cannot connect to display " + display);
  xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(connection_));
  // The screen number comes from the display name: ":1.2" gives 2, so the iterator steps twice
  // from screen 0.
  for (int i = 0; i < screenNumber; ++i) xcb_screen_next(&screens);
  root_ = screens.data->root;

  // This reply is cached by the connection and must not be freed, unlike the version reply below.
  const xcb_query_extension_reply_t* damage = xcb_get_extension_data(connection_, &xcb_damage_id);
  if (damage == nullptr || !damage->present)
    throw std::runtime_error("the X server has no DAMAGE extension");
  // Extension event codes are assigned by the server, so the base has to be asked for at run time.
  damageEventBase_ = damage->first_event;
  std::unique_ptr<xcb_damage_query_version_reply_t, decltype(&std::free)> version(
      xcb_damage_query_version_reply(connection_, xcb_damage_query_version(connection_, 1, 1),
                                     nullptr),
      &std::free);
  if (!version) throw std::runtime_error("cannot use the DAMAGE extension");

  // New top-level windows are announced as the root's children are created.
  const uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
  xcb_change_window_attributes(connection_, root_, XCB_CW_EVENT_MASK, &mask);
  xcb_flush(connection_);
}

FirstPaintWatcher::~FirstPaintWatcher() {
  if (connection_ != nullptr) xcb_disconnect(connection_);
}

StartUpRun FirstPaintWatcher::Run(const std::string& program,
                                  const std::vector<std::string>& environment) {
  std::vector<std::string> entries;
  for (char** variable = environ; *variable != nullptr; ++variable) {
    // The inherited DISPLAY is dropped so that the child sees only the watcher's own.
    if (std::strncmp(*variable, "DISPLAY=", 8) != 0) entries.emplace_back(*variable);
  }
  entries.push_back("DISPLAY=" + display_);
  entries.insert(entries.end(), environment.begin(), environment.end());
  std::vector<char*> envp;
  // These pointers lead into the strings of entries, which must not change or grow until the spawn
  // is done.
  for (std::string& entry : entries) envp.push_back(entry.data());
  envp.push_back(nullptr);
  std::string name = program;
  char* argv[] = {name.data(), nullptr};

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  // The clock starts before the spawn, so creating the process and loading it count towards the
  // result.
  const auto start = std::chrono::steady_clock::now();
  pid_t child = -1;
  const int spawned = posix_spawn(&child, program.c_str(), &actions, nullptr, argv, envp.data());
  posix_spawn_file_actions_destroy(&actions);
  // posix_spawn returns the error number itself, hence strerror on its result and not on errno.
  if (spawned != 0)
    throw std::runtime_error("cannot start " + program + ": " + std::strerror(spawned));

  StartUpRun run;
  bool painted = false;
  const int fd = xcb_get_file_descriptor(connection_);
  while (!painted) {
    const auto left = PaintTimeout - (std::chrono::steady_clock::now() - start);
    if (left <= std::chrono::nanoseconds::zero()) break;
    // The queue is emptied before poll, because events xcb has already read no longer make the
    // descriptor readable.
    while (xcb_generic_event_t* event = xcb_poll_for_event(connection_)) {
      // The top bit only marks events sent by another client, so it is masked off.
      const uint8_t type = event->response_type & 0x7f;
      if (type == XCB_CREATE_NOTIFY) {
        // Watch every new top-level window for drawing into it.
        const auto* created = reinterpret_cast<xcb_create_notify_event_t*>(event);
        xcb_damage_create(connection_, xcb_generate_id(connection_), created->window,
                          XCB_DAMAGE_REPORT_LEVEL_NON_EMPTY);
        // Without the flush the request could stay in xcb's buffer while poll sleeps, and the
        // drawing would go unreported.
        xcb_flush(connection_);
      } else if (type == damageEventBase_ + XCB_DAMAGE_NOTIFY && !painted) {
        // Only the first damage event sets the time; the loop goes on just to free the rest.
        run.toFirstPaint = std::chrono::steady_clock::now() - start;
        painted = true;
      }
      std::free(event);
    }
    if (painted) break;
    pollfd ready{fd, POLLIN, 0};
    // Rounding up matters: 0.4 ms left becomes a wait of 1 ms, where truncation would give 0 and a
    // busy loop.
    poll(&ready, 1, static_cast<int>(std::chrono::ceil<std::chrono::milliseconds>(left).count()));
  }

  kill(child, SIGTERM);
  int status = 0;
  rusage usage{};
  // wait4 reaps the child and also gives its own resource usage, from which the peak resident size
  // is taken.
  wait4(child, &status, 0, &usage);
  run.peakRssKiB = usage.ru_maxrss;
  // Drop what arrived while the program ended (its windows' destruction).
  free(xcb_get_input_focus_reply(connection_, xcb_get_input_focus(connection_), nullptr));
  while (xcb_generic_event_t* event = xcb_poll_for_event(connection_)) std::free(event);
  // Thrown only here, so that a program that never painted has still been ended and reaped.
  if (!painted) throw std::runtime_error(program + " drew nothing within 30 s");
  return run;
}
