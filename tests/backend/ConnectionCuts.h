#pragma once
// Cutting the stand-in's database connections as a crashed or restarted server would. Only this
// process's own database: other test programs share the server.
namespace tamvelo::test {

enum class CutConnections { all, realtimeListener };

// Ends every connection but the test's own (or only the realtime hub's listener) and returns
// once they are gone.
void cutConnections(CutConnections which);
// Returns once the realtime hub listens again, so that the tests after a cut find it listening.
void waitForRealtimeListener();

}  // namespace tamvelo::test
