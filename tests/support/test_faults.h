#pragma once

// Failures of the system and of libcurl on demand, for tests of what the engine does when
// the machine is out of threads, file descriptors or memory. The library interposes on
// pthread_create, signalfd, pipe, curl_multi_init and curl_multi_add_handle (linked into a
// test, or preloaded into a child with LD_PRELOAD); each call goes on to the real one unless
// a fault is armed for it. Unarmed, nothing changes. It also counts each thread's poll()
// calls, curl's own among them, for tests of how a run waits.
//
// In a child, faults are armed by the variable TARNWICK_TEST_FAULTS, a comma-separated list:
//   signalfd   every signalfd call fails with EMFILE
//   threads    every thread creation fails with EAGAIN
extern "C" {

// Thread creations from now on: the next `allowed` succeed and every later one fails with
// EAGAIN, as they do when the process may make no more; -1: every one succeeds.
void TarnwickTestAllowThreads(int allowed);
// The `nth` call of curl_multi_add_handle from now on (1: the next) fails with
// CURLM_OUT_OF_MEMORY; 0: none does.
void TarnwickTestFailMultiAdd(int nth);
// While set, curl_multi_init answers null, as it does when it cannot make its wake-up pipe.
void TarnwickTestFailMultiInit(int fail);
// Calls refused since the process started.
int TarnwickTestRefusedCalls(void);
// While set, pipe() fails with EMFILE, as it does when the process has no descriptor left.
void TarnwickTestFailPipes(int fail);
// The poll() calls the calling thread has made since it started.
long TarnwickTestPollCalls(void);
}

namespace tarnwick::testing {

// Clears every fault armed in this process when it goes out of scope.
struct ClearFaultsAtExit {
    ClearFaultsAtExit() = default;
    ~ClearFaultsAtExit() {
        TarnwickTestAllowThreads(-1);
        TarnwickTestFailMultiAdd(0);
        TarnwickTestFailMultiInit(0);
        TarnwickTestFailPipes(0);
    }
    ClearFaultsAtExit(const ClearFaultsAtExit&) = delete;
    ClearFaultsAtExit& operator=(const ClearFaultsAtExit&) = delete;
};

}  // namespace tarnwick::testing
