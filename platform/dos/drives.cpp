/*
 * Translates between DOS paths and host paths over the drives A: to Z:, indexed 0 to 25, each with
 * a host root and a current directory kept as a list of host names. Split cuts a DOS path into a
 * starting place and components, and Step walks them one by one, asking Lookup which host name
 * each one means. DosPathOf and CurrentDir go the other way. The constructor sets up the drives,
 * and ChangeDir later moves the current drive and directories.
 */
#include "platform/dos/drives.h"

#include <sys/stat.h>

#include <filesystem>
#include <system_error>

#include "platform/dos/directory.h"
#include "platform/dos/names.h"
#include "platform/machine.h"
#include "platform/services.h"

using namespace base;

namespace platform::dos {

namespace {

namespace fs = std::filesystem;

// Below compares plain strings, so both sides need this form: absolute, without dots, and without
// a trailing slash except for the root itself. "/data/x/../" becomes "/data".
std::string NormalHostDir(const fs::path& dir) {
  std::error_code ec;
  fs::path p = fs::absolute(dir, ec);
  if (ec) p = dir;
  std::string s = p.lexically_normal().string();
  while (s.size() > 1 && s.back() == '/') s.pop_back();
  return s;
}

// The components of `path` below `root` when `root` contains it.
bool Below(const std::string& root, const std::string& path, std::vector<std::string>& parts) {
  std::string rest;
  // The root "/" already ends in the separator that the general case looks for after the root.
  // That separator keeps "/database" out of "/data", while "/data/a/b" gives the parts a and b.
  if (root == "/") {
    if (path.empty() || path[0] != '/') return false;
    rest = path.substr(1);
  } else if (path == root) {
    rest.clear();
  } else if (path.size() > root.size() && path.compare(0, root.size(), root) == 0 &&
             path[root.size()] == '/') {
    rest = path.substr(root.size() + 1);
  } else {
    return false;
  }
  parts.clear();
  std::size_t at = 0;
  while (at < rest.size()) {
    std::size_t end = rest.find('/', at);
    if (end == std::string::npos) end = rest.size();
    if (end > at) parts.push_back(rest.substr(at, end - at));
    at = end + 1;
  }
  return true;
}

// Tries the names as given, then with symbolic links resolved on both sides.
bool Contains(const std::string& root, const std::string& path, std::vector<std::string>& parts) {
  if (Below(root, path, parts)) return true;
  std::error_code e1, e2;
  // The weak form also accepts a path whose last parts do not exist yet. Parts found this way are
  // those of the resolved path, not of the one given.
  const fs::path real_root = fs::weakly_canonical(root, e1);
  const fs::path real_path = fs::weakly_canonical(path, e2);
  if (e1 || e2) return false;
  return Below(NormalHostDir(real_root), NormalHostDir(real_path), parts);
}

// 0 for A: (or a:) up to 25 for Z:, -1 for anything else.
int DriveIndex(char letter) {
  const auto up = DosNameUpperChar(static_cast<std::uint8_t>(letter));
  return up >= 'A' && up <= 'Z' ? up - 'A' : -1;
}

bool IsSeparator(char c) {
  return c == '\\' || c == '/';
}

bool IsHostDirectory(const std::string& path) {
  struct stat st;
  // stat follows symbolic links, so a link to a directory can be entered like a directory.
  return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// A name that may be an alias this machine hands out (NAME~N.EXT): only the listing can tell
// whether it names the file it was given to rather than a host file spelt that way.
bool MayBeAlias(std::string_view component) {
  return component.find('~') != std::string_view::npos && FitsShortName(DosNameUpper(component));
}

// The host name as it stands in code page 866, when it converts back to itself: a name that
// resolves without listing its directory.
bool OwnDosName(const std::string& host_name, std::string& dos_name) {
  bool exact = false;
  dos_name = HostToDos(host_name, '?', &exact);
  return exact && DosToHost(dos_name) == host_name;
}

}  // namespace

Drives::Drives(const MachineConfig& config) {
  std::error_code ec;
  const fs::path start_path = config.start_dir.empty() ? fs::current_path(ec) : config.start_dir;
  const std::string start = NormalHostDir(start_path);

  // C: is the whole host tree unless a mount below takes the letter. A later mount of the same
  // letter replaces an earlier one, and a letter outside A to Z is skipped.
  drives_[2] = Drive{true, "/", {}};
  int first_mount = -1;
  for (const Mount& m : config.mounts) {
    const int d = DriveIndex(m.drive);
    if (d < 0) continue;
    drives_[d] = Drive{true, NormalHostDir(m.host_dir), {}};
    if (first_mount < 0) first_mount = d;
  }

  // C: when it holds the start directory, else another drive that does, else the first
  // mounted drive at its root.
  std::vector<std::string> parts;
  // With C: at "/", a start in "/home/u" makes C: current with the parts home and u. The search
  // below matters when a mount has moved C: elsewhere.
  if (Contains(drives_[2].root, start, parts)) {
    current_ = 2;
    drives_[2].cwd = parts;
    return;
  }
  // The first mount in the configured order that holds the start wins, even if a later one holds
  // it more closely.
  for (const Mount& m : config.mounts) {
    const int d = DriveIndex(m.drive);
    if (d < 0) continue;
    if (Contains(drives_[d].root, start, parts)) {
      current_ = d;
      drives_[d].cwd = parts;
      return;
    }
  }
  current_ = first_mount >= 0 ? first_mount : 2;
}

std::string Drives::HostPath(const Location& location) const {
  std::string path = drives_[location.drive].root;
  for (const std::string& d : location.dirs) path = JoinHost(path, d);
  return path;
}

std::uint16_t Drives::Split(std::string_view path, Location& start,
                            std::vector<std::string>& components) const {
  int drive = current_;
  if (path.size() >= 2 && path[1] == ':') {
    // DriveIndex may give -1 here, so the Mapped test has to come before drives_ is indexed.
    drive = DriveIndex(path[0]);
    path.remove_prefix(2);
  }
  if (!Mapped(drive)) return kDosInvalidDrive;
  start.drive = drive;
  // A leading separator starts at the drive's root, anything else at that drive's own current
  // directory: "D:DATA\X.TXT" starts from where D: stands and gives DATA and X.TXT.
  if (!path.empty() && IsSeparator(path[0]))
    start.dirs.clear();
  else
    start.dirs = drives_[drive].cwd;
  components.clear();
  std::size_t at = 0;
  while (at < path.size()) {
    std::size_t end = at;
    while (end < path.size() && !IsSeparator(path[end])) ++end;
    if (end > at) components.emplace_back(path.substr(at, end - at));
    at = end + 1;
  }
  return 0;
}

std::uint16_t Drives::Step(Location& location, const std::string& component) const {
  if (component == ".") return 0;
  if (component == "..") {
    if (location.dirs.empty()) return kDosPathNotFound;  // never above the drive's root
    // Works on the names walked, not on the host's "..": leaving a linked directory returns to the
    // one that holds the link.
    location.dirs.pop_back();
    return 0;
  }
  const std::string here = HostPath(location);
  const std::string name = Lookup(here, component);
  if (name.empty() || !IsHostDirectory(JoinHost(here, name))) return kDosPathNotFound;
  // Keeps the host's spelling rather than the component typed, since HostPath joins these names as
  // they are.
  location.dirs.push_back(name);
  return 0;
}

std::string Drives::Lookup(const std::string& host_dir, std::string_view component) const {
  if (component.empty()) return {};
  const std::string own = DosToHost(component);
  struct stat st;
  // A NUL would cut the name short at c_str() and test another file, so it counts as not existing.
  // lstat lets a dangling link count as existing.
  const bool exists =
      own.find('\0') == std::string::npos && lstat(JoinHost(host_dir, own).c_str(), &st) == 0;
  // An exact host name saves reading the directory. One that looks like an alias still needs the
  // listing, which may have given that name to another file.
  if (exists && !MayBeAlias(component)) return own;
  std::vector<HostEntry> entries;
  // In a directory that cannot be listed, only the exact host name can still be found.
  if (!List(host_dir, entries)) return exists ? own : std::string{};
  const HostEntry* entry = FindEntry(entries, component);
  return entry == nullptr ? std::string{} : entry->host_name;
}

std::uint16_t Drives::ResolveDirectory(std::string_view path, Location& dir) const {
  std::vector<std::string> components;
  if (const auto code = Split(path, dir, components)) return code;
  for (const std::string& c : components)
    if (const auto code = Step(dir, c)) return code;
  return 0;
}

std::uint16_t Drives::ResolveParent(std::string_view path, Location& dir, std::string& leaf) const {
  std::vector<std::string> components;
  leaf.clear();
  if (const auto code = Split(path, dir, components)) return code;
  // The leaf is returned as typed, without a check that it exists. A last "." or ".." is walked
  // instead and leaves it empty; "DIR\" still gives DIR, as Split drops empty components.
  if (!components.empty() && components.back() != "." && components.back() != "..") {
    leaf = std::move(components.back());
    components.pop_back();
  }
  for (const std::string& c : components)
    if (const auto code = Step(dir, c)) return code;
  return 0;
}

std::string Drives::FindHost(const Location& dir, std::string_view leaf) const {
  const std::string dir_path = HostPath(dir);
  const std::string name = Lookup(dir_path, leaf);
  return name.empty() ? std::string{} : JoinHost(dir_path, name);
}

Text Drives::DosPathOf(const std::string& host_path) const {
  int best = -1;
  std::vector<std::string> best_parts, parts;
  // The pass at -1 tries the current drive first, and only a strictly shorter path replaces the
  // best, so ties stay with it. For "/data/a/b", C: at "/" needs three parts and D: at "/data"
  // two, so D: is chosen.
  for (int i = -1; i < 26; ++i) {
    const int d = i < 0 ? current_ : i;
    if (!Mapped(d) || !Contains(drives_[d].root, host_path, parts)) continue;
    if (best < 0 || parts.size() < best_parts.size()) {
      best = d;
      best_parts = parts;
    }
  }
  if (best < 0) return Text();
  std::string out;
  out += static_cast<char>('A' + best);
  out += ":\\";
  for (std::size_t i = 0; i < best_parts.size(); ++i) {
    if (i > 0) out += '\\';
    out += HostToDos(best_parts[i], '?');
  }
  // A path too long for a Text gives an empty one rather than a cut path that names something
  // else.
  if (out.size() > Text::kMaxLength) return Text();
  return Text::FromBytes(out);
}

std::uint16_t Drives::ChangeDir(std::string_view path) {
  if (path.empty()) return 0;
  if (path.size() >= 2 && path[1] == ':') {
    const int drive = DriveIndex(path[0]);
    if (!Mapped(drive)) return kDosInvalidDrive;
    current_ = drive;
    // A bare "D:" switches the drive and keeps the directory it had.
    if (path.size() == 2) return 0;
  }
  Location dir;
  if (const auto code = ResolveDirectory(path, dir)) return code;
  drives_[dir.drive].cwd = std::move(dir.dirs);
  return 0;
}

Text Drives::CurrentDir(std::uint8_t drive) const {
  // 0 means the current drive, 1 is A: and 3 is C:.
  const int d = drive == 0 ? current_ : drive - 1;
  if (d < 0 || d >= 26) return Text();
  std::string out;
  out += static_cast<char>('A' + d);
  out += ":\\";
  if (!Mapped(d)) return Text::FromBytes(out);
  // Walks down in step with the loop, so that each name is looked up in its own parent: for home
  // and u, first "/" is listed, then "/home".
  Location walk{d, {}};
  std::vector<HostEntry> entries;
  for (std::size_t i = 0; i < drives_[d].cwd.size(); ++i) {
    const std::string& name = drives_[d].cwd[i];
    std::string shown;
    if (List(HostPath(walk), entries)) {
      for (const HostEntry& e : entries)
        if (e.host_name == name) shown = e.dos_name;
    }
    // A directory that cannot be listed: its own name, which resolves without a listing.
    if (shown.empty() && !OwnDosName(name, shown)) shown = DosNameUpper(HostToDos(name, '_'));
    if (i > 0) out += '\\';
    out += shown;
    walk.dirs.push_back(name);
  }
  return Text::FromBytes(out);
}

}  // namespace platform::dos
