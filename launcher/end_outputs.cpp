#include "launcher/end_outputs.h"

#include <sys/stat.h>

#include <vector>

#include "launcher/host_files.h"
#include "launcher/host_paths.h"

namespace launcher {

namespace {

// A file the run names on its command line, with the option that names it.
struct NamedFile {
  std::string what;  // "the memory image", "a key file", "the screen dump"
  std::string option;
  std::string path;
};

// Both paths name one file: by the host's identity when it exists, by the place the host
// resolves them to when neither does yet. A character device (a terminal, /dev/null) is written
// as often as asked and is nobody's file to lose.
bool SameFile(const std::string& a, const std::string& b) {
  struct stat sa, sb;
  const bool a_there = stat(a.c_str(), &sa) == 0, b_there = stat(b.c_str(), &sb) == 0;
  if (a_there || b_there)
    return a_there && b_there && sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino &&
           !S_ISCHR(sa.st_mode);
  std::string resolved_a, resolved_b;
  return ResolveHostPath(a, resolved_a) == 0 && ResolveHostPath(b, resolved_b) == 0 &&
         resolved_a == resolved_b;
}

std::vector<NamedFile> Inputs(const TolvernOptions& options) {
  std::vector<NamedFile> inputs;
  if (!options.memory_image.empty())
    inputs.push_back({"the memory image", "--memory-image", options.memory_image});
  for (const KeyScriptSource& script : options.key_scripts)
    if (script.from_file) inputs.push_back({"a key file", "--keys-file", script.origin});
  return inputs;
}

std::vector<NamedFile> Outputs(const TolvernOptions& options) {
  std::vector<NamedFile> outputs;
  if (!options.dump_path.empty())
    outputs.push_back({"the screen dump", "--dump", options.dump_path});
  if (!options.screenshot_path.empty())
    outputs.push_back({"the screenshot", "--screenshot", options.screenshot_path});
  return outputs;
}

}  // namespace

bool CheckEndOutputs(const TolvernOptions& options, std::string& error) {
  const std::vector<NamedFile> inputs = Inputs(options), outputs = Outputs(options);
  for (std::size_t i = 0; i < outputs.size(); ++i) {
    const NamedFile& output = outputs[i];
    std::string why;
    if (!CanWriteAtEnd(output.path, why)) {
      error = "cannot write " + why;
      return false;
    }
    std::vector<NamedFile> others = inputs;
    others.insert(others.end(), outputs.begin(), outputs.begin() + static_cast<long>(i));
    for (const NamedFile& other : others) {
      if (!SameFile(output.path, other.path)) continue;
      error = "cannot write " + output.path + ": it is " + other.what + " (" + other.option + " " +
              other.path + ")";
      return false;
    }
  }
  return true;
}

void KeepFromReports(const TolvernOptions& options, platform::MachineConfig& config) {
  for (const NamedFile& file : Inputs(options))
    if (file.option != "--memory-image") config.never_written.push_back(file.path);
  for (const NamedFile& file : Outputs(options)) {
    struct stat st;
    if (stat(file.path.c_str(), &st) != 0 || !S_ISCHR(st.st_mode))
      config.never_written.push_back(file.path);
  }
}

}  // namespace launcher
