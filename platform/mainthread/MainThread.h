#pragma once
// Hand-off of work to the Qt main thread (the form framework's Synchronize and queued calls). Exceptions of a
// closure never cross the event loop: they are logged and the call reports failure.

#include <functional>
#include <stop_token>

namespace platform::mainthread {

// True on the thread of the QCoreApplication.
bool IsMainThread();
// Runs work on the main thread and waits until it has run. On the main thread it runs at once. Returns false
// without running it (or without waiting further) once shutdown has begun or when there is no application.
bool Synchronize(std::function<void()> work);
// As above, and also gives up once stop is requested while the work is still queued: a part of the program
// that stops while the main thread waits for it (joining its workers) cannot deadlock with them.
bool Synchronize(std::function<void()> work, std::stop_token stop);
// Queues work for the main thread and returns at once; false when shutdown has begun or there is no
// application.
bool Post(std::function<void()> work);
// From here on Synchronize and Post fail fast, and threads waiting in Synchronize return false. Called by the
// main thread before it joins its workers.
void BeginShutdown();
bool IsShuttingDown();

}  // namespace platform::mainthread
