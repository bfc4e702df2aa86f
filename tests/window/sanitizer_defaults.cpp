// Under the sanitizers: D-Bus, which SDL brings in, keeps a block of its own to the end of the
// process, which is its to do; only ours count as leaks.
extern "C" const char* __lsan_default_suppressions() {
  return "leak:libdbus-1.so\n";
}
