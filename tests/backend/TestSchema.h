#pragma once
// Test-only tables and procedures, created in the stand-in's database (never in the shipped
// schema): a table owned per user under row-level security, a table that hostile requests
// must not reach, a table whose every column has a default, and procedures of each result kind.
namespace tamvelo::test {

void installTestSchema();
// The test table and a second table of own rows on realtime, and test topics for private channels: "user-<id>" only its user
// may join and send on; "board-..." every signed-in user may join, nobody may send on.
void installRealtimeTestSchema();
// Removes every row of the test table (tests run against one server per process).
void clearTestItems();

}  // namespace tamvelo::test
