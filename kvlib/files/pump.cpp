// Message pump on the thread's GLib main context and waiting on a handle while pumping.
#include <glib-unix.h>
#include <glib.h>

#include "kvlib/common.h"
#include "kvplat/event.h"

namespace {

// The calling thread's main context, acquired for the lifetime of the object. A context another
// thread is running cannot be pumped from here: ok() is then false.
class ThreadContext {
 public:
  ThreadContext() : ctx_(g_main_context_ref_thread_default()), owned_(g_main_context_acquire(ctx_)) {}
  ~ThreadContext() {
    if (owned_) g_main_context_release(ctx_);
    g_main_context_unref(ctx_);
  }
  ThreadContext(const ThreadContext&) = delete;
  ThreadContext& operator=(const ThreadContext&) = delete;
  bool ok() const { return owned_; }
  GMainContext* get() const { return ctx_; }

 private:
  GMainContext* ctx_;
  bool owned_;
};

int64_t NowMs() { return g_get_monotonic_time() / 1000; }

gboolean OnFlag(gpointer flag) {
  *static_cast<bool*>(flag) = true;
  return G_SOURCE_REMOVE;
}

gboolean OnFdFlag(gint, GIOCondition, gpointer flag) { return OnFlag(flag); }

}  // namespace

DWORD DoEvents(void) {
  ThreadContext ctx;
  if (ctx.ok()) {
    while (g_main_context_iteration(ctx.get(), FALSE)) {}
  }
  return 0;
}

DWORD DoEventsTime(DWORD limitMs) {
  ThreadContext ctx;
  if (!ctx.ok()) return 0;
  int64_t start = NowMs();
  for (;;) {
    if (!g_main_context_iteration(ctx.get(), FALSE)) return 0;
    int64_t elapsed = NowMs() - start;
    if (elapsed > static_cast<int64_t>(limitMs)) return static_cast<DWORD>(elapsed);
  }
}

BOOL WaitWithMessageLoop(HANDLE object, DWORD timeoutMs) {
  kvplat::Waitable* w = kvplat::WaitableFromHandle(object);
  if (!w) return 0;
  ThreadContext ctx;
  if (!ctx.ok()) return kvplat::WaitForObject(object, timeoutMs) == 1 ? 1 : 0;

  // The object's descriptor and the time-out become sources of the context, so that one blocking
  // iteration sleeps until either of them or any other event of the thread. Both remove themselves
  // when they fire: a signalled descriptor stays readable, and a source left in place would keep the
  // pump between waits busy for ever.
  bool objectReady = false, timedOut = false;
  GSource* fdSource = nullptr;
  GSource* timer = nullptr;
  if (timeoutMs != kvplat::kInfinite) {
    timer = g_timeout_source_new(timeoutMs);
    g_source_set_callback(timer, OnFlag, &timedOut, nullptr);
    g_source_attach(timer, ctx.get());
  }

  BOOL result = 0;
  for (;;) {
    // A signalled object wins over a time-out that has run out at the same moment.
    if (kvplat::WaitForObject(object, 0) == 1) {
      g_log("KvLib100", G_LOG_LEVEL_DEBUG, "WaitWithMessageLoop() event triggered.");
      result = 1;
      break;
    }
    if (timedOut || kvplat::WaitableFromHandle(object) != w) break;
    if (fdSource && g_source_is_destroyed(fdSource)) {
      g_source_unref(fdSource);
      fdSource = nullptr;
    }
    if (!fdSource) {
      fdSource = g_unix_fd_source_new(w->PollFd(), G_IO_IN);
      g_source_set_callback(fdSource, reinterpret_cast<GSourceFunc>(reinterpret_cast<void (*)()>(OnFdFlag)),
                            &objectReady, nullptr);
      g_source_attach(fdSource, ctx.get());
    }
    objectReady = false;
    g_main_context_iteration(ctx.get(), TRUE);
    if (!objectReady && !timedOut) DoEvents();
  }

  for (GSource* s : {fdSource, timer}) {
    if (!s) continue;
    if (!g_source_is_destroyed(s)) g_source_destroy(s);
    g_source_unref(s);
  }
  return result;
}

void Delay(DWORD ms) {
  ThreadContext ctx;
  int64_t end = g_get_monotonic_time() + static_cast<int64_t>(ms) * 1000;
  while (g_get_monotonic_time() < end) {
    if (ctx.ok()) g_main_context_iteration(ctx.get(), FALSE);
  }
}
