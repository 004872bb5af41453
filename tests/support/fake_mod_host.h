// A mod host table for tests: the commit and preparation slots with scripted answers,
// throws and counters, and a latch that holds a commit on the worker thread until the test
// opens it. Slots a test does not want are set to null on `table` directly.
#pragma once
#include "lumora/launcher_c_api.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <stdexcept>
#include <string>
#include <vector>

namespace testing_support {

class FakeModHost {
public:
    enum class Throw { Nothing, Standard, Other };

    FakeModHost() {
        std::memset(&table, 0, sizeof table);
        table.user = this;
        table.commit = &FakeModHost::commit_slot;
        table.last_error = &FakeModHost::last_error_slot;
        table.prepare = &FakeModHost::prepare_slot;
        table.preparation_token = &FakeModHost::token_slot;
    }
    FakeModHost(const FakeModHost&) = delete;
    FakeModHost& operator=(const FakeModHost&) = delete;

    MeridoLauncherCModHost table;

    // Answers.
    int commit_result = 1;
    Throw commit_throws = Throw::Nothing;
    std::string last_error;           // what last_error returns
    bool last_error_null = false;     // last_error returns null
    int prepare_result = 1;
    Throw prepare_throws = Throw::Nothing;
    uint64_t token = 1;
    Throw token_throws = Throw::Nothing;

    // What was asked (commits come from the worker thread).
    std::atomic<int> commits{0};
    int prepares = 0;
    int tokens = 0;
    std::vector<std::string> prepare_paths;
    std::vector<int> prepare_play_flags;
    std::string committed_path() {
        std::lock_guard<std::mutex> lock(mutex_);
        return committed_path_;
    }

    // The latch: while closed, a commit waits inside the slot.
    void close_latch() {
        std::lock_guard<std::mutex> lock(mutex_);
        latch_closed_ = true;
    }
    void open_latch() {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            latch_closed_ = false;
        }
        cv_.notify_all();
    }
    // Waits until a commit has entered the slot (true) or a second passed.
    bool wait_for_commit_entered() {
        std::unique_lock<std::mutex> lock(mutex_);
        return cv_.wait_for(lock, std::chrono::seconds(5), [&] { return in_commit_; });
    }

private:
    static FakeModHost* self(void* user) { return static_cast<FakeModHost*>(user); }

    static void raise(Throw what, const char* text) {
        if (what == Throw::Standard) throw std::runtime_error(text);
        if (what == Throw::Other) throw 42;
    }

    static int commit_slot(void* user, const char* path) {
        FakeModHost* h = self(user);
        {
            std::unique_lock<std::mutex> lock(h->mutex_);
            h->committed_path_ = path ? path : "(null)";
            h->in_commit_ = true;
            h->cv_.notify_all();
            h->cv_.wait(lock, [&] { return !h->latch_closed_; });
        }
        ++h->commits;
        raise(h->commit_throws, "commit exploded");
        return h->commit_result;
    }
    static const char* last_error_slot(void* user) {
        FakeModHost* h = self(user);
        return h->last_error_null ? nullptr : h->last_error.c_str();
    }
    static int prepare_slot(void* user, const char* path, const char* again, int play_after) {
        FakeModHost* h = self(user);
        ++h->prepares;
        h->prepare_paths.push_back(std::string(path ? path : "(null)") + "|" + (again ? again : "(null)"));
        h->prepare_play_flags.push_back(play_after);
        raise(h->prepare_throws, "prepare exploded");
        return h->prepare_result;
    }
    static uint64_t token_slot(void* user) {
        FakeModHost* h = self(user);
        ++h->tokens;
        raise(h->token_throws, "token exploded");
        return h->token;
    }

    std::mutex mutex_;
    std::condition_variable cv_;
    bool latch_closed_ = false;
    bool in_commit_ = false;
    std::string committed_path_;
};

}  // namespace testing_support
