// The machine's services: the one header through which the program reaches the PC.
//
// Every operation acts on the current machine (platform/machine.h). The names are those of
// the DOS and BIOS services the program was written against; a few bulk operations (marked
// "bulk") exist so that the extraction engine need not cross this boundary once per byte.
#pragma once

#include <cstddef>
#include <cstdint>

#include "base/text.h"

namespace platform {

// ---------------------------------------------------------------------------------------------
// DOS files, directories, memory and process

// A binary file opened for reading byte by byte. Plain data; 0 = not open.
struct DosFile {
  std::uint16_t handle = 0;
};

// A text file opened for writing. Plain data; 0 = not open.
struct DosTextFile {
  std::uint16_t handle = 0;
};

// DOS error codes the services report.
inline constexpr std::uint16_t kDosFileNotFound = 2;
inline constexpr std::uint16_t kDosPathNotFound = 3;
inline constexpr std::uint16_t kDosTooManyOpenFiles = 4;
inline constexpr std::uint16_t kDosAccessDenied = 5;
inline constexpr std::uint16_t kDosInvalidHandle = 6;
inline constexpr std::uint16_t kDosInvalidDrive = 15;
inline constexpr std::uint16_t kDosNoMoreFiles = 18;
inline constexpr std::uint16_t kDosWriteFault = 29;
inline constexpr std::uint16_t kDosReadFault = 30;
inline constexpr std::uint16_t kDosSharingViolation = 32;

// Opens an existing file for reading only; 0 = open, else a DOS error code (also left pending
// for TakeIoError). Names are not cut: a name that does not resolve fails cleanly.
std::uint16_t FileOpen(DosFile& file, const base::Text& name);
// The next byte; the position advances by one. A failed host read makes the file read as at
// its end from then on and records the code for FileReadError.
std::uint8_t FileReadByte(DosFile& file);
// Bulk: up to `count` bytes into `buffer`; returns how many were read (0 at the end or after a
// failed read).
std::size_t FileReadBlock(DosFile& file, std::uint8_t* buffer, std::size_t count);
// Size in bytes at the moment of the call; the position is unchanged.
std::uint64_t FileLength(DosFile& file);
// True when the position is at or past the size, or a read has failed.
bool FileAtEnd(DosFile& file);
// 0 while every read of this file succeeded, else the DOS code of the read that failed.
std::uint16_t FileReadError(const DosFile& file);
void FileClose(DosFile& file);
// True when the file's bytes can be read by position (FileReadAt): an open regular file, not a
// pipe, a device or NUL.
bool FileCanReadAt(const DosFile& file);
// Bulk, positional: up to `count` bytes from byte `offset` of the file into `buffer`; returns
// how many were read, fewer than `count` only at the end or on a failure, whose DOS code goes
// to `error` (0 otherwise). The file's position, its end and FileReadError are left as they
// were. Several threads may read one file at once, while no thread opens or closes a file.
std::size_t FileReadAt(const DosFile& file, std::uint64_t offset, std::uint8_t* buffer,
                       std::size_t count, std::uint16_t& error);

// Creates the file, or empties an existing one, for writing text; 0 = created.
std::uint16_t TextFileCreate(DosTextFile& file, const base::Text& name);
// Append the bytes unchanged. Skipped while an I/O error code is pending. A text is buffered;
// a block, which its caller has gathered, is written out at once, after what the buffer holds.
void TextFileWrite(DosTextFile& file, const base::Text& text);
void TextFileWriteBlock(DosTextFile& file, const std::uint8_t* bytes, std::size_t count);
// Appends carriage return and line feed.
void TextFileWriteLine(DosTextFile& file);
// Writes out the buffer (unless a code is pending) and releases the file.
void TextFileClose(DosTextFile& file);

// Code of the last failed file operation or ChangeDir, 0 when none; reading it resets it.
std::uint16_t TakeIoError();

// True when both names reach one existing file: DOS resolution (case, short aliases, '/' or
// '\') and then the host's (links), compared as the host's file identity. The devices CON and
// NUL and directories are no files. Nothing is opened and no code is left pending.
bool SameDosFile(const base::Text& a, const base::Text& b);

// A scratch file of the host's, for what a run must put aside beyond a bounded memory: it has
// no name (it is gone once closed, or when the process ends), is written at its end and read
// by position. Plain data; -1 = not open. Failures return false (or fewer bytes) and leave no
// code pending.
struct ScratchFile {
  int descriptor = -1;
  std::uint64_t size = 0;
};

// Makes an empty scratch file in the host's temporary directory.
bool ScratchFileOpen(ScratchFile& file);
// Appends the bytes; false when not all could be written (a full disk).
bool ScratchFileAppend(ScratchFile& file, const std::uint8_t* bytes, std::size_t count);
// Up to `count` bytes from `offset`; how many were read.
std::size_t ScratchFileReadAt(const ScratchFile& file, std::uint64_t offset, std::uint8_t* buffer,
                              std::size_t count);
// Empties the file, which stays open.
void ScratchFileEmpty(ScratchFile& file);
void ScratchFileClose(ScratchFile& file);
// The host's errno of the last scratch file that could not be made or written, 0 while none
// failed (what a launcher tells of runs lost for want of one).
int ScratchFileError();

// Attribute bits of directory entries.
inline constexpr std::uint8_t kAttrReadOnly = 0x01;
inline constexpr std::uint8_t kAttrHidden = 0x02;
inline constexpr std::uint8_t kAttrSystem = 0x04;
inline constexpr std::uint8_t kAttrVolume = 0x08;
inline constexpr std::uint8_t kAttrDirectory = 0x10;
inline constexpr std::uint8_t kAttrArchive = 0x20;

struct DirEntry {
  std::uint8_t attributes = 0;
  std::uint32_t date_time = 0;  // DOS packed: date in the high word, time in the low word
  std::uint32_t size = 0;
  base::Text name;           // at most 12 characters: name, dot, extension
  std::uint32_t search = 0;  // the search this entry belongs to (the machine's own)
};

// First entry of the current directory matching a wildcard pattern and attribute mask;
// 0 = found.
std::uint16_t DirFindFirst(const base::Text& pattern, std::uint8_t attributes, DirEntry& entry);
// Next entry of the same search; nonzero = no more entries.
std::uint16_t DirFindNext(DirEntry& entry);

// "C:\" followed by the current directory of a drive (0 = current, 1 = A, 2 = B, ...).
base::Text GetCurrentDir(std::uint8_t drive);
// Drive letter and colon make that drive current (failure: code 15); a path then changes the
// directory (failure: the DOS code). Failures are left pending for TakeIoError.
void ChangeDir(const base::Text& path);

// A block of 1 to 65520 bytes from the bounded heap, or nullptr when none can be had.
void* HeapAlloc(std::uint32_t size);
// Releases a block; `size` is the size it was allocated with. A block that is not allocated,
// or a size other than its own, is refused with a host diagnostic and changes nothing;
// nullptr is ignored.
void HeapFree(void* block, std::uint32_t size);
// Gives a block the new size (1 to 65520), keeping its first min(old_size, new_size) bytes:
// in place when it shrinks or the space behind it is free, else moved (its own space counts as
// free). Returns the block's place, or nullptr when no room can be had; the block is then left
// as it was.
void* HeapResize(void* block, std::uint32_t old_size, std::uint32_t new_size);
std::uint32_t HeapAvail();     // total free bytes
std::uint32_t HeapMaxAvail();  // the largest block HeapAlloc can deliver

// The byte at real-mode address segment * 16 + offset in the first megabyte.
std::uint8_t ReadMemoryByte(std::uint16_t segment, std::uint16_t offset);

// Ends the program with that exit code; the video mode is not changed.
[[noreturn]] void TerminateProgram(std::uint8_t code);

// Writes one line to the host's standard error, converted to UTF-8 (diagnostics only).
void HostErrorLine(const base::Text& line);

// ---------------------------------------------------------------------------------------------
// PC BIOS

// INT 10h AH=00h: switches the mode and clears the screen (0x12 graphics, 3 and 7 text).
void BiosSetVideoMode(std::uint8_t mode);

struct DisplayCombination {
  bool supported = false;      // AL came back as 0x1A
  std::uint8_t active = 0;     // BL
  std::uint8_t alternate = 0;  // BH
};
// INT 10h AX=1A00h.
DisplayCombination BiosDisplayCombination();

struct EgaInfo {
  bool present = false;       // BL changed from 0x10
  std::uint8_t switches = 0;  // CL
};
// INT 10h AH=12h BL=10h.
EgaInfo BiosEgaInfo();

std::uint8_t BiosVideoMode();   // data area 0x40:0x49
std::uint8_t BiosPageOffset();  // low byte of data area word 0x40:0x4E

// True when the keyboard buffer head and tail differ; removes nothing.
bool BiosKeyWaiting();
// INT 16h AH=00h, blocking: the character code, or 0 and then the scan code on the next call.
// A pending Ctrl-Break empties the buffer, writes "^C" and a line end on the console and ends
// the program with exit code 255.
std::uint8_t BiosReadKey();

// ---------------------------------------------------------------------------------------------
// Text console

void ConsoleTextMode(std::uint8_t mode);
// Console window in 1-based screen coordinates; ignored when it does not fit the screen.
void ConsoleWindow(std::uint8_t x1, std::uint8_t y1, std::uint8_t x2, std::uint8_t y2);
// The console window's corners as stored, shared with the screen API's active area: read and
// written without any check.
struct ConsoleRect {
  std::uint8_t left = 1, top = 1, right = 80, bottom = 25;
};
ConsoleRect GetConsoleWindowRect();
void SetConsoleWindowRect(const ConsoleRect& rect);
void ConsoleGotoXY(std::uint8_t x, std::uint8_t y);
void ConsoleSetAttr(std::uint8_t attr);
void ConsoleWrite(const base::Text& text);
void ConsoleNewLine();

// ---------------------------------------------------------------------------------------------
// VGA hardware and I/O ports

std::uint8_t PortIn(std::uint16_t port);
void PortOut(std::uint16_t port, std::uint8_t value);
// Index to port 0x3CE, value to port 0x3CF.
void VgaGraphicsRegister(std::uint8_t index, std::uint8_t value);
// Display memory at segment 0xA000; a read loads the four latches.
std::uint8_t VgaReadByte(std::uint16_t offset);
void VgaWriteByte(std::uint16_t offset, std::uint8_t value);
// Text display memory: segment 0xB000 when `monochrome`, else 0xB800; two bytes per cell,
// character then attribute, 32 KiB from the segment's start.
std::uint8_t* TextVideoMemory(bool monochrome);

// ---------------------------------------------------------------------------------------------
// Timer and speaker

void DelayMs(std::uint16_t ms);
// Square wave of 1193181 / hz until SpeakerOff; 18 Hz or less leaves the speaker as it was.
void SpeakerTone(std::uint16_t hz);
void SpeakerOff();

}  // namespace platform
