#pragma once
// The body of every test program's entry point.

namespace tamvelo::test {

// GoogleTest first, then a Qt application on the offscreen platform, with the user's own
// folders and session bus kept out of reach. beforeApplication, when given, runs just before
// the application object is made, for what must be set up before it (as the program does).
int runTestProgram(int argc, char** argv, void (*beforeApplication)() = nullptr);

}  // namespace tamvelo::test
