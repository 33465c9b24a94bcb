// The one way out of every program's main: runs the program's body and turns the errors it
// throws into their line and exit code.
//
//   int main(int argc, char** argv) {
//     hord::Startup startup(argc, argv);
//     hord::SystemHost system(startup.settings());
//     return hord::RunMain(system.host(), [&] { return Run(system.host(), startup.arguments()); });
//   }
//
// By the time a line is printed the exception has left the body, so the full screen is gone,
// the terminal is as it was, and the work files and saves on the way out are cleaned up:
//   RunTimeError  its line; the exit code is its number
//   Refusal       its message; exit code 1
//   OutOfMemory   its lines; exit code 99
//   OutputClosed  nothing (the reader of standard output or error is gone); exit code 141
//   anything else one line that says the program stopped and why; exit code 1
// Every line goes to `host.err()`. `Startup` has SIGPIPE ignored, so that a closed output is
// seen at the write and a run can stop where it is safe to (platform/output_closed.h).
#pragma once

#include <functional>

#include "platform/host.h"

namespace hord {

// The body's exit code, or the one of the error that ended it.
int RunMain(Host& host, const std::function<int()>& body);

}  // namespace hord
