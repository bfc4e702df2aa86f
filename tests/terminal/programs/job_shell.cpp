// A shell's job control in small, for the terminal tests: `job_shell PID_FILE PROGRAM ARGS...`
// runs the program as the foreground job of this terminal, in a process group of its own under
// this process, so that a stop signal stops it as it would under an interactive shell (a
// process group with no parent in its session is orphaned, and the kernel drops the stop signals
// sent to it). The job's process id goes to PID_FILE; the job stays in the foreground while
// stopped, and this process ends as the job does: with its exit code, or by its signal.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

int main(int argc, char** argv) {
  if (argc < 3) return 127;
  const pid_t job = fork();
  if (job < 0) return 127;
  if (job == 0) {
    // Taking the terminal from the background would stop this process: SIGTTOU waits.
    sigset_t ttou, old;
    sigemptyset(&ttou);
    sigaddset(&ttou, SIGTTOU);
    sigprocmask(SIG_BLOCK, &ttou, &old);
    setpgid(0, 0);
    tcsetpgrp(STDIN_FILENO, getpid());
    sigprocmask(SIG_SETMASK, &old, nullptr);
    // Written before the program starts, so that it is there once the program shows anything.
    if (FILE* out = std::fopen(argv[1], "w")) {
      std::fprintf(out, "%d\n", static_cast<int>(getpid()));
      std::fclose(out);
    }
    execv(argv[2], argv + 2);
    _exit(127);
  }
  setpgid(job, job);
  int status = 0;
  while (waitpid(job, &status, 0) < 0)
    if (errno != EINTR) return 127;
  if (WIFSIGNALED(status)) {
    signal(WTERMSIG(status), SIG_DFL);
    raise(WTERMSIG(status));
  }
  return WIFEXITED(status) ? WEXITSTATUS(status) : 127;
}
