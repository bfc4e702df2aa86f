// DirFindFirst and DirFindNext: a search takes a snapshot of the matching entries of one
// directory and hands them out one by one.
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <ctime>

#include "platform/dos/directory.h"
#include "platform/dos/file_system.h"
#include "platform/dos/names.h"

using namespace base;

namespace platform {

namespace {

// DOS packed date (high word) and time; outside 1980..2107 the nearest end of that range.
std::uint32_t PackedDateTime(std::time_t when) {
  std::tm tm{};
  if (localtime_r(&when, &tm) == nullptr) return (1u << 5 | 1u) << 16;
  int year = tm.tm_year + 1900;
  if (year < 1980) return (1u << 5 | 1u) << 16;
  if (year > 2107) return ((127u << 9 | 12u << 5 | 31u) << 16) | (23u << 11 | 59u << 5 | 29u);
  const std::uint32_t date =
      static_cast<std::uint32_t>((year - 1980) << 9 | (tm.tm_mon + 1) << 5 | tm.tm_mday);
  const std::uint32_t time =
      static_cast<std::uint32_t>(tm.tm_hour << 11 | tm.tm_min << 5 | std::min(tm.tm_sec, 59) / 2);
  return date << 16 | time;
}

DirEntry MakeEntry(const std::string& host_path, const std::string& host_name,
                   const std::string& dos_name, bool dot_entry) {
  DirEntry e;
  e.name = Text::FromBytes(dos_name);
  struct stat st;
  bool found = stat(host_path.c_str(), &st) == 0;
  if (!found && lstat(host_path.c_str(), &st) != 0) return e;
  std::uint8_t attr = 0;
  if (S_ISDIR(st.st_mode)) {
    attr = kAttrDirectory;
  } else if (S_ISREG(st.st_mode) && found) {
    // Read-only when the user may not write it, or when nobody may (for root, who may).
    if ((st.st_mode & 0222) == 0 || access(host_path.c_str(), W_OK) != 0) attr |= kAttrReadOnly;
    e.size = static_cast<std::uint32_t>(std::min<std::uint64_t>(
        static_cast<std::uint64_t>(std::max<off_t>(st.st_size, 0)), 0xFFFFFFFFu));
  } else {
    attr = kAttrSystem;  // devices, pipes, sockets, dangling links
  }
  if (!dot_entry && !host_name.empty() && host_name[0] == '.') attr |= kAttrHidden;
  e.attributes = attr;
  e.date_time = PackedDateTime(st.st_mtime);
  return e;
}

bool IsSeparator(std::uint8_t c) {
  return c == '\\' || c == '/';
}

}  // namespace

std::uint16_t DosFileSystem::DirFindFirst(const Text& pattern, std::uint8_t attributes,
                                          DirEntry& entry) {
  // The directory part (up to the last separator, or a drive and colon) and the wildcard.
  std::size_t cut = 0;
  for (std::size_t i = 0; i < pattern.size(); ++i)
    if (IsSeparator(pattern[i]) || (i == 1 && pattern[i] == ':')) cut = i + 1;
  const std::string_view dir_text = pattern.view().substr(0, cut);
  const std::string_view wild = pattern.view().substr(cut);
  if (wild.empty() || attributes == kAttrVolume) return kDosNoMoreFiles;  // no volume label
  dos::Location dir;
  if (drives_.ResolveDirectory(dir_text, dir) != 0) return kDosPathNotFound;
  const std::string dir_path = drives_.HostPath(dir);
  // A directory the user may enter but not read still has its "." and "..", so that a
  // program listing it finds its way back up.
  std::vector<dos::HostEntry> listing;
  if (!drives_.List(dir_path, listing) && dir.dirs.empty()) return kDosPathNotFound;

  // Normal files always match; hidden, system and directory entries only when asked for.
  const auto wanted = [&](const DirEntry& e) {
    return (e.attributes & (kAttrHidden | kAttrSystem | kAttrDirectory) & ~attributes) == 0 &&
           dos::MatchesPattern(e.name.view(), wild);
  };
  Search search;
  if (!dir.dirs.empty()) {
    dos::Location parent = dir;
    parent.dirs.pop_back();
    for (const DirEntry& e : {MakeEntry(dir_path, ".", ".", true),
                              MakeEntry(drives_.HostPath(parent), "..", "..", true)})
      if (wanted(e)) search.entries.push_back(e);
  }
  for (const dos::HostEntry& h : listing) {
    DirEntry e = MakeEntry(dos::JoinHost(dir_path, h.host_name), h.host_name, h.dos_name, false);
    if (wanted(e)) search.entries.push_back(std::move(e));
  }
  if (search.entries.empty()) return kDosNoMoreFiles;

  search.id = next_search_++;
  if (next_search_ == 0) next_search_ = 1;
  search.next = 1;
  entry = search.entries.front();
  entry.search = search.id;
  if (searches_.size() >= kMaxSearches) searches_.erase(searches_.begin());
  searches_.push_back(std::move(search));
  return 0;
}

std::uint16_t DosFileSystem::DirFindNext(DirEntry& entry) {
  const auto it = std::find_if(searches_.begin(), searches_.end(),
                               [&](const Search& s) { return s.id == entry.search; });
  if (it == searches_.end()) return kDosNoMoreFiles;
  if (it->next >= it->entries.size()) {
    searches_.erase(it);
    return kDosNoMoreFiles;
  }
  const std::uint32_t id = it->id;
  entry = it->entries[it->next++];
  entry.search = id;
  return 0;
}

}  // namespace platform
