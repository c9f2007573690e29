// Sanitizer settings the JVM test programs carry themselves (a test's
// environment cannot be relied on to reach them). Used only in sanitizer
// builds; otherwise nothing calls these.

extern "C" {

// The JVM handles SIGSEGV itself (safepoint polls, implicit null checks), so
// AddressSanitizer must let it install its handler.
const char* __asan_default_options() { return "handle_segv=0:allow_user_segv_handler=1"; }

// The JVM keeps its own allocations until the process ends; they are not ours.
const char* __lsan_default_suppressions() { return "leak:libjvm.so\n"; }
}
