// The web page of the example board's ten displays in a real browser:
// headless Chromium loads it, and the text of each <pre> block in the
// document it built must be the display's text, turned into UTF-8 without
// its escape sequences. The expected display files are the hand-written
// ones of the end-to-end tests, laid out as the example tallix.cfg names
// them. A screenshot of the page is saved in the build folder for people
// to look at (build/tests/bulletins.png, beside the test program).
//
// The dashboard of the example board, and of a board of thirty months,
// loaded the same way: the document holds one bar for each month and the
// names of the top tables, and screenshots at the two widths the page is
// made for are saved beside the other (dashboard.png, dashboard-narrow.png).
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>

#include "support/configuration_file.h"
#include "support/database_lines.h"
#include "support/test_support.h"
#include "view/cp437.h"
#include "view/page_text.h"
#include "view/headless_chromium.h"
#include "view/viewer.h"

namespace tallix::test {
namespace {

namespace fs = std::filesystem;

// The build folder that holds this test program, where the screenshot
// goes; the folder the test started in where the program's path cannot be
// read.
fs::path testProgramFolder() {
  std::error_code error;
  const fs::path program = fs::read_symlink("/proc/self/exe", error);
  return error ? fs::current_path() : program.parent_path();
}
const fs::path kScreenshotFolder = testProgramFolder();

constexpr std::chrono::seconds kBrowserTimeLimit{120};

fs::path goldenDisplays() { return fs::path(TALLIX_SOURCE_DIR) / "tests/end_to_end/golden/example/display"; }

// The example configuration's display files, in the order of its lines.
const std::vector<std::string> kDisplayFiles = {"cps.txt",     "security.txt", "filename.txt", "caller.txt",
                                                "doors.txt",   "topfiles.txt", "timeday.txt",  "areas.txt",
                                                "topcall.txt", "topdl.txt"};

// A display file as the page must show it, worked out on its own: each
// line (ended by CR LF; a last line without one is a line too) followed by
// LF, with the CSI sequences (ESC [ ... final byte) left out and every byte
// its CP437 glyph.
std::string shownText(const std::string& bytes) {
  std::string text;
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    const unsigned char c = static_cast<unsigned char>(bytes[i]);
    if (c == 0x1B && i + 1 < bytes.size() && bytes[i + 1] == '[') {
      i += 2;
      while (i < bytes.size() && !(bytes[i] >= 0x40 && bytes[i] <= 0x7E)) ++i;
    } else if (c == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n') {
      text += '\n';
      ++i;
    } else {
      appendUtf8(text, cp437Glyph(c));
    }
  }
  if (!text.empty() && text.back() != '\n') text += '\n';
  return text;
}

// The text of an element's serialized content: tags left out and the
// character references that a serializer writes in text turned back.
std::string textContent(const std::string& html) {
  std::string text;
  for (std::size_t i = 0; i < html.size(); ++i) {
    if (html[i] == '<') {
      i = html.find('>', i);
      if (i == std::string::npos) break;
    } else if (html[i] == '&') {
      const std::size_t end = html.find(';', i);
      const std::string name = html.substr(i, end == std::string::npos ? 0 : end + 1 - i);
      if (name == "&amp;") text += '&';
      else if (name == "&lt;") text += '<';
      else if (name == "&gt;") text += '>';
      else if (name == "&quot;") text += '"';
      else if (name == "&nbsp;") text += "\u00A0";
      else ADD_FAILURE() << "unexpected reference " << html.substr(i, 10);
      if (end == std::string::npos) break;
      i = end;
    } else {
      text += html[i];
    }
  }
  return text;
}

// The serialized content of every <pre> element, in document order.
std::vector<std::string> preContents(const std::string& dom) {
  std::vector<std::string> contents;
  for (std::size_t at = dom.find("<pre"); at != std::string::npos; at = dom.find("<pre", at)) {
    const std::size_t open = dom.find('>', at);
    const std::size_t close = dom.find("</pre>", open);
    if (open == std::string::npos || close == std::string::npos) break;
    contents.push_back(dom.substr(open + 1, close - open - 1));
    at = close;
  }
  return contents;
}

class BrowserTest : public ScratchDirTest {
 protected:
  void SetUp() override {
    ScratchDirTest::SetUp();
    fs::create_directories(dir() / "display");
    fs::copy_file(fs::path(TALLIX_SOURCE_DIR) / "examples/tallix.cfg", dir() / "tallix.cfg");
    for (const std::string& name : kDisplayFiles)
      fs::copy_file(goldenDisplays() / name, dir() / "display" / name);
    const ParsedArguments parsed = parseViewArguments({"--html", "--config", "tallix.cfg"});
    ASSERT_TRUE(parsed.request) << parsed.error;
    writeBytes(file("bulletins.html"), viewOutput(*parsed.request));
  }

  // The browser, or a failure saying how to get it: this test never passes
  // without running.
  fs::path chromium() {
    std::optional<fs::path> found = findChromium();
    if (!found) {
      ADD_FAILURE() << "chromium is not on PATH: the web page test needs a real browser. "
                       "Install Debian's package: apt-get install -y chromium";
      return {};
    }
    return *found;
  }

  std::string pageUrl() const { return "file://" + file("bulletins.html").string(); }

  // A screenshot of the page at `url` in a window of `size` ("800,3400"),
  // saved as `name` in the build folder.
  void screenshot(const std::string& url, const std::string& name, const std::string& size) {
    const fs::path browser = chromium();
    ASSERT_FALSE(browser.empty());
    const fs::path shot = kScreenshotFolder / name;
    fs::remove(shot);
    const ChromiumRun run =
        runChromium(browser, dir() / ("profile-shot-" + name),
                    {"--hide-scrollbars", "--window-size=" + size, "--screenshot=" + shot.string(), url},
                    kBrowserTimeLimit);
    ASSERT_TRUE(run.finished) << "chromium did not finish within " << kBrowserTimeLimit.count() << " s";
    ASSERT_EQ(run.exitStatus, 0) << run.err;
    const std::string png = readBytes(shot);
    ASSERT_GT(png.size(), 8u);
    EXPECT_EQ(png.substr(0, 8), "\x89PNG\r\n\x1A\n");
  }
};

TEST_F(BrowserTest, EveryPreBlockHoldsItsDisplaysText) {
  const fs::path browser = chromium();
  ASSERT_FALSE(browser.empty());
  const ChromiumRun run = runChromium(browser, dir() / "profile-dom", {"--dump-dom", pageUrl()}, kBrowserTimeLimit);
  ASSERT_TRUE(run.finished) << "chromium did not finish within " << kBrowserTimeLimit.count() << " s";
  ASSERT_EQ(run.exitStatus, 0) << run.err;
  ASSERT_NE(run.out.find("<h1>Bulletins</h1>"), std::string::npos) << "no page in the dump:\n" << run.out;

  const std::vector<std::string> blocks = preContents(run.out);
  ASSERT_EQ(blocks.size(), kDisplayFiles.size()) << run.out;
  for (std::size_t i = 0; i < blocks.size(); ++i) {
    const std::string expected = shownText(readBytes(goldenDisplays() / kDisplayFiles[i]));
    EXPECT_EQ(textContent(blocks[i]), expected) << kDisplayFiles[i];
  }
  // The colours reached the document too.
  EXPECT_NE(blocks[8].find("<span class=\"f11\">Top callers for the period"), std::string::npos) << blocks[8];
}

TEST_F(BrowserTest, ScreenshotOfTheExamplePage) { screenshot(pageUrl(), "bulletins.png", "800,3400"); }

// The example board as the example workflow leaves it: its database (the
// hand-written expected files), its configuration and display files, with
// the bulletins page and the dashboard written beside the displays.
class DashboardBrowserTest : public BrowserTest {
 protected:
  void SetUp() override {
    BrowserTest::SetUp();
    fs::create_directories(dir() / "data");
    for (const char* name : {"calls.tlx", "messages.tlx", "download.tlx", "upload.tlx", "doors.tlx"})
      fs::copy_file(fs::path(TALLIX_SOURCE_DIR) / "tests/end_to_end/golden/example/data" / name, dir() / "data" / name);
    fs::rename(file("bulletins.html"), file("display/bulletins.html"));
    writePage("tallix.cfg", "display/dashboard.html");
  }

  void writePage(const std::string& config, const std::string& output) {
    ViewSurroundings surroundings;
    surroundings.outputIsTerminal = false;
    surroundings.today = {2026, 12, 31};
    ASSERT_EQ(runViewer({"--dashboard", "--config", config, "--output", output}, surroundings), 0);
  }

  std::string url(const std::string& page) const { return "file://" + file(page).string(); }

  std::string dom(const std::string& page) {
    const fs::path browser = chromium();
    if (browser.empty()) return {};
    const ChromiumRun run = runChromium(browser, dir() / ("profile-" + std::to_string(++profiles_)),
                                        {"--dump-dom", url(page)}, kBrowserTimeLimit);
    EXPECT_TRUE(run.finished) << "chromium did not finish within " << kBrowserTimeLimit.count() << " s";
    EXPECT_EQ(run.exitStatus, 0) << run.err;
    return run.out;
  }

 private:
  int profiles_ = 0;
};

TEST_F(DashboardBrowserTest, TheExampleBoardsPageHoldsItsMonthAndItsTopTables) {
  const std::string document = dom("display/dashboard.html");
  ASSERT_NE(document.find("<h1>Board history</h1>"), std::string::npos) << "no page in the dump:\n" << document;
  // Every call of the example board is of December 2026.
  EXPECT_EQ(countOf(document, "<rect class=\"calls\""), 1u);
  EXPECT_NE(document.find("<title>December 2026: 7 calls, 4 callers, 4 new callers</title>"), std::string::npos);
  for (const char* name : {"JOHN DOE", "JANE SMITHERS", "BOB JONES", "SYSOP", "DOOM.ZIP", "TETRIS.ZIP", "PKZ204G.EXE"})
    EXPECT_NE(document.find(std::string("<td class=\"name\">") + name + "</td>"), std::string::npos) << name;
  EXPECT_NE(document.find("<a href=\"bulletins.html\">"), std::string::npos);
  screenshot(url("display/dashboard.html"), "dashboard.png", "1200,1800");
  screenshot(url("display/dashboard.html"), "dashboard-narrow.png", "400,2600");
}

TEST_F(DashboardBrowserTest, ABarStandsForEveryMonthOfALongerHistory) {
  // One call in every third month from October 1998 to March 2001: thirty
  // months, twenty of them empty.
  fs::create_directories(dir() / "long");
  DatabaseFiles files;
  for (int m = 0; m < 30; m += 3) {
    const int month = (9 + m) % 12 + 1, year = (1998 + (9 + m) / 12) % 100;
    files.calls.push_back(callLine((year < 10 ? "0" : "") + std::to_string(year) + "/" + (month < 10 ? "0" : "") +
                                       std::to_string(month) + "/15",
                                   "LONG CALLER"));
  }
  files.doors.push_back(doorLine("01/03/31", "LONG CALLER"));
  writeDatabase(dir() / "long", files);
  ConfigLines().set(1, "long\\").write(file("long.cfg"));
  writePage("long.cfg", "long.html");
  const std::string document = dom("long.html");
  EXPECT_EQ(countOf(document, "<rect class=\"calls\""), 30u) << document;
  EXPECT_NE(document.find("<title>October 1998: 1 call, 1 caller, 1 new caller</title>"), std::string::npos);
  EXPECT_NE(document.find("<title>March 2001: 0 calls, 0 callers, 0 new callers</title>"), std::string::npos);
}

}  // namespace
}  // namespace tallix::test
