#include "platform/dos_error.h"

#include <cerrno>

namespace tallix {

int dosErrorFromErrno(int error, bool writing) {
  switch (error) {
    case ENOENT:
      return kFileNotFound;
    case ENOTDIR:
      return kPathNotFound;
    case EACCES:
    case EPERM:
    case EROFS:
    case EISDIR:
    case ELOOP:  // a link planted where a file of ours belongs
    case EEXIST:
    case ETXTBSY:
      return kAccessDenied;
    case ENOSPC:
#ifdef EDQUOT
    case EDQUOT:
#endif
    case EFBIG:
      return kDiskWriteError;
    default:
      return writing ? kDiskWriteError : kDiskReadError;
  }
}

int dosErrorFromWindows(unsigned long error, bool writing) {
  switch (error) {
    case 2:     // ERROR_FILE_NOT_FOUND
      return kFileNotFound;
    case 3:     // ERROR_PATH_NOT_FOUND
    case 15:    // ERROR_INVALID_DRIVE
    case 53:    // ERROR_BAD_NETPATH
    case 67:    // ERROR_BAD_NET_NAME
    case 123:   // ERROR_INVALID_NAME
    case 161:   // ERROR_BAD_PATHNAME
    case 206:   // ERROR_FILENAME_EXCED_RANGE
    case 267:   // ERROR_DIRECTORY
      return kPathNotFound;
    case 5:     // ERROR_ACCESS_DENIED
    case 19:    // ERROR_WRITE_PROTECT
    case 32:    // ERROR_SHARING_VIOLATION: another program has the file open
    case 33:    // ERROR_LOCK_VIOLATION
    case 80:    // ERROR_FILE_EXISTS
    case 183:   // ERROR_ALREADY_EXISTS
    case 1920:  // ERROR_CANT_ACCESS_FILE
    case 1921:  // ERROR_CANT_RESOLVE_FILENAME: a loop of links
      return kAccessDenied;
    case 39:    // ERROR_HANDLE_DISK_FULL
    case 112:   // ERROR_DISK_FULL
    case 223:   // ERROR_FILE_TOO_LARGE
    case 1295:  // ERROR_DISK_QUOTA_EXCEEDED
    case 1816:  // ERROR_NOT_ENOUGH_QUOTA
      return kDiskWriteError;
    default:
      return writing ? kDiskWriteError : kDiskReadError;
  }
}

}  // namespace tallix
