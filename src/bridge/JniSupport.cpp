#include "bridge/JniSupport.h"

#include <pthread.h>

#include <atomic>
#include <mutex>

namespace qov {
namespace {

std::atomic<JavaVM*> s_pJavaVM{nullptr};

pthread_key_t s_detachKey;
std::once_flag s_detachKeyOnce;

// pthread runs key destructors when a thread ends, but not for the main
// thread at exit(), when the VM may already be going away.
void detachThread(void* vm) { static_cast<JavaVM*>(vm)->DetachCurrentThread(); }

}  // namespace

void setJavaVM(JavaVM* vm) { s_pJavaVM.store(vm); }

JavaVM* javaVM() { return s_pJavaVM.load(); }

void detachWhenThreadEnds(JavaVM* vm) {
    std::call_once(s_detachKeyOnce, [] { pthread_key_create(&s_detachKey, detachThread); });
    pthread_setspecific(s_detachKey, vm);
}

}  // namespace qov
