// The board benchmark: makes the database of a busy board and an activity
// log, runs every job of tallix and dlsort on them several times (and, when
// given tallix-view, its dashboard and JSON of the board's history), and
// sets the best time of each beside the best time of `wc -l` over the files
// that job reads, with the job's peak memory. It is a measuring tool, not a
// test: it checks only that every job ends with status 0, and that the
// door stays within its memory (below).
//
// The board: `years` years of `callsPerDay` calls a day by some 2,500 callers
// of whom a few call most; per call about 1.2 downloads, 0.4 uploads, 0.8
// messages and 0.6 door runs. Nine downloads in twenty are of a few thousand
// popular files, the rest of a long tail of files hardly ever fetched twice,
// so that the top files table (5000 entries) fills and is pruned some 150
// times a year, as on a board with a large file base.
//
// Given callview, it also runs the door once for a caller with millions of
// transfers, whose screen waits for the database's lock to be let go, and
// fails when the door's peak memory reaches 16 MB: the door must spool
// that screen, not hold it.
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

struct Options {
  int years = 10;
  int callsPerDay = 60;
  long logLines = 1000000;
  int runs = 5;
  std::string only;  // when set, only the jobs whose label begins with it
  fs::path work = "bench-work";
  std::string tallix;
  std::string dlsort;
  std::string view;  // tallix-view; its jobs are left out without it
  std::string callview;  // the door; its run is left out without it
  long doorTransfers = 3000000;
  bool boardOnly = false;  // make the database and its configuration, run nothing
};

// A small generator of our own, so that the board is the same on every
// standard library.
class Random {
 public:
  explicit Random(std::uint64_t seed) : state_(seed) {}
  std::uint64_t next() {
    state_ += 0x9E3779B97F4A7C15ull;
    std::uint64_t z = state_;
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
  }
  // 0 to n - 1.
  int below(int n) { return static_cast<int>(next() % static_cast<std::uint64_t>(n)); }
  // The same draw, as an index into a table of n entries.
  std::size_t index(std::size_t n) { return static_cast<std::size_t>(next() % n); }
  double unit() { return static_cast<double>(next() >> 11) / 9007199254740992.0; }
  bool chance(double p) { return unit() < p; }
  // A count with the given mean: how many of a run of tries at p succeed.
  int count(double mean) {
    int n = 0;
    while (chance(mean / (1.0 + mean))) ++n;
    return n;
  }

 private:
  std::uint64_t state_;
};

// Draws index 0 most often, the last least often (weights 1 / (i + 1)^s).
class Skewed {
 public:
  Skewed(int n, double s) {
    double sum = 0;
    for (int i = 0; i < n; ++i) {
      sum += 1.0 / std::pow(i + 1.0, s);
      cumulative_.push_back(sum);
    }
  }
  std::size_t draw(Random& random) const {
    const double u = random.unit() * cumulative_.back();
    return static_cast<std::size_t>(std::upper_bound(cumulative_.begin(), cumulative_.end(), u) -
                                    cumulative_.begin());
  }

 private:
  std::vector<double> cumulative_;
};

std::string right(const std::string& text, std::size_t width) {
  return text.size() >= width ? text : std::string(width - text.size(), ' ') + text;
}

std::string leftAligned(const std::string& text, std::size_t width) {
  return text.size() >= width ? text : text + std::string(width - text.size(), ' ');
}

std::string twoDigits(int n) {
  char text[16];
  std::snprintf(text, sizeof text, "%02d", n);
  return text;
}

std::string clock(int minuteOfDay) {
  return twoDigits(minuteOfDay / 60 % 24) + ":" + twoDigits(minuteOfDay % 60);
}

struct Caller {
  std::string name;
  std::string level;
};

struct Board {
  std::vector<Caller> callers;
  Skewed callerPick{2500, 0.9};
  std::vector<std::string> popularFiles;
  Skewed filePick{3000, 1.0};
  int tailFiles = 0;
};

const std::array<const char*, 24> kFirstNames = {
    "JOHN", "JANE", "BILLY", "MARY", "ED", "SUE", "TOM", "ANN", "BOB", "KIM", "DAVE", "LIZ",
    "FRANK", "JOE", "PETE", "AMY", "GREG", "BETH", "MIKE", "JILL", "RON", "DEB", "SAM", "PAT"};
const std::array<const char*, 26> kLastNames = {
    "DOE", "SMITH", "JONES", "BROWN", "MILLER", "DAVIS", "WILSON", "MOORE", "TAYLOR",
    "ANDERSON", "THOMAS", "JACKSON", "WHITE", "HARRIS", "MARTIN", "GARCIA", "CLARK", "LEWIS",
    "LEE", "WALKER", "HALL", "ALLEN", "YOUNG", "KING", "WRIGHT", "SCOTT"};
const std::array<const char*, 5> kProtocols = {"Zmodem", "Ymodem", "Xmodem", "Kermit", "ZedZap"};
const std::array<const char*, 4> kBauds = {"2400", "9600", "14400", "28800"};
const std::array<const char*, 5> kLevels = {"10", "20", "30", "50", "80"};

Board makeBoard(Random& random) {
  Board board;
  for (int i = 0; i < 2500; ++i) {
    Caller caller;
    const auto k = static_cast<std::size_t>(i);
    caller.name = std::string(kFirstNames[k % kFirstNames.size()]) + " " +
                  kLastNames[(k / kFirstNames.size()) % kLastNames.size()];
    if (k >= kFirstNames.size() * kLastNames.size())
      caller.name += " " + std::to_string(k / (kFirstNames.size() * kLastNames.size()));
    caller.level = i == 0 ? "100" : kLevels[random.index(kLevels.size())];
    board.callers.push_back(caller);
  }
  for (int i = 0; i < 3000; ++i) {
    char name[24];  // room for any int, so the compiler sees no cut
    std::snprintf(name, sizeof name, "GAME%04d.ZIP", i);
    board.popularFiles.push_back(name);
  }
  return board;
}

std::string fileName(Board& board, Random& random) {
  if (random.chance(0.45)) return board.popularFiles[board.filePick.draw(random)];
  // A tail file: one of 36^7 names, so hardly any comes twice.
  static const char digits[] = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ";
  std::string name = "T";
  for (int i = 0; i < 7; ++i) name += digits[random.index(36)];
  return name + ".ZIP";
}

// The distinct minutes of one day's calls, in order.
std::vector<int> callMinutes(Random& random, int calls) {
  std::vector<bool> taken(1440, false);
  std::vector<int> minutes;
  calls = std::min(calls, 1440);
  while (static_cast<int>(minutes.size()) < calls) {
    const int m = random.below(1440);
    if (taken[static_cast<std::size_t>(m)]) continue;
    taken[static_cast<std::size_t>(m)] = true;
    minutes.push_back(m);
  }
  std::sort(minutes.begin(), minutes.end());
  return minutes;
}

// Full years: every fourth is a leap year from 1980 to 2079, 2000 included.
bool isLeap(int year) { return year % 4 == 0; }

// The board ends in the host's year, as a board in use does: its two-digit
// years are read in their century (80 to 99 as 1980 to 1999, 00 to 79 as
// 2000 to 2079), so a board of many years must not run past 2079.
int hostYear() {
  const std::time_t now = std::time(nullptr);
  return std::localtime(&now)->tm_year + 1900;
}
int daysIn(int month, int year) {
  static const int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return month == 2 && isLeap(year) ? 29 : days[month - 1];
}

struct Files {
  std::ofstream calls, messages, download, upload, doors;
};

struct DatabaseSize {
  long records = 0;
  std::uintmax_t bytes = 0;
};

void writeCall(Files& out, Board& board, Random& random, const std::string& date, int minute,
               long& records) {
  const Caller& caller = board.callers[board.callerPick.draw(random)];
  const std::string time = clock(minute);
  const std::string name = right(caller.name, 20);
  const std::string level = leftAligned(caller.level, 10);
  const std::string baud = right(kBauds[random.index(kBauds.size())], 5);
  const std::string mnp = random.chance(0.7) ? "Y" : "N";
  for (int i = random.count(1.2); i > 0; --i, ++records) {
    out.download << date << time << baud << mnp
                 << right(std::to_string(200 + random.below(3300)), 4)
                 << right(fileName(board, random), 12)
                 << right(kProtocols[random.index(kProtocols.size())], 10)
                 << right(std::to_string(1 + random.below(30)), 3) << name << level << "\r\n";
  }
  for (int i = random.count(0.4); i > 0; --i, ++records) {
    out.upload << date << time << baud << mnp << right(fileName(board, random), 12)
               << right(kProtocols[random.index(kProtocols.size())], 10) << "  1" << name << level
               << "\r\n";
  }
  for (int i = random.count(0.8); i > 0; --i, ++records) {
    out.messages << date << time << right(std::to_string(1 + random.below(20)), 4) << name << level
                 << "\r\n";
  }
  for (int i = random.count(0.6); i > 0; --i, ++records) {
    out.doors << date << clock(minute + 2 + random.below(20))
              << right(std::to_string(1 + random.below(60)), 2)
              << right(std::to_string(1 + random.below(15)), 3) << name << level << "\r\n";
  }
  static const char kinds[] = "NNNNDDEA";
  out.calls << date << time << right(std::to_string(1 + random.below(90)), 3)
            << kinds[random.index(8)] << (random.chance(0.5) ? '1' : '0')
            << (random.chance(0.4) ? '1' : '0') << (random.chance(0.1) ? '1' : '0')
            << (random.chance(0.2) ? '1' : '0') << (random.chance(0.05) ? '1' : '0') << name
            << level << "\r\n";
  ++records;
}

DatabaseSize makeDatabase(const fs::path& data, Board& board, int years, int callsPerDay) {
  Random random(1993);
  Files out;
  auto open = [&](std::ofstream& file, const char* name) {
    file.open(data / name, std::ios::binary | std::ios::trunc);
  };
  open(out.calls, "calls.tlx");
  open(out.messages, "messages.tlx");
  open(out.download, "download.tlx");
  open(out.upload, "upload.tlx");
  open(out.doors, "doors.tlx");
  DatabaseSize size;
  const int lastYear = hostYear();
  for (int year = lastYear - years + 1; year <= lastYear; ++year) {
    for (int month = 1; month <= 12; ++month) {
      for (int day = 1; day <= daysIn(month, year); ++day) {
        const std::string date = twoDigits(year % 100) + "/" + twoDigits(month) + "/" + twoDigits(day);
        for (int minute : callMinutes(random, callsPerDay))
          writeCall(out, board, random, date, minute, size.records);
      }
    }
  }
  for (std::ofstream* file : {&out.calls, &out.messages, &out.download, &out.upload, &out.doors})
    file->close();
  for (const char* name : {"calls.tlx", "messages.tlx", "download.tlx", "upload.tlx", "doors.tlx"})
    size.bytes += fs::file_size(data / name);
  return size;
}

// A 3.55 activity log of at least `lines` lines: one block per call, each
// call newer than the one before.
void makeLog(const fs::path& path, Board& board, long lines, int callsPerDay, int years) {
  Random random(355);
  std::ofstream log(path, std::ios::binary | std::ios::trunc);
  long written = 0;
  auto line = [&](const std::string& text) {
    log << text << "\r\n";
    ++written;
  };
  // The log starts with the board's first year.
  int year = hostYear() - years + 1, month = 1, day = 1;
  while (written < lines) {
    const std::string date = twoDigits(month) + "/" + twoDigits(day) + "/" + twoDigits(year % 100);
    for (int minute : callMinutes(random, callsPerDay)) {
      if (written >= lines) break;
      const Caller& caller = board.callers[board.callerPick.draw(random)];
      const std::string at = clock(minute);
      line("----------");
      if (random.chance(0.01)) {
        line(at + " SYSOP [100] logged in locally on " + date);
      } else {
        line(at + " " + caller.name + " [" + caller.level + "] connected at " +
             kBauds[random.index(kBauds.size())] + " bps on " + date);
        line(at + (random.chance(0.7) ? " MNP:YES" : " MNP:NO"));
      }
      if (random.chance(0.5)) line(at + " Fast Login");
      if (random.chance(0.4)) line(at + " Scanned for new files");
      for (int i = random.count(0.4); i > 0; --i)
        line(at + " UPLOADED [" + fileName(board, random) + "] via " +
             kProtocols[random.index(kProtocols.size())] + " in 120 seconds");
      for (int i = random.count(1.2); i > 0; --i)
        line(at + " downloaded [" + fileName(board, random) + "] (area " +
             std::to_string(1 + random.below(30)) + ") via " +
             kProtocols[random.index(kProtocols.size())] + " (CPS = " +
             std::to_string(200 + random.below(3300)) + ")");
      for (int i = random.count(0.8); i > 0; --i)
        line(at + " message left in " + std::to_string(1 + random.below(20)) + " - to ALL");
      if (random.chance(0.1)) line(at + " packet upload");
      if (random.chance(0.2)) line(at + " packet download");
      if (random.chance(0.05)) line(at + " Paged sysop");
      for (int i = random.count(0.6); i > 0; --i) {
        const int start = minute + 2 + random.below(20);
        line(at + " DOOR #: " + std::to_string(1 + random.below(15)) + " executed at " +
             clock(start));
        line(at + " returned at " + clock(start + 1 + random.below(60)));
      }
      line(at + " Time Logged: " + std::to_string(1 + random.below(90)) +
           " with 30 minutes left, logged off NORMALLY");
    }
    if (++day > daysIn(month, year)) {
      day = 1;
      if (++month > 12) {
        month = 1;
        ++year;  // a log that runs past 2079 only loses its order
      }
    }
  }
}

void writeLines(const fs::path& path, const std::vector<std::string>& lines) {
  std::ofstream file(path, std::ios::binary | std::ios::trunc);
  for (const std::string& line : lines) file << line << "\r\n";
}

// The configuration of the board: 32 lines.
std::vector<std::string> configurationLines(const std::string& dataPath, const std::string& log) {
  std::vector<std::string> lines = {dataPath, log, "display\\cps.txt", "2400", "9600", "14400",
                                    "28800", "", "", "", "", "Zmodem", "Ymodem", "Xmodem",
                                    "Kermit", "", "", "", "", "", "", "50", "120"};
  for (const char* display : {"security.txt", "filename.txt", "caller.txt", "doors.txt",
                              "topfiles.txt", "timeday.txt", "areas.txt", "topcall.txt",
                              "topdl.txt"})
    lines.push_back(std::string("display\\") + display);
  return lines;
}

struct Run {
  double seconds = 0;
  long peakKiB = 0;
  int status = 0;
};

// Runs a program in `dir` with its output in `outPath` and waits for it.
Run runOnce(const std::vector<std::string>& command, const fs::path& dir, const fs::path& outPath) {
  std::vector<char*> argv;
  for (const std::string& word : command) argv.push_back(const_cast<char*>(word.c_str()));
  argv.push_back(nullptr);
  const auto start = std::chrono::steady_clock::now();
  const pid_t child = ::fork();
  if (child == 0) {
    const int out = ::open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (out < 0 || ::chdir(dir.c_str()) != 0) ::_exit(126);
    ::dup2(out, 1);
    ::dup2(out, 2);
    const int none = ::open("/dev/null", O_RDONLY);
    ::dup2(none, 0);
    ::execvp(argv[0], argv.data());
    ::_exit(127);
  }
  Run run;
  int status = 0;
  struct rusage usage {};
  ::wait4(child, &status, 0, &usage);
  run.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  run.peakKiB = usage.ru_maxrss;
  run.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  return run;
}

struct Job {
  std::string label;
  std::vector<std::string> command;  // program first
  fs::path dir;                      // where it runs
  std::vector<std::string> reads;    // the files it reads, in order, repeats included
  // How the import's database stands before each run: untouched by the
  // benchmark (the display jobs), emptied before every run, or imported once
  // from the same log beforehand, so that the run finds nothing new.
  enum class Start { asItIs, emptyDatabase, alreadyImported };
  Start start = Start::asItIs;
};

std::string readText(const fs::path& path) {
  std::ifstream file(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

int countOf(const std::string& text, const std::string& word) {
  int n = 0;
  for (std::size_t at = text.find(word); at != std::string::npos; at = text.find(word, at + 1)) ++n;
  return n;
}

void clearImport(const fs::path& work) {
  fs::remove_all(work / "importdata");
  fs::create_directories(work / "importdata");
  fs::remove(work / "lastline.log");
}

int usage() {
  std::cerr << "usage: board_bench --tallix PATH --dlsort PATH [--view PATH] [--callview PATH] [--work DIR]\n"
               "       [--years N] [--calls-per-day N] [--log-lines N] [--door-transfers N] [--runs N]\n"
               "       [--only LABEL-START]\n"
               "       board_bench --board-only --work DIR [--years N] [--calls-per-day N]\n";
  return 2;
}

// The door's most memory for any caller, whatever his history.
constexpr long kDoorMostKiB = 16 * 1024;

// Runs callview once, in a board of its own, for a caller with `transfers`
// downloads: his screen goes to a file named in DOOR.SYS, held until the
// database is let go, as a slow port's would be. Its time includes the
// door's pause of ten seconds. False when it fails or takes too much memory.
bool runDoorOnce(const Options& options, const fs::path& work) {
  const fs::path door = work / "door";
  fs::remove_all(door);
  fs::create_directories(door);
  const std::string name = right("BUSY CALLER", 20);
  const std::string level = leftAligned("10", 10);
  {
    std::ofstream calls(door / "calls.tlx", std::ios::binary);
    calls << "93/01/0510:00 45N00000" << name << level << "\r\n";
    std::ofstream download(door / "download.tlx", std::ios::binary);
    const std::string line = "93/01/0510:00 2400Y1650    DOOM.ZIP    Zmodem 12" + name + level + "\r\n";
    for (long i = 0; i < options.doorTransfers; ++i) download << line;
    for (const char* empty : {"messages.tlx", "doors.tlx", "upload.tlx"}) std::ofstream(door / empty, std::ios::binary);
  }
  writeLines(door / "USERINFO.DAT", {"BUSY CALLER"});
  writeLines(door / "DOOR.SYS", {"SCRN", "19200"});
  const Run run = runOnce({options.callview}, door, work / "door.out");
  const std::uintmax_t screen = fs::exists(door / "SCRN") ? fs::file_size(door / "SCRN") : 0;
  std::printf("\n%-22s %10.1f %20s %9.1f\n", ("callview " + std::to_string(options.doorTransfers) + " dl").c_str(),
              run.seconds * 1000, (std::to_string(screen / 1000000) + " MB screen").c_str(),
              static_cast<double>(run.peakKiB) / 1024.0);
  if (run.status != 0) {
    std::cerr << "callview ended with status " << run.status << ":\n" << readText(work / "door.out");
    return false;
  }
  if (run.peakKiB >= kDoorMostKiB) {
    std::cerr << "callview took " << run.peakKiB / 1024 << " MB for a caller with " << options.doorTransfers
              << " transfers; it must stay under " << kDoorMostKiB / 1024 << " MB\n";
    return false;
  }
  fs::remove_all(door);
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  Options options;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--board-only") {
      options.boardOnly = true;
      continue;
    }
    if (i + 1 >= argc) return usage();
    const std::string value = argv[++i];
    if (arg == "--tallix") options.tallix = fs::absolute(value).string();
    else if (arg == "--dlsort") options.dlsort = fs::absolute(value).string();
    else if (arg == "--view") options.view = fs::absolute(value).string();
    else if (arg == "--callview") options.callview = fs::absolute(value).string();
    else if (arg == "--door-transfers") options.doorTransfers = std::atol(value.c_str());
    else if (arg == "--work") options.work = value;
    else if (arg == "--years") options.years = std::atoi(value.c_str());
    else if (arg == "--calls-per-day") options.callsPerDay = std::atoi(value.c_str());
    else if (arg == "--log-lines") options.logLines = std::atol(value.c_str());
    else if (arg == "--runs") options.runs = std::atoi(value.c_str());
    else if (arg == "--only") options.only = value;
    else return usage();
  }
  if (((options.tallix.empty() || options.dlsort.empty()) && !options.boardOnly) || options.years < 1 ||
      options.years > hostYear() - 1979 || options.callsPerDay < 1 || options.runs < 1 || options.logLines < 1 ||
      options.doorTransfers < 1)
    return usage();

  const fs::path work = fs::absolute(options.work);
  fs::remove_all(work);
  fs::create_directories(work / "data");
  fs::create_directories(work / "display");
  fs::create_directories(work / "importdata");

  std::cout << "making the board: " << options.years << " years of " << options.callsPerDay << " calls a day";
  if (!options.boardOnly) std::cout << ", a log of " << options.logLines << " lines";
  std::cout << "..." << std::endl;
  Random random(7);
  Board board = makeBoard(random);
  const DatabaseSize size = makeDatabase(work / "data", board, options.years, options.callsPerDay);
  if (options.boardOnly) {
    // The database alone, for the tests that look at a long history.
    writeLines(work / "board.cfg", configurationLines("data\\", "activity.log"));
    std::cout << "database: " << size.records << " records" << std::endl;
    return 0;
  }
  makeLog(work / "activity.log", board, options.logLines, options.callsPerDay, options.years);
  writeLines(work / "board.cfg", configurationLines("data\\", "activity.log"));
  writeLines(work / "import.cfg", configurationLines("importdata\\", "activity.log"));
  writeLines(work / "data" / "display.clr",
             {"\x1B[1;33m", "\x1B[0;37m", "\x1B[0;36m", "\x1B[1;37m", "\x1B[1;37m", "\x1B[1;37m",
              "\x1B[1;37m", "\x1B[1;37m", "\x1B[1;37m", "\x1B[1;32m", "\x1B[0;32m", "\x1B[1;32m",
              "\x1B[0;32m", "\x1B[1;32m", "\x1B[0;32m", "\x1B[0m", "\x1B[0m"});
  std::cout << "database: " << size.records << " records, " << static_cast<double>(size.bytes) / 1000000.0
            << " MB; log: "
            << static_cast<double>(fs::file_size(work / "activity.log")) / 1000000.0 << " MB" << std::endl;

  // The busiest caller and the most popular file are the ones asked about.
  std::string caller = board.callers[0].name;
  std::replace(caller.begin(), caller.end(), ' ', '_');
  const std::string& file = board.popularFiles[0];

  const std::string cfg = "board.cfg";
  const std::string c = "data/calls.tlx", m = "data/messages.tlx", dl = "data/download.tlx",
                    ul = "data/upload.tlx", dr = "data/doors.tlx";
  std::vector<Job> jobs = {
      {"-tc", {options.tallix, cfg, "-tc"}, work, {c, m, ul}},
      {"-td", {options.tallix, cfg, "-td"}, work, {dl}},
      {"-a", {options.tallix, cfg, "-a"}, work, {m, dl}},
      {"-t", {options.tallix, cfg, "-t"}, work, {dl, ul, dr, c, m}},
      {"-g--T", {options.tallix, cfg, "-g--T"}, work, {dr}},
      {"-s", {options.tallix, cfg, "-s"}, work, {dl, ul, dr, c, m}},
      {"-d", {options.tallix, cfg, "-d"}, work, {dl}},
      {"-c-" + caller, {options.tallix, cfg, "-c-" + caller}, work, {c, m, dr, ul, dl, ul, dl}},
      {"-f-" + file, {options.tallix, cfg, "-f-" + file}, work, {dl}},
      {"-tf", {options.tallix, cfg, "-tf"}, work, {dl}},
      {"-r (empty db)", {options.tallix, "import.cfg", "-r"}, work, {"activity.log"},
       Job::Start::emptyDatabase},
      {"-r (nothing new)", {options.tallix, "import.cfg", "-r"}, work, {"activity.log"},
       Job::Start::alreadyImported},
      {"dlsort", {options.dlsort}, work / "data", {"download.tlx"}},
  };
  if (!options.view.empty()) {
    // The board's history reads all five files once each and replaces its
    // output file, as the nightly batch runs it.
    const std::vector<std::string> all = {c, dl, ul, m, dr};
    jobs.push_back({"view --dashboard",
                    {options.view, "--dashboard", "--config", cfg, "--output", "display/dashboard.html"}, work, all});
    jobs.push_back({"view --json", {options.view, "--json", "--config", cfg, "--output", "display/board.json"}, work, all});
  }

  std::printf("\n%-22s %10s %10s %7s %9s\n", "job", "time ms", "wc -l ms", "ratio", "peak MB");
  const fs::path outPath = work / "job.out";
  int topFileSorts = -1;  // -1 until -tf has run
  for (const Job& job : jobs) {
    if (job.label.compare(0, options.only.size(), options.only) != 0) continue;
    Run best, bestWc;
    best.seconds = bestWc.seconds = 1e30;
    auto failed = [&](const Run& run) {
      if (run.status == 0) return false;
      std::cerr << job.label << " ended with status " << run.status << ":\n" << readText(outPath);
      return true;
    };
    if (job.start == Job::Start::alreadyImported) {
      // The untimed first import; every timed run then reads the same log
      // over the database it made, and changes nothing.
      clearImport(work);
      if (failed(runOnce(job.command, job.dir, outPath))) return 1;
    }
    for (int r = 0; r < options.runs; ++r) {
      if (job.start == Job::Start::emptyDatabase) clearImport(work);
      const Run run = runOnce(job.command, job.dir, outPath);
      if (failed(run)) return 1;
      if (run.seconds < best.seconds) best.seconds = run.seconds;
      best.peakKiB = std::max(best.peakKiB, run.peakKiB);
      std::vector<std::string> wc = {"wc", "-l"};
      wc.insert(wc.end(), job.reads.begin(), job.reads.end());
      const Run counted = runOnce(wc, job.dir, work / "wc.out");
      if (counted.status != 0) {
        std::cerr << "wc -l failed for " << job.label << "\n";
        return 1;
      }
      bestWc.seconds = std::min(bestWc.seconds, counted.seconds);
    }
    if (job.label == "-tf") topFileSorts = countOf(readText(outPath), "sorting...");
    std::printf("%-22s %10.1f %10.1f %6.1fx %9.1f\n", job.label.c_str(), best.seconds * 1000,
                bestWc.seconds * 1000, best.seconds / bestWc.seconds, static_cast<double>(best.peakKiB) / 1024.0);
    std::fflush(stdout);
  }
  std::printf("\nbest of %d runs each", options.runs);
  if (topFileSorts >= 0)
    std::printf("; the top files table was sorted %d times (prunes and the final sort)", topFileSorts);
  std::printf("\n");
  if (!options.callview.empty() && std::string("callview").compare(0, options.only.size(), options.only) == 0 &&
      !runDoorOnce(options, work))
    return 1;
  return 0;
}
