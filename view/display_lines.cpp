/*
 * Collects a display file's lines in memory; npos as the length limit keeps long lines whole.
 */
#include "view/display_lines.h"

#include "platform/text_reader.h"

namespace tallix {

DisplayLines readDisplayLines(const std::string& path) {
  TextReader file = TextReader::open(path);
  DisplayLines lines;
  std::string line;
  while (file.readLine(line, std::string::npos)) lines.push_back(line);
  file.close();
  return lines;
}

}  // namespace tallix
