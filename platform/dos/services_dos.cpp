// The DOS file and directory services, acting on the current machine's file system.
#include "platform/dos/file_system.h"
#include "platform/machine.h"
#include "platform/services.h"

using namespace base;

namespace platform {

namespace {
// Looked up afresh on every call, so a handle is resolved in the tables of whichever machine is
// current then; a file has to be opened, used and closed under the same machine.
DosFileSystem& Dos() {
  return CurrentMachine().dos();
}
}  // namespace

std::uint16_t FileOpen(DosFile& file, const Text& name) {
  return Dos().FileOpen(file, name);
}
std::uint8_t FileReadByte(DosFile& file) {
  return Dos().FileReadByte(file);
}
std::size_t FileReadBlock(DosFile& file, std::uint8_t* buffer, std::size_t count) {
  // Runs before the read so that a program loading a long file block by block still lets the front
  // end show progress and take typed keys.
  CurrentMachine().Idle();
  return Dos().FileReadBlock(file, buffer, count);
}
std::uint64_t FileLength(DosFile& file) {
  return Dos().FileLength(file);
}
bool FileAtEnd(DosFile& file) {
  return Dos().FileAtEnd(file);
}
std::uint16_t FileReadError(const DosFile& file) {
  return Dos().FileReadError(file);
}
void FileClose(DosFile& file) {
  Dos().FileClose(file);
}

std::uint16_t TextFileCreate(DosTextFile& file, const Text& name) {
  return Dos().TextFileCreate(file, name);
}
void TextFileWrite(DosTextFile& file, const Text& text) {
  Dos().TextFileWrite(file, text);
}
// Flushes the buffered text first, which keeps the output in order; does nothing while an I/O
// error is pending.
void TextFileWriteBlock(DosTextFile& file, const std::uint8_t* bytes, std::size_t count) {
  Dos().TextFileWriteBlock(file, bytes, count);
}
void TextFileWriteLine(DosTextFile& file) {
  Dos().TextFileWriteLine(file);
}
// Returns no code: a failed last flush shows only in a TakeIoError call made afterwards.
void TextFileClose(DosTextFile& file) {
  Dos().TextFileClose(file);
}
// Reading the code also clears it; until then text writes are dropped, so after a full disk later
// lines vanish until this is called.
std::uint16_t TakeIoError() {
  return Dos().TakeIoError();
}
bool SameDosFile(const Text& a, const Text& b) {
  return Dos().SameFile(a, b);
}

std::uint16_t DirFindFirst(const Text& pattern, std::uint8_t attributes, DirEntry& entry) {
  return Dos().DirFindFirst(pattern, attributes, entry);
}
std::uint16_t DirFindNext(DirEntry& entry) {
  return Dos().DirFindNext(entry);
}
Text GetCurrentDir(std::uint8_t drive) {
  return Dos().GetCurrentDir(drive);
}
void ChangeDir(const Text& path) {
  Dos().ChangeDir(path);
}

}  // namespace platform
