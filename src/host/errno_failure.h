// What an errno means to the plug-in's file functions: the POSIX layer
// tells the system's errors by it, and the browser page's layer the errors
// a watch on file calls injects (platform.h).
#pragma once

#include <errno.h>

#include "host/platform.h"

// Why a call failed with `error`. Refused rights and a read-only drive mean
// the folder cannot be written, except for a read (`reading`): a file whose
// rights forbid reading it cannot be told from other failures.
inline FileFailure failureOfErrno(int error, bool reading = false) {
    switch (error) {
    case 0: return FileFailure::None;
    case ENOENT:
    case ENOTDIR: return FileFailure::Missing;
    case EBUSY:
    case ETXTBSY: return FileFailure::HeldByAnotherProgram;
    case ENOSPC:
    case EDQUOT: return FileFailure::DiskFull;
    case EISDIR: return FileFailure::FolderInTheWay;
    case EACCES:
    case EPERM:
    case EROFS: return reading ? FileFailure::Other : FileFailure::FolderNotWritable;
    default: return FileFailure::Other;
    }
}
