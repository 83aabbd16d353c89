// SPDX-License-Identifier: MIT
#include "store/SharedIndexView.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace k7q::platform::registry {
namespace {

// Room for both copies of the header; a file that has a byte has this page.
constexpr std::size_t kViewBytes = 4096;

}  // namespace

SharedIndexView::SharedIndexView(const std::string& path) {
  // Never through a link, never waiting on a FIFO put in its place.
  const int file = open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (file < 0) return;
  struct stat info {};
  void* page = MAP_FAILED;
  if (fstat(file, &info) == 0 && S_ISREG(info.st_mode) && info.st_size > 0)
    page = mmap(nullptr, kViewBytes, PROT_READ, MAP_SHARED, file, 0);
  if (page == MAP_FAILED) {
    close(file);
    return;
  }
  file_ = file;
  identity_ = {info.st_dev, info.st_ino};
  page_ = static_cast<const volatile unsigned char*>(page);
}

SharedIndexView::~SharedIndexView() {
  if (page_ == nullptr) return;
  munmap(const_cast<unsigned char*>(page_), kViewBytes);
  close(file_);
}

}  // namespace k7q::platform::registry
