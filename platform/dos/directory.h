// One host directory as DOS sees it: its entries sorted by host name, each with the name it
// shows on the DOS side.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace platform::dos {

struct HostEntry {
  std::string host_name;  // UTF-8, as the host stores it
  std::string dos_name;   // code page 866, upper case, 8.3
};

// Reads a host directory ("." and ".." left out); false when it cannot be read.
bool ListDirectory(const std::string& host_dir, std::vector<HostEntry>& entries);

// The entry a DOS path component (code page 866) names, or nullptr. In this order:
//  1. the shown 8.3 name or alias, case-insensitively;
//  2. the host name itself, byte for byte (the component converted to UTF-8);
//  3. the host name converted to code page 866 ('?' for what has no code),
//     case-insensitively.
// Rules 2 and 3 let host paths given on a command line ("/usr/lib/x86_64-linux-gnu/libc.so.6",
// "data/some-long-name.bin") resolve as they are, besides the DOS names a program sees.
const HostEntry* FindEntry(const std::vector<HostEntry>& entries, std::string_view component);

// Joins a host directory and a name.
std::string JoinHost(const std::string& dir, const std::string& name);

}  // namespace platform::dos
