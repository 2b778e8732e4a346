// A host that forwards every call to the real one, but fails one kind of
// step with a given error: "create" (a new file), "write", "sync" or
// "rename". For the failures a test cannot bring about on the real disk,
// such as a full disk in the middle of a replacement.
#pragma once

#include <string>
#include <system_error>
#include <utility>

#include "platform/host.h"

namespace tallix::test {

class FailingHost : public HostWrapper {
 public:
  FailingHost(std::string step, std::errc error)
      : HostWrapper(realHost()), step_(std::move(step)), error_(std::make_error_code(error)) {}

  FileHandle open(const std::string& path, OpenKind kind, Blocking blocking, std::error_code& error) override {
    if (kind == OpenKind::kCreateNew && fails("create", error)) return FileHandle();
    return HostWrapper::open(path, kind, blocking, error);
  }
  bool write(const FileHandle& file, std::string_view data, std::error_code& error) override {
    return !fails("write", error) && HostWrapper::write(file, data, error);
  }
  bool sync(const FileHandle& file, std::error_code& error) override {
    return !fails("sync", error) && HostWrapper::sync(file, error);
  }
  bool rename(const std::string& from, const std::string& to, std::error_code& error) override {
    return !fails("rename", error) && HostWrapper::rename(from, to, error);
  }

 private:
  bool fails(const std::string& step, std::error_code& error) {
    if (step != step_) return false;
    error = error_;
    return true;
  }

  std::string step_;
  std::error_code error_;
};

}  // namespace tallix::test
