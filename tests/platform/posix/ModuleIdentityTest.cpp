// SPDX-License-Identifier: MIT
// The shared object's identity as the dynamic loader sees it: SONAME and versioned file name.
#include <elf.h>
#include <gtest/gtest.h>

#include <K7QCommonVersion.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// A 64-bit ELF file read whole; records are copied out, so no alignment is assumed.
class ElfFile {
 public:
  // A file that cannot be opened leaves bytes_ empty, and Soname() then throws at its first read
  // instead of returning an empty name.
  explicit ElfFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    bytes_.assign(std::istreambuf_iterator<char>(in), {});
  }

  template <class Record>
  Record At(std::size_t offset) const {
    // The order matters: once the offset is known to be within the file, the subtraction cannot
    // wrap, whereas offset + sizeof(Record) could for a huge offset.
    if (offset > bytes_.size() || bytes_.size() - offset < sizeof(Record)) throw std::out_of_range("past the file");
    Record record;
    std::memcpy(&record, bytes_.data() + offset, sizeof(Record));
    return record;
  }

  std::string TextAt(std::size_t offset) const {
    if (offset >= bytes_.size()) throw std::out_of_range("past the file");
    // The length is bounded by the rest of the file, so text without a terminator ends at the last
    // byte.
    return std::string(bytes_.data() + offset, strnlen(bytes_.data() + offset, bytes_.size() - offset));
  }

  // The DT_SONAME entry of the dynamic section, or empty.
  std::string Soname() const {
    const auto header = At<Elf64_Ehdr>(0);
    if (std::memcmp(header.e_ident, ELFMAG, SELFMAG) != 0 || header.e_ident[EI_CLASS] != ELFCLASS64) return {};
    for (std::size_t i = 0; i < header.e_shnum; ++i) {
      const auto section = At<Elf64_Shdr>(header.e_shoff + i * header.e_shentsize);
      if (section.sh_type != SHT_DYNAMIC) continue;
      // A dynamic section's sh_link is the index of its string table's header. The entry's d_val
      // counts from that table's start, so the name lies at sh_offset + d_val in the file.
      const auto strings = At<Elf64_Shdr>(header.e_shoff + section.sh_link * header.e_shentsize);
      for (std::size_t at = section.sh_offset; at < section.sh_offset + section.sh_size; at += sizeof(Elf64_Dyn)) {
        const auto entry = At<Elf64_Dyn>(at);
        // DT_NULL ends the entries even if the section has room for more; the break leaves only
        // this loop, and later sections are still looked at.
        if (entry.d_tag == DT_NULL) break;
        if (entry.d_tag == DT_SONAME) return TextAt(strings.sh_offset + entry.d_un.d_val);
      }
    }
    return {};
  }

 private:
  std::vector<char> bytes_;
};

const std::string kSoname = "libK7QCommon.so." + std::to_string(K7QCOMMON_VERSION_MAJOR);

TEST(ModuleIdentity, SonameCarriesTheMajorVersion) { EXPECT_EQ(ElfFile(K7Q_MODULE_PATH).Soname(), kSoname); }

TEST(ModuleIdentity, FileCarriesTheFullVersionAndTheSonameFindsIt) {
  const fs::path module(K7Q_MODULE_PATH);
  EXPECT_EQ(module.filename(), "libK7QCommon.so." K7QCOMMON_VERSION);
  // Resolving both paths lets the SONAME be a symbolic link to the versioned file; canonical
  // throws if either does not exist.
  EXPECT_EQ(fs::canonical(module.parent_path() / kSoname), fs::canonical(module));
}

}  // namespace
