// SPDX-License-Identifier: MIT
// settings_store_peer: another process on the store that K7QCOMMON_REGISTRY names, so that a test sees
// what any other program would find there, whatever its own process keeps open.
//   settings_store_peer LEVEL1 LEVEL2 get NAME...    one line per name: "NAME<TAB>VALUE" or "NAME<TAB>-"
//   settings_store_peer LEVEL1 LEVEL2 set NAME TEXT  exit 0 when the write answered 1
//   settings_store_peer - - close                    opens the store with SQLite alone, reads, and
//                                                    closes it, as another program would
#include <K7QCommon.h>

#include <sqlite3.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "support/WideText.h"

int main(int argc, char** argv) {
  if (argc == 4 && std::strcmp(argv[3], "close") == 0) {
    sqlite3* db = nullptr;
    const bool read = sqlite3_open_v2(std::getenv("K7QCOMMON_REGISTRY"), &db, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK &&
                      sqlite3_exec(db, "SELECT count(*) FROM registry_values", nullptr, nullptr, nullptr) == SQLITE_OK;
    return sqlite3_close(db) == SQLITE_OK && read ? 0 : 1;
  }
  if (argc < 5) {
    std::fprintf(stderr, "usage: settings_store_peer LEVEL1 LEVEL2 get NAME... | set NAME TEXT\n");
    return 2;
  }
  const CString level1 = Wide(argv[1]), level2 = Wide(argv[2]);
  if (std::strcmp(argv[3], "set") == 0 && argc == 6)
    return K7QSetRegString(Wide(argv[4]), Wide(argv[5]), level1, level2, nullptr) == 1 ? 0 : 1;
  if (std::strcmp(argv[3], "get") != 0) return 2;
  for (int i = 4; i < argc; ++i) {
    CString value;
    const bool found = K7QGetRegString(Wide(argv[i]), value, level1, level2, nullptr) == 1;
    std::printf("%s\t%s\n", argv[i], found ? Narrow(value).c_str() : "-");
  }
  return 0;
}
