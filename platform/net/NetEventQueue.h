#pragma once
// The queue through which transport threads hand their events to the main thread: a thread posts a
// closure, the main thread runs the closures in the order they were posted when it pumps the queue.
// A closure is posted with the token of its sender; revoking the token drops the closures of that
// sender that have not run yet, so an owner that closes never hears of its stream again.
#include <cstdint>
#include <functional>

using NetEventToken = uint64_t;

// A token no other sender holds.
NetEventToken NewNetEventToken();
// Any thread.
void PostNetEvent(NetEventToken nToken, std::function<void()> fnEvent);
// Drops the closures of nToken that wait; any thread.
void RevokeNetEvents(NetEventToken nToken);
// Runs the closures that wait (and those they post meanwhile); the number run. Main thread.
int PumpNetEvents();
