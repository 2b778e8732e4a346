// The web page of the example board's ten displays in a real browser:
// headless Chromium loads it, and the text of each <pre> block in the
// document it built must be the display's text, turned into UTF-8 without
// its escape sequences. The expected display files are the hand-written
// ones of the end-to-end tests, laid out as the example tallix.cfg names
// them. A screenshot of the page is saved in the build folder for people
// to look at (build/tests/bulletins.png, beside the test program).
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>

#include "support/test_support.h"
#include "view/cp437.h"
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

TEST_F(BrowserTest, ScreenshotOfTheExamplePage) {
  const fs::path browser = chromium();
  ASSERT_FALSE(browser.empty());
  const fs::path shot = kScreenshotFolder / "bulletins.png";
  fs::remove(shot);
  const ChromiumRun run =
      runChromium(browser, dir() / "profile-shot",
                  {"--hide-scrollbars", "--window-size=800,3400", "--screenshot=" + shot.string(), pageUrl()},
                  kBrowserTimeLimit);
  ASSERT_TRUE(run.finished) << "chromium did not finish within " << kBrowserTimeLimit.count() << " s";
  ASSERT_EQ(run.exitStatus, 0) << run.err;
  const std::string png = readBytes(shot);
  ASSERT_GT(png.size(), 8u);
  EXPECT_EQ(png.substr(0, 8), "\x89PNG\r\n\x1A\n");
}

}  // namespace
}  // namespace tallix::test
