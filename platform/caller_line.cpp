/*
 * Pure text work for the caller's line, the same on every platform: its name for error messages
 * and its telnet encoding, neither touching the handle.
 */
#include "platform/caller_line.h"

namespace tallix {

std::string callerLineName(const CallerLine& line) {
  const char* const kind = line.type == CommType::kTelnet   ? "telnet"
                           : line.type == CommType::kSerial ? "serial"
                                                            : "local";
  return "handle " + std::to_string(line.handle) + " (comm type " +
         std::to_string(static_cast<int>(line.type)) + ", " + kind + ")";
}

std::string telnetData(std::string_view bytes) {
  // Where char is signed, a byte 255 reads as -1, so the constant is a char too; a plain int 255
  // would never match.
  constexpr char kIac = static_cast<char>(255);
  std::string stream;
  // Spare room for one doubled byte in 64 (640 bytes reserve 650); more of them only make the
  // string grow.
  stream.reserve(bytes.size() + bytes.size() / 64);
  for (const char byte : bytes) {
    stream += byte;
    if (byte == kIac) stream += kIac;
  }
  return stream;
}

}  // namespace tallix
