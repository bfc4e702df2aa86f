/*
 * Reads a host directory into pairs of host and DOS names, and finds the pair that a DOS path
 * component means. The listing owns its strings, and FindEntry returns a pointer into it, so the
 * result lasts only while that vector stays unchanged.
 */
#include "platform/dos/directory.h"

#include <dirent.h>

#include <algorithm>

#include "platform/dos/names.h"

namespace platform::dos {

bool ListDirectory(const std::string& host_dir, std::vector<HostEntry>& entries,
                   AliasMemory* memory) {
  entries.clear();
  DIR* dir = opendir(host_dir.c_str());
  if (dir == nullptr) return false;
  std::vector<std::string> names;
  while (const dirent* e = readdir(dir)) {
    const std::string_view name = e->d_name;
    if (name == "." || name == "..") continue;
    names.emplace_back(name);
  }
  closedir(dir);
  // readdir promises no order; sorting first means the short names are assigned from a sequence
  // that does not depend on it.
  std::sort(names.begin(), names.end());
  std::vector<std::string> shown =
      AssignShortNames(names, memory == nullptr ? nullptr : &memory->For(host_dir));
  entries.reserve(names.size());
  for (std::size_t i = 0; i < names.size(); ++i)
    entries.push_back(HostEntry{std::move(names[i]), std::move(shown[i])});
  return true;
}

const HostEntry* FindEntry(const std::vector<HostEntry>& entries, std::string_view component) {
  if (component.empty()) return nullptr;
  const std::string upper = DosNameUpper(component);
  for (const HostEntry& e : entries)
    if (e.dos_name == upper) return &e;
  // Each rule scans the whole list before the next is tried, so a shown name late in the list
  // beats a host name near its start.
  const std::string host = DosToHost(component);
  for (const HostEntry& e : entries)
    if (e.host_name == host) return &e;
  for (const HostEntry& e : entries)
    if (SameName(HostToDos(e.host_name, '?'), component)) return &e;
  return nullptr;
}

std::string JoinHost(const std::string& dir, const std::string& name) {
  if (!dir.empty() && dir.back() == '/') return dir + name;
  return dir + "/" + name;
}

}  // namespace platform::dos
