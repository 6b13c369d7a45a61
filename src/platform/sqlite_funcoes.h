#pragma once
// What an SQLite connection of the program needs to add like the suite's
// server: SUM with exact decimal addition, so the values of money columns are
// added as the decimals they stand for, with no floating-point noise in the
// total. It serves the program's own statements only: the file's schema names
// nothing of the program's, so every SQLite client can use the file.
// Every handle of the program that opens the suite's database (the connection,
// the repair, a benchmark's own client) registers it before its first statement.
struct sqlite3;

namespace kadrel::sqlite {

void RegistraFuncoes(sqlite3* banco);

// Page cache and memory map sized for the database file (at most a fixed
// ceiling); a database of some size without planner statistics gets them.
void DimensionaCache(sqlite3* banco);
// Before the handle closes: statistics brought up to date where they aged.
void AoFechar(sqlite3* banco);

} // namespace kadrel::sqlite
