#include "platform/text_reader.h"

#ifndef _WIN32
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

#include <chrono>
#include <filesystem>
#include <functional>
#include <future>
#include <random>
#include <string>
#include <vector>

#include "platform/run_error.h"
#include "support/test_support.h"

namespace tallix {
namespace {

using test::writeBytes;

// The DOS reading rules done one byte at a time: the block reader's twin.
class ByteReader {
 public:
  explicit ByteReader(std::string bytes) : bytes_(std::move(bytes)) {}

  bool readLine(std::string& line, std::size_t width) {
    line.clear();
    int c = next();
    if (c == kEnd) return false;
    while (c != kEnd) {
      if (c == '\r') {
        if (peek() == '\n') next();
        break;
      }
      if (c == '\n') break;
      if (line.size() < width) line.push_back(static_cast<char>(c));
      c = next();
    }
    return true;
  }

  bool atEnd() { return peek() == kEnd; }

 private:
  static constexpr int kEnd = -1;

  int peek() const {
    if (ended_ || at_ == bytes_.size()) return kEnd;
    const auto c = static_cast<unsigned char>(bytes_[at_]);
    return c == 0x1A ? kEnd : c;
  }

  int next() {
    const int c = peek();
    if (c == kEnd) {
      ended_ = true;
    } else {
      ++at_;
    }
    return c;
  }

  std::string bytes_;
  std::size_t at_ = 0;
  bool ended_ = false;
};

// Random bytes thick with CR, LF and CR LF, some long runs without a line
// end, now and then a Ctrl-Z, and every other byte value (NUL and CP437
// letters included).
std::string randomText(std::mt19937& random) {
  std::uniform_int_distribution<int> length(0, 2000);
  std::uniform_int_distribution<int> kind(0, 99);
  std::uniform_int_distribution<int> anyByte(0, 255);
  std::uniform_int_distribution<int> longRun(200, 1200);
  const int n = length(random);
  // A third of the files carry no Ctrl-Z at all, so that most are read to
  // their real end.
  const bool ctrlZ = kind(random) < 66;
  std::string bytes;
  while (static_cast<int>(bytes.size()) < n) {
    const int k = kind(random);
    if (k < 10) {
      bytes += '\r';
    } else if (k < 20) {
      bytes += '\n';
    } else if (k < 30) {
      bytes += "\r\n";
    } else if (k < 31) {
      bytes += std::string(static_cast<std::size_t>(longRun(random)), 'x');
    } else if (k < 32 && ctrlZ && kind(random) < 15) {
      bytes += '\x1A';
    } else {
      char c = static_cast<char>(anyByte(random));
      if (c == '\x1A' && !ctrlZ) c = 'z';
      bytes += c;
    }
  }
  return bytes;
}

class TextReaderTest : public test::ScratchDirTest {};

// Every way of reading (a copied line, a view, asking for the end), mixed
// at random, gives what the byte reader gives, for block sizes so small that
// lines, CR LF pairs and Ctrl-Z marks straddle block boundaries, and for
// widths below, at and beyond the reader's room for a line.
TEST_F(TextReaderTest, AgreesWithTheByteReaderOnRandomText) {
  const std::size_t blockSizes[] = {1, 2, 3, 7, 64, 1000, TextReader::kBlockSize};
  const std::size_t widths[] = {0, 1, 2, 5, 100, 255, 300, 4000};
  std::mt19937 random(1993);
  std::uniform_int_distribution<int> operation(0, 9);
  for (int fileNumber = 0; fileNumber < 90; ++fileNumber) {
    const std::string bytes = randomText(random);
    writeBytes(file("in.txt"), bytes);
    for (std::size_t blockSize : blockSizes) {
      for (std::size_t width : widths) {
        const std::string where = "file " + std::to_string(fileNumber) + ", block size " +
                                  std::to_string(blockSize) + ", width " + std::to_string(width);
        ByteReader twin(bytes);
        TextReader reader = TextReader::open("in.txt", blockSize);
        std::string expected;
        std::string copied;
        bool more = true;
        for (int step = 0; more || step % 5 != 0; ++step) {
          const int op = operation(random);
          if (op == 0) {
            const bool end = twin.atEnd();
            ASSERT_EQ(reader.atEnd(), end) << where << ", step " << step;
            continue;
          }
          const bool read = twin.readLine(expected, width);
          bool got;
          std::string line;
          if (op < 4) {
            got = reader.readLine(copied, width);
            line = copied;
          } else {
            std::string_view view = "unchanged";
            got = reader.nextLine(view, width);
            line = std::string(view);
          }
          ASSERT_EQ(got, read) << where << ", step " << step;
          ASSERT_EQ(line, expected) << where << ", step " << step;
          more = read;
        }
      }
    }
  }
}

// A reader limited to a length reads the file as if it ended there, however
// the blocks fall: as the byte reader reads the bytes before the limit.
TEST_F(TextReaderTest, ALimitedReaderReadsTheFileAsIfItEndedThere) {
  const std::size_t blockSizes[] = {1, 2, 7, 64, TextReader::kBlockSize};
  std::mt19937 random(2026);
  for (int fileNumber = 0; fileNumber < 40; ++fileNumber) {
    const std::string bytes = randomText(random);
    writeBytes(file("in.txt"), bytes);
    std::uniform_int_distribution<std::size_t> at(0, bytes.size());
    for (const std::size_t limit : {std::size_t{0}, at(random), at(random), bytes.size(), bytes.size() + 10}) {
      for (std::size_t blockSize : blockSizes) {
        const std::string where = "file " + std::to_string(fileNumber) + ", limit " + std::to_string(limit) +
                                  ", block size " + std::to_string(blockSize);
        ByteReader twin(bytes.substr(0, limit));
        TextReader reader = TextReader::open("in.txt", blockSize);
        reader.limitTo(limit);
        std::string expected;
        std::string_view line;
        for (int step = 0;; ++step) {
          const bool read = twin.readLine(expected, 255);
          ASSERT_EQ(reader.nextLine(line, 255), read) << where << ", line " << step;
          if (!read) break;
          ASSERT_EQ(line, expected) << where << ", line " << step;
        }
      }
    }
  }
}

// The search for a line end gives the first CR or LF at or after `from`,
// for every start and end in buffers with line ends sparse or dense (runs
// longer than its window of one kind alone), and bytes next to CR and LF in
// value (LF + 1, CR - 1, 0x8A, 0x8D) that must not be taken for them.
TEST(LineEndSearch, FindsTheFirstCrOrLfAsAByteScanDoes) {
  std::mt19937 random(437);
  const char near[] = {'\x0B', '\x0C', '\x09', '\x0E', '\x8A', '\x8D', '\0', 'x', '\xFF'};
  for (int round = 0; round < 60; ++round) {
    const std::size_t size = std::uniform_int_distribution<std::size_t>(0, 150)(random);
    const int lineEnds = std::uniform_int_distribution<int>(0, 3)(random);
    std::string bytes(size, 'x');
    for (char& c : bytes) {
      const int k = std::uniform_int_distribution<int>(0, 99)(random);
      if (k < lineEnds) c = '\r';
      else if (k < 2 * lineEnds) c = '\n';
      else c = near[std::uniform_int_distribution<std::size_t>(0, sizeof near - 1)(random)];
    }
    for (std::size_t from = 0; from <= size; ++from) {
      for (std::size_t end = from; end <= size; ++end) {
        std::size_t expected = from;
        while (expected < end && bytes[expected] != '\r' && bytes[expected] != '\n') ++expected;
        ASSERT_EQ(findLineEnd(bytes.data(), from, end), expected) << round << " " << from << " " << end;
      }
    }
  }
}

// Database-sized files of fixed-width lines (CR LF, or CR or LF alone),
// with now and then a shorter or longer line, read whole: every line as the
// byte reader gives it, across many full blocks.
TEST_F(TextReaderTest, ReadsLongFilesOfRecordLinesAsTheByteReaderDoes) {
  std::mt19937 random(1994);
  const char* const lineEnds[] = {"\r\n", "\r", "\n"};
  const std::size_t widths[] = {48, 63, 64, 65, 78};
  for (const char* lineEnd : lineEnds) {
    for (std::size_t width : widths) {
      std::string bytes;
      while (bytes.size() < 3 * TextReader::kBlockSize + 1000) {
        std::size_t size = width;
        if (std::uniform_int_distribution<int>(0, 40)(random) == 0)
          size = std::uniform_int_distribution<std::size_t>(0, 200)(random);
        for (std::size_t i = 0; i < size; ++i)
          bytes += static_cast<char>('A' + std::uniform_int_distribution<int>(0, 25)(random));
        bytes += lineEnd;
      }
      writeBytes(file("records.tlx"), bytes);
      ByteReader twin(bytes);
      TextReader reader = TextReader::open("records.tlx");
      std::string expected;
      std::string_view line;
      std::size_t count = 0;
      while (twin.readLine(expected, 100)) {
        ASSERT_TRUE(reader.nextLine(line, 100)) << width << " line " << count;
        ASSERT_EQ(line, expected) << width << " line " << count;
        ++count;
      }
      EXPECT_FALSE(reader.nextLine(line, 100));
    }
  }
}

TEST_F(TextReaderTest, MovedReaderGoesOnWhereItWas) {
  writeBytes(file("in.txt"), "one\r\ntwo\r\nthree\r");
  TextReader first = TextReader::open("in.txt", 4);
  std::string_view line;
  ASSERT_TRUE(first.nextLine(line));
  EXPECT_EQ(line, "one");
  TextReader second = std::move(first);
  ASSERT_TRUE(second.nextLine(line));
  EXPECT_EQ(line, "two");
  std::optional<TextReader> third;
  third = std::move(second);
  ASSERT_TRUE(third->nextLine(line));
  EXPECT_EQ(line, "three");
  EXPECT_TRUE(third->atEnd());
  EXPECT_FALSE(third->nextLine(line));
}

TEST_F(TextReaderTest, ClosedReaderHasNoMoreLines) {
  writeBytes(file("in.txt"), "one\r\ntwo\r\n");
  TextReader reader = TextReader::open("in.txt");
  std::string line;
  ASSERT_TRUE(reader.readLine(line));
  reader.close();
  EXPECT_TRUE(reader.atEnd());
  EXPECT_FALSE(reader.readLine(line));
  EXPECT_EQ(line, "");
}

// The run-time error a piece of work ends with; code -1 when it ends normally.
RunError errorOf(const std::function<void()>& work) {
  try {
    work();
  } catch (const RunError& error) {
    return error;
  }
  return RunError{-1, "", ""};
}

TEST_F(TextReaderTest, ADeviceIsRefusedAtOnce) {
#ifdef _WIN32
  const std::string device = "NUL";
#else
  const std::string device = "/dev/zero";
  if (!std::filesystem::exists(device)) GTEST_SKIP() << "no /dev/zero";
#endif
  const RunError error = errorOf([&] { TextReader::open(device); });
  EXPECT_EQ(error.code, kAccessDenied);
  EXPECT_EQ(error.message, "cannot open " + device + ": not a regular file");
  EXPECT_NE(error.location.find(device), std::string::npos) << error.location;
  EXPECT_FALSE(TextReader::tryOpen(device).has_value());
}

TEST_F(TextReaderTest, AFolderIsRefused) {
  std::filesystem::create_directory(file("calls.tlx"));
  const RunError error = errorOf([] { TextReader::open("calls.tlx"); });
  EXPECT_EQ(error.code, kAccessDenied);
  EXPECT_EQ(error.message, "cannot open calls.tlx: not a regular file");
  EXPECT_FALSE(TextReader::tryOpen("calls.tlx").has_value());
}

#ifndef _WIN32
// POSIX only: a FIFO. A FIFO with no writer would keep an ordinary open waiting for ever. The
// opens run aside, so that a reader that waits fails the test instead of
// hanging it: the test then opens the writing end itself, which lets the
// waiting open return.
TEST_F(TextReaderTest, AFifoIsRefusedWithoutWaiting) {
  ASSERT_EQ(::mkfifo(file("download.tlx").c_str(), 0600), 0);
  struct Outcome {
    RunError error;
    bool optionalOpened = true;
  };
  auto opening = std::async(std::launch::async, [] {
    Outcome outcome;
    outcome.error = errorOf([] { TextReader::open("download.tlx"); });
    outcome.optionalOpened = TextReader::tryOpen("download.tlx").has_value();
    return outcome;
  });
  if (opening.wait_for(std::chrono::seconds(10)) != std::future_status::ready) {
    ADD_FAILURE() << "opening a FIFO waited for a writer";
    for (int i = 0; i < 100 && opening.wait_for(std::chrono::milliseconds(100)) !=
                                   std::future_status::ready;
         ++i) {
      const int writer = ::open(file("download.tlx").c_str(), O_WRONLY | O_NONBLOCK);
      if (writer >= 0) ::close(writer);
    }
  }
  const Outcome outcome = opening.get();
  EXPECT_EQ(outcome.error.code, kAccessDenied);
  EXPECT_EQ(outcome.error.message, "cannot open download.tlx: not a regular file");
  EXPECT_FALSE(outcome.optionalOpened);
}
#endif

}  // namespace
}  // namespace tallix
