/*
 * Forwards a script's timing and stepping requests to the engine's timers and scene tree, and
 * calls published methods by looking their name up in the class's table.
 */
#include "platform/script.h"

#include "platform/engine.h"
#include "platform/timers.h"

namespace platform {

const MethodTable& Script::methods() const {
    // Static, because the returned reference must outlive the call.
    static const MethodTable none;
    return none;
}

bool Script::call(std::string_view method, const Arg& arg) {
    const MethodTable& table = methods();
    auto it = table.find(std::string(method));
    if (it == table.end()) return false;
    it->second(*this, arg);
    return true;
}

void Script::invoke(const std::string& method, double seconds) { engine().timers().invoke(*this, method, seconds); }

void Script::cancel_invoke(const std::string& method) { engine().timers().cancel(*this, method); }

void Script::start_sequence(Task task) { engine().timers().start_sequence(*this, std::move(task)); }

void Script::rest_steps() { engine().tree().rest_steps(*this); }

void Script::wake_steps() { engine().tree().wake_steps(*this); }

void Script::skip_steps(uint64_t steps) { engine().tree().skip_steps(*this, steps); }

// A negative wait becomes 0, since resume_later reads a negative value as the next-frame request
// that NextFrame makes with -1.
void WaitSeconds::await_suspend(Task::Handle h) const { engine().timers().resume_later(h, seconds < 0 ? 0 : seconds); }

void NextFrame::await_suspend(Task::Handle h) const { engine().timers().resume_later(h, -1); }

}  // namespace platform
