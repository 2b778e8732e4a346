// tallix-view's command line, and what it writes for display files and for
// a configuration.
#include "view/viewer.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

#include "platform/run_error.h"
#include "support/configuration_file.h"
#include "support/test_support.h"

namespace tallix::test {
namespace {

namespace fs = std::filesystem;

// What a request asks for, in a short notation, or "refused".
std::string describe(const ParsedArguments& parsed) {
  if (!parsed.request) return "refused";
  const ViewRequest& r = *parsed.request;
  using Mode = ViewRequest::Mode;
  using Colours = ViewRequest::Colours;
  std::string shown = r.mode == Mode::kHelp        ? "help"
                      : r.mode == Mode::kVersion   ? "version"
                      : r.mode == Mode::kWebPage   ? "page"
                      : r.mode == Mode::kDashboard ? "dashboard"
                      : r.mode == Mode::kJson      ? "json"
                      : r.colours == Colours::kNever  ? "plain"
                      : r.colours == Colours::kAlways ? "colour"
                                                      : "terminal";
  if (!r.configFile.empty()) shown += " config=" + r.configFile;
  if (!r.outputFile.empty()) shown += " output=" + r.outputFile;
  for (const std::string& file : r.files) shown += " " + file;
  return shown;
}

struct ArgumentsCase {
  std::vector<std::string> arguments;
  const char* request;
};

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
};

TEST(ViewArguments, Cases) {
  for (const ArgumentsCase& c : kArgumentsCases) {
    std::string shown;
    for (const std::string& a : c.arguments) shown += " " + a;
    const ParsedArguments parsed = parseViewArguments(c.arguments);
    EXPECT_EQ(describe(parsed), c.request) << "arguments:" << shown;
    EXPECT_EQ(parsed.request.has_value(), parsed.error.empty()) << "arguments:" << shown;
  }
}

TEST(ViewArguments, HelpNamesEveryOption) {
  const std::string usage = viewOutput(*parseViewArguments({"--help"}).request);
  EXPECT_EQ(usage, viewUsage());
  for (const char* option : {"--plain", "--html", "--config", "--help"})
    EXPECT_NE(usage.find(option), std::string::npos) << option;
}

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
  EXPECT_TRUE(parsed.request) << parsed.error;
  return parsed.request ? viewOutput(*parsed.request) : "";
}

class ViewOutputTest : public ScratchDirTest {};

TEST_F(ViewOutputTest, TerminalShowsTheFilesOneAfterAnother) {
  writeBytes(file("one.txt"), crlf({"\x1B[1;33mOne", "\xC9\xCD\xBB"}) + "\x1A" "after the end");
  writeBytes(file("two.txt"), "Two\nlines\n");
  EXPECT_EQ(output({"one.txt", "two.txt"}), "\x1B[1;33mOne\n╔═╗\n\x1B[0mTwo\nlines\n");
  EXPECT_EQ(output({"--plain", "one.txt"}), "One\n╔═╗\n");
}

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

TEST_F(ViewOutputTest, ThePageStandsAlone) {
  writeBytes(file("a.txt"), crlf({"A"}));
  const std::string page = output({"--html", "a.txt"});
  EXPECT_EQ(page.rfind("<!DOCTYPE html>\n", 0), 0u);
  EXPECT_NE(page.find("<meta charset=\"utf-8\">"), std::string::npos);
  EXPECT_NE(page.find("default-src 'none'"), std::string::npos);
  for (const char* outside : {"<script", "<link", "<img", "src=", "url(", "@import", "http:", "https:"})
    EXPECT_EQ(page.find(outside), std::string::npos) << outside;
  EXPECT_NE(page.find("width: 80ch"), std::string::npos);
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
  EXPECT_NE(page.find("<section id=\"top-callers\">\n"
                      "<h2>Top callers <span class=\"path\">DISPLAY\\TOPCALL.TXT</span></h2>\n"
                      "<pre>\n<span class=\"f11\">topcall.txt\n</span></pre>\n</section>\n"),
            std::string::npos);
  EXPECT_EQ(page.find("id=\"transfer-rates\""), std::string::npos);
  EXPECT_EQ(page.find("id=\"door-usage\""), std::string::npos);
  std::size_t sections = 0;
  for (std::size_t at = page.find("<section"); at != std::string::npos; at = page.find("<section", at + 1))
    ++sections;
  EXPECT_EQ(sections, 8u);
}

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
  for (std::size_t at = page.find(": not written</li>"); at != std::string::npos;
       at = page.find(": not written</li>", at + 1))
    ++notWritten;
  EXPECT_EQ(notWritten, 10u);
  EXPECT_EQ(page.find("<section"), std::string::npos);
}

}  // namespace
}  // namespace tallix::test
