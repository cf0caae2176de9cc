#include "platform/script.h"

#include "platform/engine.h"

namespace platform {

const MethodTable& Script::methods() const {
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

void Script::invoke(const std::string& method, double seconds) { engine().invoke(*this, method, seconds); }

void Script::start_sequence(Task task) { engine().start_sequence(*this, std::move(task)); }

void WaitSeconds::await_suspend(Task::Handle h) const { engine().schedule_resume(h, seconds < 0 ? 0 : seconds); }

void NextFrame::await_suspend(Task::Handle h) const { engine().schedule_resume(h, -1); }

}  // namespace platform
