#include "shell/menu.h"

#include <cstdint>
#include <optional>
#include <string_view>

#include "platform/console.h"
#include "shared/dates.h"
#include "shared/text.h"
#include "shell/answers.h"

namespace tallix {
namespace {

constexpr std::size_t kChoiceWidth = 3;
constexpr std::size_t kNameEntryWidth = 12;
constexpr std::size_t kVersionWidth = 3;

struct SecuritySortCode {
  const char* code;
  const char* menuLine;
};

// Menu choice S offers these by number; the command line gives the codes
// themselves.
constexpr SecuritySortCode kSecuritySortCodes[] = {
    {"DL", "   1...sort by number of downloads"},
    {"UL", "   2...sort by number of uploads"},
    {"FL", "   3...sort by number of Fast Logins"},
    {"NF", "   4...sort by number of New file scans"},
    {"TU", "   5...sort by number of Tomcat Uploads"},
    {"TD", "   6...sort by number of Tomcat Downloads"},
    {"P", "   7...sort by number of sysop Pages"},
    {"M", "   8...sort by number of Messages"},
    {"G", "   9...sort by number of door Games entered"},
    {"TC", "   10...sort by number of total calls"},
    {"AV", "   11...sort by Average time per call"},
    {"TM", "   12...sort by Total Minutes"},
    {"", "   13...sort by Security Level"},
};
constexpr int kSecuritySortCount = sizeof kSecuritySortCodes / sizeof kSecuritySortCodes[0];

void showMenu(const std::string& configFileName) {
  consoleWriteLine("");
  consoleWriteLine("Using configuration file " + configFileName);
  consoleWriteLine("");
  consoleWriteLine("   A...create the file and message area statistics file");
  consoleWriteLine("   C...create the individual caller statistics file");
  consoleWriteLine("   CFG...create/modify the configuration files");
  consoleWriteLine("   D...create the Download transfer rate display file");
  consoleWriteLine("   F...create the display showing all callers downloading a certain file");
  consoleWriteLine("   G...create the Door Games usage display file");
  consoleWriteLine("   O...Reorganize the database files...must be sorted first");
  consoleWriteLine("   R...read activity log file into database");
  consoleWriteLine("   S...create the Security Level usage display file");
  consoleWriteLine("   T...create the Time of Day display file");
  consoleWriteLine("   TC...create the Top Callers display file");
  consoleWriteLine("   TF...create the Top Files display file");
  consoleWriteLine("   TD...create the Top Downloader display file");
  consoleWriteLine("   X...exit DURADIR");
  consoleWrite("Enter the letter of your choice...");
}

std::string askName(const std::string& question) {
  consoleWrite(question);
  return readTextAnswer(kNameEntryWidth);
}

void chooseCallerDisplay(const std::string& cfg, const JobTable& jobs) {
  const std::string name = askName("Enter the name of the caller to check...");
  const std::string period = promptPeriod();
  if (!name.empty() && jobs.buildCallerDisplay) jobs.buildCallerDisplay(cfg, name, period);
}

void chooseTransferRateDisplay(const std::string& cfg, const JobTable& jobs) {
  consoleWrite("Do you wish to display MNP rates separate (Y/N)...");
  const char answer = readCharacterAnswer();
  const std::string period = promptPeriod();
  std::optional<std::string> mnpText;
  if (answer == 'N' || answer == 'n') mnpText = "no";
  if (answer == 'Y' || answer == 'y') mnpText = "";
  if (mnpText && jobs.buildTransferRateDisplay) jobs.buildTransferRateDisplay(cfg, period, *mnpText);
}

void chooseFileDownloadsDisplay(const std::string& cfg, const JobTable& jobs) {
  const std::string name = askName("Enter the name of the file to check...");
  const std::string period = promptPeriod();
  if (!name.empty() && jobs.buildFileDownloadsDisplay) jobs.buildFileDownloadsDisplay(cfg, name, period);
}

void chooseDoorUsageDisplay(const std::string& cfg, const JobTable& jobs) {
  consoleWriteLine("      A...sorted by average time in door");
  consoleWriteLine("      T...sorted by total time in door");
  consoleWriteLine("      U...sorted by number of times door is used");
  consoleWrite("How do you wish to sort the display...");
  const char sort = readCharacterAnswer();
  const std::string period = promptPeriod();
  const bool offered = std::string_view("aAtTuU").find(sort) != std::string_view::npos;
  if (offered && jobs.buildDoorUsageDisplay) jobs.buildDoorUsageDisplay(cfg, period, std::string(1, sort));
}

void chooseReorganize(const std::string& cfg, const JobTable& jobs) {
  const std::string period = promptPeriod();
  if (!period.empty() && jobs.reorganizeDatabase) jobs.reorganizeDatabase(cfg, period);
}

void chooseLogImport(const std::string& cfg, const JobTable& jobs) {
  consoleWriteLine("  1...version 3.55");
  consoleWriteLine("  2...version 2.55");
  consoleWriteLine("");
  consoleWrite("  Enter your choice....");
  const std::string version = readTextAnswer(kVersionWidth) == "2" ? "255" : "";
  if (jobs.runLogImport) jobs.runLogImport(cfg, version);
}

void chooseSecurityLevelDisplay(const std::string& cfg, const JobTable& jobs) {
  for (const SecuritySortCode& sort : kSecuritySortCodes) consoleWriteLine(sort.menuLine);
  consoleWrite("How do you wish to sort the display...");
  // Text that is not a number is a choice outside the list like any other.
  const std::optional<std::int16_t> number = readWholeNumberAnswer();
  const std::string period = promptPeriod();
  if (!number || *number < 1 || *number > kSecuritySortCount) return;
  if (jobs.buildSecurityLevelDisplay)
    jobs.buildSecurityLevelDisplay(cfg, period, kSecuritySortCodes[*number - 1].code);
}

void chooseTopFilesDisplay(const std::string& cfg, const JobTable& jobs) {
  const std::string excludeFile = askName("enter name of Exclude file or hit return for default...");
  const std::string period = promptPeriod();
  if (jobs.buildTopFilesDisplay) jobs.buildTopFilesDisplay(cfg, period, excludeFile);
}

}  // namespace

void runMenu(const std::string& configFileName, const JobTable& jobs) {
  const std::string& cfg = configFileName;
  for (;;) {
    showMenu(configFileName);
    const std::string choice = readTextAnswer(kChoiceWidth);
    if (choice.empty()) continue;
    const char letter = upperCase(choice.substr(0, 1)).front();
    const std::string upper = upperCase(choice);

    if (letter == 'A') {
      if (jobs.buildAreaStatisticsDisplay) jobs.buildAreaStatisticsDisplay(cfg, "", "");
    } else if (choice == "cfg" || choice == "CFG") {
      if (jobs.editConfiguration) jobs.editConfiguration(cfg);
    } else if (letter == 'C') {
      chooseCallerDisplay(cfg, jobs);
    } else if (letter == 'D') {
      chooseTransferRateDisplay(cfg, jobs);
    } else if (letter == 'F') {
      chooseFileDownloadsDisplay(cfg, jobs);
    } else if (letter == 'G') {
      chooseDoorUsageDisplay(cfg, jobs);
    } else if (letter == 'O') {
      chooseReorganize(cfg, jobs);
    } else if (letter == 'R') {
      chooseLogImport(cfg, jobs);
    } else if (letter == 'S') {
      chooseSecurityLevelDisplay(cfg, jobs);
    } else if (upper == "TC") {
      const std::string period = promptPeriod();
      if (jobs.buildTopCallersDisplay) jobs.buildTopCallersDisplay(cfg, period);
    } else if (upper == "TD") {
      const std::string period = promptPeriod();
      if (jobs.buildTopDownloadersDisplay) jobs.buildTopDownloadersDisplay(cfg, period);
    } else if (upper == "TF") {
      chooseTopFilesDisplay(cfg, jobs);
    } else if (letter == 'T') {
      const std::string period = promptPeriod();
      if (jobs.buildTimeOfDayDisplay) jobs.buildTimeOfDayDisplay(cfg, period);
    } else if (letter == 'X') {
      return;
    }
  }
}

}  // namespace tallix
