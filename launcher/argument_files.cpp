#include "launcher/argument_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>

namespace launcher {

namespace {

// The "@" arguments met before the command line is taken for a loop.
constexpr int kMostArgumentFiles = 1999;
// A file that never ends (/dev/zero) is no list of options.
constexpr std::size_t kMostArgumentFileBytes = std::size_t{16} << 20;

bool IsWordSpace(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
}

enum class FileText { kRead, kNotOpened, kDirectory, kTooLarge };

FileText ReadArgumentFile(const std::string& path, std::string& text) {
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) return FileText::kNotOpened;
  struct stat st;
  if (fstat(fd, &st) == 0 && S_ISDIR(st.st_mode)) {
    close(fd);
    return FileText::kDirectory;
  }
  text.clear();
  char buffer[64 * 1024];
  FileText result = FileText::kRead;
  for (;;) {
    const ssize_t n = read(fd, buffer, sizeof buffer);
    if (n > 0) {
      text.append(buffer, static_cast<std::size_t>(n));
      if (text.size() > kMostArgumentFileBytes) {
        result = FileText::kTooLarge;
        break;
      }
    } else if (n == 0 || errno != EINTR) {
      // A read that fails leaves what came before it, as a short file would.
      break;
    }
  }
  close(fd);
  return result;
}

}  // namespace

std::vector<std::string> ArgumentFileWords(std::string_view text) {
  text = text.substr(0, text.find('\0'));
  std::vector<std::string> words;
  std::size_t at = 0;
  for (;;) {
    while (at < text.size() && IsWordSpace(text[at])) ++at;
    if (at >= text.size()) return words;
    std::string word;
    char quote = '\0';
    for (; at < text.size(); ++at) {
      const char c = text[at];
      if (c == '\\') {
        if (++at < text.size()) word += text[at];
      } else if (quote != '\0') {
        if (c == quote)
          quote = '\0';
        else
          word += c;
      } else if (c == '\'' || c == '"') {
        quote = c;
      } else if (IsWordSpace(c)) {
        break;
      } else {
        word += c;
      }
    }
    words.push_back(std::move(word));
  }
}

bool ExpandArgumentFiles(std::vector<std::string>& args, std::string& error) {
  int met = 0;
  std::string text;
  for (std::size_t i = 0; i < args.size();) {
    if (args[i].empty() || args[i][0] != '@') {
      ++i;
      continue;
    }
    if (++met > kMostArgumentFiles) {
      error = "more than " + std::to_string(kMostArgumentFiles) +
              " @FILE arguments: an options file that names itself?";
      return false;
    }
    const std::string path = args[i].substr(1);
    switch (ReadArgumentFile(path, text)) {
      case FileText::kNotOpened:
        ++i;  // an operand like any other, told of when it is read
        continue;
      case FileText::kDirectory:
        error = args[i] + ": the options file is a directory";
        return false;
      case FileText::kTooLarge:
        error = args[i] + ": the options file is larger than " +
                std::to_string(kMostArgumentFileBytes >> 20) + " MiB";
        return false;
      case FileText::kRead:
        break;
    }
    // Its words take its place and are read in turn, so that they may name files of their own.
    const std::vector<std::string> words = ArgumentFileWords(text);
    const auto at = args.erase(args.begin() + static_cast<std::ptrdiff_t>(i));
    args.insert(at, words.begin(), words.end());
  }
  return true;
}

}  // namespace launcher
