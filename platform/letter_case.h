// Capitals and small letters as tallix reads them, in one place: only a to
// z and A to Z change case. Every other byte, the accented letters of CP437
// included, stays as it is, as DOS leaves them (the C library's toupper
// would follow the host's locale).
#pragma once

namespace tallix {

constexpr char capitalOf(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }
constexpr char smallLetterOf(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

}  // namespace tallix
