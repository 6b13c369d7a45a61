#pragma once
// What an SQLite connection needs to compare and add like the suite's server:
//  - the collation DATA_HORA, which the schema gives every DATE and DATETIME
//    column: "2024-02-29", "2024-02-29 00:00:00" and "2024-02-29T00:00" are one
//    instant, so a date stored with a time of day (midnight included) is found
//    by = and BETWEEN with a date literal as the server finds it;
//  - SUM with exact decimal addition: the values of money columns are added as
//    the decimals they stand for, with no floating-point noise in the total.
// Every handle that opens the suite's database (the connection, the repair, a
// benchmark's own client) registers them before its first statement.
struct sqlite3;

namespace kadrel::sqlite {

void RegistraFuncoes(sqlite3* banco);

// Page cache and memory map sized for the database file (at most a fixed
// ceiling); a database of some size without planner statistics gets them.
void DimensionaCache(sqlite3* banco);
// Before the handle closes: statistics brought up to date where they aged.
void AoFechar(sqlite3* banco);

// The collation's order of two texts (negative, 0, positive), for tests.
int ComparaDatas(const char* a, int na, const char* b, int nb);

} // namespace kadrel::sqlite
