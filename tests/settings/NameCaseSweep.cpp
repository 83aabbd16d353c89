// SPDX-License-Identifier: MIT
// Key and value names written in one letter case and read in another, for every UTF-16 unit,
// through the registry service: the system's registry under Wine, the store on Linux. Unit by unit
// in ascending order, the name '#' + unit is first looked up and, when it finds nothing, written
// with the unit as its data; a name that finds something is one name with an earlier unit's. So
// each unit's field holds the first unit of its letter: itself, or the other case it read. The
// run needs a registry that has never held these keys (a new Wine prefix, a new store file).
#include <cstdio>
#include <string>

#include "differential/Probe.h"
#include "differential/Record.h"
#include "platform/Registry.h"

namespace k7q::differential {
namespace {

namespace reg = platform;

constexpr unsigned kUnits = 0x10000;
constexpr unsigned kUnitsPerRecord = 256;

WideString NameWith(WCHAR unit) { return {WCHAR('#'), unit}; }

unsigned char* Bytes(DWORD* number) { return reinterpret_cast<unsigned char*>(number); }

// A unit's field: the first unit of its letter, or the status of a call that failed.
struct Found {
  DWORD unit;
  LONG failed;
};

Found ThroughValueName(reg::RegistryKey parent, WCHAR unit) {
  const WideString name = NameWith(unit);
  DWORD first = 0, size = sizeof first;
  const LONG query = reg::RegistryQueryValue(parent, name.c_str(), nullptr, Bytes(&first), &size);
  if (query == reg::kRegistrySuccess) return {first, 0};
  if (query != reg::kRegistryFileNotFound) return {0, query};
  first = static_cast<char16_t>(unit);
  return {first, reg::RegistrySetValue(parent, name.c_str(), reg::kRegistryNumber, Bytes(&first), sizeof first)};
}

// A key keeps the unit that created it in its default value.
Found ThroughKeyName(reg::RegistryKey parent, WCHAR unit) {
  const WideString name = NameWith(unit);
  reg::RegistryKey key{};
  DWORD first = static_cast<char16_t>(unit), size = sizeof first;
  LONG status = reg::RegistryOpenKey(parent, name.c_str(), reg::kKeyRead, &key);
  if (status == reg::kRegistrySuccess) {
    status = reg::RegistryQueryValue(key, nullptr, nullptr, Bytes(&first), &size);
  } else if (status == reg::kRegistryFileNotFound) {
    status = reg::RegistryCreateKey(parent, name.c_str(), 0, reg::kKeyReadWrite, &key);
    if (status != reg::kRegistrySuccess) return {0, status};
    status = reg::RegistrySetValue(key, nullptr, reg::kRegistryNumber, Bytes(&first), sizeof first);
  } else {
    return {0, status};
  }
  reg::RegistryCloseKey(key);
  return {first, status};
}

// One record per 256 units. A unit that cannot be in a name (the terminator; the separator in a
// key name) has "-".
void SweepNames(const char* sweep, const WCHAR* parentPath, Found (*through)(reg::RegistryKey, WCHAR),
                WCHAR notInNames) {
  std::printf("sweep %s %u\n", sweep, kUnits);
  reg::RegistryKey parent{};
  const LONG opened = reg::RegistryCreateKey(reg::kLocalMachine, parentPath, 0, reg::kKeyReadWrite, &parent);
  for (unsigned block = 0; block < kUnits / kUnitsPerRecord; ++block) {
    Record record(block, sweep);
    for (unsigned unit = block * kUnitsPerRecord; unit < (block + 1) * kUnitsPerRecord; ++unit) {
      const auto wide = static_cast<WCHAR>(unit);
      if (unit == 0 || wide == notInNames) {
        record.Text(K7Q_TEXT("-"));
        continue;
      }
      const Found found = opened == reg::kRegistrySuccess ? through(parent, wide) : Found{0, opened};
      if (found.failed != 0) {
        record.Text(Utf8ToWide("!" + std::to_string(found.failed)));
      } else {
        const auto first = static_cast<WCHAR>(found.unit);
        record.Text(WideView(&first, 1));
      }
    }
    record.Write();
  }
  if (opened == reg::kRegistrySuccess) reg::RegistryCloseKey(parent);
}

void KeyNames() {
  SweepNames("names-key", K7Q_TEXT("SOFTWARE\\K7QNameCase\\Keys"), ThroughKeyName, WCHAR('\\'));
}
void ValueNames() { SweepNames("names-value", K7Q_TEXT("SOFTWARE\\K7QNameCase\\Values"), ThroughValueName, 0); }

const SweepRegistration keys{{"names-key", KeyNames}};
const SweepRegistration values{{"names-value", ValueNames}};

}  // namespace
}  // namespace k7q::differential
