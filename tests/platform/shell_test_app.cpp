/*
 * Stands in for the game in the shell's tests: it supplies the two hooks that configure the
 * program and create its application, and an application that notes its calls. The hooks and the
 * application append to one shared trace, so a test can check the order of events across the whole
 * run. Tests steer the application through two globals and have to clear the trace and reset those
 * globals themselves.
 */
#include "tests/platform/shell_test_app.h"

#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <iterator>

#include "compat/file_system.h"
#include "compat/string_table.h"
#include "compat/window_messages.h"
#include "platform/ctl_state.h"
#include "platform/zv_app_bridge.h"

namespace shelltest {

int systemEventAnswer = 2;
int quitAfterFrames = 0;

std::vector<std::string>& trace() {
  static std::vector<std::string> t;
  return t;
}

int count(const std::string& entry) {
  return static_cast<int>(std::count(trace().begin(), trace().end(), entry));
}

void isolateRuntimeFolder() {
  static int n = 0;
  // The process id separates test programs running side by side, and the counter separates calls
  // within one program.
  const std::string folder = std::string(QM_TEST_SCRATCH) + "/run-" + std::to_string(getpid()) +
                             "-" + std::to_string(n++);
  compat::makeFolders(folder);
  setenv("XDG_RUNTIME_DIR", folder.c_str(), 1);
}

RecordingApplication::RecordingApplication() { trace().push_back("construct"); }
RecordingApplication::~RecordingApplication() { trace().push_back("destruct"); }

int32_t RecordingApplication::initialise() {
  trace().push_back("initialise");
  return CZVFApplication::initialise();
}

int32_t RecordingApplication::terminate() {
  trace().push_back("terminate");
  return CZVFApplication::terminate();
}

int32_t RecordingApplication::onFrame() {
  trace().push_back("frame");
  // The frame just noted is already counted, so a limit of 3 asks to quit during the third frame.
  // The count covers the whole trace, which must be cleared before the run.
  if (quitAfterFrames && count("frame") >= quitAfterFrames) requestQuit();
  return 0;
}

int32_t RecordingApplication::handleSystemEvent(const ZVSystemEvent* event) {
  if (event->message == WM_DESTROY) trace().push_back("destroy");
  if (event->message == WM_CLOSE) trace().push_back("close");
  if (event->message == WM_KEYDOWN) trace().push_back("key " + std::to_string(event->wParam));
  if (event->message == WM_CHAR) trace().push_back("char " + std::to_string(event->wParam));
  // The base class still handles the event, but its answer is dropped in favour of the one the
  // test has chosen.
  CZVFApplication::handleSystemEvent(event);
  return systemEventAnswer;
}

int32_t RecordingApplication::handlePen(int32_t phase, int16_t x, int16_t y, uint32_t) {
  trace().push_back("pen " + std::to_string(phase) + " " + std::to_string(x) + " " +
                    std::to_string(y));
  return 1;
}

int32_t RecordingApplication::activate(int32_t active) {
  trace().push_back("activate " + std::to_string(active));
  return CZVFApplication::activate(active);
}

}  // namespace shelltest

namespace {
const compat::StringTableEntry kStrings[] = {
    {7420, u"ShellTest"},
    {7421, u"ShellTestClass"},
    {7422, u"Software\\ShellTest"},
    {4006, u"ERROR|Application Error|internal error|Exit"},
    {4009, u"ERROR|Graphics database failed|This game failed to create or access the database it "
           u"uses to store its game graphics in.|Exit"},
};
}  // namespace

int32_t AppConfigureGame(CTLStartupConfig* config) {
  shelltest::trace().push_back("configure");
  // Configuration runs again for each test, so the tables of the previous run are dropped first.
  compat::clearStringTables();
  compat::registerStringTable(kStrings, std::size(kStrings));
  config->classNameStringId = 7421;
  config->titleStringId = 7420;
  config->appKeyStringId = 7422;
  config->menuBarId = 7800;
  return 0;
}

// The caller takes over the object.
CZVFApplication* AppCreateApplication() { return new shelltest::RecordingApplication; }
