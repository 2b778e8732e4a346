// The web page of the example board's ten displays in a real browser:
// headless Chromium loads it, and the text of each <pre> block in the
// document it built must be the display's text, turned into UTF-8 without
// its escape sequences. The expected display files are the hand-written
// ones of the end-to-end tests, laid out as the example tallix.cfg names
// them. A screenshot of the page is saved in the build folder for people
// to look at (build/tests/bulletins.png, beside the test program).
//
// The dashboard of the example board, of a board of thirty months and of
// the benchmark's board of thirty years, loaded the same way: the document
// holds one bar for each month and the names of the top tables.
//
// Each page is also laid out at the two widths it is made for, 1,200 and
// 400 pixels, and measured there as the browser drew it: a copy of the
// page with a script of the test's own (the page itself runs none) reports
// every text of a chart that reaches past its chart (a cut label) or into
// another text (an overlap), anything that reaches past the window's edge
// outside a box that scrolls, a block whose text is wider than its box,
// and a month chart that does not open on its newest month. Screenshots
// at both widths are measured too: nothing drawn may reach the first or the
// last columns of pixels, which the page's margins keep black, as a page
// cut at the window's edge would. They are saved beside the test program
// for people to look at
// (bulletins.png, bulletins-narrow.png, dashboard.png,
// dashboard-narrow.png, dashboard-30-years.png, dashboard-30-years-narrow.png).
#include <gtest/gtest.h>

#include <chrono>
#include <ctime>
#include <filesystem>

#include "support/configuration_file.h"
#include "support/database_lines.h"
#include "support/test_support.h"
#include "view/cp437.h"
#include "view/page_text.h"
#include "view/headless_chromium.h"
#include "view/png_image.h"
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

// What the test's script found wrong in the layout, one line each, or
// "no measures" when it did not run.
const char* const kMeasuringScript = R"(<script>
(function () {
  var out = [];
  var width = document.documentElement.clientWidth;
  function words(e) { return e.textContent.trim().replace(/\s+/g, ' ').slice(0, 40); }
  function chartOf(e) { var svg = e.closest('svg'); return svg ? svg.querySelector('title').textContent : ''; }
  function inside(r, box) {
    return r.left >= box.left - 0.5 && r.right <= box.right + 0.5 && r.top >= box.top - 0.5 && r.bottom <= box.bottom + 0.5;
  }
  if (document.documentElement.scrollWidth > width) out.push('the page scrolls sideways by ' + (document.documentElement.scrollWidth - width));
  document.querySelectorAll('svg').forEach(function (svg) {
    var box = svg.getBoundingClientRect();
    var texts = Array.prototype.map.call(svg.querySelectorAll('text'), function (t) { return [t, t.getBoundingClientRect()]; });
    texts.forEach(function (t) { if (!inside(t[1], box)) out.push('cut: ' + chartOf(t[0]) + ': ' + words(t[0])); });
    for (var i = 0; i < texts.length; ++i)
      for (var j = i + 1; j < texts.length; ++j) {
        var a = texts[i][1], b = texts[j][1];
        if (Math.min(a.right, b.right) - Math.max(a.left, b.left) > 0.5 && Math.min(a.bottom, b.bottom) - Math.max(a.top, b.top) > 0.5)
          out.push('overlap: ' + chartOf(texts[i][0]) + ': ' + words(texts[i][0]) + ' / ' + words(texts[j][0]));
      }
  });
  document.body.querySelectorAll('*').forEach(function (e) {
    if (e.closest('svg') || (e.closest('.scroll') && !e.classList.contains('scroll'))) return;
    var r = e.getBoundingClientRect();
    if (r.width > 0 && (r.left < -0.5 || r.right > width + 0.5)) out.push('past the edge: ' + e.tagName + ' ' + words(e));
    if (e.scrollWidth > e.clientWidth + 1 && !e.classList.contains('scroll') && getComputedStyle(e).display !== 'inline')
      out.push('wider than its box: ' + e.tagName + ' ' + words(e));
  });
  document.querySelectorAll('.newest').forEach(function (box) {
    var bars = box.querySelectorAll('svg > g');
    if (bars.length && !inside(bars[bars.length - 1].getBoundingClientRect(), box.getBoundingClientRect()))
      out.push('opens away from its newest month: ' + box.querySelector('svg > title').textContent);
  });
  if (out.length > 20) out = out.slice(0, 20).concat(['and ' + (out.length - 20) + ' more']);
  var report = document.createElement('pre');
  report.id = 'layout-measures';
  report.textContent = out.join('\n') + (out.length ? '\n' : '') + 'measured\n';
  document.body.appendChild(report);
})();
</script>
)";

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

  // What the measuring script found wrong in `page` laid out `width`
  // pixels wide: empty when nothing.
  std::string layoutFaults(const std::string& page, int width) {
    const fs::path browser = chromium();
    if (browser.empty()) return "no browser";
    std::string html = readBytes(file(page));
    // The copy lets the test's script run, which the page's own policy forbids.
    const std::size_t policy = html.find("<meta http-equiv=\"Content-Security-Policy\"");
    if (policy != std::string::npos) html.erase(policy, html.find('\n', policy) + 1 - policy);
    const std::size_t end = html.rfind("</body>");
    if (end == std::string::npos) return "no </body> in " + page;
    html.insert(end, kMeasuringScript);
    const fs::path copy = file(page + ".measured-" + std::to_string(width) + ".html");
    writeBytes(copy, html);
    const ChromiumRun run =
        runChromium(browser, dir() / ("profile-layout-" + std::to_string(++layouts_)),
                    {"--hide-scrollbars", "--window-size=" + std::to_string(width) + ",900", "--dump-dom",
                     "file://" + copy.string()},
                    kBrowserTimeLimit);
    if (!run.finished || run.exitStatus != 0) return "chromium failed: " + run.err;
    const std::size_t at = run.out.find("<pre id=\"layout-measures\">");
    if (at == std::string::npos) return "no measures";
    const std::size_t start = at + std::string("<pre id=\"layout-measures\">").size();
    const std::string report = textContent(run.out.substr(start, run.out.find("</pre>", start) - start));
    if (report.size() < 9 || report.substr(report.size() - 9) != "measured\n") return "measures cut short: " + report;
    return report.substr(0, report.size() - 9);
  }

  // The page measured and photographed at both widths.
  void checkLayout(const std::string& page, const std::string& shotName, int height) {
    for (const int width : {1200, 400}) {
      EXPECT_EQ(layoutFaults(page, width), "") << page << " at " << width << " pixels";
      const std::string name = shotName + (width == 400 ? "-narrow.png" : ".png");
      screenshot("file://" + file(page).string(), name, std::to_string(width) + "," + std::to_string(height));
      const PngImage shot = readPng(readBytes(kScreenshotFolder / name));
      ASSERT_EQ(shot.error, "") << name;
      EXPECT_EQ(shot.width, width) << name;
      EXPECT_EQ(litEdge(shot), "") << name;
    }
  }

  // The first pixel drawn in the four columns at either edge of a
  // screenshot, or empty when they are all black.
  static std::string litEdge(const PngImage& shot) {
    constexpr int kEdge = 4, kLit = 24;
    for (int y = 0; y < shot.height; ++y)
      for (int x = 0; x < shot.width; x = x == kEdge - 1 ? shot.width - kEdge : x + 1)
        if (shot.brightness(x, y) > kLit)
          return "a pixel drawn at x " + std::to_string(x) + ", y " + std::to_string(y);
    return "";
  }

 private:
  int layouts_ = 0;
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

// Every display keeps its 80 columns within the window, a telephone's too.
TEST_F(BrowserTest, TheExamplePageFitsEveryWidth) { checkLayout("bulletins.html", "bulletins", 3400); }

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

  void writePage(const std::string& config, const std::string& output, const FullDate& today = {2026, 12, 31}) {
    ViewSurroundings surroundings;
    surroundings.outputIsTerminal = false;
    surroundings.today = today;
    surroundings.now = {today, 23, 59};
    ASSERT_EQ(runViewer({"--dashboard", "--config", config, "--title", "The Example Board", "--output", output},
                        surroundings),
              0);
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
  ASSERT_NE(document.find("<h1>The Example Board</h1>"), std::string::npos) << "no page in the dump:\n" << document;
  EXPECT_NE(document.find("made 12/31/26 23:59"), std::string::npos);
  // Every call of the example board is of December 2026.
  EXPECT_EQ(countOf(document, "<rect class=\"calls\""), 1u);
  EXPECT_NE(document.find("<title>December 2026: 7 calls</title>"), std::string::npos);
  EXPECT_NE(document.find("<title>December 2026: 4 callers, 4 new callers</title>"), std::string::npos);
  EXPECT_NE(document.find("<h3>This month <span>December 2026</span></h3>"), std::string::npos);
  for (const char* name : {"JOHN DOE", "JANE SMITHERS", "BOB JONES", "SYSOP", "DOOM.ZIP", "TETRIS.ZIP", "PKZ204G.EXE"})
    EXPECT_NE(document.find(std::string("<td class=\"name\">") + name + "</td>"), std::string::npos) << name;
  EXPECT_NE(document.find("<a href=\"bulletins.html\">"), std::string::npos);
  checkLayout("display/dashboard.html", "dashboard", 2600);
}

// The benchmark's board of thirty years, which ends in the host's year
// (1998 to 2027 in 2027), with its widest labels: some 30,000 calls in an
// hour of the day, 1,800 calls a month.
TEST_F(DashboardBrowserTest, ThirtyYearsFitEveryWidthAndOpenOnTheNewestMonths) {
  const ProgramResult made =
      runProgram(BOARD_BENCH_PROGRAM, {"--board-only", "--work", file("thirty").string(), "--years", "30"}, dir());
  ASSERT_EQ(made.exitStatus, 0) << made.err;
  ConfigLines().set(1, "thirty\\data\\").write(file("thirty.cfg"));
  const std::time_t now = std::time(nullptr);
  const int lastYear = std::localtime(&now)->tm_year + 1900;
  writePage("thirty.cfg", "thirty/dashboard.html", {lastYear, 12, 31});
  const std::string document = dom("thirty/dashboard.html");
  EXPECT_EQ(countOf(document, "<rect class=\"calls\""), 360u);
  EXPECT_NE(document.find(">30,000</text>"), std::string::npos);
  checkLayout("thirty/dashboard.html", "dashboard-30-years", 3000);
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
  EXPECT_NE(document.find("<title>October 1998: 1 call</title>"), std::string::npos);
  EXPECT_NE(document.find("<title>October 1998: 1 caller, 1 new caller</title>"), std::string::npos);
  EXPECT_NE(document.find("<title>March 2001: 0 calls</title>"), std::string::npos);
  checkLayout("long.html", "dashboard-30-months", 2600);
}

}  // namespace
}  // namespace tallix::test
