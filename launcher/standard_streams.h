// Descriptors 0-2 as the programs find them: one the caller closed is opened on /dev/null first
// thing, as careful tools do, so that no file a run opens takes its number (a report on
// descriptor 2 would receive the messages, a source on 0 would be read as standard input).
#pragma once

namespace launcher {

// Opens /dev/null (read-only on 0, write-only on 1 and 2) on each of descriptors 0-2 that is
// closed. Called by the mains before anything else opens a file.
void OpenClosedStandardStreams();

// Whether the descriptor (0-2) was closed when OpenClosedStandardStreams found it: standard
// input or output the run was given closed still fails as closed ("Bad file descriptor")
// rather than passing for an empty input or a discarding output.
bool WasClosedAtStart(int fd);

}  // namespace launcher
