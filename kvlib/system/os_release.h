// The description of the running Linux system, built from os-release and uname.
#pragma once

#include <string>
#include <string_view>

namespace kvlib::system_internal {

// The system's name from the text of an os-release file: PRETTY_NAME, else NAME and VERSION,
// else NAME; "Linux" when none is given. Quoted values are unquoted and their escapes read.
std::string OsReleaseName(std::string_view osRelease);

// "<name>, kernel <release>, <machine>" with the machine named as people know it (x86_64 is
// "x86-64", i686 "x86"); parts that are empty are left out.
std::string DescribeLinux(const std::string& name, const std::string& release, const std::string& machine);

}  // namespace kvlib::system_internal
