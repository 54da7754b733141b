#define FUSE_USE_VERSION 35

#include "tools/virtual_bench/bench_server.h"

#include <fuse_lowlevel.h>
#include <linux/hidraw.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/uio.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <ctime>
#include <optional>
#include <stdexcept>
#include <vector>

#include "tools/virtual_bench/hidraw_ioctl.h"

namespace vbench {

// The tree never changes but for devices that vanish, and those are
// invalidated in the kernel explicitly when they do; so names, attributes and
// attribute contents may be kept there. The feature-report log grows and is
// never kept, so that a reader always sees its last line.
constexpr double KeepLong = 24 * 60 * 60;
constexpr double NoCaching = 0.0;

double AttributeTimeout(const TreeNode& node) {
  return node.kind == NodeKind::ReportLog ? NoCaching : KeepLong;
}

struct FuseHandlers {
  static BenchServer& Server(fuse_req_t req) {
    return *static_cast<BenchServer*>(fuse_req_userdata(req));
  }

  // Fills `st` for a known inode; caller holds the mutex.
  static void Stat(const BenchServer& server, fuse_ino_t inode, const TreeNode& node,
                   struct stat& st) {
    st = {};
    st.st_ino = inode;
    st.st_uid = getuid();
    st.st_gid = getgid();
    st.st_atime = st.st_mtime = st.st_ctime = server.startTime_;
    st.st_nlink = 1;
    switch (node.kind) {
      case NodeKind::Directory:
        st.st_mode = S_IFDIR | 0755;
        st.st_nlink = 2;
        break;
      case NodeKind::Attribute:
        st.st_mode = S_IFREG | 0444;
        st.st_size = static_cast<off_t>(node.content.size());
        break;
      case NodeKind::Symlink:
        st.st_mode = S_IFLNK | 0777;
        st.st_size = static_cast<off_t>(node.content.size());
        break;
      case NodeKind::DeviceNode:
        st.st_mode = S_IFREG | 0666;
        break;
      case NodeKind::ReportLog:
        st.st_mode = S_IFREG | 0444;
        st.st_size = static_cast<off_t>(server.log_.Size());
        break;
    }
  }

  static void ReplySlice(fuse_req_t req, const std::string& bytes, off_t offset, size_t size) {
    if (offset < 0 || static_cast<size_t>(offset) >= bytes.size()) {
      fuse_reply_buf(req, nullptr, 0);
    } else {
      fuse_reply_buf(req, bytes.data() + offset, std::min(size, bytes.size() - offset));
    }
  }

  static void Lookup(fuse_req_t req, fuse_ino_t parent, const char* name) {
    BenchServer& server = Server(req);
    std::lock_guard lock(server.mutex_);
    const fuse_ino_t inode = server.tree_.Lookup(parent, name);
    const TreeNode* node = server.tree_.Find(inode);
    if (node == nullptr || !server.Visible(*node)) {
      fuse_reply_err(req, ENOENT);
      return;
    }
    fuse_entry_param entry{};
    entry.ino = inode;
    entry.attr_timeout = AttributeTimeout(*node);
    entry.entry_timeout = KeepLong;
    Stat(server, inode, *node, entry.attr);
    fuse_reply_entry(req, &entry);
  }

  static void GetAttr(fuse_req_t req, fuse_ino_t inode, fuse_file_info*) {
    BenchServer& server = Server(req);
    std::lock_guard lock(server.mutex_);
    const TreeNode* node = server.tree_.Find(inode);
    if (node == nullptr) {
      fuse_reply_err(req, ENOENT);
      return;
    }
    struct stat st;
    Stat(server, inode, *node, st);
    fuse_reply_attr(req, &st, AttributeTimeout(*node));
  }

  static void ReadLink(fuse_req_t req, fuse_ino_t inode) {
    const TreeNode* node = Server(req).tree_.Find(inode);
    if (node == nullptr || node->kind != NodeKind::Symlink) {
      fuse_reply_err(req, EINVAL);
      return;
    }
    fuse_reply_readlink(req, node->content.c_str());
  }

  static void ReadDir(fuse_req_t req, fuse_ino_t inode, size_t size, off_t offset,
                      fuse_file_info*) {
    BenchServer& server = Server(req);
    std::string listing;
    {
      std::lock_guard lock(server.mutex_);
      const TreeNode* node = server.tree_.Find(inode);
      if (node == nullptr || node->kind != NodeKind::Directory) {
        fuse_reply_err(req, ENOTDIR);
        return;
      }
      const auto add = [&](const std::string& name, fuse_ino_t child) {
        struct stat st {};
        st.st_ino = child;
        const size_t entrySize = fuse_add_direntry(req, nullptr, 0, name.c_str(), nullptr, 0);
        const size_t start = listing.size();
        listing.resize(start + entrySize);
        fuse_add_direntry(req, listing.data() + start, entrySize, name.c_str(), &st,
                          static_cast<off_t>(listing.size()));
      };
      add(".", inode);
      add("..", node->parent);
      for (const auto& [name, child] : node->children) {
        if (server.Visible(*server.tree_.Find(child))) add(name, child);
      }
    }
    ReplySlice(req, listing, offset, size);
  }

  static void OpenDir(fuse_req_t req, fuse_ino_t inode, fuse_file_info* fi) {
    BenchServer& server = Server(req);
    std::lock_guard lock(server.mutex_);
    const TreeNode* node = server.tree_.Find(inode);
    if (node == nullptr || !server.Visible(*node)) {
      fuse_reply_err(req, ENOENT);
    } else if (node->kind != NodeKind::Directory) {
      fuse_reply_err(req, ENOTDIR);
    } else {
      // Listings change only when a device goes, which invalidates them.
      fi->cache_readdir = 1;
      fi->keep_cache = 1;
      fuse_reply_open(req, fi);
    }
  }

  static void Open(fuse_req_t req, fuse_ino_t inode, fuse_file_info* fi) {
    BenchServer& server = Server(req);
    std::lock_guard lock(server.mutex_);
    const TreeNode* node = server.tree_.Find(inode);
    if (node == nullptr || !server.Visible(*node)) {
      fuse_reply_err(req, ENOENT);
      return;
    }
    if (node->kind == NodeKind::Directory) {
      fuse_reply_err(req, EISDIR);
      return;
    }
    if (node->kind == NodeKind::DeviceNode) {
      if (server.devices_[node->device].openDenied) {
        fuse_reply_err(req, EACCES);
        return;
      }
    } else if ((fi->flags & O_ACCMODE) != O_RDONLY) {
      fuse_reply_err(req, EACCES);
      return;
    }
    // Attribute contents never change and may come from the page cache; the
    // log and the device nodes see every read, so the log is always current.
    if (node->kind == NodeKind::Attribute) {
      fi->keep_cache = 1;
    } else {
      fi->direct_io = 1;
    }
    if (node->kind != NodeKind::DeviceNode) {
      fuse_reply_open(req, fi);
      return;
    }
    fi->nonseekable = 1;
    fi->fh = server.nextFile_++;
    server.openFiles_.emplace(
        fi->fh, BenchServer::OpenFile{node->device, fuse_req_ctx(req)->pid, 0, {}, {}, nullptr});
    // The first opener starts the device's input reports, as UHID_OPEN does.
    BenchServer::DeviceInput& input = server.inputs_[node->device];
    if (input.openers++ == 0) {
      input.sequence.Start(SequenceClock::now());
      server.inputsChanged_.notify_all();
    }
    // An open whose caller has gone is never released: undo it here.
    if (fuse_reply_open(req, fi) != 0) (void)server.CloseFile(fi->fh);
  }

  static void Release(fuse_req_t req, fuse_ino_t inode, fuse_file_info* fi) {
    BenchServer& server = Server(req);
    const TreeNode* node = server.tree_.Find(inode);
    std::optional<std::string> notice;
    std::function<void(const std::string&)> tell;
    if (node != nullptr && node->kind == NodeKind::DeviceNode) {
      std::lock_guard lock(server.mutex_);
      notice = server.CloseFile(fi->fh);
      tell = server.tellDrops_;
    }
    fuse_reply_err(req, 0);
    // Said without the mutex: whoever listens may take its time.
    if (notice && tell) tell(*notice);
  }

  // Called by libfuse with the request's own lock held, on the serving thread,
  // when the reader's system call is interrupted (a signal, its process
  // killed): a read still waiting is answered, so that nobody is kept.
  static void InterruptRead(fuse_req_t req, void* data) {
    BenchServer& server = *static_cast<BenchServer*>(data);
    std::lock_guard lock(server.mutex_);
    for (auto& [id, file] : server.openFiles_) {
      const auto waiting = std::find_if(file.waitingReads.begin(), file.waitingReads.end(),
                                        [req](const auto& read) { return read.first == req; });
      if (waiting != file.waitingReads.end()) {
        file.waitingReads.erase(waiting);
        fuse_reply_err(req, EINTR);
        return;
      }
    }
  }

  // One queued input report per read, cut to the reader's room, as hidraw
  // gives it; with none queued, EIO once the device has gone, EAGAIN for a
  // non-blocking reader, else the read waits for the next report.
  static void ReadInputReport(fuse_req_t req, size_t size, fuse_file_info* fi) {
    BenchServer& server = Server(req);
    // Before the mutex is taken: libfuse takes the request's lock first, and
    // then InterruptRead takes the mutex.
    fuse_req_interrupt_func(req, InterruptRead, &server);
    if (fuse_req_interrupted(req)) {
      fuse_reply_err(req, EINTR);
      return;
    }
    std::lock_guard lock(server.mutex_);
    const auto found = server.openFiles_.find(fi->fh);
    if (found == server.openFiles_.end()) {
      fuse_reply_err(req, EBADF);
      return;
    }
    BenchServer::OpenFile& file = found->second;
    if (!file.queue.empty()) {
      const std::vector<std::uint8_t>& report = file.queue.front();
      fuse_reply_buf(req, reinterpret_cast<const char*>(report.data()),
                     std::min(size, report.size()));
      file.queue.pop_front();
    } else if (server.removed_[file.device]) {
      fuse_reply_err(req, EIO);
    } else if (fi->flags & O_NONBLOCK) {
      fuse_reply_err(req, EAGAIN);
    } else {
      file.waitingReads.emplace_back(req, size);
    }
  }

  static void Poll(fuse_req_t req, fuse_ino_t inode, fuse_file_info* fi, fuse_pollhandle* handle) {
    BenchServer& server = Server(req);
    const TreeNode* node = server.tree_.Find(inode);
    if (node == nullptr || node->kind != NodeKind::DeviceNode) {
      if (handle != nullptr) fuse_pollhandle_destroy(handle);
      fuse_reply_poll(req, POLLIN | POLLRDNORM | POLLOUT | POLLWRNORM);  // as any file
      return;
    }
    std::lock_guard lock(server.mutex_);
    const auto found = server.openFiles_.find(fi->fh);
    if (found == server.openFiles_.end()) {
      if (handle != nullptr) fuse_pollhandle_destroy(handle);
      fuse_reply_err(req, EBADF);
      return;
    }
    BenchServer::OpenFile& file = found->second;
    if (handle != nullptr) {
      if (file.poll != nullptr) fuse_pollhandle_destroy(file.poll);
      file.poll = handle;
    }
    // As hidraw_poll: always writable; readable with a report queued; error
    // and hang-up once the device has gone.
    unsigned events = POLLOUT | POLLWRNORM;
    if (!file.queue.empty()) events |= POLLIN | POLLRDNORM;
    if (server.removed_[file.device]) events |= POLLERR | POLLHUP;
    fuse_reply_poll(req, events);
  }

  static void Init(void*, fuse_conn_info* connection) {
    // Symlink targets never change either; sysfs paths go through several.
    if (connection->capable & FUSE_CAP_CACHE_SYMLINKS) connection->want |= FUSE_CAP_CACHE_SYMLINKS;
  }

  static void Read(fuse_req_t req, fuse_ino_t inode, size_t size, off_t offset,
                   fuse_file_info* fi) {
    BenchServer& server = Server(req);
    const TreeNode* node = server.tree_.Find(inode);
    if (node == nullptr) {
      fuse_reply_err(req, ENOENT);
    } else if (node->kind == NodeKind::Attribute) {
      ReplySlice(req, node->content, offset, size);
    } else if (node->kind == NodeKind::ReportLog) {
      // Only the part asked for is read: the log may be hundreds of
      // megabytes, and every other client waits while this thread works.
      std::optional<std::string> text;
      {
        std::lock_guard lock(server.mutex_);
        text =
            offset < 0 ? std::string() : server.log_.Read(static_cast<std::uint64_t>(offset), size);
      }
      if (text) {
        fuse_reply_buf(req, text->data(), text->size());
      } else {
        fuse_reply_err(req, EIO);
      }
    } else {
      ReadInputReport(req, size, fi);
    }
  }

  // An output report, as hidraw's write() takes it: ID byte first.
  static void Write(fuse_req_t req, fuse_ino_t inode, const char* data, size_t size, off_t,
                    fuse_file_info*) {
    BenchServer& server = Server(req);
    const TreeNode* node = server.tree_.Find(inode);
    if (node == nullptr || node->kind != NodeKind::DeviceNode) {
      fuse_reply_err(req, EINVAL);
      return;
    }
    std::lock_guard lock(server.mutex_);
    int error = server.removed_[node->device] ? ENODEV : OutputReportError(size);
    if (error == 0) {
      const DeviceDescription& device = server.devices_[node->device];
      error = server.log_.Record(node->device, "hidraw" + std::to_string(device.node),
                                 std::span(reinterpret_cast<const std::uint8_t*>(data), size),
                                 ReportKind::Output);
    }
    if (error != 0) {
      fuse_reply_err(req, error);
    } else {
      fuse_reply_write(req, size);
    }
  }

  // HIDIOCGRDESC is an _IOR command, so FUSE hands the server nothing of the
  // caller's struct; yet the kernel reads the size the caller asks for from
  // its first field. That field is read here from the caller's memory, as the
  // kernel's get_user() reads it, and goes to the answer as the command's input.
  static std::optional<std::vector<std::uint8_t>> CallerSizeField(fuse_req_t req, void* arg) {
    std::vector<std::uint8_t> field(sizeof(std::uint32_t));
    iovec local{field.data(), field.size()};
    iovec remote{arg, field.size()};
    if (process_vm_readv(fuse_req_ctx(req)->pid, &local, 1, &remote, 1, 0) !=
        static_cast<ssize_t>(field.size()))
      return std::nullopt;
    return field;
  }

  static void Ioctl(fuse_req_t req, fuse_ino_t inode, unsigned int cmd, void* arg, fuse_file_info*,
                    unsigned flags, const void* inBuffer, size_t inSize, size_t outSize) {
    BenchServer& server = Server(req);
    const TreeNode* node = server.tree_.Find(inode);
    if (flags & FUSE_IOCTL_COMPAT) {
      fuse_reply_err(req, ENOSYS);
      return;
    }
    if (node == nullptr || node->kind != NodeKind::DeviceNode) {
      fuse_reply_err(req, ENOTTY);
      return;
    }
    std::optional<std::vector<std::uint8_t>> sizeField;
    if (cmd == HIDIOCGRDESC) {
      sizeField = CallerSizeField(req, arg);
      if (!sizeField) {
        fuse_reply_err(req, EFAULT);
        return;
      }
      inBuffer = sizeField->data();
      inSize = sizeField->size();
    }
    IoctlAnswer answer;
    {
      std::lock_guard lock(server.mutex_);
      if (server.removed_[node->device]) {
        fuse_reply_err(req, ENODEV);
        return;
      }
      const std::span<const std::uint8_t> in(static_cast<const std::uint8_t*>(inBuffer), inSize);
      answer = AnswerHidrawIoctl(server.devices_[node->device], node->device, cmd, in, outSize,
                                 server.log_, server.inputs_[node->device].answers);
    }
    if (answer.error != 0) {
      fuse_reply_err(req, answer.error);
    } else {
      fuse_reply_ioctl(req, answer.result, answer.out.data(), answer.out.size());
    }
  }
};

namespace {

// Filled field by field: C++ designated initializers would have to name all
// forty-odd members to keep -Wextra quiet.
fuse_lowlevel_ops MakeOperations() {
  fuse_lowlevel_ops operations{};
  operations.init = FuseHandlers::Init;
  operations.lookup = FuseHandlers::Lookup;
  operations.getattr = FuseHandlers::GetAttr;
  operations.readlink = FuseHandlers::ReadLink;
  operations.open = FuseHandlers::Open;
  operations.read = FuseHandlers::Read;
  operations.write = FuseHandlers::Write;
  operations.release = FuseHandlers::Release;
  operations.poll = FuseHandlers::Poll;
  operations.opendir = FuseHandlers::OpenDir;
  operations.readdir = FuseHandlers::ReadDir;
  operations.ioctl = FuseHandlers::Ioctl;
  return operations;
}

const fuse_lowlevel_ops BenchOperations = MakeOperations();

}  // namespace

BenchServer::BenchServer(std::vector<DeviceDescription> devices)
    : devices_(std::move(devices)),
      tree_(devices_),
      startTime_(static_cast<long>(std::time(nullptr))),
      removed_(devices_.size(), false),
      requestsRead_(SharedRequestCounter()) {
  inputs_.reserve(devices_.size());
  for (const DeviceDescription& device : devices_) inputs_.emplace_back(device);
}

BenchServer::~BenchServer() {
  Stop();
  FreeSharedRequestCounter(requestsRead_);
}

void BenchServer::GuardAgainstStalls() {
  if (session_ != nullptr && !stallGuard_)
    stallGuard_ = std::make_unique<StallGuard>(fuse_session_fd(session_), requestsRead_);
}

bool BenchServer::Visible(const TreeNode& node) const {
  return node.device < 0 || !removed_[node.device];
}

void BenchServer::Mount(const std::string& root) {
  std::vector<std::string> arguments = {"hidbench-virtual", "-o", "fsname=hidbench-virtual"};
  // Lets a program run by another user (a demo) see a bench that root mounted.
  if (geteuid() == 0) arguments.back() += ",allow_other";
  std::vector<char*> argv;
  for (auto& argument : arguments) argv.push_back(argument.data());
  fuse_args args = FUSE_ARGS_INIT(static_cast<int>(argv.size()), argv.data());
  session_ = fuse_session_new(&args, &BenchOperations, sizeof BenchOperations, this);
  fuse_opt_free_args(&args);
  if (session_ == nullptr) throw std::runtime_error("cannot create a FUSE session");
  errno = 0;
  if (fuse_session_mount(session_, root.c_str()) != 0) {
    const int error = errno;
    fuse_session_destroy(session_);
    session_ = nullptr;
    throw std::runtime_error("cannot mount the bench at " + root +
                             (error != 0 ? std::string(": ") + std::strerror(error) : ""));
  }
  stopEvent_ = eventfd(0, EFD_CLOEXEC);
  if (stopEvent_ < 0) {
    const int error = errno;
    fuse_session_unmount(session_);
    fuse_session_destroy(session_);
    session_ = nullptr;
    throw std::runtime_error(std::string("eventfd: ") + std::strerror(error));
  }
  thread_ = std::thread([this] { Serve(); });
  sender_ = std::thread([this] { SendInputReports(); });

  struct stat st;
  if (stat((root + "/sys").c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) {
    const int error = errno;
    Stop();
    throw std::runtime_error("the bench mounted at " + root +
                             " does not answer: " + std::strerror(error));
  }
}

// Like fuse_session_loop, but also wakes on stopEvent_, so Stop() never waits
// for a request that may never come.
void BenchServer::Serve() {
  fuse_buf buffer{};
  pollfd waits[2] = {{fuse_session_fd(session_), POLLIN, 0}, {stopEvent_, POLLIN, 0}};
  // Once stopped, the requests the kernel has already passed on are still
  // answered (a read that waits then ends with EIO, as Stop() says), rather
  // than failed by the connection's abort; a few, so that a busy client
  // cannot hold the stop up.
  std::optional<int> leftToAnswer;
  for (;;) {
    const int ready = leftToAnswer ? poll(waits, 1, 0) : poll(waits, 2, -1);
    if (ready < 0) {
      if (errno == EINTR) continue;
      break;
    }
    if (!leftToAnswer && waits[1].revents != 0) {
      leftToAnswer = 64;
      continue;
    }
    if (leftToAnswer && (ready == 0 || (*leftToAnswer)-- == 0)) break;
    if (waits[0].revents & (POLLERR | POLLHUP | POLLNVAL)) break;
    if (!(waits[0].revents & POLLIN)) continue;
    const int received = fuse_session_receive_buf(session_, &buffer);
    if (received == -EINTR || received == -EAGAIN || received == -ENOENT) continue;
    if (received <= 0) break;
    requestsRead_->fetch_add(1, std::memory_order_relaxed);
    fuse_session_process_buf(session_, &buffer);
  }
  std::free(buffer.mem);
}

// Sends each device's input reports as they fall due, until Stop(). One
// report per device at a time, giving way between them to the requests that
// wait for the mutex: a device that falls behind its schedule (reports due
// faster than they can be handed out, or this thread kept from the CPU)
// catches up report by report while readers go on reading, and a reader's
// full queue drops what it cannot hold, as hidraw's does.
void BenchServer::SendInputReports() {
  std::unique_lock lock(mutex_);
  while (!stopping_) {
    const auto now = SequenceClock::now();
    std::optional<SequenceClock::time_point> next;
    bool sent = false;
    for (std::size_t device = 0; device < inputs_.size(); ++device) {
      InputReportSequence& sequence = inputs_[device].sequence;
      if (const InputReport* report = sequence.TakeDue(now)) {
        Deliver(static_cast<int>(device), *report);
        sent = true;
      }
      if (const auto due = sequence.NextDue(); due && (!next || *due < *next)) next = due;
    }
    if (sent) {
      mutex_.GiveWay(lock);
    } else if (next) {
      inputsChanged_.wait_until(lock, *next);
    } else {
      inputsChanged_.wait(lock);
    }
  }
}

// To every file open on the device at this moment: to a read waiting for it,
// else into the file's queue, unless that is full (then dropped, as hidraw
// drops it). A poller is told when the queue stops being empty, the one
// change it waits for.
void BenchServer::Deliver(int device, const InputReport& report) {
  for (auto& [id, file] : openFiles_) {
    if (file.device != device) continue;
    bool answered = false;
    while (!answered && !file.waitingReads.empty()) {
      const auto [req, room] = file.waitingReads.front();
      file.waitingReads.pop_front();
      // Fails only where the reader has gone meanwhile.
      answered = fuse_reply_buf(req, reinterpret_cast<const char*>(report.bytes.data()),
                                std::min(room, report.bytes.size())) == 0;
    }
    if (answered) continue;
    if (file.queue.size() >= InputQueueLength) {
      ++file.dropped;
      ++inputs_[device].dropped;
      continue;
    }
    file.queue.push_back(report.bytes);
    if (file.queue.size() == 1 && file.poll != nullptr && session_ != nullptr)
      fuse_lowlevel_notify_poll(file.poll);
  }
  inputs_[device].answers.Sent(report);
  ++inputs_[device].sent;
}

void BenchServer::FailWaitingReads(OpenFile& file, int error) {
  for (const auto& [req, room] : file.waitingReads) fuse_reply_err(req, error);
  file.waitingReads.clear();
}

std::optional<std::string> BenchServer::DropNotice(const OpenFile& file, bool atStop) const {
  if (file.dropped == 0) return std::nullopt;
  return "hidraw" + std::to_string(devices_[file.device].node) + ": the queue of a reader (pid " +
         std::to_string(file.reader) + (atStop ? ", still open at the stop" : "") + ") dropped " +
         std::to_string(file.dropped) + " input report" + (file.dropped == 1 ? "" : "s") +
         ", having no room (it holds " + std::to_string(InputQueueLength) + ")";
}

std::optional<std::string> BenchServer::CloseFile(std::uint64_t id) {
  const auto found = openFiles_.find(id);
  if (found == openFiles_.end()) return std::nullopt;
  OpenFile& file = found->second;
  std::optional<std::string> notice = DropNotice(file, false);
  FailWaitingReads(file, EBADF);
  if (file.poll != nullptr) fuse_pollhandle_destroy(file.poll);
  // The last close stops the device's input reports, as UHID_CLOSE does.
  if (--inputs_[file.device].openers == 0) inputs_[file.device].sequence.Stop();
  openFiles_.erase(found);
  return notice;
}

int BenchServer::DeviceIndex(int node) const {
  const auto found = std::find_if(devices_.begin(), devices_.end(),
                                  [node](const DeviceDescription& d) { return d.node == node; });
  if (found == devices_.end())
    throw std::invalid_argument("the bench has no device hidraw" + std::to_string(node));
  return static_cast<int>(found - devices_.begin());
}

void BenchServer::Stop() {
  // First, so that the session's device is the bench's alone again: closing
  // it then aborts the connection.
  stallGuard_.reset();
  if (session_ == nullptr) return;
  if (sender_.joinable()) {
    {
      std::lock_guard lock(mutex_);
      stopping_ = true;
    }
    inputsChanged_.notify_all();
    sender_.join();
  }
  if (thread_.joinable()) {
    const std::uint64_t wake = 1;
    [[maybe_unused]] const auto written = write(stopEvent_, &wake, sizeof wake);
    thread_.join();
  }
  std::vector<std::string> notices;
  std::function<void(const std::string&)> tell;
  {
    // Nothing answers from now on: reads still waiting end as on a device
    // that has gone, and what waits for a poll is let go.
    std::lock_guard lock(mutex_);
    for (auto& [id, file] : openFiles_) {
      FailWaitingReads(file, EIO);
      if (file.poll != nullptr) fuse_pollhandle_destroy(file.poll);
      file.poll = nullptr;
      if (auto notice = DropNotice(file, true)) notices.push_back(std::move(*notice));
    }
    tell = tellDrops_;
  }
  if (tell)
    for (const std::string& notice : notices) tell(notice);
  // Closing the session's device aborts the connection, so handles still
  // open fail at once; the unmount is lazy (MNT_DETACH) for the same reason.
  fuse_session_unmount(session_);
  fuse_session_destroy(session_);
  session_ = nullptr;
  close(stopEvent_);
  stopEvent_ = -1;
}

std::vector<FeatureReportLog::Report> BenchServer::FeatureReports() const {
  std::lock_guard lock(mutex_);
  return log_.Reports(ReportKind::Feature);
}

std::vector<FeatureReportLog::Report> BenchServer::OutputReports() const {
  std::lock_guard lock(mutex_);
  return log_.Reports(ReportKind::Output);
}

std::uint64_t BenchServer::InputReportsSent(int node) const {
  const int device = DeviceIndex(node);
  std::lock_guard lock(mutex_);
  return inputs_[device].sent;
}

std::uint64_t BenchServer::InputReportsDropped(int node) const {
  const int device = DeviceIndex(node);
  std::lock_guard lock(mutex_);
  return inputs_[device].dropped;
}

void BenchServer::TellDrops(std::function<void(const std::string&)> tell) {
  std::lock_guard lock(mutex_);
  tellDrops_ = std::move(tell);
}

void BenchServer::RemoveDevice(int node) {
  const int device = DeviceIndex(node);
  {
    std::lock_guard lock(mutex_);
    removed_[device] = true;
    // As hidraw: a reader waiting gets EIO; one with reports still queued
    // reads them first. Pollers wake to the error.
    inputs_[device].sequence.Stop();
    for (auto& [id, file] : openFiles_) {
      if (file.device != device) continue;
      FailWaitingReads(file, EIO);
      if (file.poll != nullptr && session_ != nullptr) fuse_lowlevel_notify_poll(file.poll);
    }
  }
  // The kernel keeps names it has looked up and listings it has read: drop
  // the names that lead into the device, so that its paths fail at once,
  // and the listings of their directories. Done without the mutex, as the
  // kernel may wait for a lookup under the same directory that the serving
  // thread has yet to answer.
  if (session_ == nullptr) return;
  for (const auto& [parent, name] : tree_.DeviceEntries(device)) {
    fuse_lowlevel_notify_inval_entry(session_, parent, name.c_str(), name.size());
    // A listing read without looking the name up stays kept with the
    // directory itself: drop that too, or the device would still be listed.
    fuse_lowlevel_notify_inval_inode(session_, parent, 0, 0);
  }
}

}  // namespace vbench
