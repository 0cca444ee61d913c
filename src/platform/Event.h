// Multicast static events: handlers are added and removed by token; raising
// an event with no handlers does nothing. Handlers added while the event is
// being raised wait for the next raise; removed ones are skipped at once.
#pragma once

#include <algorithm>
#include <cstdint>
#include <functional>
#include <vector>

namespace platform {

template <class... Args>
class Event {
  public:
    using Token = uint64_t;

    Token Add(std::function<void(Args...)> handler) {
        Token t = next_++;
        handlers_.push_back({t, std::move(handler)});
        return t;
    }
    void Remove(Token t) {
        for (auto& h : handlers_)
            if (h.token == t) h.fn = nullptr;
        if (depth_ == 0) Compact();
    }
    void Invoke(Args... args) {
        ++depth_;
        size_t n = handlers_.size();
        for (size_t i = 0; i < n; ++i) {
            auto fn = handlers_[i].fn;  // copy: the handler may remove itself
            if (fn) fn(args...);
        }
        if (--depth_ == 0) Compact();
    }
    size_t Count() const {
        return static_cast<size_t>(
            std::count_if(handlers_.begin(), handlers_.end(), [](auto& h) { return h.fn != nullptr; }));
    }
    void Clear() {
        for (auto& h : handlers_) h.fn = nullptr;
        if (depth_ == 0) Compact();
    }

  private:
    struct Entry {
        Token token;
        std::function<void(Args...)> fn;
    };
    void Compact() {
        handlers_.erase(std::remove_if(handlers_.begin(), handlers_.end(), [](auto& h) { return !h.fn; }),
                        handlers_.end());
    }
    std::vector<Entry> handlers_;
    Token next_ = 1;
    int depth_ = 0;
};

}  // namespace platform
