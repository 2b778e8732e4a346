#include "reports/record_fields.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "shared/records.h"

namespace tallix {
namespace {

// The inline fields and flags of the read loops are those of takeField and
// callFlags, for lines of every length from empty to past the longest
// record (so that every column is whole, clipped or beyond the end), for
// every column of every record.
TEST(RecordFields, AreTheFieldsAndFlagsOfTheRecordTables) {
  const std::vector<Column> columns = {
      kDateColumn, kTimeColumn, callColumns::minutes, callColumns::logoffKind,
      callColumns::callerName, callColumns::securityLevel, messageColumns::messageArea,
      messageColumns::callerName, downloadColumns::baud, downloadColumns::mnp, downloadColumns::cps,
      downloadColumns::fileName, downloadColumns::protocol, downloadColumns::area,
      downloadColumns::callerName, downloadColumns::securityLevel, uploadColumns::fileName,
      uploadColumns::securityLevel, doorColumns::doorMinutes, doorColumns::doorNumber,
      doorColumns::securityLevel};
  std::mt19937 random(1990);
  const char alphabet[] = "01 1N/";
  for (std::size_t size = 0; size <= 90; ++size) {
    for (int round = 0; round < 20; ++round) {
      std::string line(size, ' ');
      for (char& c : line) c = alphabet[std::uniform_int_distribution<std::size_t>(0, sizeof alphabet - 2)(random)];
      for (const Column& column : columns)
        ASSERT_EQ(fieldOf(line, column), takeField(line, column)) << size << " " << column.first;
      const CallFlags expected = callFlags(line);
      const CallFlags got = callFlagsOf(line);
      ASSERT_EQ(got.fastLogin, expected.fastLogin) << '"' << line << '"';
      ASSERT_EQ(got.newFilesScan, expected.newFilesScan) << '"' << line << '"';
      ASSERT_EQ(got.packetUpload, expected.packetUpload) << '"' << line << '"';
      ASSERT_EQ(got.packetDownload, expected.packetDownload) << '"' << line << '"';
      ASSERT_EQ(got.sysopPaged, expected.sysopPaged) << '"' << line << '"';
    }
  }
}

}  // namespace
}  // namespace tallix
