#pragma once

#include <cstddef>
#include <functional>

// The fixed pool of threads that the hot loops (walking folders, hashing files) share.
// The calling thread always takes part, so nested or concurrent users never wait for a free
// pool thread to make progress: pool threads only speed things up when they are free.
namespace WorkerPool {

// The number of pool threads (the active processor count).
int threadCount();

// Runs body(worker) on the calling thread (worker 0) and on up to workers - 1 pool threads
// (1, 2, … in the order they start). Returns once every body that started has returned; a pool
// thread that becomes free only after the calling thread's body returned does not run it. An
// exception from the calling thread's body is passed on once the started bodies have returned.
// Each body must therefore find its work in shared state and return when there is none left.
void run(int workers, const std::function<void(int worker)> &body);

// Like run(), for bodies that open and close many files: the workers beyond the calling thread
// are threads started for this call, each with its own copy of the process's table of open
// descriptors, so that their opens and closes stop contending for the lock of the one table all
// threads share. A descriptor such a worker opens exists only in its thread: the body closes
// what it opens before it returns and hands no descriptor to another thread. Until they end the
// workers also hold the descriptors that were open when they started, so one that another thread
// closes meanwhile stays open underneath. Where a private table can't be had, a worker shares the
// process's, as run()'s do.
void runOpeningFiles(int workers, const std::function<void(int worker)> &body);

// Calls fn(index, worker) for every index in [0, count), spread over up to `workers` threads
// (0: the pool size plus the calling thread).
void parallelFor(std::size_t count, const std::function<void(std::size_t index, int worker)> &fn, int workers = 0);

} // namespace WorkerPool
