/*
 * Lists every path that holds tallix's data and refuses an output path that names one of them. The
 * list is built once from the configuration and can then be checked against many outputs; the
 * check has to come before the output is opened, as opening it could already destroy the data.
 */
#include "database/files_read_as_data.h"

#include "platform/run_error.h"
#include "platform/text_file.h"
#include "database/board_id.h"
#include "shared/database_files.h"
#include "database/database_lock.h"
#include "database/import_journal.h"

namespace tallix {

std::vector<std::string> filesReadAsData(const Configuration& configuration, const std::string& configFileName) {
  std::vector<std::string> files;
  // From the data path as it stands, so that the editor may ask while the
  // derived names still hold the old one.
  for (DatabaseFileKind file : kAllDatabaseFiles) {
    files.push_back(dataFilePath(configuration, databaseFileName(file)));
    files.push_back(dataFilePath(configuration, reorganizedCopyName(file)));
  }
  const std::string journal = journalPath(configuration.dataPath);
  files.push_back(journal);
  // The journal is written under this name first and then renamed.
  files.push_back(journal + ".new");
  for (const char* name : {kLockName, kBoardIdName, kColourFileName, kImportExclusionsName, kFileExclusionsName,
                           kLevelExclusionsName})
    files.push_back(dataFilePath(configuration, name));
  if (!configuration.logPath.empty()) {
    files.push_back(configuration.logPath);
    // Made from the log path's last three characters: "activity.355" gives "lastline.355", a bare
    // name with no folder, so it is not joined to the data path.
    const std::string lastLine = lastLineFileName(configuration.logPath);
    files.push_back(lastLine);
    files.push_back(lastLine + ".new");
  }
  files.push_back(configFileName.empty() ? std::string(kDefaultConfigFileName) : configFileName);
  return files;
}

std::optional<std::string> dataFileNamedBy(const std::string& outputPath, const std::vector<std::string>& dataFiles) {
  // The listed name is returned rather than the output's own, so that the refusal can show which
  // data file was hit.
  for (const std::string& file : dataFiles)
    if (sameFile(outputPath, file)) return file;
  return std::nullopt;
}

void refuseOutputOverData(const std::string& outputPath, const std::string& setting,
                          const std::vector<std::string>& dataFiles) {
  const std::optional<std::string> data = dataFileNamedBy(outputPath, dataFiles);
  if (!data) return;
  failRun(kAccessDenied, "write", outputPath,
          setting + " names " + *data + ", which tallix reads as data: nothing was written; give it another path");
}

}  // namespace tallix
