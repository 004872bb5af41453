// A netplay host table for tests: any subset of its slots filled, every call logged, every
// answer scripted.
//
//   FakeNetplayHost host;
//   host.answer_text<&MeridoLauncherCNetplayHost::server_name>("lobby.example")
//       .answer<&MeridoLauncherCNetplayHost::in_lobby>(1)
//       .on<&MeridoLauncherCNetplayHost::get_lobby>([](int i, MeridoLauncherCNetplayLobby* out) { ...; return 1; });
//   config.netplay_host = host.table();
//
// A filled slot without a script answers zero (0, null, nothing). The log holds one entry per
// call, "name(arg, ...)": ints as numbers, texts quoted, out-buffers as "buffer", other
// pointers as "ptr", null pointers as "null". A call whose user data is not a live fake
// fails the running test.
#pragma once
#include "lumora/launcher_c_api.h"

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

namespace testing_support {

class FakeNetplayHost;

namespace fake_netplay_detail {

inline std::string format_arg(int value) { return std::to_string(value); }
inline std::string format_arg(const char* text) { return text ? "\"" + std::string(text) + "\"" : "null"; }
inline std::string format_arg(char* buffer) { return buffer ? "buffer" : "null"; }
template <typename T>
std::string format_arg(T* pointer) {
    return pointer ? "ptr" : "null";
}

template <typename... A>
std::string format_call(const char* name, A... args) {
    std::string text = std::string(name) + "(";
    bool first = true;
    ((text += (first ? "" : ", ") + format_arg(args), first = false), ...);
    return text + ")";
}

const char* slot_name(int position);
// The fake whose table carries this user data; null (and a failed test) for any other.
FakeNetplayHost* fake_for_user(void* user, int position);

template <auto Slot>
struct SlotTraits;

template <typename R, typename... A, R (*MeridoLauncherCNetplayHost::*Slot)(void*, A...)>
struct SlotTraits<Slot> {
    using Result = R;
    using Handler = std::function<R(A...)>;

    static int position() {
        static const int at = [] {
            MeridoLauncherCNetplayHost probe{};
            const char* base = reinterpret_cast<const char*>(&probe);
            return int((reinterpret_cast<const char*>(&(probe.*Slot)) - base) / sizeof(void*));
        }();
        return at;
    }
    static R call(void* user, A... args);
};

}  // namespace fake_netplay_detail

class FakeNetplayHost {
public:
    FakeNetplayHost();
    ~FakeNetplayHost();
    FakeNetplayHost(const FakeNetplayHost&) = delete;
    FakeNetplayHost& operator=(const FakeNetplayHost&) = delete;

    MeridoLauncherCNetplayHost* table() { return &table_; }

    // Fills the slot; it answers zero.
    template <auto Slot>
    FakeNetplayHost& fill() {
        table_.*Slot = &fake_netplay_detail::SlotTraits<Slot>::call;
        return *this;
    }
    // Fills the slot with a handler that gets the arguments after the user data.
    template <auto Slot, typename F>
    FakeNetplayHost& on(F handler) {
        using Traits = fake_netplay_detail::SlotTraits<Slot>;
        handlers_[Traits::position()] = std::make_shared<typename Traits::Handler>(std::move(handler));
        return fill<Slot>();
    }
    // Fills the slot with a constant answer.
    template <auto Slot>
    FakeNetplayHost& answer(typename fake_netplay_detail::SlotTraits<Slot>::Result value) {
        return on<Slot>([value](auto...) { return value; });
    }
    // Fills a text slot; the fake keeps the text until the next answer for the slot.
    template <auto Slot>
    FakeNetplayHost& answer_text(std::string text) {
        auto kept = std::make_shared<std::string>(std::move(text));
        return on<Slot>([kept](auto...) -> const char* { return kept->c_str(); });
    }
    // Empties the slot again.
    template <auto Slot>
    FakeNetplayHost& clear() {
        table_.*Slot = nullptr;
        handlers_.erase(fake_netplay_detail::SlotTraits<Slot>::position());
        return *this;
    }
    // Fills every callable slot at positions first..last that is still empty; positions the
    // launcher never calls stay null.
    FakeNetplayHost& fill_positions(int first, int last);
    FakeNetplayHost& fill_all() { return fill_positions(1, 124); }

    const std::vector<std::string>& calls() const { return calls_; }
    // How often the slot of this name was called; given a whole call as the log writes it
    // ("set_browse_mode(2)"), how often exactly that call was made.
    int count(const std::string& name) const;
    bool called(const std::string& name) const { return count(name) > 0; }
    void clear_calls() { calls_.clear(); }

private:
    template <auto Slot>
    friend struct fake_netplay_detail::SlotTraits;

    void* handler_at(int position) const {
        auto it = handlers_.find(position);
        return it == handlers_.end() ? nullptr : it->second.get();
    }

    MeridoLauncherCNetplayHost table_{};
    std::map<int, std::shared_ptr<void>> handlers_;
    std::vector<std::string> calls_;
};

namespace fake_netplay_detail {

template <typename R, typename... A, R (*MeridoLauncherCNetplayHost::*Slot)(void*, A...)>
R SlotTraits<Slot>::call(void* user, A... args) {
    FakeNetplayHost* fake = fake_for_user(user, position());
    if (!fake) {
        if constexpr (std::is_void_v<R>) return;
        else return R{};
    }
    fake->calls_.push_back(format_call(slot_name(position()), args...));
    auto* handler = static_cast<Handler*>(fake->handler_at(position()));
    if (handler && *handler) return (*handler)(args...);
    if constexpr (!std::is_void_v<R>) return R{};
}

}  // namespace fake_netplay_detail

}  // namespace testing_support
