#pragma once
// What a benchmark's entry point makes right after its application object, as the program's main
// does: the owner of the background jobs, and, once the benchmark's own objects have gone, the
// pass over the work they posted as they went (the wake-ups of the tasks they cancelled, the
// aborts of their requests), so that those tasks end and free what they hold before the owner and
// the application go, as in the test programs.
#include "Platform/BackgroundWork.h"
#include "Platform/MainThread.h"

namespace tamvelo::bench {

class BenchProgram {
public:
    BenchProgram() = default;
    ~BenchProgram() { runPostedWorkLeft(); }
    BenchProgram(const BenchProgram&) = delete;
    BenchProgram& operator=(const BenchProgram&) = delete;

private:
    BackgroundWork m_background;
};

}  // namespace tamvelo::bench
