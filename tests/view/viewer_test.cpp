// tallix-view's command line, and what it writes for display files and for
// a configuration.
#include "view/viewer.h"

#include <gtest/gtest.h>

#ifndef _WIN32
#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>
#endif

#include <cstdio>
#include <filesystem>
#include <functional>
#include <cctype>
#include <iostream>
#include <set>
#include <sstream>

#include "platform/console.h"
#include "platform/host.h"
#include "platform/run_error.h"
#include "support/case_names.h"
#include "support/configuration_file.h"
#include "support/database_lines.h"
#include "support/test_support.h"

namespace tallix::test {
namespace {

namespace fs = std::filesystem;

// What a request asks for, in a short notation, or "refused".
std::string describe(const ParsedArguments& parsed) {
  // The error's text is left out here; the command line cases further down hold it word for word.
  if (!parsed.request) return "refused";
  const ViewRequest& r = *parsed.request;
  using Mode = ViewRequest::Mode;
  using Colours = ViewRequest::Colours;
  // The page modes and JSON are asked about before the colours, so the colour setting shows up
  // only for a request to the terminal.
  std::string shown = r.mode == Mode::kHelp        ? "help"
                      : r.mode == Mode::kVersion   ? "version"
                      : r.mode == Mode::kWebPage   ? "page"
                      : r.mode == Mode::kDashboard ? "dashboard"
                      : r.mode == Mode::kJson      ? "json"
                      : r.colours == Colours::kNever  ? "plain"
                      : r.colours == Colours::kAlways ? "colour"
                                                      : "terminal";
  // The parts come in a fixed order and only when set, so a case reads the same wherever its
  // options stood among the arguments. Files keep the order they were given in.
  if (!r.configFile.empty()) shown += " config=" + r.configFile;
  if (!r.outputFile.empty()) shown += " output=" + r.outputFile;
  if (!r.title.empty()) shown += " title=" + r.title;
  for (const std::string& file : r.files) shown += " " + file;
  return shown;
}

// The expected request is in the notation of describe().
struct ArgumentsCase {
  std::vector<std::string> arguments;
  const char* request;
};

// A few rules the cases hold: after "--" each word is a file, even "--plain". The first of --help
// and --version decides, and a bad option after it does no harm. An option that needs a value
// takes the next word, so "--html --output a.txt" is left without a display file and refused. A
// value given as "--config=" with nothing behind it is refused too.
const ArgumentsCase kArgumentsCases[] = {
    {{"display/topcall.txt"}, "terminal display/topcall.txt"},
    {{"a.txt", "b.txt"}, "terminal a.txt b.txt"},
    {{"--plain", "a.txt"}, "plain a.txt"},
    {{"a.txt", "--plain"}, "plain a.txt"},
    {{"--html", "a.txt", "b.txt"}, "page a.txt b.txt"},
    {{"--html", "--config", "tallix.cfg"}, "page config=tallix.cfg"},
    {{"--config=board.cfg", "--html"}, "page config=board.cfg"},
    {{"--", "--plain", "-x"}, "terminal --plain -x"},
    {{"--help"}, "help"},
    {{"a.txt", "--help", "--bad"}, "help"},
    {{"--version"}, "version"},
    {{"a.txt", "--version", "--help"}, "version"},
    {{}, "refused"},
    {{"--plain"}, "refused"},
    {{"--html"}, "refused"},
    {{"--bad", "a.txt"}, "refused"},
    {{"-p", "a.txt"}, "refused"},
    {{"--html", "--plain", "a.txt"}, "refused"},
    {{"--config", "tallix.cfg"}, "refused"},
    {{"--html", "--config"}, "refused"},
    {{"--html", "--config="}, "refused"},
    {{"--html", "--config", "tallix.cfg", "a.txt"}, "refused"},
    // The board's history, and where the pages go.
    {{"--dashboard", "--config", "tallix.cfg"}, "dashboard config=tallix.cfg"},
    {{"--json", "--config=board.cfg", "--output", "board.json"}, "json config=board.cfg output=board.json"},
    {{"--html", "--output=bulletins.html", "a.txt"}, "page output=bulletins.html a.txt"},
    {{"--dashboard", "--dashboard", "--config", "c"}, "dashboard config=c"},
    {{"--dashboard"}, "refused"},
    {{"--json", "--config", "c", "a.txt"}, "refused"},
    {{"--html", "--json", "--config", "c"}, "refused"},
    {{"--json", "--dashboard", "--config", "c"}, "refused"},
    {{"--output", "x.html", "a.txt"}, "refused"},
    {{"--html", "--output", "a.txt"}, "refused"},
    {{"--html", "--output="}, "refused"},
    // The board's name, for either page alone.
    {{"--dashboard", "--config", "c", "--title", "The Lair"}, "dashboard config=c title=The Lair"},
    {{"--title=Lair", "--html", "a.txt"}, "page title=Lair a.txt"},
    {{"--json", "--config", "c", "--title", "Lair"}, "refused"},
    {{"--title", "Lair", "a.txt"}, "refused"},
    {{"--html", "--title=", "a.txt"}, "refused"},
    {{"--html", "a.txt", "--title"}, "refused"},
    // Colours: the last word says.
    {{"--color=always", "a.txt"}, "colour a.txt"},
    {{"--color", "a.txt"}, "colour a.txt"},
    {{"--color=never", "a.txt"}, "plain a.txt"},
    {{"--plain", "--color=auto", "a.txt"}, "terminal a.txt"},
    {{"--color=always", "--plain", "a.txt"}, "plain a.txt"},
    {{"--color=yes", "a.txt"}, "refused"},
    {{"--dashboard", "--color=always", "--config", "c"}, "refused"},
};

// The cases are checked with EXPECT, so one that fails does not hide those after it.
TEST(ViewArguments, Cases) {
  for (const ArgumentsCase& c : kArgumentsCases) {
    std::string shown;
    for (const std::string& a : c.arguments) shown += " " + a;
    const ParsedArguments parsed = parseViewArguments(c.arguments);
    EXPECT_EQ(describe(parsed), c.request) << "arguments:" << shown;
    // Exactly one of the two is set: a request without an error, or an error without a request.
    EXPECT_EQ(parsed.request.has_value(), parsed.error.empty()) << "arguments:" << shown;
  }
}

// The help request goes through viewOutput like any other, so the text a user gets is the one
// compared with viewUsage(). The names are looked for one by one, and NO_COLOR, an environment
// variable, is among them.
TEST(ViewArguments, HelpNamesEveryOption) {
  const std::string usage = viewOutput(*parseViewArguments({"--help"}).request);
  EXPECT_EQ(usage, viewUsage());
  for (const char* option : {"--plain", "--color", "--html", "--dashboard", "--json", "--config", "--output", "--help",
                             "--version", "NO_COLOR"})
    EXPECT_NE(usage.find(option), std::string::npos) << option;
}

// Gives 0 when the work throws nothing, so a test has to expect a code other than 0 to prove an
// error. An exception of another type passes through and fails the test.
int runErrorCode(const std::function<void()>& work) {
  try {
    work();
  } catch (const RunError& error) {
    return error.code;
  }
  return 0;
}

std::string output(const std::vector<std::string>& arguments) {
  const ParsedArguments parsed = parseViewArguments(arguments);
  // GoogleTest's ASSERT macros cannot be used in a function that returns a value, so the check is
  // an EXPECT and the next line keeps a refused request from being dereferenced.
  EXPECT_TRUE(parsed.request) << parsed.error;
  return parsed.request ? viewOutput(*parsed.request) : "";
}

// The tests write through file() but name the same files relatively in the arguments, so the
// scratch folder has to be the current directory while they run.
class ViewOutputTest : public ScratchDirTest {};

TEST_F(ViewOutputTest, TerminalShowsTheFilesOneAfterAnother) {
  // The byte 0x1A ends the text as it did under DOS, and what follows it must not be shown. The
  // literal is split after it because the "a" of "after" would be read as another hex digit. The
  // three high bytes are box drawing characters of the DOS code page and come out as UTF-8.
  writeBytes(file("one.txt"), crlf({"\x1B[1;33mOne", "\xC9\xCD\xBB"}) + "\x1A" "after the end");
  writeBytes(file("two.txt"), "Two\nlines\n");
  // The first file leaves its colour switched on, so a reset stands before the second and "Two" is
  // not drawn in yellow. The second file sets no colour, and no reset follows it.
  EXPECT_EQ(output({"one.txt", "two.txt"}), "\x1B[1;33mOne\n╔═╗\n\x1B[0mTwo\nlines\n");
  EXPECT_EQ(output({"--plain", "one.txt"}), "One\n╔═╗\n");
}

// The requests are built by hand, without the parser. In the first two the readable file comes
// first, so the error has to come from the second name: one missing file fails the whole request.
// A missing folder has a code of its own, apart from that of a missing file.
TEST_F(ViewOutputTest, AFileThatCannotBeReadIsTheRunTimeError) {
  writeBytes(file("one.txt"), "One\r\n");
  ViewRequest terminal;
  terminal.files = {"one.txt", "missing.txt"};
  EXPECT_EQ(runErrorCode([&] { viewOutput(terminal); }), kFileNotFound);
  ViewRequest page = terminal;
  page.mode = ViewRequest::Mode::kWebPage;
  EXPECT_EQ(runErrorCode([&] { viewOutput(page); }), kFileNotFound);
  page.files = {"no-such-folder/one.txt"};
  EXPECT_EQ(runErrorCode([&] { viewOutput(page); }), kPathNotFound);
}

// Files named on the command line get anchors numbered by their place, and the list and the
// sections must agree on them. The ampersand in the first name checks that it is escaped in both.
// Text in the default colour stands without a span, as in the second file.
TEST_F(ViewOutputTest, WebPageOfNamedFiles) {
  writeBytes(file("a&b.txt"), crlf({"\x1B[1;33mA"}));
  writeBytes(file("b.txt"), crlf({"B"}));
  const std::string page = output({"--html", "a&b.txt", "b.txt"});
  EXPECT_NE(page.find("<li><a href=\"#display-1\">a&amp;b.txt</a></li>\n"
                      "<li><a href=\"#display-2\">b.txt</a></li>\n"),
            std::string::npos);
  EXPECT_NE(page.find("<section id=\"display-1\">\n<h2>a&amp;b.txt</h2>\n<pre>\n"
                      "<span class=\"f11\">A\n</span></pre>\n</section>\n"),
            std::string::npos);
  EXPECT_NE(page.find("<section id=\"display-2\">\n<h2>b.txt</h2>\n<pre>\nB\n</pre>\n</section>\n"),
            std::string::npos);
}

// The page is headed by the board's name and when it was made, by the
// clock the surroundings give.
TEST_F(ViewOutputTest, WebPageHeading) {
  writeBytes(file("a.txt"), crlf({"A"}));
  ViewSurroundings surroundings;
  // The date, then hour 7 and minute 3. The page writes month, day and two-digit year, with zeros
  // filled in: 01/04/27 07:03.
  surroundings.now = {{2027, 1, 4}, 7, 3};
  const ParsedArguments untitled = parseViewArguments({"--html", "a.txt"});
  const std::string plain = viewOutput(*untitled.request, surroundings);
  EXPECT_NE(plain.find("<title>Bulletins</title>"), std::string::npos);
  EXPECT_NE(plain.find("<header>\n<h1>Bulletins</h1>\n<p class=\"made\">made 01/04/27 07:03</p>\n"
                       "<nav><a href=\"dashboard.html\">Board history</a></nav>\n</header>\n"),
            std::string::npos);
  // With a board name given, that name takes the main heading and "Bulletins" moves to the line
  // below; without one, "Bulletins" is the heading itself. The name is escaped in the title
  // element as well.
  const ParsedArguments titled = parseViewArguments({"--html", "--title", "Lair & Co", "a.txt"});
  const std::string page = viewOutput(*titled.request, surroundings);
  EXPECT_NE(page.find("<title>Lair &amp; Co: Bulletins</title>"), std::string::npos);
  EXPECT_NE(page.find("<h1>Lair &amp; Co</h1>\n<p class=\"page-name\">Bulletins</p>\n"), std::string::npos);
}

// Without a clock of the test's own, the page is dated by the host's.
TEST_F(ViewOutputTest, ThePageIsDatedByTheHostsClock) {
  // Only the clock is replaced; the rest goes to the real host, so the display file is still read
  // from the disk.
  struct FixedClock : HostWrapper {
    using HostWrapper::HostWrapper;
    HostClock localClock() override { return {{2031, 7, 9}, 13, 7}; }
  } host(realHost());
  writeBytes(file("a.txt"), crlf({"A"}));
  // Declared after the host it puts in place, so it is destroyed before that host is. The
  // surroundings come after it, so that the fixed clock is already there when they are made.
  ScopedHost scoped(host);
  const ViewSurroundings surroundings;
  EXPECT_NE(viewOutput(*parseViewArguments({"--html", "a.txt"}).request, surroundings).find("made 07/09/31 13:07"),
            std::string::npos);
}

TEST_F(ViewOutputTest, ThePageStandsAlone) {
  writeBytes(file("a.txt"), crlf({"A"}));
  const std::string page = output({"--html", "a.txt"});
  // A search backwards from position 0 can match only at the start, so this asks whether the page
  // begins with the doctype.
  EXPECT_EQ(page.rfind("<!DOCTYPE html>\n", 0), 0u);
  EXPECT_NE(page.find("<meta charset=\"utf-8\">"), std::string::npos);
  EXPECT_NE(page.find("default-src 'none'"), std::string::npos);
  // The search covers the whole page, the display's own text included, so the display must not
  // hold one of these words itself; here it is the single letter A.
  for (const char* outside : {"<script", "<link", "<img", "src=", "url(", "@import", "http:", "https:"})
    EXPECT_EQ(page.find(outside), std::string::npos) << outside;
  EXPECT_NE(page.find("width: 80ch"), std::string::npos);
  // A screen narrower than 80 columns shrinks a display's font to fit them.
  EXPECT_NE(page.find("font-size: min(16px, calc((100vw - 32px) / 48.5))"), std::string::npos);
  EXPECT_NE(page.find("monospace"), std::string::npos);
  EXPECT_NE(page.find("background-color: #000000"), std::string::npos);
}

// A configuration whose lines 3 and 24 to 32 are the given display paths.
std::string configurationWithDisplays(const std::vector<std::string>& paths) {
  test::ConfigLines configuration;
  configuration.set(3, paths[0]);
  for (std::size_t i = 1; i < paths.size(); ++i) configuration.set(static_cast<int>(23 + i), paths[i]);
  return configuration.bytes();
}

TEST_F(ViewOutputTest, ConfigurationListsEveryDisplayAndShowsTheWrittenOnes) {
  fs::create_directories(dir() / "display");
  // The paths are DOS paths and found in any case; the transfer rates
  // display has no path, the door usage display is not there.
  writeBytes(file("tallix.cfg"),
             configurationWithDisplays({"", "display\\security.txt", "display\\filename.txt",
                                        "display\\caller.txt", "display\\doors.txt", "display\\topfiles.txt",
                                        "display\\timeday.txt", "display\\areas.txt", "DISPLAY\\TOPCALL.TXT",
                                        "display\\topdl.txt"}));
  // Eight of the ten displays are written, each with its own name as its text, so that a section
  // filled from the wrong file would show.
  for (const char* name : {"security.txt", "filename.txt", "caller.txt", "topfiles.txt", "timeday.txt",
                           "areas.txt", "topcall.txt", "topdl.txt"})
    writeBytes(file(std::string("display/") + name), crlf({std::string("\x1B[1;33m") + name}));
  const std::string page = output({"--html", "--config", "tallix.cfg"});
  EXPECT_NE(page.find("<ul>\n"
                      "<li class=\"not-written\">Download transfer rates: not written</li>\n"
                      "<li><a href=\"#security-levels\">Security levels</a></li>\n"
                      "<li><a href=\"#file-downloads\">Downloads of one file</a></li>\n"
                      "<li><a href=\"#caller\">One caller's statistics</a></li>\n"
                      "<li class=\"not-written\">Door usage: not written (display\\doors.txt)</li>\n"
                      "<li><a href=\"#top-files\">Top files</a></li>\n"
                      "<li><a href=\"#time-of-day\">Time of day</a></li>\n"
                      "<li><a href=\"#areas\">File and message areas</a></li>\n"
                      "<li><a href=\"#top-callers\">Top callers</a></li>\n"
                      "<li><a href=\"#top-downloaders\">Top downloaders</a></li>\n"
                      "</ul>\n"),
            std::string::npos)
      << page;
  // The heading repeats the path as the configuration spells it, in capitals, though the file on
  // the disk is in small letters.
  EXPECT_NE(page.find("<section id=\"top-callers\">\n"
                      "<h2>Top callers <span class=\"path\">DISPLAY\\TOPCALL.TXT</span></h2>\n"
                      "<pre>\n<span class=\"f11\">topcall.txt\n</span></pre>\n</section>\n"),
            std::string::npos);
  EXPECT_EQ(page.find("id=\"transfer-rates\""), std::string::npos);
  EXPECT_EQ(page.find("id=\"door-usage\""), std::string::npos);
  // Ten displays less the two not written leave eight sections. The count would catch an extra
  // section that the two searches above do not name.
  std::size_t sections = 0;
  for (std::size_t at = page.find("<section"); at != std::string::npos; at = page.find("<section", at + 1))
    ++sections;
  EXPECT_EQ(sections, 8u);
}

// The same code as for a missing display file, here for the configuration itself.
TEST_F(ViewOutputTest, AMissingConfigurationIsTheRunTimeError) {
  ViewRequest request;
  request.mode = ViewRequest::Mode::kWebPage;
  request.configFile = "tallix.cfg";
  EXPECT_EQ(runErrorCode([&] { viewOutput(request); }), kFileNotFound);
}

TEST_F(ViewOutputTest, AConfigurationWithNoDisplayPathsListsTenNotWritten) {
  test::ConfigLines().write(file("tallix.cfg"));
  const std::string page = output({"--html", "--config", "tallix.cfg"});
  std::size_t notWritten = 0;
  // The searched text ends the list item straight after "not written", so an item that went on to
  // show a path would not be counted.
  for (std::size_t at = page.find(": not written</li>"); at != std::string::npos;
       at = page.find(": not written</li>", at + 1))
    ++notWritten;
  EXPECT_EQ(notWritten, 10u);
  EXPECT_EQ(page.find("<section"), std::string::npos);
}

// ---- The whole run: exit status, standard output and standard error ----

struct ViewerRun {
  // Stays at -1 until runViewer has returned.
  int status = -1;
  std::string out;
  std::string err;
};

// runViewer as main runs it, with its standard output and standard error
// (the console's local screen, and std::cerr where a run-time error goes)
// caught.
ViewerRun runWith(const std::vector<std::string>& arguments, const ViewSurroundings& surroundings) {
  // The expected messages begin with this name.
  setProgramName("tallix-view");
  ConsoleCapture console;
  std::ostringstream errors;
  // std::cerr writes into a local stream for the length of the run. Its old buffer must be put
  // back before that stream is destroyed, or later output would go to a buffer that no longer
  // exists.
  std::streambuf* const savedErrors = std::cerr.rdbuf(errors.rdbuf());
  ViewerRun run;
  run.status = runViewer(arguments, surroundings);
  std::cerr.rdbuf(savedErrors);
  run.out = console.output();
  // The two sources are joined one after the other, not in the order of writing, so a run that
  // used both would show the local screen's text first.
  run.err = console.localScreen() + errors.str();
  return run;
}

// The colour is still on when the file ends, so the reset comes after its last line.
constexpr const char* kColoured = "\x1B[1;33mOne\n\x1B[0m";
constexpr const char* kPlain = "One\n";
// A marker for the cases below, never expected as output: the test knows it by its address and
// puts the real usage text in its place.
constexpr const char* kUsage = "(the usage text)";

// For err, a case gives only the problem; tryHelp() adds the program name in front and the pointer
// to --help behind. An empty err means that nothing may be written there.
struct CommandLineCase {
  std::vector<std::string> arguments;
  bool terminal;  // standard output is a terminal
  bool noColour;  // NO_COLOR is set
  int status;
  const char* out;
  const char* err;
};

std::string tryHelp(const std::string& problem) { return "tallix-view: " + problem + "\nTry 'tallix-view --help'.\n"; }

// NO_COLOR and the kind of output matter only while the choice is left to the program, as with no
// option or --color=auto. An explicit --color or --color=always keeps the colours through both,
// and --plain or --color=never drops them even on a terminal.
const CommandLineCase kCommandLineCases[] = {
    // Colours go to a terminal alone, unless --color=always.
    {{"one.txt"}, true, false, 0, kColoured, ""},
    {{"one.txt"}, false, false, 0, kPlain, ""},
    {{"one.txt"}, true, true, 0, kPlain, ""},
    {{"--color=auto", "one.txt"}, true, false, 0, kColoured, ""},
    {{"--color=always", "one.txt"}, false, false, 0, kColoured, ""},
    {{"--color=always", "one.txt"}, false, true, 0, kColoured, ""},
    {{"--color", "one.txt"}, false, true, 0, kColoured, ""},
    {{"--color=never", "one.txt"}, true, false, 0, kPlain, ""},
    {{"--plain", "one.txt"}, true, false, 0, kPlain, ""},
    {{"--help"}, false, false, 0, kUsage, ""},
    // Usage errors: one line, a pointer to --help, status 64, nothing written.
    {{}, true, false, 64, "", "no display file given"},
    {{"--bogus", "one.txt"}, true, false, 64, "", "unknown option --bogus"},
    {{"-p", "one.txt"}, true, false, 64, "", "unknown option -p"},
    {{"--color=sometimes", "one.txt"}, true, false, 64, "", "--color takes always, never or auto, not 'sometimes'"},
    {{"--html", "--plain", "one.txt"}, false, false, 64, "",
     "--plain and --color are for the terminal; --html writes no escape sequences"},
    {{"--dashboard"}, false, false, 64, "", "--dashboard needs --config and the configuration file name"},
    {{"--json", "--config", "tallix.cfg", "one.txt"}, false, false, 64, "",
     "--json reads the database that --config names, not display files"},
    {{"--html", "--dashboard", "--config", "tallix.cfg"}, false, false, 64, "",
     "give one of --html, --dashboard and --json, not --html and --dashboard"},
    {{"--output", "one.html", "one.txt"}, false, false, 64, "", "--output is for --html, --dashboard and --json"},
    {{"--json", "--config", "tallix.cfg", "--output"}, false, false, 64, "", "--output needs the name of the file to write"},
    {{"--config", "tallix.cfg"}, false, false, 64, "", "--config makes a web page: give --html, --dashboard or --json too"},
};

class ViewerCommandLineTest : public ScratchDirTest, public ::testing::WithParamInterface<CommandLineCase> {};

TEST_P(ViewerCommandLineTest, StatusOutputAndErrors) {
  const CommandLineCase& c = GetParam();
  // Written for each case, refused ones included, so that a refusal comes from the command line
  // and not from a missing file.
  writeBytes(file("one.txt"), crlf({"\x1B[1;33mOne"}));
  ViewSurroundings surroundings;
  surroundings.outputIsTerminal = c.terminal;
  surroundings.noColour = c.noColour;
  const ViewerRun run = runWith(c.arguments, surroundings);
  EXPECT_EQ(run.status, c.status);
  // This compares pointers, not text. It works because the table stores kUsage itself.
  EXPECT_EQ(run.out, c.out == kUsage ? viewUsage() : std::string(c.out));
  EXPECT_EQ(run.err, std::string(c.err).empty() ? "" : tryHelp(c.err));
  // A refused command line creates nothing.
  if (c.status == kUsageError) {
    // The one file is the display written above, so a count of 1 shows that the run added nothing
    // to the folder.
    EXPECT_EQ(test::filesUnder(dir()).size(), 1u) << "one.txt and nothing else";
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, ViewerCommandLineTest, ::testing::ValuesIn(kCommandLineCases),
                         [](const ::testing::TestParamInfo<CommandLineCase>& test) {
                           // The index keeps the names apart, as GoogleTest requires: several
                           // cases have the same arguments and differ only in the terminal or
                           // NO_COLOR.
                           return caseName(test.index, joinedWords(test.param.arguments));
                         });

// A board in data/ with a configuration that names it and the displays'
// folder display/.
class ViewerOutputFileTest : public ScratchDirTest {
 protected:
  // The base class goes first because dir() and file() are used right after it.
  void SetUp() override {
    ScratchDirTest::SetUp();
    fs::create_directories(dir() / "data");
    fs::create_directories(dir() / "display");
    ConfigLines().set(1, "data\\").set(31, "display\\topcall.txt").write(file("tallix.cfg"));
    DatabaseFiles files;
    // The caller's name is made of characters that HTML or JSON have to escape, which the markup
    // test below relies on.
    files.calls = {callLine("26/12/01", "<b>&\"")};
    writeDatabase(dir() / "data", files);
    writeBytes(file("display/topcall.txt"), crlf({"Top callers"}));
    surroundings_.outputIsTerminal = false;
    // A fixed day in the same month as the one call, so that the history does not depend on the
    // day the test is run.
    surroundings_.today = {2026, 12, 31};
  }
  ViewerRun run(const std::vector<std::string>& arguments) { return runWith(arguments, surroundings_); }

 private:
  ViewSurroundings surroundings_;
};

TEST_F(ViewerOutputFileTest, EachPageGoesToItsFileAndNothingToStandardOutput) {
  for (const std::vector<std::string>& mode :
       {std::vector<std::string>{"--html"}, {"--dashboard"}, {"--json"}}) {
    // The same request is run twice, once without --output and once with it. What the first puts
    // on standard output is the measure for the second's file, so the test needs no copy of any
    // page.
    const std::vector<std::string> toStandardOutput = {mode[0], "--config", "tallix.cfg"};
    std::vector<std::string> toFile = toStandardOutput;
    toFile.insert(toFile.end(), {"--output", "display/out.txt"});
    const ViewerRun shown = run(toStandardOutput);
    const ViewerRun written = run(toFile);
    EXPECT_EQ(written.status, 0) << mode[0] << written.err;
    EXPECT_EQ(written.out, "") << mode[0];
    EXPECT_EQ(readBytes(file("display/out.txt")), shown.out) << mode[0];
    // A finished run must leave no temporary file beside its output.
    EXPECT_EQ(test::temporariesIn(file("display")), std::vector<std::string>{}) << mode[0];
  }
}

TEST_F(ViewerOutputFileTest, ACallerNamedLikeMarkupIsTextInThePageAndInTheJson) {
  // In the page all four special characters become entities, and no raw <b> may appear anywhere in
  // it.
  const std::string page = run({"--dashboard", "--config", "tallix.cfg"}).out;
  EXPECT_NE(page.find("<td class=\"name\">&lt;b&gt;&amp;&quot;</td>"), std::string::npos);
  EXPECT_EQ(page.find("<b>"), std::string::npos);
  // JSON needs only the quotation mark escaped; the angle brackets and the ampersand stay as they
  // are.
  EXPECT_NE(run({"--json", "--config", "tallix.cfg"}).out.find("{\"name\": \"<b>&\\\"\", \"calls\": 1,"),
            std::string::npos);
}

// Each page links to the other by its name in the same folder, whether or
// not that one is written yet, and on standard output too.
TEST_F(ViewerOutputFileTest, EachPageLinksToTheOtherBesideIt) {
  // At this point no bulletins.html has been written, so the link cannot depend on finding one.
  // ASSERT is used because reading the page back makes no sense if the run failed.
  ASSERT_EQ(run({"--dashboard", "--config", "tallix.cfg", "--output", "display/dashboard.html"}).status, 0);
  EXPECT_NE(readBytes(file("display/dashboard.html")).find("<nav><a href=\"bulletins.html\">The bulletins</a></nav>"),
            std::string::npos);
  EXPECT_NE(run({"--dashboard", "--config", "tallix.cfg"}).out.find("<a href=\"bulletins.html\">"), std::string::npos);
  ASSERT_EQ(run({"--html", "--config", "tallix.cfg", "--output", "display/bulletins.html"}).status, 0);
  EXPECT_NE(readBytes(file("display/bulletins.html")).find("<nav><a href=\"dashboard.html\">Board history</a></nav>"),
            std::string::npos);
}

TEST_F(ViewerOutputFileTest, AnOutputThatCannotBeWrittenIsTheRunTimeErrorAndLeavesTheOldFile) {
  writeBytes(file("display/board.json"), "old");
  // The run-time error's code becomes the exit status. A missing output folder gives the path
  // error, where the missing configuration below gives the file error.
  EXPECT_EQ(run({"--json", "--config", "tallix.cfg", "--output", "no-such-folder/board.json"}).status, kPathNotFound);
  // A configuration that is not there stops the run before the file is touched.
  EXPECT_EQ(run({"--json", "--config", "other.cfg", "--output", "display/board.json"}).status, kFileNotFound);
  EXPECT_EQ(readBytes(file("display/board.json")), "old");
}

TEST_F(ViewerOutputFileTest, ADataDirectoryWithoutADatabaseFileIsNamedOnStandardError) {
  // Replaces the configuration from SetUp with one whose data directory was never created.
  ConfigLines().set(1, "nowhere\\").write(file("tallix.cfg"));
  const ViewerRun json = run({"--json", "--config", "tallix.cfg"});
  // An empty board is a notice and not a failure: the status is 0, the JSON is still written, and
  // its first date is null. The notice goes to standard error, so it does not mix with the JSON.
  EXPECT_EQ(json.status, 0);
  EXPECT_EQ(json.err,
            "tallix-view: no database file is in the data directory (line 1 of tallix.cfg), \"nowhere\\\": every "
            "count is 0\n");
  EXPECT_NE(json.out.find("\"first\": null"), std::string::npos);
}

#ifndef _WIN32
// main asks the host whether standard output is a terminal: a pseudo
// terminal is one, a pipe and a file are not.
TEST(StandardOutput, IsATerminalOnlyWhenItIsOne) {
  // Both buffers are emptied while descriptor 1 is still the real output. Text left in them could
  // otherwise be flushed into the pseudo terminal or the pipe.
  std::fflush(stdout);
  std::cout.flush();
  const int saved = ::dup(STDOUT_FILENO);
  ASSERT_GE(saved, 0);
  // Puts the descriptor in place of standard output only for the one question, and restores it
  // before returning. The expectations are checked outside, so a failure message reaches the real
  // output.
  auto answerWith = [&](int fd) {
    ::dup2(fd, STDOUT_FILENO);
    const bool answer = standardOutputIsTerminal();
    ::dup2(saved, STDOUT_FILENO);
    return answer;
  };
  // O_NOCTTY keeps the pseudo terminal from becoming the test process's controlling terminal.
  const int terminal = ::posix_openpt(O_RDWR | O_NOCTTY);
  ASSERT_GE(terminal, 0);
  // The other end can be opened only after grantpt and unlockpt, in that order.
  ASSERT_EQ(::grantpt(terminal), 0);
  ASSERT_EQ(::unlockpt(terminal), 0);
  const int follower = ::open(::ptsname(terminal), O_RDWR | O_NOCTTY);
  ASSERT_GE(follower, 0);
  int pipeEnds[2];
  ASSERT_EQ(::pipe(pipeEnds), 0);
  EXPECT_TRUE(answerWith(follower));
  EXPECT_FALSE(answerWith(pipeEnds[1]));
  for (const int fd : {follower, terminal, pipeEnds[0], pipeEnds[1], saved}) ::close(fd);
}
#endif

}  // namespace
}  // namespace tallix::test

namespace tallix {
namespace {

// The bash completion offers each option that the usage text names, and
// no other; --color also with each of its three values.
TEST(ViewCompletion, OffersEveryOptionOfTheUsageAndNoOther) {
  std::set<std::string> usage;
  const std::string text = viewUsage();
  // An option's name here is "--" and the small letters after it, so "--color=always" counts as
  // "--color". A "--" with no letter behind it is skipped.
  for (std::size_t at = text.find("--"); at != std::string::npos; at = text.find("--", at + 2)) {
    std::size_t end = at + 2;
    while (end < text.size() && (std::islower(static_cast<unsigned char>(text[end])) != 0)) ++end;
    if (end > at + 2) usage.insert(text.substr(at, end - at));
  }
  std::set<std::string> offered;
  for (const std::string& word : test::completionWords("_tallix_view_options")) {
    const std::size_t value = word.find('=');
    // A word such as "--color=never" is offered as "--color", and its value is looked up in the
    // usage text on its own. For a word without "=" the position is npos and substr takes the
    // whole word.
    offered.insert(word.substr(0, value));
    if (value != std::string::npos) {
      EXPECT_NE(text.find(word.substr(value + 1)), std::string::npos) << word;
    }
  }
  // Comparing sets checks both directions at once, and neither order nor repeats matter. A new
  // option has to be added to the usage text and the completion together.
  EXPECT_EQ(offered, usage);
}

}  // namespace
}  // namespace tallix
