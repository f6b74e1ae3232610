#pragma once
// A list of handlers told about one kind of event (of a service, the reward calendar, the ad buttons). Handlers
// may add or remove handlers while being told; a removed handler is not called again, an added one is called
// from the next event on.

#include "platform/Guard.h"

#include <algorithm>
#include <functional>
#include <memory>
#include <string_view>
#include <utility>
#include <vector>

namespace platform {

template <class... Args> class Notification {
public:
    using Handler = std::function<void(const Args&...)>;
    using Token = int;

    Token Add(Handler handler) {
        handlers_.push_back({++lastToken_, std::make_shared<Handler>(std::move(handler))});
        return lastToken_;
    }
    void Remove(Token token) {
        std::erase_if(handlers_, [token](const Entry& entry) { return entry.token == token; });
    }
    void Clear() { handlers_.clear(); }
    std::size_t Count() const { return handlers_.size(); }

    // Calls every handler, each guarded: one that throws ends with an error line and the others still run.
    void Invoke(std::string_view context, const Args&... args) const {
        const std::vector<Entry> snapshot = handlers_;
        for (const Entry& entry : snapshot) {
            if (!Contains(entry.token)) continue;
            RunGuarded(context, [&] { (*entry.handler)(args...); });
        }
    }

private:
    struct Entry {
        Token token;
        std::shared_ptr<Handler> handler; // shared so that a snapshot stays valid while handlers change
    };
    bool Contains(Token token) const {
        return std::any_of(handlers_.begin(), handlers_.end(), [token](const Entry& e) { return e.token == token; });
    }

    std::vector<Entry> handlers_;
    Token lastToken_ = 0;
};

} // namespace platform
