#include "tests/render/render_fixture.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>

#include "tests/support/harness.h"

#if defined(__SANITIZE_ADDRESS__)
// The GL driver and D-Bus keep a few allocations past exit, some in modules already unloaded
// where no suppression can name them. Only this program skips the leak check; the others keep it.
extern "C" const char* __asan_default_options() { return "detect_leaks=0"; }
#endif

namespace rendertest {

namespace {

/// The Xvfb this test program started, stopped when the program ends.
pid_t g_xvfb = 0;

void StopXvfb() {
  if (g_xvfb <= 0) return;
  kill(g_xvfb, SIGTERM);
  waitpid(g_xvfb, nullptr, 0);
  g_xvfb = 0;
}

std::string FindXvfb() {
  for (const char* p : {"/usr/bin/Xvfb", "/usr/local/bin/Xvfb"})
    if (access(p, X_OK) == 0) return p;
  return {};
}

bool StartXvfb(std::string& why) {
  std::string xvfb = FindXvfb();
  if (xvfb.empty()) {
    why = "no display and no Xvfb to make one (install the xvfb package)";
    return false;
  }
  int fds[2];
  if (pipe(fds) != 0) {
    why = "cannot make a pipe for Xvfb";
    return false;
  }
  pid_t pid = fork();
  if (pid == 0) {
    close(fds[0]);
    std::string fd = std::to_string(fds[1]);
    // Xvfb must not outlive a test program that crashes (no atexit then), nor hold its output
    // open: ctest would wait on the pipe until the test's timeout.
    prctl(PR_SET_PDEATHSIG, SIGTERM);
    int devnull = open("/dev/null", O_WRONLY);
    if (devnull >= 0) {
      dup2(devnull, STDOUT_FILENO);
      dup2(devnull, STDERR_FILENO);
    }
    // -displayfd: Xvfb picks a free display number and writes it to the pipe once it is ready.
    execl(xvfb.c_str(), "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1280x720x24", "-nolisten", "tcp",
          static_cast<char*>(nullptr));
    _exit(127);
  }
  close(fds[1]);
  if (pid < 0) {
    close(fds[0]);
    why = "cannot start Xvfb";
    return false;
  }
  char buf[32] = {};
  ssize_t n = read(fds[0], buf, sizeof buf - 1);
  close(fds[0]);
  if (n <= 0) {
    waitpid(pid, nullptr, 0);
    why = "Xvfb did not start";
    return false;
  }
  g_xvfb = pid;
  std::atexit(StopXvfb);
  std::string display = ":" + std::string(buf, static_cast<std::size_t>(n));
  while (!display.empty() && (display.back() == '\n' || display.back() == ' ')) display.pop_back();
  setenv("DISPLAY", display.c_str(), 1);
  return true;
}

}  // namespace

// The outcome and reason are kept in statics, so a failed start is not tried again for each test.
// An empty DISPLAY counts as none.
bool EnsureDisplay(std::string& why) {
  static bool tried = false, ok = false;
  static std::string reason;
  if (!tried) {
    tried = true;
    const char* d = std::getenv("DISPLAY");
    ok = (d && *d) || StartXvfb(reason);
  }
  why = reason;
  return ok;
}

double Picture::Brightness(int x, int y, int w, int h) const {
  double sum = 0;
  for (int j = y; j < y + h; ++j)
    for (int i = x; i < x + w; ++i) {
      const std::uint8_t* p = At(i, j);
      sum += (p[0] + p[1] + p[2]) / 3.0;
    }
  return w * h > 0 ? sum / (w * h) : 0;
}

int Picture::CountDifferent(int x, int y, int w, int h, engine::Color bg, int tolerance) const {
  // Adding 0.5 rounds to the nearest byte: 0.85 gives 216.75 and becomes 217.
  int bgc[3] = {static_cast<int>(bg.r * 255 + 0.5f), static_cast<int>(bg.g * 255 + 0.5f), static_cast<int>(bg.b * 255 + 0.5f)};
  int n = 0;
  for (int j = y; j < y + h; ++j)
    for (int i = x; i < x + w; ++i) {
      const std::uint8_t* p = At(i, j);
      for (int c = 0; c < 3; ++c)
        if (std::abs(p[c] - bgc[c]) > tolerance) {
          ++n;
          break;
        }
    }
  return n;
}

// GTEST_SKIP returns from this function only, so a derived SetUp has to check IsSkipped() before
// it uses the presenter.
void RenderTest::SetUp() {
  std::string why;
  if (!EnsureDisplay(why)) GTEST_SKIP() << "drawing tests skipped: " << why;
  engine::gl::WindowOptions o;
  o.visible = false;
  o.width = width;
  o.height = height;
  o.vsync = false;
  presenter = lanterns::Presenter::Create(o, why);
  if (!presenter) GTEST_SKIP() << "drawing tests skipped: no OpenGL 3.3 context here (" << why << ")";
  presenter->SetContentFolder(lanterns::test::SourceDir() + "/content");
}

Picture RenderTest::Draw(engine::World& world) {
  presenter->Render(world);
  Picture p;
  p.rgba = presenter->renderer().ReadPixels(p.width, p.height);
  return p;
}

}  // namespace rendertest
