// The handshake by which one thread makes another stand still while it works on shared state.
#pragma once

#include <atomic>
#include <cstdint>

// Two threads, each named where a handshake is declared: the requester asks, the answerer
// stands still. The requester asks and waits until acknowledged(); the answerer, at a point
// where it holds nothing the requester needs, calls answer() and stays still (or skips its
// work) while paused() holds; the requester calls release() when done.
class PauseHandshake {
  public:
    // Requester side. A request made while one is pending or answered leaves it as it is.
    void request() {
        State running = State::running;
        state_.compare_exchange_strong(running, State::requested);
    }
    bool acknowledged() const { return state_.load() == State::paused; }
    void release() { state_.store(State::running); }

    // Answerer side: acknowledges a pending request; true while the answerer must stand still
    // (asked or acknowledged).
    bool answer() {
        State requested = State::requested;
        state_.compare_exchange_strong(requested, State::paused);
        return state_.load() != State::running;
    }
    // True when nobody asks: neither requested nor acknowledged.
    bool idle() const { return state_.load() == State::running; }
    // True while a request waits for answer(): a long piece of work stops early for it.
    bool requested() const { return state_.load() == State::requested; }
    // True from answer() until release().
    bool paused() const { return state_.load() == State::paused; }
    // Answerer side, when it ends for good: a requester still waiting, or one that asks
    // later, is acknowledged at once, so nobody waits for a thread that will never answer.
    void answer_for_good() { state_.store(State::paused); }

  private:
    enum class State : int32_t { running, requested, paused };
    std::atomic<State> state_{State::running};
};
