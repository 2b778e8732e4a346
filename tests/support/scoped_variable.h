// An environment variable set or removed for as long as a ScopedVariable
// lives; what was there before is put back.
#pragma once

#include <cstdlib>
#include <optional>
#include <string>

namespace tallix::test {

class ScopedVariable {
 public:
  // A null value removes the variable.
  ScopedVariable(const char* name, const char* value) : name_(name) {
    if (const char* old = std::getenv(name)) saved_ = old;
    set(name, value);
  }
  ScopedVariable(const char* name, const std::string& value) : ScopedVariable(name, value.c_str()) {}
  ~ScopedVariable() { set(name_.c_str(), saved_ ? saved_->c_str() : nullptr); }
  ScopedVariable(const ScopedVariable&) = delete;
  ScopedVariable& operator=(const ScopedVariable&) = delete;

 private:
  // An empty value removes a variable on Windows, as unsetenv does here.
  static void set(const char* name, const char* value) {
#ifdef _WIN32
    ::_putenv_s(name, value != nullptr ? value : "");
#else
    if (value != nullptr)
      ::setenv(name, value, 1);
    else
      ::unsetenv(name);
#endif
  }

  std::string name_;
  std::optional<std::string> saved_;
};

}  // namespace tallix::test
