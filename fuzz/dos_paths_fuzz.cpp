// DOS names and path resolution over a scratch tree of random host names: every name a
// directory lists is a unique 8.3 name that resolves back to its own host file, whatever its
// case and separators; a name shown before goes to no other file when the directory changes;
// and no path, however made, resolves or changes directory outside its drive.
#include <fuzzer/FuzzedDataProvider.h>
#include <stdlib.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "base/text.h"
#include "platform/dos/file_system.h"
#include "platform/dos/names.h"
#include "platform/machine.h"
#include "platform/services.h"

using namespace base;

namespace {

namespace fs = std::filesystem;

void Check(bool ok, const char* what, const std::string& detail = "") {
  if (ok) return;
  std::fprintf(stderr, "dos_paths_fuzz: %s %s\n", what, detail.c_str());
  std::abort();
}

// Pieces host names are made of: letters of both cases, characters DOS refuses, Cyrillic,
// letters code page 866 lacks, dots and spaces where DOS has none.
constexpr const char* kPieces[] = {
    "a", "B", "z",   "Q",   "1",  "9", "~", " ",  ".",  "..", "-",  "+",  ",",     ";",
    "=", "[", "]",   "\\",  ":",  "*", "?", "\t", "é",  "è",  "ж",  "Ж",  "ё",     "Ё",
    "ў", "€", "txt", "TXT", "~1", "_", "{", "'",  "rE", "ad", "me", "mé", "long-", "name"};

std::string RandomName(FuzzedDataProvider& in) {
  std::string name;
  const int n = in.ConsumeIntegralInRange(1, 14);
  for (int i = 0; i < n; ++i)
    name += kPieces[in.ConsumeIntegral<std::uint8_t>() % std::size(kPieces)];
  if (name == "." || name == "..") name += "x";
  return name;
}

std::string DosLower(std::string s) {
  for (char& c : s) {
    const auto u = static_cast<std::uint8_t>(c);
    if (u >= 'A' && u <= 'Z')
      c = static_cast<char>(u + 0x20);
    else if (u >= 0x80 && u <= 0x8F)
      c = static_cast<char>(u + 0x20);
    else if (u >= 0x90 && u <= 0x9F)
      c = static_cast<char>(u + 0x50);
    else if (u >= 0xF0 && u <= 0xF7 && (u & 1) == 0)
      c = static_cast<char>(u + 1);
  }
  return s;
}

bool Inside(const std::string& root, const std::string& path) {
  return path == root || path.rfind(root + "/", 0) == 0;
}

struct Scratch {
  fs::path root;
  Scratch() {
    std::string pattern = (fs::temp_directory_path() / "tolvern-dos-fuzz-XXXXXX").string();
    Check(mkdtemp(pattern.data()) != nullptr, "no scratch directory");
    root = pattern;
  }
  ~Scratch() {
    std::error_code ec;
    fs::remove_all(root, ec);
  }
};

Scratch& TheScratch() {
  static Scratch s;
  return s;
}

// A DOS directory as listed: shown name -> host path it resolves to.
using Listing = std::vector<std::pair<std::string, std::string>>;

// Lists the directory `dos_dir` ("C:\" or "C:\A\B\") and checks its names.
Listing ListAndCheck(platform::DosFileSystem& dos, const std::string& dos_dir,
                     const fs::path& host_dir) {
  std::set<std::string> host_names;
  for (const auto& e : fs::directory_iterator(host_dir)) host_names.insert(e.path().string());
  Listing listing;
  platform::DirEntry entry;
  const std::uint8_t all = platform::kAttrHidden | platform::kAttrSystem | platform::kAttrDirectory;
  std::set<std::string> shown, reached;
  for (std::uint16_t r = dos.DirFindFirst(Text::FromBytes(dos_dir + "*.*"), all, entry); r == 0;
       r = dos.DirFindNext(entry)) {
    const std::string name = entry.name.str();
    if (name == "." || name == "..") continue;
    Check(platform::dos::FitsShortName(name) && platform::dos::DosNameUpper(name) == name,
          "a listed name is no upper-case 8.3 name:", name);
    Check(shown.insert(name).second, "a name is listed twice:", name);
    const std::string host = dos.HostPathOf(Text::FromBytes(dos_dir + name));
    Check(host_names.count(host) == 1,
          "a listed name does not reach its directory's entry:", dos_dir + name + " -> " + host);
    Check(reached.insert(host).second, "two names reach one entry:", host);
    // Case and separators do not matter.
    std::string slashed = dos_dir + DosLower(name);
    for (char& c : slashed)
      if (c == '\\') c = '/';
    Check(dos.HostPathOf(Text::FromBytes(slashed)) == host,
          "lower case or '/' reach another:", slashed);
    listing.emplace_back(name, host);
  }
  Check(reached.size() == host_names.size(), "not every entry is listed:", host_dir.string());
  return listing;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const fs::path root = TheScratch().root;
  std::error_code ec;
  for (const auto& e : fs::directory_iterator(root)) fs::remove_all(e.path(), ec);
  FuzzedDataProvider in(data, size);

  // The tree: a few entries at the root, the directories among them with a few of their own.
  std::vector<fs::path> dirs = {root};
  const int top = in.ConsumeIntegralInRange(0, 12);
  for (int i = 0; i < top; ++i) {
    const fs::path p = root / RandomName(in);
    if (in.ConsumeBool()) {
      if (fs::create_directory(p, ec)) {
        dirs.push_back(p);
        const int inner = in.ConsumeIntegralInRange(0, 5);
        for (int k = 0; k < inner; ++k) std::ofstream(p / RandomName(in)) << k;
      }
    } else {
      std::ofstream(p) << i;
    }
  }

  // Now and then a crowd of names that share their first letters, so that aliases run past ~9.
  if (in.ConsumeIntegralInRange(0, 7) == 0) {
    const std::string tail = RandomName(in);
    for (int k = 0; k < 14; ++k) std::ofstream(root / ("longname" + std::to_string(k) + tail)) << k;
  }

  platform::MachineConfig config;
  config.mounts = {{'C', root}};
  if (dirs.size() > 1) config.mounts.push_back({'D', dirs[1]});
  config.start_dir = root;
  config.virtual_clock = true;
  // The machine's DOS side alone: the rest of a machine is not needed here.
  platform::DosFileSystem dos(config);

  // Each directory's listing, reached through the names its parent lists.
  std::vector<std::string> dos_dirs = {"C:\\"};
  std::map<std::string, Listing> listings;
  listings["C:\\"] = ListAndCheck(dos, "C:\\", root);
  for (const auto& [name, host] : listings["C:\\"]) {
    if (!fs::is_directory(host)) continue;
    const std::string d = "C:\\" + name + "\\";
    dos_dirs.push_back(d);
    listings[d] = ListAndCheck(dos, d, host);
  }
  // The same names again, and after the directory changed they still name the same files.
  Check(ListAndCheck(dos, "C:\\", root) == listings["C:\\"], "a listing changed by itself");
  if (!listings["C:\\"].empty() && in.ConsumeBool()) {
    const auto& gone =
        listings["C:\\"][in.ConsumeIntegral<std::uint8_t>() % listings["C:\\"].size()];
    fs::remove_all(gone.second, ec);
    std::ofstream(root / RandomName(in)) << "new";
    // A name shown before still reaches its file: a DOS path a program holds does not come to
    // name another file when others come and go. Only a host file spelt as that name takes it
    // over, as a name shown as it is comes before any alias.
    for (const auto& [name, host] : ListAndCheck(dos, "C:\\", root)) {
      const bool spelt_so = platform::dos::DosNameUpper(platform::dos::HostToDos(
                                fs::path(host).filename().string(), '_')) == name;
      for (const auto& [old_name, old_host] : listings["C:\\"])
        if (old_name == name && old_host != gone.second && !spelt_so)
          Check(old_host == host, "a name went to another file:", name + " -> " + host);
    }
  }

  // Random paths and directory changes stay on their drive.
  const std::string root_text = root.string();
  while (in.remaining_bytes() > 0) {
    std::string path;
    switch (in.ConsumeIntegralInRange(0, 3)) {
      case 0:
        path = "C:";
        break;
      case 1:
        path = "D:";
        break;
      case 2:
        path = "\\";
        break;
      default:
        break;
    }
    const int parts = in.ConsumeIntegralInRange(0, 6);
    for (int i = 0; i < parts; ++i) {
      if (i > 0 || in.ConsumeBool()) path += in.ConsumeBool() ? '\\' : '/';
      const int kind = in.ConsumeIntegralInRange(0, 4);
      const Listing& l = listings[dos_dirs[in.ConsumeIntegral<std::uint8_t>() % dos_dirs.size()]];
      if (kind == 0)
        path += "..";
      else if (kind == 1)
        path += ".";
      else if (kind == 2 && !l.empty())
        path += l[in.ConsumeIntegral<std::uint8_t>() % l.size()].first;
      else
        path += in.ConsumeBytesAsString(in.ConsumeIntegralInRange(0, 4));
    }
    const Text name = Text::FromBytes(path);
    const std::string host = dos.HostPathOf(name);
    Check(host.empty() || Inside(root_text, host),
          "a path resolves outside the drives:", path + " -> " + host);
    if (path.rfind("D:", 0) == 0 && !host.empty())
      Check(Inside(dirs[1].string(), host), "a D: path leaves D:", path + " -> " + host);
    dos.ChangeDir(name);
    dos.TakeIoError();
    const Text cwd = dos.GetCurrentDir(0);
    const std::string cwd_host = dos.HostPathOf(cwd);
    Check(!cwd_host.empty() && Inside(root_text, cwd_host),
          "the current directory is lost:", cwd.str() + " -> " + cwd_host);
  }
  return 0;
}
