// The folders the catalogue is looked for in: the running program's and its parent.
#pragma once

#include <string>

namespace steelfolio {

// ProgramFolder(): the folder of the running program in directory form ("/opt/sf/"), or "./" when
// its name can not be read or is longer than MAX_PATH.
std::string ProgramFolder();

// FileSystemProgramFolder(): the folder of the running program as the file system names it (the
// bytes open and dlopen take, whatever the code page), in directory form; "" when it cannot be read.
std::string FileSystemProgramFolder();

// ParentFolder(): the parent of dir in directory form, as GetPathParent gives it with '/'
// ("/opt/sf/" gives "/opt/"); dir itself when GetPathParent fails (an empty dir).
std::string ParentFolder(const std::string& dir);

}  // namespace steelfolio
